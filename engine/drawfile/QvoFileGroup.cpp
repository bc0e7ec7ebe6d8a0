// Groups with their nested member records, logos with their mask lines,
// the older sponsor record read as a logo, and after-effects clips.
//
// The logo identifier and path and the clip paths are written quoted: a
// comma or a double quote in them would otherwise shift every field after
// them. Readers take quoted and unquoted fields alike, so older files read
// as before.

#include "engine/drawfile/QvoFile.h"
#include "engine/drawfile/QvoFileLines.h"
#include "engine/primitives/KWTrunc.h"

#include <algorithm>
#include <vector>

#include "engine/objects/CptDrawAfterEffects.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawLogo.h"
#include "engine/primitives/EngineLimits.h"
#include "engine/scenestore/Csv.h"
#include "platform/Format.h"
#include "platform/WinPath.h"

using kw::qvo::Fixed4;
using kw::qvo::Indented;
using kw::qvo::TagOf;

namespace {

constexpr int32_t s_maskPointsMax = int32_t(std::size(LOGO_MASK_AREA{}.pt));

// The reader's text for a group nested deeper than the limit; the object's
// tag name and the limit go in.
constexpr const char16_t* kErrGroupTooDeep =
    u"グループオブジェクト%sの入れ子が上限（%d段）を超えるため、読み込みませんでした。";

} // namespace

void CQvoFile::SaveGroup(CFile* pFile, CCptDrawObject* pObject, int32_t nLock, int32_t nVisible,
                         const char16_t* pszIndent, CLayerCtrl* pDocument)
{
    auto* p = static_cast<CCptDrawGroup*>(pObject);
    const CString strIndent = Indented(pszIndent);
    CCsv csv(u"ITEM_EX");
    for (int32_t n : {int32_t(p->GetObjectCnt()), int32_t(p->GetFillOn()), int32_t(p->IsOpen()),
                      int32_t(p->GetTextGroup()), int32_t(p->GetHollowOut()), int32_t(p->GetClippingMask()),
                      int32_t(p->GetApplyHideObject()), int32_t(p->GetAlignType()), int32_t(p->GetAlignX()),
                      int32_t(p->GetAlignY()), int32_t(p->GetCutoutTarget())})
        csv.SetWordNum(n);
    csv.SetWordCsv(CString());
    WriteLine(strIndent + static_cast<CString&>(csv), pFile);
    WriteLine(strIndent + u"GROUP_START", pFile);
    WriteLine(CString(), pFile);
    for (CCptDrawObject* pMember : p->GetGroupArray())
        if (pMember) SaveItem(pFile, pMember, nLock, nVisible, strIndent, pDocument);
    WriteLine(strIndent + u"GROUP_END", pFile);
}

int32_t CQvoFile::LoadGroup(CString& strLine, CFile* pFile, CCptDrawObject** ppObject)
{
    auto* p = static_cast<CCptDrawGroup*>(*ppObject);
    CCsv csv(strLine);
    csv.GetWord();
    csv.GetWord();   // the member count: the records themselves follow
    p->SetFillOn(CnvInt(csv.GetWord(), 0));
    p->SetOpen(CnvInt(csv.GetWord(), 0));
    p->RemoveAllActiveObject();
    p->SetTextGroup(CnvInt(csv.GetWord(), 0));
    p->SetHollowOut(CnvInt(csv.GetWord(), 0));
    p->SetClippingMask(CnvInt(csv.GetWord(), 0));
    p->SetApplyHideObject(CnvInt(csv.GetWord(), 0));
    p->SetAlignType(CnvInt(csv.GetWord(), 0));
    p->SetAlignX(CnvInt(csv.GetWord(), 0));
    p->SetAlignY(CnvInt(csv.GetWord(), 0));
    p->SetCutoutTarget(CnvInt(csv.GetWord(), 0));

    if (!ReadLine(strLine, pFile)) return 0;
    // Every walk of a document recurses once per group level, so a group
    // deeper than the limit is not read: its members are passed over and
    // the top-level object it belongs to is dropped.
    if (m_nGroupDepth >= kw::limits::kGroupDepthMax) {
        RefuseObject(p, kErrGroupTooDeep, kw::limits::kGroupDepthMax, true);
        return SkipGroupMembers(strLine, pFile);
    }
    if (TagOf(strLine) != u"GROUP_START") return 1;
    struct CDepth {
        explicit CDepth(int32_t& n) : m_n(n) { ++m_n; }
        ~CDepth() { --m_n; }
        int32_t& m_n;
    } depth(m_nGroupDepth);
    int32_t nResult = ReadLine(strLine, pFile);
    while (nResult) {
        const CString strTag = TagOf(strLine);
        if (strTag == u"ITEM_BASE") {
            // Members that are groups come back here, up to the depth limit.
            CCptDrawObject* pMember = nullptr;
            nResult = LoadItem(strLine, pFile, &pMember);
            if (pMember && m_bRefuseTree) {
                // The whole object is dropped at the top: nothing inside it
                // is made ready.
                delete pMember;
            } else if (pMember) {
                pMember->Create();
                p->AddGroup(pMember);
            }
        } else if (strTag == u"GROUP_END") {
            nResult = ReadLine(strLine, pFile);
            break;
        } else {
            nResult = ReadLine(strLine, pFile);
        }
    }
    return nResult;
}

int32_t CQvoFile::SkipGroupMembers(CString& strLine, CFile* pFile)
{
    if (TagOf(strLine) != u"GROUP_START") return 1;
    // Counted, not recursed: the block may nest as deep as the file is long.
    int64_t nOpen = 1;
    while (ReadLine(strLine, pFile)) {
        const CString strTag = TagOf(strLine);
        if (strTag == u"GROUP_START") ++nOpen;
        else if (strTag == u"GROUP_END" && --nOpen == 0) return ReadLine(strLine, pFile);
    }
    return 0;
}

void CQvoFile::SaveGroupActiveItem(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent)
{
    auto* p = static_cast<CCptDrawGroup*>(pObject);
    std::vector<UINT> aSelected;
    for (int64_t i = 0; i < p->GetActiveObjectCnt(); ++i) aSelected.push_back(p->GetActiveObjectNo(i));
    std::sort(aSelected.begin(), aSelected.end());
    for (UINT n : aSelected) {
        // A number naming no member has nothing to copy.
        if (n >= UINT(p->GetObjectCnt())) continue;
        CCptDrawObject* pMember = p->GetObjectW(int(n));
        if (!pMember) continue;
        auto* pGroup = pMember->GetType() == 10 ? static_cast<CCptDrawGroup*>(pMember) : nullptr;
        if (pGroup && pGroup->IsOpen() && pGroup->GetActiveObjectCnt() > 0)
            SaveGroupActiveItem(pFile, pGroup, pszIndent);
        else
            SaveItem(pFile, pMember, 0, 1, pszIndent, nullptr);
    }
}

void CQvoFile::SaveLogo(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent)
{
    auto* p = static_cast<CCptDrawLogo*>(pObject);
    const CString strIndent = Indented(pszIndent);
    CCsv csv(u"ITEM_EX");
    csv.SetWordNum(int32_t(p->GetLogoNo()));
    csv.SetWordCsv(SetString(p->GetLogoID()));
    csv.SetWordCsv(SetString(p->GetLogoPath()));
    for (double d : {p->GetLogoX(), p->GetLogoY(), p->GetLogoW(), p->GetLogoH()}) csv.SetWordCsv(Fixed4(d));
    csv.SetWordNum(int32_t(p->GetIsMono() ? 1 : 0));
    csv.SetWordNum(int32_t(p->GetIsFullKey() ? 1 : 0));
    csv.SetWordCsv(CString());
    WriteLine(strIndent + static_cast<CString&>(csv), pFile);
    SaveLogoMask(pFile, p, strIndent);
}

void CQvoFile::SaveLogoMask(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent)
{
    auto* p = static_cast<CCptDrawLogo*>(pObject);
    const CString strIndent = Indented(pszIndent);
    for (const LOGO_MASK_AREA& area : p->GetLogoMask()) {
        CCsv csv(u"LOGO_MASK");
        const int32_t n = std::clamp(area.nCount, 0, s_maskPointsMax);
        for (int32_t v : {area.nKind, area.nCount, 0, 0, 0, 0, 0}) csv.SetWordNum(v);
        for (int32_t i = 0; i < n; ++i) {
            csv.SetWordCsv(Fixed4(area.pt[i].x));
            csv.SetWordCsv(Fixed4(area.pt[i].y));
        }
        csv.SetWordCsv(CString());
        WriteLine(strIndent + static_cast<CString&>(csv), pFile);
    }
}

int32_t CQvoFile::LoadLogo(CString& strLine, CFile* pFile, CCptDrawObject** ppObject)
{
    auto* p = static_cast<CCptDrawLogo*>(*ppObject);
    CCsv csv(strLine);
    csv.GetWord();
    p->SetLogoNo(CnvInt(csv.GetWord(), 0));
    p->SetLogoID(csv.GetWord());
    p->SetLogoPath(csv.GetWord());   // also marks the image for loading
    p->SetLogoX(ChangePointX(CnvDbl(csv.GetWord(), 0)));
    p->SetLogoY(ChangePointY(CnvDbl(csv.GetWord(), 0)));
    p->SetLogoW(ChangeSizeX(CnvDbl(csv.GetWord(), 0)));
    p->SetLogoH(ChangeSizeY(CnvDbl(csv.GetWord(), 0)));
    p->SetIsMono(CnvInt(csv.GetWord(), 0) != 0);
    p->SetIsFullKey(CnvInt(csv.GetWord(), 0) != 0);
    return LoadLogoMask(strLine, pFile, p);
}

int32_t CQvoFile::LoadSponsor(CString& strLine, CFile* pFile, CCptDrawObject** ppObject)
{
    auto* p = static_cast<CCptDrawLogo*>(*ppObject);
    CCsv csv(strLine);
    csv.GetWord();
    p->SetLogoNo(CnvInt(csv.GetWord(), 0));
    const CString strPath = csv.GetWord();
    p->SetLogoPath(strPath);
    CString strTitle;
    kw::SplitPath(strPath, nullptr, nullptr, &strTitle, nullptr);
    p->SetLogoID(strTitle);
    const double dLeft = ChangePointX(CnvDbl(csv.GetWord(), 0));
    const double dTop = ChangePointY(CnvDbl(csv.GetWord(), 0));
    const double dRight = ChangePointX(CnvDbl(csv.GetWord(), 0));
    const double dBottom = ChangePointY(CnvDbl(csv.GetWord(), 0));
    p->SetLogoX(dLeft);
    p->SetLogoY(dTop);
    p->SetLogoW(dRight - dLeft);
    p->SetLogoH(dBottom - dTop);
    p->SetIsMono(CnvInt(csv.GetWord(), 0) == 1);
    p->SetIsFullKey(CnvInt(csv.GetWord(), 0) == 1);
    return LoadLogoMask(strLine, pFile, p);
}

int32_t CQvoFile::LoadLogoMask(CString& strLine, CFile* pFile, CCptDrawLogo* pLogo)
{
    for (;;) {
        if (!ReadLine(strLine, pFile)) return 0;
        if (TagOf(strLine) != u"LOGO_MASK") return 1;
        CCsv csv(strLine);
        csv.GetWord();
        LOGO_MASK_AREA area{};
        area.nKind = CnvInt(csv.GetWord(), 0);
        // An area holds at most its fixed number of points; the rest of a
        // longer line is dropped.
        area.nCount = std::min(CnvInt(csv.GetWord(), 0), s_maskPointsMax);
        for (int i = 0; i < 5; ++i) csv.GetWord();
        for (int32_t i = 0; i < area.nCount; ++i) {
            area.pt[i].x = ChangeSizeX(CnvDbl(csv.GetWord(), 0));
            area.pt[i].y = ChangeSizeY(CnvDbl(csv.GetWord(), 0));
        }
        pLogo->GetLogoMask().push_back(area);
    }
}

void CQvoFile::SaveAfterEffects(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent)
{
    auto* p = static_cast<CCptDrawAfterEffects*>(pObject);
    CCsv csv(u"ITEM_EX");
    csv.SetWordCsv(SetString(p->GetAeAepPath()));
    csv.SetWordCsv(SetString(p->GetAeImagePath()));
    for (double d : {p->GetAeX(), p->GetAeY(), p->GetAeWidth(), p->GetAeHeight()}) csv.SetWordCsv(Fixed4(d));
    csv.SetWordNum(int32_t(p->GetAeFrame()));
    csv.SetWordCsv(u" " + Fixed4(p->GetAeFrameRate()));
    for (int32_t n : {int32_t(p->GetAeOrgWidth()), int32_t(p->GetAeOrgHeight()), int32_t(p->GetAeDispFrame())})
        csv.SetWordNum(n);
    csv.SetWordCsv(CString());
    WriteLine(Indented(pszIndent) + static_cast<CString&>(csv), pFile);
}

int32_t CQvoFile::LoadAfterEffects(CString& strLine, CFile* pFile, CCptDrawObject** ppObject)
{
    auto* p = static_cast<CCptDrawAfterEffects*>(*ppObject);
    CCsv csv(strLine);
    csv.GetWord();
    p->SetAeAepPath(ConvertToCurrentFolderAbsolutePath(csv.GetWord()));
    p->SetAeImagePath(ConvertToCurrentFolderAbsolutePath(csv.GetWord()));   // drops the thumbnail
    p->SetAeX(CnvDbl(csv.GetWord(), 0));
    p->SetAeY(CnvDbl(csv.GetWord(), 0));
    p->SetAeWidth(CnvDbl(csv.GetWord(), 0));
    p->SetAeHeight(CnvDbl(csv.GetWord(), 0));
    p->SetAeFrame(CnvInt(csv.GetWord(), 0));
    p->SetAeFrameRate(CnvDbl(csv.GetWord(), 0));
    const int32_t nOrgWidth = CnvInt(csv.GetWord(), 0);
    const int32_t nOrgHeight = CnvInt(csv.GetWord(), 0);
    // A size with no whole part an int holds refuses the clip.
    int32_t nWholeWidth = 0, nWholeHeight = 0;
    if (nOrgWidth == 0 && !TruncToInt(p->GetAeWidth(), nWholeWidth)) RefuseObject(u"clip width", p->GetAeWidth());
    if (nOrgHeight == 0 && !TruncToInt(p->GetAeHeight(), nWholeHeight))
        RefuseObject(u"clip height", p->GetAeHeight());
    p->SetAeOrgWidth(nOrgWidth != 0 ? nOrgWidth : nWholeWidth);
    p->SetAeOrgHeight(nOrgHeight != 0 ? nOrgHeight : nWholeHeight);
    p->SetAeDispFrame(CnvInt(csv.GetWord(), p->GetAeFrame() / 2));
    return ReadLine(strLine, pFile);
}
