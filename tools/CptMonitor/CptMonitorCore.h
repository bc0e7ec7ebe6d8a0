#pragma once
// The preview monitor's window without its widgets: the frame memory and
// its mutex, the settings of the program folder and the operator's profile,
// the output set-up, the attached editors and the closing steps. The Qt
// window (main.cpp) calls it at the same points as the dialog's handlers.

#include <memory>
#include <vector>

#include "editor/frame/MonitorRecords.h"
#include "platform/CString.h"
#include "platform/MessageTarget.h"
#include "platform/NamedSync.h"
#include "platform/SharedMemory.h"
#include "tools/CptMonitor/MonitorOutput.h"
#include "tools/CptMonitor/MonitorPictures.h"

// The registered message the monitor posts to its editors when it closes.
inline constexpr char16_t MONITOR_QUIT_MESSAGE_NAME[] = u"Lumora Message Monitor Quit";
// The operator's profile below the per-user store.
inline constexpr char16_t MONITOR_PROFILE_KEY[] = u"Software\\OVRIN\\CptMonitor";

struct CMonitorPlacement {
    int nShow = 0;  // the stored show command; 0 means none stored
    RECT rcNormal{};
};

// The operator's settings that outlive the program.
struct CMonitorProfile {
    CMonitorPlacement placement;
    bool bExpansion = false;  // the side panel shown
    bool bSkip = false;       // skip when late
    int nScopeType = 0;       // 0 waveform, 1 vector
    int nBright = 1;          // 1..255
};

// The checkerboard every start shows behind the picture: 20-pixel squares.
inline constexpr DWORD MONITOR_CHECKER_LIGHT = 0xFF8C8C8C;
inline constexpr DWORD MONITOR_CHECKER_DARK = 0xFF5A5A5A;
void MakeCheckerboard(CKWFrameBuffer& fb, int nWidth, int nHeight);

class CCptMonitorCore {
public:
    // strProgramFolder ends in its separator; the settings files are read
    // there, never through the current folder.
    CCptMonitorCore(IMonitorOutput& output, const CString& strProgramFolder);
    ~CCptMonitorCore();

    // The memory mutex (not owned), then under it the mapping. False when
    // either cannot be made.
    BOOL CreateFrameMemory();

    // CptSystem.ini and CptMonitor.ini, the temporary folder made, and the
    // profile read (clamps applied).
    void ReadSettings();
    // The output manager's set-up, its connection and line 0's control.
    void SetUpOutput(HWND hMain, HWND hRender, HWND hPreview, HWND hScope);
    // The start's background (the checkerboard), no foreground, and the scope.
    void ApplyStartPictures();
    // The waveform display follows the side panel.
    void ShowWaveform(bool bPanel);

    // An editor sent a request: it becomes the current one and is attached.
    void AttachEditor(HWND hEditor);
    // Logs the request and ignores it until the requests are served.
    LRESULT OnCopyData(HWND hSender, const COPYDATASTRUCT& cds);

    // Closing steps 1-4: the profile written, the editors told, the output
    // released and disconnected, the monitor's own temporary folder deleted.
    void Close(const CMonitorPlacement& placement);

    CMonitorProfile m_profile;
    int m_nStageFlag = 0;
    CString m_strAudioPath;
    // The configured folder and the monitor's own subfolder in it (empty
    // when it could not be made); only the subfolder is ever deleted.
    CString m_strConfiguredTempFolder;
    CString m_strTempFolder;
    std::vector<HWND> m_attached;
    HWND m_hCurrentEditor = nullptr;

    const CKwSharedMemory& FrameMemory() const { return m_memory; }
    const CString& ProgramFolder() const { return m_strProgramFolder; }

    // The frame pictures the window paints with and the scope scales.
    const CMonitorPictures& Pictures() const { return m_pictures; }

private:
    void MakeTempFolder();
    void WriteProfile();

    IMonitorOutput& m_output;
    CString m_strProgramFolder;
    CKwNamedMutex m_memoryMutex;
    CKwSharedMemory m_memory;
    CMonitorPictures m_pictures;
};

// The monitor's title: the version, and the caption's title when one is given.
CString MonitorTitle(const CString& strVersion, const CString& strCaptionTitle);
