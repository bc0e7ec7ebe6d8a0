/*
 * Plays the steps of a layered caption through a 3D renderer. An in, action or out effect is built
 * as renderer objects in the plane's own build scene, then attached to the current scene as a
 * motion group whose number is kept in m_n3DAssign. When an effect ends, its group is read back
 * into the plane's working picture and put on air again as a still, so the next effect starts from
 * that picture. m_bSceneLive says that motion is running and must be stopped before a plane
 * changes, and m_bFramePending that a frame must pass before the motion state is asked for. Build
 * scenes are shared state, so they are opened, filled, selected and attached in that order under
 * the render lock. With a file output the waits count output frames.
 */
#include "system/playout/KwVideoLayerWnd.h"

#include <cstddef>
#include <string>
#include <utility>

#include "platform/Clock.h"
#include "platform/CString.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrSystemW64.h"
#include "system/output/KwOutputInterfaceWnd.h"
#include "system/output/OutputTextureMemory.h"
#include "system/output/SimpleWavePlay.h"
#include "system/playout/KwVideoBase.h"
#include "system/videowriters/MovieFirstFrame.h"

namespace {

// A step carrying this number has a blank plane and no layer element. KeyCompInEffectBlane acts on
// it, and BeginPlay skips it before looking up an element.
constexpr uint32_t kBlankLayerWnd = 9999;
constexpr const char16_t* kPlainType = u"Object_Plain_2DEffect";

// The fields of a layer's event record that the layer reads under their
// layer meaning.
static_assert(offsetof(VYR_EVENT_INFO_W, AudioMode) == 116);
static_assert(offsetof(VYR_EVENT_INFO_W, DirectPlay) == 292);
static_assert(offsetof(VYR_EVENT_INFO_W, Standby) == 296);
static_assert(offsetof(VYR_EVENT_INFO_W, GlobalOverlayMode) == 300);
static_assert(offsetof(VYR_EVENT_INFO_W, AnimeStartWaitMode) == 360);
static_assert(offsetof(VYR_EVENT_INFO_W, InEffect) == 380);
int SoundMode(const VYR_EVENT_INFO_W& ev) { return ev.AudioMode; }
int PreviousPictureFlag(const VYR_EVENT_INFO_W& ev) { return ev.DirectPlay; }
// Decides when a 3D scene is loaded: 2 in PrepareLayers, 1 when the plane enters (PlayIn), and
// with other values not before the action starts (PlayScene).
int SceneMode(const VYR_EVENT_INFO_W& ev) { return ev.Standby; }
// 0 leaves the step to the normal table. Other values make KeyCompInEffect play the layer, and 1
// also joins the earlier picture of the plane with the result.
int KeyCompositeFlag(const VYR_EVENT_INFO_W& ev) { return ev.GlobalOverlayMode; }
int FrameMode(const VYR_EVENT_INFO_W& ev) { return ev.AnimeStartWaitMode; }

// The renderer counts directions the other way round from the caption.
int MapDirection(int nDirection)
{
    // For 1 to 4 the result is 5 minus the direction: 1 gives 4 and 2 gives 3. Values outside that
    // range are treated like 1.
    switch (nDirection) {
    case 2: return 3;
    case 3: return 2;
    case 4: return 1;
    default: return 4;
    }
}

// The output interfaces' render lock for one scope; nestable.
class CRenderLock {
public:
    // Holding the lock by scope releases it on early returns too. The output must not be null and
    // must outlive this object.
    explicit CRenderLock(CKwOutputInterface* pOutput) : m_pOutput(pOutput) { m_pOutput->Lock3DRender(); }
    ~CRenderLock() { m_pOutput->Unlock3DRender(); }
    CRenderLock(const CRenderLock&) = delete;
    CRenderLock& operator=(const CRenderLock&) = delete;

private:
    CKwOutputInterface* m_pOutput;
};

// The path with the extension of its file name (from its last dot) replaced.
std::u16string WithExtension(const std::u16string& strPath, const char16_t* pszExtension)
{
    std::u16string s = strPath;
    const size_t nName = s.find_last_of(u"\\/");
    const size_t nDot = s.rfind(u'.');
    // A dot before the last separator belongs to a folder and must stay: "a.b\clip" becomes
    // "a.b\clip.MOV", while "clip.v1.avi" becomes "clip.v1.MOV".
    if (nDot != std::u16string::npos && (nName == std::u16string::npos || nDot > nName)) s.resize(nDot);
    return s + pszExtension;
}

bool Exists(const std::u16string& strPath) { return !strPath.empty() && CVyrFiles::FileStat(strPath.c_str()); }

// A movie's path from its record, which comes from a caption file and may
// lack its terminator.
std::u16string MoviePathOf(const VYR_MOVIE_INFO_W& movie)
{
    // The array size bounds the count, so a record filled to its last character still gives a path
    // of exactly that length.
    size_t n = 0;
    while (n < std::size(movie.MoviePath) && movie.MoviePath[n] != 0) ++n;
    return std::u16string(movie.MoviePath, n);
}

// The connect options' movie kind: 2 and 3 are AVI movies, 2 read through
// the board's own codec.
uint32_t MovieKind(uint32_t dwConnect) { return (dwConnect >> 8) & 0xF; }
const char16_t* MovieExtension(uint32_t dwConnect)
{
    // The kind sits in bits 8 to 11: options 0x0300 give kind 3 and .AVI, 0x0100 give kind 1 and
    // .MOV.
    const uint32_t n = MovieKind(dwConnect);
    return n == 2 || n == 3 ? u".AVI" : u".MOV";
}

void CopyWhole(CKWFrameBuffer* pDst, CKWFrameBuffer* pSrc, int nMode)
{
    // IsBuffer() is true here for a picture that holds no pixels. Null or empty pictures on either
    // side make the copy do nothing, so a caller that needs a blank result clears the target
    // first. Callers pass mode 0 to replace and 1 to lay the source over what is there.
    if (!pDst || !pSrc || pSrc->IsBuffer() || pDst->IsBuffer()) return;
    pDst->FbCopy(pSrc, 0, 0, LONG(pSrc->GetWidth()), LONG(pSrc->GetHeight()), 0, 0, nMode);
}

} // namespace

// The device side of the transition table for this variant.
class CKwVideoLayerWnd::CActions : public CKwVideoLayer::CPlaneActions {
public:
    explicit CActions(CKwVideoLayerWnd& layer) : m_layer(layer) {}

    // A plane without an element gives -1, just as a layer with nothing to start does. The effect
    // is then left as it was, because nothing on the plane changed. Nothing here waits, so the
    // result is 0.
    int Start(int nPlane, PlaneDo what, int bWait, int32_t& nEffect) override
    {
        CPT_CG_LAYER__LAYER_INFO* pInfo = m_layer.ElementOf(m_layer.m_nPlaneLayer[nPlane]);
        int nValue = -1;
        if (pInfo) {
            if (what == do_start_in) nValue = m_layer.PlayIn(nPlane, *pInfo, bWait);
            else if (what == do_start_action) nValue = m_layer.PlayAction(nPlane, *pInfo, bWait);
            else nValue = m_layer.PlayOut(nPlane, *pInfo, bWait);
        }
        // Kept for WaitStarted, which decides from it whether and how the plane is attached.
        m_layer.m_nStartValue[nPlane] = nValue;
        if (nValue != -1) nEffect = nValue;
        return 0;
    }

    int PlayNextItems(int nMask) override
    {
        if (nMask == 3) {
            // Every item group already exists as renderer objects: the take
            // goes to all motion at once.
            const int nResult = m_layer.WaitTake(m_layer.m_pnStatus, m_layer.m_pnTake);
            // A cancel must leave before the lock is taken and the motion released; taking the
            // lock after the wait also keeps it free while the operator has not yet pressed take.
            if (nResult != 0) return nResult;
            CRenderLock lock(m_layer.m_pOutput);
            m_layer.m_pOutput->Take3DMotion(-1);
            return 0;
        }
        // The group after the plane's takes so far; its objects exist.
        const int p = nMask == 2 ? 1 : 0;
        // Group 0 was placed by the action itself, and passing 0 would build objects again. A
        // count of 0 therefore gives group 1, and a count of 3 gives group 3. The null picture and
        // items are never read for a group above 0.
        const int nGroup = m_layer.m_nPlaneTakeCount[p] < 1 ? 1 : m_layer.m_nPlaneTakeCount[p];
        return m_layer.PlayNextItems(p, nullptr, 0, nullptr, nGroup, 0);
    }

    // Both planes were prepared without attaching: one build of both
    // scenes, or the one plane that has something attached alone.
    int WaitStarted(int nMask) override
    {
        // -1 means the plane has nothing new. 0 means only its working picture changed, so that
        // picture still has to be put into the build scene. Other values mean the objects are
        // already placed there and need attaching only.
        const int* v = m_layer.m_nStartValue;
        const bool b1 = (nMask & 1) && v[0] != -1, b2 = (nMask & 2) && v[1] != -1;
        if (b1 && b2) {
            m_layer.RebuildPlaneScenes(v[0] == 0, v[1] == 0);
        } else if (b1 || b2) {
            const int p = b1 ? 0 : 1;
            if (v[p] != 0) m_layer.AttachPlaneScene(p);
            else m_layer.PutPlaneImage(p);
        }
        return 0;
    }

private:
    CKwVideoLayerWnd& m_layer;
};

// ---- The output ----

CKwOutputInterfaceWnd* CKwVideoLayerWnd::WndOutput() const
{
    // The cast gives null for a missing output and for an output of another class. IsFileMode()
    // returning 1 thus proves the result is not null, which WaitStep and PlaneShown rely on.
    return dynamic_cast<CKwOutputInterfaceWnd*>(m_pOutput);
}

// Methods that touch the renderer without a test of their own depend on their callers having
// checked this.
bool CKwVideoLayerWnd::HasRender() const
{
    return m_pOutput && m_pOutput->Get3DRender() && m_pOutput->Get3DCommon();
}

int CKwVideoLayerWnd::IsFileMode() const
{
    const CKwOutputInterfaceWnd* p = WndOutput();
    return p && p->IsFileOutputMode() ? 1 : 0;
}

// Handed on with the images that are placed, whereas IsFileMode() governs the waits and the
// request modes.
int CKwVideoLayerWnd::FileFlag() const
{
    const CKwOutputInterfaceWnd* p = WndOutput();
    return p ? p->IsOutputFileActive() : 0;
}

int64_t CKwVideoLayerWnd::FileFrame() const
{
    const CKwOutputInterfaceWnd* p = WndOutput();
    const int64_t* pCounter = p ? p->GetOutputFileCounterPtr() : nullptr;
    // Without a counter the frame number is 0, so the take and wait marks stay 0 for outputs that
    // do not write a file.
    return pCounter ? *pCounter : 0;
}

// Used around changes to the scene: step requests go on before draw requests, and RequestModesOff
// takes them back in reverse order. A file output is left out of both.
void CKwVideoLayerWnd::RequestModesOn()
{
    if (IsFileMode()) return;
    m_pOutput->SetMode_RequestStep(1);
    m_pOutput->SetMode_RequestDraw(1);
}

void CKwVideoLayerWnd::RequestModesOff()
{
    if (IsFileMode()) return;
    m_pOutput->SetMode_RequestDraw(0);
    m_pOutput->SetMode_RequestStep(0);
}

void CKwVideoLayerWnd::ReadBack(int nPlane)
{
    CKWFrameBuffer* pImage = m_pPlaneImage[nPlane];
    if (pImage->IsBuffer()) return;
    // A plane that was never attached or cannot be captured ends up blank; otherwise the picture
    // of an earlier effect would come back on air as this plane's still.
    if (m_n3DAssign[nPlane] < 0 || !m_pOutput->CaptureRender(pImage, m_n3DAssign[nPlane])) pImage->Clear();
}

void CKwVideoLayerWnd::EmptyBuildCopy(int nScene)
{
    // The first swap makes the numbered scene current so that the removal hits it, and the second
    // puts the previous current scene back. Without the second swap the emptied scene would stay
    // in the build area.
    m_pOutput->SwapCurrentScene(nScene);
    m_pOutput->Remove3DSceneCommon();
    m_pOutput->SwapCurrentScene(nScene);
}

void CKwVideoLayerWnd::StopWave() { VyrSystemObjects().m_WavePlay.Stop(); }

int CKwVideoLayerWnd::FrameError(int64_t nError)
{
    // The int results of the steps cannot carry a 64-bit frame error, so it is stored here and 1
    // tells the callers to stop.
    m_nPendingError = nError;
    return 1;
}

// ---- Slots 1 to 4 ----

int CKwVideoLayerWnd::PrepareLayers()
{
    // Timers of the previous caption stop before the timer set is told of a new one and before
    // scenes are loaded for it.
    StopSceneTimers();
    m_sceneTimers.NewLayerCaption();
    PreparePlanes();
    m_nPlaneEffect[0] = m_nPlaneEffect[1] = pe_none;
    // A missing renderer is not reported here; StepEffect raises the connection error once a step
    // is played.
    if (!HasRender()) return 1;
    CRenderLock lock(m_pOutput);
    for (int n = 1; n <= GetLayerInfoCount(); ++n) {
        const CPT_CG_LAYER__LAYER_INFO* pInfo = ElementOf(uint32_t(n));
        if (!pInfo || !pInfo->pszScenePath || SceneMode(*EventOf(pInfo)) != 2) continue;
        // Layer n keeps its scene in slot 20 + n, so layer 3 uses slot 23. The slot is swapped in,
        // emptied and loaded, and the swap at the end of the loop stores it again. The two swaps
        // must stay paired, also when loading fails.
        m_pOutput->SwapCurrentScene(20 + n);
        m_pOutput->Remove3DSceneCommon();
        // A scene that failed to load must not be found stored later.
        if (m_pOutput->Preload3DScene(pInfo->pszScenePath)) LoadSceneTimers(uint32_t(n), 20 + n, pInfo->pszScenePath);
        else m_pOutput->Remove3DSceneCommon();
        m_pOutput->SwapCurrentScene(20 + n);
    }
    return 1;
}

int CKwVideoLayerWnd::ClearLayers()
{
    StopSceneTimers();
    ClearLayerScenes();
    return 1;
}

void CKwVideoLayerWnd::BeginPlay(int bFirstTake)
{
    // Both marks start at the same frame, so an automatic wait of the first step counts from here
    // whichever mark it uses.
    m_llTakeFrame = m_llWaitStart = FileFrame();
    if (!HasRender()) return;
    const VYR_LAYER_STEP_INFO& first = m_layerList.Step[0];
    if (!bFirstTake) {
        // The picture already on the output becomes the still of one plane. If the first step uses
        // both planes it goes to plane 2, which lies beneath plane 1. If it uses neither, nothing
        // is taken over.
        const int p = first.Plane2LayerNo != 0 ? 1 : first.Plane1LayerNo != 0 ? 0 : -1;
        if (p >= 0) {
            CopyWhole(m_pPlaneImage[p], m_pOutput->GetOutputImage(), 0);
            m_nPlaneEffect[p] = pe_cut;
        }
        RebuildPlaneScenesFromImages();
        return;
    }
    // A standby picture that is already shown counts as a finished cut, so the plane is treated as
    // a still and not as empty.
    for (int p = 0; p < 2; ++p)
        if (m_bStandbyShown[p]) m_nPlaneEffect[p] = pe_cut;
    RebuildPlaneScenes(1, 1);
    for (int p = 0; p < 2; ++p) {
        const uint32_t nLayer = StepLayer(&first, p);
        if (nLayer == 0 || nLayer == kBlankLayerWnd || !m_bStandbyShown[p]) continue;
        const CPT_CG_LAYER__LAYER_INFO* pInfo = ElementOf(nLayer);
        // What moves by itself from its first frame needs no frame first.
        if (pInfo && (pInfo->pMovie || pInfo->pScroll || pInfo->AnimeCount() > 0)) m_bFramePending = 0;
    }
}

void CKwVideoLayerWnd::EndPlay()
{
    // A layer's timer left on air at the last step's stop counts on while
    // the caption stands: its planes stay on air, and the picture read back
    // only serves what follows (an out effect, the next caption's
    // entrance).
    const bool bKeepOnAir = m_bPlayedOut && HasRender() && (TimersStayLive(0) || TimersStayLive(1));
    // Otherwise what stays on air is the planes' pictures read back: no
    // timer of a layer's scene is shown any more.
    if (!bKeepOnAir) StopSceneTimers();
    if (!m_pOutput) return;
    for (int p = 0; p < 2; ++p) {
        if (HasRender()) ReadBack(p);
        else m_pPlaneImage[p]->Clear();
    }
    // Plane 2 replaces the output picture and plane 1 is then laid over it, which is the stacking
    // on air. Swapping the two copies would hide plane 1.
    CKWFrameBuffer* pOut = m_pOutput->GetOutputImage();
    CopyWhole(pOut, m_pPlaneImage[1], 0);
    CopyWhole(pOut, m_pPlaneImage[0], 1);
    // Putting the flat picture would cover the scene whose timer is still counting, so it is
    // skipped while the planes stay on air.
    if (!bKeepOnAir) m_pOutput->InstantPut(0, pOut);
}

// ---- Slot 5: the waits between steps ----

int CKwVideoLayerWnd::WaitStep(const VYR_LAYER_STEP_INFO* pStep, int32_t* pnStatus, int32_t* pnTake)
{
    if (!IsFileMode()) return CKwVideoLayer::WaitStep(pStep, pnStatus, pnTake);
    m_llWaitStart = FileFrame();
    // The wait kind is taken from the low 16 bits of the field.
    const int nKind = uint16_t(pStep->TakeType);
    if (nKind == wait_take) {
        const int nResult = WaitTake(pnStatus, pnTake);
        if (nResult != 0) return nResult;
        m_llTakeFrame = FileFrame();
        return 0;
    }
    // Kinds outside the three automatic ones do not wait at all.
    if (nKind < wait_auto1 || nKind > wait_auto3) return 0;
    const int64_t nOption = WndOutput()->GetOutputFileOption();
    // TakeWait counts frames with wait type 1, otherwise units of three frames, a tenth of a
    // second at 30 frames. A value of 5 gives 5 or 15 frames, and the rate test that follows can
    // double that to 10 or 30.
    int64_t n = m_layerList.LayerWaitType == 1 ? int64_t(pStep->TakeWait) : 3 * int64_t(pStep->TakeWait);
    if (nKind == wait_auto1 ? ((nOption >> 8) & 0xF) == 1 : (nOption & 0x100) != 0) n *= 2;
    // The first automatic kind counts from the moment this wait began, the other two from the last
    // take mark, so time spent on effects since then is already part of their wait.
    const int64_t nStart = nKind == wait_auto1 ? m_llWaitStart : m_llTakeFrame;
    while (FileFrame() < nStart + n) {
        const int64_t nError = WaitFrame();
        if (nError != 0) return FrameError(nError);
        // Checked after each frame, so that a pause or cancel is noticed within one frame of the
        // wait.
        const int nResult = CheckPause(pnStatus, pnTake);
        if (nResult != 0) return nResult;
    }
    // The mark moves by the planned length and not to the frame reached, so delays do not add up.
    // From a mark of 100 with waits of 30 the steps fall due at 130 and 160, even if the first was
    // passed at 133.
    if (nKind == wait_auto3) m_llTakeFrame += n;
    return 0;
}

// ---- Slot 6 ----

int CKwVideoLayerWnd::MakeStandbyMovieImage(const char16_t* pszPath, CKWFrameBuffer* pImage)
{
    if (!pszPath || !pImage) return 0;
    // Without an output the options are 0, which selects .MOV.
    const uint32_t dwConnect = m_pOutput ? m_pOutput->GetConnectOption() : 0;
    const std::u16string strMovie = WithExtension(pszPath, MovieExtension(dwConnect));
    CKWFrameBuffer first;
    if (LoadMovieFirstFrame(CString(strMovie.c_str()), first) != 0 || first.IsBuffer()) return 0;
    // An empty target takes the movie's own size. A target that already has a size keeps it, and
    // the frame is copied when the sizes match or scaled to fit when they differ.
    if (pImage->IsBuffer()) {
        *pImage = first;
    } else if (first.GetWidth() == pImage->GetWidth() && first.GetHeight() == pImage->GetHeight()) {
        CopyWhole(pImage, &first, 0);
    } else {
        first.SizeChange(pImage, LONG(pImage->GetWidth()), LONG(pImage->GetHeight()));
    }
    return 1;
}

// ---- Slots 7 and 8: blank and key-composite steps ----

int CKwVideoLayerWnd::StepIndexOf(const VYR_LAYER_STEP_INFO* pStep) const
{
    // Compared by address and not by content, since two steps of the table may hold the same
    // values.
    for (int i = 0; i < VYR_LAYER_STEP_MAX; ++i)
        if (pStep == &m_layerList.Step[i]) return i;
    return -1;
}

int CKwVideoLayerWnd::KeyCompInEffectBlane(const VYR_LAYER_STEP_INFO* pStep, int nPlane, int32_t* pnStatus,
                                           int32_t* pnTake)
{
    if (!pStep || StepLayer(pStep, nPlane) != kBlankLayerWnd || !HasRender()) return 0;
    // Mode 1 stops running effects without waiting for their end, and mask 0 empties no plane, so
    // what is on air becomes the working pictures that MergePlanes joins.
    const int nResult = EndAllPlanes(1, 0, pnStatus, pnTake);
    if (nResult != 0) return nResult;
    AddLogL3Format(u" CKwVideoLayerWnd::KeyCompInEffectBlane(nPlane=%d)", nPlane);
    MergePlanes(nPlane);
    m_nPlaneLayer[nPlane] = kBlankLayerWnd;
    m_nPlaneState[nPlane] = ps_clear;
    // The step is the layer's own copy of the table; a step given from
    // elsewhere is left alone.
    const int nIndex = StepIndexOf(pStep);
    // 0 means that the step uses no layer on this plane, so later passes over the step no longer
    // meet the blank number.
    if (nIndex >= 0) {
        if (nPlane == 0) m_layerList.Step[nIndex].Plane1LayerNo = 0;
        else m_layerList.Step[nIndex].Plane2LayerNo = 0;
    }
    return 0;
}

int CKwVideoLayerWnd::KeyCompInEffect(const VYR_LAYER_STEP_INFO* pStep, int nPlane, int32_t* pnStatus,
                                      int32_t* pnTake)
{
    if (!pStep || !HasRender()) return 0;
    const int nStart = nPlane == 0 ? pStep->Plane1StartState : pStep->Plane2StartState;
    const uint32_t nLayer = StepLayer(pStep, nPlane);
    // Only a layer that starts with this step qualifies. The range test also turns away 0, which
    // has no layer.
    if (nStart != 1 || nLayer < 1 || nLayer > uint32_t(GetLayerInfoCount())) return 0;
    CPT_CG_LAYER__LAYER_INFO* pInfo = ElementOf(nLayer);
    if (!pInfo) return 0;
    VYR_EVENT_INFO_W& ev = *reinterpret_cast<VYR_EVENT_INFO_W*>(pInfo->pLayerData);
    const int nKey = KeyCompositeFlag(ev);
    if (nKey == 0) return 0;
    // PlayNextItems has no parameters for these, so its take wait reads them from the members;
    // they must be set before the items are played.
    m_pnStatus = pnStatus;
    m_pnTake = pnTake;

    int nResult = EndAllPlanes(1, 0, pnStatus, pnTake);
    if (nResult != 0) return nResult;
    AddLogL3Format(u" CKwVideoLayerWnd::KeyCompInEffect(nPlane=%d)", nPlane);
    // Taken after EndAllPlanes has turned the effects into pictures and before MergePlanes
    // overwrites them. The join for key value 1 at the end needs them.
    const CKWFrameBuffer kept1 = *m_pPlaneImage[0], kept2 = *m_pPlaneImage[1];
    // What was on air moves to the other plane as one picture, which leaves this plane empty for
    // the layer.
    MergePlanes(1 - nPlane);
    m_nPlaneLayer[nPlane] = nLayer;

    const auto setEffect = [&](int nValue) {
        if (nValue != -1) m_nPlaneEffect[nPlane] = nValue;
    };
    if (m_bStandbyShown[nPlane]) {
        // The layer is already visible as its standby picture, so its entrance is skipped. The
        // flag is used up so that the next entrance plays.
        m_bStandbyShown[nPlane] = 0;
    } else {
        setEffect(PlayIn(nPlane, *pInfo, 1));
        // Stop 0 lets the entrance run to its end before it is frozen, so the action starts from
        // the finished picture.
        nResult = EndPlane(nPlane, 0, 0, pnStatus, pnTake);
        if (nResult != 0) return nResult;
    }

    const int nEnd = StepEndState(pStep, nPlane);
    if (nEnd == ps_in_dur || nEnd == ps_in_end) {
        m_nPlaneState[nPlane] = nEnd;
    } else {
        setEffect(PlayAction(nPlane, *pInfo, 1));
        const bool bItems = ev.InEffect.Type == 6 && pInfo->InItemCount() > 0;
        if (bItems) {
            // Group 0 was started by PlayAction, so counting begins at 1. Each further group waits
            // for its own take, and a cancel there ends the whole step.
            for (int g = 1; HasMoreItems(pInfo->pSlideIn, pInfo->InItemCount(), g); ++g) {
                nResult = PlayNextItems(nPlane, pInfo->pImage, pInfo->InItemCount(), pInfo->pSlideIn, g, 0);
                if (nResult != 0) return nResult;
            }
        }
        // Items alone are finished by EndPlane, which waits for the motion itself. With
        // animations, a roll or no items, WaitPlaneEffects does the waiting and EndPlane then
        // stops at once. Its argument is a plane mask: plane index 0 gives 1 and index 1 gives 2.
        const bool bWaitIdle = !bItems || pInfo->AnimeCount() > 0 || pInfo->pScroll;
        if (bWaitIdle) {
            if (!IsPlaneIdle(nPlane)) nResult = WaitPlaneEffects(nPlane + 1, pnStatus, pnTake);
            if (nResult == 0) nResult = EndPlane(nPlane, 1, 0, pnStatus, pnTake);
        } else {
            nResult = EndPlane(nPlane, 0, 0, pnStatus, pnTake);
        }
        if (nResult != 0) return nResult;
        // The action has been played out by now, so end states other than the two action states
        // are recorded as a stay.
        m_nPlaneState[nPlane] = nEnd == ps_act_end ? ps_act_end : nEnd == ps_act_dur ? ps_act_dur : ps_stay;
    }

    if (nKey == 1) {
        if (nPlane == 1) {
            CKWFrameBuffer kept = kept2;
            CopyWhole(m_pPlaneImage[1], &kept, 1);
        } else {
            CKWFrameBuffer under = kept1;
            CopyWhole(&under, m_pPlaneImage[0], 1);
            CopyWhole(m_pPlaneImage[0], &under, 0);
        }
        // The join changes only working pictures, which are not on air until the scenes are
        // rebuilt from them.
        RebuildPlaneScenesFromImages();
    }
    return 0;
}

// ---- Slot 9 ----

int CKwVideoLayerWnd::StepEffect(const VYR_LAYER_STEP_INFO* pStep, int32_t* pnStatus, int32_t* pnTake, int bEnd1,
                                 int bEnd2, int nAction1, int nAction2, CPT_CG_LAYER__LAYER_INFO*,
                                 CPT_CG_LAYER__LAYER_INFO*, DATA_LAYER_INFO*, DATA_LAYER_INFO*)
{
    if (!HasRender()) {
        // The error code goes into the member while 1 ends the step, the same way FrameError
        // reports a failed frame.
        m_nPendingError = ERROR_KWVIDEO_NOT_CONNECTION;
        return 1;
    }
    m_pnStatus = pnStatus;
    m_pnTake = pnTake;
    // Reset for each step, because WaitStarted would otherwise attach a plane on the strength of
    // an earlier step's value.
    m_nStartValue[0] = m_nStartValue[1] = -1;
    CActions actions(*this);
    return StepEffectByTable(actions, pStep, pnStatus, pnTake, bEnd1, bEnd2, nAction1, nAction2);
}

// ---- Slots 10 and 11: ending planes ----

int CKwVideoLayerWnd::WaitMotionEnd(int nGroup, int32_t* pnStatus, int32_t* pnTake, int& nPauseResult)
{
    // Status 3 means the group has finished, and group -1 asks for the whole scene. A failed frame
    // returns 1. A pause or cancel returns 0 with its value in nPauseResult, so that the caller
    // still stops and freezes the planes before passing it on.
    while (m_pOutput->Get3DMotionStatus(nGroup) != 3) {
        const int64_t nError = WaitFrame();
        if (nError != 0) return FrameError(nError);
        nPauseResult = CheckPause(pnStatus, pnTake);
        if (nPauseResult != 0) break;
    }
    return 0;
}

bool CKwVideoLayerWnd::TimersStayLive(int nPlane) const
{
    // A 3D layer's timer on air counts on while the caption stands, as a 3D
    // caption's does: the act of the last step stops with that plane's scene
    // left on air, not its picture read back. A file output's play ends its
    // movie.
    return !IsFileMode() && m_nPlaneEffect[nPlane] == pe_3d && m_nTimersShown[nPlane] != 0 &&
           m_nCurrentStep + 1 >= StepCount();
}

// Mode 0 lets running motion finish first, and mode 1 stops it where it is. nPlanes is a mask of
// the planes to empty: 1 for plane 1, 2 for plane 2, 3 for both. The other planes keep their last
// picture as a still.
int CKwVideoLayerWnd::EndAllPlanes(int nMode, int nPlanes, int32_t* pnStatus, int32_t* pnTake)
{
    m_bOutPending[0] = m_bOutPending[1] = 0;
    if (!HasRender()) return 0;
    // A scene attached just now has not been rendered yet, so neither its motion state nor its
    // picture can be used before one frame has passed.
    if (m_bFramePending) {
        const int64_t nError = WaitFrame();
        if (nError != 0) return FrameError(nError);
    }
    int nResult = 0;
    if (m_bSceneLive && nMode == 0 && WaitMotionEnd(-1, pnStatus, pnTake, nResult) != 0) return 1;

    CRenderLock lock(m_pOutput);
    RequestModesOn();
    // Motion must stand still while planes are captured, or the two pictures would come from
    // different moments.
    m_pOutput->Pause3DMotion(-1);
    if (m_nPlaneEffect[0] == pe_movie || m_nPlaneEffect[1] == pe_movie) StopWave();
    bool bChanged[2] = {false, false};
    for (int p = 0; p < 2; ++p) {
        if (nPlanes & (1 << p)) {
            m_pPlaneImage[p]->Clear();
            // A plane that was already empty is not marked as changed, which spares it a new
            // still.
            if (m_nPlaneEffect[p] != pe_none) {
                m_nPlaneEffect[p] = pe_none;
                bChanged[p] = true;
            }
        } else if (m_nPlaneEffect[p] >= pe_slide && !(nMode == 1 && TimersStayLive(p))) {
            ReadBack(p);
            m_nPlaneEffect[p] = pe_cut;
            bChanged[p] = true;
        }
    }
    m_pOutput->Pause3DMotion(-1);
    RequestModesOff();
    // Two changed planes are rebuilt together so that they appear in one switch; a single one is
    // exchanged alone and the other plane is not touched.
    if (bChanged[0] && bChanged[1]) RebuildPlaneScenesFromImages();
    else if (bChanged[0] || bChanged[1]) PutPlaneImage(bChanged[0] ? 0 : 1);
    m_pOutput->Play3DMotion(-1);
    m_pOutput->Play();
    m_pOutput->DoRequestDraw();
    m_bSceneLive = 0;
    m_bFramePending = 0;
    // This is a pause or cancel met during the wait for the motion; the planes have been stopped
    // properly in the meantime.
    return nResult;
}

// Ends one plane while the other may go on moving. bStop 1 skips the wait for its motion, and bOut
// empties the plane instead of keeping its last picture.
int CKwVideoLayerWnd::EndPlane(int nPlane, int bStop, int bOut, int32_t* pnStatus, int32_t* pnTake)
{
    // Read now because EndAllPlanes clears the flags of both planes.
    const int bOtherOut = m_bOutPending[1 - nPlane];
    m_bOutPending[nPlane] = 0;
    if (!HasRender()) return 0;
    if (m_bFramePending) {
        const int64_t nError = WaitFrame();
        if (nError != 0) return FrameError(nError);
    }
    // Without live motion the plane is already a still, and there is nothing to stop or read back.
    if (!m_bSceneLive) return 0;
    int nResult = 0;
    if (bStop != 1 && WaitMotionEnd(m_n3DAssign[nPlane], pnStatus, pnTake, nResult) != 0) return 1;

    // When the scene as a whole has come this far, the other plane has nothing left to protect and
    // both are ended in one go.
    if (m_pOutput->Get3DMotionStatus(-1) >= 2) {
        // Ending plane index 1 with an out effect gives mask 2, or 3 when plane 1 has an out
        // effect pending too. Without an out effect the mask is 0 and the pictures are kept.
        const int nPlanes = !bOut ? 0 : bOtherOut ? 3 : 1 << nPlane;
        // A failed frame or a cancel while the other plane is waited for is
        // not lost behind the result of this plane's own wait.
        const int nAll = EndAllPlanes(bStop, nPlanes, pnStatus, pnTake);
        return nResult != 0 ? nResult : nAll;
    }
    if (bStop == 1 && bOut != 1 && TimersStayLive(nPlane)) return nResult;
    CRenderLock lock(m_pOutput);
    // Only this plane's group is paused, so an effect on the other plane runs on without a jump.
    m_pOutput->Pause3DMotion(m_n3DAssign[nPlane]);
    if (m_nPlaneEffect[nPlane] == pe_movie) StopWave();
    if (bOut == 1) {
        m_pPlaneImage[nPlane]->Clear();
        m_nPlaneEffect[nPlane] = pe_none;
    } else {
        ReadBack(nPlane);
        m_nPlaneEffect[nPlane] = pe_cut;
    }
    PutPlaneImage(nPlane);
    m_bFramePending = 0;
    return nResult;
}

// ---- Slots 12 to 15 ----

int CKwVideoLayerWnd::IsAllIdle()
{
    // A still scene or a missing renderer counts as idle, so a loop that waits for idle cannot
    // hang on it.
    return !m_bSceneLive || !HasRender() || m_pOutput->Get3DMotionStatus(-1) == 3 ? 1 : 0;
}

int CKwVideoLayerWnd::IsPlaneIdle(int nPlane)
{
    return !m_bSceneLive || !HasRender() || m_pOutput->Get3DMotionStatus(m_n3DAssign[nPlane & 1]) == 3 ? 1 : 0;
}

int64_t CKwVideoLayerWnd::WaitFrame()
{
    // A file output's timers count the frames: each one's digits are drawn
    // before the frame is rendered.
    m_sceneTimers.Frame();
    m_bFramePending = 0;
    return m_pOutput ? m_pOutput->WaitNextFrame(1) : ERROR_KWVIDEO_NOT_CONNECTION;
}

int CKwVideoLayerWnd::OnStartDelayEnd()
{
    // In a file output the first automatic wait must count from the end of the start delay and not
    // from the frame where BeginPlay set the marks.
    m_llTakeFrame = m_llWaitStart = FileFrame();
    return 0;
}

// ---- Attaching planes ----

void CKwVideoLayerWnd::AttachPlaneScene(int nPlane) { AttachScene(nPlane, 0); }

void CKwVideoLayerWnd::PutPlaneImage(int nPlane)
{
    CRenderLock lock(m_pOutput);
    const int nScene = SceneOf(nPlane);
    // The picture has to be in the plane's build scene before AttachScene, which fetches the scene
    // by its number.
    m_pOutput->SelectOrMakeScene(nScene);
    m_pOutput->SetPlainImage(m_pPlaneImage[nPlane], FileFlag(), 0);
    m_pOutput->SelectScene(nScene);
    AttachScene(nPlane, 1);
}

void CKwVideoLayerWnd::AttachScene(int nPlane, int bStill)
{
    CRenderLock lock(m_pOutput);
    const int nScene = SceneOf(nPlane);
    // In a live scene only this plane's group is halted. Otherwise nothing else is moving, and the
    // whole scene is paused with request drawing switched on.
    if (m_bSceneLive) {
        m_pOutput->Pause3DMotion(m_n3DAssign[nPlane]);
    } else {
        RequestModesOn();
        m_pOutput->Pause3DMotion(-1);
    }
    const int bSelect = m_pOutput->GetComposeSelect();
    // Replaces the plane's old group by the new scene. The number returned may differ from the old
    // one, so it has to be stored before any later pause, capture or take for this plane.
    m_n3DAssign[nPlane] = m_pOutput->DetachAttachScene2(nScene, nPlane == 1 ? 1 : 0, -1, m_n3DAssign[nPlane], 0,
                                                        bSelect ? -1 : 99, bSelect ? 99 : -1);
    // Called once the old group is off, so the timers of the layer that leaves stop only after its
    // scene has been replaced.
    PlaneShown(nPlane, bStill);
    // The attached scene now lives in the current scene. Left filled, the build scene would mix
    // these objects into the plane's next effect.
    EmptyBuildCopy(nScene);
    if (m_bSceneLive) {
        m_pOutput->Play3DMotion(m_n3DAssign[nPlane]);
    } else {
        m_pOutput->Play3DMotion(-1);
        m_pOutput->Play();
        if (bStill) {
            // A still needs no free-running renderer: it keeps drawing on
            // request.
            if (!IsFileMode()) m_pOutput->SetMode_RequestDraw(0);
        } else {
            RequestModesOff();
            m_bSceneLive = 1;
        }
    }
    // EndPlane and EndAllPlanes wait for a frame on this flag before they ask for the motion
    // state.
    m_bFramePending = 1;
}

void CKwVideoLayerWnd::PutPlainImages(int bPut1, int bPut2)
{
    const int bPut[2] = {bPut1, bPut2};
    for (int p = 0; p < 2; ++p) {
        // A plane not named here already has its effect objects in the build scene, and a plain
        // image would be added to them.
        if (!bPut[p]) continue;
        m_pOutput->SelectOrMakeScene(SceneOf(p));
        m_pOutput->SetPlainImage(m_pPlaneImage[p], FileFlag(), 0);
        m_pOutput->SelectScene(SceneOf(p));
    }
}

void CKwVideoLayerWnd::AttachBothFromBuildArea()
{
    // A new scene makes the earlier group numbers void, so both planes are attached again even
    // when only one has changed.
    m_pOutput->MakeNewScene();
    for (int p = 0; p < 2; ++p) m_n3DAssign[p] = m_pOutput->AttachScene_CurrentFromTemp(SceneOf(p), -1, p, 0);
    // Both callers hold the render lock at this point.
    if (CKwOutputInterfaceWnd* pWnd = WndOutput()) pWnd->MakeTimerObjectsLocked(1);
}

void CKwVideoLayerWnd::RebuildPlaneScenes(int bPut1, int bPut2)
{
    CRenderLock lock(m_pOutput);
    RequestModesOn();
    m_pOutput->Pause3DMotion(-1);
    // The stills must be in the build scenes before both are attached in the next call.
    PutPlainImages(bPut1, bPut2);
    AttachBothFromBuildArea();
    m_pOutput->MakeMesh3DScene();
    m_pOutput->Switch3DScene(1);
    PlaneShown(0, bPut1);
    PlaneShown(1, bPut2);
    EmptyBuildCopy(12);
    EmptyBuildCopy(13);
    m_pOutput->Play3DMotion(-1);
    m_pOutput->Play();
    // Two stills need no running renderer, so the scene is not live. One moving plane is enough to
    // make it live, and the other plane's still is then part of it.
    if (bPut1 && bPut2) {
        if (!IsFileMode()) m_pOutput->SetMode_RequestDraw(0);
        m_bSceneLive = 0;
    } else {
        RequestModesOff();
        m_bSceneLive = 1;
    }
    m_bFramePending = 1;
}

// The counterpart of RebuildPlaneScenes for two stills: both working pictures go on air in one
// rebuild, and the result is not live. Both pictures must be up to date, since whatever the planes
// showed before is replaced.
void CKwVideoLayerWnd::RebuildPlaneScenesFromImages()
{
    CRenderLock lock(m_pOutput);
    PutPlainImages(1, 1);
    AttachBothFromBuildArea();
    m_pOutput->RebuildCurrentScene();
    PlaneShown(0, 1);
    PlaneShown(1, 1);
    EmptyBuildCopy(12);
    EmptyBuildCopy(13);
    m_bSceneLive = 0;
    m_bFramePending = 1;
}

// Joins both planes into the one given by nKeep and empties the other. The join is made in plane
// 2's picture because plane 1 has to lie on top; with nKeep 0 it is then copied over to plane 1.
// The order of the copies and the clearing matters for that reason.
void CKwVideoLayerWnd::MergePlanes(int nKeep)
{
    CRenderLock lock(m_pOutput);
    ReadBack(0);
    ReadBack(1);
    CopyWhole(m_pPlaneImage[1], m_pPlaneImage[0], 1);
    if (nKeep == 0) CopyWhole(m_pPlaneImage[0], m_pPlaneImage[1], 0);
    m_pPlaneImage[nKeep == 0 ? 1 : 0]->Clear();
    RebuildPlaneScenesFromImages();
    m_bFramePending = 0;
}

// Adds to whatever scene is in the build area, so the caller must have loaded or swapped in the
// layer's scene first and must store it afterwards.
void CKwVideoLayerWnd::AddBackgroundObject(int nPlane)
{
    CKWFrameBuffer* pImage = m_pPlaneImage[nPlane];
    const int nId = m_pOutput->AddObject(m_pOutput->GetLayer(255), kPlainType, u"前画面");
    m_pOutput->Set2DEffectInfo(nId, 30, 0, 0);
    // The object exists without a texture when the plane has no picture to show.
    if (pImage->IsBuffer()) return;
    VYR3D_TEXTURE_HEADER h = KwOutputTextureHeader(1, int(pImage->GetWidth()), int(pImage->GetHeight()));
    h.nBlend = 0;
    // The working picture changes while the scene lives: the library copies it.
    m_pOutput->SetTexture(nId, &h, pImage->GetBufferByte(), MemReleaseMode_Copy);
}

// ---- The window actions ----

int CKwVideoLayerWnd::CutIn(int nPlane, CKWFrameBuffer* pImage, int bAttach)
{
    CKWFrameBuffer* pWork = m_pPlaneImage[nPlane];
    // The copy covers just the size of the source and does nothing for an empty one, so without
    // clearing first, parts of the old picture would remain.
    pWork->Clear();
    CopyWhole(pWork, pImage, 0);
    // When both planes start together the caller passes 0, and WaitStarted puts the picture on air
    // later.
    if (bAttach) PutPlaneImage(nPlane);
    return pe_cut;
}

int CKwVideoLayerWnd::CutOut(int nPlane, int bAttach)
{
    m_pPlaneImage[nPlane]->Clear();
    if (bAttach) PutPlaneImage(nPlane);
    return pe_cut;
}

void CKwVideoLayerWnd::Place2DEffects(int nPlane, const CEffectObject& first, const CEffectObject* pSecond,
                                      int bAttach)
{
    // The nested locks taken by AttachPlaneScene are allowed. Without bAttach the objects stay in
    // the build scene until WaitStarted brings both planes on air together.
    CRenderLock lock(m_pOutput);
    const int nScene = SceneOf(nPlane), bFile = FileFlag();
    m_pOutput->SelectOrMakeScene(nScene);
    const auto place = [&](const CEffectObject& o, int nOrder) {
        m_pOutput->Set2DEffectImage(o.pImage, o.nEffect, o.nDirection, o.fLength, o.nDelay, 0, 0, 0, 1, bFile,
                                    nOrder);
    };
    // A single object gets order 0; of a pair the first gets 1 and the second 2.
    place(first, pSecond ? 1 : 0);
    if (pSecond) place(*pSecond, 2);
    m_pOutput->SelectScene(nScene);
    if (bAttach) AttachPlaneScene(nPlane);
}

void CKwVideoLayerWnd::PlaceDve(int nPlane, CKWFrameBuffer* pImage, int bIn, int nDirection, int nSpeed, int bAttach)
{
    CRenderLock lock(m_pOutput);
    const int nScene = SceneOf(nPlane);
    m_pOutput->SelectOrMakeScene(nScene);
    m_pOutput->Set3DDveImage(pImage, bIn, nDirection, nSpeed, FileFlag());
    m_pOutput->SelectScene(nScene);
    if (bAttach) AttachPlaneScene(nPlane);
}

int CKwVideoLayerWnd::PlayIn(int nPlane, CPT_CG_LAYER__LAYER_INFO& e, int bAttach)
{
    VYR_EVENT_INFO_W& ev = *reinterpret_cast<VYR_EVENT_INFO_W*>(e.pLayerData);
    const uint32_t nLayer = m_nPlaneLayer[nPlane];
    // A scene has no separate entrance, so -1 is returned and the previous content stays on air.
    // The entrance is used to get the scene ready for PlayScene.
    if (e.pszScenePath) {
        const int nMode = SceneMode(ev), bPrevious = PreviousPictureFlag(ev);
        const int nSlot = int(20 + nLayer);
        if (nMode == 1) {
            CRenderLock lock(m_pOutput);
            m_pOutput->SwapCurrentScene(nSlot);
            m_pOutput->Remove3DSceneCommon();
            if (m_pOutput->Preload3DScene(e.pszScenePath)) {
                LoadSceneTimers(nLayer, nSlot, e.pszScenePath);
                // The previous picture can only be added after loading, since the slot is emptied
                // before it.
                if (bPrevious) AddBackgroundObject(nPlane);
            } else {
                m_pOutput->Remove3DSceneCommon();
            }
            m_pOutput->SwapCurrentScene(nSlot);
        } else if (nMode == 2 && bPrevious) {
            CRenderLock lock(m_pOutput);
            m_pOutput->SwapCurrentScene(nSlot);
            AddBackgroundObject(nPlane);
            m_pOutput->SwapCurrentScene(nSlot);
        }
        return -1;
    }
    // A movie starts with the action; until then the plane keeps what it shows.
    if (e.pMovie) return -1;

    CKWFrameBuffer* pNew = e.pImage;
    // With start mode 1 the entering picture comes from the output and not from the layer.
    if (e.pScroll && e.pScroll->RollStartMode == 1) pNew = m_pOutput->GetOAImage();
    CKWFrameBuffer* pOld = m_pPlaneImage[nPlane];
    // Pattern carries the direction, or for type 8 the effect number, while Dir carries the option
    // that selects a variant of the type.
    const int nDirection = ev.InEffect.Pattern, nSpeed = ev.InEffect.Speed, nOption = ev.InEffect.Dir;
    const int nMapped = MapDirection(nDirection);
    const float fSpeed = float(nSpeed);
    switch (ev.InEffect.Type) {
    // Types 2, 3 and 5 place the new and the old picture as a pair and differ in the effect codes:
    // type 3 uses 5 and 6, type 5 uses 3 and 4, and type 2 uses 3 and 6 with option 2, otherwise 5
    // and 4.
    case 2: {
        const bool bTwo = nOption == 2;
        const CEffectObject in{pNew, bTwo ? 3 : 5, nMapped, fSpeed, 0}, out{pOld, bTwo ? 6 : 4, nMapped, fSpeed, 0};
        Place2DEffects(nPlane, in, &out, bAttach);
        return pe_slide;
    }
    case 3: {
        const CEffectObject in{pNew, 5, nMapped, fSpeed, 0}, out{pOld, 6, nMapped, fSpeed, 0};
        Place2DEffects(nPlane, in, &out, bAttach);
        return pe_slide;
    }
    case 5: {
        const CEffectObject in{pNew, 3, nMapped, fSpeed, 0}, out{pOld, 4, nMapped, fSpeed, 0};
        Place2DEffects(nPlane, in, &out, bAttach);
        return pe_slide;
    }
    case 4:
        Place2DEffects(nPlane, CEffectObject{pNew, 7, 0, fSpeed, 0}, nullptr, bAttach);
        return pe_fade;
    case 7:
        PlaceDve(nPlane, pNew, 1, nDirection, nSpeed, bAttach);
        return pe_dve;
    case 8: {
        const int nIn = CKwOutputInterface::GetEffectType(nDirection, 1);
        // An effect number without an entering effect falls back to a cut.
        if (nIn == 0) return CutIn(nPlane, pNew, bAttach);
        const int nOut = CKwOutputInterface::GetEffectType(nDirection, 0);
        const int nDir = CKwOutputInterface::GetEffectDirection(nDirection);
        if (nOption == 1) {
            const CEffectObject out{pOld, nOut, nDir, fSpeed, 0};
            Place2DEffects(nPlane, CEffectObject{pNew, nIn, nDir, fSpeed, 0}, &out, bAttach);
        } else if (nOption == 2) {
            // The old picture leaves during the first half and the new one follows with that half
            // as its delay. A speed of 15 gives 7 for the old and 8 after a delay of 7 for the
            // new, so the total stays 15 for odd values too.
            const int nHalf = nSpeed / 2;
            const CEffectObject out{pOld, nOut, nDir, float(nHalf), 0};
            Place2DEffects(nPlane, CEffectObject{pNew, nIn, nDir, float(nSpeed - nHalf), nHalf}, &out, bAttach);
        } else if (nOption == 3) {
            // The old picture has length 0 and the full speed as its delay, so it stays beneath
            // until the new one has arrived.
            const CEffectObject out{pOld, 2, nDir, 0.0f, nSpeed};
            Place2DEffects(nPlane, CEffectObject{pNew, nIn, nDir, fSpeed, 0}, &out, bAttach);
        } else {
            Place2DEffects(nPlane, CEffectObject{pNew, nIn, nDir, fSpeed, 0}, nullptr, bAttach);
        }
        return pe_dve;
    }
    case 6: {
        if (e.InItemCount() == 0 || e.pScroll) {
            // Written into the layer's own record: the later action tests for type 6 and would
            // otherwise expect items that do not exist or that a roll replaces.
            ev.InEffect.Type = 1;
            return CutIn(nPlane, pNew, bAttach);
        }
        CKWFrameBuffer* pWork = m_pPlaneImage[nPlane];
        // Option 2 shows the new picture with holes where the items will arrive, option 1 keeps
        // the old picture, and other values start from an empty plane. The items themselves are
        // placed by the action.
        if (nOption == 2) {
            pWork->Clear();
            CopyWhole(pWork, pNew, 0);
            for (int i = 0; i < e.InItemCount(); ++i) {
                const VYR_SLIDE_INFO& item = e.pSlideIn[i];
                CKwOutputInterface::ClearFrameRect(pWork, item.DstX, item.DstY, item.SrcWidth, item.SrcHeight);
            }
        } else if (nOption != 1) {
            pWork->Clear();
        }
        if (bAttach) PutPlaneImage(nPlane);
        return pe_cut;
    }
    default:
        return CutIn(nPlane, pNew, bAttach);
    }
}

int CKwVideoLayerWnd::PlayMovie(int nPlane, CPT_CG_LAYER__LAYER_INFO& e, int bAttach)
{
    const VYR_EVENT_INFO_W& ev = *EventOf(&e);
    const uint32_t dwConnect = m_pOutput->GetConnectOption();
    const std::u16string strPath = MoviePathOf(*e.pMovie);
    std::u16string strMovie = WithExtension(strPath, MovieExtension(dwConnect));
    std::u16string strSound;
    if (m_pOutput->GetEnableMovieAudio() && SoundMode(ev) == 2) {
        strSound = WithExtension(strPath, u".wav");
        // A missing sound file does not stop the movie; it plays without a separate sound.
        if (!Exists(strSound)) strSound.clear();
    }
    // A missing movie is replaced by the layer's picture as a cut. This test needs the real file
    // name, so it comes before the extension is changed for the codec.
    if (!Exists(strMovie)) return CutIn(nPlane, e.pImage, bAttach);
    // That board's movies are read through its own codec, named by the
    // texture's path.
    if (MovieKind(dwConnect) == 2) strMovie = WithExtension(strMovie, u".matrox");
    CRenderLock lock(m_pOutput);
    const int nScene = SceneOf(nPlane);
    m_pOutput->SelectOrMakeScene(nScene);
    const int nId = m_pOutput->AddObject(m_pOutput->GetLayer(6), kPlainType, u"image");
    m_pOutput->Set2DEffectInfo(nId, 30, 0, 0);
    VYR3D_TEXTURE_HEADER h{};
    h.fTexRect[2] = h.fTexRect[3] = 1.0f;
    h.fOpacity = 1.0f;
    h.nLoopCount = e.pMovie->MovieLoopCnt;
    h.nDataKind = 1;
    // The path is a local string that ends with this method, so the copy mode is required here.
    m_pOutput->SetTexture(nId, &h, strMovie.data(), MemReleaseMode_Copy);
    m_pOutput->Set2DEffectInfo(nId, 512, 0, 0);
    if (!strSound.empty()) m_pOutput->SetSoundPath(0, strSound.c_str());
    m_pOutput->SelectScene(nScene);
    if (bAttach) AttachPlaneScene(nPlane);
    return pe_movie;
}

int CKwVideoLayerWnd::PlayScene(int nPlane, CPT_CG_LAYER__LAYER_INFO& e, uint32_t nLayer, int bAttach)
{
    const VYR_EVENT_INFO_W& ev = *EventOf(&e);
    const int nScene = SceneOf(nPlane), nSlot = int(20 + nLayer);
    CRenderLock lock(m_pOutput);
    if (m_pOutput->GetTempSceneHandle(nSlot)) {
        // The first swap brings the stored scene into the build area and the second hands it to
        // the plane's build scene, so no loading delays the start.
        m_pOutput->SwapCurrentScene(nSlot);
        m_pOutput->SwapCurrentScene(nScene);
    } else {
        if (!m_pOutput->Preload3DScene(e.pszScenePath)) return CutIn(nPlane, e.pImage, bAttach);
        LoadSceneTimers(nLayer, 0, e.pszScenePath);
        // Needed only for a scene loaded here; PlayIn has already added the picture to a stored
        // one.
        if (PreviousPictureFlag(ev)) AddBackgroundObject(nPlane);
        m_pOutput->SelectScene(nScene);
    }
    // Must be set before attaching, because PlaneShown reads it from within AttachScene to start
    // the layer's timers.
    m_nTimersToShow[nPlane] = nLayer;
    if (bAttach) AttachPlaneScene(nPlane);
    return pe_3d;
}

void CKwVideoLayerWnd::PlaneShown(int nPlane, int bStill)
{
    // Taken once and reset, so a later attach of some other effect on this plane does not start
    // these timers again.
    const uint32_t nPlaced = std::exchange(m_nTimersToShow[nPlane], 0u);
    const uint32_t nShow = bStill ? 0 : nPlaced;
    uint32_t& nShown = m_nTimersShown[nPlane];
    // The timers of a layer that leaves the plane are stopped. If the same layer is shown again
    // they are not stopped here.
    if (nShown != 0 && nShown != nShow) m_sceneTimers.StopLayer(nShown);
    nShown = nShow;
    if (nShow == 0) return;
    // A file output's timers count its frames: 60 a second at 60p, else 30.
    const CKwOutputInterfaceWnd* pWnd = WndOutput();
    StartSceneTimers(nShow, !IsFileMode() ? 0 : ((pWnd->GetOutputFileOption() >> 8) & 0xF) == 1 ? 60 : 30);
}

void CKwVideoLayerWnd::StopSceneTimers()
{
    m_sceneTimers.StopLayers();
    // Also forgets a layer that was placed but not yet attached, whose timers would otherwise
    // start with the next attach.
    m_nTimersToShow[0] = m_nTimersToShow[1] = 0;
    m_nTimersShown[0] = m_nTimersShown[1] = 0;
}

int CKwVideoLayerWnd::PlayAnimations(int nPlane, CPT_CG_LAYER__LAYER_INFO& e, int bAttach)
{
    const VYR_EVENT_INFO_W& ev = *EventOf(&e);
    const bool bInType6 = ev.InEffect.Type == 6;
    const int nScene = SceneOf(nPlane);
    CRenderLock lock(m_pOutput);
    m_pOutput->SelectOrMakeScene(nScene);
    if (!bInType6 && e.InItemCount() == 0) m_pOutput->SetPlainImage(e.pImage, FileFlag(), 0);
    const int bUnit = FrameMode(ev) == 3 ? 1 : 0;
    for (int i = 0; i < e.AnimeCount(); ++i) m_pOutput->Add3DAnimeOne(&e.pAnime[i], bUnit);
    m_pOutput->SelectScene(nScene);
    int nResult = pe_anime;
    // The items join the same build scene, so they are placed without attaching and go on air
    // together with the animations below. The effect returned tells whether any item was accepted.
    if (bInType6 && e.InItemCount() > 0)
        nResult = PlayNextItems(nPlane, e.pImage, e.InItemCount(), e.pSlideIn, 0, 0) ? pe_anime_items : pe_anime;
    if (bAttach) AttachPlaneScene(nPlane);
    return nResult;
}

// The first content found decides: movie, scene, roll, zoom, then animations or items. A layer
// with just a picture returns -1 and stays as its entrance left it.
int CKwVideoLayerWnd::PlayAction(int nPlane, CPT_CG_LAYER__LAYER_INFO& e, int bAttach)
{
    const VYR_EVENT_INFO_W& ev = *EventOf(&e);
    const uint32_t nLayer = m_nPlaneLayer[nPlane];
    if (e.pMovie) return PlayMovie(nPlane, e, bAttach);
    if (e.pszScenePath) return PlayScene(nPlane, e, nLayer, bAttach);
    if (e.pScroll) {
        CRenderLock lock(m_pOutput);
        const int nScene = SceneOf(nPlane);
        m_pOutput->SelectOrMakeScene(nScene);
        m_pOutput->Add3DLongRollImage(e.pScroll, e.pImage, e.pImageScroll);
        m_pOutput->SelectScene(nScene);
        if (bAttach) AttachPlaneScene(nPlane);
        return pe_roll;
    }
    if (e.pZoom) {
        CRenderLock lock(m_pOutput);
        const int nScene = SceneOf(nPlane);
        m_pOutput->SelectOrMakeScene(nScene);
        m_pOutput->SetZoomImage(e.pZoom, e.pImage, FileFlag());
        m_pOutput->SelectScene(nScene);
        if (bAttach) AttachPlaneScene(nPlane);
        return pe_3d;
    }
    if (e.AnimeCount() == 0) {
        if (ev.InEffect.Type == 6 && e.InItemCount() > 0)
            return PlayNextItems(nPlane, e.pImage, e.InItemCount(), e.pSlideIn, 0, bAttach) ? pe_slide : -1;
        return -1;
    }
    return PlayAnimations(nPlane, e, bAttach);
}

int CKwVideoLayerWnd::PlayOut(int nPlane, CPT_CG_LAYER__LAYER_INFO& e, int bAttach)
{
    const VYR_EVENT_INFO_W& ev = *EventOf(&e);
    const int nType = ev.OutEffect.Type;
    // When the other plane is ended first, EndPlane learns from this flag that this plane is to be
    // emptied as well.
    if (nType != 0) m_bOutPending[nPlane] = 1;
    // The leaving picture is the working picture, which has to hold what is on air. The layer's
    // own picture may differ from it after animations or items.
    CKWFrameBuffer* pWork = m_pPlaneImage[nPlane];
    const int nDirection = ev.OutEffect.Pattern, nSpeed = ev.OutEffect.Speed;
    const float fSpeed = float(nSpeed);
    switch (nType) {
    case 2:
    case 3:
        Place2DEffects(nPlane, CEffectObject{pWork, 6, MapDirection(nDirection), fSpeed, 0}, nullptr, bAttach);
        return pe_slide;
    case 5:
        Place2DEffects(nPlane, CEffectObject{pWork, 4, MapDirection(nDirection), fSpeed, 0}, nullptr, bAttach);
        return pe_slide;
    case 4:
        Place2DEffects(nPlane, CEffectObject{pWork, 8, 0, fSpeed, 0}, nullptr, bAttach);
        return pe_fade;
    case 7:
        PlaceDve(nPlane, pWork, 0, nDirection, nSpeed, bAttach);
        return pe_dve;
    case 8: {
        const int nOut = CKwOutputInterface::GetEffectType(nDirection, 0);
        if (nOut == 0) return CutOut(nPlane, bAttach);
        // The length is half the speed here, so 15 gives 7.5.
        const CEffectObject out{pWork, nOut, CKwOutputInterface::GetEffectDirection(nDirection), fSpeed / 2, 0};
        Place2DEffects(nPlane, out, nullptr, bAttach);
        return pe_dve;
    }
    case 6:
        if (e.OutItemCount() == 0) return pe_cut;
        return PlayNextItems(nPlane, e.pImage, e.OutItemCount(), e.pSlideOut, 0, bAttach) ? pe_slide : pe_cut;
    case 1:
    case 9:
    case 10:
    case 12:
        return CutOut(nPlane, bAttach);
    default:
        return -1;
    }
}

int CKwVideoLayerWnd::PlayNextItems(int nPlane, CKWFrameBuffer* pImage, int nCount, VYR_SLIDE_INFO* pItems,
                                    int nGroup, int bAttach)
{
    // Group 0 has created the objects of the later groups too, so a later group needs just a take
    // for the plane's motion. The result differs accordingly: for group 0 it is non-zero when
    // something was placed, for later groups it is 0 or the cancel from the wait.
    if (nGroup > 0) {
        const int nResult = WaitTake(m_pnStatus, m_pnTake);
        if (nResult != 0) return nResult;
        CRenderLock lock(m_pOutput);
        m_pOutput->Take3DMotion(m_n3DAssign[nPlane]);
        return 0;
    }
    const int nPlaced = SetItemObjects(nPlane, pImage, nCount, pItems);
    if (bAttach) AttachPlaneScene(nPlane);
    return nPlaced;
}

int CKwVideoLayerWnd::SetItemObjects(int nPlane, CKWFrameBuffer* pImage, int nCount, VYR_SLIDE_INFO* pItems)
{
    CRenderLock lock(m_pOutput);
    const int nScene = SceneOf(nPlane);
    CKWFrameBuffer* pWork = m_pPlaneImage[nPlane];
    m_pOutput->SelectOrMakeScene(nScene);
    // The output's item maker takes the entering part from the new picture
    // and the leaving part from the working picture, and puts the rest of
    // the working picture as a plain image.
    const int nPlaced = m_pOutput->SetEffectImages(pItems, nCount, pImage, pWork, FileFlag());
    // The item areas are blanked after the placing call, which reads the leaving parts from this
    // same working picture. Doing it earlier would make those parts empty.
    for (int i = 0; pItems && i < nCount; ++i)
        CKwOutputInterface::ClearFrameRect(pWork, pItems[i].DstX, pItems[i].DstY, pItems[i].SrcWidth,
                                           pItems[i].SrcHeight);
    m_pOutput->SelectScene(nScene);
    // When no item was accepted, the opened build scene is emptied so that nothing is left in it
    // for the next effect.
    if (!nPlaced) EmptyBuildCopy(nScene);
    return nPlaced;
}
