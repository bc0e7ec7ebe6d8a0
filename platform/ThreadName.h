#pragma once
// Thread names, so a thread shows by its job in `top -H` and in a core
// dump.

// Names the calling thread; the system keeps the first 15 characters.
void KwNameThisThread(const char* pszName);
