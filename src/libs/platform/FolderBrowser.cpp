/*
 * Defines the interface's virtual destructor out of line, anchoring its vtable here.
 */
#include <platform/FolderBrowser.h>

FolderBrowser::~FolderBrowser() = default;
