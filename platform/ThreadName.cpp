#include "platform/ThreadName.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

void KwNameThisThread(const char* pszName)
{
    // Longer names are refused outright, so they are cut here.
    char szName[16] = {};
    for (int i = 0; pszName && i < 15 && pszName[i]; ++i) szName[i] = pszName[i];
    pthread_setname_np(pthread_self(), szName);
}

unsigned int GetCurrentThreadId()
{
    // Not cached per thread: a forked child's thread has an id of its own.
    return static_cast<unsigned int>(syscall(SYS_gettid));
}
