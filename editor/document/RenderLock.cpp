#include "editor/document/RenderLock.h"

#include "editor/app/PluginFlag.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/tools/VyrRenderLockDialog.h"
#include "engine/scenestore/Csv.h"
#include "platform/File.h"
#include "system/base/KwTextFile.h"

namespace {

// Open flags of CKwTextFile: read, deny none, encoding by byte-order mark.
constexpr UINT kLockFileRead = 0x1 | 0x100 | 0x10000;

// The host's name goes into the question shown to the operator: no line
// break or other control character of the file may reshape it.
CString CleanHostName(const CString& strField)
{
    CString str = strField.Left(s_nMaxHostName);
    for (int i = 0; i < str.GetLength(); ++i)
        if (str[i] < 0x20 || str[i] == 0x7F) str.SetAt(i, u' ');
    return str;
}

} // namespace

int ReadRenderLockFile(const CString& strLockPath, CString& strHost)
{
    strHost.Empty();
    CFileStatus status;
    if (!CFile::GetStatus(strLockPath.GetString(), status)) return -1;
    if (status.m_size > s_nMaxLockFileBytes) return 1;
    CKwTextFile file;
    if (file.Open(strLockPath.GetString(), kLockFileRead) != 1) return -1;
    CString strLine;
    int nFound = 0;
    try {
        nFound = file.ReadString(strLine) != 0 ? 1 : 0;
    } catch (CFileException* e) {
        // A file that cannot be read still tells of a lock.
        e->Delete();
        nFound = 1;
        strLine.Empty();
    }
    file.Abort();
    if (nFound == 0) return 0;
    CCsv csv(strLine);
    csv.GetWord();
    strHost = CleanHostName(csv.GetWord());
    return 1;
}

int CheckRenderLock(const CString& strDrawFile, int nMode, RENDER_LOCK_RESULT* pResult)
{
    if (pResult != nullptr) pResult->bInsertSave = 0;
    if (GetPluginFlag() == 1) return 1;
    const CString strLock = ReplacePathExtension(strDrawFile, CString(u".lck2"));
    CString strHost;
    if (ReadRenderLockFile(strLock, strHost) != 1) return 1;
    CVyrRenderLockDialog dlg;
    dlg.m_nMode = nMode;
    dlg.m_strLockFile = strLock;
    dlg.m_strHostName = strHost;
    if (dlg.DoModal() != IDOK) return 0;
    if (pResult != nullptr) pResult->bInsertSave = dlg.m_bInsertSave;
    return 1;
}
