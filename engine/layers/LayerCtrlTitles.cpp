/*
 * Creates drawing objects from numeric kind codes, gives them the current default attributes and
 * keeps their generated titles unique. A code is looked up in a table that yields the title group,
 * then a matching object is built, titled from that group's prefix and counter, and checked
 * against the objects in the layers. The default records are shared state: they are filled from a
 * selected object or a given text and are read again when the next object is made. Prefixes and
 * counters are kept per title group, and a title clash is settled by counting on until a free
 * number turns up.
 */
#include "engine/layers/LayerCtrl.h"

#include <stdexcept>

#include "engine/layers/Layer.h"
#include "engine/objects/CptDraw3D.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawContImage.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawLine.h"
#include "engine/objects/CptDrawLogo.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/objects/CptDrawSlide.h"
#include "engine/objects/CptDrawText.h"
#include "engine/objects/CptDrawTimer.h"
#include "engine/objects/CptDrawVideo.h"

namespace {

// Kind codes the factory knows: the object it makes and its title group.
// Code 17 makes a movie without a default title; 97 and 98 both make a
// slide piece, titled as an in- or an out-slide.
struct SFactoryRow {
    int nCode;
    int nGroup;  // -1: no default title
};
// Every code listed here needs a case in MakeObject, because NewObjectSimple hands the result on
// for titling without a null test. Codes 20 and 21 share a title group and therefore one running
// number.
constexpr SFactoryRow s_factory[] = {
    {1, CLayerCtrl::TitleText},          {2, CLayerCtrl::TitleLine},        {3, CLayerCtrl::TitlePolyline},
    {4, CLayerCtrl::TitleRect},          {5, CLayerCtrl::TitleEllipse},     {6, CLayerCtrl::TitleRegPolygon},
    {7, CLayerCtrl::TitlePolygon},       {8, CLayerCtrl::TitleBezierCurve}, {9, CLayerCtrl::TitlePicture},
    {10, CLayerCtrl::TitleGroup},        {12, CLayerCtrl::TitleAnime},      {14, CLayerCtrl::TitleSplineCurve},
    {16, CLayerCtrl::Title3DObj},        {17, -1},                          {18, CLayerCtrl::TitleContImage},
    {19, CLayerCtrl::TitleVideo},        {20, CLayerCtrl::TitleTimer},      {21, CLayerCtrl::TitleTimer},
    {81, CLayerCtrl::TitleLogo},         {97, CLayerCtrl::TitleSlideIn},    {98, CLayerCtrl::TitleSlideOut},
};

const SFactoryRow* FindFactoryRow(int nCode)
{
    for (const auto& row : s_factory)
        if (row.nCode == nCode) return &row;
    return nullptr;
}

// The object is allocated with new and passes to the caller, who must delete it or hand it to a
// list that keeps it.
CCptDrawObject* MakeObject(int nCode)
{
    switch (nCode) {
    case 1: return new CCptDrawText;
    case 2: return new CCptDrawLine;
    case 3: return new CCptDrawPolyline;
    case 4: return new CCptDrawRect;
    case 5: return new CCptDrawEllipse;
    case 6: return new CCptDrawRegPolygon;  // 3 corners, star depth 50 by construction
    case 7: return new CCptDrawPolygon;
    case 8: return new CCptDrawBezierCurve;
    case 9: return new CCptDrawPicture;
    case 10: return new CCptDrawGroup;
    case 12: return new CCptDrawAnime;
    case 14: return new CCptDrawSplineCurve;
    case 16: return new CCptDraw3D;
    case 17: return new CCptDrawMovie2;
    case 18: return new CCptDrawContImage;
    case 19: return new CCptDrawVideo;
    case 20: return new CCptDrawPixTimer;
    case 21: return new CCptDrawTextTimer;
    case 81: return new CCptDrawLogo;
    case 97:
    case 98: return new CCptDrawSlide;
    default: return nullptr;
    }
}

// The layer list a title group's titles are searched in.
int ArrayTypeOfGroup(int nGroup)
{
    // The numbers returned are the list selectors that FindObjectTitle switches on, so the two
    // must change together.
    switch (nGroup) {
    case CLayerCtrl::TitleSlideIn: return 1;
    case CLayerCtrl::TitleSlideOut: return 2;
    case CLayerCtrl::TitleAnime: return 3;
    default: return 0;
    }
}

bool HasTitle(CCptDrawObject* pObject, const CString& strTitle, LONG nKind)
{
    // Type and title must both match; a line and a rectangle may bear the same title without a
    // clash.
    if (pObject->GetType() == nKind && pObject->GetTagName() == strTitle) return true;
    if (pObject->GetType() != 10) return false;
    // Groups are searched to full depth, so a title hidden in a nested group still counts as
    // taken.
    for (CCptDrawObject* pMember : static_cast<CCptDrawGroup*>(pObject)->GetGroupArray())
        if (pMember && HasTitle(pMember, strTitle, nKind)) return true;
    return false;
}

}  // namespace

// Gives an object with a title but without default attributes. An unknown code yields null and
// uses up no number.
CCptDrawObject* CLayerCtrl::NewObjectSimple(int nCode)
{
    const SFactoryRow* pRow = FindFactoryRow(nCode);
    if (pRow == nullptr) return nullptr;
    CCptDrawObject* pObject = MakeObject(nCode);
    // This return must precede the titling calls, since a group of -1 would index the prefix and
    // counter arrays out of range.
    if (pRow->nGroup < 0) return pObject;
    NextObjectTitle(pObject, pRow->nGroup);
    // A new out-slide piece still carries the in-slide flag until it is
    // placed, so its title is checked against the group it was made for.
    CheckObjectTitleGroup(pObject, pRow->nGroup);
    return pObject;
}

void CLayerCtrl::NextObjectTitle(CCptDrawObject* pObject, int nGroup)
{
    // The counter is raised before use, so it holds the last number given out: with prefix "Text"
    // and counter 4 the new title is "Text5". It advances even when an empty prefix leaves the
    // object untitled.
    ++m_nTitleCounter[nGroup];
    if (m_strTitlePrefix[nGroup].IsEmpty()) return;
    CString strTitle;
    strTitle.Format(u"%s%d", m_strTitlePrefix[nGroup].GetString(), m_nTitleCounter[nGroup]);
    pObject->SetTagName(strTitle);
}

// Builds on NewObjectSimple and then loads the defaults that suit the kind. The title number is
// spent at once, so a caller that discards the object leaves a gap in the numbering.
CCptDrawObject* CLayerCtrl::NewObject(int nCode)
{
    CCptDrawObject* pObject = NewObjectSimple(nCode);
    if (pObject == nullptr) return nullptr;
    switch (nCode) {
    case 1: {
        auto* pText = static_cast<CCptDrawText*>(pObject);
        // These steps mirror the ones SetDefault uses to fill m_DefaultText, so an attribute added
        // to one side has to be added to the other as well.
        pText->CopyTextAttribute(&m_DefaultText);
        pText->SetCaretDrawInfo(m_DefaultText.GetCaretDrawInfo(), 1, 1, 1, 1);
        pText->SetCaret(m_DefaultText.GetCaretDrawChar(), 1, 1, 1, 1);
        pText->SetInfo(&m_DefaultText, 1, 1, 1);
        // The text's mode is the inverse of the controller's setting: 0 gives 1, and any other
        // value gives 0.
        pText->SetAspectMode(m_nAspect1125 == 0 ? 1 : 0);
        break;
    }
    case 9: pObject->SetInfo(&m_DefaultInfoPicture, 1, 1, 1); break;
    case 10: pObject->SetInfo(&m_DefaultInfoGroup, 1, 1, 1); break;
    case 11:
    case 12:
    case 18:
    case 19:
    case 20:
    case 97:
    case 98: break;
    case 16: {
        auto* p3D = static_cast<CCptDraw3D*>(pObject);
        p3D->SetBaseWidth(m_dBaseWidth);
        p3D->SetBaseHeight(m_dBaseHeight);
        break;
    }
    case 21: static_cast<CCptDrawTextTimer*>(pObject)->CopyDefaultAttribute(&m_DefaultText); break;
    case 81: {
        _KWK_DECORATE decorate;
        CDrawInfo::InitDecorate(&decorate);
        // All decoration slots are reset first, so that slot 0 is the only one left with a kind
        // set here.
        for (int i = 0; i < CDrawInfo::DecorateMax; ++i) pObject->SetDecorate(&decorate, i);
        decorate.nKind = 1;
        pObject->SetDecorate(&decorate, 0);
        break;
    }
    // Takes in the line, polygon and curve kinds, and also code 17, which has no case of its own.
    default: pObject->SetInfo(&m_DefaultInfoFigure, 1, 1, 1); break;
    }
    // Runs after the defaults were copied, so whatever angle, visibility or lock they carried, a
    // new object starts upright, visible and unlocked.
    pObject->SetRotationAngle(0);
    pObject->SetVisible(1);
    pObject->SetLock(0);
    pObject->SetWnd(m_hWnd);
    return pObject;
}

// Takes the defaults for later objects from the one selected object. A text fills the text record
// and leaves the figure record untouched.
void CLayerCtrl::SetDefault()
{
    CCptDrawObject* pObject = GetOneActiveObject();
    if (pObject == nullptr) return;
    const LONG nType = pObject->GetType();
    if (nType == 1) {
        auto* pText = static_cast<CCptDrawText*>(pObject);
        m_DefaultText.CopyTextAttribute(pText);
        m_DefaultText.SetCaretDrawInfo(pText->GetCaretDrawInfo(), 1, 1, 1, 1);
        m_DefaultText.SetCaret(pText->GetCaretDrawChar(), 1, 1, 1, 1);
        m_DefaultText.SetInfo(pText, 1, 1, 1);
        return;
    }
    // Pictures, groups, slide pieces and anime objects are turned away here, so they cannot
    // overwrite the attributes that new figures start with.
    if (nType >= 9 && nType <= 12) return;
    m_DefaultInfoFigure.SetInfo(pObject, 1, 1, 1);
    m_DefaultInfoFigure.Set3DBugFix(2);
    m_DefaultInfoFigure.Set3DTexBugFix(1);
}

// A narrower step than SetDefault: the SetCaretDrawInfo and SetInfo transfers are left out. Null
// is accepted and also reported as 1.
int CLayerCtrl::SetDefaultText(CCptDrawText* pText)
{
    if (pText == nullptr) return 1;
    m_DefaultText.CopyTextAttribute(pText);
    m_DefaultText.SetCaret(pText->GetCaretDrawChar(), 1, 1, 1, 1);
    return 1;
}

int CLayerCtrl::TitleGroupOfObject(CCptDrawObject* pObject)
{
    const LONG nType = pObject->GetType();
    // Slide pieces report type 11, which the factory table lacks as it lists them under 97 and 98;
    // the slide flag decides between the two title groups.
    if (nType == 11) return static_cast<CCptDrawSlide*>(pObject)->GetSlideFlag() == 0 ? TitleSlideIn : TitleSlideOut;
    if (nType == 15 || nType == 17 || nType == 22) return -1;
    const SFactoryRow* pRow = FindFactoryRow(int(nType));
    return pRow ? pRow->nGroup : -1;
}

void CLayerCtrl::CheckObjectTitle(CCptDrawObject* pObject)
{
    if (pObject == nullptr) return;
    CheckObjectTitleGroup(pObject, TitleGroupOfObject(pObject));
}

void CLayerCtrl::CheckObjectTitleGroup(CCptDrawObject* pObject, int nGroup)
{
    if (pObject->GetTagName().IsEmpty()) return;
    // The empty-prefix test also protects the loop below: NextObjectTitle would then leave the
    // title as it is, and a clash would never end.
    if (nGroup < 0 || m_strTitlePrefix[nGroup].IsEmpty()) return;
    // Titles the operator gave are never changed.
    if (!IsTitleTempName(pObject->GetTagName(), m_strTitlePrefix[nGroup])) return;
    const int nArray = ArrayTypeOfGroup(nGroup);
    // If "Text3" is taken and the counter stands at 7, the object becomes "Text8" and is tested
    // again. An object already in the searched list would match itself, so the check belongs
    // before insertion.
    while (FindObjectTitle(pObject->GetTagName(), nArray, pObject->GetType()))
        NextObjectTitle(pObject, nGroup);
}

// Searches one kind of list across all layers, so titles are unique in the whole controller and
// not just within a layer. An unknown list selector finds nothing.
int CLayerCtrl::FindObjectTitle(const CString& strTitle, int nArrayType, LONG nKind)
{
    for (CLayer* pLayer : m_aLayers) {
        if (pLayer == nullptr) continue;
        std::vector<CCptDrawObject*>* pList = nullptr;
        switch (nArrayType) {
        case 0: pList = &pLayer->GetObjectsArray(); break;
        case 1: pList = &pLayer->GetSlideInArray(); break;
        case 2: pList = &pLayer->GetSlideOutArray(); break;
        case 3: pList = &pLayer->GetAnimeArray(); break;
        default: return 0;
        }
        for (CCptDrawObject* pObject : *pList)
            if (pObject && HasTitle(pObject, strTitle, nKind)) return 1;
    }
    return 0;
}

// Accepts the prefix followed by nothing but the digits 0 to 9: "Text" and "Text12" pass,
// "Text12b" does not. It goes by form alone, so a title typed by hand as "Text12" counts as
// generated.
int CLayerCtrl::IsTitleTempName(const CString& strTitle, const CString& strItemName)
{
    const int nBase = strItemName.GetLength();
    if (strTitle.GetLength() < nBase || strTitle.Left(nBase) != strItemName) return 0;
    for (int i = nBase; i < strTitle.GetLength(); ++i) {
        const char16_t ch = strTitle.GetAt(i);
        if (ch < u'0' || ch > u'9') return 0;
    }
    return 1;
}

CString CLayerCtrl::GetTitlePrefix(int nGroup) const
{
    // A bad group number is a caller's error and throws, here and in the three accessors below,
    // instead of reading past the arrays.
    if (nGroup < 0 || nGroup >= TitleGroupMax) throw std::invalid_argument("CLayerCtrl::GetTitlePrefix");
    return m_strTitlePrefix[nGroup];
}

void CLayerCtrl::SetTitlePrefix(int nGroup, const CString& strName)
{
    if (nGroup < 0 || nGroup >= TitleGroupMax) throw std::invalid_argument("CLayerCtrl::SetTitlePrefix");
    m_strTitlePrefix[nGroup] = strName;
}

int CLayerCtrl::GetTitleCounter(int nGroup) const
{
    if (nGroup < 0 || nGroup >= TitleGroupMax) throw std::invalid_argument("CLayerCtrl::GetTitleCounter");
    return m_nTitleCounter[nGroup];
}

void CLayerCtrl::SetTitleCounter(int nGroup, int n)
{
    if (nGroup < 0 || nGroup >= TitleGroupMax) throw std::invalid_argument("CLayerCtrl::SetTitleCounter");
    // The value is the last number used, not the next: after setting 9 the next title ends in 10.
    m_nTitleCounter[nGroup] = n;
}

// Writes the title directly, without touching a counter or looking for duplicates. An empty prefix
// leaves the present title in place.
void CLayerCtrl::SetObjectTitleFmt(CCptDrawObject* pObject, const CString& strPrefix, int n)
{
    if (pObject == nullptr || strPrefix.IsEmpty()) return;
    CString strTitle;
    strTitle.Format(u"%s%d", strPrefix.GetString(), n);
    pObject->SetTagName(strTitle);
}
