/*
 * Shows one edit, a label and two buttons, and hands the typed text on to the parent. OnInitDialog
 * places the controls, puts the last text back and wires them up. After that OnTextChanged
 * switches the find button, and a click or IDOK goes through OnCommand to OnFindNext, which stores
 * the text and posts the message. m_pEngine gives the colour and font; while it is null, a
 * built-in colour is used and the edit keeps its own font.
 */
#include "programme/windows/FindProgramDialog.h"

#include <QLineEdit>

#include "platform/MessageTarget.h"
#include "platform/qt/Gdi.h"
#include "programme/data/QvsScSelectInit.h"

namespace {

constexpr COLORREF kDefaultBack = 0x555555;
constexpr const char16_t* kCaption = u"番組検索";

} // namespace

CFindProgramDialog::CFindProgramDialog(CWnd* pParent)
    : CKwTemplateDialog(IDD, CSize(250, 44), u"MS Shell Dlg", 9, pParent), m_pParentWnd(pParent),
      m_btnFind(this), m_btnCancel(this), m_label(this), m_edit(this, ES_AUTOHSCROLL)
{
    SetWindowText(CString(kCaption));
    setWindowTitle(QString::fromUtf16(kCaption));
}

CFindProgramDialog::~CFindProgramDialog() = default;

BOOL CFindProgramDialog::OnInitDialog()
{
    const struct {
        CWnd* pWnd;
        int nID;
        RECT rc;
    } places[] = {
        {&m_label, IDC_LABEL, {7, 7, 87, 19}},
        {&m_edit, IDC_TEXT, {7, 22, 180, 36}},
        {&m_btnFind, IDOK, {187, 7, 243, 21}},
        {&m_btnCancel, IDCANCEL, {187, 24, 243, 38}},
    };
    for (const auto& p : places) {
        PlaceItem(p.pWnd, p.rc);
        // The ID has to be set before the button loop below, which reads it back and captures it
        // for the click handler.
        p.pWnd->SetDlgCtrlID(p.nID);
        p.pWnd->show();
    }
    // 1. the last search's text
    m_edit.SetWindowText(m_strSearchText);
    // 2. the buttons
    const struct { CKWButton* p; const char16_t* psz; } pushes[] = {{&m_btnFind, u"次を検索(&F)"},
                                                                     {&m_btnCancel, u"キャンセル"}};
    for (const auto& b : pushes) {
        b.p->m_nStyle = 0;
        b.p->SetColorType(0);
        b.p->m_strText = b.psz;
        b.p->SetWindowText(CString(b.psz));
        b.p->m_nFontSize = 100;
        const UINT nID = static_cast<UINT>(b.p->GetDlgCtrlID());
        b.p->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(nID);
        });
    }
    // 3. the label
    const COLORREF crBack = m_pEngine != nullptr ? m_pEngine->GetColor(2) : kDefaultBack;
    m_label.m_nFontSize = 100;
    m_label.m_crTop = m_label.m_crBottom = m_label.m_crFrame = crBack;
    m_label.SetText(u"検索する番組名");
    // 4. the edit: the engine's font, the system's edit colours
    if (m_pEngine != nullptr) m_edit.setFont(m_pEngine->GetFont(0));
    m_edit.m_bLightLook = true;
    m_edit.Invalidate();
    // OnInitDialog runs again at each opening while the edit stays the same object. A second
    // connect would call OnTextChanged twice for one change.
    if (!m_bConnected) {
        if (auto* pField = qobject_cast<QLineEdit*>(m_edit.GetField())) {
            QObject::connect(pField, &QLineEdit::textChanged, this, [this] { OnTextChanged(); });
            m_bConnected = true;
        }
    }
    // At the first opening the text was put back before the signal was connected, so the button's
    // state is set here by hand.
    OnTextChanged();
    SetInitialFocus(&m_edit);
    return TRUE;
}

void CFindProgramDialog::OnTextChanged()
{
    m_btnFind.EnableButton(!m_edit.GetWindowText().IsEmpty());
    m_btnFind.Invalidate(FALSE);
}

BOOL CFindProgramDialog::OnCommand(UINT nID)
{
    if (nID == IDOK) {
        // Enter as well as the button: the dialog stays open either way.
        if (m_btnFind.IsWindowEnabled()) OnFindNext();
        return TRUE;
    }
    return CKwTemplateDialog::OnCommand(nID);
}

void CFindProgramDialog::OnFindNext()
{
    // Stored before the post: PostMessage returns at once, and GetSearchText must already give the
    // new text when the parent gets round to the message.
    m_strSearchText = m_edit.GetWindowText();
    if (m_pParentWnd != nullptr) ::PostMessage(m_pParentWnd->GetSafeHwnd(), WM_FIND_NEXT_PROGRAM, 0, 0);
}

void CFindProgramDialog::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, m_pEngine != nullptr ? m_pEngine->GetColor(2) : kDefaultBack);
}
