/*
 * Reports the parent's process id, with 1 turned into 0.
 */
#include "platform/ParentProcess.h"

#include <unistd.h>

DWORD KwGetParentProcessId()
{
    const pid_t pid = getppid();
    return pid > 1 ? static_cast<DWORD>(pid) : 0;
}
