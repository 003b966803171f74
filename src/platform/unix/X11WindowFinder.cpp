/*
 * Answers the query for a spreadsheet window with false.
 */
#include "X11WindowFinder.h"

bool X11WindowFinder::spreadsheetWindowExists()
{
    return false;
}
