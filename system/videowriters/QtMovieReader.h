#pragma once
// A QuickTime movie read over the movie host bridge: a client with a
// picture of its own, which holds the last frame read. The first frames of
// movie events are read with it.

#include "platform/CString.h"
#include "raster/KWFrameBuffer.h"
#include "system/output/QtHostClient.h"

class CQtMovieReader : public CQtHostClient {
public:
    CQtMovieReader() = default;
    ~CQtMovieReader() override = default;

    // The host's open result: 1 opened, 0 failed.
    int OpenMovie(const CString& strPath) { return OpenRead(strPath); }
    int GetFrameCount() const { return GetValue3(); }
    int GetFrameWidth() const { return GetWidth(); }
    int GetFrameHeight() const { return GetHeight(); }
    // The reader's picture holding frame n, or null; the picture is made
    // again only when the movie's size differs from it.
    CKWFrameBuffer* ReadFrame(int nFrame);
    int CloseMovie() { return Close(); }

private:
    CKWFrameBuffer m_frame;
};
