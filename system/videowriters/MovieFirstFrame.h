#pragma once
// First frames of movie events, and the small ".mov" reader they use.

#include "platform/CString.h"
#include "raster/KWFrameBuffer.h"
#include "system/output/QtHostClient.h"

// A movie host client with a picture of its own holding the last frame
// read.
class CQtMovieReader : public CQtHostClient {
public:
    CQtMovieReader() = default;
    ~CQtMovieReader() override = default;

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

// 0 loaded into fb; 1 no such file (fb untouched); 2 neither ".avi" nor
// ".mov" in any case (fb emptied); 3 the movie cannot be opened or has no
// frames or size (fb emptied).
int LoadMovieFirstFrame(const CString& strPath, CKWFrameBuffer& fb);
