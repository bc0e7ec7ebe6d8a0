#pragma once
// A recording render library 2 for the tests of the output control: a
// renderer with the library's fixed places (16 scene controls, 4 render
// controls, 12 output controls of the three kinds together; null beyond,
// a released place used again), whose controls answer as the tests script
// them and write every call into one journal.
//
// The render lock is one semaphore, as the library's: another thread's
// take waits for it. What would hang the real library fails the test at
// once instead: a second take on the holding thread, a create or release
// of a control while the calling thread holds the lock (the renderer takes
// it inside them), and a wait for the make thread or the render thread
// while it holds the lock. Waits for the make thread are done at once; the
// render thread's waits answer as scripted.
//
// Journal lines name the object by kind and place and the call as the
// scene-object recorder writes it: "scene3.StepMotionFrame(5)",
// "renderctrl0.AttachScene(scene3,1)", "preview2.AttachRender(renderctrl0,0)",
// "renderer.CreateSceneCtrl()". Controls of this renderer are written by
// these names, other pointers as %p.

#include <gtest/gtest.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "scene3d/Lumora3DCommon/Lumora3DRecorder.h"
#include "scene3d/Lumora3DRender2/Lumora3DRender2.h"
#include "scene3d/Lumora3DRender2/VyrFrameCtrl.h"

namespace render2test {

class CFakeRender2;

// Answers by operation name; an operation without one answers its
// default (the library's answer for a scene that is shown and has ended
// its motions).
class CAnswers {
public:
    std::map<std::string, double> answers;

    template <class R>
    R Ans(const char* pszName, R nDefault) const
    {
        auto it = answers.find(pszName);
        return it == answers.end() ? nDefault : static_cast<R>(it->second);
    }
};

class CFakeSceneCtrl : public CVyr3DR2_SceneCtrl, public CAnswers {
public:
    CFakeSceneCtrl(CFakeRender2& owner, int nPlace) : m_owner(owner), m_nPlace(nPlace) {}
    ~CFakeSceneCtrl() override = default;

    // The control's own recording scene object; GetCommonClass answers
    // null while bNoSceneObject is set.
    CLumora3DRecorder scene;
    bool bNoSceneObject = false;
    // What the two request waits answer, in order; 0 once used up.
    std::deque<uint32_t> requestDrawResults, requestStepResults;
    // The state the setters leave.
    int bDisp = 1, bRequestDraw = 0, bRequestStep = 0, bFixedSpeed = 0, bTexMemStreaming = 0, bUseColladaBin = 0;
    float fLongrollSpeed = 1.0f;
    void* pAudio = nullptr;
    // Written into the caller's buffer by GetSoundPath and
    // GetColladaTextureUri, cut to the buffer.
    std::u16string strSoundPath, strTextureUri;

    int Place() const { return m_nPlace; }
    std::string Name() const { return "scene" + std::to_string(m_nPlace); }

    int Init() override;
    int Release() override;
    int Load3DScene(const char16_t* pszPath) override;
    int Load3DSceneOnly(const char16_t* pszPath) override;
    int Load3DScene_Mem(CMemFile* pFile) override;
    int Load3DScene_MemOnly(CMemFile* pFile) override;
    int Remove3DScene(int bAgain) override;
    int Remove3DSceneOnly() override;
    int32_t DetachAttachScene(int32_t nScene, int bFlag, int32_t nGroup, int32_t nPosition, int bFlag2) override;
    int32_t DetachAttachScene2(int32_t nScene, int bFlag, int32_t nGroup, int32_t nPosition, int bFlag2,
                               int32_t nExtra1, int32_t nExtra2) override;
    CLumora3DCommon* GetCommonClass() override;
    int MakeMesh3DScene() override;
    int RemoveMesh3DScene() override;
    void Disp(int bOn) override;
    int SwapCurrentScene(int nScene) override;
    int Play3DMotion(int32_t nTake) override;
    int Pause3DMotion(int32_t nTake) override;
    int32_t Get3DMotionFrame(int bRelative) override;
    void StepMotionFrame(int nFrames) override;
    int32_t GetSceneTakeNum() override;
    int Take3DMotion(int32_t nTake) override;
    int JumpTake3DMotion(int32_t nTake, int32_t nTarget) override;
    void SetMode_RequestDraw(int bOn) override;
    void SetMode_RequestStep(int bOn) override;
    int CheckMode_RequestDraw() override;
    int CheckMode_RequestStep() override;
    uint32_t DoRequestDraw(int nCount, uint32_t nMilliseconds) override;
    uint32_t DoRequestStep(int nSteps, uint32_t nMilliseconds) override;
    void ReSet3DMotionAndTake() override;
    int CheckEnd3DSceneMotion(int32_t nTake) override;
    int CheckEnd3DMotion(int32_t nTake) override;
    int CheckStillEnd3DMotion(int32_t nTake) override;
    int CheckLastTake(int32_t nTake) override;
    int CheckInfTake(int32_t nTake, int bFlag) override;
    int FinishRepeatAnimTexture(uint32_t nObjectId) override;
    void PausePausePoint(int nPoint) override;
    int IsPausePoint() override;
    int GetPausePointLength() override;
    void SetFixedSpeed(int bOn) override;
    void SetStillPicture(int bOn) override;
    int LoadCollada(const char16_t* pszPath) override;
    int UnloadCollada(const char16_t* pszPath) override;
    void SetUseColladaBinFile(int bOn) override;
    void RemoveColladaBinFile(const char16_t* pszPath) override;
    int GetColladaTextureCount(const char16_t* pszPath) override;
    void GetColladaTextureUri(const char16_t* pszPath, int nIndex, char16_t* pszBuffer, int nSize) override;
    void InitColladaChangeTexture(const char16_t* pszPath) override;
    void ChangeColladaTexture(const char16_t* pszPath, int nIndex, const uint8_t* pPixels, int n1, int n2,
                              int n3) override;
    void ChangeColladaTexture(const char16_t* pszPath, const char16_t* pszTexture, const uint8_t* pPixels, int n1,
                              int n2, int n3) override;
    int SetCtrlTextureFrame(uint32_t nObjectId, int nFrame) override;
    void SetTexMemStreaming(int bOn) override;
    void AdjustLongrollSpeed(float fFactor) override;
    int SetAudioCtrl(void* pAudioCtrl) override;
    int GetSoundPath(int nSound, char16_t* pszBuffer, size_t nSize) override;
    int GetSoundDelay(int nSound) override;
    int IsExistSound(int nSound) override;
    int DoCapture(uint8_t* pBuffer, int32_t nWidth, int32_t nHeight, int32_t nTake, int32_t nFlag) override;
    int AttachQglScene(qglSceneWrapper* pScene, int nWhich) override;
    int DetachQglScene(qglSceneWrapper* pScene) override;
    int AttachQglScene_NowRendering(qglSceneWrapper* pScene, int nWhich) override;
    int DetachQglScene_NowRendering(qglSceneWrapper* pScene) override;

private:
    template <class... A>
    void Got(const char* pszName, A... args);

    CFakeRender2& m_owner;
    int m_nPlace;
};

class CFakeRenderCtrl : public CVyr3DR2_RenderCtrl, public CAnswers {
public:
    CFakeRenderCtrl(CFakeRender2& owner, int nPlace) : m_owner(owner), m_nPlace(nPlace) {}
    ~CFakeRenderCtrl() override = default;

    // The two scene places, and what CheckEndSceneChange answers for a
    // scene in one of them, in order (1 once used up; 1 always for a
    // scene in no place).
    std::array<CVyr3DR2_SceneCtrl*, 2> places{};
    std::deque<int> endSceneChangeResults;
    int bDisplay = 1;
    int32_t nViewportWidth = 0, nViewportHeight = 0;

    int Place() const { return m_nPlace; }
    std::string Name() const { return "renderctrl" + std::to_string(m_nPlace); }

    int Init() override;
    int Release() override;
    int AttachScene(CVyr3DR2_SceneCtrl* pScene, int nPlace) override;
    int DetachScene(CVyr3DR2_SceneCtrl* pScene) override;
    void SwapPriority() override;
    void SetViewport(int32_t nWidth, int32_t nHeight) override;
    int SetString(int n, const char16_t* pszText, float x, float y, float fSize, int bFlag) override;
    int DsipSwitch(int bOn) override;
    void WaitRendering(int nCount, uint32_t nMilliseconds) override;
    void SetSceneChangeFrame(CVyr3DR2_SceneCtrl* pScene, int nFrames) override;
    void SetSceneChangeEffect_Type(CVyr3DR2_SceneCtrl* pScene, int32_t nType) override;
    void SetSceneChangeEffect_Direction(CVyr3DR2_SceneCtrl* pScene, int32_t nDirection) override;
    void SetSceneChangePlugin(CVyr3DR2_SceneCtrl* pScene, const char16_t* pszEffect, const char16_t* pszType) override;
    void SetSceneChangeDelay(CVyr3DR2_SceneCtrl* pScene, int nFrames) override;
    void SetSceneChangeSoftWipeWidth(CVyr3DR2_SceneCtrl* pScene, float fWidth) override;
    void Set3DDVEMatriArray(CVyr3DR2_SceneCtrl* pScene, float* pMatrices, int nCount) override;
    int StartSceneChange(CVyr3DR2_SceneCtrl* pScene) override;
    void ResetSceneChange(CVyr3DR2_SceneCtrl* pScene) override;
    int CheckEndSceneChange(CVyr3DR2_SceneCtrl* pScene) override;

private:
    template <class... A>
    void Got(const char* pszName, A... args);
    int PlaceOf(CVyr3DR2_SceneCtrl* pScene) const;

    CFakeRender2& m_owner;
    int m_nPlace;
};

// What the three output kinds share: the four render places and the
// common settings. The renderer deletes outputs through this class.
class CFakeOutputCtrl : public CAnswers {
public:
    CFakeOutputCtrl(CFakeRender2& owner, int nPlace, const char* pszKind)
        : m_owner(owner), m_nPlace(nPlace), m_strKind(pszKind)
    {
    }
    virtual ~CFakeOutputCtrl() = default;
    virtual CVyr3DR2_OutputCtrl* Interface() = 0;

    std::array<CVyr3DR2_RenderCtrl*, 4> places{};
    int bEnabled = 1, bShowFPS = 0;
    float fFPS = 0.0f;

    int Place() const { return m_nPlace; }
    std::string Name() const { return m_strKind + std::to_string(m_nPlace); }

protected:
    template <class... A>
    void Got(const char* pszName, A... args);
    // The common operations, for the kinds to hand on to.
    int DoInit();
    int DoRelease();
    int DoEnableDraw(int bOn, int nResult);
    int DoAttachRender(CVyr3DR2_RenderCtrl* pRender, int nPlace);
    int DoDetachRender(CVyr3DR2_RenderCtrl* pRender);
    void DoSetShowFPS(int bOn);
    float DoGetFPS();

    CFakeRender2& m_owner;
    int m_nPlace;
    std::string m_strKind;
};

// The seven common operations over one output kind's interface.
template <class I>
class CFakeOutputOf : public I, public CFakeOutputCtrl {
public:
    using CFakeOutputCtrl::CFakeOutputCtrl;
    CVyr3DR2_OutputCtrl* Interface() override { return this; }
    int Init() override { return DoInit(); }
    int Release() override { return DoRelease(); }
    int EnableDraw(int bOn) override { return DoEnableDraw(bOn, 1); }
    int AttachRender(CVyr3DR2_RenderCtrl* pRender, int nPlace) override { return DoAttachRender(pRender, nPlace); }
    int DetachRender(CVyr3DR2_RenderCtrl* pRender) override { return DoDetachRender(pRender); }
    void SetShowFPS(int bOn) override { DoSetShowFPS(bOn); }
    float GetFPS() override { return DoGetFPS(); }
};

class CFakeHWCtrl : public CFakeOutputOf<CVyr3DR2_HWCtrl> {
public:
    CFakeHWCtrl(CFakeRender2& owner, int nPlace) : CFakeOutputOf(owner, nPlace, "hw") {}
    CVyrFrameCtrl* pFrameCtrl = nullptr;
    std::array<int, 10> inputs{};
    int bCvk = 0, bHlg = 0, bBt2020 = 0;
    float fLevel = 0.0f, a = 0.17883277f, b = 0.28466892f, c = 0.55991073f, r = 0.5f;

    void SetVyrFrameCtrl(CVyrFrameCtrl* p) override;
    void EnableInputSDI(int nInput, int bOn) override;
    void SetCvk(int bOn) override;
    void shvhdr_SetHdr(int bHlgOn, float fLevelIn, int bBt2020On) override;
    void shvhdr_SetCoefficient_ABC(float fa, float fb, float fc) override;
    void shvhdr_SetCoefficient_R(float fr) override;
};

class CFakePreviewCtrl : public CFakeOutputOf<CVyr3DR2_PreviewCtrl> {
public:
    CFakePreviewCtrl(CFakeRender2& owner, int nPlace) : CFakeOutputOf(owner, nPlace, "preview") {}
    HWND hWnd = nullptr, hWaveformWnd = nullptr;
    int bStarted = 0, bSync = 0, bBGSwitch = 0, bFGSwitch = 0, bCvk = 0, bWaveform = 0;
    int32_t nGuides = 0;
    int nPattern = 0, nDrawStep = 0, nBright = 0, nSkip = 1;
    float bg[4] = {0, 0, 0, 0};

    void SetWindow(HWND h) override;
    void Start() override;
    void SetSync(int bOn) override;
    void EnableDrawGuide(int32_t n) override;
    void ChangeBGColor(float fr, float fg, float fb, float fa) override;
    int SetBGTexture(uint8_t* pPixels, int nWidth, int nHeight, int nBits) override;
    int SetFGTexture(uint8_t* pPixels, int nWidth, int nHeight, int nBits) override;
    void SetBGSwitch(int bOn) override;
    void SetFGSwitch(int bOn) override;
    void SetCvk(int bOn) override;
    void SetWaveformWindow(HWND h) override;
    void SetWaveformSwitch(int bOn) override;
    void SetWaveformBG(uint8_t* pPixels, int nWidth, int nHeight) override;
    void SetWaveformPattern(int n) override;
    void SetWaveformDrawStep(int n) override;
    void SetWaveformBright(int n) override;
    int SetSkipFrame(int n) override;
};

class CFakeCaptureCtrl : public CFakeOutputOf<CVyr3DR2_CaptureCtrl> {
public:
    CFakeCaptureCtrl(CFakeRender2& owner, int nPlace) : CFakeOutputOf(owner, nPlace, "capture") {}
    // The byte every captured pixel byte gets.
    uint8_t nFill = 0;

    // The capture output ignores the flag and answers 0.
    int EnableDraw(int bOn) override { return DoEnableDraw(bOn, 0); }
    void Capture(uint8_t* pBuffer, int nWidth, int nHeight) override;
};

// A stopwatch whose statistics the test sets.
class CFakeStopWatch : public CStopWatch {
public:
    ~CFakeStopWatch() override = default;
    bool bEnabled = false;
    int nWindowSize = 64;
    int64_t nLast = 0, nMin = INT64_MAX, nMax = 0, nAverage = 0, nWindowAverage = 0, nTotal = 0, nUserValue = 0;
    // Up to 3, 6, 12, 17, 23, 28, 34 and 68 ms, then over.
    std::array<int64_t, 9> counts{};
    std::u16string strTitle, strReport;

    void Enable() override { bEnabled = true; }
    void Disable() override { bEnabled = false; }
    void Reset() override;
    void SetWindowSize(int n) override { nWindowSize = n; }
    int64_t GetLast() override { return nLast; }
    int64_t GetMin() override { return nMin; }
    int64_t GetMax() override { return nMax; }
    int64_t GetAverage() override { return nAverage; }
    int64_t GetWindowAverage() override { return nWindowAverage; }
    int64_t GetTotal() override { return nTotal; }
    int64_t GetCount3ms() override { return counts[0]; }
    int64_t GetCountTo6ms() override { return counts[0] + counts[1]; }
    int64_t GetCount6ms() override { return counts[1]; }
    int64_t GetCount12ms() override { return counts[2]; }
    int64_t GetCount17ms() override { return counts[3]; }
    int64_t GetCount23ms() override { return counts[4]; }
    int64_t GetCount28ms() override { return counts[5]; }
    int64_t GetCount34ms() override { return counts[6]; }
    int64_t GetCount68ms() override { return counts[7]; }
    int64_t GetCountOver34ms() override { return counts[7] + counts[8]; }
    int64_t GetCountOver() override { return counts[8]; }
    void SetTitle(const char16_t* psz) override { strTitle = psz ? psz : u""; }
    void SetUserValue(int64_t n) override { nUserValue = n; }
    const char16_t* GetReport() override;
    int FormatReport(char16_t* pszBuffer, int nSize) override;
};

class CFakeRender2 : public CLumora3DRender2 {
public:
    explicit CFakeRender2(const RENDER2_INFO* pInfo = nullptr);
    ~CFakeRender2() override;

    // The record the renderer was made with (zero without one).
    RENDER2_INFO info{};
    // Movie players by id; an id not listed answers -1 (null list).
    std::map<int, float> progress;
    std::map<int, int> dispFrames;
    std::map<int, CStringArray> pathLists;
    int nTexLoading = 0;
    CErrorMessenger* pErrorRecorder = nullptr;
    std::array<CFakeStopWatch, 14> stopWatches;
    bool bOpenGL = false;

    // The controls in their places, null where free.
    CFakeSceneCtrl* Scene(int nPlace) const { return m_scenes.at(size_t(nPlace)).get(); }
    CFakeRenderCtrl* RenderCtrl(int nPlace) const { return m_renders.at(size_t(nPlace)).get(); }
    CFakeOutputCtrl* Output(int nPlace) const { return m_outputs.at(size_t(nPlace)).get(); }
    // The name of one of this renderer's controls, else the pointer.
    std::string NameOf(const void* p) const;

    // Every call in order, and those that begin with the prefix.
    std::vector<std::string> Journal() const;
    std::vector<std::string> Journal(const std::string& strPrefix) const;
    void ClearJournal();
    void Record(const std::string& strLine);

    // Whether the render lock is taken, and how many threads wait for it.
    bool RenderLockHeld() const;
    int RenderLockWaiters() const;

    // Faults of the lock protocol: a test failure, not a hang. Each names
    // what the calling thread does.
    void CheckMakeWait(const std::string& strWhat) const;
    void CheckRenderWait(const std::string& strWhat) const;
    // The next scripted answer, or the default once none is left.
    template <class T>
    T Next(std::deque<T>& script, T nDefault)
    {
        std::lock_guard lock(m_cs);
        if (script.empty()) return nDefault;
        const T n = script.front();
        script.pop_front();
        return n;
    }

    int InitOpenGL(CLumora3DRender2* pShare) override;
    int DestroyOpenGL() override;
    CVyr3DR2_SceneCtrl* CreateSceneCtrl() override;
    void ReleaseSceneCtrl(CVyr3DR2_SceneCtrl* pCtrl) override;
    CVyr3DR2_RenderCtrl* CreateRenderCtrl() override;
    void ReleaseRenderCtrl(CVyr3DR2_RenderCtrl* pCtrl) override;
    CVyr3DR2_PreviewCtrl* CreatePreviewCtrl() override;
    CVyr3DR2_CaptureCtrl* CreateCaptureCtrl() override;
    CVyr3DR2_HWCtrl* CreateHWCtrl() override;
    void ReleaseOutputCtrl(CVyr3DR2_OutputCtrl* pCtrl) override;
    void SyncRenderLock() override;
    void SyncRenderUnlock() override;
    float ProgressTexLoad(int nId) override;
    int IsTexLoading() override;
    void ResetIDTexLoad() override;
    int GetDispFrame_RenderMoviePlayer(int nId) override;
    const CStringArray* GetPathList_RenderMoviePlayer(int nId) override;
    void RemoveAll_RenderMoviePlayer() override;
    CStopWatch* GetStopWatch(int n) override;
    CErrorMessenger* GetErrorRecoder() override;
    void ClearStepFlags_MPlayer() override;
    void ReleaseIdleChannels_MPlayer() override;

    // Entry points for KwSetLumora3DRender2Library: each renderer made
    // through them is deleted by the release, which ignores every other
    // pointer and answers 1.
    static CLumora3DRender2* Create(RENDER2_INFO* pInfo);
    static int Release(CLumora3DRender2* pRender);

private:
    // Takes the render lock for a create or release; false (and a test
    // failure) when the calling thread holds it already.
    bool TakeRenderLock(const std::string& strWhat);
    void GiveRenderLock();
    // A new control of kind Made in the first free place, or null.
    template <class Made, class Places>
    Made* Place(Places& places, const char* pszWhat);
    // Deletes the control that is(control) names; none for a pointer not
    // held.
    template <class Places, class Is>
    void Unplace(Places& places, const char* pszWhat, const void* pCtrl, Is is);

    mutable std::mutex m_cs;
    std::condition_variable m_cvLock;
    bool m_bLockHeld = false;             // guarded by m_cs
    std::thread::id m_lockOwner;          // guarded by m_cs
    int m_nLockWaiters = 0;               // guarded by m_cs
    std::vector<std::string> m_journal;   // guarded by m_cs

    // The places change under m_csPlaces (and the render lock, as in the
    // library) and are read under it by NameOf.
    mutable std::mutex m_csPlaces;
    std::array<std::unique_ptr<CFakeSceneCtrl>, 16> m_scenes;
    std::array<std::unique_ptr<CFakeRenderCtrl>, 4> m_renders;
    std::array<std::unique_ptr<CFakeOutputCtrl>, 12> m_outputs;
};

} // namespace render2test
