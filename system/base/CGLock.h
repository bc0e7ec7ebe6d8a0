#pragma once
// The machine lock of the video output: "C:\OVRIN\OVRIN-CG.LOC" (at the
// local path that Windows path maps to), held open without sharing by the
// one program of the machine that drives the output. Another program's
// Lock fails while it is held; the lock ends with its holder's process.

#include "platform/File.h"
#include "platform/WinTypes.h"

class CCGLock {
public:
    CCGLock();
    virtual ~CCGLock();
    CCGLock(const CCGLock&) = delete;
    CCGLock& operator=(const CCGLock&) = delete;

    // 1 when the lock is now held.
    int Lock();
    // Closes and deletes the lock file when held.
    void Unlock();

    int m_bLock;
    CFile m_File;
};
