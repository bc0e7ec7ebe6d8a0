// The object record: ITEM_BASE, the kind's own lines, and the common lines
// that follow them (filters, fills, layered face, decorations, 3D lines).
//
// The reader takes any line. Fields missing at the end read as 0, the
// decoration lines fill at most the record's 12 slots (a further one is
// read into scratch space and dropped), and every loop consumes a line per
// turn, so a file ends every record. Kinds whose own lines have no reader
// yet keep their constructor's values: their lines are passed over up to
// the first common line, nested text and group blocks included.
//
// A record whose kind needs an ITEM_EX line and has none is damaged (or of
// a kind this system does not write): it is passed over to its end and
// makes no object, so the record after it reads as it stands. A record
// beyond the engine's limits (EngineLimits.h) is read to its end and then
// dropped; a group nested too deep drops the whole top-level object it
// belongs to, so no walk of a loaded document recurses deeper than the
// limit and nothing half-built stays.

#include "engine/drawfile/QvoFile.h"
#include "engine/drawfile/QvoFileLines.h"

#include <iterator>
#include <utility>
#include <string_view>

#include "engine/command/EngineLog.h"
#include "engine/objects/CptDraw3D.h"
#include "engine/objects/CptDrawAfterEffects.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawContImage.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawLine.h"
#include "engine/objects/CptDrawLogo.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/objects/CptDrawText.h"
#include "engine/objects/CptDrawTimer.h"
#include "engine/objects/CptDrawVideo.h"
#include "engine/scenestore/Csv.h"
#include "platform/Format.h"

namespace {

// Names written into ITEM_BASE field 3; every other code writes "".
constexpr struct { int32_t nType; const char16_t* pszName; } s_kindNames[] = {
    {1, u"Text"},          {2, u"Line"},          {3, u"Plolyline"},  {4, u"Rect"},        {5, u"Ellipse"},
    {6, u"RegPolygon"},    {7, u"Polygon"},       {8, u"BezierCurve"}, {9, u"Picture"},    {10, u"Group"},
    {11, u"Slide"},        {12, u"Anime"},        {14, u"SplineCurve"}, {15, u"Movie"},    {16, u"3D"},
    {17, u"Movie2"},       {18, u"ContImage"},    {19, u"Video"},     {20, u"PixTimer"},   {21, u"TxtTimer"},
    {22, u"AfterEffects"}, {81, u"Logo"},
};

// Anti-aliasing factors stored for the AntiScale codes 0..3.
constexpr int32_t s_antiFactors[] = {1, 4, 8, 16};

// Tags that the record's follower loop handles; a kind's own lines end at
// the first of them.
constexpr std::u16string_view s_followerTags[] = {
    u"ITEM_FILL", u"ITEM_EDGE", u"ITEM_SHDW", u"ITEM_BOARD", u"ITEM_FILTER_ALL",
    u"ITEM_3D", u"ITEM_3D_TRANS", u"ITEM_3D_FILTER", u"3D_TEXTURE", u"IMAGE_FILE",
};

// Tags that begin something outside the record: a kind's lines end there
// too, so a record cut short never swallows the next one.
constexpr std::u16string_view s_outsideTags[] = {
    u"ITEM_BASE", u"LAYER", u"IN-EFFECT", u"OUT-EFFECT", u"IN-SLIDE", u"OUT-SLIDE", u"ANIME",
    u"ROLL", u"ZOOM", u"CUT_OBJECT", u"CUT_TAKE",
};

CString TagOf(const CString& strLine)
{
    CString strTag;
    return CQvoFile::CSV_Read_Top(strLine, strTag);
}

bool IsOneOf(const CString& strTag, const std::u16string_view* pTags, size_t nTags)
{
    for (size_t i = 0; i < nTags; ++i)
        if (std::u16string_view(strTag.str()) == pTags[i]) return true;
    return false;
}

// Kinds whose own lines are read by a kind reader (the others have none).
bool HasKindReader(int32_t nType)
{
    return (nType >= 1 && nType <= 10) || nType == 12 || (nType >= 14 && nType <= 22) || nType == 80 || nType == 81;
}

CCptDrawObject* NewObjectOfKind(int32_t nType)
{
    switch (nType) {
    case 1: return new CCptDrawText();
    case 2: return new CCptDrawLine();
    case 3: return new CCptDrawPolyline();
    case 4: return new CCptDrawRect();
    case 5: return new CCptDrawEllipse();
    case 6: return new CCptDrawRegPolygon();
    case 7: return new CCptDrawPolygon();
    case 8: return new CCptDrawBezierCurve();
    case 9: {
        auto* p = new CCptDrawPicture();
        p->SetLoadFlag();
        return p;
    }
    case 10: return new CCptDrawGroup();
    case 12: return new CCptDrawAnime();
    case 14: return new CCptDrawSplineCurve();
    case 15: return new CCptDrawMovie();
    case 16: return new CCptDraw3D();
    case 17: return new CCptDrawMovie2();
    case 18: return new CCptDrawContImage();
    case 19: return new CCptDrawVideo();
    case 20: return new CCptDrawPixTimer();
    case 21: return new CCptDrawTextTimer();
    case 22: return new CCptDrawAfterEffects();
    case 80:
    case 81: return new CCptDrawLogo();
    default: return new CCptDrawObject();
    }
}

} // namespace

const char16_t* CQvoFile::GetItemName(int32_t nType)
{
    for (const auto& kind : s_kindNames)
        if (kind.nType == nType) return kind.pszName;
    return u"";
}

void CQvoFile::SaveItem(CFile* pFile, CCptDrawObject* pObject, int32_t nLock, int32_t nVisible,
                        const char16_t* pszIndent, CLayerCtrl* pDocument)
{
    CString strIndent(pszIndent);
    strIndent += u'\t';
    const int32_t nEffLock = nLock > pObject->GetLock() ? nLock : pObject->GetLock();
    const int32_t nEffVisible = pObject->GetVisible() != 0 ? nVisible : 0;
    SaveItemBase(pFile, pObject, nEffLock, nEffVisible, strIndent);

    SaveKindLines(pFile, pObject, nEffLock, nEffVisible, strIndent, pDocument);

    const _KWK_FILTER filterAll = pObject->GetFilterAll();
    SaveFilterAll(pFile, &filterAll, strIndent);
    const _KWK_BRUSH face = pObject->GetFace();
    SaveFill(pFile, &face, strIndent);
    SaveLayerdFace(pFile, pObject, strIndent);
    // The stages of the face and of each decoration stand beside the line
    // they follow, one tab under ITEM_BASE.
    const _KWK_FILTER filterFace = pObject->GetFilterFace();
    SaveFilter(pFile, &filterFace, strIndent);
    // The writers get copies, so the shadow angle they normalise stays as
    // the object holds it.
    const int nDecorates = pObject->GetDecorateCnt();
    for (int i = 0; i < nDecorates; ++i) {
        _KWK_DECORATE decorate = pObject->GetDecorate(i);
        SaveDecorate(pFile, &decorate, strIndent);
        const _KWK_FILTER filter = pObject->GetFilterDecorate(i);
        SaveFilter(pFile, &filter, strIndent);
    }
    if (pObject->Get3DID() != 0) {
        Save3DInfo(pFile, pObject, strIndent);
        Save3DTrans(pFile, pObject, strIndent);
    }
    WriteLine(CString(), pFile);
}

void CQvoFile::SaveItemBase(CFile* pFile, CCptDrawObject* p, int32_t nLock, int32_t nVisible,
                            const char16_t* pszIndent)
{
    const LONG nAnti = p->GetAntiScale();
    const int32_t nFactor = (nAnti >= 0 && nAnti <= 3) ? s_antiFactors[nAnti] : 16;
    auto fixed4 = [](double d) { return CString(KwFormat(u"%0.4f", d)); };

    CCsv csv(u"ITEM_BASE");
    csv.SetWordNum(int32_t(p->GetType()));
    csv.SetWordStr(GetItemName(p->GetType()));
    for (int32_t n : {int32_t(p->GetFbX()), int32_t(p->GetFbY()), int32_t(p->GetFbW()), int32_t(p->GetFbH()),
                      int32_t(p->GetVisible()), int32_t(p->GetLock()), int32_t(p->GetCopyMode()), nFactor,
                      int32_t(p->GetAspectMode()), int32_t(p->GetFillMode()), int32_t(p->GetPenType()),
                      int32_t(p->GetPenSize()), int32_t(p->GetDecorateCnt())})
        csv.SetWordNum(n);
    csv.SetWordCsv(fixed4(p->GetRotationAngle()));
    csv.SetWordCsv(fixed4(p->GetDistortX()));
    csv.SetWordCsv(fixed4(p->GetDistortY()));
    for (int32_t n : {int32_t(p->GetMirror()), int32_t(p->GetFaceSort()), int32_t(p->GetGradDrawMode())})
        csv.SetWordNum(n);
    csv.SetWordStr(p->GetTagName());
    for (int32_t n : {int32_t(p->GetPenStyle()), int32_t(p->GetPenJoint()), int32_t(p->GetPenDashSize()),
                      int32_t(p->GetPenSpaceSize()), 0, 0})
        csv.SetWordNum(n);
    csv.SetWordStr(p->GetTagName2());
    for (int32_t n : {int32_t(p->GetArrowBeginType()), int32_t(p->GetArrowBeginSize()),
                      int32_t(p->GetArrowBeginSize2()), int32_t(p->GetArrowBeginSize3()),
                      int32_t(p->GetArrowEndType()), int32_t(p->GetArrowEndSize()), int32_t(p->GetArrowEndSize2()),
                      int32_t(p->GetArrowEndSize3()), int32_t(p->GetArrowJointType()),
                      int32_t(p->GetArrowJointSize()), nLock, nVisible, int32_t(p->Get3DBugFix()),
                      int32_t(p->Get3DTexBugFix()), int32_t(p->GetRelativePos()), int32_t(p->GetRelativeX()),
                      int32_t(p->GetRelativeY()), int32_t(p->GetReflect())})
        csv.SetWordNum(n);
    csv.SetWordCsv(CString());
    WriteLine(CString(pszIndent) + static_cast<CString&>(csv), pFile);
}

int32_t CQvoFile::SkipKindLines(CString& strLine, CFile* pFile)
{
    // Text and group records nest blocks whose lines look like a record's
    // own; the depth keeps them inside.
    int nDepth = 0;
    for (;;) {
        if (!ReadLine(strLine, pFile)) return 0;
        const CString strTag = TagOf(strLine);
        if (strTag == u"TEXT_START" || strTag == u"GROUP_START") {
            ++nDepth;
            continue;
        }
        if (strTag == u"TEXT_END" || strTag == u"GROUP_END") {
            if (nDepth > 0) --nDepth;
            continue;
        }
        if (nDepth > 0) continue;
        if (IsOneOf(strTag, s_followerTags, std::size(s_followerTags)) ||
            IsOneOf(strTag, s_outsideTags, std::size(s_outsideTags)))
            return 1;
    }
}

void CQvoFile::RefuseObject(const char16_t* pszWhat, double dValue)
{
    if (!m_strRefusal.IsEmpty()) return;   // the first reason is enough
    m_strRefusal.Format(u"%s %g", pszWhat, dValue);
}

int32_t CQvoFile::SkipDamagedRecord(CString& strLine, CFile* pFile)
{
    // Only lines a record holds are passed over, so whatever follows the
    // record (the next one, a layer's or a group's end, a line of another
    // file) is left for the caller.
    auto isRecordLine = [](const CString& strTag) {
        const std::u16string_view tag(strTag.GetString(), size_t(strTag.GetLength()));
        if (tag == u"ITEM_BASE") return false;
        return tag.substr(0, 5) == u"ITEM_" || tag == u"3D_TEXTURE" || tag == u"IMAGE_FILE" ||
               tag == u"LOGO_MASK" || tag == u"TEXT_DATA" || tag == u"RUBY_DATA" || tag == u"TEXT_END";
    };
    int64_t nDepth = 0;
    for (;;) {
        const CString strTag = TagOf(strLine);
        if (strTag == u"TEXT_START" || strTag == u"GROUP_START") {
            ++nDepth;
        } else if (nDepth > 0) {
            if (strTag == u"TEXT_END" || strTag == u"GROUP_END") --nDepth;
        } else if (!isRecordLine(strTag)) {
            return 1;
        }
        if (!ReadLine(strLine, pFile)) return 0;
    }
}

void CQvoFile::RefuseObject(CCptDrawObject* pObject, const char16_t* pszFormat, int32_t nLimit, bool bTree)
{
    if (bTree) m_bRefuseTree = true;
    else m_bRefuseObject = true;
    if (m_nRefusals++ > 0) return;
    // The tag name comes from the file: control characters are shown as
    // blanks so that the text cannot forge lines of the log.
    CString strName = pObject ? pObject->GetTagName() : CString();
    for (int i = 0; i < strName.GetLength(); ++i)
        if (strName[i] < 0x20 || strName[i] == 0x7F) strName.SetAt(i, u' ');
    if (!strName.IsEmpty()) strName = u"「" + strName + u"」";
    m_strErrMsg = CString(KwFormat(pszFormat, strName.GetString(), nLimit));
    AddEngineLog(2, 0, u"CQvoFile", u"%s", m_strErrMsg.GetString());
}

int32_t CQvoFile::LoadItem(CString& strLine, CFile* pFile, CCptDrawObject** ppObject)
{
    CString strNext;
    int32_t nResult = ReadLine(strNext, pFile);
    if (!nResult) return 0;

    CCsv csv(strLine);
    csv.GetWord();
    const int32_t nType = CnvInt(csv.GetWord(), 0);
    if (nType != 0 && TagOf(strNext) != u"ITEM_EX") {
        AddEngineLog(1, 0, u"CQvoFile", u"a record of kind %d without its ITEM_EX line passed over", nType);
        nResult = SkipDamagedRecord(strNext, pFile);
        strLine = strNext;
        return nResult;
    }
    // A top-level record starts with no refusal pending from an earlier one
    // that ended early.
    const bool bTopLevel = m_nGroupDepth == 0;
    if (bTopLevel) m_bRefuseTree = false;
    m_bRefuseObject = false;

    *ppObject = nullptr;
    CCptDrawObject* p = NewObjectOfKind(nType);
    p->SetWnd(m_hWnd);
    // A member's refusal is its own; the group's is kept while the member
    // is read.
    const CString strOuterRefusal = std::exchange(m_strRefusal, CString());

    auto num = [&csv] { return CnvInt(csv.GetWord(), 0); };
    for (int i = 0; i < 5; ++i) csv.GetWord();   // kind name, frame-buffer rectangle
    p->SetVisible(num());
    p->SetLock(num());
    p->SetCopyMode(num());
    switch (num()) {
    case 1: p->SetAntiScale(0); break;
    case 4: p->SetAntiScale(1); break;
    case 8: p->SetAntiScale(2); break;
    case 16: p->SetAntiScale(3); break;
    default: break;
    }
    p->SetAspectMode(num());
    p->SetFillMode(num());
    p->SetPenType(num());
    p->SetPenSize(num());
    csv.GetWord();   // number of decorations
    p->SetRotationAngle(CnvDbl(csv.GetWord(), 0));
    p->SetDistortX(CnvDbl(csv.GetWord(), 0));
    p->SetDistortY(CnvDbl(csv.GetWord(), 0));
    p->SetMirror(num());
    p->SetFaceSort(num());
    p->SetGradDrawMode(num());
    p->SetTagName(csv.GetWord());
    p->SetPenStyle(num());
    p->SetPenJoint(num());
    p->SetPenDashSize(num());
    p->SetPenSpaceSize(num());
    int32_t nMoveX = num();
    int32_t nMoveY = num();
    p->SetTagName2(csv.GetWord());
    p->SetArrowBeginType(num());
    p->SetArrowBeginSize(num());
    p->SetArrowBeginSize2(num());
    p->SetArrowBeginSize3(num());
    p->SetArrowEndType(num());
    p->SetArrowEndSize(num());
    p->SetArrowEndSize2(num());
    p->SetArrowEndSize3(num());
    p->SetArrowJointType(num());
    p->SetArrowJointSize(num());
    csv.GetWord();   // effective lock
    csv.GetWord();   // effective visibility
    // The revision compares unsigned, as every revision threshold does.
    p->Set3DBugFix(CnvInt(csv.GetWord(), uint32_t(m_nHeaderRevision) >= 2 ? 1 : 0));
    p->Set3DTexBugFix(num());
    p->SetRelativePos(num());
    p->SetRelativeX(num());
    p->SetRelativeY(num());
    const int32_t nReflect = num();

    p->SetPenSize(ChangeSize(int32_t(p->GetPenSize())));
    p->SetPenDashSize(ChangeSize(int32_t(p->GetPenDashSize())));
    p->SetPenSpaceSize(ChangeSize(int32_t(p->GetPenSpaceSize())));
    nMoveX = ChangeSize(nMoveX);
    nMoveY = ChangeSize(nMoveY);
    p->SetArrowBeginSize(ChangeSize(int32_t(p->GetArrowBeginSize())));
    p->SetArrowBeginSize2(ChangeSize(int32_t(p->GetArrowBeginSize2())));
    p->SetArrowBeginSize3(ChangeSize(int32_t(p->GetArrowBeginSize3())));
    p->SetArrowEndSize(ChangeSize(int32_t(p->GetArrowEndSize())));
    p->SetArrowEndSize2(ChangeSize(int32_t(p->GetArrowEndSize2())));
    p->SetArrowEndSize3(ChangeSize(int32_t(p->GetArrowEndSize3())));
    p->SetArrowJointSize(ChangeSize(int32_t(p->GetArrowJointSize())));
    p->SetRelativeX(ChangePointX(int32_t(p->GetRelativeX())));
    p->SetRelativeY(ChangePointY(int32_t(p->GetRelativeY())));
    p->SetReflect(nReflect);
    *ppObject = p;

    // The kind readers fill the object from the ITEM_EX line and its
    // followers; until a kind has one, its lines are passed over.
    if (HasKindReader(nType)) {
        const int32_t nKind = LoadKindLines(nType, strNext, pFile, &p);
        nResult = nKind >= 0 ? nKind : SkipKindLines(strNext, pFile);
    }

    strLine = strNext;
    int nDecorate = 0;
    while (nResult) {
        // A file that ends inside the lines ends the record with 0.
        nResult = LoadRunLines(strLine, pFile, p, nDecorate);
        if (!nResult) break;
        const CString strTag = TagOf(strLine);
        if (strTag == u"ITEM_3D" || strTag == u"ITEM_3D_TRANS" || strTag == u"ITEM_3D_FILTER" ||
            strTag == u"3D_TEXTURE" || strTag == u"IMAGE_FILE") {
            if (strTag == u"ITEM_3D") Load3DInfo(strLine, pFile, p);
            else if (strTag == u"ITEM_3D_TRANS") Load3DTrans(strLine, pFile, p);
            else if (strTag == u"ITEM_3D_FILTER") Load3DFilter(strLine, pFile, p);
            else if (strTag == u"3D_TEXTURE" && p->GetType() == 16) Load3DObject_Texture(strLine, pFile, p);
            else if (strTag == u"IMAGE_FILE" && p->GetType() == 18) LoadContImage_File(strLine, pFile, p);
            nResult = ReadLine(strLine, pFile);
        } else {
            break;
        }
    }

    // A refused record has been read to its end; only now is it dropped.
    if (m_bRefuseObject || (bTopLevel && m_bRefuseTree)) {
        m_bRefuseObject = false;
        if (bTopLevel) m_bRefuseTree = false;
        delete p;
        *ppObject = nullptr;
        m_strRefusal = strOuterRefusal;
        return nResult;
    }
    if (nMoveX != 0 || nMoveY != 0) p->Move(nMoveX, nMoveY, 1, 1);
    if (m_nIsEnableLegacySupport == 0) {
        p->Set3DBugFix(2);
        p->Set3DTexBugFix(1);
    }
    const LONG nKind = p->GetType();
    if ((m_nIsEnable3DSupport == 0 && (nKind == 12 || (nKind >= 16 && nKind <= 22))) ||
        (m_nIsEnableMovieSupport == 0 && (nKind == 15 || nKind == 17))) {
        delete p;
        *ppObject = nullptr;
    } else if (!m_strRefusal.IsEmpty()) {
        m_strErrMsg = kw::qvo::kErrFormat;
        AddEngineLog(1, 0, u"CQvoFile", u"%s An object of kind %d is left out: %s", kw::qvo::kErrFormat, int(nKind),
                     m_strRefusal.GetString());
        delete p;
        *ppObject = nullptr;
    }
    m_strRefusal = strOuterRefusal;
    return nResult;
}
