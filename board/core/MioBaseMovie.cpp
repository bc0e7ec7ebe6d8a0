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

// The _Audio forms call the plain operation with the arguments before the
// sound's.
#define KW_EFMOVIE_FORWARD(result, fail, name, target, params, args)                                                 \
    result CMioBase::name params                                                                                     \
    {                                                                                                                \
        CEfMovie* pEfMovie = ReadyEfMovie(nChannel);                                                                 \
        return pEfMovie ? pEfMovie->target args : fail;                                                              \
    }
KW_EFMOVIE_FORWARD(bool, false, EfMovieSet, EfMovieSet,
                   (int32_t nChannel, int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow,
                    int32_t nStopMode, int32_t nUnused),
                   (nMovie, pszFile, nDelay, nFollow, nStopMode, nUnused))
KW_EFMOVIE_FORWARD(bool, false, EfMovieSetLoop, EfMovieSetLoop,
                   (int32_t nChannel, int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow,
                    int32_t nStopMode, int32_t nUnused, int32_t nLoopCount, int32_t nLoopIn, int32_t nLoopOut),
                   (nMovie, pszFile, nDelay, nFollow, nStopMode, nUnused, nLoopCount, nLoopIn, nLoopOut))
KW_EFMOVIE_FORWARD(bool, false, EfMovieSet_Audio, EfMovieSet,
                   (int32_t nChannel, int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow,
                    int32_t nStopMode, int32_t nUnused, const char16_t* /*pszSound*/, uint32_t /*nSoundDelay*/,
                    int32_t /*nSoundFlag*/),
                   (nMovie, pszFile, nDelay, nFollow, nStopMode, nUnused))
KW_EFMOVIE_FORWARD(bool, false, EfMovieSetLoop_Audio, EfMovieSetLoop,
                   (int32_t nChannel, int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow,
                    int32_t nStopMode, int32_t nUnused, int32_t nLoopCount, int32_t nLoopIn, int32_t nLoopOut,
                    const char16_t* /*pszSound*/, uint32_t /*nSoundDelay*/, int32_t /*nSoundFlag*/),
                   (nMovie, pszFile, nDelay, nFollow, nStopMode, nUnused, nLoopCount, nLoopIn, nLoopOut))
KW_EFMOVIE_FORWARD(bool, false, EfMovieClear, EfMovieClear, (int32_t nChannel, int32_t nMovie), (nMovie))
KW_EFMOVIE_FORWARD(bool, false, EfMovieSetEnable, EfMovieSetEnable, (int32_t nChannel, int32_t nMovie, bool bEnable),
                   (nMovie, bEnable))
KW_EFMOVIE_FORWARD(bool, false, EfMovieGetEnable, EfMovieGetEnable, (int32_t nChannel, int32_t nMovie), (nMovie))
KW_EFMOVIE_FORWARD(bool, false, EfMoviePlay, EfMoviePlay, (int32_t nChannel, int32_t nMovie), (nMovie))
KW_EFMOVIE_FORWARD(bool, false, EfMovieNowPlay, EfMovieNowPlay, (int32_t nChannel, int32_t nMovie, int32_t nOffset),
                   (nMovie, nOffset))
KW_EFMOVIE_FORWARD(bool, false, EfMoviePlayFreamCount, EfMoviePlayFreamCount,
                   (int32_t nChannel, int32_t nMovie, uint32_t nFrame), (nMovie, nFrame))
KW_EFMOVIE_FORWARD(bool, false, EfMovieStop, EfMovieStop, (int32_t nChannel, int32_t nMovie), (nMovie))
KW_EFMOVIE_FORWARD(bool, false, EfMovieForceStop, EfMovieForceStop, (int32_t nChannel, int32_t nMovie), (nMovie))
KW_EFMOVIE_FORWARD(bool, false, EfMovieReset, EfMovieReset, (int32_t nChannel, int32_t nMovie, uint32_t nFrame),
                   (nMovie, nFrame))
KW_EFMOVIE_FORWARD(bool, false, EfMovieChangeStartDeley, EfMovieChangeStartDeley,
                   (int32_t nChannel, int32_t nMovie, int32_t nDelay), (nMovie, nDelay))
KW_EFMOVIE_FORWARD(int32_t, 0, EfMovieGetPlayMode, EfMovieGetPlayMode, (int32_t nChannel, int32_t nMovie), (nMovie))
KW_EFMOVIE_FORWARD(uint32_t, 0u, EfMovieGetFrameTime, EfMovieGetFrameTime, (int32_t nChannel, int32_t nMovie), (nMovie))
KW_EFMOVIE_FORWARD(uint32_t, 0u, EfMovieGetFrameCount, EfMovieGetFrameCount, (int32_t nChannel, int32_t nMovie),
                   (nMovie))
KW_EFMOVIE_FORWARD(uint32_t, 0u, EfMovieGetStartFrameTime, EfMovieGetStartFrameTime, (int32_t nChannel, int32_t nMovie),
                   (nMovie))
KW_EFMOVIE_FORWARD(bool, false, EfMovieEffectSet, EfMovieEffectSet,
                   (int32_t nChannel, int32_t nWhich, int32_t nMode, int32_t nDirection, int32_t nSize, int32_t nSmooth,
                    int32_t nFrameTime, int32_t nUnused),
                   (nWhich, nMode, nDirection, nSize, nSmooth, nFrameTime, nUnused))
KW_EFMOVIE_FORWARD(bool, false, EfMovieEffectClear, EfMovieEffectClear, (int32_t nChannel, int32_t nWhich), (nWhich))
KW_EFMOVIE_FORWARD(bool, false, EfMovieEffectPlay, EfMovieEffectPlay, (int32_t nChannel), ())
KW_EFMOVIE_FORWARD(bool, false, EfMovieEffectNowPlay, EfMovieEffectNowPlay, (int32_t nChannel, int32_t nOffset),
                   (nOffset))
KW_EFMOVIE_FORWARD(bool, false, EfMovieEffectPlayFrameCount, EfMovieEffectPlayFrameCount,
                   (int32_t nChannel, uint32_t nFrame), (nFrame))
KW_EFMOVIE_FORWARD(bool, false, EfMovieEffectStop, EfMovieEffectStop, (int32_t nChannel), ())
KW_EFMOVIE_FORWARD(bool, false, EfMovieEffectChangeStartDeley, EfMovieEffectChangeStartDeley,
                   (int32_t nChannel, int32_t nDelay), (nDelay))
KW_EFMOVIE_FORWARD(int32_t, 0, EfMovieEffectGetMode, EfMovieEffectGetMode, (int32_t nChannel), ())
KW_EFMOVIE_FORWARD(int32_t, 0, EfMovieEffectGetDir, EfMovieEffectGetDir, (int32_t nChannel), ())
KW_EFMOVIE_FORWARD(uint32_t, 0u, EfMovieEffectGetStartFrameTime, EfMovieEffectGetStartFrameTime, (int32_t nChannel), ())
KW_EFMOVIE_FORWARD(uint32_t, 0u, EfMovieEffectGetFrameCount, EfMovieEffectGetFrameCount, (int32_t nChannel), ())
KW_EFMOVIE_FORWARD(int32_t, 0, EfMovieEffectGetPlayMode, EfMovieEffectGetPlayMode, (int32_t nChannel), ())
#undef KW_EFMOVIE_FORWARD
