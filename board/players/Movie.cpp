/*
 * Plays up to two movies side by side on one channel. Load opens a file into a slot, Step works
 * out each slot's position for every frame, and the frame state then reads picture and sound at
 * that position. The controls mostly just set fields under the slot lock, and the next Step acts
 * on them, so a play or stop takes effect on a frame boundary. When a movie ends, EndSlot can
 * start the other in its place. Where both are held, the layer lock is taken before the slot lock.
 * MovieGetImage stands apart: it fetches one chosen frame as ARGB pixels without disturbing
 * playback.
 */
#include "board/players/Movie.h"

#include <cstring>

#include "board/core/EngineManager.h"
#include "board/core/MioSession.h"
#include "board/core/MioThread.h"
#include "board/core/MioTpInputOutput.h"
#include "board/core/MvErrorText.h"
#include "board/core/ThreadLog.h"
#include "board/players/PlayerEngine.h"
#include "board/players/MovieAudio.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "raster/KWFrameBuffer.h"

namespace {

// Limits the wait for the ARGB copy in MovieGetImage, so a copy that stalls ends in a logged error
// instead of holding the caller for good.
constexpr uint32_t kImageWait = 10000;

// The number indexes m_slots directly, so 2 or -1 is refused here; the effect movie instead takes
// any number other than 0 as movie 1.
bool ValidMovie(int32_t nMovie)
{
    return nMovie == 0 || nMovie == 1;
}

// The flags come as a reference to an array of exactly four bytes, so the compiler rejects a
// shorter one that the memcpy would read past.
SMvReaderSettings ReaderSettings(uint32_t w, uint32_t h, uint32_t nBits, const uint8_t (&flags)[4], uint32_t eRate,
                                 uint32_t eScan)
{
    SMvReaderSettings s {};
    s.size = sizeof s;
    s.ulWidth = w;
    s.ulHeight = h;
    s.ulComponentBitCount = nBits;
    std::memcpy(s.flags, flags, 4);
    s.eFrameRate = eRate;
    s.eScanMode = eScan;
    return s;
}

} // namespace

CMovie::CMovie(CMioThread* pThread) : m_pThread(pThread)
{
    IMvFlexFileEngine* pEngine = PlayerFileEngine(pThread);
    // A reader that can't be made ends construction here, before the file information, play-list
    // creator and audio exist.
    for (CMovieSlot& slot : m_slots)
        if (!MakePlayerReader(pEngine, slot.pReader)) return;
    MvCreateFileInformation(&m_pFileInformation);
    pEngine->CreatePlayListCreator(&m_pCreator);
    m_pAudio = std::make_unique<CAudio>(pThread);
}

CMovie::~CMovie()
{
    m_pAudio.reset();
    for (CMovieSlot& slot : m_slots)
        if (slot.pPlayList) slot.pPlayList->Empty();
}

// ---- Loading ----------------------------------------------------------------

SMvReaderSettings CMovie::FileReaderSettings(const SMvFileInformation& info)
{
    const SMvResolutionInfo& r = info.sResolution;
    const uint8_t flags[4] = {1, 0, 0, static_cast<uint8_t>(info.eVideoFormat == 6)};
    return ReaderSettings(r.ulWidth, r.ulHeight, r.ulComponentBitCount, flags, r.eFrameRate, r.eScanMode);
}

// Hands the reader a play list with no elements in place of the movie's own. Clear does this
// before it empties and releases the movie's list, so the reader isn't left on a list that is
// being taken apart. If no empty list can be made, the reader keeps what it had.
void CMovie::ParkReader(IMvFlexReaderControl* pReader, IMvPlayListCreator* pCreator, const SMvResolutionInfo& r)
{
    TMvSmartPtr<IMvPlayList> pEmpty;
    if (!pReader || !pCreator || FAILED(pCreator->CreateVideoPlayList(&pEmpty))) return;
    const uint8_t flags[4] = {1, 0, 0, 1};
    pReader->SetPlayList(pEmpty, ReaderSettings(r.ulWidth, r.ulHeight / 2, 10, flags, 5, r.eScanMode));
}

// Fills info from the file and builds a play list with the file as its single element. A failure
// late on can leave pList already set, so callers must go by the result and not by the pointer.
HRESULT CMovie::OpenVideo(IMvFlexFileInformation3* pInformation, IMvPlayListCreator* pCreator,
                          const CString& strPath, SMvFileInformation& info, TMvSmartPtr<IMvPlayList>& pList)
{
    if (!pInformation || !pCreator) return MV_E_FAIL;
    info = {};
    info.size = sizeof info;
    HRESULT hr = pInformation->GetFileInformation(strPath.GetString(), SMvGuid {}, &info);
    if (FAILED(hr)) {
        TMvSmartPtr<IMvFileInfo> pInfo;
        // The second way to describe the file writes from byte 8 onwards, which keeps the size set
        // above. If it fails too, the caller gets the first error, not this one.
        const HRESULT hrFallback = SUCCEEDED(MvCreateFileInfo(&pInfo))
            ? pInfo->DescribeFile(strPath.GetString(), reinterpret_cast<uint8_t*>(&info) + 8, sizeof info - 8)
            : MV_E_FAIL;
        if (FAILED(hrFallback)) return hr;
        info.ulFallback = 1;
    }
    hr = pCreator->CreateVideoPlayList(&pList);
    if (FAILED(hr)) return hr;
    pList->SetUp(true);
    TMvSmartPtr<IMvVideoPlayList> pVideoList;
    hr = MvQueryInterface(pList.p(), &pVideoList);
    if (FAILED(hr)) return hr;
    SMvVideoElementInfo element {};
    element.size = sizeof element;
    element.ui64Values[1] = element.ui64Values[3] = info.ui64VideoLength;
    element.ulKind = 2;
    TMvSmartPtr<IMvPlayListElement> pElement;
    hr = pVideoList->CreateElement(strPath.GetString(), element, &pElement);
    if (FAILED(hr)) return hr;
    return pVideoList->AppendElement(pElement);
}

// Shared by the plain and the looping set calls. The file is opened and the reader prepared
// outside the slot lock; the slot's fields are then filled in one go under it, so Step never meets
// a half-loaded movie. The slot ends up armed but disabled: nothing plays until MovieEnable, or a
// hand-over from the other movie, enables it.
bool CMovie::Load(int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow, int32_t nLoopCount,
                  int32_t nStopMode, int32_t nLoopIn, int32_t nLoopOut, bool bLoop)
{
    if (!IsReady() || !ValidMovie(nMovie)) return false;
    // A null path becomes an empty one and is refused before Clear runs, so the movie already
    // loaded stays. From Clear onwards the old movie is gone, even if the new file then fails to
    // open.
    const CString strPath(pszFile ? pszFile : u"");
    // A path the caller's 260-unit buffer could not hold fails whole; a
    // shortened one would name another file.
    if (strPath.IsEmpty() || strPath.GetLength() > kMaxPath) return false;
    Clear(nMovie);
    CMovieSlot& slot = m_slots[nMovie];
    if (!slot.pReader) {
        IMvFlexFileEngine* pEngine = PlayerFileEngine(m_pThread);
        if (!pEngine || FAILED(pEngine->CreateFlexReader(&slot.pReader))) return false;
        const HRESULT hr = slot.pReader->SetPipelineSize(kPlayerPipelineSize);
        if (FAILED(hr)) {
            if (bLoop)
                OutputDebugStringA("SetPipelineSize error\n");
            else
                WriteMioLog(u"[%d:%d]MovieSet:SetPipelineSize Error[%s]\n", m_pThread->GetBoardIndex(),
                            m_pThread->GetChannel(), MvErrorText(hr).c_str());
            // Dropping the reader lets the next Load create and set up a new one; if it stayed,
            // the test above would skip the pipeline setting.
            slot.pReader.Release();
            return false;
        }
    }
    TMvSmartPtr<IMvPlayList> pList;
    if (FAILED(OpenVideo(m_pFileInformation, m_pCreator, strPath, m_info, pList))) return false;
    if (FAILED(slot.pReader->SetPlayList(pList, FileReaderSettings(m_info)))) return false;
    slot.pReader->Play(0, true);
    uint64_t nLength = 0;
    pList->GetLength(&nLength);
    {
        std::lock_guard lock(m_csSlots);
        slot.pPlayList = pList;
        slot.strFile = strPath;
        std::memcpy(slot.info, reinterpret_cast<const uint8_t*>(&m_info) + 8, sizeof slot.info);
        // Positions are kept in 32 bits, so a longer length is capped rather than wrapped round to
        // a small count.
        slot.nFrameCount = nLength > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(nLength);
        // The delay is an absolute frame position until MovieNowPlay adds the current position to
        // it.
        slot.nStartDelay = slot.nStartFrame = nDelay;
        slot.nPlayState = 0;
        slot.nCurrentFrame = 0;
        slot.nLastReadFrame = -1;
        slot.nFrameRead = 0;
        slot.nFollowMode = nFollow;
        slot.m_bEnable = false;
        slot.nLoopCount = bLoop ? nLoopCount : 1;
        slot.nStopMode = bLoop ? nStopMode : 1;
        slot.nStopRequest = 0;
        slot.nArmed = 1;
        slot.nLoopIn = bLoop ? static_cast<uint32_t>(nLoopIn) : 0;
        // A loop-out of 0 means the end of the file. A plain movie becomes one pass over the whole
        // file: with 100 frames, loop-in is 0, loop-out 100 and the count 1.
        slot.nLoopOut = bLoop && nLoopOut != 0 ? static_cast<uint32_t>(nLoopOut) : slot.nFrameCount;
        slot.nLoopPhase = 0;
        slot.nTailBase = 0;
        // One flag serves both movies. Other follow values leave it alone, so a hand-over asked
        // for by the other movie survives this load.
        if (nFollow == 1) m_nFollow = 1;
    }
    // Removes the previous movie's sound, which is why the _Audio variants set theirs only after
    // the movie has loaded.
    m_pAudio->Clear(nMovie);
    return true;
}

bool CMovie::MovieSet(int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow)
{
    return Load(nMovie, pszFile, nDelay, nFollow, 1, 1, 0, 0, false);
}

bool CMovie::MovieSetLoop(int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow,
                          int32_t nLoopCount, int32_t nStopMode, int32_t nLoopIn, int32_t nLoopOut)
{
    return Load(nMovie, pszFile, nDelay, nFollow, nLoopCount, nStopMode, nLoopIn, nLoopOut, true);
}

bool CMovie::MovieSet_Audio(int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow,
                            const char16_t* pszSound, uint32_t nSoundDelay, int32_t nOnce)
{
    if (!MovieSet(nMovie, pszFile, nDelay, nFollow)) return false;
    std::lock_guard lock(m_csSlots);
    // A false result can mean that only the sound failed; the movie is loaded by then and stays
    // so.
    return SUCCEEDED(m_pAudio->Set(nMovie, pszSound, nSoundDelay, nOnce));
}

bool CMovie::MovieSetLoop_Audio(int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow,
                                int32_t nLoopCount, int32_t nStopMode, int32_t nLoopIn, int32_t nLoopOut,
                                const char16_t* pszSound, uint32_t nSoundDelay, int32_t nOnce)
{
    if (!MovieSetLoop(nMovie, pszFile, nDelay, nFollow, nLoopCount, nStopMode, nLoopIn, nLoopOut)) return false;
    std::lock_guard lock(m_csSlots);
    return SUCCEEDED(m_pAudio->Set(nMovie, pszSound, nSoundDelay, nOnce));
}

bool CMovie::Clear(int32_t nMovie)
{
    // Disables the slot, waits until Step has seen that, then resets it. An empty slot counts as
    // success. The locks are dropped between these stages because Step needs the slot lock to
    // report play state 0; holding it through the wait would run every clear of a playing movie
    // into the timeout.
    if (!IsReady() || !ValidMovie(nMovie)) return false;
    CMovieSlot& slot = m_slots[nMovie];
    {
        std::lock_guard lock(m_csSlots);
        if (!slot.pPlayList) return true;
    }
    {
        std::lock_guard layer(m_pThread->LayerLock());
        std::lock_guard lock(m_csSlots);
        slot.m_bEnable = false;
    }
    // In other thread states there is no wait and the reset follows at once. After the time limit
    // the reset goes ahead as well, so a stalled step can't block the caller for ever.
    if (m_pThread->GetState() == 2) {
        for (DWORD nWaited = 0;; nWaited += kPlayerClearPoll) {
            {
                std::lock_guard lock(m_csSlots);
                if (slot.nPlayState == 0) break;
            }
            if (nWaited >= kPlayerClearWait) {
                WriteMioLog(u"[%d:%d]MovieClear:no frame step in 1 s; movie %d reset", m_pThread->GetBoardIndex(),
                            m_pThread->GetChannel(), nMovie);
                break;
            }
            Sleep(kPlayerClearPoll);
        }
    }
    m_pThread->ClearMovieOutput(nMovie);
    std::lock_guard layer(m_pThread->LayerLock());
    std::lock_guard lock(m_csSlots);
    slot.nPlayState = 0;
    slot.nCurrentFrame = slot.nFrameCount = slot.nStartDelay = slot.nStartFrame = 0;
    slot.nLoopCount = 1;
    slot.nStopMode = 1;
    slot.nStopRequest = 0;
    slot.nArmed = 1;
    slot.nLoopPhase = 0;
    // Only the movie that asked for the hand-over withdraws it; clearing the other one leaves the
    // flag set.
    if (slot.nFollowMode == 1) m_nFollow = 0;
    slot.nFollowMode = 0;
    ParkReader(slot.pReader, m_pCreator, m_pThread->GetResolution());
    if (slot.pPlayList) {
        slot.pPlayList->Empty();
        slot.pPlayList.Release();
    }
    slot.nLastReadFrame = -1;
    slot.strFile.Empty();
    m_pAudio->Clear(nMovie);
    return true;
}

// ---- Controls -----------------------------------------------------------------

bool CMovie::MovieEnable(int32_t nMovie, bool bEnable)
{
    if (!IsReady() || !ValidMovie(nMovie)) return false;
    std::lock_guard layer(m_pThread->LayerLock());
    std::lock_guard lock(m_csSlots);
    // The sound follows the movie's switch only when that switch changes. Enabling a movie that is
    // already enabled therefore keeps a sound that AudioEnable turned off.
    if (m_slots[nMovie].m_bEnable != bEnable) {
        m_slots[nMovie].m_bEnable = bEnable;
        if (m_pAudio->HasReader(nMovie)) m_pAudio->Slot(nMovie).bEnable = bEnable;
    }
    return true;
}

bool CMovie::MovieGetEnable(int32_t nMovie)
{
    if (!IsReady() || !ValidMovie(nMovie)) return false;
    std::lock_guard lock(m_csSlots);
    return m_slots[nMovie].m_bEnable;
}

// Makes a slot ready to run again: it drops a pending stop and lets LoopFrame work out the loop
// phase afresh. It leaves nStartFrame alone, so after MoviePlay the position still counts from the
// old start: for a plain movie longer than 30 frames with start 100, a step at 130 gives frame 30,
// not 0.
void CMovie::Arm(CMovieSlot& slot)
{
    slot.nArmed = 1;
    slot.nStopRequest = 0;
    slot.nLoopPhase = 0;
}

bool CMovie::MoviePlay(int32_t nMovie)
{
    if (!IsReady() || !ValidMovie(nMovie)) return false;
    std::lock_guard lock(m_csSlots);
    Arm(m_slots[nMovie]);
    return true;
}

bool CMovie::MovieNowPlay(int32_t nMovie, int32_t nOffset)
{
    if (!IsReady() || !ValidMovie(nMovie)) return false;
    std::lock_guard lock(m_csSlots);
    CMovieSlot& slot = m_slots[nMovie];
    // Unsigned wrap-around makes negative offsets work: position 500, delay 10 and offset -5 give
    // start frame 505.
    slot.nStartFrame = m_pThread->GetPosition() + slot.nStartDelay + static_cast<uint32_t>(nOffset);
    Arm(slot);
    return true;
}

bool CMovie::MoviePlayFrameCount(int32_t nMovie, uint32_t nFrame)
{
    if (!IsReady() || !ValidMovie(nMovie)) return false;
    std::lock_guard lock(m_csSlots);
    m_slots[nMovie].nStartFrame = nFrame;
    Arm(m_slots[nMovie]);
    return true;
}

bool CMovie::MovieStop(int32_t nMovie)
{
    if (!IsReady() || !ValidMovie(nMovie)) return false;
    std::lock_guard lock(m_csSlots);
    // Only a request. The step that next works out this slot's position either ends the movie at
    // once or, with stop mode 0, lets the current loop pass finish and plays the tail. A stop made
    // before the start frame waits until that frame, and arming the slot again cancels it.
    m_slots[nMovie].nStopRequest = 1;
    return true;
}

bool CMovie::MovieChangeStartDeley(int32_t nMovie, int32_t nDelay)
{
    if (!IsReady() || !ValidMovie(nMovie)) return false;
    std::lock_guard lock(m_csSlots);
    // Moves the start of a running movie too. The next step counts from the new start, and if that
    // lies ahead the movie goes back to waiting.
    m_slots[nMovie].nStartDelay = m_slots[nMovie].nStartFrame = static_cast<uint32_t>(nDelay);
    return true;
}

// The getters return 0 for a wrong movie number, which for the play mode looks the same as
// waiting. The start time is the configured delay, not the start frame that MovieNowPlay
// calculates.
#define KW_MOVIE_GETTER(type, name, field)                                                                           \
    type CMovie::name(int32_t nMovie)                                                                                \
    {                                                                                                                \
        if (!IsReady() || !ValidMovie(nMovie)) return 0;                                                             \
        std::lock_guard lock(m_csSlots);                                                                             \
        return m_slots[nMovie].field;                                                                                \
    }
KW_MOVIE_GETTER(uint32_t, MovieGetFrameCount, nFrameCount)
KW_MOVIE_GETTER(uint32_t, MovieGetStartFrameTime, nStartDelay)
KW_MOVIE_GETTER(int32_t, MovieGetPlayMode, nPlayState)
KW_MOVIE_GETTER(uint32_t, MovieGetFrameTime, nCurrentFrame)
#undef KW_MOVIE_GETTER

bool CMovie::AudioEnable(int32_t nMovie, bool bEnable)
{
    if (!IsReady() || !ValidMovie(nMovie)) return false;
    std::lock_guard layer(m_pThread->LayerLock());
    std::lock_guard lock(m_csSlots);
    // A movie without sound is not an error: nothing changes and the call still returns true.
    if (m_pAudio->HasReader(nMovie)) m_pAudio->Slot(nMovie).bEnable = bEnable;
    return true;
}

bool CMovie::AudioGetEnable(int32_t nMovie)
{
    if (!IsReady() || !ValidMovie(nMovie)) return false;
    std::lock_guard lock(m_csSlots);
    return m_pAudio->Slot(nMovie).bEnable;
}

float CMovie::SetAudioVolume(float fVolume)
{
    if (!IsReady()) return 0.0f;
    std::lock_guard field(m_pThread->FieldLock());
    // Values outside 0 to 8, and NaN, are ignored. The call returns the volume in force, so asking
    // for 9 while it is 1 returns 1.
    if (fVolume >= 0.0f && fVolume <= 8.0f) m_pAudio->m_fTargetVolume.store(fVolume, std::memory_order_relaxed);
    return m_pAudio->m_fTargetVolume.load(std::memory_order_relaxed);
}

float CMovie::GetAudioVolume()
{
    if (!IsReady()) return 0.0f;
    std::lock_guard field(m_pThread->FieldLock());
    return m_pAudio->m_fTargetVolume.load(std::memory_order_relaxed);
}

float CMovie::SetAudioVolumeDefault()
{
    return IsReady() ? SetAudioVolume(1.0f) : 0.0f;
}

float CMovie::SetAudioVolumeMute()
{
    // Mute overwrites the target volume and doesn't remember the old one, so the caller must set
    // the level again to bring the sound back.
    return IsReady() ? SetAudioVolume(0.0f) : 0.0f;
}

// ---- The frame step -----------------------------------------------------------

void CMovie::EndSlot(int32_t nMovie, uint32_t nFrame)
{
    // Runs with the slot lock held by Step. The movie rests on the last frame that ReadFrameAudio
    // recorded, so the picture holds what was really read and not a position past the end. If no
    // frame was read, the current position stays.
    CMovieSlot& slot = m_slots[nMovie];
    slot.nArmed = 0;
    slot.nCurrentFrame = slot.nLastReadFrame < 0 ? slot.nCurrentFrame : static_cast<uint32_t>(slot.nLastReadFrame);
    slot.nPlayState = 2;
    m_pAudio->SetState(nMovie, 2);
    if (m_nFollow) {
        const int32_t nOther = 1 - nMovie;
        CMovieSlot& other = m_slots[nOther];
        if (other.nFrameCount > 0) {
            other.m_bEnable = true;
            if (m_pAudio->HasReader(nOther)) m_pAudio->Slot(nOther).bEnable = true;
            // With the start at this very frame, the other movie's elapsed count is 0 and it
            // begins at its first frame.
            other.nStartFrame = nFrame;
            Arm(other);
            int32_t codes[4];
            m_pThread->GetComposeLayer().Get(codes);
            // Layer codes 11 and 12 stand for movies 0 and 1. Swapping the code in place puts the
            // new movie at the same depth as the old: codes 12, 11 become 12, 12 when movie 0
            // ends.
            for (int32_t& c : codes)
                if (c == 11 + nMovie) c = 11 + nOther;
            m_pThread->GetComposeLayer().Set(codes);
        }
    }
    // Cleared even when the other slot was empty, so one request gives at most one hand-over and
    // two movies don't pass control back and forth.
    m_nFollow = 0;
}

// Sets the play state for frame f: 0 while disabled or waiting, 1 while playing, 2 once ended. The
// disabled test comes first because Clear waits for the 0 it sets.
bool CMovie::StepSlot(int32_t nMovie, uint32_t f)
{
    CMovieSlot& slot = m_slots[nMovie];
    CAudio& audio = *m_pAudio;
    if (!slot.m_bEnable) {
        slot.nPlayState = 0;
        audio.SetState(nMovie, 0);
        return true;
    }
    if (!slot.nArmed) {
        slot.nPlayState = 2;
        audio.SetState(nMovie, 2);
        return true;
    }
    if (slot.nFrameCount == 0) {
        slot.nPlayState = 2;
        audio.SetState(nMovie, 0);
        return true;
    }
    // Must come before the subtraction below, which is unsigned and would turn a start still ahead
    // into a huge elapsed count.
    if (slot.nStartFrame > f) {
        slot.nPlayState = 0;
        audio.SetState(nMovie, 0);
        return true;
    }
    uint64_t p = 0;
    if (!LoopFrame(slot, f - slot.nStartFrame, &p)) {
        EndSlot(nMovie, f);
        return true;
    }
    // Also ends a loop whose loop-out lies past the file: with 100 frames and loop-out 200, the
    // movie ends at position 100 without looping.
    if (p < slot.nFrameCount) {
        slot.pReader->Play(p, false);
        slot.nCurrentFrame = static_cast<uint32_t>(p);
        slot.nPlayState = 1;
        // The sound gets the same position on every step, so it follows each jump back to the
        // loop-in.
        audio.Seek(nMovie, p);
        return true;
    }
    EndSlot(nMovie, f);
    return true;
}

// Turns elapsed frames e into a file position: lead-in, C passes of the loop, then the tail. With
// loop-in 10, loop-out 20 and two passes, e 0 to 19 gives frames 0 to 19. At e = 20 the last pass
// starts, phase becomes 2 and the tail base (1 + 1) * 10 + 10 = 30. Up to e = 29, frames 10 to 19
// repeat; e = 30 gives frame 20 and the tail runs on. False means the movie ends now.
bool CMovie::LoopFrame(CMovieSlot& slot, uint32_t e, uint64_t* pFrame)
{
    if (e == 0) slot.nLoopPhase = 0;
    // Equal loop points hold a single frame; a length of 0 would divide by zero below.
    const uint32_t L = slot.nLoopOut == slot.nLoopIn ? 1 : slot.nLoopOut - slot.nLoopIn;
    // A loop count of 0 runs practically without end, until a stop.
    const int64_t C = slot.nLoopCount == 0 ? 2147483647 : slot.nLoopCount;
    uint64_t p = 0;
    int64_t n = 0;
    // The last pass still loops until its end; only then does the tail
    // (loop-out on) play.
    if (slot.nLoopPhase == 2 && e >= slot.nTailBase) {
        p = uint64_t(slot.nLoopOut) + (e - slot.nTailBase);
    } else if (e < slot.nLoopIn) {
        p = e;
    } else {
        p = slot.nLoopIn + (e - slot.nLoopIn) % L;
        n = (e - slot.nLoopIn) / L;
        if (slot.nLoopPhase == 0 && p == slot.nLoopIn) slot.nLoopPhase = 1;
        if (slot.nLoopPhase < 2 && n + 1 >= C) {
            slot.nLoopPhase = 2;
            slot.nTailBase = static_cast<uint32_t>((n + 1) * L + slot.nLoopIn);
        }
    }
    *pFrame = p;
    if (slot.nStopRequest) {
        // Stop mode 0 makes the current pass the last. In an endless loop from 10 to 20, a stop at
        // e = 25 has n = 1, so the tail starts at 30. During the lead-in n is 0 and one full pass
        // still plays. Any other mode ends the movie on this frame.
        if (slot.nStopMode != 0) return false;
        if (slot.nLoopPhase < 2) {
            slot.nLoopPhase = 2;
            slot.nTailBase = static_cast<uint32_t>((n + 1) * L + slot.nLoopIn);
        }
    }
    return true;
}

bool CMovie::Step(uint32_t nFrame)
{
    if (!IsReady()) return true;
    std::lock_guard lock(m_csSlots);
    const bool bFirst0 = m_slots[0].m_bEnable && m_slots[0].nArmed;
    const bool bFirst1 = m_slots[1].m_bEnable && m_slots[1].nArmed;
    // The running movie goes first. If it ends on this frame and hands over, the second call
    // already finds the other one armed and plays its first frame in the same step, with no gap
    // between them. If both or neither are running, movie 0 goes first.
    const int32_t nFirst = bFirst0 || !bFirst1 ? 0 : 1;
    StepSlot(nFirst, nFrame);
    StepSlot(1 - nFirst, nFrame);
    return true;
}

// ---- The frame state's side -------------------------------------------------------

bool CMovie::IsOpen(int32_t nMovie) const
{
    if (!IsReady() || !ValidMovie(nMovie)) return false;
    std::lock_guard lock(m_csSlots);
    return m_slots[nMovie].pPlayList && m_slots[nMovie].m_bEnable;
}

IMvFlexReader* CMovie::GetReader(int32_t nMovie) const
{
    if (!ValidMovie(nMovie)) return nullptr;
    std::lock_guard lock(m_csSlots);
    return m_slots[nMovie].pReader.p();
}

uint32_t CMovie::GetCurrentFrame(int32_t nMovie) const
{
    if (!ValidMovie(nMovie)) return 0;
    std::lock_guard lock(m_csSlots);
    return m_slots[nMovie].nCurrentFrame;
}

void CMovie::SetReadError(int32_t nMovie)
{
    if (!ValidMovie(nMovie)) return;
    std::lock_guard lock(m_csSlots);
    m_slots[nMovie].bReadError = true;
}

bool CMovie::ReadFrameAudio(int32_t nMovie, uint64_t nTime1, uint64_t nTime2)
{
    if (!IsReady() || !ValidMovie(nMovie)) return false;
    std::lock_guard lock(m_csSlots);
    CMovieSlot& slot = m_slots[nMovie];
    slot.nFrameRead = 1;
    // This is the frame EndSlot later holds the movie on.
    slot.nLastReadFrame = static_cast<int32_t>(slot.nCurrentFrame);
    const uint64_t nPosition = m_pAudio->Slot(nMovie).nPosition;
    // In 4K the sound is read once for the whole frame; otherwise once for both fields, each with
    // its own time.
    const HRESULT hr = m_pThread->Is4K() ? m_pAudio->ReadFrameAudio(nMovie, nPosition, nTime1)
                                         : m_pAudio->ReadFieldAudio(nMovie, nPosition, nTime1, nTime2);
    return SUCCEEDED(hr);
}

bool CMovie::OutputAudio(int32_t nMovie, bool bPlaying, uint64_t nTime, int32_t nKind)
{
    if (!IsReady() || !ValidMovie(nMovie)) return false;
    std::lock_guard lock(m_csSlots);
    // Sound of a movie that isn't playing is discarded instead of sent out.
    return bPlaying ? m_pAudio->OutputAudio(nMovie, nTime, nKind) : m_pAudio->DiscardAudio(nMovie, nKind);
}

// ---- One frame for the caller ---------------------------------------------------

bool CMovie::MovieGetImage(int32_t nMovie, CKWFrameBuffer* pFrame, uint32_t nFrame)
{
    // Reads both fields of frame nFrame, copies each, joins them in one progressive surface,
    // converts that to ARGB and copies the pixels into pFrame. The movie must be enabled, though
    // it need not be playing. Each stage logs its own failure.
    if (!IsReady() || !ValidMovie(nMovie) || !pFrame) return false;
    const int32_t b = m_pThread->GetBoardIndex(), c = m_pThread->GetChannel();
    CMovieSlot& slot = m_slots[nMovie];
    TMvSmartPtr<IMvFlexReaderControl> pReader;
    {
        std::lock_guard lock(m_csSlots);
        if (!slot.m_bEnable) {
            slot.nFrameRead = 0;
            WriteMioLog(u"[%d:%d]GetMovieImage:Movie m_bEnable=false Error", b, c);
            return false;
        }
        // The smart pointer keeps the reader alive after the slot lock is released.
        pReader = slot.pReader;
    }
    CEngineManager* pManager = m_pThread->GetEngineManager();
    CMioTpInputOutput* pIo = m_pThread->GetInputOutput();
    IMvFlexEngine* pEngine = PlayerEngine(m_pThread);
    if (!pReader || !pManager || !pIo || !pEngine) return false;

    TMvSmartPtr<IMvSurface> fields[2];
    HRESULT hr;
    {
        // The read stands in for the step's position for one frame; the
        // copy thread sees the slot as it was before and after.
        std::lock_guard layer(m_pThread->LayerLock());
        // Both locks are held over the whole read, so neither a step nor the layer preparation can
        // move the reader between the jump to nFrame and the return.
        std::lock_guard lock(m_csSlots);
        const bool bReadError = slot.bReadError;
        const int32_t nFrameRead = slot.nFrameRead, nPlayState = slot.nPlayState;
        const uint32_t nCurrent = slot.nCurrentFrame;
        slot.bReadError = false;
        slot.nFrameRead = 1;
        pReader->Play(nFrame, false);
        hr = pIo->ReadVideoFields(nullptr, pReader, nFrame, &fields[0], &fields[1], true);
        slot.bReadError = bReadError;
        slot.nFrameRead = nFrameRead;
        slot.nCurrentFrame = nCurrent;
        slot.nPlayState = nPlayState;
        // Puts the reader back at the playing position, also after a failed read. A failure then
        // leaves only bReadError set in the slot.
        pReader->Play(nCurrent, false);
        if (FAILED(hr)) {
            slot.bReadError = true;
            WriteMioLog(u"[%d:%d]GetMovieImage:ReadVideoFields Error[%s]", b, c, MvErrorText(hr).c_str());
            return false;
        }
    }
    TMvSmartPtr<IMvSurface> copies[2];
    hr = m_pThread->CopySurface4224I(keMvPolarityFirstField, fields[0], &copies[0]);
    if (FAILED(hr)) {
        WriteMioLog(u"[%d:%d]GetMovieImage:CopySurface4224I First Error[%s]", b, c, MvErrorText(hr).c_str());
        pManager->SignalAllCompletions(fields[1].p());
        return false;
    }
    hr = m_pThread->CopySurface4224I(keMvPolaritySecondField, fields[1], &copies[1]);
    if (FAILED(hr)) {
        WriteMioLog(u"[%d:%d]GetMovieImage:CopySurface4224I Second Error[%s]", b, c, MvErrorText(hr).c_str());
        pManager->SignalAllCompletions(copies[0].p());
        return false;
    }
    TMvSmartPtr<IMvSurface> pWoven;
    hr = pManager->GetSurfaceFromPool4224P(&pWoven);
    if (SUCCEEDED(hr)) {
        uint64_t nTime = 0;
        // The joined picture carries the first field's time stamp.
        copies[0]->GetTimeStampInfo(&nTime);
        pWoven->SetTimeStampInfo(nTime);
        hr = pEngine->CopySurface(copies[0], pWoven);
        if (SUCCEEDED(hr)) {
            pWoven->IncrementWriteCount();
            hr = pEngine->CopySurface(copies[1], pWoven);
        }
    }
    if (FAILED(hr)) {
        WriteMioLog(u"[%d:%d]GetMovieImage:CopyProgressive Error[%s]", b, c, MvErrorText(hr).c_str());
        for (auto& p : copies) pManager->SignalAllCompletions(p.p());
        pManager->SignalAllCompletions(pWoven.p());
        return false;
    }
    TMvSmartPtr<IMvSurface> pArgb;
    hr = pManager->GetSurfaceFromPoolArgbP(&pArgb);
    if (FAILED(hr)) {
        WriteMioLog(u"[%d:%d]GetMovieImage:GetSurfaceFromPoolArgbP Error[%s]", b, c, MvErrorText(hr).c_str());
        pManager->SignalAllCompletions(pWoven.p());
        return false;
    }
    hr = pEngine->CopySurface(pWoven, pArgb);
    if (FAILED(hr)) {
        WriteMioLog(u"[%d:%d]GetMovieImage:Copy4224toARGB Error[%s]", b, c, MvErrorText(hr).c_str());
        pManager->SignalAllCompletions(pWoven.p());
        pManager->SignalAllCompletions(pArgb.p());
        return false;
    }
    // The copy runs asynchronously, so the pixels may be locked and read only after it has
    // finished.
    if (FAILED(pArgb->WaitForWriteCompletion(kImageWait))) {
        WriteMioLog(u"[%d:%d]GetMovieImage:Copy4224toARGB TimeOut", b, c);
        pManager->SignalAllCompletions(pArgb.p());
        return false;
    }
    SMvSurfaceDescription desc {};
    desc.size = sizeof desc;
    pArgb->GetSurfaceDescription(&desc);
    if (!pFrame->IsBuffer()) pFrame->DeleteFrameBuffer();
    if (pFrame->CreateFrameBuffer(static_cast<LONG>(desc.ulWidth), static_cast<LONG>(desc.ulHeight), 0) != 0) {
        pManager->SignalAllCompletions(pArgb.p());
        return false;
    }
    SMvLockSurfaceDescription lockDesc {};
    lockDesc.size = sizeof lockDesc;
    if (SUCCEEDED(pArgb->Lock(&lockDesc))) {
        // Four bytes per ARGB pixel: a width of 1920 gives 7680 bytes. The surface's pitch can be
        // larger than that, while the target rows lie packed, so the rows are copied one at a
        // time.
        const size_t nRow = size_t(desc.ulWidth) * 4;
        for (uint32_t y = 0; y < desc.ulHeight && y < lockDesc.ulRowCount; ++y)
            std::memcpy(pFrame->GetBufferByte() + y * nRow,
                        static_cast<const uint8_t*>(lockDesc.pBuffer) + size_t(y) * lockDesc.ulRowPitchInBytes, nRow);
        pArgb->Unlock();
    }
    pArgb->SignalReadCompletion();
    return true;
}
