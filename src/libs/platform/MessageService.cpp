/*
 * Gives the interface's virtual destructor its one out-of-line definition.
 */
#include <platform/MessageService.h>

MessageService::~MessageService() = default;
