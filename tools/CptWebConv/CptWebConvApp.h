#pragma once
// The one-shot converter's application: a program without a visible window
// that converts one draw file per run, as its one command line says. It
// either files the caption into the scene store at an address and
// announces the address to the other machines, or writes the caption's
// picture files beside the draw file; the exit code tells the caller
// whether the work failed.

#include "engine/command/CatalogueSettings.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/command/CptDrawEnv.h"
#include "engine/command/CptDrawIni.h"
#include "engine/command/CptSystemEnv2.h"
#include "engine/command/CptSystemIni.h"
#include "platform/CString.h"
#include "platform/MessageTarget.h"
#include "platform/WinTypes.h"

struct CCptWebConvFields;
struct CCptWebConvAddress;

class CCptWebConvApp {
public:
    // strProgramFolder ends in its separator and holds the settings files;
    // the version texts stand for the program's version block; the command
    // line is the comma line, program path first (KwGetCommaCommandLine).
    CCptWebConvApp(CString strProgramFolder, CString strProgramPath, CString strFileVersion,
                   CString strInternalName, CString strCommandLine);
    ~CCptWebConvApp();
    CCptWebConvApp(const CCptWebConvApp&) = delete;
    CCptWebConvApp& operator=(const CCptWebConvApp&) = delete;

    // The whole run; always FALSE, after which ExitInstance gives the code.
    BOOL InitInstance();
    // 0 done or nothing to do; 1 the draw file did not open, the store
    // target is read-only, or the save or picture output failed.
    int ExitInstance() const { return m_nExitCode; }

    const CString& GetTitle() const { return m_strTitle; }

    CCptSystemEnv2 m_CptSystemEnv2;
    CCptSystemIni m_CptSystemIni;
    CCptDrawEnv m_CptDrawEnv;
    CCptDrawIni m_CptDrawIni;
    CCatalogueSettings m_catalogue;

private:
    void StartLog();
    void StartEngine();
    void Convert(const CCptWebConvFields& fields, const CCptWebConvAddress& address);
    void SendNotices(const CCptWebConvFields& fields, const CCptWebConvAddress& address);

    const CString m_strProgramFolder, m_strProgramPath, m_strFileVersion, m_strInternalName, m_strCommandLine;
    CString m_strTitle;
    // The hidden dialog: it only gives the notification object a window.
    HWND m_hWnd = nullptr;
    CCptDrawCommand::INITIALIZE_INFO m_info{};
    int m_nExitCode = 0;
};

// The program from start to end: the exit status of the process.
int RunCptWebConv(const CString& strProgramFolder, const CString& strProgramPath, const CString& strFileVersion,
                  const CString& strInternalName, const CString& strCommandLine);
