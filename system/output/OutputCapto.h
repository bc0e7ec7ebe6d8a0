#pragma once
// The caption output object: the caption kind of an event, the frame sizes
// of the output formats, the paths of a composite caption's parts, the
// adaptation of a caption's pictures and records to an output of another
// format, and the translation of its effects into the render library's
// 2D effects and scene changes.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/CString.h"
#include "platform/Event.h"
#include "platform/File.h"
#include "platform/WinTypes.h"
#include "scene3d/Lumora3DCommon/Lumora3DRecords.h"
#include "system/base/VyrRecords.h"
#include "raster/KWFrameBuffer.h"
#include "system/output/CounterCtrl.h"
#include "system/output/LogWrite.h"
#include "system/output/PlumoTimerCtrl.h"

class CCptSystemEnv;
class CErrorMessenger;
class CKWFrameBuffer;
class CNextImageParam;

namespace ovrin::plumo {

class CPlumo3D_CaptureCtrl;
class CPlumo3D_Common;
class CPlumo3D_Main;
class CPlumo3D_RenderCtrl;
class CPlumo3D_SceneCtrl;
class CSceneAudioCtrl;
class CVacLineCtrl;

// The caption type, by the extension of the event's file name.
enum class CaptoType : int32_t {
    Image = 0,
    Scroll = 1,
    Zoom = 2,
    Anime = 3,
    Movie = 4,
    Scene3D = 5,
    Layer = 6,
    Rcd = 7,
    Comp = 8,
};

} // namespace ovrin::plumo

#include "system/output/OutputLayerCapto.h"

class COutputCapto : public ovrin::plumo::CLogWrite {
public:
    using ConvertFormat = ovrin::plumo::ConvertFormat;
    using CaptoType = ovrin::plumo::CaptoType;

    // Named "COutputCapto(n)" by a process-wide count from 1.
    COutputCapto();
    COutputCapto(const COutputCapto&) = delete;
    COutputCapto& operator=(const COutputCapto&) = delete;
    // Joins a load still running.
    ~COutputCapto() override;

    // The level reaches the timer set and the layer object too.
    void SetLog(ovrin::plumo::LogLevel nLevel, bool bFlush) override;

    enum class RenderStatus : int32_t { Idle = 0, Paused = 1, Running = 2 };
    using StandbyStatus = ovrin::plumo::StandbyStatus;
    using PlayStatus = ovrin::plumo::PlayStatus;

    // ---- Loading -----------------------------------------------------------

    // On the calling thread. Takes the caption folder's ".iolock" against
    // the scene store's writer for the time of the reading; exclusion
    // between machines holds only on a store whose file locks reach other
    // machines.
    int64_t Load(const VYR_EVENT_INFO* pEvent, const char16_t* pszPath);
    int64_t LoadSync(const VYR_EVENT_INFO* pEvent, const char16_t* pszPath);
    // Starts a load on the object's own worker thread; the caller has set
    // its status to Processing and polls it: the worker writes Complete or
    // Error once, at the end. ERROR_OUTCTRL_INTERNAL_ERROR, the status
    // untouched, while another load runs or when no thread can be started.
    int64_t LoadAsync(const VYR_EVENT_INFO* pEvent, const char16_t* pszPath, std::atomic<StandbyStatus>* pStatus);
    static int ThreadLoad(void* pObject);
    // Waits for the running load and hands back its result.
    int64_t GetAsyncReturnValue();
    // Makes a running load give up at its next check, and returns once it
    // has ended.
    void Cancel();
    static void ChangeStandbyStatus(COutputCapto* pObject, StandbyStatus nStatus);

    int64_t LoadImageCapto();
    // An empty scene over a cleared picture of the output size.
    int64_t LoadBlankCapto();
    int64_t StartMakeScene();
    int64_t EndMakeScene() { return ovrin::plumo::SUCCESS; }
    int64_t LoadRcdCapto();
    int64_t LoadLayerCapto();
    // The roll pictures are read by the scene builder, not here.
    int64_t LoadScrollCapto();
    int64_t LoadZoomCapto();
    int64_t LoadAnimeCapto();
    int64_t LoadMovieCapto();
    int64_t Load3DCapto();
    int64_t LoadCompCapto();
    // A caption from a finished picture, or from a finished scene when a
    // scene root is given.
    int64_t LoadDirect(const VYR_EVENT_INFO* pEvent, CKWFrameBuffer* pPicture, void* pSceneRoot);
    // A still caption from a picture sent by the editor: the next monitor
    // is left as it is.
    int64_t LoadFrameBuffer(CKWFrameBuffer* pPicture);
    int64_t LoadCaptoImage(CKWFrameBuffer* pOut);
    int64_t LoadAnimeImage(CKWFrameBuffer* pOut);
    int64_t LoadResizeImageFile(const char16_t* pszPath, CKWFrameBuffer* pOut);
    // A picture that exists but does not read is tried GetRetryCount times
    // in all, GetRetryWait ms apart.
    int64_t LoadImageFile(const char16_t* pszPath, CKWFrameBuffer* pOut);
    int64_t LoadSlideInfo();
    int64_t LoadScrollInfo(const char16_t* pszPath, VYR_SCROLL_INFO* pRecord);
    int64_t LoadZoomInfo(const char16_t* pszPath, VYR_ZOOM_INFO* pRecord);
    // The record tables of animations and slides: the loaders fill at most
    // this many records, and a caller's table holds as many.
    static constexpr int kRecordsMax = 128;
    int64_t LoadAnimeInfo(const char16_t* pszPath, VYR_ANIME_INFO* pRecords, int& nCount);
    // The movie the record names must exist.
    int64_t LoadMovieInfo(const char16_t* pszPath, VYR_MOVIE_INFO_W* pRecord);
    int64_t LoadCompInfo(const char16_t* pszPath, VYR_COMP_INFO* pRecord);
    int64_t LoadSlideInfo(const char16_t* pszPath, VYR_SLIDE_INFO* pRecords, int& nCount);

    // ---- Scene building ------------------------------------------------------
    // Every 2D caption is a scene of three layers (0 behind, 1 the caption,
    // 2 in front). keep true lets the library copy a picture; false lends
    // it the caller's pixels, which must outlive the scene.

    // One animation picture series loaded once for every object of a scene
    // build that shows it.
    struct REUSE_ANIME_BUFF {
        char szPattern[261];
        int32_t nFirst;
        int32_t nCount;
        int32_t nWidth;
        int32_t nHeight;
        unsigned char** ppBuffers;
    };

    int64_t MakeStillImageScene(CKWFrameBuffer* pPicture, bool bKeep);
    int64_t MakeImageScene(const VYR_EVENT_INFO* pEvent, bool bIsLoad, CKWFrameBuffer* pPicture,
                           const VYR_SLIDE_INFO* pSlides, int nCount);
    int64_t MakeSlideIamgeScene(const VYR_EVENT_INFO* pEvent, CKWFrameBuffer* pPicture, const VYR_SLIDE_INFO* pSlides,
                                int nCount);
    int64_t MakeEffectImageScene(const VYR_EVENT_INFO* pEvent, CKWFrameBuffer* pPicture);
    // The exit of a caption frozen into a picture.
    int64_t MakeOutEffectImageScene(const VYR_EVENT_EFFECT* pEffect, CKWFrameBuffer* pPicture,
                                    const VYR_SLIDE_INFO* pSlides, int nCount, bool bKeep);
    int64_t MakeScrollScene(const VYR_SCROLL_INFO* pRecord, const char16_t* pszName, CKWFrameBuffer* pPicture);
    int64_t MakeZommScene(const VYR_ZOOM_INFO* pRecord, CKWFrameBuffer* pPicture);
    int64_t MakeAnimeScene(const VYR_EVENT_INFO* pEvent, CKWFrameBuffer* pPicture, const VYR_SLIDE_INFO* pSlides,
                           int nCount, const VYR_ANIME_INFO* pRecords, int nRecords);
    int64_t MakeMovieScene(const VYR_MOVIE_INFO_W* pRecord);
    int64_t Make3DScene(const char16_t* pszPath);
    int64_t MakeCompScene(const VYR_COMP_INFO* pRecord, CKWFrameBuffer* pPicture);
    // One part of a composite caption, loaded by a part loader of its own
    // and stored in the scene slot.
    int64_t MakeCompSubScene(const char16_t* pszPath, CKWFrameBuffer* pPicture, int nSlot);

    int64_t MakeStillFullImageObject(unsigned int nLayer, CKWFrameBuffer* pPicture, bool bKeep);
    int64_t MakeSlideObject(unsigned int nLayer, CKWFrameBuffer* pPicture, const VYR_SLIDE_INFO* pSlide, int nTakeNo,
                            bool bIsIn);
    // The rest picture, when given, has every slide's area cleared.
    int64_t MakeAllSlideObjects(unsigned int nLayer, CKWFrameBuffer* pPicture, CKWFrameBuffer* pRest,
                                const VYR_SLIDE_INFO* pSlides, int nCount, bool bIsIn);
    // The pieces come from AllocTextureBuff and pass to the library; they
    // are freed here when no object takes them.
    int64_t MakeScrollObject(unsigned int nLayer, const VYR_SCROLL_INFO* pRecord, unsigned char** ppPieces,
                             int nPieceCount, int x, int y, int w, int h, int nTotalW, int nTotalH);
    int64_t MakeOneScrollObject(unsigned int nLayer, const VYR_SCROLL_INFO* pRecord, const char16_t* pszName,
                                CKWFrameBuffer* pPicture);
    int64_t MakeDivScrollObject(unsigned int nLayer, const VYR_SCROLL_INFO* pRecord, const char16_t* pszName,
                                CKWFrameBuffer* pPicture);
    int64_t MakeZoomObject(unsigned int nLayer, const VYR_ZOOM_INFO* pRecord, CKWFrameBuffer* pPicture, bool bKeep);
    int64_t MakeAnimeObject(unsigned int nLayer, const VYR_ANIME_INFO* pRecord, std::vector<REUSE_ANIME_BUFF>& reuse,
                            std::vector<UINT>& repeat);
    int64_t MakeAllAnimeObjects(unsigned int nBackLayer, unsigned int nFrontLayer, const VYR_ANIME_INFO* pRecords,
                                int nRecords, std::vector<UINT>& repeat);
    // The series already loaded in this build, by first number, count and
    // pattern without regard to case; null when none.
    REUSE_ANIME_BUFF* CheckReuseAnimeBuff(const VYR_ANIME_INFO* pRecord, std::vector<REUSE_ANIME_BUFF>& reuse);
    int64_t CreateReuseAnimeBuff(const VYR_ANIME_INFO* pRecord, std::vector<REUSE_ANIME_BUFF>& reuse,
                                 REUSE_ANIME_BUFF** ppOut);
    int64_t MakeMovieObject(unsigned int nLayer, const VYR_MOVIE_INFO_W* pRecord, std::vector<UINT>& repeat);
    int64_t Make2DDveFullImageObject(unsigned int nLayer, const VYR_EVENT_EFFECT* pEffect, bool bIsIn,
                                     CKWFrameBuffer* pPicture, bool bKeep);
    int64_t MakeEffectFullImageObject(unsigned int nLayer, const VYR_EVENT_EFFECT* pEffect,
                                      CKWFrameBuffer* pInPicture, CKWFrameBuffer* pOutPicture, bool bKeepIn,
                                      bool bKeepOut);

    // nCount buffers of nSize bytes from the library's allocator; null for
    // a count or size of 0 or when any allocation fails.
    static unsigned char** AllocTextureBuff(int nCount, size_t nSize);
    static void FreeTextureBuff(unsigned char** ppBuffers, int nCount);
    // folder + name + "-SD"/"-HD"/"-4K"/"-8K"/"-" + "VR"/"HR" [+ "%02d"] + ".TGA".
    static CString MakeScrollImagePath(const char16_t* pszFolder, const char16_t* pszName, int nFormat,
                                       bool bVertical);
    static CString MakeDivScrollImagePath(const char16_t* pszFolder, const char16_t* pszName, int nFormat,
                                          bool bVertical, int nIndex);
    // Every absolute file a loaded 3D scene uses exists (and is no movie
    // while movies are off).
    bool CheckEmbPath();
    // A pre-rendered movie of a 3D scene played from a local copy.
    bool ReplacePreRenderFile();
    // The static form with the object's own caption folder and name and no
    // environment.
    CString ParseCompPath(int nStore, int nCode) const;

    bool LockDB(CFile* pFile, const char16_t* pszFolder, const char16_t* pszName);
    void UnlockDB(CFile* pFile);

    void DataClear();
    // Also writes and empties the error lists of the renderer and of the
    // scene object.
    void SceneClear();
    static CString Make3DErrorMsg(CErrorMessenger* pMessenger, int nIndex);
    int64_t Clear();

    // The w x h area at (x, y), clipped to the picture, into out, whose
    // rows are w pixels long; a negative x or y shortens the area.
    static void CopyFbArea(CKWFrameBuffer* pPicture, int x, int y, int w, int h, unsigned char* pOut);
    static void ClearFbArea(CKWFrameBuffer* pPicture, int x, int y, int w, int h);

    // A movie of a 3D scene copied below the temporary folder, unless an
    // equal copy is there already. The copy's path comes from the scene's
    // own text: one that would lead outside the temporary folder is
    // refused.
    bool CopyLocalTempAvi(const char16_t* pszPath, CString& strLocal);
    // Both exist with the same last-write time and size.
    static bool IsSameFile(const char16_t* pszA, const char16_t* pszB);

    // Folder with its trailing backslash, and the file name without
    // extension.
    static void SplitPath(const char16_t* pszPath, CString& strFolder, CString& strName);
    // A 3D caption shown as the still picture "a000.tga".
    static void Convert3Dto2DCapto(VYR_EVENT_INFO* pEvent);

    // ---- Playing (on the owner's output thread) ----------------------------
    // The render lock is held only around the attach, detach, priority and
    // scene-change calls; captures and render waits are made outside it.

    // Puts the caption on air in place of the previous one (or none); with
    // start false the motion waits.
    void Play(bool bStart, COutputCapto* pPrevious);
    // -1 takes the caption to its end at once.
    PlayStatus Take(int nTake);
    // The caption's state, advancing its exit; the result is also kept as
    // the play status.
    PlayStatus Step();
    void Pause();
    void Resume();
    void ChangeScrollSpeed(int nDelta);
    bool IsChange();
    // Always true.
    bool StopChange(COutputCapto* pPrevious);
    void Detach();

    // The next-monitor picture: the caption with its title and take line.
    void MakeNextImage();
    // The take line redrawn after a take that used one up.
    void MakeNextImageTake();
    CKWFrameBuffer* GetNextImage(bool bMarkDrawn);
    // Also called from the owner's thread.
    bool IsLastNextDrawn() const;

    PlayStatus GetPlayStatus() const { return m_nPlayStatus; }
    RenderStatus GetRenderStatus() const { return m_nRenderStatus; }
    bool IsStop() const { return m_bStop; }
    int32_t GetTake() const { return m_nTake; }
    int32_t GetTakeTotal() const { return m_nTakeTotal; }
    bool IsLoaded() const { return m_bLoaded; }
    bool IsNextDrawn() const { return m_bNextDrawn; }
    bool IsMotion() const { return m_bMotion; }
    bool IsChangeTransition() const { return m_bChangeTransition; }
    ovrin::plumo::CPlumo3D_CaptureCtrl* Get3DCapture() const { return m_pCaptureCtrl; }
    ovrin::plumo::CPlumo3D_RenderCtrl* Get3DRender() const { return m_pRenderCtrl; }
    ovrin::plumo::CPlumo3D_Common* Get3DCommon() const { return m_pCommon; }
    ovrin::plumo::CPlumo3D_SceneCtrl* Get3DSceneCtrl() const { return m_pSceneCtrl; }
    ovrin::plumo::CPlumo3D_Main* Get3DMain() const { return m_pMain; }
    ovrin::plumo::CTimerCtrl* GetTimer() { return &m_timer; }
    // The output's counters, which its programs run; not owned.
    void SetTimerCounter(ovrin::plumo::CCounterCtrl* pCounter)
    {
        m_pOutputCounter = pCounter;
        m_timer.SetCounter(pCounter);
    }
    void SetTemp(bool bTemp) { m_bTemp = bTemp; }
    void SetNextDrawn(bool bNextDrawn) { m_bNextDrawn = bNextDrawn; }

    // The kind by the extension of the event's file name (at most its 40
    // bytes), compared without regard to case: ".SCD" 1, ".ZOOM" 2, ".AND"
    // 3, ".LIK" 4, ".lm3d" 5, ".lay" 6, ".COMP" 8, any other 0 (still
    // picture). Recorder material is never told apart here.
    static int GetCaptoType(const VYR_EVENT_INFO* pEvent);
    // 0 720 x 486, 1 864 x 486, 2 1920 x 1080, 3 1280 x 720, 4 3840 x 2160,
    // 5 7680 x 4320, any other 720 x 720.
    static long GetFrameWidth(int nFormat);
    static long GetFrameHeight(int nFormat);

    // The ".DAT" path of a composite caption's part, from the caption's
    // folder (ending in "\") and base name, the part's scene-store number
    // and address code (area x 1000 + address); empty when the code names
    // no part or no store root is found. Without an environment the
    // program folder's is read for the store lookups.
    static CString ParseCompPath(const CCptSystemEnv* pEnv, const char16_t* pszFolder, const char16_t* pszName,
                                 int nStore, int nCode);
    // The ".DAT" path of the caption at the address code in the store at the
    // root (ending in "\"); empty when either names nothing.
    static CString MakeStorePartPath(const CString& strRoot, int nCode);
    // The store root (lower case, ending in "\") that holds the caption
    // itself, when the caption is a store address ("a\123\A123"); else
    // empty.
    static CString ParseCompLocalFolder(const char16_t* pszFolder, const char16_t* pszName);
    // The store root by number; without a number, the store whose caption
    // folder or whose own folder begins the caption's folder; else empty.
    static CString ParseCompGlobalFolder(const CCptSystemEnv* pEnv, const char16_t* pszFolder, int nStore);

    // Reads "CptSystem.Env" of the program's folder; the working folder is
    // left alone. 1 when read.
    static int LoadProgramSystemEnv(CCptSystemEnv& env);

    // ---- Conversion between frame formats --------------------------------

    // The mode for a caption of format nFrom on an output of format nTo,
    // from the object's four modes; None for equal formats and for a
    // number outside 0 to 5 on either side.
    ConvertFormat GetConvertFormat(int nFrom, int nTo) const;
    // Where a picture of the source size lands in a frame of the
    // destination size under the mode; every division truncates towards
    // zero. Only the source width is read (by None).
    static void GetConvertInfo(ConvertFormat nMode, LONG sw, LONG sh, LONG dw, LONG dh, LONG& x, LONG& y, LONG& w,
                               LONG& h);
    // One coordinate or length of a caption of format nFrom, placed in an
    // output of format nTo; rounded by adding 0.5 and truncating.
    static LONG GetConvertX(ConvertFormat nMode, int nFrom, int nTo, LONG nValue);
    static LONG GetConvertY(ConvertFormat nMode, int nFrom, int nTo, LONG nValue);
    static LONG GetConvertW(ConvertFormat nMode, int nFrom, int nTo, LONG nValue);
    static LONG GetConvertH(ConvertFormat nMode, int nFrom, int nTo, LONG nValue);

    // A picture of the caption's format made into one of the output's.
    // An out that already has the output size keeps its pixels outside the
    // placed rectangle. 0, or ERROR_OUTCTRL_INVALID_VALUE without a source
    // picture.
    int64_t ResizeImage(CKWFrameBuffer* pSource, CKWFrameBuffer* pOut);

    // ---- Record adaptation (called by the record loaders) ----------------

    // A roll record of the caption's format made into the output's; nothing
    // for equal formats.
    void AdaptScrollInfo(VYR_SCROLL_INFO* pScroll) const;
    // A zoom record's timing, rectangles and clipping;
    // ERROR_OUTCTRL_INVALID_VALUE when a rectangle is left empty.
    int64_t AdaptZoomInfo(VYR_ZOOM_INFO* pZoom) const;
    int64_t ResizeSlideInfo(VYR_SLIDE_INFO* pSlide, int nFrom, int nTo) const;
    int64_t OptimizeSlideInfo(VYR_SLIDE_INFO* pSlide) const;
    // ERROR_OUTCTRL_INVALID_VALUE for a record without pictures, though
    // the record is adapted all the same.
    int64_t OptimizeAnimeInfo(VYR_ANIME_INFO* pRecord, int nFrom, int nTo) const;

    // A rectangle of the output frame handed to the scene object as a 2D
    // effect's bounding box, in the library's 1920 x 1080 space centred on
    // the frame with y upwards. The scene object's answer, 0 without one.
    int Set2DEffectBoundingBox(unsigned int nObject, int x, int y, int w, int h);

    // ---- Effects ----------------------------------------------------------

    // Corrects the event's effects for the caption type before it loads;
    // a layer caption without a layer in-effect becomes a still one.
    static void CorrectEffectInfo(CaptoType& nType, VYR_EVENT_INFO& event);
    // The kind an effect of a caption class may have (0 still, 1 moving,
    // 2 layer, 3 recorder material).
    static int CorrectEffectMode(int nKind, bool bIsIn, int nCaptionClass);
    // Whether the effect runs as a scene change between the old and the new
    // caption rather than inside the new caption's scene.
    static bool IsChangeTransitionEffect(const VYR_EVENT_EFFECT* pEffect, bool bIsIn);
    // Both halves of an entrance: the new caption coming in and the old one
    // going out; nOrder 1 puts the outgoing part first. false for a kind
    // without an entrance here.
    static bool ConvertInEffectInfo(const VYR_EVENT_EFFECT* pEffect, int& nOrder, int& nInType, int& nInDirection,
                                    int& nInDelay, int& nInFrames, int& nOutType, int& nOutDirection, int& nOutDelay,
                                    int& nOutFrames, bool bForObjects);
    static bool ConvertOutEffectInfo(const VYR_EVENT_EFFECT* pEffect, int& nType, int& nDirection, int& nDelay,
                                     int& nFrames);
    static int ConvertEffect_Direction(LONG nPattern);
    static int Convert3DDve_Direction(LONG nPattern);
    static int Convert3DDve_Trangition_In(LONG nPattern);
    static int Convert3DDve_Trangition_Out(LONG nPattern);
    static VYR3D_2DEffect_Direction ConvertSlideDir(LONG nSlideType, LONG nSlideDirection);
    static VYR3D_2DEffect_Type ConvertSlideTypeIn(LONG nSlideType);
    static VYR3D_2DEffect_Type ConvertSlideTypeOut(LONG nSlideType);
    // The page-curl plug-in's names for the internal types 1001 (in) and
    // 1002 (out); empty for anything else.
    static const char16_t* ConvertTrangition_Plugin_Type(int nType);
    static const char16_t* ConvertTrangition_Plugin_Dir(int nType, int nDirection);

    // nCount 4 x 4 matrices (16 floats each, the translation in elements
    // 12 to 14) growing the picture from the pattern's start rectangle to
    // the full frame; null for a count of 0 or less. A count of 1 gives the
    // full frame alone, the end of every series.
    static std::unique_ptr<float[]> Calc2DDveMatrix(int nPattern, int nCount);
    // The zoom record's frame count of matrices moving from its frame
    // rectangle to its zoom rectangle, the first one step on, the last the
    // zoom rectangle filling the frame rectangle; null for a count of 0 or
    // less, an output width below 1 or a rectangle without area.
    static std::unique_ptr<float[]> CalcZoomMatrix(const VYR_ZOOM_INFO* pRecord, int nOutputWidth);
    // Programs and starts a scene change of the scene on the object's render
    // control.
    void StartSceneChange(ovrin::plumo::CPlumo3D_SceneCtrl* pScene, int nType, int nDirection, int nDelay,
                          int nFrames);

    // ---- What the owner sets on connect, and the event being loaded -------

    int32_t m_nOutputFormat = 2;
    int32_t m_nOutputWidth = 1920;
    int32_t m_nOutputHeight = 1080;
    ConvertFormat m_nSDUpConvert = ConvertFormat::SidePanel;
    ConvertFormat m_nUpConvert = ConvertFormat::Fit;
    ConvertFormat m_nSDDownConvert = ConvertFormat::LetterBox;
    ConvertFormat m_nDownConvert = ConvertFormat::Fit;
    int32_t m_nTimingMode = 0;
    int32_t m_bBlankOnError = 0;
    CString m_strPath;
    CString m_strFolder;
    CString m_strName;
    VYR_EVENT_INFO m_event{};
    CaptoType m_nCaptoType = CaptoType::Image;
    VYR_SLIDE_INFO m_inSlides[kRecordsMax]{};
    int32_t m_nInSlides = 0;
    VYR_SLIDE_INFO m_outSlides[kRecordsMax]{};
    int32_t m_nOutSlides = 0;
    ovrin::plumo::CTimerCtrl m_timer;
    ovrin::plumo::CCounterCtrl* m_pOutputCounter = nullptr;
    // Counting from the take while no program runs the output's counters.
    ovrin::plumo::CCounterCtrl m_takeCounter;
    COutputLayerCapto m_layer{this};
    CKWFrameBuffer m_fbCapto;
    CKWFrameBuffer m_fbAnime;
    CKWFrameBuffer* m_pNextImage = &m_fbCapto;
    CKWFrameBuffer* m_pNextImageBase = &m_fbCapto;
    CKWFrameBuffer m_fbNextOverlay;
    CKWFrameBuffer m_fbNextImage;
    int32_t m_nOutputLayer = -1;
    ovrin::plumo::CVacLineCtrl* m_pLineCtrl = nullptr;
    ovrin::plumo::CPlumo3D_Main* m_pMain = nullptr;
    ovrin::plumo::CPlumo3D_SceneCtrl* m_pSceneCtrl = nullptr;
    ovrin::plumo::CPlumo3D_Common* m_pCommon = nullptr;
    ovrin::plumo::CPlumo3D_RenderCtrl* m_pRenderCtrl = nullptr;
    ovrin::plumo::CPlumo3D_CaptureCtrl* m_pCaptureCtrl = nullptr;
    ovrin::plumo::CSceneAudioCtrl* m_pSceneAudio = nullptr;
    // Null for the part loaders of a composite caption, which make no
    // next-monitor picture.
    CNextImageParam* m_pNextImageParam = nullptr;
    CString m_strTempFolder;
    bool m_bNextDrawnCarry = false;
    bool m_bFlagA = false;
    bool m_b3DSupport = true;
    bool m_bMovieSupport = true;
    // The takes and the next-drawn flag are read by the owner's thread too,
    // while the output thread plays the caption; so are the play status and
    // the exit's state that IsLastNextDrawn reads.
    std::atomic<int32_t> m_nTake{0};
    std::atomic<int32_t> m_nTakeTotal{0};
    bool m_bStillCut = true;
    // A picture given by the caller (LoadFrameBuffer): shown, it stays as it is.
    bool m_bFramePicture = false;
    // The caption held still after its effect: its scene marked as a still
    // picture until it is taken, resumed or played again.
    bool m_bStillHeld = false;
    bool m_bTemp = false;
    bool m_bMotion = false;
    bool m_bChangeTransition = false;
    // Written at the end of a load on the loading thread, read by the
    // output thread.
    std::atomic<bool> m_bLoaded{false};
    std::atomic<bool> m_bNextDrawn{false};
    bool m_bStop = false;
    std::atomic<int32_t> m_nOutEffectState{0};
    bool m_bSwappedPriority = false;
    // 2D-effect objects that repeat without end (animations and movies).
    std::vector<UINT> m_repeatObjects;
    int32_t m_nPausePoint = 0;
    int32_t m_nPausePoints = 0;
    int32_t m_nScrollSpeed = 0;
    int32_t m_nBaseScrollSpeed = 0;
    RenderStatus m_nRenderStatus = RenderStatus::Idle;
    std::atomic<PlayStatus> m_nPlayStatus{PlayStatus::Clear};

protected:
    // Read by the lock's retry loop and every loader; set from the owner's
    // thread while a load runs.
    std::atomic<bool> m_bCancel{false};

private:
    // Joins a finished or running worker of an earlier load.
    void JoinWorker();
    // The scene control's preparation of a loaded scene for playing.
    void PrepareScene(bool bRemoveMesh);
    // The scene on air becomes a still of what it shows now.
    void FreezeCurrentPicture();
    // Unmarks the scene Step marked still.
    void EndStillHold();
    // The overlay blended over a copy of the next-image base.
    void ComposeNextImage();
    bool HasOutEffect() const { return m_event.OutEffect.Type != 0; }

    // Guards the status pointer and the asynchronous result.
    std::mutex m_loadLock;
    std::atomic<StandbyStatus>* m_pStandbyStatus = nullptr;
    int64_t m_nAsyncResult = 0;
    CKwEvent m_loadDone{TRUE, TRUE};
    std::thread m_worker;
    // What the worker loads, handed over by LoadAsync.
    VYR_EVENT_INFO m_asyncEvent{};
    CString m_strAsyncPath;

    int CaptionFormat() const { return m_event.SizeCode; }
    int CaptionTimingMode() const { return m_event.AnimeStartWaitMode; }
};
