/*
 * Copies whole pictures between frame buffers and the movie host, accepting only sizes that match
 * the open movie.
 */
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

CKWFrameBuffer* KwReadHostFrame(CQtHostClient& client, int nFrame, CKWFrameBuffer& frame)
{
    const BYTE* pPixels = client.GetFrame(nFrame);
    if (!pPixels) return nullptr;
    const LONG w = client.GetWidth(), h = client.GetHeight();
    // The old picture is deleted before the new one is made, so a failed creation returns null and
    // leaves the frame without its former content.
    if (frame.GetWidth() != DWORD(w) || frame.GetHeight() != DWORD(h)) {
        frame.DeleteFrameBuffer();
        if (frame.CreateFrameBuffer(w, h, 0) != 0 || frame.IsBuffer()) return nullptr;
    }
    std::memcpy(frame.GetBufferByte(), pPixels, size_t(w) * size_t(h) * 4);
    return &frame;
}
