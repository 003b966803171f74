#pragma once

#include <QByteArray>

#include <functional>

// One pass over the processes in /proc, or in a folder laid out like it.
// Everything is reached through descriptors: the table's folder, opened
// once, and each process's folder, so a process that ends meanwhile and
// whose number is taken by another is never read half from each. Only the
// kernel's own files are read, each up to a bound; nothing is opened that
// could block (a descriptor's file is looked at through its link, never
// opened).
class ProcessTable
{
public:
    explicit ProcessTable(QByteArray root = QByteArrayLiteral("/proc"));

    // Calls visit with each process's folder, a descriptor open for the
    // call, until visit returns true; whether one did. This process is
    // passed over, and so are processes that ended since they were listed.
    bool find(const std::function<bool(int process)>& visit) const;

    // Calls visit with the folder of the process's descriptors and each
    // descriptor's name in it, until visit returns true; whether one did.
    // False when they may not be looked at (another user's process).
    static bool findDescriptor(int process,
                               const std::function<bool(int descriptors, const char* name)>& visit);

    // Up to limit bytes of the process's file name (in its folder); empty
    // when it cannot be read.
    static QByteArray read(int process, const char* name, qsizetype limit);
    // Its arguments, each ended by a NUL as the kernel keeps them; far more
    // than any launcher passes is read, and no more.
    static QByteArray commandLine(int process);
    // Where the link name of folder leads ("exe", a descriptor); empty when
    // it may not be read.
    static QByteArray linkTarget(int folder, const char* name);

    static constexpr qsizetype MaxCommandLine = qsizetype(1) << 20;

private:
    QByteArray m_root;
};
