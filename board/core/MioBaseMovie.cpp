// The board object's movie-player family: the channel and session checks,
// the movie number (10 and 11 name movies 0 and 1), then the player's
// readiness; a player whose construction stopped early answers the fail
// value as one that is not ready.
#include "board/core/MioBase.h"

#include "board/core/MioSession.h"
#include "board/players/EfMovie.h"
#include "board/players/Movie.h"

namespace {

constexpr const char16_t* kMoviePlaneError = u"Plane No. Error";

} // namespace

CMovie* CMioBase::ReadyMoviePlane(int32_t nChannel, int32_t& nMovie)
{
    CMioSession* pSession = CheckedSession(nChannel);
    if (!pSession) return nullptr;
    if (nMovie == 10 || nMovie == 11) nMovie -= 10;
    if (nMovie != 0 && nMovie != 1) {
        SetLastError(kMoviePlaneError);
        return nullptr;
    }
    CMovie* pMovie = pSession->WaitMovie();
    return pMovie && pMovie->IsReady() ? pMovie : nullptr;
}

#define KW_MOVIE_FORWARD(result, fail, name, params, args)                                                           \
    result CMioBase::name params                                                                                     \
    {                                                                                                                \
        CMovie* pMovie = ReadyMoviePlane(nChannel, nMovie);                                                          \
        return pMovie ? pMovie->name args : fail;                                                                    \
    }

KW_MOVIE_FORWARD(bool, false, MovieSet,
                 (int32_t nChannel, int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow),
                 (nMovie, pszFile, nDelay, nFollow))
KW_MOVIE_FORWARD(bool, false, MovieSetLoop,
                 (int32_t nChannel, int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow,
                  int32_t nLoopCount, int32_t nStopMode, int32_t nLoopIn, int32_t nLoopOut),
                 (nMovie, pszFile, nDelay, nFollow, nLoopCount, nStopMode, nLoopIn, nLoopOut))
KW_MOVIE_FORWARD(bool, false, MovieSet_Audio,
                 (int32_t nChannel, int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow,
                  const char16_t* pszSound, uint32_t nSoundDelay, int32_t nOnce),
                 (nMovie, pszFile, nDelay, nFollow, pszSound, nSoundDelay, nOnce))
KW_MOVIE_FORWARD(bool, false, MovieSetLoop_Audio,
                 (int32_t nChannel, int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow,
                  int32_t nLoopCount, int32_t nStopMode, int32_t nLoopIn, int32_t nLoopOut,
                  const char16_t* pszSound, uint32_t nSoundDelay, int32_t nOnce),
                 (nMovie, pszFile, nDelay, nFollow, nLoopCount, nStopMode, nLoopIn, nLoopOut, pszSound, nSoundDelay,
                  nOnce))
KW_MOVIE_FORWARD(bool, false, MovieClear, (int32_t nChannel, int32_t nMovie), (nMovie))
KW_MOVIE_FORWARD(bool, false, MovieEnable, (int32_t nChannel, int32_t nMovie, bool bEnable), (nMovie, bEnable))
KW_MOVIE_FORWARD(bool, false, MovieGetEnable, (int32_t nChannel, int32_t nMovie), (nMovie))
KW_MOVIE_FORWARD(bool, false, MoviePlay, (int32_t nChannel, int32_t nMovie), (nMovie))
KW_MOVIE_FORWARD(bool, false, MovieNowPlay, (int32_t nChannel, int32_t nMovie, int32_t nOffset), (nMovie, nOffset))
KW_MOVIE_FORWARD(bool, false, MoviePlayFrameCount, (int32_t nChannel, int32_t nMovie, uint32_t nFrame),
                 (nMovie, nFrame))
KW_MOVIE_FORWARD(bool, false, MovieStop, (int32_t nChannel, int32_t nMovie), (nMovie))
KW_MOVIE_FORWARD(bool, false, MovieChangeStartDeley, (int32_t nChannel, int32_t nMovie, int32_t nDelay),
                 (nMovie, nDelay))
KW_MOVIE_FORWARD(uint32_t, 0u, MovieGetFrameCount, (int32_t nChannel, int32_t nMovie), (nMovie))
KW_MOVIE_FORWARD(uint32_t, 0u, MovieGetStartFrameTime, (int32_t nChannel, int32_t nMovie), (nMovie))
KW_MOVIE_FORWARD(int32_t, 0, MovieGetPlayMode, (int32_t nChannel, int32_t nMovie), (nMovie))
KW_MOVIE_FORWARD(uint32_t, 0u, MovieGetFrameTime, (int32_t nChannel, int32_t nMovie), (nMovie))
KW_MOVIE_FORWARD(bool, false, MovieGetImage,
                 (int32_t nChannel, int32_t nMovie, CKWFrameBuffer* pFrame, uint32_t nFrame), (nMovie, pFrame, nFrame))
KW_MOVIE_FORWARD(bool, false, AudioEnable, (int32_t nChannel, int32_t nMovie, bool bEnable), (nMovie, bEnable))
KW_MOVIE_FORWARD(bool, false, AudioGetEnable, (int32_t nChannel, int32_t nMovie), (nMovie))
#undef KW_MOVIE_FORWARD

#define KW_MOVIE_VOLUME(name, params, args)                                                                          \
    float CMioBase::name params                                                                                      \
    {                                                                                                                \
        CMovie* pMovie = ReadyMovie(nChannel);                                                                       \
        return pMovie && pMovie->IsReady() ? pMovie->name args : 0.0f;                                               \
    }
KW_MOVIE_VOLUME(SetAudioVolume, (int32_t nChannel, float fVolume), (fVolume))
KW_MOVIE_VOLUME(GetAudioVolume, (int32_t nChannel), ())
KW_MOVIE_VOLUME(SetAudioVolumeDefault, (int32_t nChannel), ())
KW_MOVIE_VOLUME(SetAudioVolumeMute, (int32_t nChannel), ())
#undef KW_MOVIE_VOLUME

CEfMovie* CMioBase::ReadyEfMovie(int32_t nChannel)
{
    CMioSession* pSession = CheckedSession(nChannel);
    CEfMovie* pEfMovie = pSession ? pSession->WaitEfMovie() : nullptr;
    return pEfMovie && pEfMovie->IsReady() ? pEfMovie : nullptr;
}

bool CMioBase::EfMovieSet(int32_t nChannel, int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow, int32_t nStopMode, int32_t nUnused)
{
    CEfMovie* p = ReadyEfMovie(nChannel);
    return p ? p->EfMovieSet(nMovie, pszFile, nDelay, nFollow, nStopMode, nUnused) : false;
}

bool CMioBase::EfMovieSetLoop(int32_t nChannel, int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow, int32_t nStopMode, int32_t nUnused, int32_t nLoopCount, int32_t nLoopIn, int32_t nLoopOut)
{
    CEfMovie* p = ReadyEfMovie(nChannel);
    return p ? p->EfMovieSetLoop(nMovie, pszFile, nDelay, nFollow, nStopMode, nUnused, nLoopCount, nLoopIn, nLoopOut) : false;
}

bool CMioBase::EfMovieSet_Audio(int32_t nChannel, int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow, int32_t nStopMode, int32_t nUnused, const char16_t* pszSound, uint32_t nSoundDelay, int32_t nSoundFlag)
{
    CEfMovie* p = ReadyEfMovie(nChannel);
    return p ? p->EfMovieSet(nMovie, pszFile, nDelay, nFollow, nStopMode, nUnused) : false;
}

bool CMioBase::EfMovieSetLoop_Audio(int32_t nChannel, int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow, int32_t nStopMode, int32_t nUnused, int32_t nLoopCount, int32_t nLoopIn, int32_t nLoopOut, const char16_t* pszSound, uint32_t nSoundDelay, int32_t nSoundFlag)
{
    CEfMovie* p = ReadyEfMovie(nChannel);
    return p ? p->EfMovieSetLoop(nMovie, pszFile, nDelay, nFollow, nStopMode, nUnused, nLoopCount, nLoopIn, nLoopOut) : false;
}

bool CMioBase::EfMovieClear(int32_t nChannel, int32_t nMovie)
{
    CEfMovie* p = ReadyEfMovie(nChannel);
    return p ? p->EfMovieClear(nMovie) : false;
}

bool CMioBase::EfMovieSetEnable(int32_t nChannel, int32_t nMovie, bool bEnable)
{
    CEfMovie* p = ReadyEfMovie(nChannel);
    return p ? p->EfMovieSetEnable(nMovie, bEnable) : false;
}

bool CMioBase::EfMovieGetEnable(int32_t nChannel, int32_t nMovie)
{
    CEfMovie* p = ReadyEfMovie(nChannel);
    return p ? p->EfMovieGetEnable(nMovie) : false;
}

bool CMioBase::EfMoviePlay(int32_t nChannel, int32_t nMovie)
{
    CEfMovie* p = ReadyEfMovie(nChannel);
    return p ? p->EfMoviePlay(nMovie) : false;
}

bool CMioBase::EfMovieNowPlay(int32_t nChannel, int32_t nMovie, int32_t nOffset)
{
    CEfMovie* p = ReadyEfMovie(nChannel);
    return p ? p->EfMovieNowPlay(nMovie, nOffset) : false;
}

bool CMioBase::EfMoviePlayFreamCount(int32_t nChannel, int32_t nMovie, uint32_t nFrame)
{
    CEfMovie* p = ReadyEfMovie(nChannel);
    return p ? p->EfMoviePlayFreamCount(nMovie, nFrame) : false;
}

bool CMioBase::EfMovieStop(int32_t nChannel, int32_t nMovie)
{
    CEfMovie* p = ReadyEfMovie(nChannel);
    return p ? p->EfMovieStop(nMovie) : false;
}

bool CMioBase::EfMovieForceStop(int32_t nChannel, int32_t nMovie)
{
    CEfMovie* p = ReadyEfMovie(nChannel);
    return p ? p->EfMovieForceStop(nMovie) : false;
}

bool CMioBase::EfMovieReset(int32_t nChannel, int32_t nMovie, uint32_t nFrame)
{
    CEfMovie* p = ReadyEfMovie(nChannel);
    return p ? p->EfMovieReset(nMovie, nFrame) : false;
}

bool CMioBase::EfMovieChangeStartDeley(int32_t nChannel, int32_t nMovie, int32_t nDelay)
{
    CEfMovie* p = ReadyEfMovie(nChannel);
    return p ? p->EfMovieChangeStartDeley(nMovie, nDelay) : false;
}

int32_t CMioBase::EfMovieGetPlayMode(int32_t nChannel, int32_t nMovie)
{
    CEfMovie* p = ReadyEfMovie(nChannel);
    return p ? p->EfMovieGetPlayMode(nMovie) : 0;
}

uint32_t CMioBase::EfMovieGetFrameTime(int32_t nChannel, int32_t nMovie)
{
    CEfMovie* p = ReadyEfMovie(nChannel);
    return p ? p->EfMovieGetFrameTime(nMovie) : 0u;
}

uint32_t CMioBase::EfMovieGetFrameCount(int32_t nChannel, int32_t nMovie)
{
    CEfMovie* p = ReadyEfMovie(nChannel);
    return p ? p->EfMovieGetFrameCount(nMovie) : 0u;
}

uint32_t CMioBase::EfMovieGetStartFrameTime(int32_t nChannel, int32_t nMovie)
{
    CEfMovie* p = ReadyEfMovie(nChannel);
    return p ? p->EfMovieGetStartFrameTime(nMovie) : 0u;
}

bool CMioBase::EfMovieEffectSet(int32_t nChannel, int32_t nWhich, int32_t nMode, int32_t nDirection, int32_t nSize, int32_t nSmooth, int32_t nFrameTime, int32_t nUnused)
{
    CEfMovie* p = ReadyEfMovie(nChannel);
    return p ? p->EfMovieEffectSet(nWhich, nMode, nDirection, nSize, nSmooth, nFrameTime, nUnused) : false;
}

bool CMioBase::EfMovieEffectClear(int32_t nChannel, int32_t nWhich)
{
    CEfMovie* p = ReadyEfMovie(nChannel);
    return p ? p->EfMovieEffectClear(nWhich) : false;
}

bool CMioBase::EfMovieEffectPlay(int32_t nChannel)
{
    CEfMovie* p = ReadyEfMovie(nChannel);
    return p ? p->EfMovieEffectPlay() : false;
}

bool CMioBase::EfMovieEffectNowPlay(int32_t nChannel, int32_t nOffset)
{
    CEfMovie* p = ReadyEfMovie(nChannel);
    return p ? p->EfMovieEffectNowPlay(nOffset) : false;
}

bool CMioBase::EfMovieEffectPlayFrameCount(int32_t nChannel, uint32_t nFrame)
{
    CEfMovie* p = ReadyEfMovie(nChannel);
    return p ? p->EfMovieEffectPlayFrameCount(nFrame) : false;
}

bool CMioBase::EfMovieEffectStop(int32_t nChannel)
{
    CEfMovie* p = ReadyEfMovie(nChannel);
    return p ? p->EfMovieEffectStop() : false;
}

bool CMioBase::EfMovieEffectChangeStartDeley(int32_t nChannel, int32_t nDelay)
{
    CEfMovie* p = ReadyEfMovie(nChannel);
    return p ? p->EfMovieEffectChangeStartDeley(nDelay) : false;
}

int32_t CMioBase::EfMovieEffectGetMode(int32_t nChannel)
{
    CEfMovie* p = ReadyEfMovie(nChannel);
    return p ? p->EfMovieEffectGetMode() : 0;
}

int32_t CMioBase::EfMovieEffectGetDir(int32_t nChannel)
{
    CEfMovie* p = ReadyEfMovie(nChannel);
    return p ? p->EfMovieEffectGetDir() : 0;
}

uint32_t CMioBase::EfMovieEffectGetStartFrameTime(int32_t nChannel)
{
    CEfMovie* p = ReadyEfMovie(nChannel);
    return p ? p->EfMovieEffectGetStartFrameTime() : 0u;
}

uint32_t CMioBase::EfMovieEffectGetFrameCount(int32_t nChannel)
{
    CEfMovie* p = ReadyEfMovie(nChannel);
    return p ? p->EfMovieEffectGetFrameCount() : 0u;
}

int32_t CMioBase::EfMovieEffectGetPlayMode(int32_t nChannel)
{
    CEfMovie* p = ReadyEfMovie(nChannel);
    return p ? p->EfMovieEffectGetPlayMode() : 0;
}
