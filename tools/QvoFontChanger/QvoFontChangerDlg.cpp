#include "tools/QvoFontChanger/QvoFontChangerDlg.h"

#include <QApplication>

#include <filesystem>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawListBox.h"
#include "platform/MessageBox.h"

namespace OVRIN::QvoFontChanger {

namespace {

class CListBoxTarget : public ILogListBox {
public:
    explicit CListBoxTarget(CCptDrawListBox& list) : m_list(list) {}
    void AddString(const CString& strLine) override { m_list.AddString(strLine); }
    int GetCount() const override { return m_list.GetCount(); }
    void DeleteString(int nIndex) override { m_list.DeleteString(UINT(nIndex)); }
    void SetTopIndex(int nIndex) override { m_list.SetTopIndex(nIndex); }

private:
    CCptDrawListBox& m_list;
};

} // namespace

CQvoFontChangerDlg::CQvoFontChangerDlg(DefaultFolder* pDefaultFolder, const CString& strExeFolder, QWidget* pParent)
    : CKwTemplateDialog(102, CSize(365, 337), u"メイリオ", 9, pParent), m_strExeFolder(strExeFolder),
      m_pWork(std::make_unique<FontReplaceWork>())
{
    m_pWork->pDefaultFolder.reset(pDefaultFolder);
    setWindowTitle(QString::fromUtf16(u"フォント置換ツール"));
}

CQvoFontChangerDlg::~CQvoFontChangerDlg()
{
    // The list goes with the dialog; the logger keeps only the global log.
    GetLogger().SetListBox(nullptr);
}

BOOL CQvoFontChangerDlg::OnInitDialog()
{
    CKwTemplateDialog::OnInitDialog();
    const DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    CreateItems({
        {0, u"STATIC", u"変換対象", WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 3, 28, 8},
        {IDC_PROGRAM_RADIO, u"BUTTON", u"日付・スタティック", kChild | BS_AUTORADIOBUTTON, 12, 14, 78, 10},
        {IDC_PROGRAM_EDIT, u"EDIT", u"", kChild, 96, 13, 238, 12},
        {IDC_PROGRAM_PICK, u"BUTTON", u". . .", kChild | BS_PUSHBUTTON, 334, 12, 24, 14},
        {IDC_FOLDER_RADIO, u"BUTTON", u"フォルダ選択", kChild | BS_AUTORADIOBUTTON, 12, 33, 57, 10},
        {IDC_FOLDER_EDIT, u"EDIT", u"", kChild, 96, 32, 238, 12},
        {IDC_FOLDER_PICK, u"BUTTON", u". . .", kChild | BS_PUSHBUTTON, 334, 31, 24, 14},
    });
    for (int nID : {IDC_PROGRAM_RADIO, IDC_PROGRAM_PICK, IDC_FOLDER_RADIO, IDC_FOLDER_PICK})
        if (auto* pButton = dynamic_cast<CCptDrawButton*>(GetDlgItem(nID))) pButton->m_nToolProfile = 1;
    m_pLog = new CCptDrawListBox(this);
    m_pLog->SetDlgCtrlID(IDC_LOG);
    PlaceItem(m_pLog, RECT {7, 219, 358, 332});
    m_pLog->show();
    m_pLogTarget = std::make_unique<CListBoxTarget>(*m_pLog);
    GetLogger().SetListBox(m_pLogTarget.get());

    for (int i = 0; i < 2; ++i) m_pWork->providers[i].reset(MakeCWC2Folder(i, m_strExeFolder));
    if (auto* pFolder = dynamic_cast<CButton*>(GetDlgItem(IDC_FOLDER_RADIO))) pFolder->SetCheck(1);
    m_pWork->pDefaultFolder->ApplyToDialog(*this);
    return TRUE;
}

void CQvoFontChangerDlg::HideItem(int nId)
{
    if (CWnd* pItem = GetDlgItem(nId)) pItem->hide();
}

void CQvoFontChangerDlg::SetItemText(int nId, const CString& strText)
{
    if (CWnd* pItem = GetDlgItem(nId)) pItem->SetWindowText(strText);
}

void CQvoFontChangerDlg::BringToForeground()
{
    if (QWidget* pTop = window()) {
        pTop->raise();
        pTop->activateWindow();
    }
}

int RunQvoFontChanger(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The framework's first plain parameter: an option starts with "-"
    // here, since a folder starts with "/".
    CString strFolder;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') continue;
        strFolder = CString(argv[i]);
        break;
    }
    const CString strExeFolder = GetExeFolder();
    const CString strName(std::filesystem::path(argc > 0 ? argv[0] : "QvoFontChanger").stem().string().c_str());
    const InitLogResult log = InitLog(strExeFolder, strName);
    if (log.strLogPath.IsEmpty()) {
        KwMessageBox(log.strError, CString(), MB_OK | MB_ICONERROR);
        DeleteLogger();
        return 0;
    }
    CString s;
    s.Format(u"QvoFontChanger 起動. [Version %s]", GetFileVersionText().GetString());
    GetLogger().Write(0, 7, CString(), s, 2, 1);
    DefaultFolder* pStrategy = strFolder.IsEmpty() ? static_cast<DefaultFolder*>(new DefaultFolderByEnvFile(strExeFolder))
                                                   : new DefaultFolderByCmdLine(strFolder);
    {
        CQvoFontChangerDlg dialog(pStrategy, strExeFolder);
        dialog.DoModal();
    }
    GetLogger().Write(0, 8, CString(), u"メインダイアログを閉じました。", 2, 1);
    DeleteLogger();
    return 0;
}

} // namespace OVRIN::QvoFontChanger
