/*
 * Builds and runs a modal question with five buttons, whose control IDs double as the dialog's
 * results. OnInitDialog creates the buttons and labels from two small tables, skinned when an
 * engine is set and plain otherwise. A click travels through the button's notify handler to
 * OnCommand, which ends the dialog with that ID. OnPaint fills the background to match the skinned
 * labels.
 */
#include "programme/editors/CopyConflictBox.h"

#include "platform/qt/Gdi.h"
#include "programme/controls/KWButton.h"
#include "programme/controls/KWStatic.h"
#include "programme/data/QvsScSelectInit.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

namespace {

using B = CMessageBox;

const struct {
    int nID;
    const char16_t* pszText;
    RECT rc;   // dialog units
} s_buttons[] = {
    {B::IDC_CLEAR, u"はい(&Y)", {8, 56, 60, 70}},
    {B::IDC_OVERWRITE, u"いいえ(&N)", {64, 56, 116, 70}},
    {B::IDC_CLEAR_ALL, u"すべてクリア", {120, 56, 172, 70}},
    {B::IDC_OVERWRITE_ALL, u"すべて上書き", {176, 56, 228, 70}},
    {B::IDC_SKIP, u"スキップ", {232, 56, 282, 70}},
};

// Drops one final backslash and leaves an empty text empty: "C:\DATA\" becomes "C:\DATA".
CString WithoutFinalBackslash(const CString& strPath)
{
    CString str;
    str.Format(u"%s", strPath.GetString());
    if (!str.IsEmpty() && str[str.GetLength() - 1] == u'\\') str = str.Left(str.GetLength() - 1);
    return str;
}

} // namespace

CMessageBox::CMessageBox(const CString& strPath, QWidget* pParent)
    : CKwTemplateDialog(IDD, CSize(291, 77), u"MS UI Gothic", 9, pParent), m_strPath(WithoutFinalBackslash(strPath))
{
    SetWindowText(CString(u"コピー"));
    SetDefID(IDC_CLEAR);
}

CMessageBox::~CMessageBox() = default;

BOOL CMessageBox::OnInitDialog()
{
    // Controls of an earlier run are destroyed first, so initialising again does not leave two
    // sets in the window.
    m_controls.clear();
    const bool bSkinned = m_pEngine != nullptr;
    const COLORREF crFace = bSkinned ? m_pEngine->GetColor(2) : 0;
    for (const auto& b : s_buttons) {
        std::unique_ptr<CWnd> p;
        if (bSkinned) {
            auto pButton = std::make_unique<CKWButton>(this);
            pButton->m_nStyle = 0;
            pButton->SetColorType(0);
            pButton->m_nFontSize = 90;
            pButton->m_strText = b.pszText;
            p = std::move(pButton);
        } else {
            p = std::make_unique<CButton>(this, BS_PUSHBUTTON);
        }
        const UINT nID = static_cast<UINT>(b.nID);
        // The ID is captured by value because the handler is called long after this loop has
        // ended.
        static_cast<CButton*>(p.get())->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(nID);
        });
        p->SetDlgCtrlID(b.nID);
        p->SetWindowText(CString(b.pszText));
        // Ownership goes to m_controls here and p is empty afterwards, so the placing below has to
        // use back().
        m_controls.push_back(std::move(p));
        PlaceItem(m_controls.back().get(), b.rc);
    }
    const struct {
        int nID;
        CString strText;
        RECT rc;
    } statics[] = {
        {IDC_ICON, CString(), {8, 18, 28, 42}},
        {IDC_PATH, m_strPath, {40, 40, 284, 52}},
        {IDC_TEXT1, CString(u"コピー先に同一フォルダが存在します。"), {40, 8, 188, 22}},
        {IDC_TEXT2, CString(u"コピー先をクリアしますか？"), {40, 22, 188, 36}},
    };
    // The labels follow the same pattern as the buttons, but without a notify handler. The path
    // label shows the member that the constructor already trimmed.
    for (const auto& s : statics) {
        std::unique_ptr<CWnd> p;
        if (bSkinned) {
            auto pStatic = std::make_unique<KWStatic>(this);
            pStatic->m_nFontSize = 90;
            pStatic->m_crTop = pStatic->m_crBottom = crFace;
            pStatic->m_nFormat = 0;   // left; the painted static centres by default
            pStatic->m_strText = s.strText;
            p = std::move(pStatic);
        } else {
            p = std::make_unique<CStatic>(this, SS_LEFT);
        }
        p->SetDlgCtrlID(s.nID);
        p->SetWindowText(s.strText);
        m_controls.push_back(std::move(p));
        PlaceItem(m_controls.back().get(), s.rc);
    }
    if (bSkinned) {
        const QImage icon = QApplication::style()
                                ->standardIcon(QStyle::SP_MessageBoxQuestion)
                                .pixmap(32, 32)
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32);
        // The label receives a bare pointer to the image list, so the list is kept in a member and
        // not in a local. Without an engine no picture is set and the icon label stays blank.
        m_pIconList = std::make_unique<CKwImageList>(CKwImageList{32, 32, {icon}});
        if (auto* pIcon = dynamic_cast<KWStatic*>(GetDlgItem(IDC_ICON))) {
            pIcon->SetIconImage(m_pIconList.get());
            pIcon->EnableWindow(FALSE);
        }
    }
    for (const auto& p : m_controls) p->show();
    return TRUE;
}

BOOL CMessageBox::OnCommand(UINT nID)
{
    switch (nID) {
    case IDC_CLEAR:
    case IDC_OVERWRITE:
    case IDC_CLEAR_ALL:
    case IDC_OVERWRITE_ALL:
    case IDC_SKIP:
        // The ID itself is the answer the owner gets from the modal run, so changing a button's ID
        // changes what callers must compare with.
        EndDialog(static_cast<int>(nID));
        return TRUE;
    case IDOK:
        // Enter without a focused button runs the default button.
        EndDialog(IDC_CLEAR);
        return TRUE;
    default:
        return CKwTemplateDialog::OnCommand(nID);
    }
}

void CMessageBox::OnPaint()
{
    if (m_pEngine == nullptr) {
        CKwTemplateDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    // The same engine colour fills the labels, so they show no edges against the dialog.
    dc.FillSolidRect(rc, m_pEngine->GetColor(2));
}
