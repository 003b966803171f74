# Compresses INPUT into OUTPUT as Debian ships man pages and changelogs:
# gzip's best compression, without the name and time stamp of the input, so
# the same input always makes the same bytes.
#
# Needs GZIP, INPUT and OUTPUT.
execute_process(COMMAND "${GZIP}" -9 -n -c "${INPUT}" OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    file(REMOVE "${OUTPUT}")
    message(FATAL_ERROR "gzip ${INPUT} failed: ${result}")
endif()
