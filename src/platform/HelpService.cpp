/*
 * Gives HelpService its defaulted destructor, defined out of line.
 */
#include "HelpService.h"

HelpService::~HelpService() = default;
