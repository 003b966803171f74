#pragma once

// Looks at the programs this user runs, whatever display server shows their
// windows, or none.
class ProgramFinder
{
public:
    virtual ~ProgramFinder();
    // True while a spreadsheet application of this user runs with a
    // spreadsheet (LibreOffice as Calc, Gnumeric and the like).
    virtual bool spreadsheetRunning() = 0;
};
