#include "editor/tools/VyrRenderLockDialog.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>

#include "editor/controls/CptDrawMsgBox.h"
#include "editor/controls/EditorShared.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/qt/DocView.h"
#include "platform/qt/Gdi.h"

namespace {

constexpr UINT IDC_LOCK_QUESTION = 9601;
constexpr UINT IDC_LOCK_ICON = 9602;
constexpr UINT IDC_LOCK_DELETE = 9603;
constexpr UINT IDC_LOCK_INSERT_SAVE = 9604;
constexpr DWORD kLockShown = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

} // namespace

CVyrRenderLockDialog::CVyrRenderLockDialog(QWidget* pParent)
    : CKwTemplateDialog(306, CSize(250, 92), u"Meiryo UI", 9, pParent)
{
    SetCtlColorHandler(OnDialogStaticCtlColor);
    setWindowTitle(QString::fromUtf16(u"プラグインロック確認"));
}

CVyrRenderLockDialog::~CVyrRenderLockDialog() = default;

BOOL CVyrRenderLockDialog::OnInitDialog()
{
    CreateItems({
        {IDC_LOCK_ICON, u"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_ICON | SS_CENTERIMAGE, 10, 10, 21, 20},
        {IDC_LOCK_QUESTION, u"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_LEFT, 40, 10, 203, 36},
        {IDC_LOCK_DELETE, u"BUTTON", u"ロックを今後表示しない", kLockShown | BS_PUSHBUTTON, 7, 52, 96, 14},
        {IDC_LOCK_INSERT_SAVE, u"BUTTON", u"別素材として挿入保存", WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, 7, 71, 96, 14},
        {IDOK, u"BUTTON", u"OK", kLockShown | BS_PUSHBUTTON, 139, 71, 50, 14},
        {IDCANCEL, u"BUTTON", u"キャンセル", kLockShown | BS_DEFPUSHBUTTON, 193, 71, 50, 14},
    });
    // Icon 129 is the system's warning sign.
    if (CWnd* pIcon = GetDlgItem(static_cast<int>(IDC_LOCK_ICON))) {
        const int nSize = GetSystemMetrics(SM_CXICON);
        auto* pLabel = new QLabel(pIcon);
        pLabel->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(nSize, nSize));
        pLabel->setGeometry(0, 0, pIcon->width(), pIcon->height());
        pLabel->setAlignment(Qt::AlignCenter);
    }
    CString strQuestion;
    strQuestion.Format(m_nMode == 0 ? u"%s プラグインで使用しているテロップです。\n変更することで編集結果に影響を及ぼす場合があります。\n編集を行いますか？"
                                    : u"%s プラグインで使用しているテロップです。\n変更することで編集結果に影響を及ぼす場合があります。\n保存しますか？",
                       m_strHostName.GetString());
    GetDlgItem(static_cast<int>(IDC_LOCK_QUESTION))->SetWindowText(strQuestion);
    GetDlgItem(static_cast<int>(IDC_LOCK_INSERT_SAVE))->setVisible(m_nMode != 0);
    SetDefID(IDCANCEL);
    SetInitialFocus(GetDlgItem(IDCANCEL));
    return TRUE;
}

BOOL CVyrRenderLockDialog::OnCommand(UINT nID)
{
    if (nID == IDC_LOCK_DELETE) {
        OnDeleteLock();
        return TRUE;
    }
    if (nID == IDC_LOCK_INSERT_SAVE) {
        OnInsertSave();
        return TRUE;
    }
    return CKwTemplateDialog::OnCommand(nID);
}

void CVyrRenderLockDialog::OnDeleteLock()
{
    if (AfxMessageBox(u"他の端末でもロック情報が表示されなくなりますが\nロック情報を削除してよろしいですか？",
                      MB_OKCANCEL | MB_DEFBUTTON2) != IDOK)
        return;
    AddLogFormat(0, 5, u"CVyrRenderLockDialog", 1, u"DeleteFile(%s)", m_strLockFile.GetString());
    try {
        CFile::Remove(m_strLockFile.GetString());
    } catch (CFileException* e) {
        e->Delete();
        AddLogFormat(0, 5, u"CVyrRenderLockDialog", 1, u"DeleteFile(%s) = Error", m_strLockFile.GetString());
    }
    EndDialog(IDOK);
}

void CVyrRenderLockDialog::OnInsertSave()
{
    m_bInsertSave = 1;
    EndDialog(IDOK);
}
