// Texts of a draw file: the text section of the text object under the
// cursor, its blocks with their fonts, the text as a whole and by text
// line, and the text values of the object's ITEM_EX line.

#include "system/drawfile/QvoConvert.h"

#include <cmath>
#include <cstdint>

#include "platform/CrtNumbers.h"

namespace {

constexpr const char16_t* kTextStart = u"TEXT_START";
constexpr const char16_t* kTextData = u"TEXT_DATA";
constexpr const char16_t* kTextEnd = u"TEXT_END";
constexpr std::initializer_list<int> kText = {1};

// TEXT_DATA fields.
constexpr int64_t kString = 1;
constexpr int64_t kLineFeed = 2;
constexpr int64_t kFontName = 5;
constexpr int64_t kFontSize = 6;
constexpr int64_t kWidthPer = 7;
constexpr int64_t kWeight = 8;
constexpr int64_t kItalic = 9;
constexpr int64_t kHeightPer = 16;

// A line break inside a block.
constexpr char16_t kBlockBreak = u'\u0007';

// The largest integer not above a coordinate, held inside the 32-bit range
// so that a coordinate from a damaged file cannot overflow; not a number
// reads as the lowest value.
LONG FloorCoordinate(double f)
{
    if (std::isnan(f)) return INT32_MIN;
    const double fFloor = std::floor(f);
    if (fFloor <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    if (fFloor >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    return static_cast<LONG>(fFloor);
}

} // namespace

// ---- The text section -------------------------------------------------------

bool CQvoConvert::TextBlocks(std::vector<int64_t>& blocks, int64_t& nEnd)
{
    blocks.clear();
    nEnd = -1;
    if (GetObjectType() != 1) return false;
    const int64_t nSel = SelectedLine();
    const int64_t nStart = LineFind(kTextStart, nSel);
    nEnd = LineFind(kTextEnd, nSel);
    if (nStart < 0 || nEnd < 0 || nStart >= nEnd) return false;
    for (int64_t i = LineFind(kTextData, nStart + 1); i >= 0 && i < nEnd; i = LineFind(kTextData, i + 1))
        blocks.push_back(i);
    return true;
}

int64_t CQvoConvert::GetTextBlockIndex(int64_t n)
{
    std::vector<int64_t> blocks;
    int64_t nEnd = -1;
    if (!TextBlocks(blocks, nEnd) || n < 0 || n >= static_cast<int64_t>(blocks.size())) return -1;
    return blocks[static_cast<size_t>(n)];
}

int CQvoConvert::GetTextBlockCount()
{
    std::vector<int64_t> blocks;
    int64_t nEnd = -1;
    return TextBlocks(blocks, nEnd) ? static_cast<int>(blocks.size()) : -1;
}

// ---- Blocks -----------------------------------------------------------------

CString CQvoConvert::GetTextBlockString(int n)
{
    const int64_t nLine = GetTextBlockIndex(n);
    return nLine < 0 ? CString() : BufferToString(FieldText(nLine, kString));
}

int CQvoConvert::SetTextBlockString(int n, const char16_t* pszText)
{
    const int64_t nLine = GetTextBlockIndex(n);
    if (nLine < 0) return 0;
    CString str(pszText);
    const char16_t szBreak[] = {kBlockBreak, 0};
    str.Replace(u"\r\n", szBreak);
    str.Replace(u'\r', kBlockBreak);
    str.Replace(u'\n', kBlockBreak);
    DataSetAt(nLine, kString, StringToBuffer(str));
    return 1;
}

int CQvoConvert::ChangeTextBlockString(int n, const char16_t* pszText)
{
    if (!ClearTextCaret()) return 0;
    return SetTextBlockString(n, pszText);
}

int CQvoConvert::SetBlockNumber(int n, int64_t nField, int64_t nValue)
{
    const int64_t nLine = GetTextBlockIndex(n);
    if (nLine < 0) return 0;
    DataSetAt(nLine, nField, DecNumToBuffer(nValue));
    return 1;
}

int CQvoConvert::GetBlockNumber(int n, int64_t nField, int nMissing)
{
    const int64_t nLine = GetTextBlockIndex(n);
    return nLine < 0 ? nMissing : FieldNumber(nLine, nField);
}

int CQvoConvert::GetTextBlockLineFeed(int n) { return GetBlockNumber(n, kLineFeed, -1); }

CString CQvoConvert::GetTextBlockFontName(int n)
{
    const int64_t nLine = GetTextBlockIndex(n);
    return nLine < 0 ? CString() : BufferToString(FieldText(nLine, kFontName));
}

int CQvoConvert::SetTextBlockFontName(int n, const char16_t* pszName)
{
    const int64_t nLine = GetTextBlockIndex(n);
    if (nLine < 0) return 0;
    DataSetAt(nLine, kFontName, StringToBuffer(pszName));
    return 1;
}

int CQvoConvert::GetTextBlockFontSize(int n) { return GetBlockNumber(n, kFontSize, 0); }
int CQvoConvert::SetTextBlockFontSize(int n, int64_t nSize) { return SetBlockNumber(n, kFontSize, nSize); }
int CQvoConvert::GetTextBlockFontWidthPer(int n) { return GetBlockNumber(n, kWidthPer, -1); }
int CQvoConvert::SetTextBlockFontWidthPer(int n, int64_t nValue) { return SetBlockNumber(n, kWidthPer, nValue); }
int CQvoConvert::GetTextBlockFontWeight(int n) { return GetBlockNumber(n, kWeight, -1); }
int CQvoConvert::SetTextBlockFontWeight(int n, int64_t nValue) { return SetBlockNumber(n, kWeight, nValue); }
int CQvoConvert::GetTextBlockFontItalic(int n) { return GetBlockNumber(n, kItalic, -1); }
int CQvoConvert::SetTextBlockFontItalic(int n, int64_t nValue) { return SetBlockNumber(n, kItalic, nValue); }
int CQvoConvert::GetTextBlockFontHeightPer(int n) { return GetBlockNumber(n, kHeightPer, -1); }
int CQvoConvert::SetTextBlockFontHeightPer(int n, int64_t nValue) { return SetBlockNumber(n, kHeightPer, nValue); }

int CQvoConvert::CopyAndInsertTextBlock(int n, const char16_t* pszText, int nJoin)
{
    const int64_t nFirst = GetTextBlockIndex(n);
    if (nFirst < 0) return 0;
    int64_t nEnd = GetTextBlockIndex(static_cast<int64_t>(n) + 1);
    if (nEnd < 0) nEnd = LineFind(kTextEnd, SelectedLine());
    if (nEnd <= nFirst) return 0;
    const CLineArray copies = CopyLines(nFirst, nEnd);
    m_Lines.insert(m_Lines.begin() + nFirst, copies.begin(), copies.end());
    if (nJoin != 0) DataSetAt(nFirst, kLineFeed, u"");
    return SetTextBlockString(n + 1, pszText);
}

// ---- First-block shortcuts --------------------------------------------------

CString CQvoConvert::GetTextFirstFontName() { return GetTextBlockFontName(0); }
int CQvoConvert::GetTextFirstFontSize() { return GetTextBlockFontSize(0); }
int CQvoConvert::GetTextFirstFontWidthPer() { return GetTextBlockFontWidthPer(0); }
int CQvoConvert::GetTextFirstFontHeightPer() { return GetTextBlockFontHeightPer(0); }
int CQvoConvert::GetTextFirstFontItalic() { return GetTextBlockFontItalic(0); }
int CQvoConvert::GetTextFirstDecCount() { return GetTextBlockDecCount(0); }
int CQvoConvert::SetTextFirstFontName(const char16_t* pszName) { return SetTextBlockFontName(0, pszName); }
int CQvoConvert::SetTextFirstFontSize(int64_t nSize) { return SetTextBlockFontSize(0, nSize); }
int CQvoConvert::SetTextFirstFontWidthPer(int64_t nValue) { return SetTextBlockFontWidthPer(0, nValue); }
int CQvoConvert::SetTextFirstFontHeightPer(int64_t nValue) { return SetTextBlockFontHeightPer(0, nValue); }
int CQvoConvert::SetTextFirstFontItalic(int64_t nValue) { return SetTextBlockFontItalic(0, nValue); }
int CQvoConvert::ChangeTextFirstString(const char16_t* pszText) { return ChangeTextBlockString(0, pszText); }

CString CQvoConvert::GetTextFirstString()
{
    if (GetObjectType() != 1) return CString();
    const int64_t nLine = LineFind(kTextData, SelectedLine());
    return nLine < 0 ? CString() : BufferToString(FieldText(nLine, kString));
}

// ---- The text as a whole ----------------------------------------------------

CString CQvoConvert::GetTextAllString()
{
    std::vector<int64_t> blocks;
    int64_t nEnd = -1;
    CString str;
    if (!TextBlocks(blocks, nEnd)) return str;
    for (int64_t nLine : blocks) {
        str += BufferToString(FieldText(nLine, kString));
        if (FieldNumber(nLine, kLineFeed) != 0) str += u'\n';
    }
    return str;
}

int CQvoConvert::SetTextAllString(const char16_t* pszText)
{
    if (GetObjectType() != 1) return 0;
    const int64_t nSel = SelectedLine();
    const int64_t nStart = LineFind(kTextStart, nSel);
    const int64_t nEnd = LineFind(kTextEnd, nSel);
    if (nStart < 0 || nEnd < 0) return -1;
    if (nStart >= nEnd) return 0;

    // The template: the first block with all its own lines.
    std::vector<int64_t> blocks;
    int64_t nSectionEnd = -1;
    TextBlocks(blocks, nSectionEnd);
    const int64_t nTemplateEnd = blocks.size() >= 2 ? blocks[1] : nEnd;
    // The text and line feed go into the template's TEXT_DATA line; a
    // section without a block has none to write them into, and its other
    // lines must not take a text in their place.
    if (blocks.empty() || nTemplateEnd <= nStart + 1) return 0;
    const int64_t nDataOffset = blocks[0] - (nStart + 1);
    const CLineArray templ = CopyLines(nStart + 1, nTemplateEnd);

    // Cut the text at each LF after dropping every CR; a text ending with a
    // LF has no empty last piece, and the empty text is one empty piece.
    CString strText(pszText);
    strText.Remove(u'\r');
    std::vector<std::pair<CString, bool>> pieces;
    const std::u16string& text = strText.str();
    size_t nFrom = 0;
    for (;;) {
        const size_t nLf = text.find(u'\n', nFrom);
        if (nLf == std::u16string::npos) {
            if (nFrom < text.size() || pieces.empty()) pieces.emplace_back(CString(text.substr(nFrom)), false);
            break;
        }
        pieces.emplace_back(CString(text.substr(nFrom, nLf - nFrom)), true);
        nFrom = nLf + 1;
    }

    for (int64_t i = nStart + 1; i < nEnd; ++i) delete m_Lines[static_cast<size_t>(i)];
    m_Lines.erase(m_Lines.begin() + nStart + 1, m_Lines.begin() + nEnd);
    int64_t nAt = nStart + 1;
    for (const auto& [strPiece, bLineFeed] : pieces) {
        CLineArray copies;
        for (const CStringArray* pRecord : templ) copies.push_back(new CStringArray(*pRecord));
        m_Lines.insert(m_Lines.begin() + nAt, copies.begin(), copies.end());
        DataSetAt(nAt + nDataOffset, kString, StringToBuffer(strPiece));
        DataSetAt(nAt + nDataOffset, kLineFeed, bLineFeed ? u"1" : u"0");
        nAt += static_cast<int64_t>(templ.size());
    }
    for (CStringArray* pRecord : templ) delete pRecord;
    return 1;
}

int CQvoConvert::GetTextLineCount()
{
    std::vector<int64_t> blocks;
    int64_t nEnd = -1;
    if (!TextBlocks(blocks, nEnd)) return 0;
    int nCount = 1;
    for (int64_t nLine : blocks) {
        if (FieldNumber(nLine, kLineFeed) != 0) ++nCount;
    }
    return nCount;
}

CString CQvoConvert::GetTextLineString(int nLine)
{
    std::vector<int64_t> blocks;
    int64_t nEnd = -1;
    CString str;
    if (!TextBlocks(blocks, nEnd)) return str;
    int nCurrent = 0;
    for (int64_t nBlock : blocks) {
        if (nCurrent > nLine) break;
        if (nCurrent == nLine) str += BufferToString(FieldText(nBlock, kString));
        if (FieldNumber(nBlock, kLineFeed) != 0) ++nCurrent;
    }
    return str;
}

int CQvoConvert::SetTextLineString(int nLine, const char16_t* pszText)
{
    std::vector<int64_t> blocks;
    int64_t nEnd = -1;
    if (!TextBlocks(blocks, nEnd)) return 0;
    int nCurrent = 0;
    bool bFirst = true;
    for (int64_t nBlock : blocks) {
        if (nCurrent > nLine) break;
        if (nCurrent == nLine) {
            DataSetAt(nBlock, kString, StringToBuffer(bFirst ? pszText : u""));
            bFirst = false;
        }
        if (FieldNumber(nBlock, kLineFeed) != 0) ++nCurrent;
    }
    return 1;
}

int CQvoConvert::CutTextAfterFirst()
{
    if (GetObjectType() != 1) return 0;
    const int64_t nFirst = LineFind(kTextData, SelectedLine());
    if (nFirst < 0) return 0;
    const int64_t nEnd = LineFind(kTextEnd, nFirst);
    if (nEnd < 0) return 0;
    // A text without a block of its own has nothing to cut; the first
    // TEXT_DATA line would otherwise be another text's, and that text
    // would lose its blocks.
    const int64_t nOwnEnd = LineFind(kTextEnd, SelectedLine());
    if (nOwnEnd < nFirst) return 0;
    const int64_t nSecond = LineFind(kTextData, nFirst + 1);
    if (nSecond < 0) return -1;
    if (nSecond > nEnd) return 0;
    for (int64_t i = nSecond; i < nEnd; ++i) delete m_Lines[static_cast<size_t>(i)];
    m_Lines.erase(m_Lines.begin() + nSecond, m_Lines.begin() + nEnd);
    return 1;
}

// ---- ITEM_EX values of a text -----------------------------------------------

int CQvoConvert::ClearTextCaret()
{
    const int64_t nLine = ExLine(kText);
    if (nLine < 0) return 0;
    for (int64_t nField : {22, 23, 24}) DataSetAt(nLine, nField, u"0");
    return 1;
}

POINT CQvoConvert::GetTextBasePoint()
{
    const int64_t nLine = ExLine(kText);
    if (nLine < 0) return POINT{INT32_MIN, INT32_MIN};
    return POINT{FloorCoordinate(_wtof(FieldText(nLine, 19))), FloorCoordinate(_wtof(FieldText(nLine, 20)))};
}

int CQvoConvert::TextExNumber(int64_t nField)
{
    const int64_t nLine = ExLine(kText);
    return nLine < 0 ? -1 : FieldNumber(nLine, nField);
}

int CQvoConvert::GetTextDir() { return TextExNumber(1); }
int CQvoConvert::GetTextLimit() { return TextExNumber(25); }
int CQvoConvert::GetTextLineLimit() { return TextExNumber(26); }
