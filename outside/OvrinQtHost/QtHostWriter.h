#pragma once
// The movie host's QuickTime writer: "rle " as run-length coded ARGB with
// its key, "avc1" as H.264 in 4:2:0 (the key is lost). Frames come as
// A, R, G, B bytes, rows top-down, at 60000/1001 or 30000/1001 frames a
// second.

#include <cstdint>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

class CQtHostWriter {
public:
    CQtHostWriter() = default;
    CQtHostWriter(const CQtHostWriter&) = delete;
    CQtHostWriter& operator=(const CQtHostWriter&) = delete;
    // Finishes the file when it is open.
    ~CQtHostWriter();

    // False for an unknown codec, a size the codec refuses or a file that
    // cannot be made.
    // strTimeCode: "hh:mm:ss:ff", the movie's start time code (a time code
    // track); empty for none.
    bool Open(const std::string& strPath, int nWidth, int nHeight, bool b60p, uint32_t dwCodec,
              const std::string& strTimeCode = {});
    // Encodes one frame of width x height x 4 bytes.
    bool Write(const uint8_t* pArgb);
    // Drains the encoder and writes the trailer; the file is whole after.
    bool Finish();

private:
    bool Drain();
    void Free();

    AVFormatContext* m_pFormat = nullptr;
    AVStream* m_pStream = nullptr;
    AVCodecContext* m_pContext = nullptr;
    AVFrame* m_pFrame = nullptr;
    AVPacket* m_pPacket = nullptr;
    SwsContext* m_pScale = nullptr;
    int64_t m_nNext = 0;
    bool m_bHeader = false;
};
