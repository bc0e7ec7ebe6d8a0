#pragma once
// The channel's effect movie: two movies played like the movie player's
// (same files, readers, loop sections and hand-over) and a transition
// from one to the other: a cut, a level mix (modes 5 and 6), or slides,
// pushes and wipes from eight directions built from rectangles of both
// pictures. The frame state asks it every frame for one picture, or two
// with their levels, as the effect-movie layer (31).
//
// Movie 1 is the front slot, movie 0 the other; every effect operation
// acts on the front slot's effect record, and the end of a transition
// flips the front. The slot lock guards the slots and effect records
// against the step; the frame state's layer-preparation lock is taken
// before it where both are held.

#include <cstdint>

#include "board/players/Movie.h"
#include "platform/CString.h"
#include "platform/CriticalSection.h"
#include "outside/vboard/MvFileReader.h"

class CMioThread;
class IMvSurface;

class CEfMovie {
public:
    struct CEfSlot : CMovie::CMovieSlot {
        uint32_t nBaseFrame = 0;
        TMvSmartPtr<IMvSurface> out[2];
        bool bPresent = false;
    };
    // One axis of a picture's motion.
    struct CAxis {
        int32_t nMode = 0;       // 0 move, 1 resize, -1 none
        int32_t nAnchor = 0;     // 1: the rectangle's start side moves with the size
        int32_t nDistance = 0;
        int32_t nSign = 1;
        int32_t nSteps = 0;
        int32_t nStart = 0;      // start position
        int32_t nStartSize = 0;
    };
    struct CMotion {
        SMvRect source {};       // where the picture's pixels come from
        SMvRect dest {};         // where they go
        CAxis axes[2];           // horizontal, vertical
    };
    struct CEffect {
        int32_t nState = 2;
        bool bLoaded = false;
        bool bPlaying = false;
        int32_t nMode = 0;
        int32_t nDirection = 0;
        int32_t nSize = 1;
        int32_t nSmooth = 0;
        uint32_t nStartDelay = 0;
        int32_t nSteps = 0;
        uint32_t nFrameCount = 0;
        uint32_t nStartFrame = 0;
        uint32_t nWidth = 0, nHeight = 0;
        CMotion motions[2];      // incoming, outgoing
        int32_t nOrder = 0;      // 1: the incoming picture is drawn first
        bool bKeyed = false;
        float levels[2] = {1.0f, 1.0f};   // incoming picture's, per field
    };

    explicit CEfMovie(CMioThread* pThread);
    CEfMovie(const CEfMovie&) = delete;
    CEfMovie& operator=(const CEfMovie&) = delete;
    virtual ~CEfMovie();

    bool IsReady() const { return m_bReady; }

    // The exports (any movie other than 0 is movie 1).
    bool EfMovieSet(int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow, int32_t nStopMode,
                    int32_t nUnused);
    bool EfMovieSetLoop(int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow, int32_t nStopMode,
                        int32_t nUnused, int32_t nLoopCount, int32_t nLoopIn, int32_t nLoopOut);
    bool EfMovieClear(int32_t nMovie) { return Clear(nMovie); }
    bool EfMovieSetEnable(int32_t nMovie, bool bEnable);
    bool EfMovieGetEnable(int32_t nMovie);
    bool EfMoviePlay(int32_t nMovie);
    bool EfMovieNowPlay(int32_t nMovie, int32_t nOffset);
    bool EfMoviePlayFreamCount(int32_t nMovie, uint32_t nFrame);
    bool EfMovieStop(int32_t nMovie);
    bool EfMovieForceStop(int32_t nMovie);
    bool EfMovieReset(int32_t nMovie, uint32_t nFrame);
    bool EfMovieChangeStartDeley(int32_t nMovie, int32_t nDelay);
    int32_t EfMovieGetPlayMode(int32_t nMovie);
    uint32_t EfMovieGetFrameTime(int32_t nMovie);
    uint32_t EfMovieGetFrameCount(int32_t nMovie);
    uint32_t EfMovieGetStartFrameTime(int32_t nMovie);
    bool EfMovieEffectSet(int32_t nWhich, int32_t nMode, int32_t nDirection, int32_t nSize, int32_t nSmooth,
                          int32_t nFrameTime, int32_t nUnused);
    bool EfMovieEffectClear(int32_t nWhich);
    bool EfMovieEffectPlay();
    bool EfMovieEffectNowPlay(int32_t nOffset);
    bool EfMovieEffectPlayFrameCount(uint32_t nFrame);
    bool EfMovieEffectStop();
    bool EfMovieEffectChangeStartDeley(int32_t nDelay);
    int32_t EfMovieEffectGetMode();
    int32_t EfMovieEffectGetDir();
    uint32_t EfMovieEffectGetStartFrameTime();
    uint32_t EfMovieEffectGetFrameCount();
    int32_t EfMovieEffectGetPlayMode();

    // The tick's and the frame state's side.
    bool Step(uint32_t nFrame);
    // Movie nMovie's current frame into its output surfaces; false when
    // it is disabled or the read fails.
    bool ReadFrame(int32_t nMovie);
    // The pictures of frame position f: one, or two during a level mix.
    void ComposeEffect(uint32_t nFrame);
    int32_t GetSourceCount() const { return m_nSources; }
    IMvSurface* GetSourceSurface(int32_t nSource, int32_t nField);
    float GetSourceLevel(int32_t nSource, int32_t nField) const;
    bool IsEffectActive(int32_t nSource) const { return m_bKeyedOut && nSource >= 0 && nSource < m_nSources; }
    bool Clear(int32_t nMovie);

    int32_t GetFrontSlot() const { return m_nFront; }
    const CEffect& CurrentEffect() const { return m_effects[m_nFront]; }

private:
    int32_t SlotOf(int32_t nMovie) const { return nMovie == 0 ? 1 - m_nFront : m_nFront; }
    bool Load(int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow, int32_t nStopMode,
              int32_t nLoopCount, int32_t nLoopIn, int32_t nLoopOut, bool bLoop);
    void StepSlot(int32_t nSlot, uint32_t nFrame);
    void EndSlot(int32_t nSlot, uint32_t nFrame, uint64_t p);
    void SetUpEffect(CEffect& e, int32_t nMode, int32_t nDirection, int32_t nSize, int32_t nSmooth, int32_t nFrameTime);
    static void SetUpMotion(CMotion& m, int32_t nType, int32_t nDirection, int32_t W, int32_t H, int32_t s);
    static void MoveTo(CMotion& m, int32_t p, int32_t W, int32_t H);
    void Finish(CEffect& e);
    void ShowOne(int32_t nSlot);
    bool ComposeRectangles(CEffect& e, int32_t p);

    CMioThread* m_pThread;
    int32_t m_nEffectState = 0;
    CEfSlot m_slots[2];
    int32_t m_nFollow = 0;
    TMvSmartPtr<IMvFlexFileInformation3> m_pFileInformation;
    SMvFileInformation m_info {};
    TMvSmartPtr<IMvPlayListCreator> m_pCreator;
    int32_t m_nFront = 1;
    CEffect m_effects[2];
    bool m_bReady = false;
    mutable CCriticalSection m_csSlots;
    // What ComposeEffect gave for the frame (the copy thread's).
    int32_t m_nSources = 1;
    TMvSmartPtr<IMvSurface> m_sources[2][2];
    float m_levels[2][2] = {{1.0f, 1.0f}, {1.0f, 1.0f}};
    bool m_bKeyedOut = false;
};
