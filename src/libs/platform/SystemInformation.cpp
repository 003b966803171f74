/*
 * Defines the destructor out of line, giving the abstract class one home.
 */
#include <platform/SystemInformation.h>

SystemInformation::~SystemInformation() = default;
