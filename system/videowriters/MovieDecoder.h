#pragma once
// CMovieDecoder: the system's one reader of movies in any container and
// codec FFmpeg knows, one frame at a time, as 32-bit B, G, R, A pixels
// (alpha 255 when the movie has no alpha plane), rows from the top.
//
// Movies come from anywhere. The reader trusts FFmpeg's demuxers and
// decoders with the bytes, refuses pictures larger than qthost::IsServedSize
// allows (a side, and the area of the largest canvas) before it sizes
// anything, and answers failure (never a partial picture) when a frame
// cannot be had.

#include <cstdint>
#include <memory>

#include "system/videowriters/QtHostProtocol.h"

class CMovieDecoder {
public:

    CMovieDecoder();
    ~CMovieDecoder();
    CMovieDecoder(const CMovieDecoder&) = delete;
    CMovieDecoder& operator=(const CMovieDecoder&) = delete;

    // A local path. Closes what was open first.
    bool Open(const char* pszPath);
    void Close();
    bool IsOpen() const;

    int GetWidth() const;
    int GetHeight() const;
    int GetFrameCount() const;
    double GetFrameRate() const;

    // Frame nFrame (0 = first) into pDst, width x height x 4 bytes. A
    // frame after the last one decoded is reached by decoding forward;
    // any other by a seek to the key frame at or before it.
    bool DecodeFrame(int nFrame, uint8_t* pDst);

private:
    struct CImpl;
    std::unique_ptr<CImpl> m_p;
};
