#pragma once
// The stream services a texture channel calls to open a movie or a file
// series and to fetch its frames ahead of time into the channel's
// streaming buffer, and the makers of the movie controls a channel keeps.
//
// The bodies here serve sources held in memory only: in-memory kinds and
// channels without data are ready at once, file-based kinds (1, 2, 4)
// open nothing and stream nothing, BindFrame finds no frame, and no movie
// control is made until a maker is set. The movie services replace the
// bodies; callers stay as they are.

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
