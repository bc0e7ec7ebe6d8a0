#include "board/core/MioBase.h"

#include "board/core/Kw3DPBuf.h"
#include "board/core/KwMio.h"
#include "board/core/MioSession.h"
#include "board/core/MioThread.h"

CKw3DPBufRing* CMioBase::Checked3DPBuf(int32_t nChannel)
{
    CMioSession* pSession = CheckedSession(nChannel);
    if (!pSession) return nullptr;
    CMioThread* t = pSession->GetMioThread();
    CKw3DPBufRing* p = m_n3DPBufSelect == 0 ? static_cast<CKw3DPBufRing*>(t->Get3DPBuf()) : t->Get3DPBuf2();
    if (!p) SetLastError(m_n3DPBufSelect == 0 ? u"PBuf Initial Error" : u"PBuf2 Initial Error");
    return p;
}

int32_t CMioBase::Clear3dBuffer(int32_t nChannel)
{
    CKw3DPBufRing* p = Checked3DPBuf(nChannel);
    if (!p) return KW_MIO_EFAIL;
    p->Clear();
    return 0;
}

void CMioBase::SetRenderSize(int32_t nChannel, int32_t nWidth, int32_t nHeight)
{
    CKw3DPBufRing* p = Checked3DPBuf(nChannel);
    if (!p) return;
    if (m_n3DPBufSelect == 0) static_cast<CKw3DPBuf*>(p)->SetRenderSize(nWidth, nHeight);
    else static_cast<CKw3DPBuf2*>(p)->SetRenderSize(nWidth, nHeight);
}

void CMioBase::Prepare3dBuffer(int32_t nChannel)
{
    if (m_n3DPBufSelect == 0) return;
    if (CKw3DPBufRing* p = Checked3DPBuf(nChannel)) static_cast<CKw3DPBuf2*>(p)->PreparePool(m_nPBuf2SurfaceKind);
}

int32_t CMioBase::GetRenderMode(int32_t nChannel)
{
    CKw3DPBufRing* p = Checked3DPBuf(nChannel);
    return p ? p->GetRenderMode() : 0;
}

int32_t CMioBase::SetRenderMode(int32_t nChannel, int32_t nMode)
{
    CKw3DPBufRing* p = Checked3DPBuf(nChannel);
    return p ? p->SetRenderMode(nMode) : 0;
}

int32_t CMioBase::SetImageBuffer(int32_t nChannel, unsigned char* pImage)
{
    return SetImageBuffer(nChannel, pImage, CKw3DPBufRing::kUnknownBytes);
}

int32_t CMioBase::SetImageBuffer(int32_t nChannel, const unsigned char* pImage, size_t nBytes)
{
    CKw3DPBufRing* p = Checked3DPBuf(nChannel);
    if (!p) return KW_MIO_EFAIL;
    if (m_n3DPBufSelect == 0) return static_cast<CKw3DPBuf*>(p)->SetImageBuffer(pImage, nBytes);
    return static_cast<CKw3DPBuf2*>(p)->SetImageBuffer(pImage, m_nPBuf2SurfaceKind, nBytes);
}

int32_t CMioBase::GetBufferMax(int32_t nChannel)
{
    CKw3DPBufRing* p = Checked3DPBuf(nChannel);
    return p ? p->GetBufferMax() : 0;
}

int32_t CMioBase::SetBufferMax(int32_t nChannel, int32_t nCount)
{
    CKw3DPBufRing* p = Checked3DPBuf(nChannel);
    return p ? p->SetBufferMax(nCount) : 0;
}

// One queue mode on turns the other off and points the selector at it.
bool CMioBase::Set3DPBufModes(bool bOn, bool bFrames)
{
    (bFrames ? m_b3DPBufFrameMode : m_b3DPBufMode) = bOn ? 1 : 0;
    if (bOn) {
        (bFrames ? m_b3DPBufMode : m_b3DPBufFrameMode) = 0;
        m_n3DPBufSelect = bFrames ? 1 : 0;
    }
    return bOn;
}

bool CMioBase::Set3DPBufMode(bool bOn) { return Set3DPBufModes(bOn, false); }
bool CMioBase::Set3DPBufFrameMode(bool bOn) { return Set3DPBufModes(bOn, true); }

bool CMioBase::SetPBuf2SurfaceKind(int32_t nKind)
{
    m_nPBuf2SurfaceKind = nKind;
    return m_b3DPBufFrameMode != 0;
}
