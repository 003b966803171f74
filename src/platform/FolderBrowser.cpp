/*
 * Defines the defaulted destructor of FolderBrowser out of line.
 */
#include "FolderBrowser.h"

FolderBrowser::~FolderBrowser() = default;
