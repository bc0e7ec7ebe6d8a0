/*
 * Lets the user edit a page's title, icon and lock and accepts the title only if it can name a
 * page file. The caller fills in the folder, the values and, for an existing page, the original
 * title before the dialog runs, and reads the values back after IDOK. Typing runs CheckTitle,
 * which stores the text and shows its status; OnOK runs it once more and keeps the dialog open on
 * a bad title.
 */
#include "editor/palettes/StylePalettePageDialog.h"

#include <QLineEdit>

#include "editor/controls/CptDrawFileDialog.h"
#include "editor/palettes/StylePaletteData.h"
#include "platform/File.h"
#include "platform/qt/DocView.h"

namespace {

void PlacePageItem(CStylePalettePageDialog& dlg, CWnd& wnd, int nID, const char16_t* pszText, int x, int y, int cx,
                   int cy)
{
    wnd.setParent(&dlg);
    wnd.SetDlgCtrlID(nID);
    if (pszText != nullptr) wnd.SetWindowText(CString(pszText));
    wnd.setFont(dlg.font());
    // Position and size become corners: the title edit with 49, 7, 96, 12 gets right 145 and
    // bottom 19.
    dlg.PlaceItem(&wnd, RECT{x, y, x + cx, y + cy});
    wnd.show();
}

} // namespace

CStylePalettePageDialog::CStylePalettePageDialog(QWidget* pParent)
    : CKwTemplateDialog(270, CSize(186, 74), u"Meiryo UI", 9, pParent), m_stTitleLabel(nullptr, SS_RIGHT),
      m_stStatus(nullptr, SS_CENTER), m_stIconLabel(nullptr, SS_RIGHT), m_btPageLock(nullptr, BS_AUTOCHECKBOX),
      m_btOK(nullptr, BS_DEFPUSHBUTTON)
{
    setWindowTitle(QStringLiteral("パレットページ設定"));
}

CStylePalettePageDialog::~CStylePalettePageDialog() = default;

BOOL CStylePalettePageDialog::OnInitDialog()
{
    PlacePageItem(*this, m_stTitleLabel, 7102, u"タイトル : ", 7, 9, 40, 9);
    PlacePageItem(*this, m_edTitle, 7103, nullptr, 49, 7, 96, 12);
    PlacePageItem(*this, m_stStatus, 7104, u"", 148, 9, 31, 9);
    PlacePageItem(*this, m_stIconLabel, 7105, u"アイコン : ", 7, 27, 40, 9);
    PlacePageItem(*this, m_cbIcon, 7106, nullptr, 49, 25, 60, 80);
    PlacePageItem(*this, m_btPageLock, 7107, u"ページロック", 118, 26, 61, 10);
    PlacePageItem(*this, m_btOK, IDOK, u"OK", 75, 53, 50, 14);
    PlacePageItem(*this, m_btCancel, IDCANCEL, u"キャンセル", 129, 53, 50, 14);
    for (const char16_t* pszType : {u"タイプ０", u"タイプ１", u"タイプ２", u"タイプ３", u"タイプ４", u"タイプ５"})
        m_cbIcon.AddString(CString(pszType));
    m_edTitle.SetWindowText(m_strTitle);
    m_cbIcon.SetCurSel(m_nIcon);
    m_btPageLock.SetCheck(m_nPageLock ? 1 : 0);
    // Connected after the title was put in, so opening the dialog does not run the check and the
    // status stays blank until the text changes.
    if (auto* pLine = qobject_cast<QLineEdit*>(m_edTitle.GetField()); pLine != nullptr)
        QObject::connect(pLine, &QLineEdit::textChanged, this, [this] { CheckTitle(); });
    // Icon and lock are copied to the members as they change, so closing with OK has nothing left
    // to collect.
    m_cbIcon.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) m_nIcon = m_cbIcon.GetCurSel();
    });
    m_btPageLock.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) m_nPageLock = m_btPageLock.GetCheck();
    });
    m_btOK.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) OnCommand(IDOK);
    });
    m_btCancel.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) OnCommand(IDCANCEL);
    });
    SetDefID(IDOK);
    SetInitialFocus(&m_edTitle);
    return TRUE;
}

bool CStylePalettePageDialog::CheckTitle()
{
    m_strTitle = m_edTitle.GetWindowText();
    const char16_t* pszStatus = u"";
    bool bValid = false;
    if (m_strTitle.IsEmpty()) {
        // Tested first, because a new page has an empty m_strOrgTitle that an empty title would
        // otherwise match.
        pszStatus = u"NG";
    } else if (m_strTitle.CompareNoCase(m_strOrgTitle) == 0) {
        // A page may keep its own title, even in other letter case. This has to come before the
        // disk lookup, which would find the page's own file and report it as taken.
        bValid = true;
    } else if (const int nCheck = CheckFileName(m_strTitle); nCheck == 2) {
        pszStatus = u"予約";
    } else if (nCheck != 0 || m_strTitle == u"." || m_strTitle == u"..") {
        // "." and ".." name the folder itself, not a page file in it.
        pszStatus = u"NG";
    } else {
        // The disk is asked only for names that passed the other tests.
        CFileStatus status;
        if (CFile::GetStatus(CStylePaletteData::MakePagePath(m_strFolder, m_strTitle), status)) pszStatus = u"既存";
        else bValid = true;
    }
    m_stStatus.SetWindowText(CString(pszStatus));
    return bValid;
}

void CStylePalettePageDialog::OnOK()
{
    // The check is repeated because the title may not have been touched, or a file of that name
    // may have appeared since the last keystroke.
    if (!CheckTitle()) {
        AfxMessageBox(u"タイトルが有効ではありません。", MB_OK);
        return;
    }
    EndDialog(IDOK);
}
