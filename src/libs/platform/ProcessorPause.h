#pragma once

// A thread that watches a value another thread will change: the processor
// is told so, and gives the other threads of its core the time, where a
// yield to the system would be a system call each turn.
inline void pauseProcessor()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}
