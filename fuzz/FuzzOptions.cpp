// AddressSanitizer's defaults for every fuzz target; ASAN_OPTIONS still
// overrides each. Its quarantine keeps freed memory from reuse to catch a
// use after free; at the default 256 MB, and with the allocator keeping
// what each size of block ever took, a target's memory grows for minutes
// as the inputs change shape: fuzz_helpfile reached 1.1 GB in four minutes,
// and stays at 59 MB with no quarantine, so nothing of its own or of Qt's
// grows. 32 MB (240 MB in all over the same four minutes) still holds the
// blocks of the last few hundred inputs, and leaves -rss_limit_mb to catch
// real growth.
extern "C" const char* __asan_default_options();

extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=32";
}
