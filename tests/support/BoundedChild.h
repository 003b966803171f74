#pragma once

#include <functional>

// Runs body in a forked child process that an alarm ends after the given
// seconds, so a call that would block forever fails the test instead of
// hanging it. Returns body's result (0 to 255), or -1 when the child did not
// exit by itself (the alarm, a crash). The child must not use QTest macros.
int runInBoundedChild(const std::function<int()>& body, unsigned seconds = 5);
