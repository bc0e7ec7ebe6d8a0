#pragma once
// A movie shown as a texture: a reader thread decodes the frame asked for
// into the buffer not on show, and each bind uploads the buffer on show
// and asks for the next frame, so the picture is one request behind and
// the movie moves only as fast as it is bound.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class CMovieDecoder;

class CqglMovieTexture {
public:
    explicit CqglMovieTexture(uint32_t nTexture);
    ~CqglMovieTexture();
    CqglMovieTexture(const CqglMovieTexture&) = delete;
    CqglMovieTexture& operator=(const CqglMovieTexture&) = delete;

    char m_szPath[256] = {};
    int32_t m_nTextureWidth = 0, m_nTextureHeight = 0;
    int32_t m_nFrameWidth = 0, m_nFrameHeight = 0;
    int32_t m_bExactSize = 0;
    uint32_t m_nTexture;
    std::atomic<int32_t> m_nRequestedFrame {0};
    uint8_t* m_buffers[2] = {};             // into one allocation
    std::atomic<int32_t> m_nCurrent {0};    // the buffer on show
    std::atomic<int32_t> m_bReady {0};
    int32_t m_nPixelSize = 4;
    int32_t m_nStreamStart = 0, m_nStreamLength = 0;

    // Tests: frames the reader has written into a buffer; a call made
    // while a buffer is under upload; whether the reader waits for the end
    // of an upload now; a request as a bind makes it, without the upload.
    std::atomic<int> m_nDecodedForTest {0};
    std::function<void()> m_fnDuringUploadForTest;
    std::atomic<bool> m_bWaitingForUploadForTest {false};
    void RequestForTest(int nFrame);

private:
    friend int OpenMovieTexture(CqglMovieTexture*, const char*);
    friend void UpdateMovieTexture(CqglMovieTexture*, int);
    friend void CloseMovieTexture(CqglMovieTexture*);
    void MovieReaderThread();
    bool OpenMovieStream();
    void WriteFrame(const uint8_t* pFrame, uint8_t* pDst) const;

    std::unique_ptr<uint8_t[]> m_pAllocation;
    std::unique_ptr<CMovieDecoder> m_pDecoder;   // the reader's own
    std::unique_ptr<uint8_t[]> m_pFrame;          // the decoded frame, top row first
    bool m_bStreamOpen = false;                   // the reader's
    std::mutex m_cs;
    std::condition_variable m_cvRequest;          // a request, or the exit
    std::condition_variable m_cvUploaded;         // the upload of a buffer ended
    bool m_bRequest = false;                      // guarded by m_cs
    bool m_bExit = false;                         // guarded by m_cs
    int m_nUploading = -1;                        // guarded by m_cs: the buffer GL is reading
    std::thread m_thread;                         // last: what it uses exists before it runs
};

// 0, or -1 when the file is no movie FFmpeg reads, its frame is smaller
// than 2 x 2 or the buffers cannot be had. The texture takes the frame's
// size when non-power-of-two textures are supported, else the largest
// powers of two not above it.
int OpenMovieTexture(CqglMovieTexture* pMovie, const char* pszPath);
// Uploads the last frame decoded and asks for frame nFrame.
void UpdateMovieTexture(CqglMovieTexture* pMovie, int nFrame);
// Stops the reader (waiting for the frame it is decoding) and frees the
// buffers; safe to call again.
void CloseMovieTexture(CqglMovieTexture* pMovie);
