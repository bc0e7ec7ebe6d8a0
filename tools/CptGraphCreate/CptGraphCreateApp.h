#pragma once
// CCptGraphCreateApp: the graph maker's application object. It reads the
// command line, keeps a GUI run to one instance, reads the settings, logs
// the run and turns its result into the exit code. Command-line mode
// builds the chart here and needs no window; GUI mode hands the window
// part (frame, view, dialogs) to the program's Qt side, which reads the
// look below.

#include <cstdint>
#include <vector>

#include "platform/CString.h"
#include "platform/NamedSync.h"
#include "platform/WinTypes.h"
#include "tools/CptGraphCreate/CptGraphCommandLine.h"
#include "tools/CptGraphCreate/CptGraphCreateDoc.h"
#include "tools/CptGraphCreate/CptGraphSettings.h"

struct HWND__;
using HWND = HWND__*;

// A font of the program's look, by the window system's description.
struct CptGraphFont {
    int nHeight;
    int nWeight;
    const char16_t* pszFace;
};

// The colour set, COLORREF values (0x00BBGGRR).
struct CptGraphColors {
    COLORREF background = 0x535353;
    COLORREF selection = 0xB46E37;
    COLORREF label = 0x4D4D4D;
    COLORREF dark = 0x282828;
    COLORREF white = 0xFFFFFF;
    COLORREF red = 0x2727AD;
    COLORREF gray55 = 0x555555;
    COLORREF gray4b = 0x4B4B4B;
    COLORREF gray3d = 0x3D3D3D;
};

class CCptGraphCreateApp {
public:
    // The program's name: its mutex and its window property.
    static constexpr const char16_t* kInstanceName = u"CptGraphCreate";
    // Posted by a second GUI start to the running frame: restore and raise.
    static constexpr UINT kActivateMessage = 0x8000 + 0x41;
    // The exit code of a GUI start whose name found no room in the folder
    // of named objects: a failure of its own, never 1, which the editor
    // reads as a chart made.
    static constexpr int kExitNoRoomForName = 2;
    static constexpr CptGraphFont kLargeFont = {20, 400, u"Meiryo UI"};
    static constexpr CptGraphFont kSmallFont = {16, 400, u"メイリオ"};

    enum class Start { End, Gui, CommandLine };

    CCptGraphCreateApp();
    CCptGraphCreateApp(const CCptGraphCreateApp&) = delete;
    CCptGraphCreateApp& operator=(const CCptGraphCreateApp&) = delete;

    // Start-up up to the window: the command line's fields, the single
    // instance (GUI mode), the log, the settings from the program folder
    // and the input checks of command-line mode. End means the run is over
    // and ExitInstance gives its exit code.
    Start InitInstance(const std::vector<CString>& args, const CString& strExeFolder);
    // The build of command-line mode: template, data file and chart, each
    // only after the one before succeeded.
    void RunCommandLine();
    // The frame's message target carries the property that makes this run
    // findable; ExitInstance removes it.
    void AttachWindow(HWND hWnd);
    int ExitInstance();

    static void GetVersionInfo(CString& strFileVersion, CString& strDescription, CString& strOriginalName,
                               CString& strLegalCopyright);

    CCptGraphCommandLine m_line;
    CCptGraphSettings m_settings;
    CCptGraphPaths m_paths;
    CString m_strFileVersion;
    CString m_strDescription;
    CString m_strOriginalName;
    CString m_strLegalCopyright;
    int m_nResult = 0;
    int m_bTemplateLoaded = 0;
    int m_bConfirmExit = 1;
    CptGraphColors m_colors;
    CCptGraphCreateDoc m_doc;

private:
    // Running when another GUI run holds the name (that one is raised);
    // noRoom when the folder of named objects has no room for it.
    enum class EInstance { taken, running, noRoom };
    EInstance TakeSingleInstance();
    bool CheckInputs();

    CKwNamedMutex m_instanceMutex;
    HWND m_hWnd = nullptr;
    int m_nStartFailure = 0;   // the exit code of a start that failed so, 0 for none
};
