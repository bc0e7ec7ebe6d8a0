#pragma once
// What a channel's movie save asks of the dialog: the playout engine the
// channels share, reached on the file-output road, and the connect and
// disconnect of its file device, which run on the window thread (32770).
// The dialog core implements it; tests give a fake that records the calls.

#include <cstdint>

#include "platform/WinTypes.h"
#include "system/playout/KwVideoBase.h"

struct VYR_EVENT_INFO_W;

class ICptWebConv2MovieHost {
public:
    virtual ~ICptWebConv2MovieHost() = default;

    // 32770 with wParam 0 and the output option; waits for the window thread.
    virtual int64_t ConnectVideo(int64_t nOption) = 0;
    // 32770 with wParam 1.
    virtual void DisconnectVideo() = 0;

    virtual void SetLog(int nLevel, int bFlush) = 0;
    virtual void SetOutputFile(const char16_t* pszPath, int64_t nOption, int64_t nStartNumber, int64_t nLeadIn,
                               int64_t nHold, int64_t nTail, int64_t nTake, DWORD dwWidth, DWORD dwHeight) = 0;
    virtual void SetOutputFile2(int64_t nQuality, int64_t nTrim, int64_t x, int64_t y, int64_t w, int64_t h,
                                int64_t nWidth, int64_t nHeight) = 0;
    virtual int64_t SetOutputFileTimeCode(int64_t nHours, int64_t nMinutes, int64_t nSeconds, int64_t nFrames) = 0;
    virtual void SetNextLoadLoopCnt(int nCount) = 0;
    virtual int64_t CommandDebug(int64_t nCode, int* pValue) = 0;
    virtual int64_t StartOutputFile(int bWrite) = 0;
    virtual int64_t EndOutputFile() = 0;

    virtual int64_t NextCancel() = 0;
    virtual int64_t NextClear() = 0;
    virtual int64_t NextLoad(const VYR_EVENT_INFO_W* pInfo, const char16_t* pszPath) = 0;
    virtual CKwVideoBase::NextStatus NextCheckStatus() = 0;
    virtual int64_t OASet() = 0;
    virtual int64_t OAImageClear() = 0;
    virtual int64_t OAEffectSet() = 0;
    virtual CKwVideoBase::OAStatus OACheckStatus() = 0;
    virtual int64_t OAPlay(int nStartMode) = 0;
    virtual int64_t OATake(CKwVideoBase::TakeMode nTake) = 0;
    virtual int64_t OAClear() = 0;
    virtual int64_t OAOutSet() = 0;
    virtual int64_t OutPlay() = 0;
    virtual CKwVideoBase::OutStatus OutCheckStatus() = 0;
    virtual int64_t OutClear() = 0;
};
