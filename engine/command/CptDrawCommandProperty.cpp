// The property panel's carrier members: each decodes one attribute, sets it
// on a carrier object and raises the one flag of an update record that tells
// the controller which attribute to copy onto the selection.

#include <cmath>
#include <cstring>

#include "engine/command/CptDrawCommand.h"
#include "engine/command/CommandCarrier.h"
#include "engine/command/CptDrawJournal.h"
#include "engine/drawfile/QvoFile.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/CptDrawSlide.h"
#include "engine/objects/CptDrawText.h"
#include "engine/objects/DrawInfoRecords.h"
#include "engine/primitives/DrawRuby.h"
#include "platform/CrtNumbers.h"

namespace {

using kw::command::RaiseFlag;
using kw::command::SlantFromDegrees;

// A fresh attribute record as the carrier of figure and 3D attributes.
struct FreshInfo {
    CDrawInfo info;
    // The create switch goes in before Initialize runs, and draft mode inverts it: a nonzero
    // nDraftMode passes 0, zero passes 1. Keep the two calls in this order, since Initialize is
    // meant to run with the switch already chosen.
    explicit FreshInfo(int nDraftMode)
    {
        info.SetEnableCreate(nDraftMode != 0 ? 0 : 1);
        info.Initialize();
    }
};

} // namespace

// Decodes one untyped value into five parallel readings, so that each caller can take the one its
// attribute needs without looking at nKind again. The kind names the type behind pValue: 0 none, 1
// a flag held in an int, 2 int, 3 double, 4 a zero-terminated UTF-16 string, 5 a 64-bit unsigned
// number. For kinds 1 to 5 pValue must point to exactly that type. Returns 1 for a known kind and
// 0 otherwise, and callers stop on 0 before they change anything.
int CCptDrawCommand::SetActiveProperty_Header(const char16_t* pszName, int nID, int nKind, void* pValue, int& bValue,
                                              int& nValue, double& dValue, CString& strValue, uint64_t& nValue64)
{
    // Several callers pass uninitialised locals, so all five readings are cleared before the kind
    // is looked at. Kind 0 and an unknown kind rely on this, because they write nothing further.
    bValue = 0;
    nValue = 0;
    dValue = 0.0;
    strValue = u"";
    nValue64 = 0;
    switch (unsigned(nKind)) {
    // A call without a value succeeds with zero readings and leaves pValue unread, so the pointer
    // may be null. This suits ids that act as commands, such as the vertex ids of
    // SetActivePropertyPoly.
    case 0:
        CptDrawJournal(u"%s(%d, %d)", pszName, nID, nKind);
        return 1;
    case 1: {
        const int n = *static_cast<const int*>(pValue);
        // The flag reading keeps the caller's number while the others are normalised: 5 gives b =
        // 5, n = 1, d = 1.0, the text TRUE and n64 = 1. Test b against 0 and not against 1.
        bValue = n;
        nValue = n != 0 ? 1 : 0;
        dValue = n != 0 ? 1.0 : 0.0;
        strValue = n != 0 ? u"TRUE" : u"FALSE";
        nValue64 = n != 0 ? 1 : 0;
        CptDrawJournal(u"%s(%d, %d, %s)", pszName, nID, nKind, strValue.GetString());
        return 1;
    }
    case 2: {
        const int n = *static_cast<const int*>(pValue);
        bValue = n != 0 ? 1 : 0;
        nValue = n;
        dValue = n;
        strValue.Format(u"%d", n);
        // The step through int64_t keeps the sign in the upper half, so -1 becomes a value with
        // all 64 bits set and reads as -1 again when cast back to signed.
        nValue64 = uint64_t(int64_t(n));
        CptDrawJournal(u"%s(%d, %d, %d)", pszName, nID, nKind, n);
        return 1;
    }
    case 3: {
        const double d = *static_cast<const double*>(pValue);
        // Rounds half away from zero, because the cast to int alone would cut towards zero: 2.5
        // becomes 3.0 and then 3, -2.5 becomes -3, and 0.4 becomes 0.9 and then 0. The flag
        // follows the rounded number, so 0.4 reads as false although dValue still holds 0.4. The
        // rounded value has to fit an int.
        nValue = int(d > 0 ? d + 0.5 : d - 0.5);
        bValue = nValue != 0 ? 1 : 0;
        dValue = d;
        strValue.Format(u"%f", d);
        nValue64 = uint64_t(int64_t(nValue));
        CptDrawJournal(u"%s(%d, %d, %f)", pszName, nID, nKind, d);
        return 1;
    }
    case 4: {
        const char16_t* psz = static_cast<const char16_t*>(pValue);
        strValue = psz;
        // Only the word TRUE, in upper or lower case, sets the flag; the numbers are parsed
        // separately. The text "1" therefore gives b = 0 with n = 1, "true" gives b = 1 with n =
        // 0, and "12.5" gives n = 12 with d = 12.5.
        bValue = strValue.CompareNoCase(u"TRUE") == 0 ? 1 : 0;
        nValue = _wtoi(psz);
        dValue = _wtof(psz);
        nValue64 = uint64_t(_wtoi64(psz));
        // This form is used for the journal entry only.
        const CString strQuoted = CQvoFile::SetString(strValue);
        CptDrawJournal(u"%s(%d, %d, %s)", pszName, nID, nKind, strQuoted.GetString());
        return 1;
    }
    case 5: {
        const uint64_t n = *static_cast<const uint64_t*>(pValue);
        // The flag and int readings come from the low 32 bits, the others from the full number.
        // For 4294967296 the low half is 0, so b and n are 0 while d and n64 keep the value. The
        // double is exact up to 2 to the power 53.
        const uint32_t nLow = uint32_t(n);
        bValue = nLow != 0 ? 1 : 0;
        nValue = int(nLow);
        dValue = double(n);
        // The cast makes the argument match %llu on platforms where uint64_t is a different type
        // of the same size.
        strValue.Format(u"%llu", static_cast<unsigned long long>(n));
        nValue64 = n;
        CptDrawJournal(u"%s(%d, %d, %llu)", pszName, nID, nKind, static_cast<unsigned long long>(n));
        return 1;
    }
    default:
        // With an unknown kind the type behind pValue is unknown too, so only the address is
        // journalled and nothing is read through it.
        CptDrawJournal(u"%s(%d, %d, %p)", pszName, nID, nKind, pValue);
        return 0;
    }
}

// Unlike its siblings, this member fills the carrier from the first active object instead of
// starting blank, so the fields that are not flagged hold that object's values. With nothing
// selected it returns 0.
int CCptDrawCommand::SetActivePropertyCommon(int nID, int nKind, void* pValue)
{
    int b, n;
    double d;
    CString str;
    uint64_t n64;
    if (!SetActiveProperty_Header(u"SetActivePropertyCommon", nID, nKind, pValue, b, n, d, str, n64)) return 0;
    CCptDrawObject* pFirst = m_LayerCtrl.GetFirstActiveObject();
    if (pFirst == nullptr) return 0;
    // The cast takes the attribute part of the object and copies it. The setters below then work
    // on this local copy, and the change reaches the selection through the controller call at the
    // end.
    CDrawInfo info(*static_cast<CDrawInfo*>(pFirst));
    // An unknown id leaves -1 here. SetActiveProperty3DFilterDetail passes the same value to get a
    // record on which it then raises the flags by hand.
    int nFlag = -1;
    // Flag numbers are positions in the update record and cannot be computed from the id: id 6
    // raises 5, but id 7 raises 7. A new id needs both its setter and the matching number, or the
    // controller would copy a different attribute from the one set.
    switch (nID) {
    // Takes the flag reading, so the text "TRUE" shows the object. The int reading used by the
    // other ids would be 0 for that text.
    case 1: info.SetVisible(b); nFlag = 0; break;
    case 2: info.SetLock(n); nFlag = 1; break;
    case 3: info.SetCopyMode(n); nFlag = 2; break;
    case 4: info.SetColorMix(n); nFlag = 3; break;
    case 5: info.SetAntiScale(n); nFlag = 4; break;
    case 6: info.SetAspectMode(n); nFlag = 5; break;
    case 7: info.Set3DBugFix(n); nFlag = 7; break;
    case 8: info.Set3DTexBugFix(n); nFlag = 8; break;
    default: break;
    }
    auto update = RaiseFlag<_KWK_UPDATE_PROPERTY>(nFlag);
    return m_LayerCtrl.SetActiveObjectProperty(&info, &update);
}

// Starts from a blank text object, so every attribute not flagged is mere filler and must not be
// copied to the selection. The flags raised here lie between 0 and 34 of the text record;
// SetActivePropertyFitting uses the same record from 35 upwards, and flag 12 belongs to id 9 of
// SetActivePropertyRuby.
int CCptDrawCommand::SetActivePropertyText(int nID, int nKind, void* pValue)
{
    int b, n;
    double d;
    CString str;
    uint64_t n64;
    if (!SetActiveProperty_Header(u"SetActivePropertyText", nID, nKind, pValue, b, n, d, str, n64)) return 0;
    CCptDrawText text;
    int nFlag = -1, nFlag2 = -1;
    switch (nID) {
    case 1: text.SetCaretFontBold(b); nFlag = 26; break;
    case 2: text.SetCaretFontItalic(b); nFlag = 27; break;
    case 3: text.SetCaretFontProp(b); nFlag = 22; break;
    case 4: text.SetDir(n); nFlag = 4; break;
    case 5: text.SetJustified(n); nFlag = 7; break;
    case 6: text.SetMirror(b); nFlag = 15; break;
    // SetBasePos takes both coordinates, so the carrier's own Y is handed back as filler. Only
    // flag 2 goes up, which marks X alone as the value to copy; id 8 does the reverse with flag 3.
    case 7: text.SetBasePos(d, text.GetBasePosY()); nFlag = 2; break;
    case 8: text.SetBasePos(text.GetBasePosX(), d); nFlag = 3; break;
    // A font name also decides the proportional setting, which CheckAutoProp derives from the
    // name. Both flags must go up together, or the new setting would stay on the carrier while the
    // selection received only the name. Id 3 sets the same attribute directly through flag 22.
    case 9:
        text.SetCaretFontName(str.GetString());
        text.SetCaretFontProp(s_fonts.CheckAutoProp(str.GetString()) ? 1 : 0);
        nFlag = 21;
        nFlag2 = 22;
        break;
    case 10: text.SetCaretFontSize(d, 0); nFlag = 23; break;
    case 11: text.SetCaretFontWidthPer(d, 0); nFlag = 24; break;
    case 12: text.SetCaretFontHeightPer(d, 0); nFlag = 25; break;
    case 13: text.SetCaretFontSpace(n, 0); nFlag = 28; break;
    case 14: text.SetLineSpace(n); nFlag = 20; break;
    case 15: text.SetRotationAngle(d); nFlag = 6; break;
    case 16: text.SetCaretFontOrientation(d, 0); nFlag = 33; break;
    // The panel's value is an angle in degrees and the text stores a slant, so it is converted
    // first. SetActivePropertyTxtTimer does the same for its ids 11 and 12.
    case 17: text.SetDistortX(SlantFromDegrees(d)); nFlag = 17; break;
    case 18: text.SetDistortY(SlantFromDegrees(d)); nFlag = 18; break;
    case 19: text.SetHJustified(n); nFlag = 8; break;
    case 20: text.SetCompositeType(n); nFlag = 9; break;
    case 21: text.SetCompositeCompare(b); nFlag = 10; break;
    case 22: text.SetLineFeed(n); nFlag = 5; break;
    case 23: text.SetCaretFontSuperPos(n); nFlag = 32; break;
    case 24: text.SetCaretFontBaseAddX(n, 0); nFlag = 30; break;
    case 25: text.SetCaretFontBaseAddY(n, 0); nFlag = 31; break;
    case 26: text.SetCaretFontSpCodePer(n); nFlag = 29; break;
    case 27: text.SetTabWidth(n); nFlag = 19; break;
    case 28: text.SetDecorateOn(b); nFlag = 11; break;
    case 29: text.SetFillOn(b); nFlag = 13; break;
    case 30: text.SetTextDrawMode(b); nFlag = 0; break;
    case 31: text.SetLastSpaceMode(b); nFlag = 1; break;
    case 32: text.SetCaretFontVisible(b); nFlag = 34; break;
    // Both ids put one value into width and height alike: 80 sets each percentage to 80 and raises
    // flags 24 and 25. Ids 11 and 12 set the two separately.
    case 33:
    case 34:
        text.SetCaretFontWidthPer(d, 0);
        text.SetCaretFontHeightPer(d, 0);
        nFlag = 24;
        nFlag2 = 25;
        break;
    case 35: text.SetBoardClip(n); nFlag = 14; break;
    case 36: text.SetReflect(b); nFlag = 16; break;
    default: break;
    }
    auto update = RaiseFlag<_KWK_UPDATE_TEXT_PROPERTY>(nFlag);
    // RaiseFlag yields a record with one flag, so an id that changes two attributes builds a
    // second record and merges it by OR. For a font name the first holds flag 21, the second flag
    // 22, and the result holds both.
    if (nFlag2 >= 0) {
        const auto second = RaiseFlag<_KWK_UPDATE_TEXT_PROPERTY>(nFlag2);
        // The merge treats the record as a row of 32-bit integers. It has to stay trivially
        // copyable with a size divisible by four, or memcpy would not be valid or the last bytes
        // would be left out. Copying into arrays avoids reading the struct through a pointer of
        // another type.
        int32_t a[sizeof update / sizeof(int32_t)], c[sizeof update / sizeof(int32_t)];
        std::memcpy(a, &update, sizeof a);
        std::memcpy(c, &second, sizeof c);
        for (size_t i = 0; i < sizeof a / sizeof a[0]; ++i) a[i] |= c[i];
        std::memcpy(&update, a, sizeof a);
    }
    // Carrier and record are locals, so the two pointers are valid for the length of this call
    // only.
    return m_LayerCtrl.SetActiveTextProperty(&text, &update);
}

// Works like SetActivePropertyText on the same update record, but raises flags 35 to 55 only. One
// id always means one flag here, so no merge is needed.
int CCptDrawCommand::SetActivePropertyFitting(int nID, int nKind, void* pValue)
{
    int b, n;
    double d;
    CString str;
    uint64_t n64;
    if (!SetActiveProperty_Header(u"SetActivePropertyFitting", nID, nKind, pValue, b, n, d, str, n64)) return 0;
    CCptDrawText text;
    int nFlag = -1;
    switch (nID) {
    case 1: text.SetFittingMode(n); nFlag = 35; break;
    case 2: text.SetFittingLineMode(b); nFlag = 36; break;
    case 3: text.SetFittingWidth(n); nFlag = 37; break;
    case 4: text.SetFittingHeight(n); nFlag = 38; break;
    case 5: text.SetFittingMaxCharWidth(n); nFlag = 39; break;
    case 6: text.SetFittingMinCharWidth(n); nFlag = 40; break;
    case 7: text.SetFittingMaxSpace(n); nFlag = 41; break;
    case 8: text.SetFittingMinSpace(n); nFlag = 42; break;
    case 9: text.SetFittingMaxCharSize(n); nFlag = 43; break;
    case 10: text.SetFittingMinCharSize(n); nFlag = 44; break;
    case 11: text.SetFittingMaxLineSpace(n); nFlag = 45; break;
    case 12: text.SetFittingMinLineSpace(n); nFlag = 46; break;
    case 13: text.SetTextBoxType(n); nFlag = 49; break;
    case 14: text.SetTextBoxLeft(d); nFlag = 50; break;
    // The ids run left, right, top, bottom, while the flags run left, top, right, bottom. That is
    // why right raises 52 and top 51.
    case 15: text.SetTextBoxRight(d); nFlag = 52; break;
    case 16: text.SetTextBoxTop(d); nFlag = 51; break;
    case 17: text.SetTextBoxBottom(d); nFlag = 53; break;
    case 18: text.SetTextBoxWidth(d); nFlag = 54; break;
    case 19: text.SetTextBoxHeight(d); nFlag = 55; break;
    case 20: text.SetTextLimit(n); nFlag = 47; break;
    case 21: text.SetLineLimit(n); nFlag = 48; break;
    default: break;
    }
    auto update = RaiseFlag<_KWK_UPDATE_TEXT_PROPERTY>(nFlag);
    return m_LayerCtrl.SetActiveTextProperty(&text, &update);
}

// Edits the ruby runs of a single text in place, without a carrier except for id 9. Entry 0 in the
// list addresses the text's ruby defaults and entry k the k-th run, so {0, 2} changes the defaults
// and the second run.
int CCptDrawCommand::SetActivePropertyRuby(std::vector<UINT>& aRubyNumbers, int nID, int nKind, void* pValue)
{
    int b, n;
    double d;
    CString str;
    uint64_t n64;
    if (!SetActiveProperty_Header(u"SetActivePropertyRuby", nID, nKind, pValue, b, n, d, str, n64)) return 0;
    if (aRubyNumbers.empty()) return 0;
    CCptDrawObject* pObject = nullptr;
    // Type code 1 stands for a text object, and the unchecked cast to CCptDrawText further down
    // depends on this test. An object whose lock value is 2 is refused, as in the other members
    // that edit the object directly.
    if (ActiveSingleObject(&pObject) != 1 || pObject == nullptr || pObject->GetLock() == 2) return 0;
    // This switch belongs to the whole text, so the run numbers play no part, although the list
    // must still be non-empty to get this far. It takes the carrier route with flag 12.
    if (nID == 9) {
        CCptDrawText carrier;
        carrier.SetDecorateRubyOff(b);
        auto update = RaiseFlag<_KWK_UPDATE_TEXT_PROPERTY>(12);
        return m_LayerCtrl.SetActiveTextProperty(&carrier, &update);
    }
    auto* pText = static_cast<CCptDrawText*>(pObject);
    for (const UINT nNumber : aRubyNumbers) {
        if (nNumber == 0) {
            switch (nID) {
            case 1: pText->SetRubyDefaultPosition(n); break;
            case 2: pText->SetRubyDefaultJustfied(n); break;
            case 3: pText->SetRubyDefaultFitting(n); break;
            case 4: pText->SetRubyDefaultAutoFontSize(d); break;
            case 5: pText->SetRubyDefaultOffsetX(n); break;
            case 6: pText->SetRubyDefaultOffsetY(n); break;
            case 7: pText->SetRubyDefaultLinkProperty(b); break;
            case 8: pText->SetRubyDefaultLinkStyle(b); break;
            default: break;
            }
            continue;
        }
        // The command server and scripts reach this member too, so a run
        // number the text does not have stops the list without throwing:
        // the runs already handled keep their change and the picture is
        // brought in line with them.
        if (nNumber > UINT(pText->GetRubyCount())) {
            // With three runs and the list {1, 5, 2}, run 1 is changed, 5 ends the loop and 2 is
            // not reached. The result is 0 even though run 1 has changed.
            m_LayerCtrl.RenewActiveObject(1);
            return 0;
        }
        // List numbers start at 1 and the index at 0. The tests above leave 1 to the run count, so
        // the index lies within 0 to count - 1.
        CDrawRuby* pRuby = pText->GetDrawRuby(int(nNumber) - 1);
        switch (nID) {
        case 1: pRuby->SetPosition(n); break;
        case 2: pRuby->SetJustfied(n); break;
        case 3: pRuby->SetFitting(n); break;
        // The factor must lie above 0 and at most at 1.0; anything else becomes 1.0. So 0.5 is
        // kept, while 0, 1.5 and NaN all give 1.0.
        case 4: pRuby->SetAutoFontSize(d > 0 && d <= 1.0 ? d : 1.0); break;
        case 5: pRuby->SetOffsetX(n); break;
        case 6: pRuby->SetOffsetY(n); break;
        case 7: pRuby->SetLinkProperty(b); break;
        case 8: pRuby->SetLinkStyle(b); break;
        default: break;
        }
        // Each changed run is refreshed on its own, while the whole object is renewed just once
        // after the loop.
        pText->RefreshRuby(pRuby, 0);
    }
    return m_LayerCtrl.RenewActiveObject(1);
}

// Uses a fresh attribute record as carrier. The flag is the id minus one, except that ids 2 and 3
// cross over: pen size raises 2 and pen style raises 1.
int CCptDrawCommand::SetActivePropertyFigure(int nID, int nKind, void* pValue)
{
    int b, n;
    double d;
    CString str;
    uint64_t n64;
    if (!SetActiveProperty_Header(u"SetActivePropertyFigure", nID, nKind, pValue, b, n, d, str, n64)) return 0;
    FreshInfo carrier(m_nDraftMode);
    CDrawInfo& info = carrier.info;
    int nFlag = -1;
    switch (nID) {
    case 1: info.SetFillMode(n); nFlag = 0; break;
    case 2: info.SetPenSize(n); nFlag = 2; break;
    case 3: info.SetPenStyle(n); nFlag = 1; break;
    case 4: info.SetPenDashSize(n); nFlag = 3; break;
    case 5: info.SetPenSpaceSize(n); nFlag = 4; break;
    case 6: info.SetPenType(n); nFlag = 5; break;
    case 7: info.SetPenJoint(n); nFlag = 6; break;
    case 8: info.SetRotationAngle(d); nFlag = 7; break;
    case 9: info.SetArrowBeginType(n); nFlag = 8; break;
    case 10: info.SetArrowBeginSize(n); nFlag = 9; break;
    case 11: info.SetArrowBeginSize2(n); nFlag = 10; break;
    case 12: info.SetArrowBeginSize3(n); nFlag = 11; break;
    case 13: info.SetArrowEndType(n); nFlag = 12; break;
    case 14: info.SetArrowEndSize(n); nFlag = 13; break;
    case 15: info.SetArrowEndSize2(n); nFlag = 14; break;
    case 16: info.SetArrowEndSize3(n); nFlag = 15; break;
    case 17: info.SetArrowJointType(n); nFlag = 16; break;
    case 18: info.SetArrowJointSize(n); nFlag = 17; break;
    default: break;
    }
    auto update = RaiseFlag<_KWK_UPDATE_FIGURE_PROPERTY>(nFlag);
    return m_LayerCtrl.SetActiveFigureProperty(&info, &update);
}

int CCptDrawCommand::SetActiveProperty3D(int nID, int nKind, void* pValue)
{
    int b, n;
    double d;
    CString str;
    uint64_t n64;
    if (!SetActiveProperty_Header(u"SetActiveProperty3D", nID, nKind, pValue, b, n, d, str, n64)) return 0;
    // These two ids choose a motion by name and bypass carrier and update record. They differ only
    // in the last argument, 0 for id 1 and 1 for id 2, and report 1 once the call is made.
    if (nID == 1 || nID == 2) {
        m_LayerCtrl.SelectActiveObject3DMotion(str.GetString(), nID == 2 ? 1 : 0);
        return 1;
    }
    FreshInfo carrier(m_nDraftMode);
    CDrawInfo& info = carrier.info;
    // The transition and filter setters take a 64-bit number, widened here from the int reading. A
    // double of 2.5 therefore arrives as 3, and the sign is kept.
    const LONGLONG n64s = LONGLONG(n);
    int nFlag = -1;
    switch (nID) {
    case 3: info.Set3DPosZ(float(d)); nFlag = 6; break;
    case 4: info.Set3DRotateX(d); nFlag = 7; break;
    case 5: info.Set3DRotateY(d); nFlag = 8; break;
    case 6: info.Set3DExtraTime(n); nFlag = 13; break;
    case 7: info.Set3DExtraDelay(n); nFlag = 14; break;
    case 8: info.Set3DBlurKind(b); nFlag = 19; break;
    case 9: info.Set3DBlurBlend(float(d)); nFlag = 20; break;
    case 10: info.Set3DTexture(b); nFlag = 4; break;
    case 11: info.Set3DTextLine(b); nFlag = 9; break;
    case 12: info.Set3DMask(b); nFlag = 11; break;
    case 13: info.Set3DMaterialType(n); nFlag = 0; break;
    case 14: info.Set3DThick(float(d)); nFlag = 1; break;
    case 15: info.Set3DBebel(float(d)); nFlag = 2; break;
    case 16: info.Set3DBebelEdge(b); nFlag = 3; break;
    case 17: info.Set3DTexMovieStartCut(n); nFlag = 15; break;
    case 18: info.Set3DTexMovieStartWait(n); nFlag = 16; break;
    case 19: info.Set3DTexMovieLoop(n); nFlag = 17; break;
    case 20: info.Set3DTexMovieLoopUnit(n); nFlag = 18; break;
    case 21: info.Set3DTrangition_In_Type(n64s); nFlag = 22; break;
    case 22: info.Set3DTrangition_In_Dir(n64s); nFlag = 23; break;
    // The flags run type, direction, speed, delay, take, fade, but the ids put take before speed.
    // The Out group repeats the pattern with both id and flag six higher: id 23 raises 26 and id
    // 29 raises 32.
    case 23: info.Set3DTrangition_In_Take(n64s); nFlag = 26; break;
    case 24: info.Set3DTrangition_In_Speed(n64s); nFlag = 24; break;
    case 25: info.Set3DTrangition_In_Delay(n64s); nFlag = 25; break;
    case 26: info.Set3DTrangition_In_Fade(n64s); nFlag = 27; break;
    case 27: info.Set3DTrangition_Out_Type(n64s); nFlag = 28; break;
    case 28: info.Set3DTrangition_Out_Dir(n64s); nFlag = 29; break;
    case 29: info.Set3DTrangition_Out_Take(n64s); nFlag = 32; break;
    case 30: info.Set3DTrangition_Out_Speed(n64s); nFlag = 30; break;
    case 31: info.Set3DTrangition_Out_Delay(n64s); nFlag = 31; break;
    case 32: info.Set3DTrangition_Out_Fade(n64s); nFlag = 33; break;
    case 33: info.Set3DFilter_Type(n64s); nFlag = 34; break;
    case 34: info.Set3DFilter_Dir(n64s); nFlag = 35; break;
    case 35: info.Set3DFilter_Speed(n64s); nFlag = 36; break;
    case 36: info.Set3DFilter_FirstDelay(n64s); nFlag = 37; break;
    case 37: info.Set3DFilter_LoopDelay(n64s); nFlag = 38; break;
    case 38: info.Set3DFilter_LoopCount(n64s); nFlag = 39; break;
    // The last three ids raise low flags, 5, 10 and 12, which lie between those of the earlier
    // ids.
    case 39: info.Set3DChildDelay(n); nFlag = 5; break;
    case 40: info.Set3DTextRandom(b); nFlag = 10; break;
    case 41: info.Set3DNearest(b); nFlag = 12; break;
    default: break;
    }
    auto update = RaiseFlag<_KWK_UPDATE_3D>(nFlag);
    return m_LayerCtrl.SetActiveObject3D(&info, &update);
}

// Sends all seven filter details in one controller call. There is no id or kind to decode, so the
// member writes its own journal entry instead of using SetActiveProperty_Header.
int CCptDrawCommand::SetActiveProperty3DFilterDetail(float fOpt1, float fOpt2, float fOpt3, float fOpt4, float fOpt5,
                                                     DWORD dwColor1, DWORD dwColor2)
{
    CptDrawJournal(u"SetActiveProperty3DFilterDetail( %f, %f, %f, %f, %f, 0x%08X, 0x%08X )", double(fOpt1),
                   double(fOpt2), double(fOpt3), double(fOpt4), double(fOpt5), unsigned(dwColor1), unsigned(dwColor2));
    FreshInfo carrier(m_nDraftMode);
    CDrawInfo& info = carrier.info;
    info.Set3DFilter_Opt1(fOpt1);
    info.Set3DFilter_Opt2(fOpt2);
    info.Set3DFilter_Opt3(fOpt3);
    info.Set3DFilter_Opt4(fOpt4);
    info.Set3DFilter_Opt5(fOpt5);
    info.Set3DFilter_Color1(dwColor1);
    info.Set3DFilter_Color2(dwColor2);
    // One RaiseFlag call covers one flag at most, so the record is created with -1 and the seven
    // flags are raised by name. A detail added above needs its flag here as well, or its value
    // stays on the carrier.
    _KWK_UPDATE_3D update = RaiseFlag<_KWK_UPDATE_3D>(-1);
    update.nFilterOpt1 = update.nFilterOpt2 = update.nFilterOpt3 = update.nFilterOpt4 = update.nFilterOpt5 = 1;
    update.nFilterColor1 = update.nFilterColor2 = 1;
    return m_LayerCtrl.SetActiveObject3D(&info, &update);
}

int CCptDrawCommand::SetActivePropertySlide(int nID, int nKind, void* pValue)
{
    int b, n;
    double d;
    CString str;
    uint64_t n64;
    if (!SetActiveProperty_Header(u"SetActivePropertySlide", nID, nKind, pValue, b, n, d, str, n64)) return 0;
    CCptDrawSlide slide;
    // Has to come before the switch: id 5 sets the same field, and a later preset would overwrite
    // the caller's value. For the other ids the 30 stays unflagged, since only id 5 raises flag 4.
    slide.SetSpeedDelay(30);
    int nFlag = -1;
    switch (nID) {
    case 1: slide.SetSlideMode(n); nFlag = 0; break;
    case 2: slide.SetDir(n); nFlag = 1; break;
    case 3: slide.SetSpeedMode(n); nFlag = 2; break;
    case 4: slide.SetStartDelay(n); nFlag = 3; break;
    case 5: slide.SetSpeedDelay(n); nFlag = 4; break;
    case 6: slide.SetExternalCtrl(n); nFlag = 7; break;
    case 7: slide.SetClearColorR(n); nFlag = 8; break;
    case 8: slide.SetClearColorG(n); nFlag = 9; break;
    case 9: slide.SetClearColorB(n); nFlag = 10; break;
    case 10: slide.SetClearColorK(n); nFlag = 11; break;
    case 11: slide.SetSrcBank(n); nFlag = 6; break;
    // The ids list the source rectangle before the destination, the flags the other way round:
    // destination X and Y raise 12 and 13, the source fields 14 to 17.
    case 12: slide.SetSrcX(n); nFlag = 14; break;
    case 13: slide.SetSrcY(n); nFlag = 15; break;
    case 14: slide.SetSrcWidth(n); nFlag = 16; break;
    case 15: slide.SetSrcHeight(n); nFlag = 17; break;
    case 16: slide.SetDstBank(n); nFlag = 5; break;
    case 17: slide.SetDstX(n); nFlag = 12; break;
    case 18: slide.SetDstY(n); nFlag = 13; break;
    case 19: slide.SetSize(n); nFlag = 18; break;
    default: break;
    }
    auto update = RaiseFlag<_KWK_SLIDE_UPDATE>(nFlag);
    return m_LayerCtrl.SetActiveSlide(&slide, &update);
}
