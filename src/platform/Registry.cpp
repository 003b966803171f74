/*
 * Defines the destructor out of line, with the default behaviour.
 */
#include "Registry.h"

Registry::~Registry() = default;
