// Decorations and fills: the edges and shadows of the object under the
// cursor and of text blocks, their sizes and colours, and the ITEM_FILL
// lines that hold the body and decoration colours.
//
// An object's own decorations stand after its ITEM_BASE line outside the
// groups and text sections that begin there: those belong to the group's
// members and to the text's blocks.

#include "system/drawfile/QvoConvert.h"

#include <algorithm>

namespace {

constexpr const char16_t* kItemFill = u"ITEM_FILL";
constexpr const char16_t* kItemEdge = u"ITEM_EDGE";
constexpr const char16_t* kItemShdw = u"ITEM_SHDW";

bool IsDecoration(const CString& strName) { return strName == kItemEdge || strName == kItemShdw; }

// The depths of the groups and text sections a walk has entered.
struct CDepths {
    int64_t nGroup = 0;
    int64_t nText = 0;
    void Step(const CString& strName)
    {
        if (strName == u"GROUP_START") ++nGroup;
        else if (strName == u"GROUP_END") --nGroup;
        else if (strName == u"TEXT_START") ++nText;
        else if (strName == u"TEXT_END") --nText;
    }
    bool Outside() const { return nGroup == 0 && nText == 0; }
    bool Negative() const { return nGroup < 0 || nText < 0; }
};

// The first size value of a decoration line.
int64_t SizeField(const CString& strName) { return strName == kItemEdge ? 3 : 4; }

} // namespace

// ---- The object's own decorations -------------------------------------------

int64_t CQvoConvert::GetItemDecArea(int64_t& nFirst, int64_t& nEnd)
{
    const int64_t nSel = SelectedLine();
    if (nSel < 0) return -1;
    nFirst = nSel + 1;
    CDepths depths;
    int64_t nCount = 0;
    int64_t i = nFirst;
    for (; i < GetLineSize(); ++i) {
        const CString strName = RecordName(i);
        depths.Step(strName);
        if (depths.Outside()) {
            if (IsDecoration(strName)) ++nCount;
            else if (strName == u"ITEM_BASE" || strName == u"LAYER") break;
        }
        // The GROUP_END or TEXT_END that closes what the object lies in.
        if (depths.Negative()) break;
    }
    nEnd = i;
    return nCount;
}

int64_t CQvoConvert::GetItemDecCount()
{
    int64_t nFirst = 0, nEnd = 0;
    return GetItemDecArea(nFirst, nEnd);
}

int64_t CQvoConvert::GetItemDecLine(int64_t d, int64_t nFirst, int64_t nEnd)
{
    if (d < 0) return -1;
    nEnd = std::min(nEnd, GetLineSize());
    CDepths depths;
    for (int64_t i = std::max<int64_t>(nFirst, 0); i < nEnd; ++i) {
        const CString strName = RecordName(i);
        depths.Step(strName);
        // A closing line whose opening lies before the range closes nothing
        // that began in it.
        depths.nGroup = std::max<int64_t>(depths.nGroup, 0);
        depths.nText = std::max<int64_t>(depths.nText, 0);
        if (depths.Outside() && IsDecoration(strName) && d-- == 0) return i;
    }
    return -1;
}

int CQvoConvert::GetItemDecType(int64_t d)
{
    int64_t nFirst = 0, nEnd = 0;
    if (GetItemDecArea(nFirst, nEnd) < 0) return 0;
    const CString strName = RecordName(GetItemDecLine(d, nFirst, nEnd));
    if (strName == kItemEdge) return 1;
    if (strName == kItemShdw) return 2;
    return 0;
}

int CQvoConvert::GetItemDecSize1(int64_t d)
{
    int64_t nFirst = 0, nEnd = 0;
    if (GetItemDecArea(nFirst, nEnd) < 0) return 0;
    const int64_t nLine = GetItemDecLine(d, nFirst, nEnd);
    return nLine < 0 ? 0 : FieldNumber(nLine, SizeField(RecordName(nLine)));
}

int CQvoConvert::SetItemDecSize1(int64_t d, int64_t nValue)
{
    int64_t nFirst = 0, nEnd = 0;
    if (GetItemDecArea(nFirst, nEnd) < 0) return 0;
    const int64_t nLine = GetItemDecLine(d, nFirst, nEnd);
    if (nLine < 0) return 0;
    DataSetAt(nLine, SizeField(RecordName(nLine)), DecNumToBuffer(nValue));
    return 1;
}

int CQvoConvert::SetItemDecColor(int64_t d, COLORREF color)
{
    int64_t nFirst = 0, nEnd = 0;
    if (GetItemDecArea(nFirst, nEnd) < 0) return 0;
    const int64_t nLine = GetItemDecLine(d, nFirst, nEnd);
    if (nLine < 0) return 0;
    const int64_t nFill = LineFind(kItemFill, nLine);
    return nFill < 0 ? 0 : SetFillColor(nFill, color);
}

void CQvoConvert::ClearDec()
{
    const int64_t nSel = SelectedLine();
    if (nSel < 0) return;
    CDepths depths;
    for (int64_t i = nSel + 1; i < GetLineSize(); ++i) {
        const CString strName = RecordName(i);
        depths.Step(strName);
        if (depths.Negative() || strName == u"LAYER") return;
        if (!depths.Outside()) continue;
        if (strName == u"ITEM_BASE") return;
        if (strName == kItemEdge) {
            DataSetAt(i, 3, u"0");
        } else if (strName == kItemShdw) {
            DataSetAt(i, 4, u"0");
            DataSetAt(i, 5, u"0");
        }
    }
}

// ---- Fills ------------------------------------------------------------------

int CQvoConvert::SetFillColor(int64_t nLine, COLORREF color)
{
    CStringArray* pRecord = LineGetAt(nLine);
    if (pRecord == nullptr) return 0;
    *pRecord = CStringArray{CString(kItemFill), CString(u"0"), CString(u"1"), HexNumToBuffer(color)};
    return 1;
}

int CQvoConvert::SetTexture(int64_t nLine, const char16_t* pszPath, int nMode)
{
    CStringArray* pRecord = LineGetAt(nLine);
    if (pRecord == nullptr) return 0;
    *pRecord = CStringArray{CString(kItemFill), CString(u"1"), StringToBuffer(pszPath), DecNumToBuffer(nMode)};
    return 1;
}

int CQvoConvert::SetBodyColor(COLORREF color)
{
    const int64_t nSel = SelectedLine();
    if (!IsRecord(nSel, u"ITEM_BASE")) return 0;
    const int64_t nFill = LineFind(kItemFill, nSel);
    return nFill < 0 ? 0 : SetFillColor(nFill, color);
}

int CQvoConvert::SetBodyTexture(const char16_t* pszPath, int nMode)
{
    const int64_t nSel = SelectedLine();
    if (!IsRecord(nSel, u"ITEM_BASE")) return 0;
    const int64_t nFill = LineFind(kItemFill, nSel);
    if (nFill < 0) return 0;
    if (nMode == -1) {
        if (FieldNumber(nFill, 1) == 1) nMode = FieldNumber(nFill, 3);
        if (nMode == -1) nMode = 0;
    }
    return SetTexture(nFill, pszPath, nMode);
}

// ---- Text blocks ------------------------------------------------------------

int CQvoConvert::GetTextBlockDecArea(int n, int64_t& nFirst, int64_t& nEnd)
{
    std::vector<int64_t> blocks;
    int64_t nTextEnd = -1;
    if (!TextBlocks(blocks, nTextEnd) || n < 0 || n >= static_cast<int64_t>(blocks.size())) return 0;
    nFirst = blocks[static_cast<size_t>(n)] + 1;
    nEnd = static_cast<size_t>(n) + 1 < blocks.size() ? blocks[static_cast<size_t>(n) + 1] : nTextEnd;
    return 1;
}

int CQvoConvert::GetTextBlockDecCount(int n)
{
    int64_t nFirst = 0, nEnd = 0;
    if (!GetTextBlockDecArea(n, nFirst, nEnd)) return -1;
    int nCount = 0;
    for (int64_t i = nFirst; i < nEnd; ++i) {
        if (IsDecoration(RecordName(i))) ++nCount;
    }
    return nCount;
}

int CQvoConvert::SetTextBlockDecColor(int n, int64_t d, COLORREF color)
{
    int64_t nFirst = 0, nEnd = 0;
    if (!GetTextBlockDecArea(n, nFirst, nEnd)) return 0;
    const int64_t nLine = GetItemDecLine(d, nFirst, nEnd);
    if (nLine < 0) return 0;
    const int64_t nFill = LineFind(kItemFill, nLine + 1);
    return nFill < 0 ? 0 : SetFillColor(nFill, color);
}

int CQvoConvert::SetTextBlockBodyColor(int n, COLORREF color)
{
    const int64_t nBlock = GetTextBlockIndex(n);
    if (nBlock < 0) return 0;
    const int64_t nFill = LineFind(kItemFill, nBlock + 1);
    return nFill < 0 ? 0 : SetFillColor(nFill, color);
}
