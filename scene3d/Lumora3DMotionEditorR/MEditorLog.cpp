/*
 * Formats one message, stamps it with the local time and appends it as one line to the log file of
 * that hour. WriteMELog does all the work; the two dialog functions only feed it fixed texts. The
 * file is opened and closed again for each line, so no handle is kept between calls. The only
 * shared state is the test folder, which ProgramFolder reads and the test setter writes under one
 * lock.
 */
#include "scene3d/Lumora3DMotionEditorR/MEditorLog.h"

#include <cstdarg>
#include <mutex>
#include <string>

#include "platform/CString.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/Process.h"

namespace {

constexpr int kMaxUnits = 102399;

std::mutex s_folderLock;
CString s_strTestFolder;   // guarded by s_folderLock
bool s_bTestFolder = false;

CString ProgramFolder()
{
    // The folder is copied out while the lock is held, so the caller can build its path and write
    // without holding it.
    std::lock_guard lock(s_folderLock);
    return s_bTestFolder ? s_strTestFolder : KwGetModuleFolder();
}

} // namespace

void WriteMELog(const char16_t* pszFormat, ...)
{
    if (!pszFormat) return;
    CString strMessage;
    va_list args;
    va_start(args, pszFormat);
    strMessage.FormatV(pszFormat, args);
    va_end(args);
    // Only the message is cut, before the stamp and the end mark are put round it, so even an
    // overlong line still closes with @ED@.
    if (strMessage.GetLength() > kMaxUnits) strMessage = strMessage.Left(kMaxUnits);

    SYSTEMTIME t {};
    GetLocalTime(&t);
    CString strLine;
    strLine.Format(u"@ST@ %04d/%02d/%02d %02d:%02d:%02d:%03d %s@ED@\r\n", t.wYear, t.wMonth, t.wDay, t.wHour,
                   t.wMinute, t.wSecond, t.wMilliseconds, strMessage.GetString());
    // The same t serves the stamp and the file name: a line stamped 13:59:59 goes to the 13 file
    // even if the write happens after 14:00.
    const CString strFolder = ProgramFolder();
    if (strFolder.IsEmpty()) return;
    CString strPath;
    strPath.Format(u"%s%s/%s%04d%02d%02d%02d.log", strFolder.GetString(), u"/MELOG", u"ME_", t.wYear, t.wMonth, t.wDay,
                   t.wHour);
    const std::string bytes = kw::Utf16ToCp932(strLine.str());
    try {
        CFile file;
        // modeCreate alone would empty an existing file; modeNoTruncate keeps its lines. Open
        // fails when the MELOG folder is missing, and the line is dropped there.
        if (!file.Open(strPath.GetString(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyNone))
            return;
        // A freshly opened file starts at offset 0, so without this seek the new line would
        // overwrite the oldest ones.
        file.SeekToEnd();
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        file.Close();
    } catch (CFileException* e) {
        e->Delete();
    }
}

void WriteMELogDialogStart()
{
    // Still a full line in the file: the stamp with nothing between it and @ED@.
    WriteMELog(u"");
    WriteMELog(u"%s", std::u16string(73, u'*').c_str());
    WriteMELog(u"CLumora3DMotionEditorDlg::OnInitDialog start");
}

void WriteMELogDialogReady()
{
    WriteMELog(u"CLumora3DMotionEditorDlg::OnInitDialog() end");
}

void SetMELogProgramFolderForTest(const char16_t* pszFolder)
{
    std::lock_guard lock(s_folderLock);
    // Null and an empty string differ here: null returns to the program's folder, while an empty
    // string becomes the folder itself and makes WriteMELog drop every line.
    s_bTestFolder = pszFolder != nullptr;
    s_strTestFolder = pszFolder ? CString(pszFolder) : CString();
}
