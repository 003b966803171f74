/*
 * Defines the defaulted destructor of ProgramLauncher out of line.
 */
#include "ProgramLauncher.h"

ProgramLauncher::~ProgramLauncher() = default;
