/*
 * Wraps mmap so that failure gives null, which the unmapping call ignores.
 */
#include "platform/FileMapping.h"

#include <sys/mman.h>

void* KwMapViewOfFile(int hFile, size_t cb, BOOL bWritable)
{
    if (hFile < 0 || cb == 0) return nullptr;
    // Touching a page wholly past the file's end raises SIGBUS.
    void* p = mmap(nullptr, cb, bWritable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, hFile, 0);
    return p == MAP_FAILED ? nullptr : p;
}

void KwUnmapViewOfFile(void* pView, size_t cb)
{
    if (pView && cb) munmap(pView, cb);
}
