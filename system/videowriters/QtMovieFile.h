#pragma once
// A QuickTime movie file over the movie host bridge: a client with a
// picture of its own, which holds the last frame read.

#include "platform/CString.h"
#include "raster/KWFrameBuffer.h"
#include "system/output/QtHostClient.h"

// The codecs the output-file writer asks for: run-length coded with the
// key (".mov"), and H.264 without it (".qth264").
constexpr DWORD kQtCodecRle = 0x726C6520;  // "rle "
constexpr DWORD kQtCodecAvc1 = 0x61766331; // "avc1"

// Frame n of the client's open movie copied into the picture, which is made
// again only when the movie's size differs from it; the picture, or null.
CKWFrameBuffer* KwReadHostFrame(CQtHostClient& client, int nFrame, CKWFrameBuffer& frame);

class CQtMovieFile : public CQtHostClient {
public:
    CQtMovieFile() = default;
    ~CQtMovieFile() override = default;

    // 1 opened, 0 failed.
    int OpenWriteMovie(const CString& strPath, int nWidth, int nHeight, int nFrames, int b60p, DWORD dwCodec)
    {
        return OpenWrite(strPath, nWidth, nHeight, nFrames, b60p, dwCodec, 512);
    }
    // The picture must have the movie's size. 1 written, 0 failed.
    int WriteMovie(const CKWFrameBuffer* pPicture);

    int OpenMovie(const CString& strPath) { return OpenRead(strPath); }
    int GetFrameCount() const { return GetValue3(); }
    int GetFrameWidth() const { return GetWidth(); }
    int GetFrameHeight() const { return GetHeight(); }
    // The file's picture holding frame n, or null; the picture is made
    // again only when the movie's size differs from it.
    CKWFrameBuffer* ReadFrame(int nFrame) { return KwReadHostFrame(*this, nFrame, m_frame); }
    int CloseMovie() { return Close(); }

private:
    CKWFrameBuffer m_frame;
};
