#pragma once
// The stream services a texture channel calls to open a movie or a file
// series and to fetch its frames ahead of time into the channel's
// streaming buffer, and the makers of the movie controls a channel keeps.
//
// In-memory kinds and channels without data are ready at once. A movie
// opens through the channel's movie control and a file series (a numbered
// pattern or a list) through the image loader; their frames are loaded
// ahead into the buffer, and BindFrame uploads the wanted one or, when it
// has not come yet, asks for it. A channel's movie controls come from the
// maker set with SetMovieTexMaker (the library's movie hooks set theirs
// at its first user when none is set); without a maker it has none.

#include "scene3d/Lumora3DCommon/scenegraph/rendering/StreamingTextureBuffer.h"

class CMovieTexInterface;
class CTextureChannel;

// The movie controls of a channel, by slot.
enum { kMovieTexGVHQ = 0, kMovieTexQT = 1, kMovieTexMatrox = 2, kMovieTexControls = 3 };

struct LM3D_MOVIE_TEX_MAKER {
    // Makes the AVI reader, the movie-host client and the stub for a
    // channel; entries may stay null.
    void (*pfnMake)(CTextureChannel* pChannel, CMovieTexInterface* apControls[kMovieTexControls]);
    // Closes the control when it has a movie open.
    void (*pfnClose)(CMovieTexInterface* pControl);
    // Deletes what pfnMake made.
    void (*pfnRelease)(CMovieTexInterface* apControls[kMovieTexControls]);
};

// Channels made after the call use the maker (null: none); a channel
// releases its controls with the maker that made them.
void SetMovieTexMaker(const LM3D_MOVIE_TEX_MAKER* pMaker);
LM3D_MOVIE_TEX_MAKER GetMovieTexMaker();

// Opens the source for streaming, taking the owner's lock (pLock) itself
// while it does: 1 on success, 0 on failure. On success the buffer is
// sized to the movie or the first file and its texture made (a movie's
// not with bDelayTexture), so it runs on the GL thread.
int StartStreamSetTexture_Helper(StreamRequest* pRequest, int bDelayTexture);
// Fills free slots of the buffer ahead of the request time; the far flag
// reaches further ahead.
int RunStreamSetTexture_Helper(StreamRequest* pRequest, int bFar);
