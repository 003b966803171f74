#pragma once

// How the process's memory allocator is set up, once, before any thread.
class ProcessMemory
{
public:
    // Small blocks are merged with their free neighbours when freed rather
    // than kept aside: a list of a million names, once freed, would
    // otherwise cost some later, larger allocation a pass over every one of
    // them, a pause of a few hundred milliseconds wherever it falls.
    static void prepare();
    // Gives the memory of what was freed back to the system, from every
    // thread's pool: what a large list held is then free for the next one
    // rather than kept beside it.
    static void returnFreed();
};
