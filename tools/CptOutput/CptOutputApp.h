#pragma once
// The numbered-image output program's application: start-up from the
// command line and the settings files in the program's folder, the checks
// of an unattended run or the operator's input dialog, the dispatch to
// the output or preview dialog, and the exit code.

#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "tools/CptOutput/CptOutputSettings.h"
#include "tools/CptOutput/SystemInfoFile.h"

class ICptOutputDialogs;

class CCptOutputApp {
public:
    // strCommandLine is the whole line, program path first (see
    // KwGetCommaCommandLine).
    CCptOutputApp(ICptOutputDialogs& dialogs, const CString& strCommandLine);

    // Runs the whole program; always FALSE, after which ExitInstance ends it.
    BOOL InitInstance();
    // The result code: 99 for a good output, 1-7 for the failures, the
    // frame total of a count, 0 for a preview.
    int ExitInstance();

    // The program's folder, ending in its separator.
    static CString GetModuleFolder();
    static CString GetSystemIniPath();

    const CCptOutputSettings& GetSettings() const { return m_settings; }

    CSystemInfoFile m_SystemInfo;
    int m_nSystemInfoResult = 0;
    int m_nResult = 0;
    // The result is a frame total from the output dialog.
    bool m_bCounted = false;

private:
    void SetLogPath();
    void LogSettings(bool bAfterParse);
    void RunOutputDialog();

    ICptOutputDialogs& m_dialogs;
    CString m_strCommandLine;
    CCptOutputSettings m_settings;
};

// The program from start to end: the exit status of the process. A frame
// count's total does not fit an exit status: it is written to standard
// output as "total=%d" and the status is the total held to 0..255.
int RunCptOutput(ICptOutputDialogs& dialogs, const CString& strCommandLine);
