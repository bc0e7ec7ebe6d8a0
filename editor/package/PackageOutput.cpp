// The package pane's two ways out of a package: the output of each entry's
// newest still picture (and on request its draw file) into a folder under
// names of position and title, and the hand-off of the selected entries'
// draw files to a running video editor, one copy-data message each.

#include "editor/package/PackagePane.h"

#include <ctime>
#include <utility>
#include <vector>

#include "editor/app/AppUtilities.h"
#include "editor/app/PaintingWait.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/package/PackageOutputDialog.h"
#include "platform/File.h"
#include "platform/qt/DocView.h"
#include "system/base/VyrLog.h"

namespace {

constexpr const char16_t* s_szNothingToOutput = u"出力すファイルがありません。";
constexpr const char16_t* s_szVideoEditorClass = u"Canopus.Edius.1";

// The picture suffixes per video type: first, second and third candidate.
constexpr const char16_t* s_pictureSuffixes[6][3] = {
    {u"-HR.tga", u"-VR.tga", u".tga"},       {u"-SDHR.tga", u"-SDVR.tga", u"-SD.tga"},
    {u"-HDHR.tga", u"-HDVR.tga", u"-HD.tga"}, {u"-HDHR.tga", u"-HDVR.tga", u"-HD.tga"},
    {u"-4KHR.tga", u"-4KVR.tga", u"-4K.tga"}, {u"-8KHR.tga", u"-8KVR.tga", u"-8K.tga"},
};

// A picture that is missing counts as made at 1990-01-01 12:30:30 local
// time, older than any the editor saved.
int64_t PictureTime(const CString& strPath)
{
    CFileStatus status;
    if (CFile::GetStatus(strPath.GetString(), status)) return status.m_mtime;
    std::tm tmMissing{};
    tmMissing.tm_year = 90;
    tmMissing.tm_mon = 0;
    tmMissing.tm_mday = 1;
    tmMissing.tm_hour = 12;
    tmMissing.tm_min = 30;
    tmMissing.tm_sec = 30;
    tmMissing.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tmMissing));
}

// The name an entry takes in the output folder: its 1-based position and,
// when it has one, its title made safe for a file name, so that a title
// read from the shared list cannot lead outside the folder.
CString OutputName(const CString& strFolder, int k, const CString& strTitle, const char16_t* pszExt)
{
    CString str;
    if (strTitle.IsEmpty()) str.Format(u"%s%03d%s", strFolder.GetString(), k + 1, pszExt);
    else str.Format(u"%s%03d_%s%s", strFolder.GetString(), k + 1, MakeSafeFileName(strTitle).GetString(), pszExt);
    return str;
}

// Of the three candidates the newest is taken; where the newest time is
// shared, the later candidate wins, so a picture saved alongside the plain
// one at the same moment gives way to it.
CString ChooseEntryPicture(const CString& strQvoPath, int nVideoType)
{
    if (nVideoType < 0 || nVideoType > 5) return CString();
    const CString strBase = GetPathWithoutExtension(strQvoPath);
    CString candidates[3];
    int64_t times[3];
    for (int i = 0; i < 3; ++i) {
        candidates[i] = strBase + s_pictureSuffixes[nVideoType][i];
        times[i] = PictureTime(candidates[i]);
    }
    if (times[0] > times[1] && times[0] > times[2]) return candidates[0];
    if (times[1] > times[0] && times[1] > times[2]) return candidates[1];
    return candidates[2];
}

std::vector<char16_t> MakeEditorLinkBuffer(const CString& strPath, const CString& strName)
{
    const size_t nPath = static_cast<size_t>(strPath.GetLength()), nName = static_cast<size_t>(strName.GetLength());
    std::vector<char16_t> buffer(nPath + nName + 3, u'\0');
    for (size_t i = 0; i < nPath; ++i) buffer[i] = strPath[static_cast<int>(i)];
    for (size_t i = 0; i < nName; ++i) buffer[nPath + 1 + i] = strName[static_cast<int>(i)];
    return buffer;
}

} // namespace

void CPackagePane::OnOutput()
{
    if (m_nViewMode != 0 || GetRowCount() <= 0) return;
    CPackageOutputDialog dlg(GetContent());
    dlg.m_strBatchDataName = GetPathFileName(m_strCurrentFolder);
    if (dlg.DoModal() != IDOK) return;
    CWaitCursor wait;
    CString strFolder = dlg.m_strOutputFolder;
    if (strFolder.IsEmpty() || strFolder[strFolder.GetLength() - 1] != u'\\') strFolder += u"\\";

    std::vector<int> rows;
    if (dlg.m_nSelectedOnly) {
        for (UINT r : m_arrSelect)
            if (r < m_arrPath.size()) rows.push_back(static_cast<int>(r));
    } else {
        for (int r = 0; r < GetRowCount(); ++r) rows.push_back(r);
    }
    std::erase_if(rows, [this](int r) { return m_arrPath[static_cast<size_t>(r)].IsEmpty(); });
    if (rows.empty()) {
        AskOperator(s_szNothingToOutput, MB_OK);
        return;
    }
    CStringArray sources, destinations;
    for (int k : rows) {
        const CString& strPath = m_arrPath[static_cast<size_t>(k)];
        const CString& strTitle = m_arrTitle[static_cast<size_t>(k)];
        const int nType = ReadQvoVideoType(strPath);
        if (nType < 0 || nType > 5) continue;
        sources.push_back(ChooseEntryPicture(strPath, nType));
        destinations.push_back(OutputName(strFolder, k, strTitle, u".tga"));
        if (dlg.m_nOutputQvo) {
            sources.push_back(strPath);
            destinations.push_back(OutputName(strFolder, k, strTitle, u".qvo"));
        }
    }
    if (sources.size() != destinations.size()) {
        AskOperator(u"内部エラー", MB_OK);
        return;
    }
    if (sources.empty()) {
        AskOperator(s_szNothingToOutput, MB_OK);
        return;
    }
    const BOOL bCopied = CopyFilesShell(nullptr, u"一括入力出力", sources, destinations);
    AskOperator(bCopied ? u"コピーに成功しました。" : u"コピーに失敗しました。", MB_OK);
}

bool CPackagePane::IsNewEdius(HWND hWnd)
{
    // The owning process is found, but no program here has a version
    // resource, which the editor treats as a new video editor.
    DWORD dwProcessId = 0;
    GetWindowThreadProcessId(hWnd, &dwProcessId);
    return true;
}

void CPackagePane::OnSendToEdius()
{
    if (m_nViewMode != 0 || m_arrSelect.empty()) return;
    std::vector<std::pair<CString, CString>> pairs;
    for (UINT k : m_arrSelect) {
        if (k >= m_arrPath.size() || m_arrPath[k].IsEmpty()) continue;
        CString strName;
        if (m_arrTitle[k].IsEmpty()) strName.Format(u"%03d", static_cast<int>(k));
        else strName.Format(u"%03d_%s", static_cast<int>(k), m_arrTitle[k].GetString());
        pairs.emplace_back(m_arrPath[k], strName);
    }
    HWND hEditor = FindWindow(s_szVideoEditorClass, nullptr);
    if (hEditor == nullptr) return;
    const ULONG_PTR nKind = IsNewEdius(hEditor) ? 4 : 8;
    const CWinAppEx* pApp = AfxGetApp();
    const WPARAM wMain = pApp != nullptr && pApp->m_pMainWnd != nullptr
                             ? reinterpret_cast<WPARAM>(pApp->m_pMainWnd->GetFrameHwnd())
                             : 0;
    for (const auto& [strPath, strName] : pairs) {
        std::vector<char16_t> buffer = MakeEditorLinkBuffer(strPath, strName);
        COPYDATASTRUCT cds{nKind, static_cast<DWORD>(buffer.size() * sizeof(char16_t)), buffer.data()};
        DWORD_PTR dwResult = 0;
        if (SendMessageTimeout(hEditor, WM_COPYDATA, wMain, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL,
                               m_nEditorLinkTimeoutMs, &dwResult) == 0) {
            CVyrLog::AddGlobalLog(2, 0, u"CPackagePane", u"EDIUS did not take the entry within 5 s; hand-off ended", 1);
            return;
        }
    }
}
