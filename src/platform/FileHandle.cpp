/*
 * Gives FileHandle its defaulted destructor, defined out of line.
 */
#include "FileHandle.h"

FileHandle::~FileHandle() = default;
