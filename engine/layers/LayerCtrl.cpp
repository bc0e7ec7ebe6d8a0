/*
 * Keeps the ordered list of layers of one document, the selection that spans them and the 3D scene
 * they are shown with. Create resets everything through Destroy and may add a first layer; the
 * calls after that edit the list or pass work to the active layer. Selected objects are held as
 * numeric ids that combine a layer position with an object index, and are turned into pointers
 * only when asked for. Changes raise shared flags that tell which part of the picture is out of
 * date. The layers belong to the controller, and the 3D scene only if it was created here.
 */
#include "engine/layers/LayerCtrl.h"

#include <algorithm>
#include <stdexcept>

#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawSlide.h"
#include "platform/Clock.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"

int CLayerCtrl::s_nDragSelectMode = 0;
int CLayerCtrl::s_nLayerSelectMode = 0;
int CLayerCtrl::s_nDragResizeMode = 0;
int CLayerCtrl::s_nSelectGroupMode = 0;
int CLayerCtrl::s_nAlignTargetMode = 0;

namespace {

// A selection id is (layer index + 1) * 10000 + object index, so 20003 is object 3 of layer 1. An
// id below 10000 means the active layer. Object indexes therefore have to stay under 10000.
constexpr UINT kLayerIdBase = 10000;

// Element i of a fixed table; an index outside it raises.
template <class T, size_t N>
T& Slot(T (&aTable)[N], int i)
{
    if (i < 0 || size_t(i) >= N) throw std::invalid_argument("CLayerCtrl: index outside the table");
    return aTable[i];
}
template <class T, size_t N>
const T& Slot(const T (&aTable)[N], int i)
{
    // The const is dropped only to share the range check above, and the result goes back out as
    // const.
    return Slot(const_cast<T(&)[N]>(aTable), i);
}

bool IsOpenGroupWithSelection(CCptDrawObject* pObject)
{
    // The cast below rests on type 10 being a group. A null object simply answers false, which
    // ends the walks in the selection code.
    if (pObject == nullptr || pObject->GetType() != 10) return false;
    auto* pGroup = static_cast<CCptDrawGroup*>(pObject);
    return pGroup->IsOpen() && pGroup->GetActiveObjectCnt() != 0;
}

// A layer removed while a motion edit runs is freed when the edit returns.
void DeleteLayerObject(void* p) { delete static_cast<CLayer*>(p); }

}  // namespace

CLayerCtrl::CLayerCtrl() = default;

CLayerCtrl::~CLayerCtrl()
{
    // Destroy leaves the 3D scene alone so that it survives a new Create, and so it has to be
    // released separately here.
    Release3DCommon();
    Destroy();
}

// ---- life cycle -------------------------------------------------------------

int CLayerCtrl::Create(double dWidth, double dHeight, HWND hWnd, int bAddLayer)
{
    // Must come first: it frees the old layers and zeroes the base size and window that are set
    // again below.
    Destroy();
    m_hWnd = hWnd;
    m_nLayerMode = 0;
    m_nDirectPlay = 0;
    m_nTitleDraw = 0;
    m_nDebugAudioDelay = 1;
    m_nGlobalInEffectType = m_nGlobalInEffectPattern = m_nGlobalInEffectDir = m_nGlobalInEffectSpeed = 0;
    m_strGlobalInEffect2dv.Empty();
    m_strGlobalInEffect3dv.Empty();
    m_nGlobalOutEffectType = m_nGlobalOutEffectPattern = m_nGlobalOutEffectDir = m_nGlobalOutEffectSpeed = 0;
    m_strGlobalOutEffect2dv.Empty();
    m_strGlobalOutEffect3dv.Empty();
    m_dBaseWidth = dWidth;
    m_dBaseHeight = dHeight;
    m_nGlobalAudioNo = m_nGlobalAudioDelay = m_nGlobalOverlayMode = 0;
    for (int i = 0; i < ScreenTagMax; ++i) {
        m_strScreenTagName[i].Empty();
        m_strScreenTagName2[i].Empty();
    }
    std::fill(std::begin(m_nTitleCounter), std::end(m_nTitleCounter), 0);
    // A scene that already exists, whether created here or handed in, is kept for the new
    // document.
    if (m_p3DCommon == nullptr) Create3DCommon();
    m_AutoText.ClearExdata();
    m_AutoText.ClearTarget();
    m_AutoText.SetOpenMode(0);
    m_nAutoTextUpdateOpen = m_nAutoTextUpdateNext = m_nAutoTextUpdateNextTime = 0;
    m_nAutoTextUpdateOa = m_nAutoTextUpdateOaTime = 0;
    m_nAutoTextUpdateNextRealtime = m_nAutoTextUpdateOaRealtime = m_nAutoTextUpdateNoRender = 0;
    InvalidateAllFlags();
    // The new layer takes its size from m_dBaseWidth and m_dBaseHeight, so this waits until they
    // are set. Without bAddLayer the active index stays at the -1 that Destroy left.
    if (bAddLayer) m_nActiveLayer = AddLayer(CString());
    return 1;
}

void CLayerCtrl::Destroy()
{
    m_nActiveLayer = -1;
    m_dBaseWidth = m_dBaseHeight = 0;
    m_nInvalidate = m_nFrontInvalid = m_nBackInvalid = 0;
    m_hWnd = nullptr;
    // The layers may outlive this call while a motion edit runs, but the list lets go of them at
    // once, so nothing here can reach them any more.
    for (CLayer* pLayer : m_aLayers) CLayer::RunAfterMotionEdit(DeleteLayerObject, pLayer);
    m_aLayers.clear();
    // The ids refer to positions in the list just emptied. They are dropped without OnKillActive,
    // unlike in UnSelectAllObject.
    m_aActiveObjects.clear();
    m_LastComposite.DeleteFrameBuffer();
    m_FrontFb.DeleteFrameBuffer();
    m_BackFb.DeleteFrameBuffer();
    RemoveAllLayerStep();
    m_nLayerThumbnailStep = 0;
    m_nLayerWaitType = 0;
}

// Frees the scene only if it was created here. A scene handed in through Set3DCommon is not freed,
// and its pointer stays until the caller of this method replaces it.
void CLayerCtrl::Release3DCommon()
{
    if (m_nOwns3DCommon && m_p3DCommon != nullptr)
        CLayer::RunAfterMotionEdit([](void* p) { ReleaseLumora3DCommon(static_cast<CLumora3DCommon*>(p)); }, m_p3DCommon);
    if (m_nOwns3DCommon) m_p3DCommon = nullptr;
    m_nOwns3DCommon = 0;
}

void CLayerCtrl::Set3DCommon(CLumora3DCommon* p3DCommon)
{
    // Goes before the assignment, or the owned scene's pointer would be lost. It also leaves the
    // ownership flag at 0, so the scene passed in stays the caller's to free. Null detaches.
    Release3DCommon();
    m_p3DCommon = p3DCommon;
    if (m_p3DCommon != nullptr) Prepare3DCommon();
}

void CLayerCtrl::Create3DCommon()
{
    Release3DCommon();
    m_p3DCommon = CreateLumora3DCommon(1);
    if (m_p3DCommon == nullptr) return;  // no 3D library: the document stays 2D
    // Set only after creation succeeds, and it is what makes Release3DCommon free the scene later.
    m_nOwns3DCommon = 1;
    Prepare3DCommon();
}

void CLayerCtrl::Prepare3DCommon()
{
    // Both callers have ruled out a null scene. This also runs on a scene handed in from outside,
    // which gets a new scene made in it as well.
    m_p3DCommon->MakeNewScene();
    const int nLayer = m_p3DCommon->GetLayer(0);
    m_p3DCommon->AddObject(nLayer, u"Object_Plain_2DEffect", u"");
    m_p3DCommon->SwapCurrentScene(9);
}

// ---- layers -----------------------------------------------------------------

void CLayerCtrl::InitializeLayer(CLayer* pLayer)
{
    // Gives a layer built by title the controller's defaults. A ready-made layer passed to
    // AddLayer or InsertLayer gets only the default effect speed and keeps its other settings.
    if (pLayer == nullptr) return;
    pLayer->SetDefEffectSpeed(m_nDefaultEffectSpeed);
    pLayer->SetInEffectType(m_nInitInEffectType);
    pLayer->SetInEffectSpeed(m_nInitInEffectSpeed);
    pLayer->SetOutEffectType(m_nInitOutEffectType);
    pLayer->SetOutEffectSpeed(m_nInitOutEffectSpeed);
    pLayer->SetRollQuality(m_nInitRollQuality);
    pLayer->SetRollTiming(m_nInitRollStartTiming);
}

int CLayerCtrl::AddLayer(const CString& strTitle)
{
    const int n = GetLayerCount();
    CString strName = strTitle;
    // An empty title is replaced by a numbered one counted from 1, so the third layer gets number
    // 3. The return value is the index counted from 0, here 2.
    if (strName.IsEmpty()) strName.Format(u"レイヤー%d", n + 1);
    auto* pLayer = new CLayer(m_dBaseWidth, m_dBaseHeight, m_hWnd, strName.GetString(), m_dBaseWidth, m_dBaseHeight);
    InitializeLayer(pLayer);
    SetNewLayerTitle(pLayer, n + 1);
    InvalidateAllFlags();
    m_aLayers.push_back(pLayer);
    return n;
}

// Takes the layer over: from here on DeleteLayer or Destroy frees it. Null is refused with -1.
int CLayerCtrl::AddLayer(CLayer* pLayer)
{
    if (pLayer == nullptr) return -1;
    InvalidateAllFlags();
    SetNewLayerTitle(pLayer, GetLayerCount() + 1);
    pLayer->SetDefEffectSpeed(m_nDefaultEffectSpeed);
    m_aLayers.push_back(pLayer);
    return GetLayerCount() - 1;
}

void CLayerCtrl::InsertLayer(const CString& strTitle, int nIndex)
{
    // Checked before anything is added, so a bad index leaves the list as it was. An index equal
    // to the count is allowed and appends.
    if (nIndex < 0 || nIndex > GetLayerCount()) throw std::invalid_argument("CLayerCtrl::InsertLayer");
    const int n = AddLayer(strTitle);
    // AddLayer always appends, so the new pointer is taken off the end and put in its place.
    CLayer* pLayer = m_aLayers[n];
    m_aLayers.pop_back();
    m_aLayers.insert(m_aLayers.begin() + nIndex, pLayer);
}

int CLayerCtrl::InsertLayer(CLayer* pLayer, int nIndex)
{
    if (pLayer == nullptr) return -1;
    if (nIndex < 0 || nIndex > GetLayerCount()) throw std::invalid_argument("CLayerCtrl::InsertLayer");
    InvalidateAllFlags();
    SetNewLayerTitle(pLayer, GetLayerCount() + 1);
    pLayer->SetDefEffectSpeed(m_nDefaultEffectSpeed);
    m_aLayers.insert(m_aLayers.begin() + nIndex, pLayer);
    return nIndex;
}

int CLayerCtrl::DeleteLayer(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetLayerCount()) return 0;
    // The object is handed over for deletion before its slot is erased, since the pointer is read
    // from that slot.
    CLayer::RunAfterMotionEdit(DeleteLayerObject, m_aLayers[nIndex]);
    m_aLayers.erase(m_aLayers.begin() + nIndex);
    // Keeps the active index inside the list: with three layers and the last one active, deleting
    // it makes index 1 active. Deleting the only layer gives -1, which GetLayer answers with null.
    if (m_nActiveLayer >= GetLayerCount()) m_nActiveLayer = GetLayerCount() - 1;
    // The ids hold layer positions, which shift when a layer goes, so the whole selection is
    // dropped.
    m_aActiveObjects.clear();
    InvalidateAllFlags();
    return 1;
}

int CLayerCtrl::LayerMove(int nFrom, int nTo)
{
    const int nCount = GetLayerCount();
    if (nFrom < 0 || nFrom >= nCount || nTo < 0 || nTo >= nCount) return 0;
    CLayer* pLayer = m_aLayers[nFrom];
    m_aLayers.erase(m_aLayers.begin() + nFrom);
    // nTo is the position in the finished list. Moving 0 to 2 in A B C D leaves B C D after the
    // erase and B C A D after the insert.
    m_aLayers.insert(m_aLayers.begin() + nTo, pLayer);
    if (m_nActiveLayer == nFrom) m_nActiveLayer = nTo;
    InvalidateAllFlags();
    return 1;
}

int CLayerCtrl::LayerMUp(int nIndex)
{
    // Tested before the range, so index 0 returns -1 for "already at the front" even on an empty
    // list, where it would otherwise throw.
    if (nIndex == 0) return -1;
    if (nIndex < 0 || nIndex >= GetLayerCount()) throw std::invalid_argument("CLayerCtrl::LayerMUp");
    CLayer* pLayer = m_aLayers[nIndex];
    m_aLayers.erase(m_aLayers.begin() + nIndex);
    m_aLayers.insert(m_aLayers.begin(), pLayer);
    if (m_nActiveLayer == nIndex) m_nActiveLayer = 0;
    InvalidateAllFlags();
    return 0;
}

// Swaps a layer with the one before it and returns its new index, or -1 when it is already first.
int CLayerCtrl::LayerUp(int nIndex)
{
    if (nIndex == 0) return -1;
    if (nIndex < 0 || nIndex >= GetLayerCount()) throw std::invalid_argument("CLayerCtrl::LayerUp");
    std::swap(m_aLayers[nIndex], m_aLayers[nIndex - 1]);
    if (m_nActiveLayer == nIndex) m_nActiveLayer = nIndex - 1;
    InvalidateAllFlags();
    return nIndex - 1;
}

int CLayerCtrl::LayerDown(int nIndex)
{
    // The last layer has nothing to swap with. This also keeps nIndex + 1 below inside the list.
    if (nIndex == GetLayerCount() - 1) return -1;
    if (nIndex < 0 || nIndex >= GetLayerCount()) throw std::invalid_argument("CLayerCtrl::LayerDown");
    std::swap(m_aLayers[nIndex], m_aLayers[nIndex + 1]);
    if (m_nActiveLayer == nIndex) m_nActiveLayer = nIndex + 1;
    InvalidateAllFlags();
    return nIndex + 1;
}

int CLayerCtrl::LayerMDown(int nIndex)
{
    const int nLast = GetLayerCount() - 1;
    if (nIndex == nLast) return -1;
    if (nIndex < 0 || nIndex > nLast) throw std::invalid_argument("CLayerCtrl::LayerMDown");
    CLayer* pLayer = m_aLayers[nIndex];
    m_aLayers.erase(m_aLayers.begin() + nIndex);
    m_aLayers.push_back(pLayer);
    if (m_nActiveLayer == nIndex) m_nActiveLayer = nLast;
    InvalidateAllFlags();
    // Success is 0 here, not the new position that LayerDown returns.
    return 0;
}

// Every index outside the list, including the -1 of "no active layer", gives null. Methods working
// on the active layer rely on this for their own null checks.
CLayer* CLayerCtrl::GetLayer(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetLayerCount()) return nullptr;
    return m_aLayers[nIndex];
}

CLayer* CLayerCtrl::GetActiveLayerPtr() { return GetLayer(m_nActiveLayer); }

int CLayerCtrl::GetLayerShow(int nIndex)
{
    CLayer* pLayer = GetLayer(nIndex);
    // Unlike GetLayer, the show methods treat a bad index as an error and throw.
    if (pLayer == nullptr) throw std::invalid_argument("CLayerCtrl::GetLayerShow");
    return pLayer->GetShow();
}

void CLayerCtrl::SetLayerShow(int nIndex, int nShow)
{
    CLayer* pLayer = GetLayer(nIndex);
    if (pLayer == nullptr) throw std::invalid_argument("CLayerCtrl::SetLayerShow");
    pLayer->SetShow(nShow);
    InvalidateLayer(nIndex);
}

void CLayerCtrl::SetAllLayerShow(int nShow)
{
    for (CLayer* pLayer : m_aLayers) pLayer->SetShow(nShow);
    InvalidateAllFlags();
}

void CLayerCtrl::SetActiveLayer(int nIndex)
{
    if (!m_aActiveObjects.empty()) {
        // Ids that mean "the active layer" must be tied to the old layer before m_nActiveLayer
        // changes, or they would point into the new one.
        RenewActiveObjectIndex();
        const UINT nLayerNo = UINT(nIndex + 1);
        // The selection survives if at least one selected object lies in the new layer. For nIndex
        // 1 the number looked for is 2, which ids 20000 to 29999 carry.
        const bool bKeep = std::any_of(m_aActiveObjects.begin(), m_aActiveObjects.end(),
                                       [nLayerNo](UINT id) { return id / kLayerIdBase == nLayerNo; });
        if (!bKeep) UnSelectAllObject();
    }
    m_nActiveLayer = nIndex;
    InvalidateAllFlags();
}

// A layer with roll type 1 can be wider than the screen, so its own width counts, except in layer
// mode 2. Otherwise, and without an active layer, the base width is returned.
double CLayerCtrl::GetActiveLayerWidth()
{
    CLayer* pLayer = GetActiveLayerPtr();
    if (pLayer && pLayer->GetLayerMode() != 2 && pLayer->GetRollType() == 1) return pLayer->GetWidth();
    return m_dBaseWidth;
}

double CLayerCtrl::GetActiveLayerHeight()
{
    CLayer* pLayer = GetActiveLayerPtr();
    // The counterpart for roll type 2, which stretches the height.
    if (pLayer && pLayer->GetLayerMode() != 2 && pLayer->GetRollType() == 2) return pLayer->GetHeight();
    return m_dBaseHeight;
}

int CLayerCtrl::SetActiveLayerComposite(int nObjects, int nSlideIn, int nSlideOut, int nAnime)
{
    CLayer* pLayer = GetActiveLayerPtr();
    if (pLayer == nullptr) return 0;
    pLayer->SetCompositeObject(nObjects);
    pLayer->SetCompositeSlideIn(nSlideIn);
    pLayer->SetCompositeSlideOut(nSlideOut);
    pLayer->SetCompositeAnime(nAnime);
    pLayer->InvalidateSlide();
    m_nInvalidate = 1;
    return 1;
}

CString CLayerCtrl::GetLayerID(int nIndex)
{
    CLayer* pLayer = GetLayer(nIndex);
    if (pLayer == nullptr) return CString();
    // An ID is made on first request and stored in the layer, so later calls return the same text.
    if (!pLayer->GetLayerID().IsEmpty()) return pLayer->GetLayerID();
    SYSTEMTIME st{};
    GetLocalTime(&st);
    CString strID;
    // The index at the end keeps layers apart when several IDs are made within one millisecond. It
    // is the position at that moment and does not follow later moves.
    strID.Format(u"%04d/%02d/%02d %02d:%02d:%02d.%03d %02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
                 st.wSecond, st.wMilliseconds, nIndex);
    pLayer->SetLayerID(strID.GetString());
    return strID;
}

int CLayerCtrl::SearchLayerID(const char16_t* pszID)
{
    // A layer that was never asked for an ID has an empty one, so an empty search text would match
    // it by mistake.
    if (pszID == nullptr || *pszID == u'\0') return -1;
    for (int i = 0; i < GetLayerCount(); ++i)
        if (m_aLayers[i]->GetLayerID() == pszID) return i;
    return -1;
}

// ---- objects into the active layer ------------------------------------------

int CLayerCtrl::AddObject(CCptDrawObject* pObject)
{
    CLayer* pLayer = GetActiveLayerPtr();
    if (pLayer == nullptr || pObject == nullptr) return 0;
    m_nInvalidate = 1;
    return pLayer->AddObject(pObject);
}

int CLayerCtrl::AddInSlide(CCptDrawSlide* pPiece)
{
    CLayer* pLayer = GetActiveLayerPtr();
    if (pLayer == nullptr || pPiece == nullptr) return 0;
    m_nInvalidate = 1;
    // The flag tells the two kinds of slide apart, 0 for In and 1 for Out, and is set before the
    // layer receives the piece.
    pPiece->SetSlideFlag(0);
    return pLayer->AddInSlide(pPiece, 0);
}

int CLayerCtrl::AddOutSlide(CCptDrawSlide* pPiece)
{
    CLayer* pLayer = GetActiveLayerPtr();
    if (pLayer == nullptr || pPiece == nullptr) return 0;
    m_nInvalidate = 1;
    pPiece->SetSlideFlag(1);
    return pLayer->AddOutSlide(pPiece, 0);
}

int CLayerCtrl::AddAnime(CCptDrawObject* pPiece)
{
    CLayer* pLayer = GetActiveLayerPtr();
    if (pLayer == nullptr || pPiece == nullptr) return 0;
    m_nInvalidate = 1;
    return pLayer->AddAnime(pPiece);
}

// ---- roll of the active layer -----------------------------------------------

int CLayerCtrl::ActiveLayerRollChange(int nCode)
{
    CLayer* pLayer = GetActiveLayerPtr();
    if (pLayer == nullptr) return -1;
    const int t = pLayer->GetRollType();
    // Code -1 steps to the next mode, in the cycle 1, 2, 3, 4 and back to 1. Zoom and cut both
    // have roll type 0, so the zoom type decides between going on to 4 and starting again at 1.
    if (nCode == -1) {
        if (t == 1) nCode = 2;
        else if (t == 2) nCode = 3;
        else if (t == 0) nCode = pLayer->GetZoomType() == 1 ? 4 : 1;
    }
    // Each known code sets roll, zoom and cut together, so that one mode replaces another: 0 is
    // none, 1 and 2 are the two rolls, 3 is zoom and 4 is cut.
    switch (nCode) {
    case 0: pLayer->SetRollType(0); pLayer->SetZoomType(0); pLayer->SetCutType(0); break;
    case 1: pLayer->SetRollType(1); pLayer->SetRollDir(0); pLayer->SetZoomType(0); pLayer->SetCutType(0); break;
    case 2: pLayer->SetRollType(2); pLayer->SetRollDir(1); pLayer->SetZoomType(0); pLayer->SetCutType(0); break;
    case 3: pLayer->SetRollType(0); pLayer->SetZoomType(1); pLayer->SetCutType(0); break;
    case 4: pLayer->SetRollType(0); pLayer->SetZoomType(0); pLayer->SetCutType(1); break;
    default:
        // An unknown code, or -1 on an unknown roll type, keeps the mode.
        pLayer->SetRollType(t);
        // Directions pair with roll types as in cases 1 and 2: type 1 has direction 0, type 2 has
        // direction 1.
        if (t != 0) pLayer->SetRollDir(t - 1);
        break;
    }
    pLayer->InvalidateObject();
    return pLayer->GetRollType();
}

int CLayerCtrl::ActiveLayerRollAdd(int nAdd)
{
    CLayer* pLayer = GetActiveLayerPtr();
    if (pLayer == nullptr) return -1;
    // Only the side along which the layer rolls changes. Other roll types keep their size but are
    // still invalidated.
    if (pLayer->GetRollType() == 1) pLayer->AddWidth(nAdd);
    else if (pLayer->GetRollType() == 2) pLayer->AddHeight(nAdd);
    pLayer->InvalidateAll();
    return 0;
}

int CLayerCtrl::ActiveLayerRollCut(int nLength)
{
    CLayer* pLayer = GetActiveLayerPtr();
    if (pLayer == nullptr) return -1;
    // Sets the length outright, where ActiveLayerRollAdd changes it by an amount.
    if (pLayer->GetRollType() == 1) pLayer->SetWidth(nLength);
    else if (pLayer->GetRollType() == 2) pLayer->SetHeight(nLength);
    pLayer->InvalidateObject();
    return 0;
}

// ---- invalidation -----------------------------------------------------------

void CLayerCtrl::InvalidateAllFlags()
{
    m_nInvalidate = 1;
    m_nFrontInvalid = 1;
    m_nBackInvalid = 1;
}

// Raises only the controller's own flags, while InvalidateAll also goes through the layers.
void CLayerCtrl::Invalidate() { InvalidateAllFlags(); }

void CLayerCtrl::InvalidateAll()
{
    for (CLayer* pLayer : m_aLayers) pLayer->InvalidateAll();
    InvalidateAllFlags();
}

void CLayerCtrl::InvalidateLayer(int nIndex)
{
    m_nInvalidate = 1;
    // Layers before the active one in the list belong to the front picture, those after it to the
    // back. A change to the active layer itself leaves both valid.
    if (nIndex > m_nActiveLayer) m_nBackInvalid = 1;
    if (nIndex < m_nActiveLayer) m_nFrontInvalid = 1;
}

void CLayerCtrl::InvalidateActiveLayer(int nObjects, int nSlides, int nAnime)
{
    if (CLayer* pLayer = GetActiveLayerPtr()) {
        if (nObjects) pLayer->InvalidateObject();
        if (nSlides) pLayer->InvalidateSlide();
        if (nAnime) pLayer->InvalidateAnime();
    }
    m_nInvalidate = 1;
}

int CLayerCtrl::ChangeLayerEffectSpeed(int bHalve, int nSpeed, int nEffectType, int bForce)
{
    // Only effect types 2 to 6 are converted, and only in layer mode 1 or when bForce is exactly
    // 1. Halving drops the remainder: 15 gives 7, and doubling 7 gives 14.
    if ((m_nLayerMode == 1 || bForce == 1) && nEffectType >= 2 && nEffectType <= 6)
        return bHalve ? nSpeed / 2 : nSpeed * 2;
    return nSpeed;
}

// ---- layer steps ------------------------------------------------------------

int CLayerCtrl::AddLayerStep(const CLayerStep& step)
{
    m_aLayerStep.push_back(step);
    return GetLayerStepSize() - 1;
}

// The reference points into a vector, so it is no longer valid after AddLayerStep or
// RemoveAllLayerStep.
CLayerStep& CLayerCtrl::GetLayerStep(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetLayerStepSize()) throw std::invalid_argument("CLayerCtrl::GetLayerStep");
    return m_aLayerStep[nIndex];
}

void CLayerCtrl::RemoveAllLayerStep() { m_aLayerStep.clear(); }

// ---- plain fields -----------------------------------------------------------

CString CLayerCtrl::GetScreenTagName(int i) const { return Slot(m_strScreenTagName, i); }
void CLayerCtrl::SetScreenTagName(int i, const CString& s) { Slot(m_strScreenTagName, i) = s; }
CString CLayerCtrl::GetScreenTagName2(int i) const { return Slot(m_strScreenTagName2, i); }
void CLayerCtrl::SetScreenTagName2(int i, const CString& s) { Slot(m_strScreenTagName2, i) = s; }
// Create clears the tag names and the counters but leaves these prefixes in place.
CString CLayerCtrl::GetTitlePrefix(int nGroup) const { return Slot(m_strTitlePrefix, nGroup); }
void CLayerCtrl::SetTitlePrefix(int nGroup, const CString& strName) { Slot(m_strTitlePrefix, nGroup) = strName; }
int CLayerCtrl::GetTitleCounter(int nGroup) const { return Slot(m_nTitleCounter, nGroup); }
void CLayerCtrl::SetTitleCounter(int nGroup, int n) { Slot(m_nTitleCounter, nGroup) = n; }

// ---- selection --------------------------------------------------------------

CCptDrawObject* CLayerCtrl::ResolveActiveId(UINT id, int* pLayerIndex)
{
    // Id 7 means object 7 of the active layer; 20003 gives 20003 / 10000 - 1 = 1 for the layer and
    // 3 for the object. The layer index is reported even when no such layer exists.
    const int nLayer = id < kLayerIdBase ? m_nActiveLayer : int(id / kLayerIdBase) - 1;
    if (pLayerIndex) *pLayerIndex = nLayer;
    CLayer* pLayer = GetLayer(nLayer);
    return pLayer ? pLayer->GetObjectW(int(id % kLayerIdBase)) : nullptr;
}

void CLayerCtrl::UnSelectAllObject()
{
    // Works on a copy with the list already empty, so OnKillActive sees no selection and may
    // change the list without disturbing this loop.
    const std::vector<UINT> aIds = m_aActiveObjects;
    m_aActiveObjects.clear();
    for (UINT id : aIds)
        if (CCptDrawObject* pObject = ResolveActiveId(id, nullptr)) pObject->OnKillActive();
}

void CLayerCtrl::RenewActiveObjectIndex()
{
    if (GetActiveLayerPtr() == nullptr) return;
    // With layer 1 active, id 3 becomes 3 + 2 * 10000 = 20003. Ids that already name a layer are
    // left alone, so calling this again changes nothing.
    for (UINT& id : m_aActiveObjects)
        if (id < kLayerIdBase) id += UINT(m_nActiveLayer + 1) * kLayerIdBase;
}

// Returns null when there is no active layer, even for ids that name another layer. On the early
// returns ppLayer is not written.
CCptDrawObject* CLayerCtrl::GetActiveObject(int nIndex, CLayer** ppLayer)
{
    if (GetActiveLayerPtr() == nullptr) return nullptr;
    // Callers pass indexes from the host, so one past the list is no fault.
    if (nIndex < 0 || nIndex >= GetActiveObjectCnt()) return nullptr;
    int nLayer = -1;
    CCptDrawObject* pObject = ResolveActiveId(m_aActiveObjects[nIndex], &nLayer);
    if (ppLayer) *ppLayer = GetLayer(nLayer);
    return pObject;
}

CCptDrawObject* CLayerCtrl::GetOneActiveObject()
{
    if (GetActiveObjectCnt() != 1) return nullptr;
    CCptDrawObject* pObject = GetActiveObject(0);
    // Goes down through open groups as long as exactly one member is selected at each level. A
    // closed group, or an open one with nothing selected, is itself the answer.
    while (IsOpenGroupWithSelection(pObject)) {
        auto* pGroup = static_cast<CCptDrawGroup*>(pObject);
        if (pGroup->GetActiveObjectCnt() != 1) return nullptr;
        pObject = pGroup->GetActiveObject(0);
    }
    return pObject;
}

int CLayerCtrl::GetActiveObjectList_Group(CCptDrawGroup* pGroup, int bStop, std::vector<CCptDrawObject*>& aObjects)
{
    // With bStop set, a group that has a 3D texture ends the whole collection. The 0 passes up
    // through every level, and aObjects keeps what was gathered so far.
    if (bStop && pGroup->Get3DTexture()) return 0;
    for (int i = 0; i < pGroup->GetActiveObjectCnt(); ++i) {
        CCptDrawObject* pMember = pGroup->GetActiveObject(i);
        if (pMember == nullptr) continue;
        if (IsOpenGroupWithSelection(pMember)) {
            if (!GetActiveObjectList_Group(static_cast<CCptDrawGroup*>(pMember), bStop, aObjects)) return 0;
        } else {
            aObjects.push_back(pMember);
        }
    }
    return 1;
}

int CLayerCtrl::GetActiveObjectList(int nLayerNo, int bStop, std::vector<CCptDrawObject*>& aObjects)
{
    aObjects.clear();
    for (UINT id : m_aActiveObjects) {
        int nLayer = -1;
        CCptDrawObject* pObject = ResolveActiveId(id, &nLayer);
        // nLayerNo counts from 1 and 0 stands for all layers, so 2 keeps only objects of layer
        // index 1.
        if (nLayerNo != 0 && nLayer + 1 != nLayerNo) continue;
        if (pObject == nullptr) continue;
        // An open group contributes its selected members in place of itself; any other object, a
        // closed group included, is added as it is.
        if (IsOpenGroupWithSelection(pObject)) {
            if (!GetActiveObjectList_Group(static_cast<CCptDrawGroup*>(pObject), bStop, aObjects)) return 0;
        } else {
            aObjects.push_back(pObject);
        }
    }
    return 1;
}
