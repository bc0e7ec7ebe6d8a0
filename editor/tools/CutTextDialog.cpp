/*
 * Lets the user split one text at positions picked in a read-only text box and lists the resulting
 * pieces. The buttons arrive through OnCommand; each handler changes m_aSplits and then has
 * FillPieceList rebuild the list from the text and the positions. m_aSplits is edited in place, so
 * it keeps its changes after Cancel too.
 */
#include "editor/tools/CutTextDialog.h"

#include <QFontInfo>

#include <algorithm>

#include "editor/controls/DialogItemSetup.h"

namespace {

constexpr UINT IDC_CUTTEXT_TEXT = 3842;
constexpr UINT IDC_CUTTEXT_RESET = 3843;
constexpr UINT IDC_CUTTEXT_INSERT = 3844;
constexpr UINT IDC_CUTTEXT_PIECES = 3846;
constexpr DWORD kCutTextShown = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

} // namespace

CCutTextDialog::CCutTextDialog(QWidget* pParent)
    : CKwTemplateDialog(308, CSize(260, 170), u"Meiryo UI", 9, pParent), m_edText(this, ES_AUTOHSCROLL | ES_READONLY),
      m_lbPieces(this, LBS_NOTIFY)
{
    setWindowTitle(QString::fromUtf16(u"文字列分割"));
    SetDefID(IDOK);
}

CCutTextDialog::~CCutTextDialog() = default;

BOOL CCutTextDialog::OnInitDialog()
{
    CreateItems({
        {3841, u"STATIC", u" 分割する場所にカーソルを合わせて下さい", kCutTextShown | SS_LEFT, 7, 7, 246, 10},
        {IDC_CUTTEXT_RESET, u"BUTTON", u"分割全リセット", kCutTextShown | BS_PUSHBUTTON, 7, 44, 70, 14},
        {IDC_CUTTEXT_INSERT, u"BUTTON", u"カーソル位置に分割位置挿入", kCutTextShown | BS_PUSHBUTTON, 133, 44, 120, 14},
        {3845, u"STATIC", u" 分割結果", kCutTextShown | SS_LEFT, 7, 63, 246, 10},
        {IDOK, u"BUTTON", u"OK", kCutTextShown | BS_DEFPUSHBUTTON, 147, 149, 50, 14},
        {IDCANCEL, u"BUTTON", u"キャンセル", kCutTextShown | BS_PUSHBUTTON, 203, 149, 50, 14},
    });
    SetUpDialogItem(*this, &m_edText, IDC_CUTTEXT_TEXT, nullptr, RECT{7, 19, 253, 39});
    SetUpDialogItem(*this, &m_lbPieces, IDC_CUTTEXT_PIECES, nullptr, RECT{7, 75, 253, 143});
    m_edText.SetReadOnly(TRUE);
    m_fontBold = font();
    // QFontInfo gives the size in use, while QFont::pixelSize is -1 for a font set in points. Half
    // as much again is added, rounded down: 15 pixels give 22.
    m_fontBold.setPixelSize(QFontInfo(font()).pixelSize() * 3 / 2);
    m_fontBold.setWeight(QFont::Weight(700));
    m_edText.setFont(m_fontBold);
    m_edText.SetWindowText(m_strText);
    m_edText.SetSel(0, -1);
    SetInitialFocus(m_edText.GetField());
    FillPieceList();
    return TRUE;
}

BOOL CCutTextDialog::OnCommand(UINT nID)
{
    switch (nID) {
    case IDC_CUTTEXT_INSERT: OnInsertSplit(); return TRUE;
    case IDC_CUTTEXT_RESET: OnResetSplits(); return TRUE;
    default: return CKwTemplateDialog::OnCommand(nID);
    }
}

void CCutTextDialog::OnInsertSplit()
{
    int nStart = 0, nEnd = 0;
    m_edText.GetSel(nStart, nEnd);
    const int nLength = m_strText.GetLength();
    // Each position is stored before the next is looked up, so a plain caret at 2 adds 2 once. In
    // a text of 5 characters a selection from 1 to 5 adds only 1.
    for (int n : {nStart, nEnd})
        if (n > 0 && n < nLength && std::find(m_aSplits.begin(), m_aSplits.end(), UINT(n)) == m_aSplits.end())
            m_aSplits.push_back(UINT(n));
    // FillPieceList cuts from left to right and needs ascending positions.
    std::sort(m_aSplits.begin(), m_aSplits.end());
    FillPieceList();
}

void CCutTextDialog::OnResetSplits()
{
    m_aSplits.clear();
    FillPieceList();
}

void CCutTextDialog::FillPieceList()
{
    m_lbPieces.ResetContent();
    int nFrom = 0;
    // Positions 2 and 4 cut ABCDE into AB, CD and E; without positions the whole text is the one
    // piece.
    for (UINT s : m_aSplits) {
        m_lbPieces.AddString(m_strText.Mid(nFrom, int(s) - nFrom).GetString());
        nFrom = int(s);
    }
    m_lbPieces.AddString(m_strText.Mid(nFrom).GetString());
}
