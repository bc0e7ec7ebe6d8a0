#include "raster/KWAnimatedGIF.h"

#include <cstring>
#include <new>

#include "raster/KWFrameBuffer.h"
#include "raster/Kit.h"

CKWAnimatedGIF::~CKWAnimatedGIF() { ClearFrameAll(); }

void CKWAnimatedGIF::SetParam(const char16_t* pszPath, DWORD dwWidth, DWORD dwHeight, DWORD dwDelay, int nOption1,
                              int nOption2)
{
    m_strFileName = pszPath;
    m_dwWidth = dwWidth;
    m_dwHeight = dwHeight;
    m_dwDelay = dwDelay;
    m_nOption1 = nOption1;
    m_nOption2 = nOption2;
    ClearFrameAll();
}

int CKWAnimatedGIF::AddFrame(CKWFrameBuffer* pFb)
{
    if (!pFb || pFb->IsBuffer() || pFb->GetWidth() != m_dwWidth || pFb->GetHeight() != m_dwHeight) return 0;
    BYTE* pCopy = new (std::nothrow) BYTE[pFb->GetSize()];
    if (!pCopy) return 0;
    std::memcpy(pCopy, pFb->GetBufferByte(), pFb->GetSize());
    m_frames.push_back(pCopy);
    return 1;
}

void CKWAnimatedGIF::ClearFrameAll()
{
    for (BYTE* p : m_frames) delete[] p;
    m_frames.clear();
}

int CKWAnimatedGIF::Save()
{
    if (m_strFileName.IsEmpty() || m_dwWidth == 0 || m_dwHeight == 0 || m_frames.empty()) return 0;
    std::vector<kit::CGifFrame> frames;
    for (const BYTE* p : m_frames)
        frames.push_back(kit::CGifFrame{kit::CKitImage{p, static_cast<int>(m_dwWidth), static_cast<int>(m_dwHeight)}, m_dwDelay});
    kit::Bytes out;
    try {
        if (kit::GifSave(frames, m_nOption1 == 1, m_nOption2 == 1, out) != kit::kSuccess) return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return kit::WriteWholeFile(m_strFileName, out) == kit::kSuccess ? 1 : 0;
}
