// The programme operations of the selection windows and the small
// routines they share.

#include "programme/windows/ProgrammeSelectWindow.h"

#include "platform/MessageTarget.h"
#include "programme/data/QvsFiles.h"
#include "programme/editors/MakeProgram.h"

#include <QCoreApplication>
#include <set>

namespace {

CString WithBackslash(CString str)
{
    if (str.IsEmpty() || str[str.GetLength() - 1] != u'\\') str += u"\\";
    return str;
}

// "*.T??" as the file system matches it: the name has a dot, the text after
// its last dot is "T" (any case) and at most two more characters.
bool IsLineFolderName(const CString& strName)
{
    const int nDot = strName.ReverseFind(u'.');
    if (nDot < 0) return false;
    const int nSuffix = strName.GetLength() - nDot - 1;
    if (nSuffix < 1 || nSuffix > 3) return false;
    const char16_t c = strName[nDot + 1];
    return c == u'T' || c == u't';
}

} // namespace

void CProgrammeSelectWindow::GetSubFolderList(const CString& strFolder, CStringArray& names)
{
    names.clear();
    ListSubFolderNames(names, strFolder);
}

void CProgrammeSelectWindow::GetLineFolderList(const CString& strLocationPath, const CString& strProgram,
                                               CStringArray& names)
{
    names.clear();
    CStringArray folders;
    ListSubFolderNames(folders, WithBackslash(WithBackslash(strLocationPath) + strProgram));
    for (const CString& strName : folders)
        if (IsLineFolderName(strName)) names.push_back(strName);
}

void CProgrammeSelectWindow::GetBroadcastNameList(const CString& strFolder, CStringArray& names)
{
    names.clear();
    CStringArray folders;
    ListSubFolderNames(folders, strFolder);
    std::set<std::u16string> seen;
    for (const CString& strName : folders) {
        if (!IsLineFolderName(strName)) continue;
        const int nDot = strName.Find(u'.');
        const CString strBroadcast = nDot < 0 ? strName : strName.Left(nDot);
        if (seen.insert(std::u16string(strBroadcast.GetString())).second) names.push_back(strBroadcast);
    }
}

void CProgrammeSelectWindow::PumpPendingMessages()
{
    QCoreApplication::processEvents();
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        DispatchMessage(&msg);
    }
}

void CProgrammeSelectWindow::OnSetEndProg(UINT nID)
{
    const int nVisible = nID == ID_END_PROGRAM ? 0 : 1;
    CString strText;
    strText.Format(nVisible == 0 ? u"番組 [%s] を終了番組に設定します" : u"番組 [%s] を終了番組にやめます",
                   m_select.Program.GetString());
    Log(0, 1, Named(u"OnSetEndProg", strText));
    if (!m_pMakeProgram) return;
    // The editor reads and writes the master and shows its own errors.
    if (m_pMakeProgram->SetProgramVisibleFLag(m_select.LocationPath, m_select.Program, nVisible) == 1)
        OnBnClickedChkEnd();
}
