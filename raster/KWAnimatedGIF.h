#pragma once
// CKWAnimatedGIF: frame buffers of one size collected and written as an
// animated GIF. Each frame is copied once, when it is added; one object is
// used by one thread, and a frame buffer that another thread may write is
// read-locked by the caller around AddFrame.
//
// The delay is in milliseconds per frame (stored in the file rounded to
// the format's hundredths of a second). The first option makes the
// animation repeat forever; the second writes interlaced frames.

#include <cstdint>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CKWFrameBuffer;

class CKWAnimatedGIF {
public:
    CKWAnimatedGIF() = default;
    ~CKWAnimatedGIF();
    CKWAnimatedGIF(const CKWAnimatedGIF&) = delete;
    CKWAnimatedGIF& operator=(const CKWAnimatedGIF&) = delete;

    // Starts a new, empty animation.
    void SetParam(const char16_t* pszPath, DWORD dwWidth, DWORD dwHeight, DWORD dwDelay, int nOption1, int nOption2);
    // 1 when a copy was appended; 0 for a null or empty frame buffer or
    // one of another size.
    int AddFrame(CKWFrameBuffer* pFb);
    void ClearFrameAll();
    // 1 when the file was written, 0 otherwise; the frames stay for
    // another try.
    int Save();

private:
    CString m_strFileName;
    DWORD m_dwWidth = 0;
    DWORD m_dwHeight = 0;
    DWORD m_dwDelay = 0;
    int m_nOption1 = 0;
    int m_nOption2 = 0;
    std::vector<BYTE*> m_frames;
};
