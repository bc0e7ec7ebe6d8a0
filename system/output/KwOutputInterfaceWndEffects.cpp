// The caption effect families of the window output, built as objects of
// the 3D renderer. A set operation places the effect's pictures in a stored
// scene (14 for the on-air stage, 15 for the Out stage), the play exchanges
// that scene in and starts its motion, the check reports whether it still
// runs and the clear empties both the shown and the stored scene. The
// board-3D output inherits all of them.
//
// The renderer's effect types (2 plain hold, 3 to 6 slides and wipes, 7
// and 8 fades, 30 a still, 512 a movie) are fixed values of the scene
// library; which effect they draw is the renderer's.

#include "system/output/KwOutputInterfaceWnd.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/Clock.h"
#include "platform/CString.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "system/base/Render3DService.h"
#include "system/base/VyrFiles.h"
#include "system/pictures/KwMakeComp.h"
#include "system/videowriters/MovieFirstFrame.h"

namespace {

// Ten seconds of output frames (the window output's frame is 1/30 s): a
// renderer that never reports a repeating texture's end cannot hold the
// play thread for longer.
constexpr int kMaxRepeatEndFrames = 300;

// The path with its extension (what follows the last dot of the file
// name) replaced.
std::u16string WithExtension(const char16_t* pszPath, const char16_t* pszExtension)
{
    // A null path counts as empty, so the result is then the extension alone.
    std::u16string s = pszPath ? pszPath : u"";
    const size_t nName = s.find_last_of(u"\\/");
    const size_t nDot = s.rfind(u'.');
    // A dot counts only after the last separator: "D:\clips\a.png" loses ".png", while
    // "D:\take.2\a" has its dot in a folder name and keeps its full length before the extension is
    // appended.
    if (nDot != std::u16string::npos && (nName == std::u16string::npos || nDot > nName)) s.resize(nDot);
    return s + pszExtension;
}

bool FileExists(const std::u16string& strPath) { return !strPath.empty() && CVyrFiles::FileStat(strPath.c_str()); }

// A cut of nWidth x nHeight from the picture at (x, y), zero-filled first
// so that a rectangle reaching past the picture's edge gives transparent
// pixels. A rectangle larger on a side than both the output and the picture
// is not cut (false): its size comes from the caption, not from memory.
bool CutPicture(CKWFrameBuffer* pSrc, int x, int y, int nWidth, int nHeight, int nOutW, int nOutH,
                CKWFrameBuffer& dst)
{
    // IsBuffer answers nonzero for a picture that holds no pixels, the reverse of what its name
    // suggests; the tests in this file rely on that.
    if (!pSrc || pSrc->IsBuffer()) return false;
    // The limit is the larger of output and picture on each side. With an output 1920 wide and a
    // picture 1280 wide, a cut 1900 wide is made and one 2000 wide is refused.
    if (nWidth > std::max(nOutW, int(pSrc->GetWidth())) || nHeight > std::max(nOutH, int(pSrc->GetHeight())))
        return false;
    if (dst.CreateFrameBuffer(nWidth, nHeight, 1) != 0 || dst.IsBuffer()) return false;
    dst.FbCopy(pSrc, x, y, nWidth, nHeight, 0, 0, 0);
    return true;
}

} // namespace

// ---- The common steps ----

void CKwOutputInterfaceWnd::BeginEffectSet(int nScene)
{
    // The lock taken here is held until EndEffectSet, so a set operation makes its checks and
    // early returns before this call; a return between the two would leave the renderer locked.
    // The placement calls take the same lock again inside the bracket, so it has to nest on one
    // thread.
    Lock3DRender();
    SelectOrMakeScene(nScene);
}

void CKwOutputInterfaceWnd::EndEffectSet(int nScene)
{
    SelectScene(nScene);
    Unlock3DRender();
}

// Shared by every caption effect. The stored scene is exchanged in while motion is paused, its
// timer objects and mesh are made, and only then is motion started, so that nothing runs on a
// half-built scene. It takes no effect record, because the set operation has already put
// everything into the scene. Without a renderer it answers 0.
int CKwOutputInterfaceWnd::EffectPlay(int bOA)
{
    if (!m_p3DRender) return 0;
    Lock3DRender();
    // The step and draw requests are for the live output only. A file output skips them here and
    // at the end, and the two tests have to stay alike or a request would be left standing.
    if (!m_bFileOutputMode) {
        SetMode_RequestStep(1);
        SetMode_RequestDraw(1);
    }
    Pause3DMotion(-1);
    SwapCurrentScene(EffectScene(bOA));
    InsertLayer(0, 255);
    GetLayer(0);
    MakeTimerObjects(1);
    MakeMesh3DScene();
    Switch3DScene(1);
    Play3DMotion(-1);
    Play();
    if (!m_bFileOutputMode) {
        SetMode_RequestDraw(0);
        SetMode_RequestStep(0);
    }
    Unlock3DRender();
    return 1;
}

// With bKeep the scene is simply removed. Without it the last rendered frame is read back into
// m_fbOutputImage and put on the output first, which also makes that frame the leaving picture of
// the next effect. The read-back has to come before the scenes are emptied.
int CKwOutputInterfaceWnd::EffectClear(int bOA, int bKeep)
{
    if (!m_p3DRender) return 0;
    Lock3DRender();
    if (!m_bFileOutputMode) {
        SetMode_RequestStep(1);
        SetMode_RequestDraw(1);
        DoRequestDraw();
    }
    if (bKeep) {
        Remove3DScene(TRUE);
    } else {
        if (!m_bFileOutputMode)
            for (int i = 0; i < 6; ++i) DoRequestDraw();
        // The last rendered frame stays on the output as a plain picture; a
        // failed read-back holds nothing to show.
        if (CaptureRender(&m_fbOutputImage, 0)) InstantPut(0, &m_fbOutputImage);
    }
    Play3DMotion(-1);
    Play();
    // Only the draw request is withdrawn. The step request stays set until a later play withdraws
    // it.
    if (!m_bFileOutputMode) SetMode_RequestDraw(0);
    // The first removal empties the scene now current, the exchange makes the stored one current,
    // and the second removal empties that. Without the second, the next set would add its objects
    // to those left over.
    Remove3DSceneCommon();
    SwapCurrentScene(EffectScene(bOA));
    Remove3DSceneCommon();
    // Clearing the Out stage leaves these records alone, because they belong to the on-air scene
    // and ClearAnime and ClearMovie still need the object ids to end a repeating texture.
    if (bOA) {
        m_bAnime = 0;
        m_nMovieObject = 0;
        m_nAnimeObjects.fill(0);
    }
    Unlock3DRender();
    return 1;
}

// Turns the renderer's answer round: 0 from IsLastTakeLocked means still running and gives 1.
// WaitRepeatEnd expects the same sense from its check, 1 for running.
int CKwOutputInterfaceWnd::RunningCheck() { return IsLastTakeLocked(-1) == 0 ? 1 : 0; }

// Polls the given check once a frame until it answers something other than 1. It must be called
// with the render lock released, or other users of the renderer would stand still for the whole
// wait.
void CKwOutputInterfaceWnd::WaitRepeatEnd(int (CKwOutputInterfaceWnd::*pfnCheck)(), const char16_t* pszWhat)
{
    for (int i = 0; (this->*pfnCheck)() == 1; ++i) {
        // The limit is reached after 300 waits, at the 301st check that still answers 1. The wait
        // is then logged and given up, and the caller goes on to clear the scene all the same.
        if (i == kMaxRepeatEndFrames) {
            AddLogErrorFormat(u" %s: the repeating texture did not end within %d frames", pszWhat,
                              kMaxRepeatEndFrames);
            return;
        }
        WaitNextFrame(1);
    }
}

// ---- Slides ----

int CKwOutputInterfaceWnd::SetSlide(VYR_EVENT_EFFECT_W* pSlide, int bOA, CKWFrameBuffer* pImage, RECT rcArea43)
{
    return BuildOnTheRendererItNeeds([&]() -> int {
        // Checked before the scene is opened, since EndEffectSet would not be reached from here.
        if (!m_p3DRender || !pSlide) return 0;
        const int nType = pSlide->Type, nCode = pSlide->Pattern, nLength = pSlide->Speed, nOption = pSlide->Dir;
        // In a counting pass the objects are added as usual but get no texture, so the scene has
        // its full structure without any picture being handed over.
        const int bSkip = m_bCountingPass;
        const int nScene = EffectScene(bOA);
        BeginEffectSet(nScene);
        if (nType == 4) {
            // On the Out stage only the output's picture fades away. On air, option 2 fades the
            // new picture in over the output, which is held with length 0 and a delay of nLength;
            // any other option fades both at once. The output is passed as &m_fbOutputImage itself
            // because Set2DEffectImage picks layer 5 by that address and layer 4 for other
            // pictures.
            if (!bOA) {
                Set2DEffectImage(&m_fbOutputImage, 8, 0, float(nLength), 0, 0, 0, 0, 1, bSkip, 0);
            } else if (nOption == 2) {
                Set2DEffectImage(pImage, 7, 0, float(nLength), 0, 0, 0, 0, 1, bSkip, 0);
                Set2DEffectImage(&m_fbOutputImage, 2, 0, 0.0f, nLength, 0, 0, 0, 1, bSkip, 0);
            } else {
                Set2DEffectImage(pImage, 7, 0, float(nLength), 0, 0, 0, 0, 1, bSkip, 0);
                Set2DEffectImage(&m_fbOutputImage, 8, 0, float(nLength), 0, 0, 0, 0, 1, bSkip, 0);
            }
        } else if (nType == 2 || nType == 3 || nType == 5) {
            // A cut is the output's own copy, handed over to be copied (0); a
            // whole picture is lent (1).
            int x = 0, y = 0, nInMode = 1, nOutMode = 1;
            CKWFrameBuffer* pIn = pImage;
            CKWFrameBuffer* pOut = &m_fbOutputImage;
            // Declared at this level so that the cuts live until the placing calls at the end of
            // the branch have run.
            CKWFrameBuffer cutIn, cutOut;
            const int nWidth = int(rcArea43.right - rcArea43.left), nHeight = int(rcArea43.bottom - rcArea43.top);
            // An empty or reversed rectangle means no cut: both pictures are placed whole at (0,
            // 0).
            if (nWidth > 0 && nHeight > 0) {
                x = int(rcArea43.left);
                y = int(rcArea43.top);
                // A picture that already has the rectangle's size is taken as the finished cut.
                // For a rectangle from 240 to 1680 and 1080 high, a 1440 x 1080 picture is used as
                // it is and a 1920 x 1080 one is cut; both are placed at x = 240.
                const auto differs = [&](const CKWFrameBuffer* p) {
                    return p && (int(p->GetWidth()) != nWidth || int(p->GetHeight()) != nHeight);
                };
                // If the cut is refused, the whole picture stays in use and is lent, still placed
                // at (x, y).
                if (differs(pIn) && CutPicture(pIn, x, y, nWidth, nHeight, m_nOutputWidth, m_nOutputHeight, cutIn)) {
                    pIn = &cutIn;
                    nInMode = 0;
                }
                if (differs(pOut) && CutPicture(pOut, x, y, nWidth, nHeight, m_nOutputWidth, m_nOutputHeight, cutOut)) {
                    pOut = &cutOut;
                    nOutMode = 0;
                }
            }
            // Codes 1 to 4 become the renderer's directions 4 to 1, and any other code becomes 4.
            // GetEffectDirection maps the same digits but gives 0 for the rest, so the two cannot
            // stand in for each other.
            const int nDirection = nCode == 1 ? 4 : nCode == 2 ? 3 : nCode == 3 ? 2 : nCode == 4 ? 1 : 4;
            int nInType = 0, nOutType = 0;
            if (bOA) {
                // On air each slide pairs a type for the picture coming in with one for the output
                // going out. Type 2 gives 3 and 6 with option 1, else 5 and 4; type 3 gives 5 and
                // 6; type 5 gives 3 and 4.
                if (nType == 2) {
                    nInType = nOption == 1 ? 3 : 5;
                    nOutType = nOption == 1 ? 6 : 4;
                } else if (nType == 3) {
                    nInType = 5, nOutType = 6;
                } else {
                    nInType = 3, nOutType = 4;
                }
            } else {
                // The Out stage has no incoming picture: nInType stays 0 and only the output is
                // placed.
                nOutType = nType == 5 ? 4 : 6;
            }
            // The length is in output frames, and Set2DEffectImage turns it into a speed of 1920 /
            // (2 x length): 15 frames give 64. Without an incoming picture only the leaving one is
            // placed.
            if (nInType != 0 && pImage)
                Set2DEffectImage(pIn, nInType, nDirection, float(nLength), 0, x, y, 0, nInMode, bSkip, 0);
            if (nOutType != 0)
                Set2DEffectImage(pOut, nOutType, nDirection, float(nLength), 0, x, y, 0, nOutMode, bSkip, 0);
        } else {
            // An unknown type becomes a plain cut to the new picture, or on the Out stage to the
            // stored on-air picture.
            SetPlainImage(bOA ? pImage : &m_fbOAImage, bSkip, 0);
        }
        EndEffectSet(nScene);
        return 1;
    });
}

// The record is not read again after the set; bOA alone selects the scene, so it must be the value
// the scene was set with.
int CKwOutputInterfaceWnd::PlaySlide(VYR_EVENT_EFFECT_W*, int bOA) { return EffectPlay(bOA); }
int CKwOutputInterfaceWnd::CheckSlide(VYR_EVENT_EFFECT_W*, int) { return RunningCheck(); }
int CKwOutputInterfaceWnd::ClearSlide(VYR_EVENT_EFFECT_W*, int bOA, int bKeep) { return EffectClear(bOA, bKeep); }

// ---- Effect images ----

int CKwOutputInterfaceWnd::SetEffectImage(VYR_SLIDE_INFO* pSteps, int nCount, int nTakeGroup, int bOA,
                                          CKWFrameBuffer* pImage, CKWFrameBuffer* pKey)
{
    return BuildOnTheRendererItNeeds([&]() -> int {
        // Only group 0 builds. That one call places the steps of every group, because
        // SetEffectImages numbers the groups itself and moves to the next after a step whose
        // ExternalCtrl is 1.
        if (!m_p3DRender || nTakeGroup != 0) return 0;
        const int nScene = EffectScene(bOA);
        BeginEffectSet(nScene);
        // Missing pictures fall back to the stored on-air picture and the output's own. What the
        // steps leave uncovered of the second picture is placed as a still, so with a count of 0
        // that whole picture is shown.
        SetEffectImages(pSteps, nCount, pImage ? pImage : &m_fbOAImage, pKey ? pKey : &m_fbOutputImage,
                        m_bCountingPass);
        EndEffectSet(nScene);
        return 1;
    });
}

int CKwOutputInterfaceWnd::PlayEffectImage(VYR_SLIDE_INFO*, int, int bOA) { return EffectPlay(bOA); }

// Unlike the other checks this has three answers: 1 for motion status 0, 0 for status 3 and 2 for
// any other status. On air, a scene holding an animation answers 0 whatever the status, so a
// repeating animation does not keep the effect running.
int CKwOutputInterfaceWnd::CheckEffectImage(VYR_SLIDE_INFO*, int, int bOA)
{
    const int nStatus = Get3DMotionStatus(-1);
    if (bOA && m_bAnime == 1) return 0;
    return nStatus == 0 ? 1 : nStatus == 3 ? 0 : 2;
}

int CKwOutputInterfaceWnd::ClearEffectImage(VYR_SLIDE_INFO*, int, int bOA, int bKeep)
{
    return EffectClear(bOA, bKeep);
}

// ---- Animations ----

int CKwOutputInterfaceWnd::SetAnime(VYR_ANIME_INFO_W* pItems, int nCount, CKWFrameBuffer* pImage, int bFlag,
                                    int bUnit)
{
    return BuildOnTheRendererItNeeds([&]() -> int {
        if (!m_p3DRender) return 0;
        BeginEffectSet(14);
        // With bFlag set no still is placed, and the scene holds the animations alone.
        if (!bFlag) SetPlainImage(pImage, m_bCountingPass, 0);
        // One animation object an item: the engine's records hold as many.
        const int n = pItems ? std::clamp(nCount, 0, int(m_nAnimeObjects.size())) : 0;
        for (int i = 0; i < n; ++i) {
            const int nId = Add3DAnimeOne(&pItems[i], bUnit);
            // An item that cannot be loaded gives id 0 and is passed over; the others are still
            // placed, and one success is enough to mark the scene as animated.
            if (nId != 0) m_bAnime = 1;
            // Only items with EndMode 0 are recorded, each at its own index, so the array may have
            // gaps of 0. ClearAnime ends just the recorded ones.
            if (pItems[i].EndMode == 0) m_nAnimeObjects[size_t(i)] = nId;
        }
        EndEffectSet(14);
        return 1;
    });
}

int CKwOutputInterfaceWnd::PlayAnime(CKWFrameBuffer*) { return EffectPlay(1); }
int CKwOutputInterfaceWnd::CheckAnime() { return Get3DMotionStatus(-1) != 3 ? 1 : 0; }

// Recorded animations are first told to finish their repeat, then given time to run out, and only
// then is the scene cleared. With bNoStop both steps are left out, and the flag passes on as
// bKeep, so no last frame is held either.
int CKwOutputInterfaceWnd::ClearAnime(int bNoStop)
{
    if (!m_p3DRender) return 0;
    if (!bNoStop) {
        bool bFinished = false;
        Lock3DRender();
        for (const int32_t nObject : m_nAnimeObjects)
            if (nObject != 0) {
                FinishRepeatAnimTexture(nObject);
                bFinished = true;
            }
        // Released before the wait, which may last 300 frames.
        Unlock3DRender();
        // Nothing told to finish means nothing to wait for, and the clear follows at once.
        if (bFinished) WaitRepeatEnd(&CKwOutputInterfaceWnd::CheckAnime, u"ClearAnime");
    }
    return EffectClear(1, bNoStop);
}

// ---- Rolls and zooms ----

int CKwOutputInterfaceWnd::SetScroll(VYR_SCROLL_INFO_W* pScroll, CKWFrameBuffer* pImage, CKWFrameBuffer* pPieces)
{
    return BuildOnTheRendererItNeeds([&]() -> int {
        if (!m_p3DRender || !pScroll) return 0;
        BeginEffectSet(14);
        const int nAnswer = Add3DLongRollImage(pScroll, pImage, pPieces);
        // A refused roll leaves no partial scene behind. This has to run while scene 14 is still
        // the selected one.
        if (nAnswer == 0) Remove3DSceneCommon();
        // EndEffectSet is written out here because the roll's mesh is made between selecting the
        // scene and releasing the lock.
        SelectScene(14);
        MakeMesh3DScene();
        Unlock3DRender();
        return nAnswer;
    });
}

int CKwOutputInterfaceWnd::ShowScrollImage(VYR_SCROLL_INFO_W* pScroll, CKWFrameBuffer* pImage)
{
    // A roll with start mode 1 gets a leading page of its own from Add3DLongRollImage, so its
    // picture is not put on the output beforehand.
    InstantPut(0, pScroll && pScroll->RollStartMode == 1 ? nullptr : pImage);
    return 1;
}

int CKwOutputInterfaceWnd::PlayScroll(VYR_SCROLL_INFO_W*) { return EffectPlay(1); }
int CKwOutputInterfaceWnd::CheckScroll(VYR_SCROLL_INFO_W*) { return RunningCheck(); }
int CKwOutputInterfaceWnd::ClearScroll(VYR_SCROLL_INFO_W*, int bKeep) { return EffectClear(1, bKeep); }

int CKwOutputInterfaceWnd::SetZoom(VYR_ZOOM_INFO_W* pZoom, CKWFrameBuffer* pImage)
{
    return BuildOnTheRendererItNeeds([&]() -> int {
        if (!m_p3DRender || !pZoom) return 0;
        BeginEffectSet(14);
        // The record is changed by this call: a width or height of 0 or less in either rectangle
        // is filled in up to the picture's edge. With a 1920-wide picture, X = 200 and width 0
        // become a width of 1720.
        SetZoomImage(pZoom, pImage, m_bCountingPass);
        EndEffectSet(14);
        return 1;
    });
}

int CKwOutputInterfaceWnd::PlayZoom() { return EffectPlay(1); }
int CKwOutputInterfaceWnd::CheckZoom() { return RunningCheck(); }
int CKwOutputInterfaceWnd::ClearZoom(int bKeep) { return EffectClear(1, bKeep); }

// ---- Movies ----

int CKwOutputInterfaceWnd::SetMovie(const char16_t* pszPath, int nLoop, int nValue2, CKWFrameBuffer* pImage,
                                    int bSound, int)
{
    return BuildOnTheRendererItNeeds([&]() -> int {
        if (!m_p3DRender) return 0;
        // This part of the format decides the movie's extension: 0x200 and 0x300 read .avi, all
        // others .MOV. ShowMovieImage repeats the choice and has to agree with it, or the first
        // frame would come from another file than the movie.
        const uint32_t dwKind = m_dwOutputFormat & 0xF00;
        std::u16string strMovie = WithExtension(pszPath, dwKind == 0x200 || dwKind == 0x300 ? u".avi" : u".MOV");
        std::u16string strSound;
        // The sound is a .wav of the same name beside the movie. If it is missing the movie plays
        // without it, and the set does not fail.
        if (bSound) {
            strSound = WithExtension(pszPath, u".wav");
            if (!FileExists(strSound)) strSound.clear();
        }
        BeginEffectSet(14);
        // The file is looked for under its real name, before the extension may be replaced for the
        // codec. If there is no movie, the caption's picture is shown as a still instead.
        if (FileExists(strMovie)) {
            // That board's movies are read through its own codec, named by the
            // texture path.
            if (dwKind == 0x200) strMovie = WithExtension(strMovie.c_str(), u".matrox");
            // The object is made a still before it gets its texture and a movie afterwards, the
            // same order Add3DAnimeOne uses.
            const int nId = AddObject(GetLayer(6), u"Object_Plain_2DEffect", u"image");
            Set2DEffectInfo(nId, 30, 0, 0);
            VYR3D_TEXTURE_HEADER h{};
            h.fTexRect[2] = h.fTexRect[3] = 1.0f;
            h.fOpacity = 1.0f;
            h.nLoopCount = nLoop;
            h.nDataKind = 1;
            // The data here is the path's text and not pixels, so width, height and bit depth stay
            // 0. It is handed over to be copied because strMovie ends with this call.
            SetTexture(nId, &h, strMovie.data(), MemReleaseMode_Copy);
            Set2DEffectInfo(nId, 512, 0, 0);
            // Only a movie set with nValue2 of 0 is recorded, and only a recorded one is told to
            // finish and waited for in ClearMovie.
            if (nValue2 == 0) m_nMovieObject = nId;
            if (!strSound.empty()) SetSoundPath(0, strSound.c_str());
        } else {
            SetPlainImage(pImage, m_bCountingPass, 0);
        }
        EndEffectSet(14);
        return 1;
    });
}

int CKwOutputInterfaceWnd::ShowMovieImage(CKWFrameBuffer* pImage, const char16_t* pszPath, int bFlag)
{
    if (!bFlag) return 1;
    if (!m_p3DRender) return 0;
    // One bracket encloses the put, so that the scenes end as they began.
    BeginSceneUpdate();
    const uint32_t dwKind = m_dwOutputFormat & 0xF00;
    const std::u16string strMovie = WithExtension(pszPath, dwKind == 0x200 || dwKind == 0x300 ? u".avi" : u".MOV");
    // Stays empty when the movie or its first frame cannot be read, which is the test that
    // follows.
    CKWFrameBuffer first;
    LoadMovieFirstFrame(CString(strMovie.c_str()), first);
    const LONG w = LONG(m_fbOutputImage.GetWidth()), h = LONG(m_fbOutputImage.GetHeight());
    // Three ways to fill the output picture: without a first frame the caption's picture is
    // copied, or the output cleared if there is none; a frame of the output's size is copied
    // directly; any other size goes through SizeChange.
    if (first.IsBuffer()) {
        if (pImage && !pImage->IsBuffer())
            m_fbOutputImage.FbCopy(pImage, 0, 0, LONG(pImage->GetWidth()), LONG(pImage->GetHeight()), 0, 0, 0);
        else
            m_fbOutputImage.Clear();
    } else if (LONG(first.GetWidth()) == w && LONG(first.GetHeight()) == h) {
        m_fbOutputImage.FbCopy(&first, 0, 0, w, h, 0, 0, 0);
    } else {
        first.SizeChange(&m_fbOutputImage, w, h);
    }
    // The frame is shown from m_fbOutputImage, so the next effect finds it there as its leaving
    // picture.
    InstantPut(0, &m_fbOutputImage);
    EndSceneUpdate();
    return 1;
}

int CKwOutputInterfaceWnd::PlayMovie() { return EffectPlay(1); }
int CKwOutputInterfaceWnd::CheckMovie() { return Get3DMotionStatus(-1) != 3 ? 1 : 0; }

int CKwOutputInterfaceWnd::ClearMovie(int bNoStop)
{
    if (!m_p3DRender) return 0;
    // Without a recorded movie there is no repeat to end, and the clear runs at once.
    if (!bNoStop && m_nMovieObject != 0) {
        Lock3DRender();
        FinishRepeatAnimTexture(m_nMovieObject);
        Unlock3DRender();
        WaitRepeatEnd(&CKwOutputInterfaceWnd::CheckMovie, u"ClearMovie");
    }
    return EffectClear(1, bNoStop);
}

// ---- Composite captions ----

int CKwOutputInterfaceWnd::SetComp(const char16_t* pszPath)
{
    return BuildOnTheRendererItNeeds([&]() -> int {
        if (!m_p3DRender) return 0;
        BeginEffectSet(14);
        CKwMakeComp maker;
        maker.LoadSystemEnv();
        // The maker gets this output to build through, so it has to run between the brackets, with
        // scene 14 selected and the lock held.
        maker.MakeComp3DScene(pszPath, this);
        EndEffectSet(14);
        return 1;
    });
}

int CKwOutputInterfaceWnd::PlayComp() { return EffectPlay(1); }
int CKwOutputInterfaceWnd::CheckComp() { return RunningCheck(); }
int CKwOutputInterfaceWnd::ClearComp(int bKeep) { return EffectClear(1, bKeep); }

// ---- DVE moves and 2D effects ----

int CKwOutputInterfaceWnd::SetDve(VYR_EVENT_EFFECT_W* pDve, int bOA, CKWFrameBuffer* pImage, RECT)
{
    return BuildOnTheRendererItNeeds([&]() -> int {
        if (!m_p3DRender || !pDve) return 0;
        const int nScene = EffectScene(bOA);
        BeginEffectSet(nScene);
        // Pattern picks the start rectangle, and Speed is the length in frames with two matrices
        // each: 30 frames make 60. Without a picture the output's own is moved.
        Set3DDveImage(pImage ? pImage : &m_fbOutputImage, bOA, pDve->Pattern, pDve->Speed, m_bCountingPass);
        EndEffectSet(nScene);
        return 1;
    });
}

int CKwOutputInterfaceWnd::PlayDve(VYR_EVENT_EFFECT_W*, int bOA) { return EffectPlay(bOA); }
int CKwOutputInterfaceWnd::CheckDve(VYR_EVENT_EFFECT_W*, int) { return RunningCheck(); }
int CKwOutputInterfaceWnd::ClearDve(VYR_EVENT_EFFECT_W*, int bOA, int bKeep) { return EffectClear(bOA, bKeep); }

int CKwOutputInterfaceWnd::Set2DEffect(VYR_EVENT_EFFECT_W* pEffect, int bOA, CKWFrameBuffer* pImage,
                                       CKWFrameBuffer* pImage2, RECT)
{
    return BuildOnTheRendererItNeeds([&]() -> int {
        if (!m_p3DRender || !pEffect) return 0;
        // The tens digit of the code picks the effect and the ones digit the direction: 11 gives
        // type 12 on air, 13 on the Out stage and direction 4.
        const int nCode = pEffect->Pattern;
        const int nType = GetEffectType(nCode, bOA);
        const int nDirection = GetEffectDirection(nCode);
        // d and e are the length and delay of the incoming picture; h, f and g are the type,
        // length and delay of the second one. h = 0 means no second picture is placed.
        int d = pEffect->Speed, e = 0, h = 0, f = 0, g = 0;
        if (bOA) {
            switch (pEffect->Dir) {
            // Both pictures move together over the full length.
            case 1:
                h = GetEffectType(nCode, 0);
                f = d;
                break;
            case 2:
                // The second picture leaves over the first half, the picture
                // comes in over the rest, after it.
                h = GetEffectType(nCode, 0);
                // A speed of 15 gives the leaving picture 7 frames and the incoming one 8,
                // starting after 7. A speed of 1 gives each 1 frame, so neither length falls to 0.
                f = std::max(d / 2, 1);
                d = d - f > 0 ? d - f : 1;
                e = f;
                break;
            case 3:
                // The second picture is held still, with length 0 and a delay as long as the
                // incoming effect.
                h = 2;
                g = d;
                break;
            default:
                break;
            }
        }
        const int bSkip = m_bCountingPass;
        const int nScene = EffectScene(bOA);
        BeginEffectSet(nScene);
        // A code whose tens digit has no effect, such as 85, gives type 0 and becomes a plain cut.
        if (nType != 0)
            Set2DEffectImage(bOA ? pImage : &m_fbOutputImage, nType, nDirection, float(d), e, 0, 0, 0, 1, bSkip, 0);
        else
            SetPlainImage(bOA ? pImage : &m_fbOAImage, bSkip, 0);
        if (h != 0) Set2DEffectImage(pImage2, h, nDirection, float(f), g, 0, 0, 0, 1, bSkip, 0);
        EndEffectSet(nScene);
        return 1;
    });
}

int CKwOutputInterfaceWnd::Play2DEffect(VYR_EVENT_EFFECT_W*, int bOA) { return EffectPlay(bOA); }
int CKwOutputInterfaceWnd::Check2DEffect(VYR_EVENT_EFFECT_W*, int) { return RunningCheck(); }
int CKwOutputInterfaceWnd::Clear2DEffect(VYR_EVENT_EFFECT_W*, int bOA, int bKeep) { return EffectClear(bOA, bKeep); }

// ---- 3D scenes ----

int CKwOutputInterfaceWnd::Set3DScene(const char16_t* pszPath, CKWFrameBuffer*, int bKeepSounds, int)
{
    return BuildOnTheRendererItNeeds([&]() -> int {
        if (!m_p3DRender || !m_p3DCommon) return 0;
        const bool bPath = pszPath && pszPath[0];
        // Stopped before the lock is taken, as in Clear3DScene, so that the previous scene's
        // timers do not run on while the new one is loaded.
        m_pCaptionTimers->Stop();
        Lock3DRender();
        // Opens a check that CheckGlErrorLog closes below; a GL error in between makes the whole
        // set fail.
        BeginGlErrorCheck();
        int nAnswer = 0;
        if (bPath) {
            nAnswer = Preload3DScene(pszPath);
            // The scene holds the timers' planes; their settings and parts
            // lie beside it.
            if (nAnswer != 0)
                m_pCaptionTimers->Load(pszPath, m_p3DCommon, uint32_t(std::max(m_nOutputWidth, 1)),
                                       uint32_t(std::max(m_nOutputHeight, 1)));
            if (nAnswer != 0) nAnswer = MakeMesh3DScene();
        } else {
            // Without a path nothing is loaded: the scene kept as number 16 is exchanged in and
            // its mesh is made again.
            SwapCurrentScene(16);
            nAnswer = MakeMesh3DScene();
        }
        if (!bKeepSounds)
            for (int i = 0; i <= 98; ++i) SetSoundPath(i, u"");
        if (m_bFileOutputMode && m_p3DCommon->IsExistSound(0)) {
            char16_t szSound[261] = {};
            m_p3DCommon->GetSoundPath(0, szSound, 261);
            // The last element is set to 0 so that a path filling the whole buffer still ends.
            szSound[260] = 0;
            SetAudioFile(0, szSound);
            for (int i = 1; i < 4; ++i) SetAudioFile(i, u"");
            // Halved as an integer, so a delay of 7 gives 3.
            m_nAudioDelay = m_p3DCommon->GetSoundDelay(0) / 2;
        }
        // The GL check stands first so that it is run even when loading has already failed. On
        // failure a loaded scene is emptied, while for scene 16 a second exchange undoes the
        // first.
        if (!CheckGlErrorLog() || nAnswer == 0) {
            RemoveMesh3DScene();
            if (bPath) Remove3DSceneCommon();
            else SwapCurrentScene(16);
            nAnswer = 0;
        }
        Unlock3DRender();
        return nAnswer;
    });
}

int CKwOutputInterfaceWnd::Play3DScene(int nMode)
{
    if (!m_p3DRender) return 0;
    Lock3DRender();
    // Mode 0 is a complete play. Mode 1 does the same but leaves the step request set, and mode 2
    // only withdraws it, so the two together make one play in two parts.
    if (nMode == 0 || nMode == 1) {
        if (!m_bFileOutputMode) {
            SetMode_RequestStep(1);
            SetMode_RequestDraw(1);
        }
        Pause3DMotion(-1);
        // The mesh is made again only when the answer is 2, where EffectPlay makes it every time.
        if (MakeTimerObjects(1) == 2) MakeMesh3DScene();
        Switch3DScene(1);
        Play3DMotion(-1);
        Play();
        if (!m_bFileOutputMode) {
            SetMode_RequestDraw(0);
            if (nMode == 0) SetMode_RequestStep(0);
        }
    } else if (nMode == 2 && !m_bFileOutputMode) {
        SetMode_RequestStep(0);
    }
    // The renderer and channel the scene was built on: a move to the
    // library keeps the one it left until the output closes.
    CKwOutputCaptionTimers::FrameShow fnShow = TimerPageSwitch();
    Unlock3DRender();
    if (nMode == 0 || nMode == 1) {
        // A file output's timers count its frames: 60 a second at 60p,
        // else 30.
        const int nRate = !m_bFileOutputMode ? 0 : (m_nFileOption & 0xF00) == 0x100 ? 60 : 30;
        m_pCaptionTimers->Start(nRate, std::move(fnShow));
    }
    return 1;
}

// Of pszObject only whether it is empty matters. With a name the scene is neither emptied nor
// exchanged; without one it is removed. Unless bKeep is set, the last frame is read back and put
// on the output in both cases.
int CKwOutputInterfaceWnd::Clear3DScene(const char16_t* pszObject, int bKeep)
{
    if (!m_p3DRender) return 0;
    const bool bEmptyName = !pszObject || !pszObject[0];
    const auto resetScene = [this] {
        MakeMesh3DScene();
        Switch3DScene(0);
        RemoveMesh3DScene();
        RemoveLayerGroup(99);
        SwapCurrentScene(16);
    };
    m_pCaptionTimers->Stop();
    // About one output frame, waited before the lock is taken so that the renderer is not held up.
    if (!bKeep) Sleep(33);
    Lock3DRender();
    if (!m_bFileOutputMode) {
        SetMode_RequestStep(1);
        SetMode_RequestDraw(1);
    }
    if (!bKeep) {
        if (!m_bFileOutputMode) {
            // Requested before the read-back, so that the picture is drawn before it is captured.
            DoRequestDraw();
            DoRequestDraw();
        }
        CaptureRender(&m_fbOutputImage, 0);
        if (bEmptyName) {
            // The captured frame takes the place of the moving scene: the current scene is
            // emptied, a new one is made with the frame as a still, and resetScene then puts scene
            // 16 back.
            Pause3DMotion(-1);
            SwapCurrentSceneRender(19);
            Remove3DSceneCommon();
            MakeNewScene();
            SetPlainImage(&m_fbOutputImage, m_bCountingPass, 0);
            resetScene();
        }
        InstantPut(0, &m_fbOutputImage);
    } else if (bEmptyName) {
        Pause3DMotion(-1);
        Remove3DSceneCommon();
        resetScene();
    }
    // Runs on every path, since motion paused above would otherwise stay paused.
    Play3DMotion(-1);
    Play();
    if (!m_bFileOutputMode) SetMode_RequestDraw(0);
    Unlock3DRender();
    return 1;
}
