#pragma once

#include <platform/ProgramFinder.h>

#include <QByteArray>

// Reads the process table for a process of this user (of the same real
// user as this one), neither a kernel thread nor ended, whose program is a
// spreadsheet application's. A program goes by the name of its
// executable, by the name the kernel keeps for it (a launcher script's own,
// where the executable is the shell) and by its first argument; a version
// after a dash ("gnumeric-1.12.55") is part of the name.
//
// LibreOffice is one program for all its modules: its processes count when
// they run Calc, started as Calc ("--calc", or Calc's launchers scalc and
// localc) or with a spreadsheet document among their arguments (a path or a
// file URL), or holding one open. A LibreOffice with no such argument and
// no such document open (Writer, the start centre) does not count, nor does
// one started without windows (--headless, --invisible), which nobody could
// close. Gnumeric, Calligra Sheets, pyspread and sc always count.
class ProcProgramFinder : public ProgramFinder
{
public:
    // root: where the process table is; tests give a folder laid out like it.
    explicit ProcProgramFinder(QByteArray root = QByteArrayLiteral("/proc"));

    bool spreadsheetRunning() override;

private:
    QByteArray m_root;
};
