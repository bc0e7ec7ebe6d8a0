#pragma once
// The per-layer scenes of a layer caption: up to 100 layers, each a caption
// of its own kind, shown on two planes (A and B) through a sequence of up
// to 100 steps. Each step names the layer of each plane, how far the
// plane's life cycle (in effect, action, stay, out effect) goes in that
// step, and what ends it: a take or a wait.
//
// The layer file and the layers' event records come from the caption's
// folder in the shared store. Every layer number and step code read from
// them is checked before it indexes a table here; a layer number that
// names no loaded layer makes its plane do nothing.
//
// The object holds every table as a fixed array (the slide tables alone
// are 2 x 100 x 128 records): it lives inside its heap-allocated owner,
// never on the stack. It has no lock: the owner's thread drives it.
//
// A 3D layer's timers ("LayNN.TMR" beside its scene) are bound to its
// scene as the layer loads; they count from the moment a plane is given
// that scene to act and stop, joined, once the plane is given another
// scene or the caption is cleared.

#include <cstdint>

#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/VyrRecords.h"
#include "system/output/KwOutputCaptionTimers.h"
#include "system/output/LogWrite.h"
#include "system/output/OutputCtrlEnums.h"

class COutputCapto;

class COutputLayerCapto : public ovrin::plumo::CLogWrite {
public:
    using PlayStatus = ovrin::plumo::PlayStatus;

    // The life cycle of a plane. The playout engine's layer uses the same
    // names with other values; the two are never mixed.
    enum class PlaneStatus : int32_t {
        ps_clear = 0,
        ps_in_dur = 1,
        ps_in_end = 2,
        ps_act_dur = 3,
        ps_act_end = 4,
        ps_stay = 5,
        ps_out_dur = 6,
        ps_out_end = 7,
    };
    // What ends the current step.
    enum class StepStatus : int32_t {
        ss_None = 0,  // both planes reaching their end status
        ss_Take = 1,  // a take
        ss_Wait = 2,  // the target time
    };

    static constexpr int kMaxLayers = 100;
    static constexpr int kMaxSlides = 128;

    explicit COutputLayerCapto(COutputCapto* pOwner);
    ~COutputLayerCapto() override;
    COutputLayerCapto(const COutputLayerCapto&) = delete;
    COutputLayerCapto& operator=(const COutputLayerCapto&) = delete;

    int64_t Load();
    void Play(bool bStartMotion, CKWFrameBuffer* pPrevious);
    // The argument is only logged.
    PlayStatus Take(int nTake);
    // Called periodically while the caption plays. Once every step has
    // played it answers Wait and changes nothing more; without a loaded
    // caption it answers Clear.
    PlayStatus Step();
    // Always UNIMPLEMENTED, which the owner ignores.
    int64_t Clear();

    // Empty texts for values outside the enumerations.
    static const char16_t* GetPlaneStatusText(PlaneStatus nStatus);
    static const char16_t* GetStepStatusText(StepStatus nStatus);
    // The texts of a step record's start and end codes, for displays.
    static const char16_t* GetPlaneStartStatusText(int16_t nCode);
    static const char16_t* GetPlaneEndStatusText(int16_t nCode);

    void SetPlaneLayer(int nPlane, int nLayer);
    void SetPlaneStatus(int nPlane, PlaneStatus nStatus);

protected:
    int64_t LoadLayerInfo();
    int64_t LoadLayer(int16_t nIndex);
    int64_t LoadLayerEventInfo(int16_t nIndex);
    int64_t LoadImageLayer(int16_t nIndex);
    int64_t LoadScrollLayer(int16_t nIndex);
    int64_t LoadZoomLayer(int16_t nIndex);
    int64_t LoadAnimeLayer(int16_t nIndex);
    int64_t LoadMovieLayer(int16_t nIndex);
    int64_t Load3DLayer(int16_t nIndex);
    int64_t LoadLayerImage(int16_t nIndex, CKWFrameBuffer* pBuffer);
    int64_t LoadLayerAnimeImage(int16_t nIndex, CKWFrameBuffer* pBuffer);
    int64_t LoadSlideInfo(int16_t nIndex);

    int64_t MakeInScene(int nPlane, int nIndex, bool& bNoScene);
    int64_t MakeActScene(int nPlane, int nIndex, bool& bNoScene);
    int64_t MakeStayScene(int nPlane, int nIndex, bool& bNoScene);
    int64_t MakeOutScene(int nPlane, int nIndex, bool& bNoScene);
    int64_t StopPlaneScene(bool bPlaneA);

    int64_t PlayStep(bool bStepA, bool bStepB);
    int64_t PlayStepStatePlane(bool bPlaneA, PlaneStatus nStatus, bool& bNoScene);
    void PlayStepTake();
    PlayStatus StepPlane(int nPlane);
    // Whether the plane's scene (of a non-blank layer) is at its last take
    // and its finite motion has not ended yet.
    bool PlaneMotionRuns(int nPlane, int16_t nLayer) const;
    static bool IsStep(PlaneStatus nStatus, PlayStatus nPlay, bool bOld);
    static bool IsEndStepPlane(PlaneStatus nStatus, int16_t nLayer, int16_t nEndCode);
    // false when the current status lies behind the end status.
    static bool GetNextPlaneStatus(PlaneStatus nCurrent, PlaneStatus nEnd, PlaneStatus& nNext);
    static PlaneStatus ConvertEndPlaneStatus(int16_t nCode);
    static bool IsBlankLayer(int16_t nLayer) { return nLayer == 0 || nLayer == 9999; }
    bool CheckSkipIn(int16_t nLayer, int16_t nEndCode) const;
    // Whether the wait is still running.
    bool CheckTime() const;
    int GetStepTime(const VYR_LAYER_STEP_INFO& step) const;
    void LayerComp();
    void UpdateNextImage(int nStep);
    // Plane nPlane was just given a scene of its own, for nStatus of the
    // loaded layer nIndex: the timers it showed stop, and a 3D layer's
    // scene given to act starts that layer's.
    void PlaneSceneShown(int nPlane, int nIndex, PlaneStatus nStatus);
    void StopSceneTimers();
    static SYSTEMTIME AppendTime(const SYSTEMTIME& time, int nMilliseconds);
    static CString GetLayerFName(int16_t nIndex);

    // The step being played; null outside the loaded steps.
    const VYR_LAYER_STEP_INFO* CurrentStep() const;
    // The 0-based index of a loaded layer, or -1.
    int LoadedIndex(int16_t nLayer) const;
    // The folder, the layer's base name and the rest.
    CString LayerPath(int16_t nIndex, const char16_t* pszRest) const;

    COutputCapto* m_pOwner;
    VYR_LAYER_INFO m_LayerInfo{};
    VYR_EVENT_INFO m_EventInfo[kMaxLayers]{};
    int32_t m_nCaptoType[kMaxLayers]{};
    int32_t m_nScrollFlag[kMaxLayers]{};
    VYR_SLIDE_INFO m_InSlide[kMaxLayers][kMaxSlides]{};
    int32_t m_nInSlideCount[kMaxLayers]{};
    VYR_SLIDE_INFO m_OutSlide[kMaxLayers][kMaxSlides]{};
    int32_t m_nOutSlideCount[kMaxLayers]{};
    CKWFrameBuffer m_fbLayer[kMaxLayers];
    CKWFrameBuffer m_fbAnime[kMaxLayers];
    StepStatus m_nStepStatus = StepStatus::ss_None;
    int32_t m_nStepIndex = 0;
    SYSTEMTIME m_TargetTime{};
    SYSTEMTIME m_StartTime{};
    SYSTEMTIME m_TakeTime{};
    int32_t m_nPlaneLayer[2]{};
    PlaneStatus m_nPlaneStatus[2]{};
    int32_t m_nSceneID[2]{-1, -1};
    CKWFrameBuffer m_fbPlane[2];
    bool m_bRepeatFinished = false;
    bool m_bStarted = false;
    // The 3D layers' timers, by loaded index + 1, and the one each plane
    // shows (0: none).
    CKwOutputCaptionTimers m_sceneTimers;
    uint32_t m_nTimersShown[2]{};
};
