#pragma once
// CQtHostClient: the reading side of the movie host client, for now
// decoding in this process through the system's one movie decoder until
// the out-of-process bridge takes its place. The members are the bridge's:
// OpenRead, GetFrame, Close, the open movie's width and height and its
// third open value, the frame count.

#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CMovieDecoder;

class CQtHostClient {
public:
    CQtHostClient();
    virtual ~CQtHostClient();
    CQtHostClient(const CQtHostClient&) = delete;
    CQtHostClient& operator=(const CQtHostClient&) = delete;

    // 1 open, 0 failed (no path, no movie, no size).
    int OpenRead(const CString& strPath);
    // The frame's width x height pixels (bytes B, G, R, A, rows top-down),
    // valid until the next call; null when it cannot be had.
    const BYTE* GetFrame(int nFrame);
    // 1 closed, 0 nothing open.
    int Close();

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetValue3() const { return m_nValue3; }

private:
    std::unique_ptr<CMovieDecoder> m_pDecoder;
    std::vector<BYTE> m_frame;
    bool m_bOpen = false;
    int m_nWidth = 0, m_nHeight = 0, m_nValue3 = 0;
};
