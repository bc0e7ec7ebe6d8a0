/*
 * Holds the rows, columns, selection, filters, sort keys, cell pictures and scroll state of a list
 * window. Rows are named by their index in m_arrItem, so inserting, deleting and sorting also
 * carry the selection along, and changes of rows or text end in ApplyFilter or a repaint. Pictures
 * are fitted either at once or by worker threads, which post the result back so that WindowProc
 * puts it in the cell. The row and cell data are shared with those workers under m_csList.
 * Scrolling runs from UpdateScrollBars (which bars show) through UpdateScrollMetrics (thumb length
 * and scale) to LayoutTop, from which hit testing takes its row positions.
 */
#include "programme/controls/KWListCtrl.h"

#include "editor/controls/DCDibPainter.h"
#include "platform/qt/CommonCtrls.h"
#include "platform/qt/Gdi.h"
#include "platform/qt/ImageList.h"
#include "programme/controls/QvsPaint.h"
#include "raster/Dib.h"
#include "raster/ImgFileLT.h"
#include "raster/KWFrameBuffer.h"

#include <QFont>
#include <QPainter>
#include <QResizeEvent>

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

constexpr UINT WM_SIZE = 0x0005;
constexpr WPARAM SIZE_RESTORED = 0;
constexpr UINT WM_KWLIST_PICTURE = 0x0400 + 0x7A1;   // private: a worker's fitted picture
// DT_CALCRECT makes DrawText only size the rectangle, and DT_NOPREFIX counts an ampersand as a
// character of its own instead of an underline mark.
constexpr UINT kMeasureFormat = DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;
constexpr int kIconSize = 39;

// What a worker hands to the window's thread: the fitted box, or none when
// the file could not be loaded.
struct FITTED_PICTURE {
    // The row and column are indexes from the time of the request, so WindowProc checks them again
    // when the message arrives.
    int64_t nRow;
    int64_t nColumn;
    int nImagePlace;
    std::unique_ptr<CKWFrameBuffer> pBox;
};

// Frees a posted picture whose message is never delivered; its signature is the one
// KwPostMessageOwned calls back with.
void FreeFitted(WPARAM wParam, LPARAM) { delete reinterpret_cast<FITTED_PICTURE*>(wParam); }

// The view points into the string's own buffer, so the CString must outlive it and stay unchanged
// meanwhile.
std::u16string_view View(const CString& str)
{
    return std::u16string_view(str.GetString(), static_cast<size_t>(str.GetLength()));
}

// Decimal with leading blanks and a sign; 0 without digits; saturated.
int64_t ReadInteger(const CString& str)
{
    const std::u16string_view s = View(str);
    // Reading stops at the first character that is not a digit, so " -12px" gives -12 and "px12"
    // gives 0.
    size_t i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
    bool bNegative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) bNegative = s[i++] == u'-';
    int64_t n = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        if (n > (std::numeric_limits<int64_t>::max() - 9) / 10) break;
        n = n * 10 + (s[i] - u'0');
    }
    return bNegative ? -n : n;
}

// -1 for a name outside the table: the condition changes nothing.
int TestCondition(const CString& strOperator, const CString& strValue, const CString& strText)
{
    const std::u16string_view op = View(strOperator), v = View(strValue), t = View(strText);
    if (op == u"strEq") return t == v;
    if (op == u"strNEq") return t != v;
    if (op == u"strFind") return t.find(v) != std::u16string_view::npos;
    if (op == u"strNFind") return t.find(v) == std::u16string_view::npos;
    // substr shortens itself at the end of the text, so a text shorter than the value is compared
    // whole and simply does not match.
    if (op == u"strFFind") return t.substr(0, v.size()) == v;
    if (op == u"strNFFind") return t.substr(0, v.size()) != v;
    if (op.substr(0, 3) != u"int") return -1;
    // Both sides are read as numbers, so "007" and "7" are equal for intEq but differ for strEq.
    const int64_t a = ReadInteger(strText), b = ReadInteger(strValue);
    if (op == u"intEq") return a == b;
    if (op == u"intNEq") return a != b;
    if (op == u"intBig") return a > b;
    if (op == u"intEBig") return a >= b;
    if (op == u"intSml") return a < b;
    if (op == u"intESml") return a <= b;
    return -1;
}

// One test of a column's filter, with the character that joins it to the result of the tests
// before it.
struct FILTER_CONDITION {
    char16_t cJoin;   // 0 for the first
    CString strOperator;
    CString strValue;
};

// Splits an expression of the form name"value", with | or & between the tests.
// strEq"abc"|intBig"5" gives {0, strEq, abc} and {'|', intBig, 5}. A value cannot contain a double
// quote, and parsing stops at the first malformed part while keeping the tests already read.
std::vector<FILTER_CONDITION> ParseFilter(const CString& strFilter)
{
    std::vector<FILTER_CONDITION> conditions;
    const std::u16string_view s = View(strFilter);
    size_t nPos = 0;
    char16_t cJoin = 0;
    while (nPos < s.size()) {
        const size_t q1 = s.find(u'"', nPos);
        if (q1 == std::u16string_view::npos) break;
        const size_t q2 = s.find(u'"', q1 + 1);
        if (q2 == std::u16string_view::npos) break;
        conditions.push_back({cJoin, CString(std::u16string(s.substr(nPos, q1 - nPos)).c_str()),
                              CString(std::u16string(s.substr(q1 + 1, q2 - q1 - 1)).c_str())});
        // Anything but a join character after the closing quote ends the expression.
        if (q2 + 1 >= s.size() || (s[q2 + 1] != u'|' && s[q2 + 1] != u'&')) break;
        cJoin = s[q2 + 1];
        nPos = q2 + 2;
    }
    return conditions;
}

// Counts the decimal digits of a number that must not be negative: 9 gives 1 and 10 gives 2.
int Digits(int64_t n)
{
    int d = 1;
    while (n >= 10) { n /= 10; ++d; }
    return d;
}

// Appends n, which must not be negative, with zeros in front up to nDigits; 7 with a width of 3
// becomes 007. A longer number is written in full.
void AppendPadded(std::u16string& s, int64_t n, int nDigits)
{
    // The digits come out lowest first and are copied back in reverse; an int64_t has at most 19
    // of them, so the buffer is long enough.
    char16_t buf[24];
    int i = 0;
    do { buf[i++] = static_cast<char16_t>(u'0' + n % 10); n /= 10; } while (n > 0 && i < 24);
    for (int k = i; k < nDigits; ++k) s.push_back(u'0');
    while (i > 0) s.push_back(buf[--i]);
}

// One pass of the multi-key sort: a key string per row, each keeping the
// row it came from, sorted by ordinal comparison of UTF-16 code units.
// Equal keys keep their row order, so a pass never reorders rows the
// earlier passes put in order.
class CSortableStringArray {
public:
    explicit CSortableStringArray(size_t nRows) : m_keys(nRows), m_order(nRows) {}
    // The key of row r, to be filled before Sort.
    std::u16string& Key(size_t r) { return m_keys[r]; }
    void Sort(bool bDescending)
    {
        // The order starts again from the row numbers on each call, so nothing of an earlier pass
        // survives here. SortItems therefore writes the earlier position into the next pass's
        // keys.
        for (size_t r = 0; r < m_order.size(); ++r) m_order[r] = r;
        std::sort(m_order.begin(), m_order.end(), [&](size_t a, size_t b) {
            const int c = m_keys[a].compare(m_keys[b]);
            // The row number settles ties in both directions, which gives a fixed result although
            // std::sort is not stable.
            return c != 0 ? (bDescending ? c > 0 : c < 0) : a < b;
        });
    }
    // The row at sorted position p.
    size_t GetRow(size_t p) const { return m_order[p]; }

private:
    std::vector<std::u16string> m_keys;
    // Filled by Sort; until then each entry is 0, so GetRow has a meaning only afterwards.
    std::vector<size_t> m_order;
};

KWLISTBITMAP NewBitmap(int w, int h, QRgb fill)
{
    auto p = std::make_unique<QImage>(w, h, QImage::Format_ARGB32_Premultiplied);
    p->fill(fill);
    return p;
}

} // namespace

// Counts the attempts to load a picture from its file, failed ones included, but not cache hits.
// It is shared by all lists and raised from worker threads too, hence atomic.
std::atomic<int> CKWListCtrl::s_nDecodeCount{0};

// Only ever grows the row, and grows both arrays together. CellExists looks at the length of
// arrText alone and relies on arrCell being as long.
void KWLISTITEM::Pad(size_t nColumns)
{
    if (arrText.size() < nColumns) arrText.resize(nColumns);
    if (arrCell.size() < nColumns) arrCell.resize(nColumns);
}

// Creates the child controls hidden; OnInitDialog gives them their places. The two drag buttons
// count only through their command ids, which WindowProc turns into the start of a row or column
// drag.
CKWListCtrl::CKWListCtrl(QWidget* pParent) : CDialogEx(IDD, CSize(186, 95), u"ＭＳ Ｐゴシック", 9, pParent)
{
    m_pOK = new CButton(this);
    m_pOK->SetWindowText(u"OK");
    m_pOK->SetDlgCtrlID(1);
    m_pCancel = new CButton(this);
    m_pCancel->SetWindowText(u"キャンセル");
    m_pCancel->SetDlgCtrlID(2);
    m_pRowDrag = new CButton(this);
    m_pRowDrag->SetDlgCtrlID(IDC_ROW_DRAG);
    m_pColumnDrag = new CButton(this);
    m_pColumnDrag->SetDlgCtrlID(IDC_COLUMN_DRAG);
    for (CButton* p : {m_pOK, m_pCancel, m_pRowDrag, m_pColumnDrag}) {
        p->EnableWindow(FALSE);
        p->hide();
    }
    // One line: the cell's text is centred in it as the template's edit
    // centres its formatting rectangle, and a password column's dots need
    // a single-line field.
    m_pEdit = new CEdit(this, ES_AUTOHSCROLL);
    m_pEdit->SetDlgCtrlID(IDC_CELL_EDIT);
    m_pEdit->hide();
    InstallEditKeys();
    // Workers post their pictures here; the target must be made on this thread.
    m_hSelf = GetSafeHwnd();
}

// The worker threads hold a pointer to this object, so they must have ended before its members go.
CKWListCtrl::~CKWListCtrl()
{
    EndDragImage();
    WaitForImageWorkers();
}

// Blocks until each worker has finished. A worker needs m_csList to do its work, so the caller
// must not hold that lock here, or both would wait for ever.
void CKWListCtrl::WaitForImageWorkers()
{
    for (WORKER& w : m_arrWorker)
        if (w.thread.joinable()) w.thread.join();
    m_arrWorker.clear();
}

BOOL CKWListCtrl::OnInitDialog()
{
    PlaceItem(m_pOK, CRect(129, 7, 179, 21));
    PlaceItem(m_pCancel, CRect(129, 24, 179, 38));
    PlaceItem(m_pRowDrag, CRect(7, 74, 57, 88));
    PlaceItem(m_pColumnDrag, CRect(63, 74, 113, 88));
    PlaceItem(m_pEdit, CRect(7, 7, 120, 60));
    return CDialogEx::OnInitDialog();
}

void CKWListCtrl::Repaint() { Invalidate(FALSE); }

// A width of -1 takes the default width, and a position outside the present columns appends.
// Returns the index the column got.
int CKWListCtrl::InsertColumn(int nPos, const CString& strTitle, int nAlign, int nWidth, UINT nDblClkMessage,
                              bool bSeparator, const CString& strGroupTitle, int64_t nTag)
{
    std::lock_guard lock(m_csList);
    auto pColumn = std::make_unique<KWLISTCOLUMN>();
    pColumn->nWidth = nWidth == -1 ? m_nDefaultColumnWidth : nWidth;
    pColumn->nAlign = nAlign;
    pColumn->nDblClkMessage = nDblClkMessage;
    pColumn->strTitle = strTitle;
    pColumn->bSeparator = bSeparator;
    pColumn->strGroupTitle = strGroupTitle;
    pColumn->nTag = nTag;
    // Each column takes 2 pixels more than its width; ColumnFromPoint steps by the same amount, so
    // the two must change together.
    AddToTotalWidth(pColumn->nWidth + 2);
    const size_t nCount = m_arrColumn.size();
    // Rows are lengthened along with the columns because FilterColumn and SortItems index arrText
    // by column without a check of its length.
    for (auto& pItem : m_arrItem) pItem->Pad(nCount + 1);
    m_arrColumnOrder.push_back(static_cast<UINT>(nCount));
    int nResult;
    if (nPos >= 0 && static_cast<size_t>(nPos) < nCount) {
        m_arrColumn.insert(m_arrColumn.begin() + nPos, std::move(pColumn));
        nResult = nPos;
    } else {
        m_arrColumn.push_back(std::move(pColumn));
        nResult = static_cast<int>(nCount);
    }
    UpdateScrollBars();
    return nResult;
}

// Inserts before nPos, or appends when nPos is negative or past the end, and returns the index at
// the time of the call. A later insert, delete or sort can move the row.
int64_t CKWListCtrl::AddItem(int64_t nPos, const CString& strText, const CString& strGroup,
                             const CString& strCaption)
{
    int64_t nIndex;
    {
        std::lock_guard lock(m_csList);
        auto pItem = std::make_unique<KWLISTITEM>();
        // At least one cell, so that the text of cell 0 has a place even before the first column
        // is added.
        pItem->Pad(std::max<size_t>(m_arrColumn.size(), 1));
        pItem->arrText[0] = strText;
        pItem->strGroup = strGroup;
        pItem->strCaption = strCaption;
        ++m_nVisibleCount;
        const int64_t nCount = static_cast<int64_t>(m_arrItem.size());
        if (nPos >= 0 && nPos < nCount) {
            pItem->nInsertIndex = nPos;
            for (int64_t i = nPos; i < nCount; ++i)
                if (m_arrItem[i]->nInsertIndex >= nPos) ++m_arrItem[i]->nInsertIndex;
            m_arrItem.insert(m_arrItem.begin() + nPos, std::move(pItem));
            nIndex = nPos;
            // The selection names rows by index: rows at or after the new one moved down.
            for (UINT& n : m_arrSelect)
                if (static_cast<int64_t>(n) >= nPos) ++n;
        } else {
            pItem->nInsertIndex = nCount;
            m_arrItem.push_back(std::move(pItem));
            nIndex = nCount;
        }
        UpdateScrollBars();
    }
    // Called after the block has released m_csList, since ApplyFilter takes the lock itself when
    // it has filtering to do.
    ApplyFilter();
    return nIndex;
}

bool CKWListCtrl::SetItemText(int64_t nRow, int64_t nColumn, const CString& strText)
{
    {
        std::lock_guard lock(m_csList);
        if (nRow < 0 || nColumn < 0 || nRow >= static_cast<int64_t>(m_arrItem.size()) ||
            nColumn >= static_cast<int64_t>(m_arrColumn.size()) || !m_arrItem[nRow])
            return false;
        KWLISTITEM& item = *m_arrItem[nRow];
        item.Pad(static_cast<size_t>(nColumn) + 1);
        item.arrText[nColumn] = strText;
    }
    // The new text can change whether the row passes the column's filter, so the filters are run
    // again over all rows.
    ApplyFilter();
    return true;
}

// Returns a copy made under the lock; a row or cell that does not exist gives an empty string.
CString CKWListCtrl::GetItemText(int64_t nRow, int64_t nColumn) const
{
    std::lock_guard lock(m_csList);
    if (nRow < 0 || nColumn < 0 || nRow >= static_cast<int64_t>(m_arrItem.size())) return CString();
    const KWLISTITEM& item = *m_arrItem[nRow];
    if (nColumn >= static_cast<int64_t>(item.arrText.size())) return CString();
    return item.arrText[nColumn];
}

void CKWListCtrl::SetItemFont(int nSize, const CString& strFace)
{
    m_nItemFontSize = nSize;
    m_strItemFontFace = strFace;
    Repaint();
}

// Adds or removes one row and leaves the rest of the selection as it is. The search first keeps a
// row from being entered twice, and asking for the state it already has succeeds without a
// repaint.
bool CKWListCtrl::SetSelect(int64_t nRow, bool bSelect)
{
    if (nRow < 0 || nRow >= static_cast<int64_t>(m_arrItem.size())) return false;
    const auto it = std::find(m_arrSelect.begin(), m_arrSelect.end(), static_cast<UINT>(nRow));
    if (it != m_arrSelect.end()) {
        if (!bSelect) {
            m_arrSelect.erase(it);
            Repaint();
        }
    } else if (bSelect) {
        m_arrSelect.push_back(static_cast<UINT>(nRow));
        Repaint();
    }
    return true;
}

// m_arrSelect is in the order of selecting, not of the rows, so the lowest index has to be
// searched for.
int64_t CKWListCtrl::GetSelectedItem() const
{
    if (m_arrSelect.empty()) return -1;
    return *std::min_element(m_arrSelect.begin(), m_arrSelect.end());
}

// Gives the selected rows in ascending order without duplicates. With nothing selected it returns
// false and leaves the caller's vector untouched.
bool CKWListCtrl::GetSelectedItems(std::vector<UINT>* pItems) const
{
    if (pItems == nullptr || m_arrSelect.empty()) return false;
    *pItems = m_arrSelect;
    std::sort(pItems->begin(), pItems->end());
    pItems->erase(std::unique(pItems->begin(), pItems->end()), pItems->end());
    return true;
}

// Notes the selection in the rows themselves so that it survives a change of indexes. The sequence
// is MarkSelection, move or remove rows, RestoreSelection, then clear every bMark; a mark left
// behind would select its row again the next time.
void CKWListCtrl::MarkSelection()
{
    for (UINT n : m_arrSelect)
        if (n < m_arrItem.size()) m_arrItem[n]->bMark = true;
}

// Rebuilds the indexes from the marks, so the selection comes out in row order and the order of
// selecting is lost.
void CKWListCtrl::RestoreSelection()
{
    m_arrSelect.clear();
    for (size_t i = 0; i < m_arrItem.size(); ++i)
        if (m_arrItem[i]->bMark) m_arrSelect.push_back(static_cast<UINT>(i));
}

// Removes one row and keeps the others selected as they were: with rows 1 and 3 selected, deleting
// row 1 leaves the former row 3 selected as row 2.
bool CKWListCtrl::DeleteItem(int64_t nRow)
{
    {
        std::lock_guard lock(m_csList);
        if (nRow < 0 || nRow >= static_cast<int64_t>(m_arrItem.size()) || !m_arrItem[nRow]) return false;
        const auto it = std::find(m_arrSelect.begin(), m_arrSelect.end(), static_cast<UINT>(nRow));
        if (it != m_arrSelect.end()) m_arrSelect.erase(it);
        MarkSelection();
        // A row hidden by a filter was already left out of the visible count.
        if (m_arrItem[nRow]->bVisible) --m_nVisibleCount;
        m_arrItem.erase(m_arrItem.begin() + nRow);
        RestoreSelection();
        for (auto& pItem : m_arrItem) pItem->bMark = false;
        // The cell cursor names its cell by index, which may now be a different row, so it is
        // cleared.
        if (m_bCellCursor) m_rcCell = {-1, -1, -1, -1};
        UpdateScrollBars();
    }
    Repaint();
    return true;
}

bool CKWListCtrl::DeleteSelectedItems()
{
    std::vector<UINT> rows;
    if (!GetSelectedItems(&rows)) return true;
    // Goes from the highest index down, because each deletion moves the rows below it up. With
    // rows 2 and 5 selected, 5 goes first and 2 is still the right index.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (!DeleteItem(*it)) return false;
    return true;
}

void CKWListCtrl::DeleteAllItems()
{
    if (m_arrItem.empty()) return;
    {
        std::lock_guard lock(m_csList);
        m_arrItem.clear();
        m_arrSelect.clear();
        m_nVisibleCount = 0;
        if (m_bCellCursor) m_rcCell = {-1, -1, -1, -1};
        UpdateScrollBars();
    }
    Repaint();
}

// Scrolls the list towards nRow by setting the thumb position and the remainder, not just by
// repainting. An index out of range does nothing, which also covers the empty list.
void CKWListCtrl::RedrawItem(int64_t nRow)
{
    if (nRow < 0 || nRow >= static_cast<int64_t>(m_arrItem.size())) return;
    // Adding rows decides the bars but leaves the scale: a list rebuilt
    // longer would take the row's offset at the old scale, and the thumb
    // would pass the track and land at the end, the row out of sight.
    UpdateScrollBars();
    UpdateScrollMetrics();
    // Lines above the row: visible rows, and with grouping the group lines,
    // its own included, so that the row's group line shows at the top.
    int64_t nLines = 0;
    const CString* pPrev = nullptr;
    for (int64_t i = 0; i <= nRow; ++i) {
        const KWLISTITEM& item = *m_arrItem[i];
        if (!item.bVisible) continue;
        if (m_bGroup && (pPrev == nullptr || *pPrev != item.strGroup)) ++nLines;
        pPrev = &item.strGroup;
        if (i < nRow) ++nLines;
    }
    if (m_bGroup && m_arrItem[nRow]->bVisible) --nLines;
    const int64_t nOffset = nLines * m_nRowHeight;
    // Keeps the division below from a scale of zero.
    const double dScale = m_dVScale > 0 ? m_dVScale : 1.0;
    const int64_t nThumb = std::max<int64_t>(0, std::llround(static_cast<double>(nOffset) / dScale));
    m_nVThumbPos = static_cast<UINT>(nThumb);
    const int64_t nRest = nOffset - std::llround(static_cast<double>(nThumb) * dScale);
    // The thumb moves in whole pixels, so it may stop short of the row; the shortfall is rounded
    // up to whole rows, and LayoutTop rounds the sum down again. With rows of 47 and a scale of
    // 2.5, the offset 141 gives thumb 56, which stands for 140. The remainder becomes 47, and 187
    // rounds down to 141.
    m_nVRemainder = nRest > 0 ? static_cast<int>((nRest + m_nRowHeight - 1) / m_nRowHeight * m_nRowHeight) : 0;
    // Posted and not sent, so OnSize runs only after the present call has returned;
    // UpdateScrollBars can come through here while its caller still holds m_csList.
    PostMessage(GetSafeHwnd(), WM_SIZE, SIZE_RESTORED, 0);
    Repaint();
}

// The scroll position in pixels of content. The remainder reaches offsets that lie between two
// thumb pixels when the scale is above 1.
int64_t CKWListCtrl::VerticalOffset() const
{
    return std::llround(static_cast<double>(m_nVThumbPos) * m_dVScale) + m_nVRemainder;
}

// Finds the first row that shows below the header and returns the y of its first line, which is
// its group line if it starts a group. nTop is -1 when no row qualifies. pPrevGroup points into a
// row's own string, so it holds only until the rows change; callers carry it on to decide whether
// the next row starts a group.
int64_t CKWListCtrl::LayoutTop(int& nTop, int64_t& nVisibleAbove, const CString*& pPrevGroup) const
{
    const int64_t nOffset = VerticalOffset();
    const int rh = std::max(1, m_nRowHeight);
    const bool bAtEnd = m_bVScrollShown && m_nVThumbMax > 0 && static_cast<int>(m_nVThumbPos) >= m_nVThumbMax;
    // Normally the offset is cut to whole rows so that a line starts right at the header. At the
    // end of the track the exact offset is used, so that the last row meets the bottom. With a
    // header of 22, rows of 47 and an offset of 100, y starts at 22 - 94 = -72, row 2 lands at 22
    // and is the top row; at the end of the track it lands at 16.
    int64_t y = m_nHeaderHeight - (bAtEnd ? nOffset : nOffset / rh * rh);
    const int64_t yFirst = y;
    nTop = -1;
    nVisibleAbove = 0;
    pPrevGroup = nullptr;
    for (size_t i = 0; i < m_arrItem.size(); ++i) {
        const KWLISTITEM& item = *m_arrItem[i];
        if (!item.bVisible) continue;
        const int nLines = m_bGroup && (pPrevGroup == nullptr || *pPrevGroup != item.strGroup) ? 2 : 1;
        // A row whose last line ends exactly at the header's bottom is out of sight, so the test
        // is strict.
        if (y + nLines * rh > m_nHeaderHeight) {
            nTop = static_cast<int>(i);
            break;
        }
        y += nLines * rh;
        pPrevGroup = &item.strGroup;
        ++nVisibleAbove;
    }
    // A header of at least a row's height: a top row that the exact offset
    // at the end of the track would start under it is drawn whole from
    // just below it. A lower header (the usual 22 over 47-pixel rows) is
    // left to the rows' own places, where the first line meets its bottom.
    if (nTop >= 0 && m_nHeaderHeight >= rh && yFirst < 0) y = m_nHeaderHeight + 1;
    return y;
}

int CKWListCtrl::GetTopIndex() const
{
    int nTop;
    int64_t nAbove;
    const CString* pPrev;
    LayoutTop(nTop, nAbove, pPrev);
    return nTop;
}

// Returns the row under a point, or -1 over the header, the left margin, the scroll bars or the
// space below the last row. The walk repeats LayoutTop's steps for line heights and groups, so a
// change in one must be made in the other.
int64_t CKWListCtrl::HitTest(CPoint point, bool bScreen) const
{
    if (bScreen) {
        const QPoint p = mapFromGlobal(QPoint(point.x, point.y));
        point = CPoint(p.x(), p.y());
    }
    RECT rc;
    GetClientRect(&rc);
    const int nListWidth = rc.right - 3 - (m_bVScrollShown ? m_nBarWidth : 0);
    const int nListHeight = rc.bottom - 3 - (m_bHScrollShown ? m_nBarWidth : 0);
    if (point.x < m_nLeftMargin || point.x >= nListWidth || point.y < m_nHeaderHeight || point.y >= nListHeight)
        return -1;
    int nTop;
    int64_t nAbove;
    const CString* pPrev;
    int64_t y = LayoutTop(nTop, nAbove, pPrev);
    if (nTop < 0) return -1;
    const int rh = std::max(1, m_nRowHeight);
    for (size_t i = static_cast<size_t>(nTop); i < m_arrItem.size() && y < nListHeight; ++i) {
        const KWLISTITEM& item = *m_arrItem[i];
        if (!item.bVisible) continue;
        // A group line belongs to the row below it.
        const int nLines = m_bGroup && (pPrev == nullptr || *pPrev != item.strGroup) ? 2 : 1;
        if (point.y >= y && point.y < y + nLines * rh) return static_cast<int64_t>(i);
        y += nLines * rh;
        pPrev = &item.strGroup;
    }
    return -1;
}

// Returns the column's index in m_arrColumn, not its place on screen, since the walk follows
// m_arrColumnOrder. Only x is looked at. With no margin or scrolling and widths of 100 and 50, the
// first column covers x 3 to 104, its 2 extra pixels included, and the second starts at 105.
int CKWListCtrl::ColumnFromPoint(CPoint point, bool bScreen) const
{
    if (bScreen) {
        const QPoint p = mapFromGlobal(QPoint(point.x, point.y));
        point = CPoint(p.x(), p.y());
    }
    const int64_t nOffset = std::llround(static_cast<double>(m_nHThumbPos) * m_dHScale) + m_nHRemainder;
    int64_t x = 3 + m_nLeftMargin - nOffset;
    for (UINT nColumn : m_arrColumnOrder) {
        if (nColumn >= m_arrColumn.size()) continue;
        const int cw = m_arrColumn[nColumn]->nWidth;
        if (point.x >= x && point.x < x + cw + 2) return static_cast<int>(nColumn);
        x += cw + 2;
    }
    return -1;
}

// Counts whole rows only: a client height of 400 under a header of 22 gives 378 / 47 = 8 rows.
int CKWListCtrl::GetCountPerPage() const
{
    RECT rc;
    GetClientRect(&rc);
    return m_nRowHeight > 0 ? (rc.bottom - m_nHeaderHeight) / m_nRowHeight : 0;
}

int CKWListCtrl::GetTextWidth(const CString& strText) const
{
    // A surface of one pixel is enough because the text is only measured, with the same font
    // settings the items use.
    CDC dc(1, 1);
    dc.SelectFont(QvsPointFont(m_nItemFontSize, m_strItemFontFace));
    RECT rc = {0, 0, 0, 0};
    dc.DrawText(strText, &rc, kMeasureFormat);
    return rc.right - rc.left;
}

// Widens the column to its longest visible cell and never narrows it, since the search starts from
// the present width. Rows hidden by a filter do not count.
void CKWListCtrl::AutoFitColumn(int nColumn)
{
    if (nColumn < 0 || static_cast<size_t>(nColumn) >= m_arrColumn.size()) return;
    KWLISTCOLUMN& column = *m_arrColumn[nColumn];
    int nWidth = column.nWidth;
    for (const auto& pItem : m_arrItem) {
        if (!pItem->bVisible || static_cast<size_t>(nColumn) >= pItem->arrText.size()) continue;
        const QImage* pImage = pItem->arrCell[nColumn].pImage.get();
        const int w = GetTextWidth(pItem->arrText[nColumn]) + (pImage ? pImage->width() + 15 : 10);
        nWidth = std::max(nWidth, w);
    }
    // The total gets only the difference, as the old width is already in it.
    AddToTotalWidth(nWidth - column.nWidth);
    column.nWidth = nWidth;
    UpdateScrollBars();
    UpdateScrollMetrics();
    Repaint();
}

// Hides the rows that match the column's expression and returns how many stay visible. It looks
// only at rows still visible, so running it column after column hides whatever any of the
// expressions matches. The caller makes all rows visible first and holds the lock.
int64_t CKWListCtrl::FilterColumn(int nColumn)
{
    if (nColumn < 0 || static_cast<size_t>(nColumn) >= m_arrColumn.size()) return m_nVisibleCount;
    const std::vector<FILTER_CONDITION> conditions = ParseFilter(m_arrColumn[nColumn]->strFilter);
    if (conditions.empty()) return m_nVisibleCount;
    int64_t nVisible = 0;
    for (size_t i = 0; i < m_arrItem.size(); ++i) {
        KWLISTITEM& item = *m_arrItem[i];
        if (!item.bVisible) continue;
        const CString& strText = item.arrText[nColumn];
        bool bHide = false;
        // Tests are combined strictly from left to right, with no precedence of & over |. A true
        // result hides the row: intBig"5" hides a cell with 7 and keeps one with 5.
        for (const FILTER_CONDITION& c : conditions) {
            const int n = TestCondition(c.strOperator, c.strValue, strText);
            if (n < 0) continue;
            if (c.cJoin == 0) bHide = n != 0;
            else if (c.cJoin == u'|') bHide = bHide || n != 0;
            else bHide = bHide && n != 0;
        }
        if (bHide) {
            item.bVisible = false;
            // The mark must go as well as the selection entry, or RestoreSelection in ApplyFilter
            // would select the hidden row again.
            item.bMark = false;
            m_arrSelect.erase(std::remove(m_arrSelect.begin(), m_arrSelect.end(), static_cast<UINT>(i)),
                              m_arrSelect.end());
        } else {
            ++nVisible;
        }
    }
    return nVisible;
}

void CKWListCtrl::ApplyFilter()
{
    // Without any expression the pass would only make every row visible
    // again; skipping it while they all are keeps filling linear. Only this
    // thread changes the columns and the row count, so they are read
    // before the lock.
    const bool bAnyFilter = std::any_of(m_arrColumn.begin(), m_arrColumn.end(),
                                        [](const auto& p) { return !p->strFilter.IsEmpty(); });
    if (!bAnyFilter && m_nVisibleCount == static_cast<int64_t>(m_arrItem.size())) {
        Repaint();
        return;
    }
    std::lock_guard lock(m_csList);
    MarkSelection();
    for (auto& pItem : m_arrItem) pItem->bVisible = true;
    m_nVisibleCount = static_cast<int64_t>(m_arrItem.size());
    // A column without an expression returns m_nVisibleCount unchanged, so the count carries on
    // from column to column.
    for (size_t i = 0; i < m_arrColumn.size(); ++i) m_nVisibleCount = FilterColumn(static_cast<int>(i));
    RestoreSelection();
    for (auto& pItem : m_arrItem) pItem->bMark = false;
    UpdateScrollBars();
    Repaint();
}

// Sorts by several columns, with m_arrSortKey[0] the most important. The passes run from the last
// key to the first, and each pass's keys end with the row's position from the pass before. The
// rows themselves move only once, after the last pass.
void CKWListCtrl::SortItems()
{
    if (m_arrSortKey.empty()) return;
    MarkSelection();
    {
        std::lock_guard lock(m_csList);
        const size_t n = m_arrItem.size();
        // Insertion indexes can outgrow the row count after deletions and
        // inserts; every number in a key gets the same width so that they
        // compare as numbers.
        int64_t nLargest = static_cast<int64_t>(n);
        for (const auto& pItem : m_arrItem) nLargest = std::max(nLargest, pItem->nInsertIndex);
        const int d = Digits(nLargest);
        CSortableStringArray keys(n);
        std::vector<size_t> position(n);
        bool bFirstPass = true;
        // Counting down lets an entry be erased in the loop without moving the ones still to be
        // visited.
        for (size_t k = m_arrSortKey.size(); k-- > 0;) {
            const UINT nColumn = m_arrSortKey[k];
            const int nState = nColumn < m_arrColumn.size() ? m_arrColumn[nColumn]->nSort : 0;
            // A key whose column is no longer sorted is dropped, except the first: in state 0 that
            // one sorts by insertion index and so brings back the order of insertion.
            if ((nState == 0 && k != 0) || nColumn >= m_arrColumn.size()) {
                m_arrSortKey.erase(m_arrSortKey.begin() + static_cast<std::ptrdiff_t>(k));
                continue;
            }
            for (size_t r = 0; r < n; ++r) {
                std::u16string& s = keys.Key(r);
                s.clear();
                s.push_back(u'"');
                if (nState == 0) AppendPadded(s, m_arrItem[r]->nInsertIndex, d);
                else s.append(View(m_arrItem[r]->arrText[nColumn]));
                s.push_back(u'"');
                if (!bFirstPass) {
                    // A descending pass turns the whole key round, its rank included, so the rank
                    // is reversed beforehand to keep the earlier order among equal texts. With 3
                    // rows at positions 0, 1 and 2 the ranks are 3, 2 and 1, and sorting them
                    // downwards puts position 0 first again.
                    const int64_t nRank = nState == -1 ? static_cast<int64_t>(n - position[r])
                                                       : static_cast<int64_t>(position[r]);
                    s.push_back(u'"');
                    AppendPadded(s, nRank, d);
                    s.push_back(u'"');
                }
            }
            keys.Sort(nState == -1);
            // Turns the sorted order round, from position to row into row to position, for the
            // next pass's ranks.
            for (size_t p = 0; p < n; ++p) position[keys.GetRow(p)] = p;
            bFirstPass = false;
        }
        // Still true when every key was dropped; the keys were then never sorted and the rows must
        // stay where they are.
        if (!bFirstPass) {
            std::vector<std::unique_ptr<KWLISTITEM>> sorted(n);
            for (size_t p = 0; p < n; ++p) sorted[p] = std::move(m_arrItem[keys.GetRow(p)]);
            m_arrItem = std::move(sorted);
        }
        RestoreSelection();
        for (auto& pItem : m_arrItem) pItem->bMark = false;
    }
    Repaint();
}

bool CKWListCtrl::SetCellColor(int64_t nRow, int64_t nColumn, COLORREF cr)
{
    if (!CellExists(nRow, nColumn)) return false;
    m_arrItem[nRow]->arrCell[nColumn].crBack = cr;
    Repaint();
    return true;
}

// Stores 0, which is also the value of black, so a cell set to black cannot be told from one that
// was reset.
bool CKWListCtrl::ResetCellColor(int64_t nRow, int64_t nColumn) { return SetCellColor(nRow, nColumn, 0); }

// Takes no lock itself. Callers that share the cells with the workers hold m_csList from this
// check until they have finished with the cell.
bool CKWListCtrl::CellExists(int64_t nRow, int64_t nColumn) const
{
    return nRow >= 0 && nColumn >= 0 && nRow < static_cast<int64_t>(m_arrItem.size()) &&
           nColumn < static_cast<int64_t>(m_arrColumn.size()) &&
           nColumn < static_cast<int64_t>(m_arrItem[nRow]->arrText.size());
}

// Pictures.

bool CKWListCtrl::FitImage(const CString& strPath, int bw, int bh, bool bNoCache, CKWFrameBuffer& box)
{
    if (bw < 1 || bh < 1) return false;
    CKWFrameBuffer* pSource = nullptr;
    if (!bNoCache)
        for (auto& entry : m_arrImageCache)
            if (entry.first == strPath) { pSource = entry.second.get(); break; }
    // Declared outside the block below because pSource may point at the loader's picture until the
    // end of the method.
    CImgFileLT loader;
    const bool bFromDisk = pSource == nullptr;
    if (bFromDisk) {
        ++s_nDecodeCount;
        if (loader.LoadImg(strPath) != 0) return false;
        pSource = loader.GetImg();
        if (pSource == nullptr || pSource->IsBuffer() || pSource->GetWidth() == 0 || pSource->GetHeight() == 0)
            return false;
    }
    if (box.CreateFrameBuffer(bw, bh, 1) > 1) return false;
    box.ClearCol(0xFF808080);
    const double iw = pSource->GetWidth(), ih = pSource->GetHeight();
    double w, h;
    // Either branch keeps the proportions, fills one side of the box and enlarges small pictures
    // too. A 200 x 100 picture in a 100 x 80 box becomes 100 x 50 and is placed 15 pixels down; a
    // 100 x 200 one becomes 40 x 80 and is placed 30 pixels in.
    if (std::fabs(bh - ih) < std::fabs(bw - iw)) {
        if (bh < bw / iw * ih) { w = bh / ih * iw; h = bh; }
        else { w = bw; h = bw / iw * ih; }
    } else {
        if (bw < bh / ih * iw) { w = bw; h = bw / iw * ih; }
        else { w = bh / ih * iw; h = bh; }
    }
    // Fractions are cut off: a 1000 x 2 picture in a 100 x 80 box would be 0.2 pixels high, so sh
    // is 0.
    const LONG sw = static_cast<LONG>(w), sh = static_cast<LONG>(h);
    // An image too thin to keep a whole pixel leaves the grey box alone.
    if (sw >= 1 && sh >= 1) {
        CKWFrameBuffer scaled;
        if (pSource->SizeChange(&scaled, sw, sh) == 0 && scaled.IsBuffer() == FALSE)
            box.FbCopy(&scaled, 0, 0, sw, sh, (bw - sw) / 2, (bh - sh) / 2, 1);
    }
    // The cache keeps the unscaled picture, so that one entry serves boxes of any size. Once it is
    // full nothing is replaced here, and further pictures are read from their files each time.
    if (bFromDisk && !bNoCache && m_arrImageCache.size() < static_cast<size_t>(kImageCacheSize)) {
        auto pCopy = std::make_unique<CKWFrameBuffer>(*pSource);
        if (pCopy->IsBuffer() == FALSE) m_arrImageCache.emplace_back(strPath, std::move(pCopy));
    }
    return true;
}

KWLISTBITMAP CKWListCtrl::BoxToBitmap(CKWFrameBuffer& box)
{
    const int w = static_cast<int>(box.GetWidth()), h = static_cast<int>(box.GetHeight());
    KWLISTBITMAP pImage = NewBitmap(w, h, 0xFF000000u);
    CDC dc(pImage.get());
    CDCDibPainter painter(dc);
    CDib dib(box.GetBufferByte(), CSize(w, h), 32, 1);
    dib.DrawVfw(&painter, CPoint(0, 0), CSize(w, h));
    return pImage;
}

// Expects the caller to have checked the cell with CellExists and to hold m_csList. A null picture
// empties the cell.
void CKWListCtrl::SetCellPicture(int64_t nRow, int64_t nColumn, KWLISTBITMAP pImage, UINT nPlace)
{
    KWLISTITEM& item = *m_arrItem[nRow];
    item.arrCell[nColumn].pImage = std::move(pImage);
    item.arrCell[nColumn].nImagePlace = nPlace;
}

// Loads and fits the picture on the calling thread, under the lock. An empty path clears the cell
// and counts as success; a failed load returns false and leaves the cell without its former
// picture.
bool CKWListCtrl::SetItemImage(int64_t nRow, int64_t nColumn, const CString& strPath, int, int nWidth, int nHeight)
{
    std::lock_guard lock(m_csList);
    if (!CellExists(nRow, nColumn)) return false;
    KWLISTITEM& item = *m_arrItem[nRow];
    if (strPath.IsEmpty()) {
        item.arrCell[nColumn].pImage.reset();
        item.arrCell[nColumn].pRequest.reset();
        return true;
    }
    item.arrCell[nColumn].pImage.reset();
    CKWFrameBuffer box;
    if (!FitImage(strPath, nWidth, nHeight, false, box)) {
        item.arrCell[nColumn].nImagePlace = 0;
        return false;
    }
    SetCellPicture(nRow, nColumn, BoxToBitmap(box), 0);
    Repaint();
    return true;
}

bool CKWListCtrl::SetItemBitmap(int64_t nRow, int64_t nColumn, const QImage& image)
{
    std::lock_guard lock(m_csList);
    if (!CellExists(nRow, nColumn)) return false;
    KWLISTITEM& item = *m_arrItem[nRow];
    item.arrCell[nColumn].pRequest.reset();
    // A null image clears the cell, and that counts as success.
    if (image.isNull()) {
        item.arrCell[nColumn].pImage.reset();
        return true;
    }
    SetCellPicture(nRow, nColumn, std::make_unique<QImage>(image), 0);
    Repaint();
    return true;
}

// Returns a QImage of its own, so the caller may keep it after the cell changes.
QImage CKWListCtrl::GetItemBitmap(int64_t nRow, int64_t nColumn) const
{
    std::lock_guard lock(m_csList);
    if (!CellExists(nRow, nColumn)) return QImage();
    const KWLISTCELL& cell = m_arrItem[nRow]->arrCell[nColumn];
    return cell.pImage ? *cell.pImage : QImage();
}

// Puts an image of the list into the row's first cell, cut to 39 x 39 if larger. The mask is black
// where the icon has any opacity and white elsewhere; an index outside the list gives a wholly
// white mask.
bool CKWListCtrl::SetItemIcon(int64_t nRow, const CKwImageList* pImageList, int nImage)
{
    std::lock_guard lock(m_csList);
    if (nRow < 0 || nRow >= static_cast<int64_t>(m_arrItem.size()) || m_arrColumn.empty()) return false;
    KWLISTBITMAP pImage = NewBitmap(kIconSize, kIconSize, 0xFF000000u);
    KWLISTBITMAP pMask = NewBitmap(kIconSize, kIconSize, 0xFFFFFFFFu);
    if (pImageList && nImage >= 0 && static_cast<size_t>(nImage) < pImageList->images.size()) {
        const QImage& source = pImageList->images[nImage];
        QPainter painter(pImage.get());
        painter.drawImage(0, 0, source);
        for (int y = 0; y < std::min(kIconSize, source.height()); ++y)
            for (int x = 0; x < std::min(kIconSize, source.width()); ++x)
                if (qAlpha(source.pixel(x, y)) != 0) pMask->setPixel(x, y, 0xFF000000u);
    }
    KWLISTITEM& item = *m_arrItem[nRow];
    item.arrCell[0].pMask = std::move(pMask);
    SetCellPicture(nRow, 0, std::move(pImage), 0);
    Repaint();
    return true;
}

// Runs on a worker thread: fits the picture and posts it, leaving the cell itself to the window's
// thread. m_csList is taken before m_csImage, and code that needs both has to keep that order to
// avoid a deadlock.
unsigned CKWListCtrl::LoadImageThread(std::unique_ptr<LISTIMAGEREQUEST> pRequest)
{
    if (!pRequest) return 0;
    std::lock_guard listLock(m_csList);
    std::lock_guard imageLock(m_csImage);
    const LISTIMAGEREQUEST& r = *pRequest;
    if (!CellExists(r.nRow, r.nColumn)) return 0;
    auto pFitted = std::make_unique<FITTED_PICTURE>();
    pFitted->nRow = r.nRow;
    pFitted->nColumn = r.nColumn;
    pFitted->nImagePlace = r.nImagePlace;
    auto pBox = std::make_unique<CKWFrameBuffer>();
    const bool bLoaded = FitImage(r.strPath, r.nWidth, r.nHeight, r.bNoCache, *pBox);
    // A failed load is posted too, with no box, so that WindowProc clears the cell.
    if (bLoaded) pFitted->pBox = std::move(pBox);
    // The window's thread makes the picture; a list gone first frees the box.
    if (KwPostMessageOwned(m_hSelf, WM_KWLIST_PICTURE, reinterpret_cast<WPARAM>(pFitted.get()), 0,
                           &FreeFitted))
        pFitted.release();
    return bLoaded ? 1 : 0;
}

// Joins the workers that have set their flag, so the wait is no longer than the thread's last few
// steps.
void CKWListCtrl::JoinFinishedWorkers()
{
    auto it = std::remove_if(m_arrWorker.begin(), m_arrWorker.end(), [](WORKER& w) {
        if (!w.pDone->load()) return false;
        // The join must come before the entry is overwritten or erased, because destroying or
        // assigning over a joinable std::thread ends the program.
        w.thread.join();
        return true;
    });
    m_arrWorker.erase(it, m_arrWorker.end());
}

void CKWListCtrl::StartImageWorker(std::unique_ptr<LISTIMAGEREQUEST> pRequest)
{
    JoinFinishedWorkers();
    // The flag lives apart from the WORKER entry, since the vector moves its entries when it grows
    // while the thread still has to reach the flag.
    auto pDone = std::make_shared<std::atomic<bool>>(false);
    LISTIMAGEREQUEST* pRaw = pRequest.release();
    m_arrWorker.push_back({std::thread([this, pRaw, pDone] {
                               pthread_setname_np(pthread_self(), "KWListImage");
                               LoadImageThread(std::unique_ptr<LISTIMAGEREQUEST>(pRaw));
                               // Set after LoadImageThread has returned and so released both
                               // locks; joining a worker whose flag is set cannot wait on
                               // m_csList.
                               pDone->store(true);
                           }),
                           pDone});
}

LRESULT CKWListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KWLIST_PICTURE) {
        // Takes ownership before anything else, so the box is freed on each way out, also when the
        // cell has gone meanwhile.
        std::unique_ptr<FITTED_PICTURE> pFitted(reinterpret_cast<FITTED_PICTURE*>(wParam));
        std::lock_guard lock(m_csList);
        if (!pFitted || !CellExists(pFitted->nRow, pFitted->nColumn)) return 0;
        SetCellPicture(pFitted->nRow, pFitted->nColumn, pFitted->pBox ? BoxToBitmap(*pFitted->pBox) : nullptr,
                       static_cast<UINT>(pFitted->nImagePlace));
        Repaint();
        return 1;
    }
    if (message == WM_COMMAND && (wParam & 0xFFFF) == IDC_ROW_DRAG) {
        OnBeginRowDrag();
        return 0;
    }
    if (message == WM_COMMAND && (wParam & 0xFFFF) == IDC_COLUMN_DRAG) {
        OnBeginColumnDrag();
        return 0;
    }
    // Also arrives by the message RedrawItem posts, not only when the window changes size.
    if (message == WM_SIZE) {
        OnSize();
        return 0;
    }
    return CDialogEx::WindowProc(message, wParam, lParam);
}

// Scroll bars.

void CKWListCtrl::UpdateScrollBars()
{
    RECT rc;
    GetClientRect(&rc);
    const int nListWidth = rc.right - 3, nListHeight = rc.bottom - 3;
    const int64_t nRowsHeight = static_cast<int64_t>(m_nRowHeight) * m_nVisibleCount;
    const bool bHWas = m_bHScrollShown;
    bool bH = false, bV = false;
    if (m_bHScrollEnable && m_nTotalWidth > nListWidth) {
        bH = true;
        // The horizontal bar takes height from the rows and can make the vertical one necessary.
        // With a list height of 297, a header of 22 and a bar of 17, rows of 260 pixels fit alone
        // (276) but not above the bar (259).
        if (m_bVScrollEnable && nListHeight - m_nHeaderHeight - m_nBarWidth + 1 < nRowsHeight) bV = true;
    }
    if (m_bVScrollEnable && (bV || nListHeight - m_nHeaderHeight + 1 < nRowsHeight)) {
        bV = true;
        if (m_bHScrollEnable && m_nTotalWidth > nListWidth) bH = true;
    }
    // Stored before RedrawItem below, which calls this method again; the second call finds no
    // change and so ends the recursion.
    m_bHScrollShown = bH;
    m_bVScrollShown = bV;
    if (bH != bHWas) {
        UpdateScrollMetrics();
        RedrawItem(std::max(0, m_nTopRow));
    }
}

// Works out thumb length, scale and limits from the bars UpdateScrollBars has chosen, so it must
// run after that method.
void CKWListCtrl::UpdateScrollMetrics()
{
    RECT rc;
    GetClientRect(&rc);
    const int nListWidth = rc.right - 3, nListHeight = rc.bottom - 3, bar = m_nBarWidth;
    // While there is room the thumb shrinks by one pixel for each pixel of overflow and moves one
    // to one with the content. Below the length of bar it stays at that length and the scale rises
    // instead. With a bar of 17 and a track of 200, an overflow of 100 gives length 100 and scale
    // 1; an overflow of 600 gives length 17 and scale 600 / 183, about 3.28.
    auto thumb = [bar](int64_t nTrack, int64_t nOverflow, int& nLength, double& dScale) {
        if (nTrack - nOverflow < bar) {
            nLength = bar;
            dScale = nTrack - bar > 0 ? static_cast<double>(nOverflow) / static_cast<double>(nTrack - bar) : 1.0;
        } else {
            nLength = static_cast<int>(nTrack - nOverflow);
            dScale = 1.0;
        }
    };
    if (m_bHScrollShown) {
        const int64_t nTrack = nListWidth - (m_bVScrollShown ? 3 : 2) * bar;
        // The vertical bar covers part of the columns, so its width counts as overflow.
        const int64_t nOverflow =
            std::max<int64_t>(0, m_nTotalWidth + (m_bVScrollShown ? bar : 0) - static_cast<int64_t>(nListWidth));
        thumb(nTrack, nOverflow, m_nHThumbLength, m_dHScale);
        const int64_t nEnd = std::max<int64_t>(0, nTrack - m_nHThumbLength);
        if (m_nHThumbPos > nEnd) m_nHThumbPos = static_cast<UINT>(nEnd);
    }
    if (m_bVScrollShown) {
        int64_t nLines = m_nVisibleCount;
        if (m_bGroup) {
            const CString* pPrev = nullptr;
            // Each group adds one line, found by comparing a visible row with the visible row
            // before it; the same name coming up again further down counts as a new group.
            for (const auto& pItem : m_arrItem) {
                if (!pItem->bVisible) continue;
                if (pPrev == nullptr || *pPrev != pItem->strGroup) ++nLines;
                pPrev = &pItem->strGroup;
            }
        }
        const int64_t nOverflow = std::max<int64_t>(
            0, static_cast<int64_t>(m_nRowHeight) * nLines + m_nHeaderHeight - nListHeight + (m_bHScrollShown ? bar : 0));
        const int64_t nTrack = nListHeight - (m_bHScrollShown ? 3 : 2) * bar - m_nHeaderHeight;
        thumb(nTrack, nOverflow, m_nVThumbLength, m_dVScale);
        m_nVThumbMax = static_cast<int>(std::max<int64_t>(0, nTrack - m_nVThumbLength));
    } else {
        m_nVThumbMax = 0;
    }
    // Pulls the thumb back when the list has become shorter, and to 0 when there is no vertical
    // bar.
    if (static_cast<int>(m_nVThumbPos) > m_nVThumbMax) m_nVThumbPos = static_cast<UINT>(m_nVThumbMax);
}
