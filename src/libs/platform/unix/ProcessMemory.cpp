#include <platform/ProcessMemory.h>

#include <malloc.h>

void ProcessMemory::prepare()
{
#ifdef __GLIBC__
    // No "fast bins": glibc keeps every freed small block in them until a
    // large allocation consolidates them all at once.
    mallopt(M_MXFAST, 0);
#endif
}

void ProcessMemory::returnFreed()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
