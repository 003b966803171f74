#pragma once

#include <QtGlobal>

#include <atomic>

// How far a long operation has got: written by the thread doing the work,
// read by the window that waits for it, and the way to ask it to stop.
struct WorkProgress
{
    std::atomic<qint64> totalBytes{0};
    std::atomic<qint64> bytesDone{0};
    std::atomic<int> totalFiles{0};
    std::atomic<int> filesDone{0};
    std::atomic<bool> cancelRequested{false};
};
