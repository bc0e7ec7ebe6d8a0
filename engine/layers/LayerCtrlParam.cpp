// Per-kind parameter changes on the selection: one walk over the selected
// objects (open groups hand it their selected members) calls a kind's
// callback with a parameter record; the kind operations pack the record,
// run the walk and re-create the selection. Anime settings, object tags and
// the name fit of texts have walks of the same shape.
#include "engine/layers/LayerCtrl.h"

#include <vector>

#include "engine/layers/Layer.h"
#include "engine/layers/SelectionIds.h"
#include "engine/objects/CptDrawGroupMembers.h"

using kwgroup::AsGroup;
using kwgroup::AsText;
#include "engine/objects/CptDraw3D.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawContImage.h"
#include "engine/objects/CptDrawLine.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/scenestore/CashCollection.h"


namespace {

using Pram = CLayerCtrl::ObjectPram;

// Callback results.
constexpr int64_t kChanged = 0;
// The walk carries on after this result. The callbacks give it for an object of another kind or
// with lock state 2, and WalkOnTiming also gives it for a timing value that was applied.
constexpr int64_t kNotApplicable = 1;
// A result that is neither of the two above makes the walk return 0 at once, even when earlier
// objects have already changed.
constexpr int64_t kTimingChanged = 2;

// The object as kind T when it has the kind code and is not fully locked.
template <typename T>
T* Target(CCptDrawObject* p, std::initializer_list<LONG> kinds)
{
    // Lock state 2 is treated like a wrong kind, so a locked object in a mixed selection is passed
    // over and the rest still take the value.
    if (!p || p->GetLock() == 2) return nullptr;
    // The kind code selects the object and the cast then confirms its class. If the two disagree
    // the result is null, which the callbacks report as not applicable.
    for (const LONG k : kinds)
        if (p->GetType() == k) return dynamic_cast<T*>(p);
    return nullptr;
}

// A null text becomes an empty string, so a path code sent without text sets an empty path.
CString TextOfPram(const Pram& r) { return r.pszText ? CString(r.pszText) : CString(); }

// A stored image size of 0 (the image is missing) gives the ratio 1.
double Ratio(double dNum, double dDen) { return dNum == 0 || dDen == 0 ? 1.0 : dNum / dDen; }

// Rectangle, ellipse and regular polygon fall back to this for codes they do not handle
// themselves, so 1 to 4 mean the same for all three. A code unknown here too changes nothing but
// still answers kChanged, so the selection is re-created.
int64_t BoxCodes(CCptDrawBox* b, const Pram& r)
{
    switch (r.nCode) {
    case 1: b->SetBoxX(r.dReal); break;
    case 2: b->SetBoxY(r.dReal); break;
    case 3: b->SetBoxWidth(r.dReal); break;
    case 4: b->SetBoxHeight(r.dReal); break;
    default: break;
    }
    return kChanged;
}

// The timing codes of movies and continuous images end the walk; every
// selected movie or continuous image should still take the value, so the
// kind operations walk on and remember that one was applied.
struct TimingWalk {
    // Both members are borrowed: the record lives on the stack of SetActivePropertyKind, which
    // outlasts the walk.
    CLayerCtrl::ObjectPramFn fn;
    Pram* pPram;
};

// Stands in for the real callback and hides kTimingChanged from the walk. With three movies
// selected and code 5, each takes the loop value, the walk sees 1, 1, 1 and returns 0; passed
// through unchanged, the first 2 would have ended it after one movie.
int64_t WalkOnTiming(CCptDrawObject* p, void* pData)
{
    auto* w = static_cast<TimingWalk*>(pData);
    const int64_t n = w->fn(p, w->pPram);
    return n == kTimingChanged ? kNotApplicable : n;
}

struct TagNames {
    // A null pointer leaves that name as it is, while an empty string is handed to the setter like
    // other text. The strings belong to the caller and must outlive the walk.
    const char16_t* pszTag;
    const char16_t* pszTag2;
};

int64_t SetTagNames(CCptDrawObject* p, void* pData)
{
    // There is no test of kind or lock state here, unlike in the callbacks that go through Target.
    // The object counts as changed even when both pointers are null.
    const auto* t = static_cast<TagNames*>(pData);
    if (t->pszTag) p->SetTagName(t->pszTag);
    if (t->pszTag2) p->SetTagName2(t->pszTag2);
    return kChanged;
}

// Holds the image cache's lock with its file-caching mode forced on.
class CCashForced {
public:
    // The mode is read after the lock is taken, so the saved value is the one in force when this
    // holder changes it. The pointer is used at once and must not be null.
    explicit CCashForced(CCashCollection* p) : m_p(p)
    {
        m_p->Lock();
        m_nMode = m_p->GetFileCashMode();
        m_p->SetFileCashMode(1);
    }
    ~CCashForced()
    {
        // The mode goes back before the lock is released; in the other order, another holder of
        // the lock could find the forced mode still on.
        m_p->SetFileCashMode(m_nMode);
        m_p->Unlock();
    }
    // A copy would restore the mode and unlock a second time.
    CCashForced(const CCashForced&) = delete;
    CCashForced& operator=(const CCashForced&) = delete;

private:
    // Not owned; the cache has to outlive this object.
    CCashCollection* m_p;
    int64_t m_nMode = 1;
};

} // namespace

// ---- the walk -----------------------------------------------------------------------------

int CLayerCtrl::ChangeLayerCtrlObjectPram(ObjectPramFn fn, void* pData)
{
    if (GetActiveLayerPtr() == nullptr || m_aActiveObjects.empty()) return 0;
    int nResult = 0;
    // Looping over a copy of the ids keeps the loop valid if a callback or a lookup alters the
    // selection.
    const std::vector<UINT> aIds = m_aActiveObjects;
    for (const UINT id : aIds) {
        int nLayer = -1;
        CCptDrawObject* p = ResolveActiveId(id, &nLayer);
        if (!p) continue;
        // An open group is not given to the callback itself; its selected members are. Another
        // group goes to the callback as a single object, which is how the group codes reach it.
        CCptDrawGroup* g = AsOpenGroup(p);
        const int64_t n = g ? ChangeLayerCtrlObjectPram_Group(g, fn, pData) : fn(p, pData);
        if (n == kChanged) {
            nResult = 1;
            MarkLayerAt(nLayer);
        } else if (n == kNotApplicable) {
            // After the first change, the layers of later objects that were passed over are marked
            // as well; before it they are not.
            if (nResult) MarkLayerAt(nLayer);
        } else {
            // Changes and layer marks made so far stay in place, but the caller sees 0 and so
            // cannot tell this from a walk that changed nothing.
            return 0;
        }
    }
    return nResult;
}

// Answers with the same codes as a callback, so the walk can treat an open group like one object.
// It calls itself for open groups inside the group.
int64_t CLayerCtrl::ChangeLayerCtrlObjectPram_Group(CCptDrawGroup* pGroup, ObjectPramFn fn, void* pData)
{
    bool bChanged = false;
    for (int64_t k = 0; k < pGroup->GetActiveObjectCnt(); ++k) {
        CCptDrawObject* m = pGroup->GetActiveObject(k);
        if (!m) continue;
        CCptDrawGroup* g = AsOpenGroup(m);
        const int64_t n = g ? ChangeLayerCtrlObjectPram_Group(g, fn, pData) : fn(m, pData);
        // A stopping result leaves the loop at once and passes up through the nested groups to the
        // outer walk, which then ends too.
        if (n != kChanged && n != kNotApplicable) return n;
        if (n == kChanged) bChanged = true;
    }
    // One changed member is enough for the group to count as changed; a group without selected
    // members is not applicable.
    return bChanged ? kChanged : kNotApplicable;
}

// ---- the kind callbacks ------------------------------------------------------------------------

int64_t CLayerCtrl::ObjectPramPicture(CCptDrawObject* pObject, void* pData)
{
    auto* pic = Target<CCptDrawPicture>(pObject, {9});
    if (!pic) return kNotApplicable;
    // The cast is unchecked: these callbacks must be run with an ObjectPram behind pData, as
    // SetActivePropertyKind does.
    const Pram& r = *static_cast<Pram*>(pData);
    switch (r.nCode) {
    case 1: {
        const CString strFile = TextOfPram(r);
        // Stays empty for a picture that had no cache id, so such a picture gets the new path
        // without an id.
        CString strId;
        if (!pic->GetFilePathID().IsEmpty()) {
            // An embedded picture keeps its image in the cache whatever the
            // cache's mode, so the new file goes in as well.
            CCashForced lock(CDrawInfo::GetCashCollection());
            strId = CDrawInfo::GetCashCollection()->AppendFileNL(strFile);
        }
        pic->SetFilePath(strFile, strId, 1);
        // Fitting comes after the path is set, so that it works on the new file, and uses the
        // picture's own default mode and base.
        pic->Fit(int(pic->GetDefFitMode()), int(pic->GetDefFitBase()));
        break;
    }
    case 2: pic->SetDefFitMode(r.nInt2); break;
    case 3: pic->SetDefFitBase(r.nInt2); break;
    case 4: pic->SetPicX(r.dReal); break;
    case 5: pic->SetPicY(r.dReal); break;
    case 6: pic->SetPicWidth(r.dReal); break;
    case 7: pic->SetPicHeight(r.dReal); break;
    // Sets the width and derives the height from the stored image size. An 800 by 400 image given
    // width 160 gets height 160 * 400 / 800 = 80, or 80 / 1.125 = about 71.1 when the aspect mode
    // is 0.
    case 8: {
        double h = r.dReal * Ratio(pic->GetOrgHeight(), pic->GetOrgWidth());
        if (pic->GetAspectMode() == 0) h /= 1.125;
        pic->SetPicWidth(r.dReal);
        pic->SetPicHeight(h);
        break;
    }
    // The reverse of code 8, so the factor multiplies here. For the same 800 by 400 image, height
    // 80 gives width 160, or 180 when the aspect mode is 0. Changing the factor in one of the two
    // codes alone would make them disagree.
    case 9: {
        double w = r.dReal * Ratio(pic->GetOrgWidth(), pic->GetOrgHeight());
        if (pic->GetAspectMode() == 0) w *= 1.125;
        pic->SetPicHeight(r.dReal);
        pic->SetPicWidth(w);
        break;
    }
    case 10: pic->SetRotationAngle(r.dReal); break;
    case 11: pic->SetFirstRotate(r.nInt1); break;
    case 12: pic->SetFlipH(r.nInt1); break;
    case 13: pic->SetFlipV(r.nInt1); break;
    case 14: pic->SetConvertHsbH(r.nInt2); break;
    case 15: pic->SetConvertHsbS(r.nInt2); break;
    case 16: pic->SetConvertHsbB(r.nInt2); break;
    case 17: pic->SetLumiCut(r.nInt2); break;
    case 18: pic->SetLumiSoft(r.nInt2); break;
    case 19: pic->SetAlphaCoeff(r.nInt1); break;
    case 20: pic->SetInvertRGB(r.nInt1); break;
    case 21: pic->SetPaintMode(r.nInt1); break;
    case 22: pic->SetPaintModeGrad(r.nInt1); break;
    case 23: pic->SetClearRGB(r.nInt1); break;
    case 24: pic->SetClearAlpha(r.nInt1); break;
    case 25: pic->SetEdgeOption(r.nInt1); break;
    case 26: pic->SetEpsOption(r.nInt1); break;
    case 27: pic->SetOrgSizeTexture(r.nInt1); break;
    case 28: pic->SetNearest(r.nInt1); break;
    case 29: pic->SetLayerNo(r.nInt2); break;
    default: break;
    }
    // A code without a case also ends here and counts as a change.
    return kChanged;
}

int64_t CLayerCtrl::ObjectPramRect(CCptDrawObject* pObject, void* pData)
{
    auto* b = Target<CCptDrawRect>(pObject, {4});
    if (!b) return kNotApplicable;
    const Pram& r = *static_cast<Pram*>(pData);
    switch (r.nCode) {
    case 5: b->SetVertexType(r.nInt1); break;
    case 6: b->SetRadiusX(r.nInt2); break;
    case 7: b->SetRadiusY(r.nInt2); break;
    default: return BoxCodes(b, r);
    }
    return kChanged;
}

int64_t CLayerCtrl::ObjectPramEllipse(CCptDrawObject* pObject, void* pData)
{
    auto* b = Target<CCptDrawEllipse>(pObject, {5});
    if (!b) return kNotApplicable;
    const Pram& r = *static_cast<Pram*>(pData);
    switch (r.nCode) {
    case 5: b->SetSector(r.nInt1); break;
    // The angles go to the object as given; nothing here checks their range or that the start lies
    // before the end.
    case 6: b->SetDegStart(r.dReal); break;
    case 7: b->SetDegEnd(r.dReal); break;
    default: return BoxCodes(b, r);
    }
    return kChanged;
}

int64_t CLayerCtrl::ObjectPramRegPolygon(CCptDrawObject* pObject, void* pData)
{
    auto* b = Target<CCptDrawRegPolygon>(pObject, {6});
    if (!b) return kNotApplicable;
    const Pram& r = *static_cast<Pram*>(pData);
    switch (r.nCode) {
    case 5: b->SetVertex(r.nInt2); break;
    case 6: b->SetAddReg(r.dReal); break;
    case 7: b->SetSerrate(r.nInt1); break;
    // This value and the next come from the integer field and are widened to double, so fractions
    // cannot be set through these codes.
    case 8: b->SetEvenPer(double(r.nInt2)); break;
    case 9: b->SetEvenAddReg(double(r.nInt2)); break;
    default: return BoxCodes(b, r);
    }
    return kChanged;
}

int64_t CLayerCtrl::ObjectPramLine(CCptDrawObject* pObject, void* pData)
{
    auto* l = Target<CCptDrawLine>(pObject, {2});
    if (!l) return kNotApplicable;
    const Pram& r = *static_cast<Pram*>(pData);
    switch (r.nCode) {
    // One code moves one coordinate of one end, so moving an end in both directions takes two
    // operations.
    case 1: l->SetPoint1X(r.dReal); break;
    case 2: l->SetPoint1Y(r.dReal); break;
    case 3: l->SetPoint2X(r.dReal); break;
    case 4: l->SetPoint2Y(r.dReal); break;
    default: break;
    }
    return kChanged;
}

int64_t CLayerCtrl::ObjectPramPoly(CCptDrawObject* pObject, void* pData)
{
    // Four kind codes share this class, so the same parameter codes serve them all.
    auto* f = Target<CCptDrawPoly>(pObject, {3, 7, 8, 14});
    if (!f) return kNotApplicable;
    const Pram& r = *static_cast<Pram*>(pData);
    switch (r.nCode) {
    case 4:
        // The point codes need a selected point. Without one the coordinate is dropped, yet the
        // object still counts as changed.
        if (f->IsSelectPoint()) f->SetSelPointX(r.dReal);
        break;
    case 5:
        if (f->IsSelectPoint()) f->SetSelPointY(r.dReal);
        break;
    case 6: f->SetOption1(r.nInt1); break;
    case 7: f->SetOption2(r.nInt1); break;
    default: break;
    }
    return kChanged;
}

int64_t CLayerCtrl::ObjectPramGroup(CCptDrawObject* pObject, void* pData)
{
    // The walk opens open groups instead of passing them on, so what arrives here is a group that
    // is not open, be it selected directly or as a member of an open one.
    auto* g = Target<CCptDrawGroup>(pObject, {10});
    if (!g) return kNotApplicable;
    const Pram& r = *static_cast<Pram*>(pData);
    switch (r.nCode) {
    case 1: g->SetRotationAngle(r.dReal); break;
    case 2: g->SetTextGroup(r.nInt1); break;
    case 3: g->SetFillOn(r.nInt1); break;
    case 4: g->SetHollowOut(r.nInt1); break;
    case 5: g->SetClippingMask(r.nInt1); break;
    case 6: g->SetApplyHideObject(r.nInt1); break;
    case 7: g->ChangeAlignType(r.nInt2); break;
    case 8: g->SetAlignX(r.nInt2); break;
    case 9: g->SetAlignY(r.nInt2); break;
    case 10: g->SetCutoutTarget(r.nInt1); break;
    default: break;
    }
    return kChanged;
}

int64_t CLayerCtrl::ObjectPram3DObj(CCptDrawObject* pObject, void* pData)
{
    auto* o = Target<CCptDraw3D>(pObject, {16});
    if (!o) return kNotApplicable;
    const Pram& r = *static_cast<Pram*>(pData);
    // Code 1 has no case here, so it alters nothing, though it is answered with kChanged like the
    // others.
    switch (r.nCode) {
    case 2: o->SetModelPath(TextOfPram(r)); break;
    case 3: o->SetCenterX(r.dReal); break;
    case 4: o->SetCenterY(r.dReal); break;
    // The depth is narrowed to float, unlike the other coordinates, which stay double.
    case 5: o->Set3DPosZ(float(r.dReal)); break;
    case 6: o->SetScale(r.dReal); break;
    case 7: o->Set3DRotateX(r.dReal); break;
    case 8: o->Set3DRotateY(r.dReal); break;
    case 9: o->SetModelRotateZ(r.dReal); break;
    case 10: o->Set3DExtraTime(r.nInt2); break;
    case 11: o->Set3DExtraDelay(r.nInt2); break;
    default: break;
    }
    return kChanged;
}

int64_t CLayerCtrl::ObjectPramMovie2(CCptDrawObject* pObject, void* pData)
{
    auto* m = Target<CCptDrawMovie2>(pObject, {17});
    if (!m) return kNotApplicable;
    const Pram& r = *static_cast<Pram*>(pData);
    // The original size is the base for codes 9 and 10. While either side is 0, Ratio gives 1 and
    // the movie becomes square.
    const double w = m->GetMovieOrgWidth(), h = m->GetMovieOrgHeight();
    switch (r.nCode) {
    case 1: m->SetMovieX(r.dReal); break;
    case 2: m->SetMovieY(r.dReal); break;
    case 3: m->SetMovieWidth(r.dReal); break;
    case 4: m->SetMovieHeight(r.dReal); break;
    // Loop, delay and frame range answer kTimingChanged rather than kChanged, which keeps
    // SetActivePropertyKind from re-creating the selection for them.
    case 5: m->SetMovieLoop(r.nInt2); return kTimingChanged;
    case 6: m->SetMovieDelay(r.nInt2); return kTimingChanged;
    // The setters hold a frame number at the last frame once the count is known.
    case 7: m->SetMovieStartFrame(r.nInt2); return kTimingChanged;
    case 8: m->SetMovieEndFrame(r.nInt2); return kTimingChanged;
    // Sets the width and lets the height follow: a 1920 by 1080 movie given width 960 gets height
    // 540. There is no aspect mode correction as there is for pictures.
    case 9:
        m->SetMovieWidth(r.dReal);
        m->SetMovieHeight(r.dReal * Ratio(h, w));
        break;
    case 10:
        m->SetMovieHeight(r.dReal);
        m->SetMovieWidth(r.dReal * Ratio(w, h));
        break;
    default: break;
    }
    return kChanged;
}

int64_t CLayerCtrl::ObjectPramContImage(CCptDrawObject* pObject, void* pData)
{
    auto* c = Target<CCptDrawContImage>(pObject, {18});
    if (!c) return kNotApplicable;
    const Pram& r = *static_cast<Pram*>(pData);
    const double w = c->GetImageBaseW(), h = c->GetImageBaseH();
    switch (r.nCode) {
    // The displayed frame is not a timing value: it counts as a normal change, and the selection
    // is re-created.
    case 1: c->SetDispFrame(r.nInt2); break;
    case 2: c->SetImageX(r.dReal); break;
    case 3: c->SetImageY(r.dReal); break;
    case 4: c->SetImageW(r.dReal); break;
    case 5: c->SetImageH(r.dReal); break;
    // The same rule as for movies: a base image of 600 by 300 given width 200 gets height 100, and
    // code 7 works the other way round.
    case 6:
        c->SetImageW(r.dReal);
        c->SetImageH(r.dReal * Ratio(h, w));
        break;
    case 7:
        c->SetImageH(r.dReal);
        c->SetImageW(r.dReal * Ratio(w, h));
        break;
    case 8: c->SetStartDelay(r.nInt2); return kTimingChanged;
    case 9: c->SetDispDelay(r.nInt2); return kTimingChanged;
    case 10: c->SetChangeDelay(r.nInt2); return kTimingChanged;
    case 11: c->SetLoopCount(r.nInt2); return kTimingChanged;
    default: break;
    }
    return kChanged;
}

// ---- the kind operations -------------------------------------------------------------------------

int CLayerCtrl::SetActivePropertyKind(ObjectPramFn fn, bool bTimingKind, int nCode, int nValueKind, int n1, int n2,
                                      double d, const char16_t* psz, uint64_t nSize)
{
    // The record borrows psz, which is enough because the walk finishes before this returns. The
    // callbacks above read the code, the two integers, the real and the text; the value kind and
    // the size travel along unread.
    Pram pram;
    pram.nCode = nCode;
    pram.nValueKind = nValueKind;
    pram.nInt1 = n1;
    pram.nInt2 = n2;
    pram.dReal = d;
    pram.pszText = psz;
    pram.nSize = nSize;
    if (!bTimingKind) {
        const int nResult = ChangeLayerCtrlObjectPram(fn, &pram);
        // The selection is re-created once after the whole walk, not per object, and not at all
        // when nothing took the value.
        if (nResult == 1) RenewActiveObject(1);
        return nResult;
    }
    // Timing values reach every selected movie or continuous image; like a
    // stopped walk the operation answers 0 for them and the selection's
    // layers are marked without re-creating anything.
    TimingWalk walk{fn, &pram};
    // These kinds also have ordinary codes, such as a movie's position. Those come through
    // WalkOnTiming unchanged and give 1, so the call below re-creates the selection for them as
    // usual.
    const int nResult = ChangeLayerCtrlObjectPram(&WalkOnTiming, &walk);
    RenewActiveObject(nResult);
    return nResult;
}

// The operations from here on differ only in callback and timing flag. What nCode means, and which
// argument is read, depends on the kind: code 5 is the y position of a picture from d, the vertex
// type of a rectangle from n1 and the vertex count setting of a regular polygon from n2.
int CLayerCtrl::SetActivePropertyPicture(int nCode, int nValueKind, int n1, int n2, double d, const char16_t* psz,
                                         uint64_t nSize)
{
    return SetActivePropertyKind(&ObjectPramPicture, false, nCode, nValueKind, n1, n2, d, psz, nSize);
}

int CLayerCtrl::SetActivePropertyRect(int nCode, int nValueKind, int n1, int n2, double d, const char16_t* psz,
                                      uint64_t nSize)
{
    return SetActivePropertyKind(&ObjectPramRect, false, nCode, nValueKind, n1, n2, d, psz, nSize);
}

int CLayerCtrl::SetActivePropertyEllipse(int nCode, int nValueKind, int n1, int n2, double d, const char16_t* psz,
                                         uint64_t nSize)
{
    return SetActivePropertyKind(&ObjectPramEllipse, false, nCode, nValueKind, n1, n2, d, psz, nSize);
}

int CLayerCtrl::SetActivePropertyRegPolygon(int nCode, int nValueKind, int n1, int n2, double d, const char16_t* psz,
                                            uint64_t nSize)
{
    return SetActivePropertyKind(&ObjectPramRegPolygon, false, nCode, nValueKind, n1, n2, d, psz, nSize);
}

int CLayerCtrl::SetActivePropertyLine(int nCode, int nValueKind, int n1, int n2, double d, const char16_t* psz,
                                      uint64_t nSize)
{
    return SetActivePropertyKind(&ObjectPramLine, false, nCode, nValueKind, n1, n2, d, psz, nSize);
}

int CLayerCtrl::SetActivePropertyPoly(int nCode, int nValueKind, int n1, int n2, double d, const char16_t* psz,
                                      uint64_t nSize)
{
    return SetActivePropertyKind(&ObjectPramPoly, false, nCode, nValueKind, n1, n2, d, psz, nSize);
}

int CLayerCtrl::SetActivePropertyGroup(int nCode, int nValueKind, int n1, int n2, double d, const char16_t* psz,
                                       uint64_t nSize)
{
    return SetActivePropertyKind(&ObjectPramGroup, false, nCode, nValueKind, n1, n2, d, psz, nSize);
}

int CLayerCtrl::SetActiveProperty3DObj(int nCode, int nValueKind, int n1, int n2, double d, const char16_t* psz,
                                       uint64_t nSize)
{
    return SetActivePropertyKind(&ObjectPram3DObj, false, nCode, nValueKind, n1, n2, d, psz, nSize);
}

// The timing flag must be true for this kind, because its callback can return kTimingChanged; with
// false, the first movie taking a loop count would end the walk.
int CLayerCtrl::SetActivePropertyMovie2(int nCode, int nValueKind, int n1, int n2, double d, const char16_t* psz,
                                        uint64_t nSize)
{
    return SetActivePropertyKind(&ObjectPramMovie2, true, nCode, nValueKind, n1, n2, d, psz, nSize);
}

// Needs the timing flag for the same reason as movies: codes 8 to 11 return kTimingChanged.
int CLayerCtrl::SetActivePropertyContImage(int nCode, int nValueKind, int n1, int n2, double d, const char16_t* psz,
                                           uint64_t nSize)
{
    return SetActivePropertyKind(&ObjectPramContImage, true, nCode, nValueKind, n1, n2, d, psz, nSize);
}

// ---- anime settings ------------------------------------------------------------------------------

int CLayerCtrl::SetActivePropertyAnime(int nCode, int nValueKind, int n1, int n2, double d, const char16_t* psz,
                                       uint64_t nSize)
{
    // This walk does not use ChangeLayerCtrlObjectPram: it re-creates and invalidates object by
    // object, so there is no renewal of the whole selection at the end.
    int nResult = 0;
    for (int i = 0; i < GetActiveObjectCnt(); ++i) {
        CLayer* pLayer = nullptr;
        CCptDrawObject* p = GetActiveObject(i, &pLayer);
        // The lock is tested here because SetActivePropertyAnime_Anime does not test it. A group
        // with lock state 2 is skipped together with its members.
        if (!p || !pLayer || p->GetLock() == 2) continue;
        int n = 0;
        if (p->GetType() == 12) {
            if (auto* a = dynamic_cast<CCptDrawAnime*>(p))
                n = SetActivePropertyAnime_Anime(a, nCode, nValueKind, n1, n2, d, psz, nSize);
        } else if (CCptDrawGroup* g = AsGroup(p)) {
            n = SetActivePropertyAnime_Group(g, nCode, nValueKind, n1, n2, d, psz, nSize);
        }
        // Objects of other kinds, unknown codes and groups in which no anime took the value leave
        // n at 0 and are neither re-created nor invalidated.
        if (n != 1) continue;
        // For a group, the changed members have already been re-created by the group walk, so the
        // group is rebuilt from finished members.
        p->Create();
        pLayer->InvalidateAnime();
        pLayer->InvalidateObject();
        Invalidate();
        nResult = 1;
    }
    return nResult;
}

// Applies one code to one anime. An unknown code returns 0, unlike in the kind callbacks, so the
// callers do not re-create the object for it.
int CLayerCtrl::SetActivePropertyAnime_Anime(CCptDrawAnime* a, int nCode, int, int, int n2, double d,
                                             const char16_t* psz, uint64_t)
{
    switch (nCode) {
    // A null text loads an empty path.
    case 1: a->Load(psz ? CString(psz) : CString()); break;
    case 2: a->SetStartNo(n2); break;
    case 3: a->SetSceneCnt(n2); break;
    // Negative: the last scene; at or past the count: the first.
    case 4: a->SetDispScene(n2); break;
    case 5: a->SetAnimeX(d); break;
    case 6: a->SetAnimeY(d); break;
    case 7: a->SetAnimeWidth(d); break;
    case 8: a->SetAnimeHeight(d); break;
    // Width leads and height follows from the base size: 640 by 480 given width 320 gets height
    // 240. A base side of 0 makes both equal.
    case 9:
        a->SetAnimeWidth(d);
        a->SetAnimeHeight(d * Ratio(a->GetAnimeBaseHeight(), a->GetAnimeBaseWidth()));
        break;
    case 10:
        a->SetAnimeHeight(d);
        a->SetAnimeWidth(d * Ratio(a->GetAnimeBaseWidth(), a->GetAnimeBaseHeight()));
        break;
    case 11: a->SetStartWait(n2); break;
    case 12: a->SetAnimeWait(n2); break;
    case 13: a->SetReadMode2(n2); break;
    case 14: a->SetLoopCnt(n2); break;
    case 15: a->SetStartTiming(n2); break;
    case 16: a->SetEndMode(n2); break;
    default: return 0;
    }
    return 1;
}

// Returns 1 when at least one anime among the selected members, at whatever depth, took the value.
// Invalidating the layer is left to the outermost caller.
int CLayerCtrl::SetActivePropertyAnime_Group(CCptDrawGroup* pGroup, int nCode, int nValueKind, int n1, int n2,
                                             double d, const char16_t* psz, uint64_t nSize)
{
    int nResult = 0;
    for (int64_t k = 0; k < pGroup->GetActiveObjectCnt(); ++k) {
        CCptDrawObject* m = pGroup->GetActiveObject(k);
        // Checked again for members, since an unlocked group can hold a locked one.
        if (!m || m->GetLock() == 2) continue;
        int n = 0;
        if (m->GetType() == 12) {
            if (auto* a = dynamic_cast<CCptDrawAnime*>(m))
                n = SetActivePropertyAnime_Anime(a, nCode, nValueKind, n1, n2, d, psz, nSize);
        } else if (CCptDrawGroup* g = AsGroup(m)) {
            n = SetActivePropertyAnime_Group(g, nCode, nValueKind, n1, n2, d, psz, nSize);
        }
        if (n != 1) continue;
        // Nested groups are re-created from the inside out, as the recursive call has already
        // dealt with their own members.
        m->Create();
        nResult = 1;
    }
    return nResult;
}

// ---- tags and name fitting ---------------------------------------------------------------------

int CLayerCtrl::ChangeActiveObjectTagName(const char16_t* pszTag, const char16_t* pszTag2)
{
    TagNames names{pszTag, pszTag2};
    // This only sets names and marks layers; nothing is re-created. An open group passes the names
    // to its selected members and keeps its own. The result is 1 as soon as one object was
    // reached.
    return ChangeLayerCtrlObjectPram(&SetTagNames, &names);
}

void CLayerCtrl::ChangeActiveTextNameFit(const char16_t* pszFile, const char16_t* pszLast, const char16_t* pszFirst)
{
    // Null arguments turn into empty strings, so ChangeNameFitMode gets a string for each of the
    // three names.
    const CString strFile = pszFile ? pszFile : u"", strLast = pszLast ? pszLast : u"",
                  strFirst = pszFirst ? pszFirst : u"";
    const std::vector<UINT> aIds = m_aActiveObjects;
    for (const UINT id : aIds) {
        int nLayer = -1;
        CCptDrawObject* p = ResolveActiveId(id, &nLayer);
        if (CCptDrawText* t = AsText(p)) {
            // A text is changed and its layer marked without a Create call from here, while a
            // group has to be re-created to take in its changed members.
            t->ChangeNameFitMode(strFile, strLast, strFirst);
            MarkLayerAt(nLayer);
        } else if (CCptDrawGroup* g = AsOpenGroup(p)) {
            // A group without a selected text, directly or in open groups inside it, is neither
            // re-created nor marked.
            if (!ChangeTextNameFit_Group(g, strFile, strLast, strFirst)) continue;
            g->Create();
            MarkLayerAt(nLayer);
        }
    }
}

// Tells the caller whether the group needs re-creating: 1 once a text in it, or in an open group
// nested in it, was handled.
int CLayerCtrl::ChangeTextNameFit_Group(CCptDrawGroup* pGroup, const CString& strFile, const CString& strLast,
                                        const CString& strFirst)
{
    int nResult = 0;
    for (int64_t k = 0; k < pGroup->GetActiveObjectCnt(); ++k) {
        CCptDrawObject* m = pGroup->GetActiveObject(k);
        if (CCptDrawText* t = AsText(m)) {
            t->ChangeNameFitMode(strFile, strLast, strFirst);
            nResult = 1;
        } else if (CCptDrawGroup* g = AsOpenGroup(m)) {
            if (!ChangeTextNameFit_Group(g, strFile, strLast, strFirst)) continue;
            // The inner group is re-created before the function returns, so the caller's Create on
            // the outer group comes last.
            g->Create();
            nResult = 1;
        }
    }
    return nResult;
}
