/*
 * Defines the interface's virtual destructor out of line, giving its vtable one home.
 */
#include <platform/WindowFinder.h>

WindowFinder::~WindowFinder() = default;
