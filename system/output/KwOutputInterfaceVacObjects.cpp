// The board output's animations, rolls and movies: board objects of the
// line's on-air stage.
#include <algorithm>

#include "platform/Clock.h"
#include "platform/ShellFiles.h"
#include "system/output/KwOutputInterfaceVac.h"

namespace {
// A board frame, for the bounds of the waits on the board.
constexpr double kFrameMs = 16.667;
// Slack in each bound FramesMs gives, so that even a length of 0 frames leaves the board five
// seconds to answer. For 60 frames the result is 60 * 16.667 cut to 1000, plus 5000, so 6000 ms; a
// negative count is taken as 0.
constexpr DWORD kWaitSlackMs = 5000;
DWORD FramesMs(int nFrames) { return DWORD(std::max(nFrames, 0) * kFrameMs) + kWaitSlackMs; }
} // namespace

// bBusy is asked before the first pause, so a board that is already idle costs no wait. dwPause
// must not be 0, or the count would not grow and the bound would not be reached. With a pause of
// 15 and a bound of 6000 it gives up after 400 pauses. The waits in this class ignore the result:
// a late board is logged and the work goes on.
template <class F>
bool CKwOutputInterfaceVac::PollWhile(F bBusy, DWORD dwPause, DWORD dwBound, const char16_t* pszWait)
{
    // The pauses are counted, so the bound holds on any clock.
    for (DWORD dwWaited = 0; bBusy(); dwWaited += dwPause) {
        if (dwWaited >= dwBound) {
            AddLogErrorFormat(u"%s: the board did not report the end; going on", pszWait);
            return false;
        }
        Sleep(dwPause);
    }
    return true;
}

// Takes back the sound settings SetMovie makes for a clip with a wave file. The two lists mirror
// each other, so a setting added there needs its opposite here.
void CKwOutputInterfaceVac::MovieAudioOff()
{
    const int L = m_nLineIndex;
    AudioEnable(L, 0, false);
    SetAesEbuOutputMute(L, 0, true);
    SetEmbeddedAudioOutputMute(L, true);
    SetEmbeddedAudioOutputInsertAll(L, false);
    SetAudioVolumeDefault(L);
}

// ---- Animations ----

int CKwOutputInterfaceVac::SetAnime(VYR_ANIME_INFO_W* pItems, int nCount, CKWFrameBuffer* pImage, int, int bUnit)
{
    if (!GetVac() || !pItems) return 0;
    const int L = m_nLineIndex;
    CKwfbCs* pKeyPlane = nullptr;
    bool bAny = false;
    // Reset before the loop because the longest item is what counts: ClearAnime turns this number
    // into the bound of its wait.
    m_nAnimeFrames = 0;
    for (int i = 0; i < nCount; ++i) {
        const VYR_ANIME_INFO_W& a = pItems[i];
        const int nStart = bUnit ? a.StartWait / 2 : a.StartWait;
        const bool bNoKey = a.CompsMode != 0;
        // One key plane, copied from pImage at the first item that needs a key, serves the later
        // items as well. Items with a CompsMode other than 0 get no key and a read mode of 0.
        if (!bNoKey && !pKeyPlane) pKeyPlane = StagePlane(1, pImage);
        CKwfbCs* pKey = bNoKey ? nullptr : pKeyPlane;
        const int k4 = bNoKey ? 0 : a.ReadMode;
        if (AnimeSetFile(L, kOnAirObject, a.SceneCnt, a.AnimeWidth, a.AnimeHeight, L, 0, nullptr, a.AnimeX, a.AnimeY,
                         L, 0, pKey, a.AnimeX, a.AnimeY, a.LoopCnt, nStart, a.AnimeWait, a.EndMode, 0, 1,
                         bUnit ? 1 : 0, a.CompsMode, k4, a.Resized, 0, a.FilePath, 0, a.StartNo, 0, 0, nullptr, 0,
                         0)) {
            AnimeEnable(L, kOnAirObject, false);
            bAny = true;
            // An item lasts its start wait plus its scenes times its loops. With StartWait 10 in
            // half units (5 frames), 30 scenes and 2 loops that is 5 + 30 * 2 = 65. The loop count
            // is held to 1..1000, so 0 counts as one pass and a huge number cannot stretch the
            // wait without limit.
            m_nAnimeFrames =
                std::max(m_nAnimeFrames, nStart + std::max(a.SceneCnt, 0) * std::clamp(a.LoopCnt, 1, 1000));
        }
    }
    return bAny ? 1 : 0;
}

// The output is paused while plane 0 gets its background and the objects are switched on; Play
// then starts them together. SetAnime leaves its objects disabled, so nothing shows before this
// call.
int CKwOutputInterfaceVac::PlayAnime(CKWFrameBuffer* pImage)
{
    if (!GetVac()) return 0;
    const int L = m_nLineIndex;
    CKwOutputInterfaceVacBase::Pause(L);
    if (!pImage || !pImage->GetBufferByte()) ScreenClear(L, 0);
    else CopyGfbOut(L, 0, pImage, 0, 0, int32_t(pImage->GetWidth()), int32_t(pImage->GetHeight()), 0, 0, 0);
    AnimeEnable(L, kOnAirObject, true);
    SlideEnable(L, kOnAirObject, true);
    CKwOutputInterfaceVacBase::Play(L, 0);
    Sleep(66);
    return 1;
}

int CKwOutputInterfaceVac::CheckAnime()
{
    if (!GetVac()) return 0;
    return AnimeGetPlayMode(m_nLineIndex) == 1;
}

// With bNoStop the animation is neither asked to stop nor waited for; the clearing below is done
// either way.
int CKwOutputInterfaceVac::ClearAnime(int bNoStop)
{
    if (!GetVac()) return 0;
    const int L = m_nLineIndex;
    if (!bNoStop) {
        AnimeStop(L, kOnAirObject);
        PollWhile([&] { return GetVac()->AnimeGetPlayMode(L) == 1; }, 15, FramesMs(m_nAnimeFrames), u"ClearAnime");
    }
    Stop(L);
    AnimeClearNo(L, kOnAirObject);
    SlideClearNo(L, kOnAirObject);
    LogBoardCounters();
    Scrub(L, 0);
    Sleep(34);
    // Last, because AnimeSetFile was given pointers into these planes: the objects are cleared
    // first and only then do the planes go.
    ReleaseStagePlanes(1);
    return 1;
}

// ---- Rolls ----

int CKwOutputInterfaceVac::SetScroll3D(VYR_SCROLL_INFO_W* pScroll, CKWFrameBuffer* pImage, CKWFrameBuffer* pPieces)
{
    if (!m_p3DRender) return 0;
    const int L = m_nLineIndex;
    if (pScroll->RollStartMode == 0 && pPieces && pPieces->GetBufferByte())
        CopyGfbOut(L, 1, pPieces, 0, 0, int32_t(pPieces->GetWidth()), int32_t(pPieces->GetHeight()), 0, 0, 0);
    else
        ScreenClear(L, 1);
    // Choosing slot 14, building the roll and showing it happen under one lock, so that drawing
    // cannot come upon a half-built scene. When the roll cannot be added the scene is emptied and
    // 0 is returned.
    Lock3DRender();
    SelectOrMakeScene(14);
    int nResult = 0;
    if (Add3DLongRollImage(pScroll, pImage, pPieces)) {
        ShowBuiltScene(TRUE);
        nResult = 1;
    } else {
        Remove3DSceneCommon();
        SelectScene(14);
    }
    Unlock3DRender();
    return nResult;
}

int CKwOutputInterfaceVac::SetScroll(VYR_SCROLL_INFO_W* pScroll, CKWFrameBuffer* pImage, CKWFrameBuffer* pPieces)
{
    if (!GetVac() || !pScroll) return 0;
    // Play, check and clear test the same field to choose between the 3D roll and the board's own,
    // so RollSplitCount must not change between SetScroll and ClearScroll.
    if (pScroll->RollSplitCount > 0) return SetScroll3D(pScroll, pImage, pPieces);
    const int L = m_nLineIndex;
    ScreenClear(L, 1);
    CKwfbCs* pPlane = StagePlane(1, pImage);
    // The picture has to travel its own length plus one screen to leave it. A 2160 line picture on
    // a 1080 line output at 4 pixels a frame takes 3240 / 4 = 810 frames. A step of 0 is taken as
    // 1, which avoids a division by zero.
    const int nLength = pScroll->RollDir ? (pImage ? int(pImage->GetHeight()) : 0) + m_nOutputHeight
                                         : (pImage ? int(pImage->GetWidth()) : 0) + m_nOutputWidth;
    m_nRollFrames = nLength / std::max(pScroll->RollStep, 1);
    return Roll3Set(L, 1, pScroll->RollStartMode, pScroll->RollDir ? 3 : 1, pScroll->RollStep, 1, 0, 0, pPlane, 0, 0,
                    m_nOutputWidth, m_nOutputHeight)
               ? 1
               : 0;
}

int CKwOutputInterfaceVac::ShowScrollImage(VYR_SCROLL_INFO_W*, CKWFrameBuffer*)
{
    if (!GetVac()) return 0;
    SetComposeEntries(2, 0);
    Sleep(34);
    ScreenCopy(m_nLineIndex, 0, m_nLineIndex, 1);
    return 1;
}

int CKwOutputInterfaceVac::WaitScrollStart(VYR_SCROLL_INFO_W* pScroll)
{
    if (pScroll && pScroll->RollSplitCount == 0 && pScroll->RollWait != 0)
        Sleep(DWORD(double(pScroll->RollWait) * 16.667));
    return 1;
}

int CKwOutputInterfaceVac::PlayScroll(VYR_SCROLL_INFO_W* pScroll)
{
    if (!GetVac()) return 0;
    if (pScroll && pScroll->RollSplitCount > 0) return Play3DScene(0);
    CKwOutputInterfaceVacBase::Play(m_nLineIndex, 0);
    Sleep(30);
    return 1;
}

int CKwOutputInterfaceVac::CheckScroll(VYR_SCROLL_INFO_W* pScroll)
{
    if (!GetVac()) return 0;
    if (pScroll && pScroll->RollSplitCount > 0) return MotionNotEnded();
    return Roll3GetPlayMode(m_nLineIndex) == 1;
}

int CKwOutputInterfaceVac::ClearScroll(VYR_SCROLL_INFO_W* pScroll, int bNoStop)
{
    if (!GetVac()) return 0;
    if (pScroll && pScroll->RollSplitCount > 0) {
        Clear3DScene(u"EFFECT", bNoStop);
        SetComposeEntries(1, 0);
        Sleep(34);
        return 1;
    }
    const int L = m_nLineIndex;
    if (!bNoStop) {
        Roll3Stop(L);
        PollWhile([&] { return Roll3GetPlayMode(L) == 1; }, 15, FramesMs(m_nRollFrames), u"ClearScroll");
    }
    // The order matters: the board object is cleared before the staged plane it was given is
    // released, and plane 0 gets the last roll picture before the compose entries go back to plane
    // 0 alone.
    Stop(L);
    Roll3Clear(L);
    LogBoardCounters();
    Scrub(L, 0);
    Sleep(34);
    ScreenCopy(L, 0, L, 1);
    SetComposeEntries(1, 0);
    Sleep(34);
    ReleaseStagePlanes(1);
    return 1;
}

// The sign picks the call, and the board gets the size without it: -2 becomes a subtraction of 2,
// and 0 a subtraction of 0. The base class is told the signed value.
int CKwOutputInterfaceVac::ChangeScrollSpeed(int nPixels)
{
    if (!GetVac()) return 0;
    if (nPixels <= 0) {
        AddLogTraceFormat(u" CKwVac::Roll3SubRollSpeedPixel(0,%d)", -nPixels);
        GetVac()->Roll3SubRollSpeedPixel(m_nLineIndex, -nPixels);
    } else {
        AddLogTraceFormat(u" CKwVac::Roll3AddRollSpeedPixel(0,%d)", nPixels);
        GetVac()->Roll3AddRollSpeedPixel(m_nLineIndex, nPixels);
    }
    return CKwOutputInterface::ChangeScrollSpeed(nPixels);
}

// ---- Movies ----

int CKwOutputInterfaceVac::SetMovie(const char16_t* pszPath, int nLoop, int nValue2, CKWFrameBuffer*, int bSound,
                                    int nVolume)
{
    if (!GetVac()) return 0;
    const int L = m_nLineIndex;
    // The previous movie goes first, so a null path or a missing file leaves no movie and still
    // returns 1. The later calls ask MovieGetFrameCount whether there is one.
    MovieEnable(L, 0, false);
    MovieClear(L, 0);
    if (!pszPath) return 1;
    const CString strPath(pszPath);
    CString strSound;
    if (bSound) {
        const int nDot = strPath.ReverseFind(u'.');
        const int nSlash = strPath.ReverseFind(u'/');
        // The dot counts as an extension only after the last slash: "/a/clip.avi" gives
        // "/a/clip.wav", while "/a.b/clip" gives "/a.b/clip.wav". Without such a file the clip
        // plays silent.
        strSound = (nDot > nSlash ? strPath.Left(nDot) : strPath) + u".wav";
        if (!kw::FileExists(strSound)) strSound.Empty();
    }
    if (!kw::FileExists(strPath)) return 1;
    bool bLoaded;
    if (strSound.IsEmpty() || IsFxCard()) {
        bLoaded = MovieSetLoop(L, 0, pszPath, 10000, 0, nLoop, nValue2);
    } else {
        AudioEnable(L, 0, true);
        SetAesEbuOutputMute(L, 0, false);
        SetEmbeddedAudioOutputMute(L, false);
        SetEmbeddedAudioOutputInsertAll(L, true);
        SetAudioVolume(L, VolumeToGain(nVolume));
        bLoaded = GetVac()->MovieSetLoop_Audio(L, 0, pszPath, 10000, 0, nLoop, nValue2, 0, 0, strSound.GetString(), 0,
                                               1);
        if (!bLoaded) MovieAudioOff();
    }
    // A clip of fewer than two frames is not kept as a movie, and the sound opened for it is shut
    // again.
    if (bLoaded && MovieGetFrameCount(L, 0) < 2) {
        GetVac()->MovieClear(L, 0);
        if (!strSound.IsEmpty()) MovieAudioOff();
    }
    MovieEnable(L, 0, true);
    MovieNowPlay(L, 0, -10000);
    return 1;
}

int CKwOutputInterfaceVac::ShowMovieImage(CKWFrameBuffer* pImage, const char16_t*, int)
{
    if (!GetVac()) return 0;
    if (MovieGetFrameCount(m_nLineIndex, 0) != 0) {
        MovieEnable(m_nLineIndex, 0, true);
        SetComposeEntries(11, 0);
        Sleep(34);
    } else {
        InstantPut(m_nLineIndex, pImage);
    }
    return 1;
}

int CKwOutputInterfaceVac::PlayMovie()
{
    if (!GetVac()) return 0;
    const int L = m_nLineIndex;
    const uint32_t nFrames = MovieGetFrameCount(L, 0);
    if (nFrames == 0) return 1;
    if (!m_bMovieAudio) MovieAudioOff();
    CKwOutputInterfaceVacBase::Play(L, 0);
    // Waits for the board to leave mode 0 after Play. The frame count is capped at 1 << 24 so that
    // it fits an int and its milliseconds, about 280 million, fit a DWORD.
    PollWhile([&] { return MovieGetPlayMode(L, 0) == 0; }, 30, FramesMs(int(std::min<uint32_t>(nFrames, 1u << 24))),
              u"PlayMovie");
    return 1;
}

int CKwOutputInterfaceVac::CheckMovie()
{
    if (!GetVac()) return 0;
    return MovieGetPlayMode(m_nLineIndex, 0) == 1;
}

int CKwOutputInterfaceVac::ClearMovie(int bNoStop)
{
    if (!GetVac()) return 0;
    const int L = m_nLineIndex;
    const uint32_t nFrames = MovieGetFrameCount(L, 0);
    if (nFrames == 0) return 1;
    if (!bNoStop) {
        MovieStop(L, 0);
        PollWhile([&] { return MovieGetPlayMode(L, 0) == 1; }, 15,
                  FramesMs(int(std::min<uint32_t>(nFrames, 1u << 24))), u"ClearMovie");
    }
    Stop(L);
    Sleep(50);
    // The last movie picture stays on air.
    const uint32_t t = std::min(MovieGetFrameTime(L, 0), nFrames - 1);
    CKWFrameBuffer frame(m_nOutputWidth, m_nOutputHeight, 1);
    MovieGetImage(L, 0, &frame, t);
    CopyGfbOut(L, 0, &frame, 0, 0, int32_t(frame.GetWidth()), int32_t(frame.GetHeight()), 0, 0, 0);
    SetComposeEntries(1, 0);
    Scrub(L, 0);
    Sleep(67);
    // The movie may go only now: its picture has been read and copied to plane 0, and the compose
    // entries already show that plane.
    MovieEnable(L, 0, false);
    MovieClear(L, 0);
    Sleep(100);
    MovieAudioOff();
    return 1;
}
