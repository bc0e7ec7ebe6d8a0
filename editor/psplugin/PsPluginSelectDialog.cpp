#include "editor/psplugin/PsPluginSelectDialog.h"

#include <fstream>
#include <string>

#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/DialogItemSetup.h"
#include "editor/psplugin/PiplReader.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/ProfileIni.h"
#include "platform/WinPath.h"
#include "platform/qt/DocView.h"
#include "system/base/VyrFiles.h"

namespace {

constexpr UINT IDC_PSPLUGIN_LIST = 6901;
constexpr UINT IDC_PSPLUGIN_ADD = 6902;
constexpr UINT IDC_PSPLUGIN_DELETE = 6903;
constexpr DWORD kPsPluginShown = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
// A PiPL sits near the start of a plug-in; a file larger than this is no
// plug-in this dialog lists.
constexpr std::streamoff kPsPluginMaxBytes = 256 << 20;
constexpr int kPsPluginPathMax = 259;

bool ReadPsPluginBytes(const CString& strPath, std::string& bytes)
{
    std::ifstream file(kw::LocalPath(strPath), std::ios::binary | std::ios::ate);
    if (!file) return false;
    const std::streamoff cb = file.tellg();
    if (cb < 0 || cb > kPsPluginMaxBytes) return false;
    bytes.resize(size_t(cb));
    file.seekg(0);
    return bool(file.read(bytes.data(), cb));
}

} // namespace

CPsPluginSelectDialog::CPsPluginSelectDialog(QWidget* pParent)
    : CKwTemplateDialog(267, CSize(262, 150), u"Meiryo UI", 9, pParent), m_lbPlugins(this, LBS_NOTIFY)
{
    setWindowTitle(QString::fromUtf16(u"プラグイン選択"));
    SetDefID(IDOK);
}

CPsPluginSelectDialog::~CPsPluginSelectDialog() = default;

CString CPsPluginSelectDialog::PluginListPath() { return kw::ProgramFolder() + u"Plugin.dat"; }

BOOL CPsPluginSelectDialog::OnInitDialog()
{
    CreateItems({
        {IDC_PSPLUGIN_ADD, u"BUTTON", u"追加...", kPsPluginShown | BS_PUSHBUTTON, 205, 7, 50, 14},
        {IDC_PSPLUGIN_DELETE, u"BUTTON", u"削除", kPsPluginShown | BS_PUSHBUTTON, 205, 25, 50, 14},
        {IDOK, u"BUTTON", u"OK", kPsPluginShown | BS_DEFPUSHBUTTON, 205, 111, 50, 14},
        {IDCANCEL, u"BUTTON", u"キャンセル", kPsPluginShown | BS_PUSHBUTTON, 205, 129, 50, 14},
    });
    SetUpDialogItem(*this, &m_lbPlugins, IDC_PSPLUGIN_LIST, nullptr, RECT{7, 7, 198, 143});
    const CString strList = PluginListPath();
    const int nCount = int(GetPrivateProfileInt(u"8BF", u"path_count", 0, strList.GetString()));
    m_arrPaths.clear();
    m_arrValid.clear();
    m_lbPlugins.ResetContent();
    for (int i = 1; i <= nCount; ++i) {
        CString strKey;
        strKey.Format(u"path_%03d", i);
        char16_t szPath[kPsPluginPathMax + 1] = {};
        GetPrivateProfileString(u"8BF", strKey.GetString(), u"", szPath, kPsPluginPathMax + 1, strList.GetString());
        UINT nValid = 0;
        const CString strText = GetPSPluginInfo(CString(szPath), nValid);
        m_arrPaths.emplace_back(szPath);
        m_arrValid.push_back(nValid);
        m_lbPlugins.AddString(strText);
    }
    SetInitialFocus(&m_lbPlugins);
    return TRUE;
}

BOOL CPsPluginSelectDialog::OnCommand(UINT nID)
{
    switch (nID) {
    case IDC_PSPLUGIN_ADD: OnAdd(); return TRUE;
    case IDC_PSPLUGIN_DELETE: OnDelete(); return TRUE;
    default: return CKwTemplateDialog::OnCommand(nID);
    }
}

void CPsPluginSelectDialog::OnAdd()
{
    CCptDrawFileDialog dlg(TRUE, u".8bf", u"*.8bf", OFN_HIDEREADONLY | OFN_ENABLESIZING,
                           u"Adobe 8BF Filter Files (*.8bf)|*.8bf|All Files (*.*)|*.*||", this);
    if (dlg.DoModal() != IDOK) return;
    const CString strPath = dlg.GetPathName();
    if (strPath.IsEmpty()) return;
    UINT nValid = 0;
    const CString strText = GetPSPluginInfo(strPath, nValid);
    m_arrPaths.push_back(strPath);
    m_arrValid.push_back(nValid);
    m_lbPlugins.AddString(strText);
    SavePluginList();
}

void CPsPluginSelectDialog::OnDelete()
{
    const int nSel = m_lbPlugins.GetCurSel();
    if (nSel < 0 || nSel >= int(m_arrPaths.size())) return;
    if (AfxMessageBox(u"リストから削除しますか？", MB_OKCANCEL) != IDOK) return;
    m_arrPaths.erase(m_arrPaths.begin() + nSel);
    m_arrValid.erase(m_arrValid.begin() + nSel);
    m_lbPlugins.DeleteString(UINT(nSel));
    SavePluginList();
}

void CPsPluginSelectDialog::OnOK()
{
    const int nSel = m_lbPlugins.GetCurSel();
    if (nSel < 0 || nSel >= int(m_arrPaths.size())) {
        AfxMessageBox(u"プラグインが選ばれていません。", MB_OK);
        return;
    }
    if (m_arrValid[size_t(nSel)] == 0) {
        AfxMessageBox(u"有効なプラグインが選ばれていません。", MB_OK);
        return;
    }
    m_strPluginPath = m_arrPaths[size_t(nSel)];
    CKwTemplateDialog::OnOK();
}

void CPsPluginSelectDialog::SavePluginList()
{
    const CString strList = PluginListPath();
    CString strValue;
    strValue.Format(u"%d", int(m_arrPaths.size()));
    WritePrivateProfileString(u"8BF", u"path_count", strValue.GetString(), strList.GetString());
    for (size_t i = 0; i < m_arrPaths.size(); ++i) {
        CString strKey;
        strKey.Format(u"path_%03d", int(i + 1));
        WritePrivateProfileString(u"8BF", strKey.GetString(), m_arrPaths[i].GetString(), strList.GetString());
    }
}

CString CPsPluginSelectDialog::GetPSPluginInfo(const CString& strPath, UINT& nValid)
{
    nValid = 0;
    const CString strFileName = GetPathFileName(strPath);
    CString strText;
    if (!CVyrFiles::FileStat(strPath.GetString())) {
        strText.Format(u"Not Found [ %s ]", strFileName.GetString());
        return strText;
    }
    std::string bytes;
    CPiplInfo info;
    if (ReadPsPluginBytes(strPath, bytes))
        info = ReadPiplInfo(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (!info.bFound) {
        strText.Format(u"Not Plug-in [ %s ]", strFileName.GetString());
        return strText;
    }
    const CString strName(kw::Cp932ToUtf16(info.strName));
    if (!info.bFilter) return strName;
    nValid = 1;
    return info.bNamed ? strName : strFileName;
}
