/*
 * Defines the destructor out of line, giving the abstract class one home.
 */
#include <platform/OpenFileFinder.h>

OpenFileFinder::~OpenFileFinder() = default;
