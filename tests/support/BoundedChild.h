#pragma once

#include <functional>

#include <sys/types.h>

// Child processes for tests. Each child is ended by an alarm after the given
// seconds, so a call that would block forever fails the test instead of
// hanging it. The body runs in the child and must not use QTest macros; its
// result (0 to 255) is the child's exit status. A child dies with the
// thread that started it, so a crashed test leaves none behind.

// Starts body in a forked child; -1 when the fork failed.
pid_t startBoundedChild(const std::function<int()>& body, unsigned seconds);
// Waits for the child: its exit status, or -1 when it did not exit by
// itself (the alarm, a crash, a kill).
int waitForChild(pid_t pid);
// Both in one: body's result, or -1. The bound only stops a call that
// blocks for ever; it is far above what the work takes on a loaded machine
// under the sanitizers, whose forked children run several times slower.
int runInBoundedChild(const std::function<int()>& body, unsigned seconds = 30);

// For crash tests: a child runs step(0), step(1), ... until it is killed with
// SIGKILL at a random moment within a few milliseconds after step(0) ended.
// False when the child could not be started or never got through step(0).
bool killWhileRepeating(const std::function<void(int)>& step);
