// Attribute updates on the selection: the walk that hands each selected
// object (or an open group's selected members) the flagged items of a
// source record, the default step that keeps the defaults for new objects
// in step with the first selected object, slide settings, plain
// re-creation and the query for the text attributes all selected texts
// share.
#include "engine/layers/LayerCtrl.h"

#include <cmath>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/layers/SelectionIds.h"
#include "engine/objects/CptDrawGroupMembers.h"

using kwgroup::AsGroup;
using kwgroup::AsText;
#include "engine/objects/CptDrawSlide.h"


namespace {

// Line, polyline, rectangle, ellipse, regular polygon, polygon, Bezier and
// spline curves.
bool IsFigureKind(LONG nType) { return (nType >= 2 && nType <= 8) || nType == 14; }

// The values index both the flag array and the list of output pointers in CheckAcitveTextProperty,
// so a new entry must go to the same place in both, ahead of CommonMax.
enum { CommonFontName = 0, CommonFontSize, CommonWidthPer, CommonHeightPer, CommonSpace, CommonLineSpace,
       CommonRotation, CommonOrientation, CommonDistortX, CommonDistortY, CommonMax };

// Distortions count as equal to four decimals.
long DistortUnits(double d) { return std::lround(d * 10000); }

} // namespace

// Shared walk behind the attribute setters: groups go to fnGroup, which passes the update on to
// their members, and everything else goes to fnObject. The result is 1 even if each id was stale
// or locked, so callers take their own result from the default step.
template <typename GroupFn, typename ObjectFn>
int CLayerCtrl::UpdateActiveObjects(bool bLiftsHardLock, GroupFn fnGroup, ObjectFn fnObject)
{
    // The loop runs over a copy, so it stays valid even if an update changes the selection list.
    const std::vector<UINT> aIds = m_aActiveObjects;
    for (const UINT id : aIds) {
        int nLayer = -1;
        CCptDrawObject* p = ResolveActiveId(id, &nLayer);
        if (!p) continue;
        // Lock state 2 shuts out updates. The test looks at the selected object itself; for a
        // group, its members' locks are not examined here.
        if (p->GetLock() == 2 && !bLiftsHardLock) continue;
        if (CCptDrawGroup* g = AsGroup(p)) fnGroup(g);
        else fnObject(p);
        // Also where the update had nothing for this kind: the panels expect
        // every reached object redrawn.
        p->Create();
        MarkLayerAt(nLayer);
    }
    return 1;
}

// Updates the selection first and the defaults second. The order matters because the default step
// reads the new values back from the first object.
int CLayerCtrl::SetActiveObjectProperty(CDrawInfo* pSrc, _KWK_UPDATE_PROPERTY* pUpdate)
{
    if (m_aActiveObjects.empty()) return 0;
    // Only an update that carries the lock itself may reach a fully locked
    // object, so that it can be unlocked.
    UpdateActiveObjects(pUpdate && pUpdate->nLock != 0,
                        [&](CCptDrawGroup* g) { g->SetActiveObjectProperty(pSrc, pUpdate); },
                        [&](CCptDrawObject* p) { p->SetProperty(pSrc, pUpdate); });
    return SetDefaultFromActive(DefaultStepProperty);
}

// No style update can lift a lock, hence the fixed false, as in the setters that follow.
int CLayerCtrl::SetActiveObjectStyle(CDrawInfo* pSrc, _KWK_UPDATE_STYLE* pUpdate)
{
    if (m_aActiveObjects.empty()) return 0;
    UpdateActiveObjects(false, [&](CCptDrawGroup* g) { g->SetActiveObjectStyle(pSrc, pUpdate); },
                        [&](CCptDrawObject* p) { p->SetStyle(pSrc, pUpdate); });
    return SetDefaultFromActive(DefaultStepStyle);
}

int CLayerCtrl::SetActiveObject3D(CDrawInfo* pSrc, _KWK_UPDATE_3D* pUpdate)
{
    if (m_aActiveObjects.empty()) return 0;
    UpdateActiveObjects(false, [&](CCptDrawGroup* g) { g->SetActiveObject3D(pSrc, pUpdate); },
                        [&](CCptDrawObject* p) { p->Set3D(pSrc, pUpdate); });
    // Source and flags travel on to the default step, which here applies only the flagged 3D items
    // and does not copy a whole record.
    return SetDefaultFromActive(DefaultStep3D, pSrc, pUpdate);
}

int CLayerCtrl::SetActiveFigureProperty(CDrawInfo* pSrc, _KWK_UPDATE_FIGURE_PROPERTY* pUpdate)
{
    if (m_aActiveObjects.empty()) return 0;
    UpdateActiveObjects(false, [&](CCptDrawGroup* g) { g->SetActiveFigureProperty(pSrc, pUpdate); },
                        [&](CCptDrawObject* p) {
                            // Other kinds are passed over without an error, so a mixed selection
                            // can take a figure update.
                            if (IsFigureKind(p->GetType())) p->SetFigureProperty(pSrc, pUpdate);
                        });
    return SetDefaultFromActive(DefaultStepFigure);
}

int CLayerCtrl::SetActiveTextProperty(CCptDrawText* pSrc, _KWK_UPDATE_TEXT_PROPERTY* pUpdate)
{
    // Unlike its siblings this setter also insists on an active layer, even though the walk finds
    // each object's layer from its id.
    if (m_nActiveLayer == -1 || m_aActiveObjects.empty()) return 0;
    UpdateActiveObjects(false, [&](CCptDrawGroup* g) { g->SetActiveTextProperty(pSrc, pUpdate); },
                        [&](CCptDrawObject* p) {
                            if (CCptDrawText* t = AsText(p)) t->SetTextProperty(pSrc, pUpdate);
                        });
    return SetDefaultFromActive(DefaultStepText);
}

// Brings the defaults for new objects into line with the first selected object, which is read
// whether or not the walk skipped it for its lock. A result of 0 means there was no such object; 1
// does not promise that a default changed.
int CLayerCtrl::SetDefaultFromActive(int nKind, CDrawInfo* pSrc, const _KWK_UPDATE_3D* p3D)
{
    if (m_aActiveObjects.empty()) return 0;
    CCptDrawObject* p = ResolveActiveId(m_aActiveObjects.front(), nullptr);
    if (!p) return 0;
    // An open group stands for its first active member, and this repeats through nested open
    // groups. With no active member the defaults stay as they are.
    while (CCptDrawGroup* g = AsOpenGroup(p)) {
        p = g->GetActiveObject(0);
        if (!p) return 1;
    }
    if (CCptDrawText* t = AsText(p)) {
        // New characters take what an edited or uniformly dressed text shows
        // at its caret; otherwise the text's own record stands for it.
        const bool bCaret = t->GetEdit() != 0 || (t->GetDecorateOn() == 0 && t->IsSameAllCharAttribute());
        // Property and style values land either in the default text's caret record or in its own
        // record. A text out of edit mode with decoration switched on always uses the latter.
        CDrawInfo* pTarget = bCaret ? m_DefaultText.GetCaretDrawInfo() : static_cast<CDrawInfo*>(&m_DefaultText);
        switch (nKind) {
        case DefaultStepProperty: t->GetProperty(pTarget); break;
        case DefaultStepStyle: t->GetStyle(pTarget); break;
        case DefaultStep3D:
            // A text takes the 3D items from the caller's record, so both pointers are needed; the
            // figure branch below reads them from the object and needs only the flags.
            if (pSrc && p3D) m_DefaultText.Set3D(pSrc, p3D);
            break;
        case DefaultStepText:
            m_DefaultText.SetCaret(t->GetCaretDrawChar(), 1, 1, 1, 1);
            m_DefaultText.CopyTextAttribute(t);
            break;
        default: break;
        }
        return 1;
    }
    // A group that is not open has no single set of attributes to offer, so it counts as handled.
    if (p->GetType() == 10) return 1;
    switch (nKind) {
    case DefaultStepProperty:
    case DefaultStepStyle: m_DefaultInfoFigure.SetInfo(p, 1, 1, 1); break;
    case DefaultStep3D:
        if (p3D) m_DefaultInfoFigure.Set3D(p, p3D);
        break;
    case DefaultStepFigure:
        // The kind is tested again because the walk also passes over objects the figure update did
        // not touch, and those must not become the figure default.
        if (IsFigureKind(p->GetType())) m_DefaultInfoFigure.SetInfo(p, 1, 1, 1);
        break;
    default: break;
    }
    return 1;
}

// Applies slide settings to the selected pieces that are not fully locked. It returns 1 only if at
// least one piece was changed, unlike the setters built on the common walk.
int CLayerCtrl::SetActiveSlide(CCptDrawSlide* pSrc, _KWK_SLIDE_UPDATE* pUpdate)
{
    if (GetActiveLayerPtr() == nullptr || m_aActiveObjects.empty()) return 0;
    int nResult = 0;
    for (const UINT id : m_aActiveObjects) {
        int nLayer = -1;
        CCptDrawObject* p = ResolveActiveId(id, &nLayer);
        if (!p || p->GetType() != 11 || p->GetLock() == 2) continue;
        auto* pPiece = dynamic_cast<CCptDrawSlide*>(p);
        if (!pPiece) continue;
        pPiece->SetSlide(pSrc, pUpdate);
        pPiece->Create();
        // nLayer is a usable index here because the id was resolved to an object above.
        m_aLayers[size_t(nLayer)]->InvalidateSlide();
        InvalidateLayer(nLayer);
        nResult = 1;
    }
    return nResult;
}

// Renders the selection again without changing attributes, which is why locks are not consulted.
int CLayerCtrl::RefreshActiveObject()
{
    if (GetActiveLayerPtr() == nullptr || m_aActiveObjects.empty()) return 0;
    int nResult = 0;
    for (const UINT id : m_aActiveObjects) {
        int nLayer = -1;
        CCptDrawObject* p = ResolveActiveId(id, &nLayer);
        if (!p) continue;
        // The group's active members are refreshed before the group itself, so its own Create
        // works from their new state.
        if (CCptDrawGroup* g = AsGroup(p)) g->RefreshActiveObject();
        p->Create();
        CLayer* pLayer = m_aLayers[size_t(nLayer)];
        // Slide and anime objects mark their own kind in addition to the general object mark that
        // each object sets.
        if (p->GetType() == 11) pLayer->InvalidateSlide();
        if (p->GetType() == 12) pLayer->InvalidateAnime();
        pLayer->InvalidateObject();
        InvalidateLayer(nLayer);
        nResult = 1;
    }
    return nResult;
}

// ---- common text attributes ------------------------------------------------------------------

int CLayerCtrl::CheckAcitveTextProperty(int& bFontName, int& bFontSize, int& bWidthPer, int& bHeightPer, int& bSpace,
                                        int& bLineSpace, int& bRotation, int& bOrientation, int& bDistortX,
                                        int& bDistortY)
{
    // The order must follow the Common enumeration, since results are copied across by index.
    int* aOut[CommonMax] = {&bFontName, &bFontSize, &bWidthPer, &bHeightPer, &bSpace,
                            &bLineSpace, &bRotation, &bOrientation, &bDistortX, &bDistortY};
    // Set before the first early return: with an empty selection, or one that starts with a
    // non-text, the caller gets all ones and the result 0.
    for (int* p : aOut) *p = 1;
    std::vector<CCptDrawObject*> aList;
    GetActiveObjectList(0, 0, aList);
    CCptDrawText* pFirst = aList.empty() ? nullptr : AsText(aList.front());
    if (!pFirst) return 0;
    // The first text's caret values are the yardstick for all others. Line spacing, rotation and
    // distortion come from the text as a whole.
    TextPropertyRef ref;
    ref.strFontName = pFirst->GetCaretFontName();
    ref.dFontSize = pFirst->GetCaretFontSize();
    ref.dWidthPer = pFirst->GetCaretFontWidthPer();
    ref.dHeightPer = pFirst->GetCaretFontHeightPer();
    ref.nSpace = pFirst->GetCaretFontSpace();
    ref.nLineSpace = pFirst->GetLineSpace();
    ref.dRotation = pFirst->GetRotationAngle();
    ref.dOrientation = pFirst->GetCaretFontOrientation();
    ref.dDistortX = pFirst->GetDistortX();
    ref.dDistortY = pFirst->GetDistortY();
    // Flags start at 1 and are only ever cleared, so one deviating text or character settles an
    // attribute for the whole selection.
    int aCommon[CommonMax];
    for (int& n : aCommon) n = 1;
    const auto publish = [&] {
        for (int i = 0; i < CommonMax; ++i) *aOut[i] = aCommon[i];
    };
    // The first text is compared with its own reference too. If its caret shows size 40 and one of
    // its characters has 36, the size flag drops to 0 even when nothing else is selected.
    for (CCptDrawObject* p : aList) {
        CCptDrawText* t = AsText(p);
        if (!t) {
            // A non-text ends the query; the flags gathered up to that point are still handed out.
            publish();
            return 0;
        }
        CheckAcitveTextProperty_Text(t, ref, aCommon);
    }
    publish();
    return 1;
}

// Compares the text and caret values first, then the characters that the edit state picks out.
void CLayerCtrl::CheckAcitveTextProperty_Text(CCptDrawText* t, const TextPropertyRef& ref, int* pCommon)
{
    if (ref.strFontName != CString(t->GetCaretFontName())) pCommon[CommonFontName] = 0;
    if (t->GetCaretFontSize() != ref.dFontSize) pCommon[CommonFontSize] = 0;
    if (t->GetCaretFontWidthPer() != ref.dWidthPer) pCommon[CommonWidthPer] = 0;
    if (t->GetCaretFontHeightPer() != ref.dHeightPer) pCommon[CommonHeightPer] = 0;
    if (t->GetCaretFontSpace() != ref.nSpace) pCommon[CommonSpace] = 0;
    if (t->GetLineSpace() != ref.nLineSpace) pCommon[CommonLineSpace] = 0;
    if (t->GetRotationAngle() != ref.dRotation) pCommon[CommonRotation] = 0;
    if (t->GetCaretFontOrientation() != ref.dOrientation) pCommon[CommonOrientation] = 0;
    // Rounding to units of 1/10000 makes 1.00004 equal to 1, as both give 10000, while 1.0001
    // gives 10001 and differs. The other values are compared exactly.
    if (DistortUnits(t->GetDistortX()) != DistortUnits(ref.dDistortX)) pCommon[CommonDistortX] = 0;
    if (DistortUnits(t->GetDistortY()) != DistortUnits(ref.dDistortY)) pCommon[CommonDistortY] = 0;

    const int nLength = t->GetLength();
    const auto check = [&](long i) {
        // Selection lists can outlive an edit; a stale index names nothing.
        if (i < 0 || i >= nLength) return;
        if (CDrawChar* c = t->GetTextDrawChar(int(i))) CheckAcitveTextProperty_Char(c, ref, pCommon);
    };
    // State 0 covers the whole text, 1 a running range and 2 separate lists of characters and
    // rubies.
    switch (t->GetEdit()) {
    case 0:
        for (int i = 0; i < nLength; ++i) check(i);
        break;
    case 1: {
        // An end of -1 means the end of the text, and the end itself is excluded: start 4 in a
        // text of 10 characters covers 4 to 9.
        const long nEnd = t->GetEndChar() == -1 ? nLength : t->GetEndChar();
        for (long i = t->GetStartChar(); i < nEnd; ++i) check(i);
        break;
    }
    case 2:
        for (const UINT i : t->GetSelectTextArray()) check(long(i));
        // A selected ruby is represented by the character it starts at; ruby indices past the
        // current count are skipped.
        for (const UINT r : t->GetSelectRubyArray())
            if (r < UINT(t->GetRubyCount()))
                if (CDrawRuby* pRuby = t->GetDrawRuby(int(r))) check(pRuby->GetStart());
        break;
    default: break;
    }
}

// Tests only what a character holds for itself, so the line spacing, rotation and distortion flags
// are left alone. A reference orientation of 45 degrees matches a stored 450.
void CLayerCtrl::CheckAcitveTextProperty_Char(CDrawChar* c, const TextPropertyRef& ref, int* pCommon)
{
    if (c->GetFontName() != ref.strFontName) pCommon[CommonFontName] = 0;
    if (c->GetSize() != ref.dFontSize) pCommon[CommonFontSize] = 0;
    if (c->GetWidthPer() != ref.dWidthPer) pCommon[CommonWidthPer] = 0;
    if (c->GetHeightPer() != ref.dHeightPer) pCommon[CommonHeightPer] = 0;
    if (c->GetSpace() != ref.nSpace) pCommon[CommonSpace] = 0;
    // Characters keep tenths of a degree.
    if (double(c->GetOrientation()) != ref.dOrientation * 10) pCommon[CommonOrientation] = 0;
}
