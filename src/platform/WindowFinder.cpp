/*
 * Gives WindowFinder its defaulted destructor, defined out of line.
 */
#include "WindowFinder.h"

WindowFinder::~WindowFinder() = default;
