// The layer caption's scenes: the layers built once at load through the
// owner's builders, and the scenes a plane gets as its life cycle moves on.

#include <algorithm>
#include <memory>

#include "system/output/OutputCapto.h"
#include "system/output/OutputLayerCapto.h"
#include "system/output/Plumo3DCommon.h"
#include "system/output/Plumo3DSceneCtrl.h"

using namespace ovrin::plumo;

// A layer's slide and animation tables go to the caption's loaders, which
// fill as many records as their own tables hold.
static_assert(COutputLayerCapto::kMaxSlides == COutputCapto::kRecordsMax);

namespace {

// Type codes of an effect record that MakeInScene handles on their own. Any other value, 0
// included, goes to the general effect builder there.
constexpr int kCut = 1;
constexpr int kSlide = 6;
constexpr int k2DDve = 8;

} // namespace

// ---- Layers built at load -----------------------------------------------

int64_t COutputLayerCapto::LoadScrollLayer(int16_t nIndex)
{
    AddFuncLogFormat(u"LoadScrollLayer(%d)", int(nIndex));
    // Unlike the other loaders here, this one reads no layer picture first: m_fbLayer is handed
    // straight to MakeScrollScene along with the record. When the record cannot be read, the
    // method returns before the scroll flag is touched.
    VYR_SCROLL_INFO record{};
    int64_t nResult = m_pOwner->LoadScrollInfo(LayerPath(nIndex, u".SCD").GetString(), &record);
    if (nResult != SUCCESS) return nResult;
    // A roll that starts from a blank piece has no still before it.
    m_nScrollFlag[nIndex] = record.RollStartMode == 1 ? 1 : 0;
    return m_pOwner->MakeScrollScene(&record, GetLayerFName(nIndex).GetString(), &m_fbLayer[nIndex]);
}

// The picture has to be in m_fbLayer before MakeZommScene gets it, so it is loaded first. A
// failure of the picture or of the record ends the load before a scene is built.
int64_t COutputLayerCapto::LoadZoomLayer(int16_t nIndex)
{
    AddFuncLogFormat(u"LoadZoomLayer(%d)", int(nIndex));
    int64_t nResult = LoadLayerImage(nIndex, &m_fbLayer[nIndex]);
    if (nResult != SUCCESS) return nResult;
    VYR_ZOOM_INFO record{};
    nResult = m_pOwner->LoadZoomInfo(LayerPath(nIndex, u".ZOOM").GetString(), &record);
    if (nResult != SUCCESS) return nResult;
    return m_pOwner->MakeZommScene(&record, &m_fbLayer[nIndex]);
}

int64_t COutputLayerCapto::LoadAnimeLayer(int16_t nIndex)
{
    AddFuncLogFormat(u"LoadAnimeLayer(%d)", int(nIndex));
    int64_t nResult = LoadLayerImage(nIndex, &m_fbLayer[nIndex]);
    if (nResult == SUCCESS) nResult = LoadLayerAnimeImage(nIndex, &m_fbAnime[nIndex]);
    if (nResult != SUCCESS) return nResult;
    // LoadAnimeInfo is given no capacity and may fill a whole table, so the array must hold
    // kMaxSlides records; the static_assert above ties that to the loader's own limit. The table
    // lives on the heap and is needed only until MakeAnimeScene returns.
    const auto records = std::make_unique<VYR_ANIME_INFO[]>(kMaxSlides);
    int nRecords = 0;
    nResult = m_pOwner->LoadAnimeInfo(LayerPath(nIndex, u".AND").GetString(), records.get(), nRecords);
    if (nResult == SUCCESS) nResult = LoadSlideInfo(nIndex);
    if (nResult != SUCCESS) return nResult;
    return m_pOwner->MakeAnimeScene(&m_EventInfo[nIndex], &m_fbLayer[nIndex], m_InSlide[nIndex],
                                    m_nInSlideCount[nIndex], records.get(), nRecords);
}

int64_t COutputLayerCapto::LoadMovieLayer(int16_t nIndex)
{
    AddFuncLogFormat(u"LoadMovieLayer(%d)", int(nIndex));
    // MakeMovieScene gets only the record, yet a picture that fails to load still fails the whole
    // layer.
    int64_t nResult = LoadLayerImage(nIndex, &m_fbLayer[nIndex]);
    if (nResult != SUCCESS) return nResult;
    VYR_MOVIE_INFO_W record{};
    nResult = m_pOwner->LoadMovieInfo(LayerPath(nIndex, u".LIK").GetString(), &record);
    if (nResult != SUCCESS) return nResult;
    return m_pOwner->MakeMovieScene(&record);
}

// Two numberings start from the 0-based index. Timers use nIndex + 1, because 0 in m_nTimersShown
// means none; the scene uses nIndex + 4, the slot MakeActScene swaps in. Index 2 thus has timers 3
// and scene 6. The output size is raised to at least 1 before the cast, since a negative int would
// turn into a huge unsigned size.
int64_t COutputLayerCapto::Load3DLayer(int16_t nIndex)
{
    AddFuncLogFormat(u"Load3DLayer(%d)", int(nIndex));
    int64_t nResult = LoadLayerImage(nIndex, &m_fbLayer[nIndex]);
    if (nResult != SUCCESS) return nResult;
    const CString strScene = LayerPath(nIndex, u".lm3d");
    nResult = m_pOwner->Make3DScene(strScene.GetString());
    if (nResult != SUCCESS) return nResult;
    // As the layer players do, a layer whose timers cannot be read plays
    // without them. The scene goes to the stored scene of its index.
    m_sceneTimers.LoadLayer(uint32_t(nIndex) + 1, nIndex + 4, strScene.GetString(),
                            CPlumo3D_Common::GetClass(m_pOwner->m_pCommon),
                            uint32_t(std::max(m_pOwner->m_nOutputWidth, 1)),
                            uint32_t(std::max(m_pOwner->m_nOutputHeight, 1)));
    return SUCCESS;
}

// ---- The scenes of a plane ----------------------------------------------

namespace {

// Falls back to layer 0 when the owner has no common object.
unsigned int SceneLayer(COutputCapto* pOwner)
{
    return pOwner->m_pCommon != nullptr ? pOwner->m_pCommon->GetLayer(1) : 0;
}

} // namespace

// bNoScene is only ever raised, never lowered, so after a scene is made it still holds what the
// caller passed in. SUCCESS alone therefore does not tell that a scene exists. nIndex must be a
// valid 0-based index, as it is used on the tables unchecked.
int64_t COutputLayerCapto::MakeInScene(int nPlane, int nIndex, bool& bNoScene)
{
    AddFuncLogFormat(u"MakeInScene(%d, %d, %s)", nPlane, nIndex, GetBooleanText(bNoScene));
    const auto nType = static_cast<CaptoType>(m_nCaptoType[nIndex]);
    const VYR_EVENT_EFFECT& in = m_EventInfo[nIndex].InEffect;
    // Movies and 3D scenes bring their own entrance; a slide of sub-mode 1
    // enters in the act scene.
    if (nType == CaptoType::Movie || nType == CaptoType::Scene3D || (in.Type == kSlide && in.Dir == 1)) {
        bNoScene = true;
        return SUCCESS;
    }
    // A null source stands for "nothing to show yet". With a cut it leaves the scene without any
    // object; the 2D DVE and general builders receive the null itself.
    CKWFrameBuffer* pSource =
        nType == CaptoType::Scroll && m_nScrollFlag[nIndex] == 1 ? nullptr : &m_fbLayer[nIndex];
    int64_t nResult = m_pOwner->StartMakeScene();
    if (nResult != SUCCESS) return nResult;
    const unsigned int nLayer = SceneLayer(m_pOwner);
    CKWFrameBuffer& plane = m_fbPlane[nPlane];
    switch (in.Type) {
    case kCut:
        if (pSource != nullptr) nResult = m_pOwner->MakeStillFullImageObject(nLayer, pSource, false);
        break;
    case kSlide: {
        // Sub-mode 1 has already returned above, so this leaves the remaining sub-modes with an
        // empty scene that is still closed by EndMakeScene.
        if (in.Dir != 2) break;
        if (pSource != nullptr && pSource->GetBufferByte() != nullptr)
            plane.FbCopy(pSource, 0, 0, LONG(pSource->GetWidth()), LONG(pSource->GetHeight()), 0, 0, 0);
        // The picture without the slides' areas, shown until they slide in.
        // The scene borrows the plane's pixels, so every area is cleared
        // before the one still is handed over.
        const int nSlides = std::min(m_nInSlideCount[nIndex], kMaxSlides);
        // The area lies at the slide's destination but has its source size: a 300 x 80 slide bound
        // for (100, 50) clears 300 x 80 pixels from (100, 50).
        for (int i = 0; i < nSlides; ++i) {
            const VYR_SLIDE_INFO& slide = m_InSlide[nIndex][i];
            COutputCapto::ClearFbArea(&plane, slide.DstX, slide.DstY, slide.SrcWidth, slide.SrcHeight);
        }
        if (nSlides > 0) nResult = m_pOwner->MakeStillFullImageObject(nLayer, &plane, false);
        break;
    }
    case k2DDve: nResult = m_pOwner->Make2DDveFullImageObject(nLayer, &in, true, pSource, false); break;
    default: nResult = m_pOwner->MakeEffectFullImageObject(nLayer, &in, pSource, &plane, false, false); break;
    }
    if (nResult != SUCCESS) return nResult;
    return m_pOwner->EndMakeScene();
}

int64_t COutputLayerCapto::MakeActScene(int nPlane, int nIndex, bool& bNoScene)
{
    AddFuncLogFormat(u"MakeActScene(%d, %d, %s)", nPlane, nIndex, GetBooleanText(bNoScene));
    const auto nType = static_cast<CaptoType>(m_nCaptoType[nIndex]);
    // This range test relies on the order of the CaptoType enumerators: a kind placed between
    // Scroll and Scene3D is taken to have a stored scene. Index 0 maps to scene 4 and index 99 to
    // scene 103; scene 3 is used by LayerComp.
    if (nType >= CaptoType::Scroll && nType <= CaptoType::Scene3D) {
        // The scene built at load.
        if (m_pOwner->m_pCommon != nullptr) m_pOwner->m_pCommon->SwapCurrentScene(nIndex + 4);
        return SUCCESS;
    }
    // Applies to every slide sub-mode. For sub-mode 1 this is the first scene the layer gets, as
    // MakeInScene made none. Images with another in effect have no act scene.
    if (nType == CaptoType::Image && m_EventInfo[nIndex].InEffect.Type == kSlide) {
        int64_t nResult = m_pOwner->StartMakeScene();
        if (nResult != SUCCESS) return nResult;
        const unsigned int nLayer = SceneLayer(m_pOwner);
        m_pOwner->MakeAllSlideObjects(nLayer, &m_fbLayer[nIndex], &m_fbPlane[nPlane], m_InSlide[nIndex],
                                      m_nInSlideCount[nIndex], true);
        nResult = m_pOwner->MakeStillFullImageObject(nLayer, &m_fbPlane[nPlane], false);
        if (nResult != SUCCESS) return nResult;
        return m_pOwner->EndMakeScene();
    }
    bNoScene = true;
    return SUCCESS;
}

// nIndex is only logged: the still comes from what the plane shows at this moment, not from the
// layer's loaded picture.
int64_t COutputLayerCapto::MakeStayScene(int nPlane, int nIndex, bool& bNoScene)
{
    AddFuncLogFormat(u"MakeStayScene(%d, %d, %s)", nPlane, nIndex, GetBooleanText(bNoScene));
    const int32_t nScene = m_nSceneID[nPlane];
    if (nScene < 0) {
        bNoScene = true;
        return SUCCESS;
    }
    // What the plane shows is frozen into a still, so the moving scene
    // can go.
    CKWFrameBuffer& plane = m_fbPlane[nPlane];
    if (CPlumo3D_SceneCtrl* pScene = m_pOwner->m_pSceneCtrl) {
        // Paused before the capture, so that the frozen picture is the one the motion stopped at.
        // Both must come before the new scene is begun, which is built from the captured pixels.
        pScene->Pause3DMotion(nScene);
        if (plane.GetBufferByte() != nullptr)
            pScene->DoCapture(plane.GetBufferByte(), int32_t(plane.GetWidth()), int32_t(plane.GetHeight()), nScene, 1);
    }
    int64_t nResult = m_pOwner->StartMakeScene();
    if (nResult != SUCCESS) return nResult;
    nResult = m_pOwner->MakeStillFullImageObject(SceneLayer(m_pOwner), &plane, false);
    if (nResult != SUCCESS) return nResult;
    return m_pOwner->EndMakeScene();
}

// The out effect works on the plane's own picture, so it starts from what was last put there, such
// as the still captured by MakeStayScene. Type 0 means the layer has no out effect.
int64_t COutputLayerCapto::MakeOutScene(int nPlane, int nIndex, bool& bNoScene)
{
    AddFuncLogFormat(u"MakeOutScene(%d, %d, %s)", nPlane, nIndex, GetBooleanText(bNoScene));
    const VYR_EVENT_EFFECT& out = m_EventInfo[nIndex].OutEffect;
    if (out.Type != 0)
        m_pOwner->MakeOutEffectImageScene(&out, &m_fbPlane[nPlane], m_OutSlide[nIndex], m_nOutSlideCount[nIndex],
                                          false);
    else
        bNoScene = true;
    return SUCCESS;
}

void COutputLayerCapto::PlaneSceneShown(int nPlane, int nIndex, PlaneStatus nStatus)
{
    // The index range is tested first because it guards the table lookup after it; an index
    // outside it simply counts as no 3D layer.
    const bool b3DActs = nIndex >= 0 && nIndex < kMaxLayers && nStatus == PlaneStatus::ps_act_dur &&
                         static_cast<CaptoType>(m_nCaptoType[nIndex]) == CaptoType::Scene3D;
    const uint32_t nShow = b3DActs ? uint32_t(nIndex) + 1 : 0;
    uint32_t& nShown = m_nTimersShown[nPlane];
    // Example: plane 0 acts with index 2, so nShown is 3. Its stay scene gives nShow 0, and timers
    // 3 stop. If the same layer is given to act again, the numbers match and nothing is stopped
    // before StartLayer.
    if (nShown != 0 && nShown != nShow) m_sceneTimers.StopLayer(nShown);
    nShown = nShow;
    CPlumo3D_SceneCtrl* pScene = m_pOwner->m_pSceneCtrl;
    if (nShow == 0 || pScene == nullptr) return;
    // The callback keeps a bare pointer to the scene control, so the timers must be stopped before
    // that object goes away.
    m_sceneTimers.StartLayer(nShow, 0, [pScene](uint32_t nNumber, int nFrame) {
        pScene->SetCtrlTextureFrame(nNumber, nFrame);
    });
}

void COutputLayerCapto::StopSceneTimers()
{
    m_sceneTimers.StopLayers();
    // Both entries are reset so that the next PlaneSceneShown does not stop a layer that is
    // already stopped.
    m_nTimersShown[0] = m_nTimersShown[1] = 0;
}

int64_t COutputLayerCapto::StopPlaneScene(bool bPlaneA)
{
    AddFuncLogFormat(u"StopPlaneScene(%s)", GetBooleanText(bPlaneA));
    const int nPlane = bPlaneA ? 0 : 1;
    if (m_nSceneID[nPlane] < 0) return SUCCESS;
    if (m_pOwner->m_pSceneCtrl != nullptr) m_pOwner->m_pSceneCtrl->Pause3DMotion(m_nSceneID[nPlane]);
    return m_pOwner->MakeStillImageScene(&m_fbPlane[nPlane], true);
}

// ---- Composition at a step change ---------------------------------------

void COutputLayerCapto::LayerComp()
{
    const VYR_LAYER_STEP_INFO* pStep = CurrentStep();
    if (pStep == nullptr) return;
    // A plane composes when it starts a loaded, non-blank layer (start code 1) whose event record
    // has GlobalOverlayMode set, while the other plane is blank or has start code 5. LoadedIndex
    // may answer -1, hence the check before the table is read.
    const auto composes = [this](int16_t nLayer, int16_t nStart, int16_t nOtherLayer, int16_t nOtherStart) {
        if (IsBlankLayer(nLayer) || nStart != 1) return false;
        if (!IsBlankLayer(nOtherLayer) && nOtherStart != 5) return false;
        const int nIndex = LoadedIndex(nLayer);
        return nIndex >= 0 && m_EventInfo[nIndex].GlobalOverlayMode != 0;
    };
    // The plane that starts a new layer hands its last picture, merged with
    // the other plane's, to the plane that stays, so the picture does not
    // change while the new layer's in effect begins.
    int nKeep;
    // At most one of the two tests can hold: each needs the other plane to be blank or at code 5,
    // and such a plane does not compose itself. Example: plane 1 starts layer 7 and plane 2 holds
    // layer 3 at code 5, so nKeep is 1, the 0-based index of plane 2.
    if (composes(pStep->Plane1LayerNo, pStep->Plane1StartState, pStep->Plane2LayerNo, pStep->Plane2StartState))
        nKeep = 1;
    else if (composes(pStep->Plane2LayerNo, pStep->Plane2StartState, pStep->Plane1LayerNo, pStep->Plane1StartState))
        nKeep = 0;
    else
        return;
    CKWFrameBuffer& a = m_fbPlane[0];
    CKWFrameBuffer& b = m_fbPlane[1];
    // The merge is always made in b, with a's picture put onto it, whichever plane is kept.
    b.FbCopy(&a, 0, 0, LONG(a.GetWidth()), LONG(a.GetHeight()), 0, 0, 1);
    if (nKeep == 1) {
        a.Clear();
    } else {
        // b holds the only merged picture here, so it must be copied back before it is cleared.
        a.FbCopy(&b, 0, 0, LONG(b.GetWidth()), LONG(b.GetHeight()), 0, 0, 0);
        b.Clear();
    }
    // Both planes' scenes give way to the one still.
    StopSceneTimers();
    m_pOwner->StartMakeScene();
    m_pOwner->MakeStillFullImageObject(SceneLayer(m_pOwner), &m_fbPlane[nKeep], false);
    m_pOwner->EndMakeScene();
    if (CPlumo3D_Common* pCommon = m_pOwner->m_pCommon) {
        pCommon->SwapCurrentScene(3);
        pCommon->MakeNewScene();
        // With -1 the starting plane counts as having no scene, so MakeStayScene and
        // StopPlaneScene leave it alone until it is given one.
        m_nSceneID[1 - nKeep] = -1;
        m_nSceneID[nKeep] = pCommon->AttachScene_CurrentFromTemp(3, -1, nKeep, 0, 1);
    }
    if (CPlumo3D_SceneCtrl* pScene = m_pOwner->m_pSceneCtrl) {
        pScene->MakeMesh3DScene();
        pScene->SwapCurrentScene(0);
        pScene->RemoveMesh3DScene();
        pScene->Play3DMotion(-1);
    }
}
