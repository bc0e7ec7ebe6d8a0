#pragma once
// CVacOutputManager: one output set-up of the newer output control: one or
// two output lines of one to four layers each (at most four outputs), the
// board layer with a line control per line when a line goes through the
// board, two renderers of the render library 2 with their controls, three
// scene audio controls per output and a direct output control per output,
// which is what the program drives. An output's index is line × layers +
// layer; a per-output 3D object comes from the renderer of its line.
//
// Driven from the program's window thread. The lock is held through the
// whole of Connect and Disconnect and while the debug window goes, and
// the debug window takes it while it reads the renderers' figures (on the
// same thread, so it is re-entered). Setters, changes and queries take no
// lock.

#include <cstdint>
#include <mutex>

#include "platform/CString.h"
#include "platform/MessageTarget.h"
#include "platform/WinTypes.h"
#include "system/output/LogWrite.h"
#include "system/output/OutputCtrl.h"
#include "system/output/OutputCtrlWindows.h"
#include "system/pictures/NextImageParam.h"

class CCGLock;
class CKWFrameBuffer;

namespace ovrin::plumo {

class CDirectOutputCtrl;
class CPlumo3D_CaptureCtrl;
class CPlumo3D_HWCtrl;
class CPlumo3D_Main;
class CPlumo3D_PreviewCtrl;
class CPlumo3D_RenderCtrl;
class CPlumo3D_SceneCtrl;
class CPlumoVac;
class CSceneAudioCtrl;
class CVacLineCtrl;

class CVacOutputManager : public CLogWrite {
public:
    static constexpr int kLines = 2;
    static constexpr int kOutputs = 4;
    static constexpr int kScenes = 3;

    CVacOutputManager();
    // Closes the debug window and disconnects.
    ~CVacOutputManager() override;
    CVacOutputManager(const CVacOutputManager&) = delete;
    CVacOutputManager& operator=(const CVacOutputManager&) = delete;

    // Reaches the line controls, the board layer, the scene audio controls,
    // both renderers, every scene, render and capture control and every
    // output control.
    void SetLog(LogLevel nLevel, bool bFlush) override;

    // ---- Configuration, taken at the next Connect ---------------------------
    void SetMainWnd(HWND hWnd);
    void SetQglWnd(HWND hWnd);
    // 2 HD or 4 4K; any other value leaves it.
    void SetFrameSize(int nSize);
    void SetMaxLine(int nLines);
    void SetMaxLayer(int nLayers);
    void SetHwNext(bool bOn);
    void SetLineHwMode(int nLine, int nMode);
    void SetLinePvWnd(int nLine, HWND hWnd);
    void SetLineNextWnd(int nLine, HWND hWnd);
    void SetLinePvWaveformWnd(int nLine, HWND hWnd);
    void SetStartDelay(int nStart, int nMotionStart);
    // 0 gives 4; then 2 to 30.
    void SetBufferMax(int nCount);
    // -1 (the buffer count) to 30.
    void SetAudioDelay(int nDelay);
    void SetNextWait(bool bOn);
    void SetNextOutSkip(bool bOn);
    void SetTempLocalFolder(const char16_t* pszFolder);
    void SetInputDve(bool bCapture, int nMode);
    void SetOutputFormat(int nFormat);
    void SetOutputFieldOrder(int nOrder);
    // The level is kept within 0.0 to 1.0.
    void SetOutputHdr(bool bOn, float fLevel);
    // Stored and logged; nothing reads them.
    void SetOutputHdrCoef(float f1, float f2, float f3, float f4);
    void SetSupportCapto(bool b3D, bool bMovie);
    void SetNextTitleParam(const char16_t* pszFont, int nSize, DWORD dwColor, int nLeft, int nTop, int nRight,
                           int nBottom, DWORD dwBackground);
    void SetNextInfoParam(const char16_t* pszFont, int nSize, DWORD dwColor, int x, int y, int nAlign,
                          DWORD dwBackground);

    // ---- Connection ----------------------------------------------------------
    int64_t Connect();
    void Disconnect();
    bool IsConnected() const { return m_bConnected; }

    // ---- Changes of the preview and the hardware output ------------------
    // Target 0 both, 1 the hardware output, 2 the preview.
    int64_t ChangeBackground(int nLine, int nTarget, BackgroundType nType, DWORD dwColor, CKWFrameBuffer* pPicture);
    int64_t ChangePvForeground(int nLine, bool bShow, CKWFrameBuffer* pPicture);
    int64_t ChangeShowFps(int nLine, int nTarget, bool bShow);
    int64_t ChangePvWaveformFlag(int nLine, bool bOn);
    int64_t ChangePvWaveformBright(int nLine, int nBright);
    int64_t ChangePvWaveformInfo(int nLine, int nPattern, int nDrawStep, CKWFrameBuffer* pBackground);
    int64_t ChangeOutputLinePv(int nLine, bool bDraw);
    int64_t ChnageOutputLineHw(int nLine, bool bDraw);
    int64_t ChangeFixedSpeed(int nOutput, bool bFixed);
    int64_t ChangeOutputHdr(bool bOn, float fLevel);

    // ---- Queries (an index outside its array gives null, -1 or Linear) ----
    CDirectOutputCtrl* GetOutputCtrl(int nOutput) const;
    int GetOutputOa(int nLine) const;
    int GetOutputNext(int nLine) const;
    CPlumo3D_Main* Get3DMain(int nLine) const { return IsLine(nLine) ? m_p3DMain[nLine] : nullptr; }
    CPlumo3D_HWCtrl* Get3DHwCtrl(int nLine) const { return IsLine(nLine) ? m_pHwCtrl[nLine] : nullptr; }
    CPlumo3D_PreviewCtrl* Get3DPvCtrl(int nLine) const { return IsLine(nLine) ? m_pPvCtrl[nLine] : nullptr; }
    CPlumo3D_RenderCtrl* Get3DRenderCtrl(int nOutput) const { return IsOutput(nOutput) ? m_pRenderCtrl[nOutput] : nullptr; }
    CPlumo3D_CaptureCtrl* Get3DCaptureCtrl(int nOutput) const
    {
        return IsOutput(nOutput) ? m_pCaptureCtrl[nOutput] : nullptr;
    }
    CPlumo3D_SceneCtrl* Get3DSceneCtrl(int nOutput, int nScene) const
    {
        return IsOutput(nOutput) && nScene >= 0 && nScene < kScenes ? m_pSceneCtrl[nOutput][nScene] : nullptr;
    }
    CPlumoVac* GetKwVac() const { return m_pVac; }
    BackgroundType GetPvBackground(int nLine) const;
    BackgroundType GetHwBackground(int nLine) const;
    int GetLinePvMode(int nLine) const { return IsLine(nLine) && m_hLinePvWnd[nLine] != nullptr ? 1 : 0; }
    int GetLineHwMode(int nLine) const;
    int GetMaxLine() const { return m_nMaxLine; }
    int GetMaxLayer() const { return m_nMaxLayer; }
    bool GetHwNext() const { return m_bHwNext; }

    // ---- The debug window ------------------------------------------------------
    void OpenDebugWindow();
    void CloseDebugWindow();
    bool IsOpenDebugWindow() const { return m_hDebugWindow != nullptr; }

protected:
    static bool IsLine(int nLine) { return nLine >= 0 && nLine < kLines; }
    static bool IsOutput(int nOutput) { return nOutput >= 0 && nOutput < kOutputs; }
    int Outputs() const { return m_nMaxLine * m_nMaxLayer; }
    bool Is4K() const { return m_nFrameSize == 4; }
    void ChangeHwCtrlBackground(int nLine, BackgroundType nType);
    void ChangePvCtrlBackground(int nLine, BackgroundType nType, DWORD dwColor, CKWFrameBuffer* pPicture);
    bool Lock();
    void Unlock();
    int64_t InitializeVac();
    int64_t Initialize3DEng();
    int64_t InitializeOutput();
    void FinalizeOutput();
    void Finalize3DEng();
    void FinalizeVac();
    void CloseDebugWindowProc();
    // Each of the twelve stopwatches of each renderer: reset and started,
    // with the block length first when one is given.
    void RestartStopWatches(int nBlockLength);

    bool m_bConnected = false;
    CCGLock* m_pLock = nullptr;
    HWND m_hMainWnd = nullptr;
    HWND m_hQglWnd = nullptr;
    int32_t m_nFrameSize = 2;
    int32_t m_nMaxLine = 0;
    int32_t m_nMaxLayer = 0;
    bool m_bHwNext = true;
    bool m_bHwMode = false;
    int32_t m_nLineHwMode[kLines] = {0, 0};
    HWND m_hLinePvWnd[kLines] = {};
    HWND m_hLineNextWnd[kLines] = {};
    HWND m_hLinePvWaveformWnd[kLines] = {};
    int32_t m_nStartDelay = 0;
    int32_t m_nMotionStartDelay = 0;
    int32_t m_nBufferMax = 4;
    int32_t m_nAudioDelay = -1;
    bool m_bNextWait = false;
    bool m_bNextOutSkip = false;
    CString m_strTempFolder;
    bool m_bInputCapture = false;
    int32_t m_nInputMode = 0;
    int32_t m_nOutputFormat = 0;
    int32_t m_nOutputFieldOrder = -1;
    bool m_bOutputHdr = false;
    float m_fHdrLevel = 0.75f;
    float m_fHdrCoef[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    bool m_bSupportCapto[2] = {true, true};
    BackgroundType m_nHwBackground[kLines] = {BackgroundType::Linear, BackgroundType::Linear};
    BackgroundType m_nPvBackground[kLines] = {BackgroundType::Gray, BackgroundType::Gray};
    CPlumoVac* m_pVac = nullptr;
    CVacLineCtrl* m_pLineCtrl[kLines] = {};
    CSceneAudioCtrl* m_pSceneAudio[kOutputs][kScenes] = {};
    CPlumo3D_Main* m_p3DMain[kLines] = {};
    CPlumo3D_SceneCtrl* m_pSceneCtrl[kOutputs][kScenes] = {};
    CPlumo3D_RenderCtrl* m_pRenderCtrl[kOutputs] = {};
    CPlumo3D_CaptureCtrl* m_pCaptureCtrl[kOutputs] = {};
    CPlumo3D_HWCtrl* m_pHwCtrl[kLines] = {};
    CPlumo3D_PreviewCtrl* m_pPvCtrl[kLines] = {};
    CDirectOutputCtrl* m_pOutputCtrl[kOutputs] = {};
    CNextImageParam m_nextImageParam;
    IKwOutputCtrlWindows* m_pWindows = nullptr;
    HKWOUTCTRLWND m_hDebugWindow = nullptr;
    std::recursive_mutex m_cs;
};

} // namespace ovrin::plumo
