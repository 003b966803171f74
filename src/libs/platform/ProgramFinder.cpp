/*
 * Defines the interface's virtual destructor, which has nothing to release.
 */
#include <platform/ProgramFinder.h>

ProgramFinder::~ProgramFinder() = default;
