/*
 * Keeps the interface's virtual destructor, and with it the vtable, here.
 */
#include <platform/HelpService.h>

HelpService::~HelpService() = default;
