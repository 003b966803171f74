#pragma once

#include <platform/Platform.h>

// The QtCore backends of the platform the program is built for: each OS has
// its folder (unix/ for Linux) that defines this, chosen by the build.
Services nativeBackends();
