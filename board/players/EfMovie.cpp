/*
 * Plays two movies in two slots and carries the picture from one to the other with a cut, slide,
 * wipe or level mix. For a frame, Step works out which movie frame each slot is on, ReadFrame
 * reads that frame's two fields into the slot, and ComposeEffect builds from them the sources and
 * levels that GetSourceSurface and GetSourceLevel hand out. m_nFront names the incoming slot and
 * the other slot is the one on show; when an effect ends the two swap. Control calls change slots
 * and effects under m_csSlots, and where the layer lock is needed as well it is taken first.
 */
#include "board/players/EfMovie.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "board/core/EngineManager.h"
#include "board/core/MioSession.h"
#include "board/core/MioThread.h"
#include "board/core/MioTpInputOutput.h"
#include "board/core/MvErrorText.h"
#include "board/core/ThreadLog.h"
#include "board/players/PlayerEngine.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"

namespace {

constexpr DWORD kScrubPoll = 10;

// Directions: 0 left, 1 right, 2 top, 3 bottom, 4 top-left, 5 bottom-left,
// 6 top-right, 7 bottom-right.
bool MovesX(int32_t d) { return d == 0 || d == 1 || d >= 4; }
bool MovesY(int32_t d) { return d == 2 || d == 3 || d >= 4; }
// With FromBottom this tells at which end of an axis the named side lies: direction 7 is far on
// both axes, direction 4 near on both.
bool FromRight(int32_t d) { return d == 1 || d == 6 || d == 7; }
bool FromBottom(int32_t d) { return d == 3 || d == 5 || d == 7; }

} // namespace

CEfMovie::CEfMovie(CMioThread* pThread) : m_pThread(pThread)
{
    IMvFlexFileEngine* pEngine = PlayerFileEngine(pThread);
    // Without a reader for both slots the object stays not ready, and the control calls then
    // return false without touching a slot.
    for (CEfSlot& slot : m_slots)
        if (!MakePlayerReader(pEngine, slot.pReader)) return;
    MvCreateFileInformation(&m_pFileInformation);
    pEngine->CreatePlayListCreator(&m_pCreator);
    // Slot 1 is the incoming one at first, so slot 0 is on show.
    m_nFront = 1;
    m_bReady = true;
}

CEfMovie::~CEfMovie()
{
    for (CEfSlot& slot : m_slots)
        if (slot.pPlayList) slot.pPlayList->Empty();
}

// ---- Movies ---------------------------------------------------------------------

bool CEfMovie::Load(int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow, int32_t nStopMode,
                    int32_t nLoopCount, int32_t nLoopIn, int32_t nLoopOut, bool bLoop)
{
    if (!m_bReady) return false;
    const CString strPath(pszFile ? pszFile : u"");
    if (strPath.IsEmpty() || strPath.GetLength() > CMovie::kMaxPath) return false;
    // Comes before the lock below: Clear waits for the frame step to run, and the step needs
    // m_csSlots.
    Clear(nMovie);
    std::lock_guard lock(m_csSlots);
    CEfSlot& slot = m_slots[SlotOf(nMovie)];
    if (!slot.pReader && !MakePlayerReader(PlayerFileEngine(m_pThread), slot.pReader)) {
        slot.pReader.Release();
        return false;
    }
    // The new list stays local until the file is open and the reader has taken it, so a failed
    // load leaves the slot cleared.
    TMvSmartPtr<IMvPlayList> pList;
    if (FAILED(CMovie::OpenVideo(m_pFileInformation, m_pCreator, strPath, m_info, pList))) return false;
    if (FAILED(slot.pReader->SetPlayList(pList, CMovie::FileReaderSettings(m_info)))) return false;
    slot.pReader->Play(0, true);
    uint64_t nLength = 0;
    pList->GetLength(&nLength);
    slot.pPlayList = pList;
    slot.strFile = strPath;
    std::memcpy(slot.info, reinterpret_cast<const uint8_t*>(&m_info) + 8, sizeof slot.info);
    // Longer lists are capped at the largest 32-bit count.
    slot.nFrameCount = nLength > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(nLength);
    slot.nStartDelay = slot.nStartFrame = nDelay;
    slot.nPlayState = 0;
    slot.nCurrentFrame = 0;
    // -1 means that no frame has been read, so EndSlot has no last picture to return to.
    slot.nLastReadFrame = -1;
    slot.nBaseFrame = 0;
    slot.nFrameRead = 0;
    slot.nFollowMode = nFollow;
    slot.nStopMode = nStopMode;
    slot.m_bEnable = true;
    slot.nLoopCount = bLoop ? nLoopCount : 1;
    slot.nStopRequest = 0;
    slot.nArmed = 0;
    slot.nLoopPhase = 0;
    slot.nTailBase = 0;
    slot.nLoopOut = slot.nFrameCount;
    slot.nLoopIn = 0;
    if (bLoop) {
        // The out point falls back to the frame count and the in point to 0 if they are out of
        // range. For a movie of 100 frames, out 0 or 150 becomes 100, and an in point of 100 or
        // more becomes 0.
        slot.nLoopOut = nLoopOut < 1 || uint32_t(nLoopOut) > slot.nFrameCount ? slot.nFrameCount : uint32_t(nLoopOut);
        slot.nLoopIn = nLoopIn < 0 || uint32_t(nLoopIn) >= slot.nLoopOut ? 0 : uint32_t(nLoopIn);
    }
    if (nFollow == 1) m_nFollow = 1;
    return true;
}

bool CEfMovie::EfMovieSet(int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow,
                          int32_t nStopMode, int32_t)
{
    return Load(nMovie, pszFile, nDelay, nFollow, nStopMode, 1, 0, 0, false);
}

bool CEfMovie::EfMovieSetLoop(int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow,
                              int32_t nStopMode, int32_t, int32_t nLoopCount, int32_t nLoopIn, int32_t nLoopOut)
{
    return Load(nMovie, pszFile, nDelay, nFollow, nStopMode, nLoopCount, nLoopIn, nLoopOut, true);
}

bool CEfMovie::Clear(int32_t nMovie)
{
    // Disables the movie, waits for the frame step to let go of it, and then frees its pictures
    // and list under both locks. A slot with nothing loaded succeeds at once.
    if (!m_bReady) return false;
    const int32_t s = SlotOf(nMovie);
    CEfSlot& slot = m_slots[s];
    {
        std::lock_guard lock(m_csSlots);
        if (!slot.pPlayList) return true;
        // StepSlot answers the disabled movie by setting its play state to 0, which is what the
        // wait below looks for.
        slot.m_bEnable = false;
    }
    const int32_t nState = m_pThread->GetState();
    if (nState == 2 || nState == 3) {
        // The step sees the disabled movie within a frame; it may never
        // come (ticks suspended, the copy thread gone).
        for (DWORD nWaited = 0;; nWaited += nState == 3 ? kScrubPoll : kPlayerClearPoll) {
            {
                // Held for the test alone, so that Step can take the lock between two polls.
                std::lock_guard lock(m_csSlots);
                if (slot.nPlayState == 0) break;
            }
            if (nWaited >= kPlayerClearWait) {
                WriteMioLog(u"[%d:%d]EfMovieClear:no frame step in 1 s; movie %d reset", m_pThread->GetBoardIndex(),
                            m_pThread->GetChannel(), nMovie);
                break;
            }
            if (nState == 3) m_pThread->Scrub(m_pThread->GetPosition());
            Sleep(kPlayerClearPoll);
        }
    } else {
        Sleep(33);
        // Taken and released at once: whoever holds the layer lock must finish first.
        std::lock_guard layer(m_pThread->LayerLock());
    }
    // The layer lock comes before the slot lock, as in the effect calls; the opposite order could
    // deadlock with them.
    std::lock_guard layer(m_pThread->LayerLock());
    std::lock_guard lock(m_csSlots);
    slot.nPlayState = 0;
    slot.nCurrentFrame = slot.nFrameCount = slot.nStartDelay = slot.nStartFrame = slot.nBaseFrame = 0;
    slot.nLoopCount = 1;
    slot.nStopMode = 1;
    slot.nArmed = 0;
    slot.nLoopPhase = 0;
    // A pending follow-on is dropped only if the cleared movie is the incoming one and had asked
    // for it.
    if (s == m_nFront && slot.nFollowMode == 1) m_nFollow = 0;
    slot.nFollowMode = 0;
    CEngineManager* pManager = m_pThread->GetEngineManager();
    for (auto& p : slot.out) {
        if (pManager) pManager->SignalAllCompletions(p.p());
        p.Release();
    }
    slot.bPresent = false;
    // The composed sources can share the surfaces of slot.out, so they must be let go as well or
    // the pictures would live on.
    for (auto& fields : m_sources)
        for (auto& p : fields) p.Release();
    // The reader is moved off the movie's list before that list is emptied.
    CMovie::ParkReader(slot.pReader, m_pCreator, m_pThread->GetResolution());
    slot.pPlayList->Empty();
    slot.pPlayList.Release();
    slot.nLastReadFrame = -1;
    slot.strFile.Empty();
    return true;
}

bool CEfMovie::EfMovieSetEnable(int32_t nMovie, bool bEnable)
{
    if (!m_bReady) return false;
    std::lock_guard lock(m_csSlots);
    m_slots[SlotOf(nMovie)].m_bEnable = bEnable;
    return true;
}

bool CEfMovie::EfMovieGetEnable(int32_t nMovie)
{
    if (!m_bReady) return false;
    std::lock_guard lock(m_csSlots);
    return m_slots[SlotOf(nMovie)].m_bEnable;
}

bool CEfMovie::EfMoviePlay(int32_t nMovie)
{
    if (!m_bReady) return false;
    std::lock_guard lock(m_csSlots);
    CMovie::Arm(m_slots[SlotOf(nMovie)]);
    return true;
}

bool CEfMovie::EfMovieNowPlay(int32_t nMovie, int32_t nOffset)
{
    if (!m_bReady) return false;
    std::lock_guard lock(m_csSlots);
    CEfSlot& slot = m_slots[SlotOf(nMovie)];
    // Counts back from the current position so that the movie reaches its base frame after the
    // delay. At position 500 with base 100, delay 10 and offset 0 the start is 410, so at frame
    // 510 the elapsed count is 100. Unsigned wrapping makes a negative offset come out right.
    slot.nStartFrame = m_pThread->GetPosition() - slot.nBaseFrame + slot.nStartDelay + uint32_t(nOffset);
    CMovie::Arm(slot);
    return true;
}

bool CEfMovie::EfMoviePlayFreamCount(int32_t nMovie, uint32_t nFrame)
{
    if (!m_bReady) return false;
    std::lock_guard lock(m_csSlots);
    CEfSlot& slot = m_slots[SlotOf(nMovie)];
    // Here nFrame is the output frame at which the base frame is due: 1000 with base 100 gives a
    // start of 900, and 100 frames have elapsed at 1000.
    slot.nStartFrame = nFrame - slot.nBaseFrame;
    CMovie::Arm(slot);
    return true;
}

bool CEfMovie::EfMovieStop(int32_t nMovie)
{
    if (!m_bReady) return false;
    std::lock_guard lock(m_csSlots);
    // Just a request: the slot stays armed, unlike in EfMovieForceStop, which disarms it at once.
    m_slots[SlotOf(nMovie)].nStopRequest = 1;
    return true;
}

bool CEfMovie::EfMovieForceStop(int32_t nMovie)
{
    if (!m_bReady) return false;
    std::lock_guard lock(m_csSlots);
    CEfSlot& slot = m_slots[SlotOf(nMovie)];
    // The picture reached becomes the new base, so a later start through EfMovieNowPlay or
    // EfMoviePlayFreamCount is counted from it.
    slot.nBaseFrame = slot.nCurrentFrame;
    slot.nStopRequest = 0;
    slot.nArmed = 0;
    slot.nLoopPhase = 0;
    return true;
}

bool CEfMovie::EfMovieReset(int32_t nMovie, uint32_t nFrame)
{
    if (!m_bReady) return false;
    std::lock_guard lock(m_csSlots);
    CEfSlot& slot = m_slots[SlotOf(nMovie)];
    // Above the count the movie is placed two frames before its end; a
    // movie of fewer than two frames at its start.
    if (nFrame > slot.nFrameCount) nFrame = slot.nFrameCount >= 2 ? slot.nFrameCount - 2 : 0;
    slot.nBaseFrame = slot.nCurrentFrame = nFrame;
    slot.nStopRequest = 0;
    slot.nArmed = 0;
    // State 0 together with no arming keeps the reader parked on the chosen frame, and the slot
    // does not report itself as stopped at an end.
    slot.nPlayState = 0;
    slot.nLoopPhase = 0;
    return true;
}

bool CEfMovie::EfMovieChangeStartDeley(int32_t nMovie, int32_t nDelay)
{
    if (!m_bReady) return false;
    std::lock_guard lock(m_csSlots);
    // Sets both values: the delay that EfMovieNowPlay adds later and the start frame that StepSlot
    // compares with now.
    m_slots[SlotOf(nMovie)].nStartDelay = m_slots[SlotOf(nMovie)].nStartFrame = uint32_t(nDelay);
    return true;
}

// The getters read under the slot lock, so they do not see a step half done. An object that is not
// ready answers 0.
#define KW_EFMOVIE_GETTER(type, name, field)                                                                         \
    type CEfMovie::name(int32_t nMovie)                                                                              \
    {                                                                                                                \
        if (!m_bReady) return 0;                                                                                     \
        std::lock_guard lock(m_csSlots);                                                                             \
        return m_slots[SlotOf(nMovie)].field;                                                                        \
    }
// EfMovieGetStartFrameTime below answers the delay as set, not the start frame that EfMovieNowPlay
// or EfMoviePlayFreamCount work out.
KW_EFMOVIE_GETTER(int32_t, EfMovieGetPlayMode, nPlayState)
KW_EFMOVIE_GETTER(uint32_t, EfMovieGetFrameTime, nCurrentFrame)
KW_EFMOVIE_GETTER(uint32_t, EfMovieGetFrameCount, nFrameCount)
KW_EFMOVIE_GETTER(uint32_t, EfMovieGetStartFrameTime, nStartDelay)
#undef KW_EFMOVIE_GETTER

// ---- The frame step ------------------------------------------------------------

void CEfMovie::EndSlot(int32_t s, uint32_t f, uint64_t p)
{
    // Ends a movie on its last picture and, if a follow-on is pending, starts the other slot.
    CEfSlot& slot = m_slots[s];
    slot.nArmed = 0;
    // Goes back to the frame last read, so ReadFrame finds the picture it already has and keeps
    // showing it.
    if (slot.nLastReadFrame >= 0) slot.nCurrentFrame = static_cast<uint32_t>(slot.nLastReadFrame);
    slot.nPlayState = 2;
    // The reader is held at the last frame at most: in a movie of 50 frames, p = 50 becomes 49. An
    // empty movie gives 0.
    slot.pReader->Play(std::min<uint64_t>(p, slot.nFrameCount ? slot.nFrameCount - 1 : 0), false);
    if (m_nFollow) {
        CEfSlot& other = m_slots[1 - s];
        if (other.nFrameCount > 0) {
            other.m_bEnable = true;
            // The other movie starts on this very output frame. When slot 0 ends, Step handles
            // slot 1 next and it begins within the same step.
            other.nStartFrame = f;
            CMovie::Arm(other);
        }
    }
    // The follow-on works once; it takes another load with follow mode 1 to set it again.
    m_nFollow = 0;
}

void CEfMovie::StepSlot(int32_t s, uint32_t f)
{
    // Decides the slot's movie frame for output frame f and moves the reader there. The cases are
    // tested in order: disabled, not armed, empty, not yet due, ended, playing.
    CEfSlot& slot = m_slots[s];
    if (!slot.m_bEnable) {
        slot.nPlayState = 0;
        return;
    }
    if (!slot.nArmed) {
        // A movie that has not started keeps state 0; one that was playing becomes 2, stopped on
        // its current frame.
        if (slot.nPlayState != 0) slot.nPlayState = 2;
        slot.pReader->Play(slot.nCurrentFrame, false);
        return;
    }
    if (slot.nFrameCount == 0) {
        slot.nPlayState = 2;
        return;
    }
    // Not due yet: the reader waits at frame 0 so that the first picture is at hand when the start
    // comes.
    if (slot.nStartFrame > f) {
        slot.nPlayState = 0;
        slot.nCurrentFrame = 0;
        slot.pReader->Play(0, false);
        return;
    }
    uint64_t p = 0;
    // The movie ends when LoopFrame says so or when p runs past the last frame: in a movie of 50
    // frames, p = 49 still plays and p = 50 ends it.
    if (!CMovie::LoopFrame(slot, f - slot.nStartFrame, &p) || p >= slot.nFrameCount) {
        EndSlot(s, f, p);
        return;
    }
    slot.pReader->Play(p, false);
    slot.nCurrentFrame = static_cast<uint32_t>(p);
    slot.nPlayState = 1;
}

bool CEfMovie::Step(uint32_t nFrame)
{
    if (!m_bReady) return true;
    // One lock spans both slots, so a control call cannot come between the end of one movie and
    // the start of the next.
    std::lock_guard lock(m_csSlots);
    StepSlot(0, nFrame);
    StepSlot(1, nFrame);
    return true;
}

bool CEfMovie::ReadFrame(int32_t nMovie)
{
    if (!m_bReady) return false;
    // Held during the whole read, so control calls on either movie wait until it is done.
    std::lock_guard lock(m_csSlots);
    CEfSlot& slot = m_slots[SlotOf(nMovie)];
    if (!slot.m_bEnable || !slot.pPlayList) return false;
    CMioTpInputOutput* pIo = m_pThread->GetInputOutput();
    CEngineManager* pManager = m_pThread->GetEngineManager();
    if (!pIo) return false;
    // A stopped or waiting movie stays on the same frame, and its picture is used again without
    // another read.
    if (slot.bPresent && slot.nLastReadFrame == int32_t(slot.nCurrentFrame)) return true;
    slot.nFrameRead = 1;
    TMvSmartPtr<IMvSurface> fields[2], copies[2];
    HRESULT hr = pIo->ReadVideoFields(nullptr, slot.pReader, slot.nCurrentFrame, &fields[0], &fields[1], true);
    if (SUCCEEDED(hr)) hr = m_pThread->CopySurface4224I(keMvPolarityFirstField, fields[0], &copies[0]);
    else if (pManager) pManager->SignalAllCompletions(fields[1].p());
    if (SUCCEEDED(hr)) hr = m_pThread->CopySurface4224I(keMvPolaritySecondField, fields[1], &copies[1]);
    // The former pictures go whether or not the read succeeded, so a failure leaves the slot
    // without a picture.
    for (auto& p : slot.out) {
        if (pManager) pManager->SignalAllCompletions(p.p());
        p.Release();
    }
    if (FAILED(hr)) {
        if (pManager) pManager->SignalAllCompletions(copies[0].p());
        slot.nFrameRead = 0;
        // With no picture present the shortcut above cannot apply, and the next call reads the
        // frame again.
        slot.bPresent = false;
        return false;
    }
    slot.out[0] = copies[0];
    slot.out[1] = copies[1];
    slot.bPresent = true;
    slot.nLastReadFrame = static_cast<int32_t>(slot.nCurrentFrame);
    return true;
}

// ---- Effects --------------------------------------------------------------------

void CEfMovie::SetUpMotion(CMotion& m, int32_t nType, int32_t d, int32_t W, int32_t H, int32_t s)
{
    // Describes how one picture moves during an effect, axis by axis: a = 0 is horizontal, a = 1
    // vertical. Mode 0 slides the picture, mode 1 uncovers or covers it in place, and -1 leaves
    // the axis at full size. An nType without a case, such as -2, therefore keeps the whole
    // picture still.
    m = CMotion {};
    m.source = m.dest = {0, 0, W, H};
    const int32_t sizes[2] = {W, H};
    for (int a = 0; a < 2; ++a) {
        CAxis& x = m.axes[a];
        x.nMode = -1;
        x.nDistance = sizes[a];
        x.nSteps = s;
        x.nStart = 0;
        x.nStartSize = sizes[a];
        const bool bMoves = a == 0 ? MovesX(d) : MovesY(d);
        const bool bFar = a == 0 ? FromRight(d) : FromBottom(d);
        if (!bMoves) continue;
        switch (nType) {
        case 1:   // slides in from the named side
            x.nMode = 0;
            // Starts just outside the picture: with a width of 1920, from the right it starts at
            // 1920 and moves by a negative sign to 0, from the left at -1920 and moves up to 0.
            x.nStart = bFar ? sizes[a] : -sizes[a];
            x.nSign = bFar ? -1 : 1;
            break;
        case 0:   // slides out, away from the named side
            x.nMode = 0;
            x.nSign = bFar ? -1 : 1;
            break;
        case 2:   // wipes in from the named side
            x.nMode = 1;
            x.nStart = bFar ? sizes[a] : 0;
            x.nStartSize = 0;
            x.nSign = 1;
            // A wipe from the far side must keep its far edge in place, so the position moves back
            // as the size grows.
            x.nAnchor = bFar ? 1 : 0;
            break;
        case -1:
        case 3:   // is wiped away, the named side first
            x.nMode = 1;
            x.nSign = -1;
            // The anchor is the reverse of the wipe in: when the left goes first, the left edge
            // moves right and the right edge stays; when the right goes first, the position stays
            // at 0 and the width shrinks.
            x.nAnchor = bFar ? 0 : 1;
            break;
        default: break;
        }
    }
    MoveTo(m, 0, W, H);
}

void CEfMovie::MoveTo(CMotion& m, int32_t p, int32_t W, int32_t H)
{
    // Computes the rectangles from the start values at each call and does not add to the last
    // result, so rounding does not build up and any p can be asked for.
    const int32_t limits[2] = {W, H};
    int32_t pos[2], size[2], src[2];
    for (int a = 0; a < 2; ++a) {
        const CAxis& x = m.axes[a];
        // p of 0 and 1 both give the start position, and the upper bound makes the motion end
        // exactly at its distance. With 1920 pixels in 120 steps, p = 60 is step 59, an offset of
        // 944.
        const int32_t nStep = std::clamp(p - 1, 0, std::max(x.nSteps, 0));
        const int32_t nOffset =
            x.nSteps ? int32_t(std::lround(double(nStep) * x.nDistance / x.nSteps)) * x.nSign : 0;
        pos[a] = x.nStart;
        size[a] = x.nStartSize;
        src[a] = 0;
        if (x.nMode == 0) {
            pos[a] = x.nStart + nOffset;
        } else if (x.nMode == 1) {
            size[a] = x.nStartSize + nOffset;
            if (x.nAnchor) pos[a] = x.nStart - nOffset;
            // A wipe reads the source at the place where it draws, so the picture stands still
            // while its edge moves; a slide reads from 0 and the picture travels.
            src[a] = pos[a];
        }
        // Clipped at the picture's edges.
        if (pos[a] < 0) {
            // A part left of or above the picture is cut from the size and skipped in the source:
            // a slide at -960 with width 1920 becomes position 0, width 960, source 960.
            size[a] += pos[a];
            src[a] -= pos[a];
            pos[a] = 0;
        }
        if (pos[a] + size[a] > limits[a]) size[a] = limits[a] - pos[a];
        size[a] = std::max(size[a], 0);
    }
    m.dest = {pos[0], pos[1], size[0], size[1]};
    // Source and destination have the same size, so the picture is moved or cropped but not
    // scaled.
    m.source = {src[0], src[1], size[0], size[1]};
}

void CEfMovie::SetUpEffect(CEffect& e, int32_t nMode, int32_t d, int32_t nSize, int32_t nSmooth, int32_t nFrameTime)
{
    // Turns the caller's mode, direction and size into two motions, a step count and a length in
    // frames. The effect is loaded but does not run until a play call.
    const SMvResolutionInfo& r = m_pThread->GetResolution();
    const int32_t W = int32_t(r.ulWidth), H = int32_t(r.ulHeight);
    int32_t nIn = -2, nOut = -2, nOrder = 0;
    // nIn and nOut pick the motions of the incoming and outgoing picture, -2 meaning still. nOrder
    // 1 draws the incoming one first, so the outgoing one lies on top and uncovers it as it
    // leaves. For the diagonals, modes 2, -2 and -3 leave the incoming picture lying still
    // beneath.
    switch (nMode) {
    case 1: case -1: nIn = 1, nOut = -1; break;
    case 2: case -2: nOrder = 1, nIn = d < 4 ? 2 : -2, nOut = 0; break;
    case 3: nIn = 1, nOut = 0; break;
    case 4: case -4: nIn = 2, nOut = -1; break;
    case -3: nOrder = 1, nIn = d < 4 ? 1 : -2, nOut = 0; break;
    default: break;
    }
    if (d < 0 || d > 7) d = 0;
    // A size of 0 would divide by zero; sizes above 1023 in the level
    // mixes would give no steps.
    const int32_t nSafeSize = std::max(nSize, 1);
    int32_t s = 0;
    // Finds a step count near w that divides 1920 into steps of a multiple of 8 pixels. For w =
    // 100, 1920 / 100 / 8 is 2.4, so k is 2 and the result is 1920 / 16 = 120 steps of 16 pixels.
    const auto divisorOf1920 = [](int32_t w) {
        const int32_t k = std::max<int32_t>(int32_t(std::lround(1920.0 / std::max(w, 1) / 8.0)), 1);
        return 1920 / (8 * k);
    };
    if (nMode == 0) {
        s = 0;
    } else if (nMode == 5 || nMode == 6) {
        // With nSmooth the size is a level step out of 1023, so 33 gives 31 steps; without it the
        // size is in frames, at two steps a frame, so 30 gives 60.
        s = nSmooth ? 1023 / nSafeSize : 2 * nSafeSize;
        s = std::max(s, 1);
    } else if (!nSmooth) {
        // Here too the size is in frames, two steps each; horizontal motion is then fitted to
        // whole 8-pixel multiples.
        s = 2 * nSafeSize;
        if (d == 0 || d == 1) s = divisorOf1920(s);
    } else if (d == 0 || d == 1) {
        // With nSmooth the size is the pixels moved per step, so the picture's width divided by it
        // gives the steps.
        s = divisorOf1920(W / nSafeSize);
    } else {
        s = std::max(H / nSafeSize, 1);
    }
    e.nMode = nMode;
    e.nDirection = d;
    e.nSize = nSize;
    e.nSmooth = nSmooth;
    e.nSteps = s;
    // Two steps go into a frame, and the extra frames let the motion come to rest: 120 steps give
    // 62, and by frame 61, where p is 122, the motion has reached its last step.
    e.nFrameCount = uint32_t((s + 2) / 2 + 1);
    e.nStartDelay = e.nStartFrame = uint32_t(nFrameTime);
    e.nWidth = uint32_t(W), e.nHeight = uint32_t(H);
    e.nOrder = nOrder;
    e.bKeyed = false;
    SetUpMotion(e.motions[0], nIn, d, W, H, s);
    SetUpMotion(e.motions[1], nOut, d, W, H, s);
    e.bLoaded = true;
    e.bPlaying = false;
    e.nState = 0;
}

bool CEfMovie::EfMovieEffectSet(int32_t nWhich, int32_t nMode, int32_t nDirection, int32_t nSize, int32_t nSmooth,
                                int32_t nFrameTime, int32_t)
{
    if (!m_bReady) return false;
    std::lock_guard layer(m_pThread->LayerLock());
    std::lock_guard lock(m_csSlots);
    // nWhich 1 addresses the effect of the present change. Another value prepares the one after
    // it, which becomes current when Finish swaps the slots.
    SetUpEffect(m_effects[nWhich == 1 ? m_nFront : 1 - m_nFront], nMode, nDirection, nSize, nSmooth, nFrameTime);
    if (nWhich == 1) m_nEffectState = 0;
    return true;
}

bool CEfMovie::EfMovieEffectClear(int32_t nWhich)
{
    if (!m_bReady) return false;
    std::lock_guard layer(m_pThread->LayerLock());
    std::lock_guard lock(m_csSlots);
    m_effects[nWhich == 1 ? m_nFront : 1 - m_nFront] = CEffect {};
    if (nWhich == 1) m_nEffectState = 0;
    return true;
}

// These controls act on the current effect, under both locks, so a frame is not composed from a
// half-changed effect.
#define KW_EFFECT_CONTROL(name, params, body)                                                                        \
    bool CEfMovie::name params                                                                                       \
    {                                                                                                                \
        if (!m_bReady) return false;                                                                                 \
        std::lock_guard layer(m_pThread->LayerLock());                                                               \
        std::lock_guard lock(m_csSlots);                                                                             \
        CEffect& e = m_effects[m_nFront];                                                                            \
        body;                                                                                                        \
        return true;                                                                                                 \
    }
// Playing arms the effect; it begins when the output reaches nStartFrame. Stopping clears the flag
// but keeps the effect loaded, and meanwhile the outgoing picture is shown whole.
KW_EFFECT_CONTROL(EfMovieEffectPlay, (), e.bPlaying = true)
KW_EFFECT_CONTROL(EfMovieEffectNowPlay, (int32_t nOffset),
                  (e.nStartFrame = m_pThread->GetPosition() + e.nStartDelay + uint32_t(nOffset), e.bPlaying = true))
KW_EFFECT_CONTROL(EfMovieEffectPlayFrameCount, (uint32_t nFrame), (e.nStartFrame = nFrame, e.bPlaying = true))
KW_EFFECT_CONTROL(EfMovieEffectStop, (), e.bPlaying = false)
KW_EFFECT_CONTROL(EfMovieEffectChangeStartDeley, (int32_t nDelay), e.nStartDelay = e.nStartFrame = uint32_t(nDelay))
#undef KW_EFFECT_CONTROL

#define KW_EFFECT_GETTER(type, name, value)                                                                          \
    type CEfMovie::name()                                                                                            \
    {                                                                                                                \
        if (!m_bReady) return 0;                                                                                     \
        std::lock_guard lock(m_csSlots);                                                                             \
        return value;                                                                                                \
    }
KW_EFFECT_GETTER(int32_t, EfMovieEffectGetMode, m_effects[m_nFront].nMode)
KW_EFFECT_GETTER(int32_t, EfMovieEffectGetDir, m_effects[m_nFront].nDirection)
KW_EFFECT_GETTER(uint32_t, EfMovieEffectGetStartFrameTime, m_effects[m_nFront].nStartFrame)
KW_EFFECT_GETTER(uint32_t, EfMovieEffectGetFrameCount, m_effects[m_nFront].nFrameCount)
KW_EFFECT_GETTER(int32_t, EfMovieEffectGetPlayMode, m_nEffectState)
#undef KW_EFFECT_GETTER

void CEfMovie::ShowOne(int32_t s)
{
    // Shows one slot's picture whole. The second source is released so that no picture of an
    // earlier mix stays behind.
    m_nSources = 1;
    m_bKeyedOut = false;
    m_sources[0][0] = m_slots[s].out[0];
    m_sources[0][1] = m_slots[s].out[1];
    m_sources[1][0].Release();
    m_sources[1][1].Release();
    m_levels[0][0] = m_levels[0][1] = 1.0f;
}

void CEfMovie::Finish(CEffect& e)
{
    e = CEffect {};
    e.nState = 2;
    m_nEffectState = 2;
    // The swap comes last, since e is the effect of the old front. From the next frame the movie
    // just brought in is the one on show.
    m_nFront = 1 - m_nFront;
}

bool CEfMovie::ComposeRectangles(CEffect& e, int32_t p)
{
    const int32_t W = int32_t(e.nWidth), H = int32_t(e.nHeight);
    MoveTo(e.motions[0], p, W, H);
    MoveTo(e.motions[1], p, W, H);
    CEngineManager* pManager = m_pThread->GetEngineManager();
    IMvFlexEngine* pEngine = PlayerEngine(m_pThread);
    // On false the caller falls back to the outgoing picture alone.
    if (!pManager || !pEngine) return false;
    const int32_t sIn = m_nFront, sOut = 1 - m_nFront;
    // The picture drawn second covers the first wherever the two rectangles overlap.
    const int32_t order[2] = {e.nOrder ? sIn : sOut, e.nOrder ? sOut : sIn};
    for (int f = 0; f < 2; ++f) {
        TMvSmartPtr<IMvSurface> pTarget;
        if (FAILED(pManager->GetSurfaceFromPool4224I(&pTarget))) return false;
        pTarget->ChangePolarity(f == 0 ? keMvPolarityFirstField : keMvPolaritySecondField);
        bool bWritten = false;
        for (const int32_t s : order) {
            const CMotion& m = e.motions[s == sIn ? 0 : 1];
            IMvSurface* pSource = m_slots[s].out[f].p();
            if (!pSource || m.dest.width <= 0 || m.dest.height <= 0) continue;
            // Field surfaces carry every other line.
            const SMvRect src {m.source.x, m.source.y / 2, m.source.width, m.source.height / 2};
            const SMvRect dst {m.dest.x, m.dest.y / 2, m.dest.width, m.dest.height / 2};
            // A rectangle one line high has no lines left once halved for a field, so it is
            // skipped.
            if (src.height <= 0) continue;
            // A second copy into the same target adds a write, so that the surface counts as
            // complete only when both are done.
            if (bWritten) pTarget->IncrementWriteCount();
            // The slot keeps this surface and may show it again on later frames, so its read count
            // is raised before each copy.
            pSource->IncrementReadCount();
            if (FAILED(pEngine->CopySurface(pSource, pTarget, &src, &dst))) {
                pManager->SignalAllCompletions(pTarget.p());
                return false;
            }
            bWritten = true;
        }
        // With neither picture visible the unused target is completed, and this field is left
        // without a source.
        if (!bWritten) pManager->SignalAllCompletions(pTarget.p());
        m_sources[0][f] = bWritten ? pTarget : TMvSmartPtr<IMvSurface>();
    }
    m_nSources = 1;
    m_bKeyedOut = false;
    m_levels[0][0] = m_levels[0][1] = 1.0f;
    return true;
}

void CEfMovie::ComposeEffect(uint32_t f)
{
    std::lock_guard lock(m_csSlots);
    CEffect& e = m_effects[m_nFront];
    const int32_t sOut = 1 - m_nFront, sIn = m_nFront;
    if (!e.bLoaded || !e.bPlaying) {
        ShowOne(sOut);
        // State 2 stays after an effect has finished, so a caller can still learn of the end; it
        // lasts until another effect is set, cleared or run.
        if (m_nEffectState != 2) m_nEffectState = 0;
        return;
    }
    if (f < e.nStartFrame) {
        ShowOne(sOut);
        m_nEffectState = 0;
        return;
    }
    // Past its length the effect gives way to the incoming picture. Mode 0 comes here on its start
    // frame, which makes it a plain cut.
    if (f > e.nStartFrame + e.nFrameCount || e.nMode == 0) {
        ShowOne(sIn);
        Finish(e);
        return;
    }
    m_nEffectState = 1;
    e.nState = 1;
    // Two steps a frame, one for each field: 10 frames after the start p is 20.
    const int32_t p = int32_t(2 * (f - e.nStartFrame));
    if (e.nMode == 5 || e.nMode == 6) {
        // The second field is one step further on, which makes the mix smooth at field rate: with
        // 60 steps and p = 20 the levels are 20/60 and 21/60. SetUpEffect gives these modes at
        // least one step, so the division holds.
        const float fE = std::min(1.0f, float(p) / float(e.nSteps));
        const float fG = std::min(1.0f, float(p + 1) / float(e.nSteps));
        e.levels[0] = fE;
        e.levels[1] = fG;
        e.bKeyed = true;
        m_nSources = 2;
        m_bKeyedOut = true;
        for (int n = 0; n < 2; ++n) {
            m_sources[0][n] = m_slots[sOut].out[n];
            m_sources[1][n] = m_slots[sIn].out[n];
        }
        // Mode 5 keeps the outgoing picture at full level while the incoming one rises over it;
        // mode 6 lowers it by the same amount.
        m_levels[0][0] = e.nMode == 5 ? 1.0f : 1.0f - fE;
        m_levels[0][1] = e.nMode == 5 ? 1.0f : 1.0f - fG;
        m_levels[1][0] = fE;
        m_levels[1][1] = fG;
        return;
    }
    if (!ComposeRectangles(e, p)) ShowOne(sOut);
}

IMvSurface* CEfMovie::GetSourceSurface(int32_t nSource, int32_t nField)
{
    // A wrong index gives null, as does a field for which nothing was composed, so callers must be
    // ready for null.
    if (nSource < 0 || nSource > 1 || nField < 0 || nField > 1) return nullptr;
    return m_sources[nSource][nField].p();
}

float CEfMovie::GetSourceLevel(int32_t nSource, int32_t nField) const
{
    // A wrong index answers full level, the same as a picture shown without an effect.
    if (nSource < 0 || nSource > 1 || nField < 0 || nField > 1) return 1.0f;
    return m_levels[nSource][nField];
}
