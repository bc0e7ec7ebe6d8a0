/*
 * Lets the operator type a name and ends with a result code once the name is accepted or the
 * dialog is cancelled. OnInitDialog places and dresses the controls. A click reaches OnCommand,
 * which sends IDOK to OnBnClickedOk and IDCANCEL to OnCancel. OnBnClickedOk runs its checks in
 * turn, and a refusal shows a message and leaves the dialog open for another try. The typed name
 * is compared with m_strSourceName, so that must be set before the dialog runs.
 */
#include "programme/windows/ProgrammeCopyDlg.h"

#include "platform/qt/Gdi.h"
#include "programme/controls/QvsWaitCursor.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsScSelectInit.h"

#include <QKeyEvent>

namespace {

constexpr const char16_t* kCaption = u"番組複写";
// Folder names cannot hold these; the message lists them in this order.
constexpr const char16_t* kForbidden = u"\\/:.,;*?\"<>|";
constexpr COLORREF kDefaultBack = 0x535353;

} // namespace

CCpyProgram::CCpyProgram(QWidget* pParent)
    : CKwTemplateDialog(IDD, CSize(370, 40), u"ＭＳ Ｐゴシック", 9, pParent), m_ok(this), m_cancel(this),
      m_label(this), m_edit(this, ES_AUTOHSCROLL)
{
    SetWindowText(CString(kCaption));
    setWindowTitle(QString::fromUtf16(kCaption));
    // Enter runs nothing: only the OK button submits.
    SetDefID(0);
}

CCpyProgram::~CCpyProgram() = default;

BOOL CCpyProgram::OnInitDialog()
{
    const struct {
        CWnd* pWnd;
        RECT rc;
    } places[] = {
        {&m_ok, {299, 7, 365, 21}},
        {&m_cancel, {300, 23, 365, 37}},
        {&m_label, {5, 15, 75, 31}},
        {&m_edit, {65, 16, 290, 32}},
    };
    for (const auto& p : places) PlaceItem(p.pWnd, p.rc);
    m_ok.SetDlgCtrlID(IDOK);
    m_cancel.SetDlgCtrlID(IDCANCEL);
    m_label.SetDlgCtrlID(IDC_LABEL);
    m_edit.SetDlgCtrlID(IDC_NAME);
    for (CKWButton* p : {&m_ok, &m_cancel}) {
        // Read back from the button and captured by value, so the IDs must be set before this
        // loop.
        const UINT nID = static_cast<UINT>(p->GetDlgCtrlID());
        p->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(nID);
        });
    }
    for (CWnd* p : {static_cast<CWnd*>(&m_ok), static_cast<CWnd*>(&m_cancel), static_cast<CWnd*>(&m_label),
                    static_cast<CWnd*>(&m_edit)})
        p->show();

    CQvsWaitCursor wait;
    const COLORREF crBack = m_pEngine ? m_pEngine->GetColor(2) : kDefaultBack;
    m_label.m_nFontSize = 95;
    m_label.m_crTop = m_label.m_crBottom = crBack;
    m_label.m_crFrame = crBack;
    m_label.SetText(u"複写先番組名:");

    const struct {
        CKWButton* p;
        int nScheme;
        const char16_t* psz;
    } pushes[] = {{&m_ok, 1, u"開始"}, {&m_cancel, 0, u"キャンセル"}};
    for (const auto& b : pushes) {
        b.p->m_nStyle = 0;
        b.p->SetColorType(b.nScheme);
        b.p->m_strText = b.psz;
        b.p->SetWindowText(CString(b.psz));
        b.p->m_nFontSize = 90;
    }

    if (m_pEngine) m_edit.setFont(m_pEngine->GetFont(0));
    // The name is typed here: the face stays white without the focus too.
    m_edit.m_bLightLook = true;
    m_edit.Invalidate();
    SetInitialFocus(&m_edit);
    return TRUE;
}

void CCpyProgram::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, m_pEngine ? m_pEngine->GetColor(2) : kDefaultBack);
}

void CCpyProgram::keyPressEvent(QKeyEvent* pEvent)
{
    const int nKey = pEvent->key();
    // Stopped here so that the base class does not get these keys; both the main Enter key and the
    // keypad's are covered.
    if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter || nKey == Qt::Key_Escape) {
        pEvent->accept();
        return;
    }
    CKwTemplateDialog::keyPressEvent(pEvent);
}

BOOL CCpyProgram::OnCommand(UINT nID)
{
    if (nID == IDOK) {
        OnBnClickedOk();
        return TRUE;
    }
    if (nID == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return CKwTemplateDialog::OnCommand(nID);
}

void CCpyProgram::OnCancel() { EndDialog(-1); }

void CCpyProgram::FocusName()
{
    if (m_edit.IsWindowEnabled()) m_edit.setFocus(Qt::OtherFocusReason);
}

void CCpyProgram::Refuse(const CString& strText, const CString& strCaption)
{
    QvsMessageBox(strText, strCaption, MB_OK | MB_ICONERROR);
}

void CCpyProgram::OnBnClickedOk()
{
    // Stored before the checks, so a refused name stays in the member too. GetName counts only
    // after a result of 0.
    m_strNewName = m_edit.GetWindowText();
    if (m_strNewName.IsEmpty()) {
        Refuse(u"複写先番組名を入力して下さい", kCaption);
        return;
    }
    // FindOneOf gives the index of the first hit or -1: "News.1" gives 4 and is refused.
    if (m_strNewName.FindOneOf(kForbidden) >= 0) {
        Refuse(u"番組名には次の文字は使えません。\n  \\ / : . , ; * ? \" < > |", kCaption);
        FocusName();
        return;
    }
    // Case is ignored because Windows folder names normally ignore it: with the source "News", the
    // name "NEWS" would be the same folder.
    if (m_strNewName.CompareNoCase(m_strSourceName.GetString()) == 0) {
        Refuse(u"同じ番組は、複写できません", kCaption);
        return;
    }
    CString strChars;
    // On false, strChars holds the characters to name in the message.
    if (!CollectNonAnsiChars(m_strNewName, strChars)) {
        FocusName();
        Refuse(CString(u"番組名には次の文字は使えません。\n  ") + strChars, u"番組の複写");
        return;
    }
    EndDialog(0);
}
