/*
 * Carries the monitor from its stored settings to a connected output and back to a closed one,
 * without touching a widget. ReadSettings fills m_profile and makes the temporary folder, so it
 * has to run before SetUpOutput and ApplyStartPictures, which hand both to the output.
 * FitPlacement corrects the stored window place in between or before, and Close writes m_profile
 * back, tells the attached editors and takes the connection and the folder down again.
 */
#include "tools/CptMonitor/CptMonitorCore.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/ProfileIni.h"
#include "platform/Registry.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"
#include "system/base/VyrLog.h"

namespace {


uint32_t* Pixels(CKWFrameBuffer& fb) { return reinterpret_cast<uint32_t*>(fb.GetBufferByte()); }

bool EndsWithSeparator(const CString& str)
{
    return !str.IsEmpty() && (str[str.GetLength() - 1] == u'\\' || str[str.GetLength() - 1] == u'/');
}

} // namespace

// Nothing is drawn unless both buffer calls return 0. Integer division numbers the squares, and an
// even sum of column and row is light: x 25, y 5 gives 1 + 0, dark; x 25, y 25 gives 1 + 1, light.
// Rows are taken to follow each other without padding.
void MakeCheckerboard(CKWFrameBuffer& fb, int nWidth, int nHeight)
{
    if (fb.CreateFrameBuffer(nWidth, nHeight, 1) != 0 || fb.IsBuffer()) return;
    uint32_t* p = Pixels(fb);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            p[static_cast<size_t>(y) * nWidth + x] = ((x / 20 + y / 20) % 2 == 0) ? MONITOR_CHECKER_LIGHT : MONITOR_CHECKER_DARK;
}

CString MonitorTitle(const CString& strVersion, const CString& strCaptionTitle)
{
    CString strTitle;
    if (strCaptionTitle.IsEmpty()) strTitle.Format(u"プレビューモニター Ver.%s", strVersion.GetString());
    else strTitle.Format(u"プレビューモニター Ver.%s [ %s ]", strVersion.GetString(), strCaptionTitle.GetString());
    return strTitle;
}

// The output is kept by reference and has to outlive the core.
CCptMonitorCore::CCptMonitorCore(IMonitorOutput& output, const CString& strProgramFolder)
    : m_output(output), m_strProgramFolder(strProgramFolder)
{
}

// Does none of the closing steps: without a call of Close the profile stays unwritten and the
// temporary folder stays on disk.
CCptMonitorCore::~CCptMonitorCore() = default;

BOOL CCptMonitorCore::CreateFrameMemory()
{
    if (!m_memoryMutex.CreateMutex(FALSE, MONITOR_MEMORY_MUTEX_NAME)) return FALSE;
    const DWORD dwWait = m_memoryMutex.WaitForSingleObject(INFINITE);
    // Only sized: the editor takes the pages of each frame it writes, so
    // the section holds in the runtime folder no more than the frames do.
    const BOOL bMade = m_memory.CreateFileMapping(MONITOR_MEMORY_NAME, MONITOR_MEMORY_SIZE, false);
    // An abandoned mutex is owned by the waiter just like a signalled one, so both are released.
    // After a failed wait there is nothing to release, though the mapping has been tried all the
    // same.
    if (dwWait == WAIT_OBJECT_0 || dwWait == WAIT_ABANDONED) m_memoryMutex.ReleaseMutex();
    return bMade;
}

void CCptMonitorCore::ReadSettings()
{
    const CString strSystemIni = m_strProgramFolder + u"CptSystem.ini";
    m_nStageFlag = static_cast<int>(GetPrivateProfileInt(u"CptQvs", u"OAStageFlag", 0, strSystemIni));
    m_strAudioPath = kw::GetIniString(u"Audio", u"AudioPath", u"", strSystemIni);
    m_strConfiguredTempFolder =
        kw::GetIniString(u"File", u"TempLoacalFolder", u"", m_strProgramFolder + u"CptMonitor.ini");
    // Both follow the reading of the setting they work from, the configured folder and the audio
    // path.
    MakeTempFolder();
    LoadSoundTable();

    const CKwAppProfile profile(MONITOR_PROFILE_KEY);
    m_profile.bSkip = profile.GetProfileInt(u"Preview", u"skip", 0) != 0;
    m_profile.placement.nShow = static_cast<int>(profile.GetProfileInt(u"Window", u"show", 0));
    // A stored show command of 0 means no stored window: the corners, panel, scope type and
    // brightness then keep the defaults of CMonitorProfile, so the brightness is 1, not the 192
    // used when only its key is absent. The skip setting is read either way.
    if (m_profile.placement.nShow != 0) {
        RECT& rc = m_profile.placement.rcNormal;
        rc.left = static_cast<int>(profile.GetProfileInt(u"Window", u"left", 0));
        rc.top = static_cast<int>(profile.GetProfileInt(u"Window", u"top", 0));
        rc.right = static_cast<int>(profile.GetProfileInt(u"Window", u"right", 0));
        rc.bottom = static_cast<int>(profile.GetProfileInt(u"Window", u"bottom", 0));
        m_profile.bExpansion = profile.GetProfileInt(u"Window", u"expansion", 0) != 0;
        m_profile.nScopeType = static_cast<int>(profile.GetProfileInt(u"Expansion", u"type", 0)) == 1 ? 1 : 0;
        const int nBright = static_cast<int>(profile.GetProfileInt(u"Expansion", u"bright", 192));
        m_profile.nBright = std::clamp(nBright, 1, 255);
    }
}

// Fits the two axes independently with the same arithmetic; without a stored window it leaves
// everything as it is.
void CCptMonitorCore::FitPlacement(const RECT& rcAvailable, SIZE sizeMin)
{
    if (m_profile.placement.nShow == 0) return;
    RECT& rc = m_profile.placement.rcNormal;
    // In 64 bits: stored corners may sit at the ends of the int range.
    auto fit = [](int64_t nLow, int64_t nHigh, int64_t nMin, int64_t nAvailLow, int64_t nAvailHigh, LONG& nOutLow,
                  LONG& nOutHigh) {
        const int64_t nAvail = std::max<int64_t>(nAvailHigh - nAvailLow, 0);
        // The size is settled first, as the start depends on it. With 0 to 1920 available and a
        // minimum of 800, a stored 1500 to 2500 keeps its size of 1000 and moves to 920 to 1920.
        // The inner max keeps the bounds of clamp in order, which it requires: in an area smaller
        // than the minimum, the minimum wins.
        const int64_t nSize = std::clamp<int64_t>(nHigh - nLow, nMin, std::max(nMin, nAvail));
        // When the window is larger than the area, the upper bound falls back to the low edge, so
        // the window starts there and runs over the far side.
        const int64_t nStart = std::clamp<int64_t>(nLow, nAvailLow, std::max(nAvailLow, nAvailHigh - nSize));
        nOutLow = static_cast<LONG>(nStart);
        nOutHigh = static_cast<LONG>(nStart + nSize);
    };
    const RECT rcStored = rc;
    // The same fields go in and out; the inputs are passed by value, so writing the left edge
    // cannot disturb the right one.
    fit(rc.left, rc.right, sizeMin.cx, rcAvailable.left, rcAvailable.right, rc.left, rc.right);
    fit(rc.top, rc.bottom, sizeMin.cy, rcAvailable.top, rcAvailable.bottom, rc.top, rc.bottom);
    if (rc.left == rcStored.left && rc.top == rcStored.top && rc.right == rcStored.right && rc.bottom == rcStored.bottom)
        return;
    CString strLine;
    strLine.Format(u"ReadSettings: window (%d, %d)-(%d, %d) fitted to (%d, %d)-(%d, %d)", int(rcStored.left),
                   int(rcStored.top), int(rcStored.right), int(rcStored.bottom), int(rc.left), int(rc.top), int(rc.right),
                   int(rc.bottom));
    CVyrLog::AddGlobalLog(1, 0, u"CCptMonitorCore", strLine, 1);
}

void CCptMonitorCore::MakeTempFolder()
{
    m_strTempFolder.Empty();
    if (m_strConfiguredTempFolder.IsEmpty()) return;
    // The configured folder may be shared or as wide as a home folder: the
    // monitor works, and later deletes, only inside a subfolder of its own.
    CString strOwn = m_strConfiguredTempFolder;
    if (!EndsWithSeparator(strOwn)) strOwn += u"\\";
    CString strName;
    // The process id keeps monitors that run at once under the same configured folder out of each
    // other's files.
    strName.Format(u"CptMonitor-%d", static_cast<int>(getpid()));
    strOwn += strName;
    const int nResult = kw::ShellCreateFolder(strOwn);
    // A result of 183 is accepted like 0. After any other the member stays empty, and Close then
    // has nothing to delete.
    if (nResult == 0 || nResult == 183) m_strTempFolder = strOwn;
}

void CCptMonitorCore::SetUpOutput(HWND hMain, HWND hRender, HWND hPreview, HWND hScope)
{
    m_output.SetMainWnd(hMain);
    m_output.SetQglWnd(hRender);
    m_output.SetMaxLine(1);
    m_output.SetMaxLayer(1);
    m_output.SetHwNext(false);
    m_output.SetLineHwMode(0, 0);
    m_output.SetLinePvWnd(0, hPreview);
    m_output.SetLinePvWaveformWnd(0, hScope);
    m_output.SetTempLocalFolder(m_strTempFolder);
    // The result is only logged, at the end: the speed and the control are asked for even after a
    // failure, and HasOutput tells later whether the control was had.
    const int64_t nResult = m_output.Connect();
    m_output.ChangeFixedSpeed(0, m_profile.bSkip);
    m_output.TakeOutputCtrl();
    if (nResult != 0) {
        CString strLine;
        strLine.Format(u"Connect 0x%X", static_cast<unsigned>(nResult));
        CVyrLog::AddGlobalLog(1, 0, u"", strLine, 1);
    }
}

// Draws on the scope type and brightness that ReadSettings has limited, and takes the scale for
// the same type it sets.
void CCptMonitorCore::ApplyStartPictures()
{
    m_nBackgroundType = -1;
    ApplyBackground(0, 0xFF000000, CString());
    m_output.ChangePvForeground(0, false, nullptr);
    m_output.ChangePvWaveformBright(0, m_profile.nBright);
    m_output.ChangePvWaveformInfo(0, m_profile.nScopeType, MONITOR_SCOPE_DRAW_STEP, m_pictures.Graticule(m_profile.nScopeType));
}

void CCptMonitorCore::ShowWaveform(bool bPanel)
{
    // Without the control the request is dropped, not kept for later.
    if (m_output.HasOutputCtrl()) m_output.ChangePvWaveformFlag(0, bPanel);
}

// Requests from A, B and A again leave A current and A, B in the list, so Close posts one quit to
// each. A null handle clears the current editor but leaves the list.
void CCptMonitorCore::AttachEditor(HWND hEditor)
{
    m_hCurrentEditor = hEditor;
    if (hEditor != nullptr && std::find(m_attached.begin(), m_attached.end(), hEditor) == m_attached.end())
        m_attached.push_back(hEditor);
}

void CCptMonitorCore::WriteProfile()
{
    CKwAppProfile profile(MONITOR_PROFILE_KEY);
    const RECT& rc = m_profile.placement.rcNormal;
    profile.WriteProfileInt(u"Window", u"left", rc.left);
    profile.WriteProfileInt(u"Window", u"top", rc.top);
    profile.WriteProfileInt(u"Window", u"right", rc.right);
    profile.WriteProfileInt(u"Window", u"bottom", rc.bottom);
    profile.WriteProfileInt(u"Window", u"show", m_profile.placement.nShow);
    profile.WriteProfileInt(u"Window", u"expansion", m_profile.bExpansion ? 1 : 0);
    profile.WriteProfileInt(u"Preview", u"skip", m_profile.bSkip ? 1 : 0);
    profile.WriteProfileInt(u"Expansion", u"type", m_profile.nScopeType);
    profile.WriteProfileInt(u"Expansion", u"bright", m_profile.nBright);
}

void CCptMonitorCore::Close(const CMonitorPlacement& placement)
{
    // The window's last place has to be in the profile before it is written.
    m_profile.placement = placement;
    WriteProfile();
    if (m_hCurrentEditor != nullptr) {
        const UINT nQuit = RegisterWindowMessage(MONITOR_QUIT_MESSAGE);
        // Posted rather than sent, so an editor that does not answer cannot hold up the closing.
        for (HWND hEditor : m_attached) PostMessage(hEditor, nQuit, 0, 0);
    }
    m_output.ReleaseOutputCtrl();
    m_output.Disconnect();
    if (!m_strTempFolder.IsEmpty()) {
        std::error_code ec;
        // Deleted only after the output, which was given this folder, is disconnected. With the
        // error code a failed removal does not throw; what could not be removed stays.
        std::filesystem::remove_all(kw::LocalPath(m_strTempFolder), ec);
        m_strTempFolder.Empty();
    }
}
