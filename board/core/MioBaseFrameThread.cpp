// The board object's forwarders to a channel's frame state.
#include "board/core/MioBase.h"

#include "board/core/MioSession.h"
#include "board/core/MioThread.h"

namespace {

// The channel's frame state when the channel and its session pass the
// board's checks, else null with the last error set.
CMioThread* CheckedThread(CMioBase& board, int32_t nChannel)
{
    CMioSession* pSession = board.CheckedSession(nChannel);
    return pSession ? pSession->GetMioThread() : nullptr;
}

} // namespace

bool CMioBase::NextOaCopy(int32_t nDstPlane, int32_t nSrcPlane) { return ScreenCopy(0, nDstPlane, 1, nSrcPlane); }

int32_t CMioBase::GetLiveInputChannel(int32_t nChannel)
{
    CMioThread* t = CheckedThread(*this, nChannel);
    return t ? t->GetLiveInputChannel() : 0;
}

void CMioBase::SetLiveInputChannel(int32_t nChannel, int32_t nInput)
{
    if (CMioThread* t = CheckedThread(*this, nChannel)) t->SetLiveInputChannel(nInput);
}

int32_t CMioBase::GeGetDelayCount(int32_t nChannel)
{
    CMioThread* t = CheckedThread(*this, nChannel);
    return t ? t->GeGetDelayCount() : 0;
}

void CMioBase::SetDelayCount(int32_t nChannel, int32_t nCount)
{
    if (CMioThread* t = CheckedThread(*this, nChannel)) t->SetDelayCount(nCount);
}

bool CMioBase::GetOpenGlDirectOutput(int32_t nChannel)
{
    CMioThread* t = CheckedThread(*this, nChannel);
    return t && t->GetOpenGlDirectOutput();
}

bool CMioBase::SetOpenGlDirectOutput(int32_t nChannel, bool bOn)
{
    CMioThread* t = CheckedThread(*this, nChannel);
    return t && t->SetOpenGlDirectOutput(bOn);
}

uint64_t CMioBase::GetOpenGlFieldCounter(int32_t nChannel)
{
    CMioThread* t = CheckedThread(*this, nChannel);
    return t ? t->GetOpenGlFieldCounter() : 0;
}

int32_t CMioBase::GetOpenGlVideoBufferNowIdx(int32_t nChannel)
{
    CMioThread* t = CheckedThread(*this, nChannel);
    return t ? t->GetOpenGlVideoBufferNowIdx() : 0;
}

void CMioBase::SetOpenGlBufferDisable(int32_t nChannel, int32_t nIndex)
{
    if (CMioThread* t = CheckedThread(*this, nChannel)) t->SetOpenGlBufferDisable(nIndex);
}

bool CMioBase::GetOpenGlBufferEnable(int32_t nChannel, int32_t nIndex)
{
    CMioThread* t = CheckedThread(*this, nChannel);
    return t && t->GetOpenGlBufferEnable(nIndex);
}

CCriticalSection* CMioBase::GetOpenGlBufferCriticalSection(int32_t nChannel, int32_t nIndex)
{
    CMioThread* t = CheckedThread(*this, nChannel);
    return t ? t->GetOpenGlBufferCriticalSection(nIndex) : nullptr;
}

uint8_t* CMioBase::GetOpenGlVideoBuffer(int32_t nChannel, int32_t nIndex)
{
    CMioThread* t = CheckedThread(*this, nChannel);
    return t ? t->GetOpenGlVideoBuffer(nIndex) : nullptr;
}

int32_t CMioBase::GetOpenGlVideoBufferCount(int32_t nChannel)
{
    CMioThread* t = CheckedThread(*this, nChannel);
    return t ? t->GetOpenGlVideoBufferCount() : 0;
}

bool CMioBase::GetOpenGlInputVideo(int32_t nChannel)
{
    CMioThread* t = CheckedThread(*this, nChannel);
    return t && t->GetOpenGlInputVideo();
}

void CMioBase::SetOpenGlInputVideo(int32_t nChannel, bool bOn)
{
    if (CMioThread* t = CheckedThread(*this, nChannel)) t->SetOpenGlInputVideo(bOn);
}

bool CMioBase::GetTchStopModeControl(int32_t nChannel)
{
    CMioThread* t = CheckedThread(*this, nChannel);
    return t && t->GetTchStopModeControl();
}

bool CMioBase::SetTchStopModeControl(int32_t nChannel, bool bOn)
{
    CMioThread* t = CheckedThread(*this, nChannel);
    return t && t->SetTchStopModeControl(bOn);
}

bool CMioBase::GetTchLayerControl(int32_t nChannel)
{
    CMioThread* t = CheckedThread(*this, nChannel);
    return t && t->GetTchLayerControl();
}

bool CMioBase::SetTchLayerControl(int32_t nChannel, bool bOn)
{
    CMioThread* t = CheckedThread(*this, nChannel);
    return t && t->SetTchLayerControl(bOn);
}

bool CMioBase::GetInternalSuperMode(int32_t nChannel)
{
    CMioThread* t = CheckedThread(*this, nChannel);
    return t && t->GetInternalSuperMode();
}

void CMioBase::SetInternalSuperMode(int32_t nChannel, bool bOn)
{
    if (CMioThread* t = CheckedThread(*this, nChannel)) t->SetInternalSuperMode(bOn, 0);
}

void CMioBase::SetInternalSuperModeKey(int32_t nChannel, bool bOn, int32_t nKeyMode)
{
    if (CMioThread* t = CheckedThread(*this, nChannel)) t->SetInternalSuperMode(bOn, nKeyMode);
}

int32_t CMioBase::LiveDveEnable(int32_t nChannel, int32_t nInput, int32_t x, int32_t y, int32_t nWidth,
                                int32_t nHeight)
{
    CMioThread* t = CheckedThread(*this, nChannel);
    return t ? t->LiveDveEnable(nInput, x, y, nWidth, nHeight) : E_FAIL;
}

int32_t CMioBase::LiveDveDesable(int32_t nChannel, int32_t nInput)
{
    CMioThread* t = CheckedThread(*this, nChannel);
    return t ? t->LiveDveDesable(nInput) : E_FAIL;
}

int32_t CMioBase::LiveDveStop(int32_t nChannel, int32_t nInput, bool bStop)
{
    CMioThread* t = CheckedThread(*this, nChannel);
    return t ? t->LiveDveStop(nInput, bStop) : E_FAIL;
}

bool CMioBase::LiveDveGetEnable(int32_t nChannel, int32_t nInput)
{
    CMioThread* t = CheckedThread(*this, nChannel);
    return t && t->LiveDveGetEnable(nInput);
}

bool CMioBase::LiveDveGetStop(int32_t nChannel, int32_t nInput)
{
    CMioThread* t = CheckedThread(*this, nChannel);
    return t && t->LiveDveGetStop(nInput);
}

const uint32_t* CMioBase::GetLogCounter(int32_t nChannel)
{
    CMioThread* t = CheckedThread(*this, nChannel);
    return t ? t->GetLogCounter() : nullptr;
}

uint32_t CMioBase::GetTestCopySurfaceTime(int32_t nChannel, int32_t nKind)
{
    CMioThread* t = CheckedThread(*this, nChannel);
    return t ? t->GetTestCopySurfaceTime(nKind) : 0;
}

bool CMioBase::GetOutputNextSameOa()
{
    CMioSession* pSession = GetSession(0);
    return pSession && pSession->GetMioThread() && pSession->GetMioThread()->GetOutputNextSameOa();
}

int32_t CMioBase::SetOutputNextSameOa(bool bOn)
{
    CMioSession* pSession = GetSession(0);
    if (!pSession || !pSession->GetMioThread()) return 1;
    pSession->GetMioThread()->SetOutputNextSameOa(bOn);
    return 0;
}
