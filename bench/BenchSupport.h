#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

// What every benchmark of the program shares: the Russian locale the users
// run under, projects folders of a given size, and the yardsticks the
// program's own code is measured against.
class BenchSupport
{
public:
    // LC_ALL=ru_RU.UTF-8 before anything reads the locale, stated in the output.
    static void useRussianLocale();

    // A program folder (Config/ with the template workbook, Projects/ with n
    // projects, each a folder with a description file), made once per run;
    // from KeptFrom projects on, kept under /tmp for the next run.
    static QString programFolderWith(int n);
    static constexpr int KeptFrom = 100000;
    static QString projectsFolderWith(int n) { return programFolderWith(n) + QStringLiteral("/Projects"); }
    // A name that sorts among the projects' names without being one of them.
    static QString freshName(int serial);

    // Empties the kernel's page, dentry and inode caches; false where the
    // system does not allow it.
    static bool dropCaches();

    // The least a listing of project names must do: readdir, the entry's type
    // from d_type (a stat only for DT_UNKNOWN and links), then a sort on
    // collation keys computed once per name.
    static QStringList baselineListing(const QString& folder);
    // The floor of any listing: one getdents64 pass over the folder with a
    // large buffer, counting the entries that d_type says are folders and
    // are not hidden; nothing decoded, nothing sorted. The count.
    static long floorListing(const QString& folder);
    // One readdir pass comparing each name case-insensitively; no sort, no stat.
    static bool baselineExists(const QString& folder, const QString& name);
    // The bytes written to a new file, flushed to the disk, renamed into place.
    static void baselineWriteFile(const QString& path, const QByteArray& bytes);
    // A plain copy of every file of one folder into a new folder.
    static void baselineCopyFolder(const QString& from, const QString& to);

    // Removes a folder made by a benchmark, with its files.
    static void removeFolder(const QString& path);

    // Registers the usual entry counts, 10^3 to 10^6.
    static void entryCounts(benchmark::internal::Benchmark* b);
};
