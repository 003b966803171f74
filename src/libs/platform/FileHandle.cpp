/*
 * Defines the destructor through which deleting a base pointer reaches the implementation.
 */
#include <platform/FileHandle.h>

FileHandle::~FileHandle() = default;
