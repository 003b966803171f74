/*
 * Defines the defaulted destructor of MessageService out of line.
 */
#include "MessageService.h"

MessageService::~MessageService() = default;
