#pragma once
// The library's one application object: it is constructed when KWDrawW64 is
// loaded, which runs InitInstance, and destroyed at unload, which runs
// ExitInstance.

#include "platform/WinTypes.h"

class CKWDrawWApp {
public:
    CKWDrawWApp();
    ~CKWDrawWApp();
    CKWDrawWApp(const CKWDrawWApp&) = delete;
    CKWDrawWApp& operator=(const CKWDrawWApp&) = delete;

    BOOL InitInstance();
    int ExitInstance();
};
