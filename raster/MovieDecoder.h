#pragma once
// CMovieDecoder: the system's one reader of movies in any container and
// codec FFmpeg knows, one frame at a time, as 32-bit B, G, R, A pixels
// (alpha 255 when the movie has no alpha plane), rows from the top, or as
// the decoder's own YUV turned into planar 10-bit 4:2:2; and of the sound
// of a file, as interleaved stereo 32-bit samples.
//
// Movies come from anywhere. The reader trusts FFmpeg's demuxers and
// decoders with the bytes, refuses pictures larger than IsDecodableSize
// allows (a side, and the area of the largest canvas) before it sizes
// anything, refuses sounds of more than kMaxChannels channels or rates
// outside 1 to kMaxSampleRate, and answers failure (never a partial
// picture) when a frame cannot be had.

#include <cstdint>
#include <memory>
#include <vector>

class CMovieDecoder {
public:
    static constexpr int kMaxSide = 16384;
    static constexpr int64_t kMaxPixels = int64_t(7680) * 4320;
    static constexpr int kMaxChannels = 64;
    static constexpr int kMaxSampleRate = 768000;
    static bool IsDecodableSize(int64_t nWidth, int64_t nHeight)
    {
        return nWidth >= 1 && nHeight >= 1 && nWidth <= kMaxSide && nHeight <= kMaxSide &&
               nWidth * nHeight <= kMaxPixels;
    }

    // Field order of the pictures.
    enum EFieldOrder { kProgressive = 0, kTopFirst = 1, kBottomFirst = 2 };

    CMovieDecoder();
    ~CMovieDecoder();
    CMovieDecoder(const CMovieDecoder&) = delete;
    CMovieDecoder& operator=(const CMovieDecoder&) = delete;

    // A local path's video stream. Closes what was open first (the sound
    // as well).
    bool Open(const char* pszPath);
    // A local path's first audio stream (a WAV, or a movie's sound), beside
    // the video when one is open; replaces the sound open before.
    bool OpenAudio(const char* pszPath);
    void Close();
    bool IsOpen() const;

    int GetWidth() const;
    int GetHeight() const;
    int GetFrameCount() const;
    double GetFrameRate() const;
    // The rate as the container states it; 0/1 without video.
    void GetFrameRate(int* pNumerator, int* pDenominator) const;
    EFieldOrder GetFieldOrder() const;
    // Whether the pictures carry an alpha plane.
    bool HasAlpha() const;

    bool HasAudio() const;
    int GetSampleRate() const;
    int GetChannelCount() const;
    // Samples per channel in the sound; 0 when the container tells none.
    int64_t GetSampleCount() const;

    // Frame nFrame (0 = first) into pDst, width x height x 4 bytes. A
    // frame after the last one decoded is reached by decoding forward;
    // any other by a seek to the key frame at or before it.
    bool DecodeFrame(int nFrame, uint8_t* pDst);
    // The same frame as 10-bit planar 4:2:2: rows of width samples of Y
    // and key (1023 without an alpha plane), (width + 1) / 2 of Cb and Cr,
    // each plane's rows at its stride (in samples). Without an alpha plane
    // the key plane may be null.
    struct CYuvPlanes {
        uint16_t* p[4];
        int nStride[4];
    };
    bool DecodeFrameYuv(int nFrame, const CYuvPlanes& planes);
    // The same into tight planes in storage, sized only once the frame has
    // decoded (a damaged file claiming a large picture costs nothing);
    // the key plane is left out (null) without an alpha plane.
    bool DecodeFrameYuv(int nFrame, std::vector<uint16_t>& storage, CYuvPlanes* pPlanes);
    // nSamples stereo samples from sample nStart (the first channel pair
    // of the sound; a mono sound on both) into pDst, 32-bit, left then
    // right. Past the end reads silence; false when the sound cannot be
    // had.
    bool DecodeAudio(int64_t nStart, uint32_t nSamples, int32_t* pDst);

private:
    struct CImpl;
    struct CAudio;
    std::unique_ptr<CImpl> m_p;
    std::unique_ptr<CAudio> m_pAudio;
};
