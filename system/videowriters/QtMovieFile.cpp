#include "system/videowriters/QtMovieFile.h"

#include <cstring>

int CQtMovieFile::WriteMovie(const CKWFrameBuffer* pPicture)
{
    // A picture of another size would be read past its end.
    if (!pPicture || pPicture->IsBuffer() || pPicture->GetWidth() != DWORD(GetWidth()) ||
        pPicture->GetHeight() != DWORD(GetHeight()))
        return 0;
    return WriteFrame(pPicture->GetBufferByte());
}

CKWFrameBuffer* CQtMovieFile::ReadFrame(int nFrame)
{
    const BYTE* pPixels = GetFrame(nFrame);
    if (!pPixels) return nullptr;
    const LONG w = GetWidth(), h = GetHeight();
    if (m_frame.GetWidth() != DWORD(w) || m_frame.GetHeight() != DWORD(h)) {
        m_frame.DeleteFrameBuffer();
        if (m_frame.CreateFrameBuffer(w, h, 0) != 0 || m_frame.IsBuffer()) return nullptr;
    }
    std::memcpy(m_frame.GetBufferByte(), pPixels, size_t(w) * size_t(h) * 4);
    return &m_frame;
}
