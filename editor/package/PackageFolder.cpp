#include "editor/package/PackageFolder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "editor/app/AppUtilities.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "engine/drawfile/QvoFile.h"
#include "platform/ComputerName.h"
#include "platform/CrtNumbers.h"
#include "platform/MessageBox.h"
#include "platform/SafeWrite.h"
#include "platform/WinPath.h"
#include "system/base/KwTextFile.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrLog.h"

namespace {

constexpr const char16_t* s_szPackageDat = u"package.dat";
constexpr const char16_t* s_szPackageLoc = u"package.loc";
constexpr UINT s_nLockFlags = CFile::modeCreate | CFile::shareDenyWrite | CFile::modeWrite;   // 0x1021
constexpr UINT s_nHolderFlags = CFile::modeRead | CFile::shareDenyNone;                         // 0x40
constexpr UINT s_nHolderReadBytes = 512;
constexpr const char16_t* s_szHeldElsewhere =
    u"開こうとしているパッケージは「%s」が使用中です\n読み込み専用で開きますか？";

bool IsDirectory(const CString& strPath)
{
    std::error_code ec;
    return std::filesystem::is_directory(kw::LocalPath(strPath), ec);
}

CString StripTrailingBackslashes(const CString& strPath)
{
    CString str = strPath;
    while (!str.IsEmpty() && str[str.GetLength() - 1] == u'\\') str = str.Left(str.GetLength() - 1);
    return str;
}

// The holder text as the lock file holds it: UTF-16LE, no byte-order mark,
// no terminator.
std::vector<BYTE> HolderBytes(const CString& strHolder)
{
    std::vector<BYTE> bytes;
    for (int i = 0; i < strHolder.GetLength(); ++i) {
        const auto ch = static_cast<uint16_t>(strHolder[i]);
        bytes.push_back(static_cast<BYTE>(ch & 0xFF));
        bytes.push_back(static_cast<BYTE>(ch >> 8));
    }
    return bytes;
}

// What CString::Trim takes from a line's end: blanks, TAB to CR and the
// ideographic space.
bool IsTrimmedSpace(char16_t ch) { return ch == u' ' || (ch >= u'\t' && ch <= u'\r') || ch == u'\x3000'; }

// A title the list line would cut (a comma), unquote (a double quote) or
// trim (white space at its end) is written quoted as CCsv reads it back.
CString ListTitleField(const CString& strTitle)
{
    const std::u16string& s = strTitle.str();
    const bool bQuote = s.find_first_of(u",\"") != std::u16string::npos || (!s.empty() && IsTrimmedSpace(s.back()));
    if (!bQuote) return strTitle;
    std::u16string q = u"\"";
    for (char16_t ch : s) {
        if (ch == u'"') q += u'"';
        q += ch;
    }
    q += u'"';
    return CString(q);
}

} // namespace

CPackageFolder::~CPackageFolder() { ReleasePackageLock(); }

CString CPackageFolder::JoinPath(const CString& strFolder, const char16_t* pszName)
{
    CString str;
    str.Format(u"%s\\%s", strFolder.GetString(), pszName);
    return str;
}

int CPackageFolder::AskOperator(const CString& strText, UINT nType) { return KwMessageBox(strText, CString(), nType); }

void CPackageFolder::CloseAndDeleteLock(CFile* pLock)
{
    if (pLock->m_hFile == CFile::hFileNull) return;
    const CString strPath = pLock->GetFilePath();
    CVyrFiles::FileClose(pLock);
    // A peer that took the lock between the close and the delete keeps it:
    // the delete is refused while it holds the file.
    try {
        CFile::Remove(strPath.GetString());
    } catch (CFileException* e) {
        e->Delete();
        pLock->Abort();
    }
}

void CPackageFolder::ReleasePackageLock() { CloseAndDeleteLock(m_pFileLock.get()); }

BOOL CPackageFolder::TakePackageLock(const CString& strFolder, CFile* pLock, CString* pHolder)
{
    const CString strLock = JoinPath(strFolder, s_szPackageLoc);
    if (CVyrFiles::FileOpen(pLock, strLock.GetString(), s_nLockFlags)) {
        CString strComputer = KwGetComputerName().Left(15), strHolder;
        strHolder.Format(u"%s(%s)", strComputer.GetString(), m_strLoginUser.GetString());
        const std::vector<BYTE> bytes = HolderBytes(strHolder);
        if (!bytes.empty()) CVyrFiles::FileWrite(pLock, bytes.data(), 0, static_cast<UINT>(bytes.size()));
        return TRUE;
    }
    // The holder's text, at most 512 bytes of it; the buffer's zeros end it.
    BYTE buffer[1024] = {};
    CFile file;
    UINT nRead = 0;
    if (CVyrFiles::FileOpen(&file, strLock.GetString(), s_nHolderFlags)) {
        nRead = CVyrFiles::FileRead(&file, buffer, s_nHolderReadBytes);
        CVyrFiles::FileClose(&file);
    }
    std::u16string strHolder;
    for (UINT i = 0; i + 1 < std::min<UINT>(nRead + 1, s_nHolderReadBytes); i += 2) {
        const auto ch = static_cast<char16_t>(buffer[i] | (buffer[i + 1] << 8));
        if (ch == 0) break;
        strHolder += ch;
    }
    *pHolder = CString(strHolder);
    return FALSE;
}

int CPackageFolder::LoadFolder(const CString& strPathIn)
{
    const CString strPath = StripTrailingBackslashes(strPathIn);
    if (!IsDirectory(strPath)) return 0;
    const bool bPackage = CVyrFiles::FileStat(JoinPath(strPath, s_szPackageDat).GetString()) != FALSE;
    // The new package's lock is taken before the old one goes, so a refused
    // or cancelled load leaves the shown package locked. Reloading the
    // package whose lock is held keeps that lock.
    const bool bSameLock = IsLockHeld() && strPath.CompareNoCase(m_strCurrentFolder) == 0;
    auto pLockNew = std::make_unique<CFile>();
    int bReadOnly = 0;
    if (bPackage && !bSameLock) {
        CString strHolder;
        if (!TakePackageLock(strPath, pLockNew.get(), &strHolder)) {
            CString strAsk;
            strAsk.Format(s_szHeldElsewhere, strHolder.GetString());
            if (AskOperator(strAsk, MB_OKCANCEL) != IDOK) return 0;
            bReadOnly = 1;
        }
    }
    if (!bSameLock) {
        ReleasePackageLock();
        if (pLockNew->m_hFile != CFile::hFileNull) m_pFileLock = std::move(pLockNew);
    }
    m_strCurrentFolder = strPath;
    m_bReadOnly = bReadOnly;
    ClearRows();
    if (bPackage) ReadPackageList();
    else ReadFolderList();
    // A package shown read-only holds no lock.
    if (m_bListUnread) ReleasePackageLock();
    m_arrThumbnail = std::vector<CKWFrameBuffer>(m_arrKind.size());
    return 1;
}

void CPackageFolder::ClearRows()
{
    m_arrKind.clear();
    m_arrPath.clear();
    m_arrTitle.clear();
    m_arrNumber.clear();
    m_arrThumbnail.clear();
    m_arrSelect.clear();
    m_nAnchorRow = -1;
    m_nResumeRow = -1;
}

// "package.dat" is outside input: each line is trimmed and taken as at
// most two fields, the number converted as the run-time converts it. Every
// line is kept, even past the thousand entries a package may hold, so that
// writing the list back loses none; a row costs a bounded multiple of its
// line. A list of more rows than kMaxListRows is no package's: its rows
// past the limit are not read, and the package shows read-only so that the
// list is never written back without them.
void CPackageFolder::ReadPackageList()
{
    ShowFolderCaption(GetPathFileName(m_strCurrentFolder));
    m_bListUnread = FALSE;
    CKwTextFile file;
    const CString strDat = JoinPath(m_strCurrentFolder, s_szPackageDat);
    if (!CVyrFiles::FileOpenR(&file, strDat.GetString())) {
        // An unread list is never written over: the package shows read-only.
        m_bListUnread = TRUE;
        m_bReadOnly = 1;
    } else {
        CString strLine;
        bool bFirst = true;
        try {
            while (file.ReadString(strLine)) {
                if (bFirst) {
                    bFirst = false;
                    continue;
                }
                strLine.Trim();
                if (strLine.IsEmpty()) continue;
                if (m_arrKind.size() == kMaxListRows) {
                    CString strLog;
                    strLog.Format(u"ReadPackageList(%s): more than %d rows; the rest is not read, the package is read-only",
                                  strDat.GetString(), static_cast<int>(kMaxListRows));
                    CVyrLog::AddGlobalLog(1, 0, u"CPackageFolder", strLog.GetString(), 1);
                    m_bListUnread = TRUE;
                    m_bReadOnly = 1;
                    break;
                }
                const int nNumber = _wtoi(CQvoFile::CSV_Read(strLine, 0).GetString());
                const CString strTitle = CQvoFile::CSV_Read(strLine, 1);
                const UINT nNumberU = static_cast<UINT>(nNumber);
                CString strEntry;
                if (nNumberU != SEPARATOR_NUMBER) strEntry.Format(u"%s\\%03d.qvo", m_strCurrentFolder.GetString(), nNumber);
                m_arrKind.push_back(nNumberU == SEPARATOR_NUMBER ? kindSeparator : kindEntry);
                m_arrPath.push_back(strEntry);
                m_arrTitle.push_back(strTitle);
                m_arrNumber.push_back(nNumberU);
            }
        } catch (CFileException* e) {
            e->Delete();
            m_bListUnread = TRUE;
            m_bReadOnly = 1;
        }
        CVyrFiles::FileClose(&file);
    }
    m_nViewMode = 0;
    OnViewModeChanged();
}

void CPackageFolder::ReadFolderList()
{
    ShowFolderCaption(GetPathFileName(m_strCurrentFolder));
    CStringArray names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(kw::LocalPath(m_strCurrentFolder), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code ecDir;
        if (!it->is_directory(ecDir)) continue;
        const std::u8string strName = it->path().filename().u8string();
        names.push_back(CString(std::string(strName.begin(), strName.end())));
    }
    // NTFS lists names without regard to case; so does the pane.
    SortStringArray(names);
    for (const CString& strName : names) {
        const CString strSub = JoinPath(m_strCurrentFolder, strName.GetString());
        UINT nKind = kindFolder;
        if (CVyrFiles::FileStat(JoinPath(strSub, s_szPackageDat).GetString()))
            nKind = CVyrFiles::FileStat(JoinPath(strSub, s_szPackageLoc).GetString()) ? kindLockedPackage : kindPackage;
        m_arrKind.push_back(nKind);
        m_arrPath.push_back(strSub);
        m_arrTitle.push_back(strName);
        m_arrNumber.push_back(0);
    }
    m_nViewMode = 1;
    OnViewModeChanged();
}

// The list is written beside "package.dat" and renamed over it, so a write
// that fails on the way (a full disk) leaves the old list whole and answers
// 0; the text goes through the text-file class as before, in its encoding.
int CPackageFolder::WritePackageList()
{
    if (m_bReadOnly || m_bListUnread) return 0;
    kw::CTempBeside temp;
    if (kw::CreateTempBeside(JoinPath(m_strCurrentFolder, s_szPackageDat), temp) != CFileException::none) return 0;
    temp.m_file.Abort();
    CKwTextFile file;
    if (!CVyrFiles::FileOpenW(&file, CString(temp.GetTempPath()).GetString())) return 0;
    CString strLine;
    strLine.Format(u"%d\n", GetRowCount());
    int bOk = CVyrFiles::FileWriteString(&file, strLine.GetString());
    for (int i = 0; bOk && i < GetRowCount(); ++i) {
        strLine.Format(u"%03d,%s\n", static_cast<int>(m_arrNumber[i]), ListTitleField(m_arrTitle[i]).GetString());
        bOk = CVyrFiles::FileWriteString(&file, strLine.GetString());
    }
    try {
        file.Close();
    } catch (CFileException* e) {
        e->Delete();
        bOk = 0;
    }
    CVyrFiles::FileClose(&file);
    return bOk && kw::CommitTempFile(temp) == CFileException::none ? 1 : 0;
}

int CPackageFolder::AllocateEntryNumber() const
{
    for (UINT n = 0; n <= 999; ++n)
        if (std::find(m_arrNumber.begin(), m_arrNumber.end(), n) == m_arrNumber.end()) return static_cast<int>(n);
    return -1;
}

int CPackageFolder::ReadQvoVideoType(const CString& strPath)
{
    if (strPath.IsEmpty() || !CVyrFiles::FileStat(strPath.GetString())) return -1;
    CFile file;
    if (!CVyrFiles::FileOpenR(&file, strPath.GetString())) return -1;
    CString strLine;
    int nGot = 0;
    try {
        nGot = CQvoFile::ReadHeadLine(strLine, &file, 0, CQvoFile::kHeadLineBytes);
    } catch (CFileException* e) {
        e->Delete();
    }
    CVyrFiles::FileClose(&file);
    if (!nGot) return -1;
    const CString strTag = CQvoFile::CSV_Read(strLine, 0);
    int nField = -1;
    if (strTag == u"QVO4" || strTag == u"QVO3") nField = 3;
    else if (strTag == u"QVO2") nField = 8;
    if (nField < 0) return -1;
    return _wtoi(CQvoFile::CSV_Read(strLine, nField).GetString());
}
