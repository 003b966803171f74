/*
 * Defines the destructor out of line, giving the abstract class one home.
 */
#include <platform/ProgramLauncher.h>

ProgramLauncher::~ProgramLauncher() = default;
