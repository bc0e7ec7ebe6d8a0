// The property panel's per-object members: the kind setters of the
// controller, and the single-object kinds changed here and re-rendered.

#include <cmath>

#include "engine/command/CptDrawCommand.h"
#include "engine/command/CommandCarrier.h"
#include "engine/command/CptDrawJournal.h"
#include "engine/objects/CptDrawAfterEffects.h"
#include "engine/objects/CptDrawContImage.h"
#include "engine/objects/CptDrawLogo.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/CptDrawTimer.h"
#include "engine/objects/CptDrawVideo.h"

namespace {

// The five readings of one decoded value.
struct Readings {
    // For a flag value b holds the caller's own number, which may be nonzero without being 1, so
    // compare it with 0.
    int b = 0;
    int n = 0;
    double d = 0.0;
    CString str;
    uint64_t n64 = 0;
};

using kw::command::SlantFromDegrees;

// A size that keeps its partner's ratio; a zero divisor leaves both alone.
bool KeepRatio(double dValue, double dOld, double dOther, double& dNewOther)
{
    // Returns false with dNewOther untouched, and callers then skip both setters, so neither side
    // changes alone.
    if (dOld == 0) return false;
    // The partner grows by the same factor: an old size of 400 with a partner of 300 and a new
    // size of 200 gives 300 * 200 / 400 = 150.
    dNewOther = dOther * dValue / dOld;
    return true;
}

} // namespace

// Returns the controller's type code and hands the object back through ppObject. The members below
// compare the code with the kind they edit, and most confirm it with a dynamic_cast before they
// touch the object.
int CCptDrawCommand::ActiveSingleObject(CCptDrawObject** ppObject)
{
    return m_LayerCtrl.GetActiveObjectType(ppObject);
}

// The members that hand the readings to the controller's kind setter; the
// setter re-creates what it changed.
#define KW_PROPERTY_FORWARD(Name)                                                                                      \
    int CCptDrawCommand::SetActiveProperty##Name(int nID, int nKind, void* pValue)                                     \
    {                                                                                                                  \
        Readings r;                                                                                                    \
        if (!SetActiveProperty_Header(u"SetActiveProperty" #Name, nID, nKind, pValue, r.b, r.n, r.d, r.str, r.n64))   \
            return 0;                                                                                                  \
        return m_LayerCtrl.SetActiveProperty##Name(nID, nKind, r.b, r.n, r.d, r.str.GetString(), r.n64);               \
    }

// Each of these lines defines one complete member. The name serves three times: Rect creates
// SetActivePropertyRect, journals under that name and ends in the controller's
// SetActivePropertyRect. A new entry therefore needs a declaration in the class and a setter of
// the same name and parameters in the controller.
KW_PROPERTY_FORWARD(Picture)
KW_PROPERTY_FORWARD(Rect)
KW_PROPERTY_FORWARD(Ellipse)
KW_PROPERTY_FORWARD(RegPolygon)
KW_PROPERTY_FORWARD(Line)
KW_PROPERTY_FORWARD(Group)
KW_PROPERTY_FORWARD(Movie2)
KW_PROPERTY_FORWARD(ContImage)
KW_PROPERTY_FORWARD(Anime)
#undef KW_PROPERTY_FORWARD

int CCptDrawCommand::SetActivePropertyPoly(int nID, int nKind, void* pValue)
{
    Readings r;
    if (!SetActiveProperty_Header(u"SetActivePropertyPoly", nID, nKind, pValue, r.b, r.n, r.d, r.str, r.n64)) return 0;
    // Ids 1 to 3 are vertex commands that use none of the readings, so a call of kind 0 is enough.
    // All other ids go to the controller's kind setter.
    if (nID >= 1 && nID <= 3) {
        CCptDrawObject* p = nullptr;
        const int nCode = ActiveSingleObject(&p);
        // Some type codes carry an offset of 1000, which is removed before the comparison: 1007
        // counts as 7, and 7 stays 7.
        const int nPlain = nCode >= 1000 ? nCode - 1000 : nCode;
        const bool bPoly = nPlain == 3 || nPlain == 7 || nPlain == 8 || nPlain == 14;
        // The three vertex calls take no arguments, so the tests for kind, null and lock are made
        // here before any of them runs.
        if (!bPoly || p == nullptr || p->GetLock() == 2) return 0;
        if (nID == 1) return m_LayerCtrl.ActivePolyInsertVertex();
        if (nID == 2) return m_LayerCtrl.ActivePolyAddVertex();
        return m_LayerCtrl.ActivePolyDeleteVertex();
    }
    return m_LayerCtrl.SetActivePropertyPoly(nID, nKind, r.b, r.n, r.d, r.str.GetString(), r.n64);
}

int CCptDrawCommand::SetActiveProperty3DObj(int nID, int nKind, void* pValue)
{
    Readings r;
    if (!SetActiveProperty_Header(u"SetActiveProperty3DObj", nID, nKind, pValue, r.b, r.n, r.d, r.str, r.n64))
        return 0;
    // Id 1 picks a motion by name, with the same call as id 1 of SetActiveProperty3D, and reports
    // 1. The remaining ids are forwarded with all readings.
    if (nID == 1) {
        m_LayerCtrl.SelectActiveObject3DMotion(r.str.GetString(), 0);
        return 1;
    }
    return m_LayerCtrl.SetActiveProperty3DObj(nID, nKind, r.b, r.n, r.d, r.str.GetString(), r.n64);
}

int CCptDrawCommand::SetActivePropertyMovie(int nID, int nKind, void* pValue)
{
    Readings r;
    if (!SetActiveProperty_Header(u"SetActivePropertyMovie", nID, nKind, pValue, r.b, r.n, r.d, r.str, r.n64))
        return 0;
    CCptDrawObject* p = nullptr;
    // The condition of ?: is fully evaluated first, so p is already filled when the cast reads it.
    // A wrong kind, an empty selection or a failed cast all end as a null pMovie and a return of
    // 0.
    auto* pMovie = ActiveSingleObject(&p) == 15 ? dynamic_cast<CCptDrawMovie*>(p) : nullptr;
    if (pMovie == nullptr || pMovie->GetLock() == 2) return 0;
    if (nID == 1) pMovie->SetMovieLoopCnt(r.n);
    if (nID == 2) pMovie->SetMovieEndMode(r.n);
    // Passes 0 even after a change. The other members that edit the object directly pass 1 after a
    // known id and 0 for an unknown one.
    return m_LayerCtrl.RenewActiveObject(0);
}

int CCptDrawCommand::SetActivePropertyContImageFileList(CStringArray& aFiles)
{
    // There is no value to decode, so the member journals itself, with the fixed word list in
    // place of the file names.
    CptDrawJournal(u"SetActivePropertyContImageFileList( list )");
    CCptDrawObject* p = nullptr;
    auto* pCont = ActiveSingleObject(&p) == 18 ? dynamic_cast<CCptDrawContImage*>(p) : nullptr;
    if (pCont == nullptr || pCont->GetLock() == 2) return 0;
    // Kind and lock are tested first, so a refused call leaves the images as they were. The
    // renewal must follow the load to show the new list.
    pCont->Load(aFiles);
    return m_LayerCtrl.RenewActiveObject(1);
}

int CCptDrawCommand::SetActivePropertyVideo(int nID, int nKind, void* pValue)
{
    Readings r;
    if (!SetActiveProperty_Header(u"SetActivePropertyVideo", nID, nKind, pValue, r.b, r.n, r.d, r.str, r.n64))
        return 0;
    CCptDrawObject* p = nullptr;
    // Type code 19 and the cast must both agree, or v is null and the call returns 0.
    auto* v = ActiveSingleObject(&p) == 19 ? dynamic_cast<CCptDrawVideo*>(p) : nullptr;
    if (v == nullptr || v->GetLock() == 2) return 0;
    double dOther = 0;
    switch (nID) {
    case 1: v->SetVideoX(r.d); break;
    case 2: v->SetVideoY(r.d); break;
    case 3: v->SetVideoWidth(r.d); break;
    case 4: v->SetVideoHeight(r.d); break;
    case 5:
        // The partner is computed from the current rectangle before either setter runs; setting
        // the width first could spoil the ratio. A 640 by 480 rectangle with a new width of 320
        // gets a height of 240. With a current width of 0 both sides stay as they are, but the
        // object is still renewed.
        if (KeepRatio(r.d, v->GetVideoRectWidth(), v->GetVideoRectHeight(), dOther)) {
            v->SetVideoWidth(r.d);
            v->SetVideoHeight(dOther);
        }
        break;
    case 6:
        if (KeepRatio(r.d, v->GetVideoRectHeight(), v->GetVideoRectWidth(), dOther)) {
            v->SetVideoHeight(r.d);
            v->SetVideoWidth(dOther);
        }
        break;
    case 7: v->SetVideoChannel(r.n); break;
    case 8: v->SetVideoPoint1X(r.d); break;
    case 9: v->SetVideoPoint1Y(r.d); break;
    case 10: v->SetVideoPoint2X(r.d); break;
    case 11: v->SetVideoPoint2Y(r.d); break;
    case 12: v->SetVideoPoint3X(r.d); break;
    case 13: v->SetVideoPoint3Y(r.d); break;
    case 14: v->SetVideoPoint4X(r.d); break;
    case 15: v->SetVideoPoint4Y(r.d); break;
    // An unknown id changes nothing and leaves here with 0, so it does not reach the renewal with
    // 1 below. The other switches in these members follow the same pattern.
    default: return m_LayerCtrl.RenewActiveObject(0);
    }
    return m_LayerCtrl.RenewActiveObject(1);
}

int CCptDrawCommand::SetActivePropertyTimer(int nID, int nKind, void* pValue)
{
    Readings r;
    if (!SetActiveProperty_Header(u"SetActivePropertyTimer", nID, nKind, pValue, r.b, r.n, r.d, r.str, r.n64))
        return 0;
    CCptDrawObject* p = nullptr;
    const int nCode = ActiveSingleObject(&p);
    // Both timer kinds, 20 and 21, are accepted because these settings belong to their common type
    // CCptDrawTimer. What only one kind has is set in SetActivePropertyTxtTimer or
    // SetActivePropertyPixTimer.
    auto* t = nCode == 20 || nCode == 21 ? dynamic_cast<CCptDrawTimer*>(p) : nullptr;
    if (t == nullptr || t->GetLock() == 2) return 0;
    // Each unit's switches run index 2, 1, 0, then (most units) the unit
    // flag; the ids walk those rows in order.
    using Digit = void (CCptDrawTimer::*)(int, int);
    using Unit = void (CCptDrawTimer::*)(int);
    // nFirst is the row's lowest id. A null fnUnit marks a row of three ids instead of four, so it
    // affects both the range test and the call.
    struct Row {
        int nFirst;
        Digit fnDigit;
        Unit fnUnit;
    };
    // Together the rows cover ids 8 to 45 without gap or overlap. Keep it so when adding a row:
    // the search does not stop at the first hit, so with overlapping ranges the last row would
    // win.
    static const Row kRows[] = {
        {8, &CCptDrawTimer::SetDispDay, &CCptDrawTimer::SetDispDayUnit},
        {12, &CCptDrawTimer::SetDispHour, &CCptDrawTimer::SetDispHourUnit},
        {16, &CCptDrawTimer::SetDispMinute, &CCptDrawTimer::SetDispMinuteUnit},
        {20, &CCptDrawTimer::SetDispSecond, &CCptDrawTimer::SetDispSecondUnit},
        {24, &CCptDrawTimer::SetDispMillisecond, nullptr},
        {27, &CCptDrawTimer::SetZeroDay, &CCptDrawTimer::SetZeroDayUnit},
        {31, &CCptDrawTimer::SetZeroHour, &CCptDrawTimer::SetZeroHourUnit},
        {35, &CCptDrawTimer::SetZeroMinute, &CCptDrawTimer::SetZeroMinuteUnit},
        {39, &CCptDrawTimer::SetZeroSecond, &CCptDrawTimer::SetZeroSecondUnit},
        {43, &CCptDrawTimer::SetZeroMillisecond, nullptr},
    };
    switch (nID) {
    case 1: t->SetTimerX(r.n); break;
    case 2: t->SetTimerY(r.n); break;
    case 3: t->SetTimerAlign(r.n); break;
    case 4: t->SetSpace(r.n); break;
    case 5: t->SetCounterNo(r.n); break;
    // The period and preview times use the 64-bit reading, because the int reading would keep only
    // the low 32 bits of a large time value.
    case 6: t->SetDispPeriodStart(r.n64); break;
    case 7: t->SetDispPeriodEnd(r.n64); break;
    case 46: t->SetPreviewTime(r.n64); break;
    default: {
        const Row* pRow = nullptr;
        for (const Row& row : kRows)
            if (nID >= row.nFirst && nID < row.nFirst + (row.fnUnit ? 4 : 3)) pRow = &row;
        if (pRow == nullptr) return m_LayerCtrl.RenewActiveObject(0);
        // Id 13 falls in the row starting at 12 with step 1 and calls SetDispHour(1, b). Id 15 is
        // step 3 of that row and calls SetDispHourUnit(b).
        const int nStep = nID - pRow->nFirst;
        // Step 3 occurs only in rows four ids wide, and those have a unit setter, so the else
        // branch never calls through a null pointer. Widening a row without a setter would break
        // this.
        if (nStep < 3)
            (t->*pRow->fnDigit)(2 - nStep, r.b);
        else
            (t->*pRow->fnUnit)(r.b);
        break;
    }
    }
    return m_LayerCtrl.RenewActiveObject(1);
}

int CCptDrawCommand::SetActivePropertyTxtTimer(int nID, int nKind, void* pValue)
{
    Readings r;
    if (!SetActiveProperty_Header(u"SetActivePropertyTxtTimer", nID, nKind, pValue, r.b, r.n, r.d, r.str, r.n64))
        return 0;
    CCptDrawObject* p = nullptr;
    // Only code 21 passes, as the font, scale and unit texts below belong to the text timer.
    // Position, digits and display periods are set through SetActivePropertyTimer.
    auto* t = ActiveSingleObject(&p) == 21 ? dynamic_cast<CCptDrawTextTimer*>(p) : nullptr;
    if (t == nullptr || t->GetLock() == 2) return 0;
    double dOther = 0;
    switch (nID) {
    case 1: t->SetFontName(r.str); break;
    case 2: t->SetFontBold(r.b); break;
    case 3: t->SetFontItalic(r.b); break;
    case 4: t->SetProportional(r.b); break;
    // The cast cuts the fraction instead of rounding: 12.9 gives 12, where the int reading would
    // give 13.
    case 5: t->SetFontSize(long(r.d)); break;
    case 6: t->SetScaleW(r.d); break;
    case 7: t->SetScaleH(r.d); break;
    case 8:
        // Keeps the ratio of the current scales: with width 1.0 and height 0.5, a new width of 2.0
        // gives a height of 1.0. Both getters are read before the setters run.
        if (KeepRatio(r.d, t->GetScaleW(), t->GetScaleH(), dOther)) {
            t->SetScaleW(r.d);
            t->SetScaleH(dOther);
        }
        break;
    case 9:
        if (KeepRatio(r.d, t->GetScaleH(), t->GetScaleW(), dOther)) {
            t->SetScaleH(r.d);
            t->SetScaleW(dOther);
        }
        break;
    case 10: t->SetRotationAngle(r.d); break;
    case 11: t->SetDistortX(SlantFromDegrees(r.d)); break;
    case 12: t->SetDistortY(SlantFromDegrees(r.d)); break;
    // These ids set the text of a unit; whether the unit is shown is switched separately by the
    // unit flags in SetActivePropertyTimer.
    case 13: t->SetDayUnit(r.str); break;
    case 14: t->SetHourUnit(r.str); break;
    case 15: t->SetMinuteUnit(r.str); break;
    case 16: t->SetSecondUnit(r.str); break;
    default: return m_LayerCtrl.RenewActiveObject(0);
    }
    return m_LayerCtrl.RenewActiveObject(1);
}

int CCptDrawCommand::SetActivePropertyPixTimer(int nID, int nKind, void* pValue)
{
    Readings r;
    if (!SetActiveProperty_Header(u"SetActivePropertyPixTimer", nID, nKind, pValue, r.b, r.n, r.d, r.str, r.n64))
        return 0;
    CCptDrawObject* p = nullptr;
    auto* t = ActiveSingleObject(&p) == 20 ? dynamic_cast<CCptDrawPixTimer*>(p) : nullptr;
    if (t == nullptr || t->GetLock() == 2) return 0;
    double dOther = 0;
    // Ids 1 to 10 map to the indexes 0 to 9, so id 1 sets the entry for 0 and id 10 the one for 9.
    // They return here, and the switch below starts at 11.
    if (nID >= 1 && nID <= 10) {
        t->SetNumber(nID - 1, r.str);
        return m_LayerCtrl.RenewActiveObject(1);
    }
    switch (nID) {
    case 11: t->SetDayUnit(r.str); break;
    case 12: t->SetHourUnit(r.str); break;
    case 13: t->SetMinuteUnit(r.str); break;
    case 14: t->SetSecondUnit(r.str); break;
    case 15: t->SetScaleW(r.d); break;
    case 16: t->SetScaleH(r.d); break;
    case 17:
        // Same rule as in the text timer: a current scale of 0 gives no ratio, so both scales keep
        // their values.
        if (KeepRatio(r.d, t->GetScaleW(), t->GetScaleH(), dOther)) {
            t->SetScaleW(r.d);
            t->SetScaleH(dOther);
        }
        break;
    case 18:
        if (KeepRatio(r.d, t->GetScaleH(), t->GetScaleW(), dOther)) {
            t->SetScaleH(r.d);
            t->SetScaleW(dOther);
        }
        break;
    default: return m_LayerCtrl.RenewActiveObject(0);
    }
    return m_LayerCtrl.RenewActiveObject(1);
}

int CCptDrawCommand::SetActivePropertyLogo(int nID, int nKind, void* pValue)
{
    Readings r;
    if (!SetActiveProperty_Header(u"SetActivePropertyLogo", nID, nKind, pValue, r.b, r.n, r.d, r.str, r.n64))
        return 0;
    CCptDrawObject* p = nullptr;
    auto* l = ActiveSingleObject(&p) == 81 ? dynamic_cast<CCptDrawLogo*>(p) : nullptr;
    if (l == nullptr || l->GetLock() == 2) return 0;
    // Both sizes come from static members, so the ratio used below is that of the original logo
    // and not of the object's current size.
    const double dW = CCptDrawLogo::GetOriginalWidth();
    const double dH = CCptDrawLogo::GetOriginalHeight();
    switch (nID) {
    case 1: l->SetLogoID(r.str); break;
    case 2: l->SetLogoPath(r.str); break;
    case 3: l->SetLogoX(r.d); break;
    case 4: l->SetLogoY(r.d); break;
    case 5:
        // The new width and the current height must both be positive, otherwise neither side
        // changes. With an original of 200 by 100, a new width of 50 gives a height of 50 / 200 *
        // 100 = 25, which also undoes any earlier distortion. Id 6 mirrors this from the height.
        if (r.d > 0 && l->GetLogoH() > 0) {
            l->SetLogoW(r.d);
            l->SetLogoH(r.d / dW * dH);
        }
        break;
    case 6:
        if (l->GetLogoW() > 0 && r.d > 0) {
            l->SetLogoH(r.d);
            l->SetLogoW(r.d / dH * dW);
        }
        break;
    case 7: l->SetIsMono(r.b != 0); break;
    case 8: l->SetIsFullKey(r.b != 0); break;
    default: return m_LayerCtrl.RenewActiveObject(0);
    }
    return m_LayerCtrl.RenewActiveObject(1);
}

int CCptDrawCommand::SetActivePropertyAfterEffects(int nID, int nKind, void* pValue)
{
    Readings r;
    if (!SetActiveProperty_Header(u"SetActivePropertyAfterEffects", nID, nKind, pValue, r.b, r.n, r.d, r.str, r.n64))
        return 0;
    CCptDrawObject* p = nullptr;
    auto* a = ActiveSingleObject(&p) == 22 ? dynamic_cast<CCptDrawAfterEffects*>(p) : nullptr;
    if (a == nullptr || a->GetLock() == 2) return 0;
    double dOther = 0;
    switch (nID) {
    case 1: a->SetAeX(r.d); break;
    case 2: a->SetAeY(r.d); break;
    case 3: a->SetAeWidth(r.d); break;
    case 4: a->SetAeHeight(r.d); break;
    case 5:
        // The ratio comes from the original size and not from the size now set, so repeated edits
        // do not add up rounding errors. For an original of 1920 by 1080 a new width of 960 gives
        // a height of 540. An original width of 0 leaves both sides alone.
        if (KeepRatio(r.d, a->GetAeOrgWidth(), a->GetAeOrgHeight(), dOther)) {
            a->SetAeWidth(r.d);
            a->SetAeHeight(dOther);
        }
        break;
    case 6:
        if (KeepRatio(r.d, a->GetAeOrgHeight(), a->GetAeOrgWidth(), dOther)) {
            a->SetAeHeight(r.d);
            a->SetAeWidth(dOther);
        }
        break;
    // Setting the shown frame drops the held frame so it is rendered anew.
    case 7: a->SetAeDispFrame(r.n); break;
    default: return m_LayerCtrl.RenewActiveObject(0);
    }
    return m_LayerCtrl.RenewActiveObject(1);
}
