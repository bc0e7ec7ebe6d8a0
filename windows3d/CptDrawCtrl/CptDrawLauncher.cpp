// The editor launcher: the hand-over to a running caption editor follows
// the editor's own single-instance protocol (its named mutex, the window
// property of the same name, the "ReStart" profile value and message
// 32801); a start passes the argument as one element of the argument
// vector, never through a shell, in the caller's current directory.

#include <vector>

#include "platform/CommandLine.h"
#include "platform/DebugOutput.h"
#include "platform/MessageTarget.h"
#include "platform/NamedSync.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"
#include "platform/qt/Wnd.h"
#include "windows3d/CptDrawCtrl/CptDrawCtrlExports.h"
#include "windows3d/CptDrawCtrl/WindowActivation.h"

namespace {

constexpr UINT kActivateInstance = 32801;
// The running editor reads the command line from the plain profile of its
// application name, which stays the same whatever its file is called.
constexpr const char16_t* kEditorPlainProfile = u"Software\\Korrin\\CptBoard";

struct FindProp {
    const char16_t* pszName;
    HWND hFound;
};

BOOL FindWithProp(HWND hWnd, LPARAM lParam)
{
    auto* pFind = reinterpret_cast<FindProp*>(lParam);
    if (GetProp(hWnd, pFind->pszName) == 0) return TRUE;
    pFind->hFound = hWnd;
    return FALSE;
}

CString Cut(const CString& str) { return str.GetLength() > 259 ? str.Left(259) : str; }

}   // namespace

extern "C" {

__attribute__((visibility("default"))) int OpenCptDraw(const char16_t* pszEditor, const char16_t* pszArgument)
{
    CString strEditor = pszEditor != nullptr && pszEditor[0] != 0 ? CString(pszEditor) : CString(u"CptBoard");
    // A relative editor name lies beside the host program; the paths are
    // joined, the current directory is never changed.
    if (PathIsRelativeW(strEditor)) {
        const CString strFolder = KwGetModuleFolder();
        if (strFolder.IsEmpty()) return 0;
        strEditor = strFolder + CString(u"/") + strEditor;
    }
    strEditor = Cut(strEditor);
    const CString strArgument = pszArgument != nullptr && pszArgument[0] != 0 ? Cut(kw::FullPathName(pszArgument))
                                                                             : CString();
    // The running editor splits the line by the shell's rules and takes its
    // second argument whole: a path with a blank or a quote goes quoted.
    CString strLine;
    strLine.Format(u"\"%s\" %s", strEditor.GetString(),
                   strArgument.IsEmpty() ? u"" : KwQuoteArgument(strArgument).GetString());

    CString strDrive, strDir, strInstance, strExt;
    kw::SplitPath(strEditor, &strDrive, &strDir, &strInstance, &strExt);
    CKwNamedMutex mutex;
    if (!mutex.CreateMutex(TRUE, strInstance)) {
        // The name belongs to another user: nothing of theirs is reached.
        OutputDebugStringW(u"CptDrawCtrl: the editor's instance name is another user's\n");
        return 0;
    }
    const bool bRunning = mutex.AlreadyExisted();
    mutex.Close();

    if (bRunning) {
        FindProp find {strInstance.GetString(), nullptr};
        EnumWindows(FindWithProp, reinterpret_cast<LPARAM>(&find));
        if (find.hFound == nullptr) return 0;
        DWORD dwProcessId = 0;
        GetWindowThreadProcessId(find.hFound, &dwProcessId);
        KwActivateWindowOfProcess(dwProcessId);
        if (!strArgument.IsEmpty()) {
            CWnd* pMain = AfxGetMainWnd();
            HWND hReply = pMain != nullptr ? pMain->GetSafeHwnd() : nullptr;
            CKwAppProfile profile(kEditorPlainProfile);
            profile.WriteProfileString(u"ReStart", u"CommandLine", strLine);
            DWORD_PTR nResult = 0;
            SendMessageTimeout(find.hFound, kActivateInstance, 2, reinterpret_cast<LPARAM>(hReply), SMTO_NORMAL,
                               10000, &nResult);
        }
        return 1;
    }
    std::vector<CString> args {strEditor};
    if (!strArgument.IsEmpty()) args.push_back(strArgument);
    CKwProcess process;
    return process.CreateProcess(CString(kw::LocalPath(strEditor)), args) ? 1 : 0;
}

__attribute__((visibility("default"))) int OpenCptDrawWyl(const char16_t* pszEditor, const char16_t* pszText1,
                                                          const char16_t* pszText2, int nValue)
{
    CString strArgument;
    strArgument.Format(u",%s,%s,%d,", pszText1 != nullptr ? pszText1 : u"", pszText2 != nullptr ? pszText2 : u"",
                       nValue);
    return OpenCptDraw(pszEditor, strArgument);
}

}   // extern "C"
