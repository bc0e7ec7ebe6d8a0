#pragma once
// The preview monitor's window without its widgets: the frame memory and
// its mutex, the settings of the program folder and the operator's profile,
// the output set-up, the attached editors and their requests, the current
// caption's standby and play with the state that enables the buttons, the
// background, foreground, scope and meters, and the closing steps. The Qt
// window (main.cpp) calls it at the same points as the dialog's handlers
// and shows what its members then hold.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "editor/frame/MonitorRecords.h"
#include "platform/CString.h"
#include "platform/MessageTarget.h"
#include "platform/NamedSync.h"
#include "platform/SharedMemory.h"
#include "system/base/VyrRecords.h"
#include "tools/CptMonitor/MonitorOutput.h"
#include "tools/CptMonitor/MonitorPictures.h"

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

// The scope draws with every frame the renderer draws: a renderer that
// rests on a still picture draws only a few frames after a change, and a
// scope that waited for every 30th would show the last caption's trace
// long after it was cleared.
inline constexpr int MONITOR_SCOPE_DRAW_STEP = 1;

// The frame the editor may put into the frame memory at most.
inline constexpr int MONITOR_FRAME_MAX_WIDTH = 8192;
inline constexpr int MONITOR_FRAME_MAX_HEIGHT = 4096;
// The longest wait for the frame memory's mutex: an editor stuck holding
// it costs one frame, never a frozen monitor.
inline constexpr DWORD MONITOR_FRAME_MUTEX_TIMEOUT_MS = 2000;

// The monitor's state, as the refresh reads it from the output control.
enum MonitorState : int {
    MonitorStateNone = -1,
    MonitorStateIdle = 0,
    MonitorStateLoading = 1,
    MonitorStateReady = 2,
    MonitorStateEffect = 3,
    MonitorStateAction = 4,
    MonitorStateTake = 5,
    MonitorStatePause = 6,
    MonitorStateStandbyError = 7,
    MonitorStateWait = 8,
};

// Dialog ids of the commands and of the labels under the small buttons.
enum : int {
    IDC_MONITOR_TAKE = 1000, IDC_MONITOR_BACK = 1001, IDC_MONITOR_SKIP = 1002, IDC_MONITOR_CLEAR = 1003,
    IDC_MONITOR_PAUSE = 1004, IDC_MONITOR_STOP = 1007,
    IDC_MONITOR_STOP_LABEL = 1021, IDC_MONITOR_BACK_LABEL = 1022, IDC_MONITOR_SKIP_LABEL = 1023,
    IDC_MONITOR_CLEAR_LABEL = 1024, IDC_MONITOR_PAUSE_LABEL = 1025,
};
inline constexpr COLORREF MONITOR_LABEL_ENABLED = 0xFFFFFF;
inline constexpr COLORREF MONITOR_LABEL_DISABLED = 0x5A5A5A;

// The file dialog's filter of the background and foreground pictures.
inline constexpr char16_t MONITOR_PICTURE_FILTER[] =
    u"全ての対応フォーマット|*.TGA;*.VDA;*.ICB;*.VST;*.BMP;*.RLE;*.DIB;*.JPG;*.JPEG;*.JPE;*.PCT;*.PICT;*.PSD;*.PDD;*.TIF;"
    u"*.TIFF;*.GIF;*.PNG;*.JPF;*.JPX;*.JP2;*.JPC|Targa (*.TGA;*.VDA;*.ICB;*.VST)|*.TGA;*.VDA;*.ICB;*.VST|BMP "
    u"(*.BMP;*.RLE;*.DIB)|*.BMP;*.RLE;*.DIB|JPEG (*.JPG;*.JPEG;*.JPE)|*.JPG;*.JPEG;*.JPE|PICT ファイル "
    u"(*.PCT;*.PICT)|*.PCT;*.PICT|Photoshop (*.PSD;*.PDD)|*.PSD;*.PDD|TIFF (*.TIF;*.TIFF)|*.TIF;*.TIFF|GIF "
    u"(*.GIF)|*.GIF|PNG (*.PNG)|*.PNG|JPEG 2000 (*.JPF;*.JPX;*.JP2;*.JPC)|*.JPF;*.JPX;*.JP2;*.JPC|";

// The current caption and how it goes to air.
struct MonitorCaption {
    VYR_EVENT_INFO event{};
    CString strPath;
    CString strTitle;
    int nState = MonitorStateNone;
    bool bPendingStandby = false;  // waits for the item downloader
    int nPlayMode = 0;
    int nTakeRequest = 0;          // 1 play when ready; 2 play when ready and nothing plays
    bool bPreview = false;
    bool bStandbyCompleted = false;
    bool bSoundCue = false;
    bool bBackgroundChosen = false;
    bool bForegroundChosen = false;
};

// The buttons the state enables, in the order of the table.
struct CMonitorButtons {
    bool bTake = false, bStop = false, bClear = false, bPause = false, bBack = false, bSkip = false;
    bool operator==(const CMonitorButtons&) const = default;
};

// A meter's position for a level of the output: 60 dB below full scale
// at 1 and full scale at 1000; 0 stays 0.
int MonitorMeterPosition(int nLevel);
// The segments of a meter of that position lit (of 40, range 0..1000).
int MonitorMeterLitSegments(int nPosition, int nLower = 0, int nUpper = 1000);
// Segment i's colour, lit or not.
COLORREF MonitorMeterColor(int nSegment, bool bLit);

// The in-takes and out-takes a caption needs: the number the TAKE button shows.
std::pair<int, int> CalcTakeCount(const VYR_EVENT_INFO& event, int nStageFlag);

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
    // The stored window place fitted to the screen area the monitor opens
    // on: its size between the layout's minimum and that area, its position
    // keeping it there. A profile written for a larger screen, or by hand,
    // would otherwise size the window, and the pictures made for it, at
    // will. A change is logged.
    void FitPlacement(const RECT& rcAvailable, SIZE sizeMin);
    // The output manager's set-up, its connection and line 0's control.
    void SetUpOutput(HWND hMain, HWND hRender, HWND hPreview, HWND hScope);
    // The start's background (the checkerboard), no foreground, and the scope.
    void ApplyStartPictures();
    // The waveform display follows the side panel.
    void ShowWaveform(bool bPanel);
    // Line 0's output control was had: the connection succeeded.
    bool HasOutput() const { return m_output.HasOutputCtrl(); }
    // No output, or it was lost or refused a caption since: the window
    // says the output does not connect.
    bool OutputLost() const { return !m_output.HasOutputCtrl() || m_output.OutputFailed(); }

    // An editor sent a request: it becomes the current one and is attached.
    void AttachEditor(HWND hEditor);
    // The editor's requests. Each kind is read only at its record's size
    // (kind 1 at any); another size, an unknown kind or a missing record is
    // ignored without a line. Texts are read within their fields.
    LRESULT OnCopyData(HWND hSender, const COPYDATASTRUCT& cds);

    void StandbyCaption(const VYR_EVENT_INFO& event, const CString& strPath, const CString& strTitle);
    void RefreshOutputState();
    // The frame at the start of the frame memory to the output; FALSE when
    // refused, the mutex stayed taken, or there is no output.
    BOOL ShowFrameImage(int nWidth, int nHeight);
    // MONITOR_FRAME_MUTEX_TIMEOUT_MS unless set: a test of the held mutex
    // waits less.
    void SetFrameMutexTimeout(DWORD dwMs) { m_dwFrameMutexTimeoutMs = dwMs; }
    // The commands by their dialog ids; the keys Enter, Page Up, Page Down.
    void OnCommand(int nId);
    enum class MonitorKey { Enter, PageUp, PageDown };
    void OnKey(MonitorKey key);

    // The background and the foreground of the picture, as the editor or the
    // operator sets them.
    void ApplyBackground(int nType, DWORD dwColor, const CString& strPath);
    void ApplyForeground(const CString& strPath);
    // The operator's choices in the combo boxes; the colour and the file
    // are asked through the window's dialogs (false: cancelled).
    void OnBackgroundSelected(int nItem, const std::function<bool(DWORD&)>& fnAskColor,
                              const std::function<bool(CString&)>& fnAskFile);
    void OnForegroundSelected(int nItem, const std::function<bool(CString&)>& fnAskFile);
    // The scope type (0 waveform, 1 vector), its brightness and skip when late.
    void SetScopeType(int nType);
    void SetBrightness(int nBright);
    void SetSkip(bool bSkip);
    // Timer 201: the two meters' positions from the output's level; true
    // when either changed.
    bool RefreshMeters();

    // The sound table of the AudioPath file: number and file.
    using SoundTable = std::vector<std::pair<int, CString>>;
    SoundTable m_soundTable;

    MonitorCaption m_caption;
    CMonitorButtons m_buttons;
    COLORREF m_crLabels[5] = {MONITOR_LABEL_DISABLED, MONITOR_LABEL_DISABLED, MONITOR_LABEL_DISABLED,
                              MONITOR_LABEL_DISABLED, MONITOR_LABEL_DISABLED};  // 1021..1025
    int m_nFocusId = 0;           // the button the last change of the enables gave the focus
    int m_nFocusSerial = 0;       // counts those changes
    int m_nTakeCount = -1;        // -1 before the first caption: none drawn
    bool m_bRefreshTimer = false; // timer 200
    CString m_strCaptionTitle;
    // The background (type -1 before the first) and the foreground, and
    // what the two combo boxes show.
    int m_nBackgroundType = -1;
    DWORD m_dwBackgroundColor = 0xFF000000;
    CString m_strBackgroundPath;
    CString m_strForegroundPath;
    bool m_bForeground = false;   // a foreground picture is shown
    int m_nBackgroundCombo = 0;
    int m_nForegroundCombo = 0;
    int m_nMeter[2] = {0, 0};     // 1006, 1008
    // The program ends: the last editor detached.
    std::function<void()> m_fnEnd;
    // The monitor's window, as the downloader's sender.
    HWND m_hMonitor = nullptr;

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
    void LoadSoundTable();
    void WriteProfile();
    void OnTake();
    void SetButtons(int nState);
    void PostToEditor(const char16_t* pszMessage) const;
    void StartSoundCue(int nNumber);
    void StopSoundCue();
    bool IsStillInEffect1() const;

    IMonitorOutput& m_output;
    CString m_strProgramFolder;
    CKwNamedMutex m_memoryMutex;
    DWORD m_dwFrameMutexTimeoutMs = MONITOR_FRAME_MUTEX_TIMEOUT_MS;
    CKwSharedMemory m_memory;
    // The frame memory stays mapped and the frame kept between frames: a
    // fresh mapping or buffer costs a page fault per page.
    const void* m_pFrameView = nullptr;
    void DrawEditorFrame();
    bool m_bTakeAhead = false;  // TAKE asked the editor for the next caption
    // A caption of the editor's stands by, runs or is on air: from its
    // standby until the refresh finds nothing stood by and nothing playing.
    bool m_bCaptionActive = false;
    // The output shows the editor's frame (drawn, not cleared since).
    bool m_bEditorFrameShown = false;
    // The editor's last frame waits in m_frame for the caption to go: one
    // sent behind the caption, or the one a stand-by took off.
    bool m_bFrameHeld = false;
    CKWFrameBuffer m_frame;
    CMonitorPictures m_pictures;
};

// What the picture and the title say of an output that does not connect.
inline constexpr char16_t MONITOR_NO_OUTPUT_TEXT[] = u"出力に接続できません";

// The monitor's title: the version, and the caption's title when one is given.
CString MonitorTitle(const CString& strVersion, const CString& strCaptionTitle);
