// The controller's document-wide queries and upkeep: display strings, tag
// lookup, unique layer titles, the draft level, movie reloads, refreshes,
// the front and back pictures and the refresh of 3D layers.

#include "engine/layers/LayerCtrl.h"

#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawText.h"
#include "platform/WinPath.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"

namespace {

// SetNewLayerTitle spells the same word again in its format, so the two must change together;
// otherwise titles given there would no longer count as replaceable.
const char16_t kLayerTitleBase[] = u"レイヤー";

// The created mark is cleared first, so that Create meets an object that counts as not yet built.
void Recreate(CCptDrawObject* pObject)
{
    pObject->SetCreated(0);
    pObject->Create();
}

// A picture's file name without folder and extension.
CString PictureTitle(CCptDrawObject* pObject)
{
    CString strName;
    kw::SplitPath(static_cast<CCptDrawPicture*>(pObject)->GetFilePath(), nullptr, nullptr, &strName, nullptr);
    return strName;
}

// A text's display text: with nMode not 0 its lines joined by "/", with 0
// cut before the first line end (unless the text starts with it).
CString TextItemString(CCptDrawObject* pObject, int nMode)
{
    CString s = static_cast<CCptDrawText*>(pObject)->GetDispText();
    if (nMode != 0) {
        // "A\r\nB" becomes "A/B". A carriage return standing alone is dropped without a separator,
        // so "A\rB" becomes "AB".
        s.Replace(u"\n", u"/");
        s.Remove(u'\r');
        return s;
    }
    // For "A\r\nB" the first cut leaves "A\r" and the second leaves "A". A line end at position 0
    // makes no cut, so "\nA\nB" passes this step whole.
    int nPos = s.Find(u'\n');
    if (nPos > 0) s = s.Left(nPos);
    nPos = s.Find(u'\r');
    if (nPos > 0) s = s.Left(nPos);
    return s;
}

CString JoinItemStrings(const std::vector<CString>& aStrings, bool bReverse)
{
    CString strAll;
    for (size_t i = 0; i < aStrings.size(); ++i) {
        if (i) strAll += u"/";
        strAll += aStrings[bReverse ? aStrings.size() - 1 - i : i];
    }
    return strAll;
}

// "レイヤー" followed by digits, or an empty title or a leading part of
// "レイヤー": the titles the controller gives and may replace.
bool IsDefaultLayerTitle(const CString& strTitle)
{
    const CString strBase(kLayerTitleBase);
    // Titles of up to four characters are compared with the same number of leading characters, so
    // "", "レイ" and the full word all match. Only longer titles reach the digit test.
    if (strTitle.GetLength() <= strBase.GetLength()) return strBase.Left(strTitle.GetLength()) == strTitle;
    return CLayerCtrl::IsTitleTempName(strTitle, strBase) != 0;
}

}  // namespace

// ---- display strings --------------------------------------------------------

void CLayerCtrl::AppendItemString(std::vector<CString>& aStrings, int nMode, CCptDrawObject* pObject)
{
    // Members of a group come through here too, so hiding a group leaves out everything inside it,
    // whatever the members' own visibility.
    if (pObject == nullptr || !pObject->GetVisible()) return;
    CString s;
    switch (pObject->GetType()) {
    case 1: s = TextItemString(pObject, nMode); break;
    // Picture names are collected only with nMode 0. The joined strings ask for mode 1 and
    // therefore hold texts alone.
    case 9: if (nMode == 0) s = PictureTitle(pObject); break;
    // The members add their own strings directly to aStrings. s stays empty, so the group itself
    // adds no entry.
    case 10: GetItemStringArray_Group(aStrings, nMode, static_cast<CCptDrawGroup*>(pObject)); break;
    default: break;
    }
    if (!s.IsEmpty()) aStrings.push_back(s);
}

// Calls AppendItemString for each member, which calls back here for a nested group, so groups of
// any depth end up as one flat list in member order.
void CLayerCtrl::GetItemStringArray_Group(std::vector<CString>& aStrings, int nMode, CCptDrawGroup* pGroup)
{
    if (pGroup == nullptr) return;
    for (CCptDrawObject* pMember : pGroup->GetGroupArray()) AppendItemString(aStrings, nMode, pMember);
}

void CLayerCtrl::GetItemStringArray(std::vector<CString>& aStrings, int nMode)
{
    for (CLayer* pLayer : m_aLayers)
        for (CCptDrawObject* pObject : pLayer->GetObjectsArray()) AppendItemString(aStrings, nMode, pObject);
}

// Only the layer order is reversed; within a layer the objects keep their list order.
void CLayerCtrl::GetItemStringArray2(std::vector<CString>& aStrings, int nMode)
{
    for (auto it = m_aLayers.rbegin(); it != m_aLayers.rend(); ++it)
        for (CCptDrawObject* pObject : (*it)->GetObjectsArray()) AppendItemString(aStrings, nMode, pObject);
}

// Gives a title only when the document consists of one layer holding exactly one object and that
// object is a picture; otherwise the result is empty and the callers fall back to the joined
// texts.
CString CLayerCtrl::SinglePictureTitle()
{
    if (GetLayerCount() != 1) return CString();
    auto& aObjects = m_aLayers[0]->GetObjectsArray();
    if (aObjects.size() != 1 || aObjects[0] == nullptr || aObjects[0]->GetType() != 9) return CString();
    return PictureTitle(aObjects[0]);
}

CString CLayerCtrl::GetItemStringAll()
{
    std::vector<CString> aStrings;
    GetItemStringArray(aStrings, 1);
    const CString strPicture = SinglePictureTitle();
    return strPicture.IsEmpty() ? JoinItemStrings(aStrings, false) : strPicture;
}

// bReverse turns round the whole list, objects as well as layers. With texts a and b in the first
// layer and c in the second, the list is c, a, b: 0 gives "c/a/b" and any other value "b/a/c".
CString CLayerCtrl::GetItemStringAll2(int bReverse)
{
    std::vector<CString> aStrings;
    GetItemStringArray2(aStrings, 1);
    const CString strPicture = SinglePictureTitle();
    return strPicture.IsEmpty() ? JoinItemStrings(aStrings, bReverse != 0) : strPicture;
}

// Stops at the first string that is not empty, going from the first layer on. Unlike the joined
// strings, a picture's name counts here and a text keeps its line breaks.
CString CLayerCtrl::GetItemFirstString()
{
    for (CLayer* pLayer : m_aLayers) {
        for (CCptDrawObject* pObject : pLayer->GetObjectsArray()) {
            if (pObject == nullptr || !pObject->GetVisible()) continue;
            const CString s = WholeItemString(pObject, false);
            if (!s.IsEmpty()) return s;
        }
    }
    return CString();
}

// Each string found replaces the one before, so the last selected object with a string decides the
// result. If the selection yields none, the document's first string is returned.
CString CLayerCtrl::GetItemSelectFirstString()
{
    CString strLast;
    for (UINT id : m_aActiveObjects) {
        CCptDrawObject* pObject = ResolveActiveId(id, nullptr);
        if (pObject == nullptr) continue;
        const CString s = WholeItemString(pObject, true);
        if (!s.IsEmpty()) strLast = s;
    }
    return strLast.IsEmpty() ? GetItemFirstString() : strLast;
}

// pObject must not be null; both callers test it first. For a group, bSelected chooses between the
// string of its selected members and its first string.
CString CLayerCtrl::WholeItemString(CCptDrawObject* pObject, bool bSelected)
{
    switch (pObject->GetType()) {
    case 1: return static_cast<CCptDrawText*>(pObject)->GetDispText();
    case 9: return PictureTitle(pObject);
    case 10: {
        auto* pGroup = static_cast<CCptDrawGroup*>(pObject);
        return bSelected ? pGroup->GetItemSelectString() : pGroup->GetItemFirstString();
    }
    default: return CString();
    }
}

// ---- lookup and layer titles ------------------------------------------------

CCptDrawObject* CLayerCtrl::GetObjectForTag(const CString& strTag)
{
    using ListOf = std::vector<CCptDrawObject*>& (CLayer::*)();
    const ListOf lists[] = {&CLayer::GetObjectsArray, &CLayer::GetSlideInArray, &CLayer::GetAnimeArray,
                            &CLayer::GetSlideOutArray};
    // The lists form the outer loop, so an ordinary object in the last layer is found before a
    // slide or anime piece with the same tag in the first layer. Only the list entries are
    // compared; members of a group are not looked into.
    for (ListOf list : lists)
        for (CLayer* pLayer : m_aLayers)
            for (CCptDrawObject* pObject : (pLayer->*list)())
                if (pObject && pObject->GetTagName() == strTag) return pObject;
    return nullptr;
}

// Returns 1 when the title is still free and 0 when a layer in the list already has it.
int CLayerCtrl::CheckNewLayerTitle(const CString& strTitle)
{
    for (CLayer* pLayer : m_aLayers)
        if (pLayer->GetTitle() == strTitle) return 0;
    return 1;
}

// Meant for a layer that is not in m_aLayers yet, since a listed layer would find its own title
// taken. Titles outside the default pattern stay as they are, even when another layer has the same
// one. The result is 1 on every path, so it does not tell whether the title changed.
int CLayerCtrl::SetNewLayerTitle(CLayer* pLayer, int n)
{
    if (pLayer == nullptr) return 1;
    const CString strTitle = pLayer->GetTitle();
    if (!IsDefaultLayerTitle(strTitle)) return 1;
    if (CheckNewLayerTitle(strTitle)) return 1;
    CString strNew;
    // Counts up from the caller's n to the first free number: with レイヤー1 and レイヤー2 present and n =
    // 1, the layer becomes レイヤー3.
    for (;; ++n) {
        strNew.Format(u"レイヤー%d", n);
        if (CheckNewLayerTitle(strNew)) break;
    }
    pLayer->SetTitle(strNew.GetString());
    return 1;
}

// ---- draft level, reloads, refresh ------------------------------------------

int CLayerCtrl::ChangeDraftMode_Group(int nMode, CCptDrawGroup* pGroup)
{
    if (pGroup == nullptr) return 0;
    int bAny = 0;
    for (CCptDrawObject* pMember : pGroup->GetGroupArray())
        if (pMember && ChangeDraftModeOf(nMode, pMember)) bAny = 1;
    return bAny;
}

// Works from the inside out: a group's members are changed and rebuilt before the group. The group
// is rebuilt when any member changed, even if its own mode was already right. pObject must not be
// null.
int CLayerCtrl::ChangeDraftModeOf(int nMode, CCptDrawObject* pObject)
{
    int bChanged = 0;
    if (pObject->GetType() == 10) bChanged = ChangeDraftMode_Group(nMode, static_cast<CCptDrawGroup*>(pObject));
    if (pObject->GetDraftMode() != nMode) {
        pObject->ChangeDraftMode(nMode);
        bChanged = 1;
    }
    if (bChanged) Recreate(pObject);
    return bChanged;
}

void CLayerCtrl::ChangeDraftMode(int nMode)
{
    // The requested mode is stored as given; the objects receive the value scaled below, so the
    // two can differ.
    m_nDraftMode = nMode;
    const double w = m_dBaseWidth;
    // The factor grows with the picture width, and the division by 4 leaves the mode unchanged
    // from 3840 up to below 7680. Mode 4 becomes 2 at width 1920 and 8 at width 7680. At 1280 it
    // becomes 1, which is turned into 0. Zero and negative modes pass through unscaled.
    const int nFactor = w < 1440 ? 1 : w < 3840 ? 2 : w < 7680 ? 4 : 8;
    int nEffective = nMode;
    if (nMode > 0) {
        nEffective = nMode * nFactor / 4;
        if (nEffective == 1) nEffective = 0;
    }
    for (int i = 0; i < GetLayerCount(); ++i) {
        CLayer* pLayer = m_aLayers[i];
        auto changeList = [&](std::vector<CCptDrawObject*>& aList) {
            int bAny = 0;
            for (CCptDrawObject* pObject : aList)
                if (pObject && ChangeDraftModeOf(nEffective, pObject)) bAny = 1;
            return bAny;
        };
        int bLayer = 0;
        if (changeList(pLayer->GetObjectsArray())) { pLayer->InvalidateObject(); bLayer = 1; }
        if (changeList(pLayer->GetAnimeArray())) { pLayer->InvalidateAnime(); bLayer = 1; }
        // Both slide lists are run before the results are tested. Calling them inside the || would
        // skip the out pieces whenever an in piece had changed.
        const int bIn = changeList(pLayer->GetSlideInArray());
        const int bOut = changeList(pLayer->GetSlideOutArray());
        if (bIn || bOut) { pLayer->InvalidateSlide(); bLayer = 1; }
        if (bLayer) InvalidateLayer(i);
    }
}

int CLayerCtrl::ReloadMovieObject_Group(const CString& strPath, CCptDrawGroup* pGroup)
{
    if (pGroup == nullptr) return 0;
    int bAny = 0;
    for (CCptDrawObject* pMember : pGroup->GetGroupArray())
        if (pMember && ReloadMovieOf(strPath, pMember)) bAny = 1;
    return bAny;
}

// Returns 1 only if the object was rebuilt. Paths are compared without regard to case. Kind 17
// loads the file again before it is rebuilt, while kind 15 is only rebuilt. A group is rebuilt
// once at least one member matched.
int CLayerCtrl::ReloadMovieOf(const CString& strPath, CCptDrawObject* pObject)
{
    switch (pObject->GetType()) {
    case 15:
        if (static_cast<CCptDrawMovie*>(pObject)->GetMoviePath().CompareNoCase(strPath.GetString()) != 0) return 0;
        break;
    case 17: {
        auto* pMovie = static_cast<CCptDrawMovie2*>(pObject);
        if (pMovie->GetMoviePath().CompareNoCase(strPath.GetString()) != 0) return 0;
        pMovie->Load(strPath);
        break;
    }
    case 10:
        if (!ReloadMovieObject_Group(strPath, static_cast<CCptDrawGroup*>(pObject))) return 0;
        break;
    default: return 0;
    }
    Recreate(pObject);
    return 1;
}

// Searches only the ordinary objects of each layer and the groups among them, not the slide or
// anime lists. The controller's own flags are set once, after all layers are done.
int CLayerCtrl::ReloadMovieObject(const CString& strPath)
{
    int bAny = 0;
    for (CLayer* pLayer : m_aLayers) {
        int bLayer = 0;
        for (CCptDrawObject* pObject : pLayer->GetObjectsArray())
            if (pObject && ReloadMovieOf(strPath, pObject)) bLayer = 1;
        if (bLayer) {
            pLayer->InvalidateObject();
            bAny = 1;
        }
    }
    if (bAny) InvalidateAllFlags();
    return bAny;
}

void CLayerCtrl::RefreshAllObjects()
{
    for (CLayer* pLayer : m_aLayers) pLayer->RefreshAllObjects();
    // The composed pictures are dropped along with the layers' refresh, so that the next request
    // has to build them from the refreshed objects.
    m_LastComposite.DeleteFrameBuffer();
    m_FrontFb.DeleteFrameBuffer();
    m_BackFb.DeleteFrameBuffer();
    InvalidateAllFlags();
}

// ---- front and back pictures ------------------------------------------------

CKWFrameBuffer* CLayerCtrl::ComposeLayers(CKWFrameBuffer* pFb, int nFirst, int nLast, int x, int y, int bMargin)
{
    // With bMargin the picture is twice the base size in both directions: 1920 x 1080 gives 3840 x
    // 2160.
    LONG w = LONG(m_dBaseWidth), h = LONG(m_dBaseHeight);
    if (bMargin) {
        w *= 2;
        h *= 2;
    }
    // A nonzero IsBuffer leads to a new buffer here, and GetBack2 reuses its picture only when it
    // is 0, so it has to be read as "no buffer present".
    if (pFb->IsBuffer() || LONG(pFb->GetWidth()) != w || LONG(pFb->GetHeight()) != h) {
        pFb->DeleteFrameBuffer();
        pFb->CreateFrameBuffer(w, h, 1);
    }
    int nDrawn = 0;
    // Runs from the higher index down to the lower, because index 0 is the frontmost layer and
    // must be drawn last.
    for (int i = nFirst; i >= nLast; --i) {
        CLayer* pLayer = GetLayer(i);
        if (pLayer == nullptr) continue;
        int ox = int(pLayer->GetWidth()), oy = int(pLayer->GetHeight());
        if (bMargin) {
            ox += int(m_dBaseWidth);
            oy += int(m_dBaseHeight);
        }
        // Compared unsigned as the view does, so a layer shorter than the
        // picture starts at its own end less the picture size.
        const int px = uint32_t(ox) < uint32_t(int64_t(x) + w) ? ox - w : x;
        // With layer height 2000 and picture height 1080, y = 1000 would end at 2080, so py is
        // pulled back to 920; y = 500 stays. A layer 800 high gives -280 at y = 0.
        const int py = uint32_t(oy) < uint32_t(int64_t(y) + h) ? oy - h : y;
        CKWFrameBuffer* pLayerFb = pLayer->GetLayerFb2(m_p3DCommon, m_p3DVideoDummy, px, py, 0, bMargin);
        if (pLayerFb == nullptr) continue;
        // The last argument is 0 for the first layer drawn and 1 for those after it. It follows
        // nDrawn rather than i, since layers without a picture are skipped. The buffer is not
        // cleared beforehand, so the first copy has to replace the old content.
        pFb->FbCopy(pLayerFb, 0, 0, w, h, 0, 0, nDrawn ? 1 : 0);
        ++nDrawn;
    }
    // Without this a reused buffer would still show the layers of an earlier call.
    if (nDrawn == 0) pFb->Clear();
    return pFb;
}

// Composes the layers before the active one anew on every call. With the first layer active, or no
// valid one, there is nothing in front and the result is null.
CKWFrameBuffer* CLayerCtrl::GetFront2(int x, int y, int bMargin)
{
    if (m_nActiveLayer <= 0 || m_nActiveLayer >= GetLayerCount()) return nullptr;
    ComposeLayers(&m_FrontFb, m_nActiveLayer - 1, 0, x, y, bMargin);
    m_nFrontInvalid = 0;
    return &m_FrontFb;
}

CKWFrameBuffer* CLayerCtrl::GetBack2(int x, int y, int bMargin)
{
    if (m_nActiveLayer < 0 || m_nActiveLayer >= GetLayerCount() - 1) {
        // Nothing lies behind, so nothing behind is stale: left set, the
        // mark kept every typed letter of the last layer from composing
        // only its own box. A layer that comes to lie behind sets it again.
        m_nBackInvalid = 0;
        return nullptr;
    }
    // The stored picture is returned without comparing x, y or bMargin, so a change of the view
    // must have set m_nBackInvalid to take effect here.
    if (!m_nBackInvalid && !m_BackFb.IsBuffer()) return &m_BackFb;
    ComposeLayers(&m_BackFb, GetLayerCount() - 1, m_nActiveLayer + 1, x, y, bMargin);
    m_nBackInvalid = 0;
    return &m_BackFb;
}

// ---- 3D ---------------------------------------------------------------------

void CLayerCtrl::Update3DLayerFb()
{
    if (m_p3DCommon == nullptr) return;
    for (int i = 0; i < GetLayerCount(); ++i) {
        CLayer* pLayer = m_aLayers[i];
        // Only layers of mode 2 that are marked invalid are rendered again. The object list is
        // then asked for with i + 1, one above the layer's index in m_aLayers.
        if (!pLayer->IsInvalidate() || pLayer->GetLayerMode() != 2) continue;
        std::vector<CCptDrawObject*> aObjects;
        if (GetActiveObjectList(i + 1, 1, aObjects)) pLayer->UpdateLayer3DFrameBuffer(m_p3DCommon, aObjects);
    }
}

// Turns an object's frame box, measured from the top left with y downwards, into a box around the
// canvas centre with y upwards, scaled to 1920 x 1080. On a 1280 x 720 canvas the box 0, 0, 640,
// 360 gives left -640, right 0, top 360, bottom 0, and after scaling left -960 and top 540.
int SetAfterEffects2DEffectBox(CLumora3DCommon* p3DCommon, int nObjectId, CCptDrawObject* pObject,
                               int nCanvasWidth, int nCanvasHeight)
{
    if (p3DCommon == nullptr || pObject == nullptr) return 0;
    const int x = pObject->GetFbX(), y = pObject->GetFbY(), w = pObject->GetFbW(), h = pObject->GetFbH();
    const int cw = nCanvasWidth, ch = nCanvasHeight;
    double dLeft = x - cw / 2, dRight = x + w - cw / 2;
    double dTop = -(y - ch / 2), dBottom = -(y + h - ch / 2);
    // Canvases 1920, 3840 or 7680 wide keep their own pixel units. The tests for values above 0
    // keep the divisions away from a zero canvas size.
    if (cw != 1920 && cw != 3840 && cw != 7680 && cw > 0 && ch > 0) {
        dLeft = dLeft * 1920 / cw;
        dRight = dRight * 1920 / cw;
        dTop = dTop * 1080 / ch;
        dBottom = dBottom * 1080 / ch;
    }
    return p3DCommon->Set2DEffectBoundingBox(nObjectId, float(dLeft), float(dBottom), float(dRight), float(dTop));
}
