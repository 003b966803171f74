/*
 * Gives the interface's virtual destructor its single out-of-line definition.
 */
#include <platform/DocumentOpener.h>

DocumentOpener::~DocumentOpener() = default;
