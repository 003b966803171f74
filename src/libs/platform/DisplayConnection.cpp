/*
 * Defines the interface's destructor out of line, for derived destructors to call.
 */
#include <platform/DisplayConnection.h>

DisplayConnection::~DisplayConnection() = default;
