/*
 * Paints a guide bar: a coloured, slanted label at the left, a hint text beside it, a second text
 * at the right and small marks at the right end. AddGuide stores hints by key, and a select
 * message picks the one to show along with its colour set. PostRightText hands the right text over
 * as a heap buffer that travels with a posted message. Both messages end in a repaint, and OnPaint
 * draws from the stored members.
 */
#include "programme/controls/KWGuideCtrl2.h"

#include "platform/qt/Gdi.h"
#include "programme/controls/QvsPaint.h"
#include "system/base/VyrTextNumber.h"

#include <QFont>

#include <cstring>

namespace {

struct GUIDE_COLORS {
    COLORREF crBody, crTop, crBottom, crHighlight, crSlope1, crSlope2, crSlope3, crGrip1, crGrip2;
};

// COLORREF keeps blue in the high byte and red in the low one, so the label gradients are blue,
// orange and red in this order.
constexpr GUIDE_COLORS s_kinds[3] = {
    {0x555555, 0xC5793A, 0xA56531, 0xD7A175, 0xA06534, 0x414141, 0x4A4A4A, 0x3B3B3B, 0x888888},
    {0x0F9BC8, 0x23A4EF, 0x0574BA, 0x65C0F5, 0x1C70A2, 0x255977, 0x1092BF, 0x0A6C8C, 0x57B9D9},
    {0x4646CD, 0x3232CC, 0x2323A1, 0x7070DC, 0x2B2B8D, 0x2E2E6A, 0x3F3FA4, 0x31318F, 0x7E7EDC},
};

constexpr UINT kTextFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

void FreeText(WPARAM wParam, LPARAM) { delete[] reinterpret_cast<char16_t*>(wParam); }

void WhiteText(CDC& dc, const CString& str, const RECT& rc, int nTenths, UINT nAlign)
{
    dc.SelectFont(QvsPointFont(nTenths));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(0xFFFFFF);
    RECT r = rc;
    dc.DrawText(str, &r, kTextFormat | nAlign);
}

} // namespace

CKWGuideCtrl2::CKWGuideCtrl2(QWidget* pParent, UINT nIDTemplate)
    : CDialogEx(nIDTemplate, CSize(400, 18), u"Meiryo UI", 9, pParent)
{
}

CKWGuideCtrl2::~CKWGuideCtrl2() = default;

void CKWGuideCtrl2::AddGuide(int nKey, const CString& strText, int nKind)
{
    // Any kind outside 0 to 2 becomes 2. AddGuide(5, "Save", 7) stores "2,Save", and a second call
    // with the same key replaces the entry.
    if (nKind < 0 || nKind > 2) nKind = 2;
    m_mapGuide[nKey].Format(u"%d,%s", nKind, strText.GetString());
}

BOOL CKWGuideCtrl2::PostRightText(HWND hBar, const CString& strText)
{
    auto* psz = new char16_t[strText.GetLength() + 1];
    std::memcpy(psz, strText.GetString(), (strText.GetLength() + 1) * sizeof(char16_t));
    // After a successful post the buffer belongs to the message and WindowProc frees it on
    // arrival; after a failed one it is still ours and is freed below.
    if (KwPostMessageOwned(hBar, WM_KWGUIDE_RIGHTTEXT, reinterpret_cast<WPARAM>(psz), 0, &FreeText)) return TRUE;
    delete[] psz;
    return FALSE;
}

LRESULT CKWGuideCtrl2::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KWGUIDE_SELECT) {
        const CString& strEntry = m_mapGuide[static_cast<int>(wParam)];
        // Entries made by AddGuide hold at least a digit and a comma, so an empty one means an
        // unknown key: the shown hint stays and the answer is 0.
        if (strEntry.IsEmpty()) return 0;
        const int nComma = strEntry.Find(u',');
        if (nComma < 0) {
            m_nKind = 0;
            m_strGuide = strEntry;
        } else {
            // Only the first comma separates, so a hint may contain commas: "1,a,b" gives kind 1
            // and the text "a,b".
            m_nKind = VyrTextToInt(strEntry.Left(nComma));
            m_strGuide = strEntry.Mid(nComma + 1);
        }
        Invalidate();
        return 1;
    }
    if (message == WM_KWGUIDE_RIGHTTEXT) {
        // The handler takes ownership, so wParam must be null or come from new char16_t[]; a
        // literal or a stack buffer would break the delete[].
        auto* psz = reinterpret_cast<char16_t*>(wParam);
        m_strRightText = psz ? psz : u"";
        delete[] psz;
        Invalidate();
        return 1;
    }
    return CDialogEx::WindowProc(message, wParam, lParam);
}

void CKWGuideCtrl2::OnPaint()
{
    CPaintDC dcWnd(this);
    RECT rcClient;
    GetClientRect(&rcClient);
    const int R = rcClient.right, B = rcClient.bottom;
    if (R <= 0 || B <= 0) return;
    const int H = m_nBarHeight, L = m_nLabelWidth, S = m_nSlopeWidth, y0 = B - H;
    // Kinds other than 1 and 2 use the first set, which keeps the index inside the table.
    const GUIDE_COLORS& k = s_kinds[m_nKind == 1 || m_nKind == 2 ? m_nKind : 0];
    CDC dc(R, B);
    dc.FillSolidRect(0, 0, R, B, m_crBack);

    dc.FillSolidRect(CRect(0, y0, R, B), 0x282828);
    dc.FillSolidRect(CRect(1, y0 + 1, R - 1, B - 1), k.crBody);
    QvsGradientV(dc, CRect(1, y0 + 1, L + S + 1, B - 1), k.crTop, k.crBottom);
    // The gradient was filled as a full rectangle; this triangle paints its lower right corner
    // back to the body colour, leaving the slanted end. The slope lines have to follow, as they
    // run along this cut.
    const POINT cut[3] = {{L + S + 1, y0 + 1}, {L + 1, B - 2}, {L + S + 1, B - 2}};
    QvsTriangle(dc, cut, k.crBody, k.crBody);

    WhiteText(dc, u"？", CRect(14, y0 + 1, L + 1, B - 1), 90, 0);
    WhiteText(dc, u"　   ガイド", CRect(14, y0 + 1, L + 1, B - 1), 90, 0);
    WhiteText(dc, u"○", CRect(12, y0 + 1, L + 1, B - 3), 120, 0);

    QvsLine(dc, L + S, y0 + 1, L, B - 1, k.crSlope1);
    QvsLine(dc, L + S + 1, y0 + 1, L, B - 1, k.crSlope2);
    QvsLine(dc, L + S + 2, y0 + 1, L + 1, B - 1, k.crSlope3);
    QvsLine(dc, 1, y0 + 1, L + S, y0 + 1, k.crHighlight);
    QvsLine(dc, L + S + 2, y0 + 1, R - 1, y0 + 1, 0x777777);

    // Shared by both texts, the hint at the left and the right text at the right. It ends 50
    // pixels before the edge, clear of the divider at R - 34.
    const CRect rcHint(L + S + 12, y0 + 1, R - 50, B - 1);
    WhiteText(dc, m_strGuide, rcHint, 90, 0);

    QvsLine(dc, R - 34, y0 + 8, R - 34, B - 5, k.crGrip1);
    QvsLine(dc, R - 33, y0 + 8, R - 33, B - 5, k.crGrip2);
    // Five dark and white pairs, from y0 + 11 down to y0 + 20. These offsets do not scale, so a
    // bar height of 20 or less would cut the last line off.
    for (int y = y0 + 11; y <= y0 + 19; y += 2) {
        QvsLine(dc, R - 19, y, R - 9, y, 0x131313);
        QvsLine(dc, R - 19, y + 1, R - 9, y + 1, 0xFFFFFF);
    }
    const POINT grip[3] = {{R - 25, y0 + 16}, {R - 28, y0 + 12}, {R - 22, y0 + 12}};
    QvsTriangle(dc, grip, 0xD4D4D4, 0xD4D4D4);
    QvsLine(dc, R - 22, y0 + 11, R - 29, y0 + 11, 0x131313);

    WhiteText(dc, m_strRightText, rcHint, 90, DT_RIGHT);
    // Everything was drawn off screen and reaches the window in one copy, so no half-painted bar
    // shows.
    dcWnd.BitBlt(0, 0, R, B, &dc, 0, 0);
}
