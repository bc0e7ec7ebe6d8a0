#pragma once
// Saves a run of frame buffers as an AVI movie of "mp42" (MPEG-4 version 2)
// video: one writer per file, driven as Open, AddFrame for every index from
// 0 to the last, Close.
//
// The movie is built by libavformat's AVI muxer with libavcodec's MPEG-4
// version 2 encoder at a constant quantiser of 2, every frame a key frame.
// The headers carry what the Windows AVI interfaces wrote (handler and
// format "mp42", scale 1, rate R, quality -1, the stream name "AVI出力" in
// CP932), but the compressed bytes are this encoder's and cannot match
// those of the Windows compressor.
//
// The file is written to a temporary beside the target and renamed over it
// only by a Close after every frame went through: a failed Open or
// AddFrame, or a writer destroyed while open, removes the temporary and
// leaves any older file at the target as it was.

#include <memory>

#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "system/videowriters/VideoWriteProgress.h"

class CKWFrameBuffer;

class CMakeAviCtrl {
public:
    CMakeAviCtrl();
    virtual ~CMakeAviCtrl();
    CMakeAviCtrl(const CMakeAviCtrl&) = delete;
    CMakeAviCtrl& operator=(const CMakeAviCtrl&) = delete;

    // 1 open, 0 failed (nothing is left open or on the disk). The width must
    // be a positive multiple of 4 and the height positive and even; the
    // text is not used. nLastIndex is the index of the frame to be marked.
    int Open(const CString& strPath, const CString& strText, int nLastIndex, int nWidth, int nHeight,
             int nRate);
    // 1 written; 0 failed, and the writer is closed with its file removed.
    // The frame with the last index is marked in its top row's two
    // rightmost pixels (16 darker, or 16 brighter on a dark picture).
    int AddFrame(CKWFrameBuffer* pFrame, int nIndex);
    // 1 when the movie replaced the target (or nothing was open); 0 when
    // no frame was written or the last write or the rename failed, the
    // target then left as it was.
    int Close();

    // Called after every frame written and once when Close completes the
    // file, with (frames written, last index + 1).
    void SetProgress(VideoWriteProgress progress) { m_progress = std::move(progress); }

protected:
    // The 24-bit bottom-up picture about to be encoded (tests watch it).
    virtual void OnFrameBits(const BYTE* /*pBits*/, size_t /*cbBits*/, int /*nIndex*/) {}

private:
    struct CImpl;
    bool Release(bool bCommit);
    void Report(int nWritten);

    std::unique_ptr<CImpl> m_pImpl;
    VideoWriteProgress m_progress;
    int m_nLastIndex = 0;
    int m_nWritten = 0;
};
