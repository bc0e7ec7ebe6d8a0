#pragma once
// Thread names, so a thread shows by its job in `top -H` and in a core
// dump.

// Names the calling thread; the system keeps the first 15 characters.
void KwNameThisThread(const char* pszName);

// GetCurrentThreadId: the kernel's id of the calling thread, as other
// processes see it (top -H, a core dump), so a shared table keyed by
// thread stays readable from outside.
unsigned int GetCurrentThreadId();
