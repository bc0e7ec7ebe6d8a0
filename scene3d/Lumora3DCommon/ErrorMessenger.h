#pragma once
// CErrorMessenger: the errors a 3D renderer or scene object recorded, the
// newest at index 0. Readers lock it around a walk, since the recorder may
// add errors from its own threads meanwhile.

#include "platform/WinTypes.h"

class CErrorMessenger {
public:
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual void ClearRecords() = 0;
    virtual int GetCount() = 0;
    virtual int GetType(int nIndex) = 0;
    virtual int GetNo(int nIndex) = 0;
    // The local time of recording. Messengers that keep no times answer
    // zero, as for a record never written.
    virtual SYSTEMTIME GetTime(int /*nIndex*/) { return SYSTEMTIME {}; }
    // Copy the text, cut to nCount - 1 characters and terminated, into pBuf.
    virtual void GetPath(int nIndex, char16_t* pBuf, int nCount) = 0;
    virtual void GetMsg(int nIndex, char16_t* pBuf, int nCount) = 0;
    virtual void GetFunc(int nIndex, char16_t* pBuf, int nCount) = 0;
    virtual unsigned int GetThreadId(int /*nIndex*/) { return 0; }
    virtual ~CErrorMessenger() = default;
};
