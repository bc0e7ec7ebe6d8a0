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
    ~CVacOutputManager() override;
    CVacOutputManager(const CVacOutputManager&) = delete;
    CVacOutputManager& operator=(const CVacOutputManager&) = delete;

    // ---- Changes of the preview and the hardware output ------------------
    // Target 0 both, 1 the hardware output, 2 the preview.
    int64_t ChangeBackground(int nLine, int nTarget, BackgroundType nType, DWORD dwColor, CKWFrameBuffer* pPicture);

    // ---- Queries (an index outside its array gives null, -1 or Linear) ----
    CPlumoVac* GetKwVac() const { return m_pVac; }
    BackgroundType GetPvBackground(int nLine) const;
    BackgroundType GetHwBackground(int nLine) const;
    int GetLineHwMode(int nLine) const;
    int GetMaxLine() const { return m_nMaxLine; }
    int GetMaxLayer() const { return m_nMaxLayer; }
    bool GetHwNext() const { return m_bHwNext; }

protected:
    static bool IsLine(int nLine) { return nLine >= 0 && nLine < kLines; }
    void ChangeHwCtrlBackground(int nLine, BackgroundType nType);
    void ChangePvCtrlBackground(int nLine, BackgroundType nType, DWORD dwColor, CKWFrameBuffer* pPicture);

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
