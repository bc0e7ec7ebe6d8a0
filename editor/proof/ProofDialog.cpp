/*
 * Shows the findings of a proofreading run over a caption and lets the operator step through them,
 * replace words in the document or accept them as they stand. The sub-window object builds the
 * dialog, hands it raw pointers to the document and the result record, and runs it modally; the
 * re-edit button ends that run and a modeless copy takes its place. Correcting and accepting both
 * shrink the shared record and then redraw from it, and an empty record finishes the dialog with
 * IDOK. Body text and finding starts stay as the program returned them, while the replace
 * positions are moved along with the edits. Because the pointers are not owned, a closing document
 * has to call CloseForDocument before it or its record goes away.
 */
#include "editor/proof/ProofDialog.h"

#include <QClipboard>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTextCharFormat>
#include <QTextCursor>

#include <algorithm>
#include <set>

#include "editor/controls/DialogItemSetup.h"
#include "editor/document/CptDrawDoc.h"

namespace {

constexpr UINT IDC_PROOF_HEAD = 3001;
constexpr UINT IDC_PROOF_COUNT = 3002;
constexpr UINT IDC_PROOF_UNIT = 3003;
constexpr UINT IDC_PROOF_PREV = 3004;
constexpr UINT IDC_PROOF_NEXT = 3005;
constexpr UINT IDC_PROOF_TEXT_HEAD = 3006;
constexpr UINT IDC_PROOF_BODY = 3007;
constexpr UINT IDC_PROOF_MARK = 3008;
constexpr UINT IDC_PROOF_REASON = 3009;
constexpr UINT IDC_PROOF_ALT_HEAD = 3010;
constexpr UINT IDC_PROOF_ALTS = 3011;
constexpr UINT IDC_PROOF_COPY = 3012;
constexpr UINT IDC_PROOF_ACCEPT = 3013;
constexpr UINT IDC_PROOF_FORCE_SAVE = 3014;
constexpr UINT IDC_PROOF_CORRECT = 3015;
constexpr UINT IDC_PROOF_APPLY_ALL = 3016;
constexpr DWORD kProofShown = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr LPARAM kHintProofCorrected = 32780;

struct CProofColours {
    COLORREF crText, crBack;
};

// Categories 4, 5, 6, 9 and 10 and the default use the same RGB(60, 60, 60) back colour that
// OnInitDialog gives the body box, so such findings stand out by text colour and bold weight
// alone.
CProofColours ColoursOf(int nCategory)
{
    switch (nCategory) {
    case 1: return {RGB(181, 0, 0), RGB(255, 178, 255)};
    case 2: return {RGB(0, 39, 98), RGB(195, 195, 255)};
    case 3: return {RGB(47, 99, 181), RGB(200, 255, 255)};
    case 4: case 5: case 6: case 9: case 10: return {RGB(0, 128, 0), RGB(60, 60, 60)};
    default: return {RGB(0, 0, 255), RGB(60, 60, 60)};
    }
}

QColor QColorOf(COLORREF cr) { return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr)); }

QString QStringOf(const CString& str)
{
    return QString::fromUtf16(str.GetString(), str.GetLength());
}

// The windows shown modeless now, so that a closing document closes them.
std::set<CProofDialog*>& ModelessWindows()
{
    // Holds plain pointers without owning them, so a dialog must leave the set before it is
    // destroyed; its destructor sees to that even when Finish was not called.
    static std::set<CProofDialog*> s_windows;
    return s_windows;
}

// The body text as the program returned it has CR LF where the caption
// text had one line break (the engine's running count counts one); each CR
// before a position is one unit the engine does not count.
int EngineOffset(const CString& strBody, int nBodyIndex)
{
    // For the body "AB\r\nCD" and index 4 (the C) the count is 1, which turns body index 4 into
    // engine index 3. An index beyond the text counts the CRs of the whole text.
    int nCr = 0;
    const int nEnd = std::min(nBodyIndex, strBody.GetLength());
    for (int i = 0; i < nEnd; ++i)
        if (strBody[i] == u'\r') ++nCr;
    return nCr;
}

} // namespace

CProofBodyTextCtrl::CProofBodyTextCtrl(QWidget* pParent) : QTextEdit(pParent) {}

void CProofBodyTextCtrl::mousePressEvent(QMouseEvent* pEvent)
{
    // The base class runs first because it moves the caret; the callback would otherwise receive
    // the position from before the click.
    QTextEdit::mousePressEvent(pEvent);
    if (pEvent->button() == Qt::LeftButton && m_fnClicked) m_fnClicked(textCursor().selectionStart());
}

CProofDialog::CProofDialog(QWidget* pParent)
    : CKwTemplateDialog(IDD_PROOF, CSize(300, 274), u"Meiryo UI", 9, pParent), m_stCount(this, SS_CENTER),
      m_stTextHead(this, SS_LEFT), m_reBody(this), m_edReason(this, ES_MULTILINE | ES_READONLY | WS_VSCROLL),
      m_stAltHead(this, SS_LEFT), m_lbAlt(this, LBS_NOTIFY)
{
    setWindowTitle(QString::fromUtf16(u"校閲"));
}

CProofDialog::~CProofDialog() { ModelessWindows().erase(this); }

void CProofDialog::CloseForDocument(CCptDrawDoc* pDoc)
{
    // Works on a copy, since Finish erases the dialog from the set and would invalidate an
    // iterator running over the original.
    const std::set<CProofDialog*> windows = ModelessWindows();
    for (CProofDialog* p : windows) {
        if (p->m_pDoc != pDoc) continue;
        // Both pointers are cleared before Finish. The dialog object may live on hidden, and its
        // handlers test these pointers before they use the document or the record.
        p->m_pDoc = nullptr;
        p->m_pResult = nullptr;
        p->Finish(IDCANCEL);
    }
}

BOOL CProofDialog::OnInitDialog()
{
    CreateItems({
        {IDC_PROOF_HEAD, u"STATIC", u"校正結果", kProofShown | SS_LEFT, 7, 7, 60, 10},
        {IDC_PROOF_UNIT, u"STATIC", u"件", kProofShown | SS_LEFT, 104, 7, 14, 10},
        {IDC_PROOF_PREV, u"BUTTON", u"< 前の指摘", kProofShown | BS_PUSHBUTTON, 170, 5, 60, 14},
        {IDC_PROOF_NEXT, u"BUTTON", u"次の指摘 >", kProofShown | BS_PUSHBUTTON, 233, 5, 60, 14},
        {IDC_PROOF_MARK, u"STATIC", u"▽", kProofShown | SS_CENTER, 145, 118, 10, 8},
        {IDC_PROOF_COPY, u"BUTTON", u"再編集(コピー)", kProofShown | BS_PUSHBUTTON, 7, 236, 70, 14},
        {IDC_PROOF_CORRECT, u"BUTTON", u"全て訂正候補で訂正", kProofShown | BS_PUSHBUTTON, 80, 236, 80, 14},
        {IDC_PROOF_ACCEPT, u"BUTTON", u"全て今回のみＯＫ", kProofShown | BS_PUSHBUTTON, 163, 236, 70, 14},
        {IDC_PROOF_APPLY_ALL, u"BUTTON", u"全て適用", kProofShown | BS_AUTOCHECKBOX, 238, 238, 55, 10},
        {IDC_PROOF_FORCE_SAVE, u"BUTTON", u"強制保存", kProofShown | BS_PUSHBUTTON, 7, 254, 70, 14},
        {IDCANCEL, u"BUTTON", u"キャンセル", kProofShown | BS_PUSHBUTTON, 243, 254, 50, 14},
    });
    // The controls held as members are placed here rather than through CreateItems, because the
    // dialog later calls their own methods directly.
    SetUpDialogItem(*this, &m_stCount, IDC_PROOF_COUNT, u"99", RECT{70, 3, 102, 17});
    SetUpDialogItem(*this, &m_stTextHead, IDC_PROOF_TEXT_HEAD, u" テロップ内テキスト", RECT{7, 24, 293, 34});
    m_reBody.setFont(font());
    PlaceItem(&m_reBody, RECT{7, 36, 293, 116});
    m_reBody.show();
    SetUpDialogItem(*this, &m_edReason, IDC_PROOF_REASON, nullptr, RECT{7, 128, 293, 164});
    SetUpDialogItem(*this, &m_stAltHead, IDC_PROOF_ALT_HEAD, u"訂正候補", RECT{7, 168, 293, 178});
    SetUpDialogItem(*this, &m_lbAlt, IDC_PROOF_ALTS, nullptr, RECT{7, 180, 293, 230});
    m_edReason.SetReadOnly(TRUE);

    // 1. The count in the dialog font at 3/2 of its height.
    m_fontCount = font();
    // QFontInfo gives the resolved pixel size, which QFont itself does not report for a font set
    // in points. The division is integral: 13 pixels become 19.
    m_fontCount.setPixelSize(QFontInfo(font()).pixelSize() * 3 / 2);
    m_stCount.setFont(m_fontCount);
    // 2.
    m_bReEdit = 0;
    m_nResult = 0;
    for (CCptDrawStatic* p : {&m_stTextHead, &m_stAltHead}) {
        p->m_crBack = RGB(40, 40, 40);
        p->m_crFrame = RGB(40, 40, 40);
    }
    // 3.
    QPalette palette = m_reBody.palette();
    palette.setColor(QPalette::Base, QColor(60, 60, 60));
    palette.setColor(QPalette::Text, Qt::white);
    m_reBody.setPalette(palette);
    m_reBody.setTextColor(Qt::white);
    // Handlers are connected before the first fill below. The body box reports a caret index, and
    // a double click in the list acts like the copy button.
    m_reBody.m_fnClicked = [this](int nCaret) { OnBodyClicked(nCaret); };
    m_lbAlt.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == LBN_DBLCLK) OnCopyAlt();
    });
    // 4.
    ShowCount();
    // The body must be filled before the current finding is shown: FillBodyText puts the caret
    // back to the start, and ShowCurrentProof then sets the selection.
    FillBodyText();
    ShowCurrentProof();
    SelectCurrentAlt();
    // 5.
    GetDlgItem(IDC_PROOF_COPY)->SetWindowText(m_nMode == 0 ? u"コピー" : u"再編集(コピー)");
    GetDlgItem(IDC_PROOF_FORCE_SAVE)->setVisible(m_nMode == 2);
    GetDlgItem(IDCANCEL)->SetWindowText(u"閉じる");
    SetApplyAllTexts();
    if (m_nMode == 0) ModelessWindows().insert(this);
    return TRUE;
}

BOOL CProofDialog::OnCommand(UINT nID)
{
    switch (nID) {
    case IDC_PROOF_PREV: OnPrevProof(); return TRUE;
    case IDC_PROOF_NEXT: OnNextProof(); return TRUE;
    case IDC_PROOF_CORRECT: OnCorrect(); return TRUE;
    case IDC_PROOF_ACCEPT: OnAccept(); return TRUE;
    case IDC_PROOF_APPLY_ALL: OnApplyAll(); return TRUE;
    case IDC_PROOF_COPY: OnCopyAlt(); return TRUE;
    // Ends with IDOK although findings may remain, so Show returns 1 just as it does when the list
    // has been emptied.
    case IDC_PROOF_FORCE_SAVE: Finish(IDOK); return TRUE;
    case IDOK: return TRUE;   // Enter does not end the dialog
    case IDCANCEL: Finish(IDCANCEL); return TRUE;
    default: return CKwTemplateDialog::OnCommand(nID);
    }
}

void CProofDialog::Finish(int nResult)
{
    // The result is stored before the dialog ends because the apply-all loops in OnCorrect and
    // OnAccept read m_nResult to learn that the last finding is gone.
    m_nResult = nResult;
    if (IsModalRunning()) {
        EndDialog(nResult);
        return;
    }
    // A modeless dialog is hidden, not deleted. CProofSubWindow still owns it and destroys it on
    // its next Show or in its own destructor, so handlers still on the stack can return normally.
    ModelessWindows().erase(this);
    QWidget* pWindow = window();
    pWindow->hide();
}

bool CProofDialog::ValidProof() const
{
    return m_pResult != nullptr && m_nCurProof >= 0 && m_nCurProof < int(m_pResult->m_arrProof.size());
}

void CProofDialog::ShowCount()
{
    CString str;
    str.Format(u" %d%s ", m_pResult != nullptr ? int(m_pResult->m_arrProof.size()) : 0, u"");
    m_stCount.SetWindowText(str);
}

void CProofDialog::SetApplyAllTexts()
{
    // The labels and the check mark are derived from m_bApplyAll, which is the state the handlers
    // test; the check box is set to follow it.
    GetDlgItem(IDC_PROOF_CORRECT)->SetWindowText(m_bApplyAll ? u"全て訂正候補で訂正" : u"訂正候補で訂正");
    GetDlgItem(IDC_PROOF_ACCEPT)->SetWindowText(m_bApplyAll ? u"全て今回のみＯＫ" : u"今回のみＯＫ");
    if (auto* pCheck = dynamic_cast<CButton*>(GetDlgItem(IDC_PROOF_APPLY_ALL))) pCheck->SetCheck(m_bApplyAll ? 1 : 0);
}

void CProofDialog::FillBodyText()
{
    m_reBody.clear();
    QTextCharFormat plain;
    plain.setForeground(Qt::white);
    m_reBody.setCurrentCharFormat(plain);
    if (m_pResult == nullptr) return;
    m_reBody.setPlainText(QStringOf(m_pResult->m_strBodyText));
    QTextCursor cursor(m_reBody.document());
    cursor.select(QTextCursor::Document);
    cursor.setCharFormat(plain);
    // characterCount includes the final paragraph separator, so one less is the last position a
    // cursor can take.
    const int nLength = m_reBody.document()->characterCount() - 1;
    for (const CJustRight::_PROOF& p : m_pResult->m_arrProof) {
        const int nFrom = std::clamp(p.start - 1, 0, nLength);
        // The lower bound is nFrom, so a negative len gives an empty range instead of a reversed
        // one. With start 5 and len 3 the range is 4 to 7, if the text is that long.
        const int nTo = std::clamp(p.start - 1 + p.len, nFrom, nLength);
        const CProofColours colours = ColoursOf(p.category);
        QTextCharFormat format;
        format.setFontWeight(QFont::Bold);
        format.setForeground(QColorOf(colours.crText));
        format.setBackground(QColorOf(colours.crBack));
        cursor.setPosition(nFrom);
        cursor.setPosition(nTo, QTextCursor::KeepAnchor);
        // Formats are merged in list order over the plain format set above, so where two findings
        // overlap the later one's colours win.
        cursor.mergeCharFormat(format);
    }
    QTextCursor start(m_reBody.document());
    m_reBody.setTextCursor(start);
}

void CProofDialog::ShowCurrentProof()
{
    m_lbAlt.ResetContent();
    // An index that has run past the list, as after the last entry was removed, becomes -1 here.
    // OnCorrect's loop relies on that to stop.
    if (!ValidProof()) {
        m_nCurProof = -1;
        m_nCurAlt = -1;
        m_edReason.SetWindowText(CString());
        return;
    }
    const CJustRight::_PROOF& p = m_pResult->m_arrProof[size_t(m_nCurProof)];
    const int nLength = m_reBody.document()->characterCount() - 1;
    QTextCursor cursor(m_reBody.document());
    const int nFrom = std::clamp(p.start - 1, 0, nLength);
    cursor.setPosition(nFrom);
    cursor.setPosition(std::clamp(p.start - 1 + p.len, nFrom, nLength), QTextCursor::KeepAnchor);
    m_reBody.setTextCursor(cursor);
    m_edReason.SetWindowText(p.reason + u"\r\n" + p.reasonDetail + u"\r\n" + p.comment);
    // The alternatives end at the first empty slot, so a list row and its index in alt are the
    // same number. OnCorrect and OnCopyAlt depend on this.
    for (int i = 0; i < 20 && !p.alt[i].IsEmpty(); ++i)
        m_lbAlt.AddString((p.alt[i] + u" " + p.altComment[i]).GetString());
    // Without alternatives the index is -1, which SelectCurrentAlt passes on to clear the
    // selection and CorrectCurrent refuses.
    if (m_lbAlt.GetCount() == 0) m_nCurAlt = -1;
}

void CProofDialog::SelectCurrentAlt() { m_lbAlt.SetCurSel(m_nCurAlt); }

void CProofDialog::OnPrevProof()
{
    const int n = m_pResult != nullptr ? int(m_pResult->m_arrProof.size()) : 0;
    if (n == 0) return;
    // Wraps backwards: with three findings, index 0 or -1 goes to 2. The alternative restarts at
    // the first one, as the old choice belonged to another finding.
    m_nCurProof = m_nCurProof <= 0 ? n - 1 : std::min(m_nCurProof - 1, n - 1);
    m_nCurAlt = 0;
    ShowCurrentProof();
    SelectCurrentAlt();
    m_lbAlt.setFocus();
}

void CProofDialog::OnNextProof()
{
    const int n = m_pResult != nullptr ? int(m_pResult->m_arrProof.size()) : 0;
    if (n == 0) return;
    // Wraps forwards: with three findings, index 2 goes to 0, and so does -1.
    m_nCurProof = (m_nCurProof < 0 || m_nCurProof + 1 >= n) ? 0 : m_nCurProof + 1;
    m_nCurAlt = 0;
    ShowCurrentProof();
    SelectCurrentAlt();
    m_lbAlt.setFocus();
}

void CProofDialog::OnBodyClicked(int nCaret)
{
    if (m_pResult != nullptr) {
        for (size_t i = 0; i < m_pResult->m_arrProof.size(); ++i) {
            const CJustRight::_PROOF& p = m_pResult->m_arrProof[i];
            // Both ends are included, so start 5 with len 3 accepts carets 4 to 7, the last being
            // just behind the word. Where ranges touch or overlap, the first in the list is taken;
            // a click outside them keeps the current finding.
            if (nCaret >= p.start - 1 && nCaret <= p.start - 1 + p.len) {
                m_nCurProof = int(i);
                m_nCurAlt = 0;
                break;
            }
        }
    }
    ShowCurrentProof();
    SelectCurrentAlt();
}

BOOL CProofDialog::CorrectCurrent()
{
    if (m_pDoc == nullptr || !ValidProof() || m_nCurAlt < 0 || m_nCurAlt > 19) return FALSE;
    // A copy, because the entry is erased from the record further down while strAlt, a reference
    // into this copy, and the id are still needed.
    const CJustRight::_PROOF proof = m_pResult->m_arrProof[size_t(m_nCurProof)];
    int nAlt = m_nCurAlt;
    while (nAlt >= 0 && proof.alt[nAlt].IsEmpty()) --nAlt;
    if (nAlt < 0) return FALSE;
    const CString& strAlt = proof.alt[nAlt];
    const CString strWord = m_pResult->GetWord(proof);
    auto& positions = m_pResult->m_arrReplacePos;
    // Searches from the back, so the last entry wins if an id occurs twice. A missing entry or a
    // position below 1 leaves the document untouched.
    auto itPos = std::find_if(positions.rbegin(), positions.rend(),
                              [&](const CJustRight::_REPLACE_POS& r) { return r.id == proof.id; });
    const int nPos = itPos != positions.rend() ? itPos->pos : -1;
    if (nPos < 1) return FALSE;
    // pos is 1-based and follows earlier corrections, whereas start still refers to the unchanged
    // body text, so the CRs are counted there. With pos 5, start 5 and one CR before it, the
    // engine position is 3.
    const int nEnginePos = nPos - 1 - EngineOffset(m_pResult->m_strBodyText, proof.start - 1);
    // A refused replacement returns before the record changes, so the finding stays in the list
    // and OnCorrect steps over it.
    if (!m_pDoc->GetCommand()->ReplaceTextW(strWord.GetString(), strAlt.GetString(), nEnginePos)) return FALSE;
    m_pDoc->SetModifiedFlag();
    m_pDoc->AddUndo(IDS_UNDO_PROOF, 0, u"文字列の校正");
    m_pDoc->UpdateAllViews(nullptr, kHintProofCorrected);
    const int nShift = strAlt.GetLength() - strWord.GetLength();
    // Keeps later positions in step with the document: replacing three units at position 5 by five
    // moves position 10 to 12. Earlier positions and the one just used are left alone.
    for (CJustRight::_REPLACE_POS& r : positions)
        if (r.pos > nPos) r.pos += nShift;
    auto& proofs = m_pResult->m_arrProof;
    auto itProof = std::find_if(proofs.rbegin(), proofs.rend(),
                                [&](const CJustRight::_PROOF& p) { return p.id == proof.id; });
    // The base of a reverse iterator lies one element behind it, so it is advanced once to make
    // base() name the found element itself.
    if (itProof != proofs.rend()) proofs.erase(std::next(itProof).base());
    itPos = std::find_if(positions.rbegin(), positions.rend(),
                         [&](const CJustRight::_REPLACE_POS& r) { return r.id == proof.id; });
    if (itPos != positions.rend()) positions.erase(std::next(itPos).base());
    RefreshAfterChange();
    return TRUE;
}

BOOL CProofDialog::AcceptCurrent()
{
    if (!ValidProof()) return FALSE;
    // The word is copied out first, since the finding it comes from is about to be erased.
    const CString strWord = m_pResult->GetWord(m_pResult->m_arrProof[size_t(m_nCurProof)]);
    m_pResult->m_arrExclusion.push_back(strWord);
    auto& proofs = m_pResult->m_arrProof;
    // Removes every finding on the same word, not just the current one, so a single call can
    // shorten the list by several entries.
    proofs.erase(std::remove_if(proofs.begin(), proofs.end(),
                                [&](const CJustRight::_PROOF& p) { return m_pResult->GetWord(p) == strWord; }),
                 proofs.end());
    RefreshAfterChange();
    return TRUE;
}

void CProofDialog::RefreshAfterChange()
{
    // m_nCurProof is not changed before this redraw, so the finding that moved into the freed
    // place becomes current. Callers must have checked m_pResult, which is used here without a
    // test.
    ShowCount();
    FillBodyText();
    ShowCurrentProof();
    SelectCurrentAlt();
    if (m_pResult->m_arrProof.empty()) Finish(IDOK);
}

void CProofDialog::OnCorrect()
{
    if (!m_bApplyAll) {
        const int nSel = m_lbAlt.GetCurSel();
        if (nSel < 0) return;
        m_nCurAlt = nSel;
        CorrectCurrent();
        return;
    }
    if (m_pResult == nullptr) return;
    // Read once before the loop, because each correction refills the list box and changes its
    // selection.
    const int nAltForAll = std::max(m_lbAlt.GetCurSel(), 0);
    m_nCurProof = 0;
    while (m_nCurProof >= 0 && m_nCurProof < int(m_pResult->m_arrProof.size())) {
        // Set anew on every pass, as ShowCurrentProof resets it to -1 when the next finding has no
        // alternatives.
        m_nCurAlt = nAltForAll;
        // A successful correction removes an entry, so the index stays and names the next one; a
        // failed one is stepped over. If findings A, B and C fail, succeed and succeed, the index
        // goes 0, 1, 1, then -1, and A remains.
        if (!CorrectCurrent()) ++m_nCurProof;
        if (m_nResult == IDOK) return;
    }
    m_nCurProof = m_pResult->m_arrProof.empty() ? -1 : 0;
    m_nCurAlt = 0;
    ShowCurrentProof();
    SelectCurrentAlt();
}

void CProofDialog::OnAccept()
{
    if (!m_bApplyAll) {
        AcceptCurrent();
        return;
    }
    if (m_pResult == nullptr) return;
    m_nCurProof = 0;
    // Ends because each acceptance removes at least the current finding. The emptied list has by
    // then finished the dialog through RefreshAfterChange.
    while (!m_pResult->m_arrProof.empty() && m_nResult != IDOK) {
        m_nCurProof = 0;
        if (!AcceptCurrent()) break;
    }
}

void CProofDialog::OnApplyAll()
{
    m_bApplyAll = m_bApplyAll ? 0 : 1;
    SetApplyAllTexts();
}

void CProofDialog::OnCopyAlt()
{
    // Takes the row selected in the list, which may differ from the stored index, and keeps it so
    // that the modeless window opens on the same alternative.
    m_nCurAlt = m_lbAlt.GetCurSel();
    if (m_nCurAlt >= 0 && m_nCurAlt <= 19 && ValidProof()) {
        const CString& strAlt = m_pResult->m_arrProof[size_t(m_nCurProof)].alt[m_nCurAlt];
        if (!strAlt.IsEmpty()) QGuiApplication::clipboard()->setText(QStringOf(strAlt));
    }
    if (m_nMode == 1 || m_nMode == 2) {
        const QRect rc = window()->frameGeometry();
        // QRect::right() is left + width - 1, so the edges are computed from the width to get an
        // exclusive right side: left 100 and width 300 give 400.
        m_rcSaved = CRect(rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height());
        // Cancelling with this flag set tells Show to reopen the dialog modeless, which frees the
        // operator to edit the caption.
        m_bReEdit = 1;
        Finish(IDCANCEL);
    }
}

CProofSubWindow::CProofSubWindow() = default;
CProofSubWindow::~CProofSubWindow() = default;

void CProofSubWindow::MakeWindow(QWidget* pParent, int nMode, CCptDrawDoc* pDoc, CJustRight* pResult, int nCurProof,
                                 int nCurAlt)
{
    // The assignment destroys the previous dialog, so whatever is needed from it must be read
    // beforehand. The fields are filled before the window is created because OnInitDialog uses
    // them.
    m_pDialog = std::make_unique<CProofDialog>(pParent);
    m_pDialog->m_nMode = nMode;
    m_pDialog->m_pDoc = pDoc;
    m_pDialog->m_pResult = pResult;
    m_pDialog->m_bApplyAll = m_bApplyAll;
    m_pDialog->m_nCurProof = nCurProof;
    m_pDialog->m_nCurAlt = nCurAlt;
}

int CProofSubWindow::Show(QWidget* pParent, int nMode, CCptDrawDoc* pDoc, CJustRight* pResult)
{
    if (m_pDialog != nullptr) {
        // A modeless dialog may have had its apply-all box changed after the earlier Show
        // returned, so its state is fetched before it is dropped.
        m_bApplyAll = m_pDialog->m_bApplyAll;
        m_pDialog.reset();
    }
    MakeWindow(pParent, nMode, pDoc, pResult, 0, 0);
    const int nResult = m_pDialog->DoModal();
    m_bApplyAll = m_pDialog->m_bApplyAll;
    if (nResult != IDCANCEL) return 1;
    if (m_pDialog->m_bReEdit) {
        // Copied because MakeWindow destroys the dialog that holds it; the two indexes are safe as
        // arguments since they are passed by value.
        const CRect rcSaved = m_pDialog->m_rcSaved;
        MakeWindow(pParent, 0, pDoc, pResult, m_pDialog->m_nCurProof, m_pDialog->m_nCurAlt);
        CProofDialog& modeless = *m_pDialog;
        // A window of its own over the frame, not a child inside it.
        modeless.setWindowFlags(Qt::Dialog);
        modeless.CreateDlg(pParent);
        // Changing window flags hides a Qt widget, so show() has to come after this call.
        modeless.setWindowFlags(Qt::Dialog);
        modeless.move(rcSaved.left, rcSaved.top);
        modeless.show();
    }
    // Both a plain cancel and a switch to the modeless window return 0. In the latter case the
    // pointers given to Show stay in use after it returns.
    return 0;
}

CProofSubWindow& ProofSubWindowWithoutFrame()
{
    // Created on the first call and shared by all callers, so a new Show through it replaces a
    // modeless dialog left from an earlier one.
    static CProofSubWindow s_window;
    return s_window;
}
