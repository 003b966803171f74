# Compresses INPUT into OUTPUT (gzip), as man pages are shipped.
file(ARCHIVE_CREATE OUTPUT "${OUTPUT}" PATHS "${INPUT}" FORMAT raw COMPRESSION GZip)
