/*
 * Defines the defaulted destructor of DocumentOpener out of line.
 */
#include "DocumentOpener.h"

DocumentOpener::~DocumentOpener() = default;
