#pragma once
// CKwVideoLayer: plays a layered caption, one step of its step table at a
// time, on the two planes of one output. The base owns the layer table,
// the copies of the step table and event record, both planes' states, the
// waits between steps, the take, pause and cancel protocol and the loop
// that moves both planes through their states; a device variant gives the
// output side in the pure operations (CKwVideoLayerVac for the board,
// CKwVideoLayerWnd for the window and 3D outputs).
//
// Threads: everything here runs on the engine's output thread. The OA
// status and the take are the engine's 32-bit fields: the caller's thread
// writes a take (and reads the status) while a play runs, so every read
// and write of either goes through std::atomic_ref. A take is consumed by
// resetting exactly the value that was read, so a cancel the caller
// writes while a take is being handled survives for the next wait.
// Time and sleeps come from platform/Clock.h.
//
// Planes are passed to the device operations as 0 (plane 1) and 1
// (plane 2); WaitPlaneEffects takes 1, 2 or 3 (both).

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/WinTypes.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/VyrRecords.h"
#include "system/output/KwOutputCaptionTimers.h"

class CKwOutputInterface;
struct DATA_LAYER_INFO;
struct MSG;

class CKwVideoLayer {
public:
    // The life of the layer shown on one plane.
    enum PlaneState : int32_t {
        ps_clear = 0,
        ps_in_end = 1,
        ps_in_dur = 2,
        ps_act_end = 3,
        ps_act_dur = 4,
        ps_stay = 5,
        ps_out_end = 6,
        ps_out_dur = 7,
    };
    // What a plane does in one pass of the step loop.
    enum StepAction : int32_t { take_start = 0, take_end = 1, take_next = 2, take_stop = 3, take_non = 4 };
    // How a step waits before it starts.
    enum StepWait : int32_t { wait_none = 0, wait_take = 1, wait_auto1 = 2, wait_auto2 = 3, wait_auto3 = 4 };
    // What a plane currently shows on the device.
    enum PlaneEffect : int32_t {
        pe_none = -1,
        pe_cut = 0,
        pe_slide = 1,
        pe_fade = 2,
        pe_dve = 3,
        pe_anime = 4,
        pe_roll = 5,
        pe_movie = 6,
        pe_anime_items = 7,
        pe_3d = 8,
    };

    // One layer of the caption (element i is layer i + 1); the pointed
    // records belong to the engine and live as long as the caption is on
    // air. Unfilled fields are zero.
    struct CPT_CG_LAYER__LAYER_INFO {
        CKWFrameBuffer* pImage;           // the layer's picture
        CKWFrameBuffer* pImageScroll;     // the first of its 100 roll pieces
        DATA_LAYER_INFO* pLayerData;      // begins with the layer's VYR_EVENT_INFO_W
        VYR_SCROLL_INFO_W* pScroll;       // roll caption
        VYR_ZOOM_INFO_W* pZoom;           // zoom caption
        VYR_MOVIE_INFO_W* pMovie;         // movie link
        const char16_t* pszScenePath;     // 3D scene
        int32_t nAnimeCount;
        VYR_ANIME_INFO_W* pAnime;
        int32_t nSlideInCount;            // only with in-effect type 6
        VYR_SLIDE_INFO* pSlideIn;
        int32_t nSlideOutCount;           // only with out-effect type 6
        VYR_SLIDE_INFO* pSlideOut;

        // The counts that have records behind them; a negative count is none.
        int InItemCount() const { return pSlideIn && nSlideInCount > 0 ? nSlideInCount : 0; }
        int OutItemCount() const { return pSlideOut && nSlideOutCount > 0 ? nSlideOutCount : 0; }
        int AnimeCount() const { return pAnime && nAnimeCount > 0 ? nAnimeCount : 0; }
    };

    // ---- The transition table: what StepEffect does with a plane in a
    // state given an action. Both variants follow it, through
    // StepEffectByTable ----
    enum PlaneDo : int32_t {
        do_start_in,        // start the layer's in effect
        do_start_action,    // start the layer's action
        do_stay,            // nothing is shown
        do_start_out,       // start the layer's out effect
        do_end,             // EndPlane (stop 0; out only for the out phase)
        do_next_items,      // play the item group numbered by the take count
        do_stop,            // WaitPlaneEffects unless idle, then EndPlane (stop 1)
    };
    struct PLANE_TRANSITION {
        PlaneState state;
        StepAction action;
        PlaneDo what;
        int32_t bCountTake;     // the plane's take count grows by one
        PlaneState next;        // the state after it (do_next_items keeps it)
    };
    static constexpr PLANE_TRANSITION kPlaneTransitions[] = {
        {ps_clear, take_start, do_start_in, 0, ps_in_dur},
        {ps_in_end, take_start, do_start_action, 1, ps_act_dur},
        {ps_act_end, take_start, do_stay, 0, ps_stay},
        {ps_stay, take_start, do_start_out, 1, ps_out_dur},
        {ps_in_dur, take_end, do_end, 0, ps_in_end},
        {ps_act_dur, take_end, do_end, 0, ps_act_end},
        {ps_out_dur, take_end, do_end, 0, ps_out_end},
        {ps_act_dur, take_next, do_next_items, 1, ps_act_dur},
        {ps_out_dur, take_next, do_next_items, 1, ps_out_dur},
        {ps_act_dur, take_stop, do_stop, 0, ps_act_end},
    };
    // Null for a pair that does nothing.
    static const PLANE_TRANSITION* FindTransition(int nState, int nAction);

    // When both planes act: the pair (0,0) starts both and waits once for
    // all; (1,1) ends both with EndAllPlanes mode 0; (2,2) plays both next
    // groups together; (3,3) stops both. A mixed pair lets its planes act
    // one after the other in the order start, next, end; a stop waits
    // unless the other plane stops too.
    enum PairDo : int32_t { pair_start_both, pair_end_both, pair_next_both, pair_stop_both, pair_sequence };
    struct PAIR_RULE {
        StepAction action1, action2;
        PairDo what;
        int32_t nFirst, nSecond;    // for pair_sequence: the planes acting in turn, -1 none
    };
    static constexpr PAIR_RULE kPairRules[] = {
        {take_start, take_start, pair_start_both, 0, 1},
        {take_end, take_end, pair_end_both, 0, 1},
        {take_next, take_next, pair_next_both, 0, 1},
        {take_stop, take_stop, pair_stop_both, 0, 1},
        {take_start, take_end, pair_sequence, 0, 1},
        {take_end, take_start, pair_sequence, 1, 0},
        {take_start, take_next, pair_sequence, 0, 1},
        {take_next, take_start, pair_sequence, 1, 0},
        {take_end, take_next, pair_sequence, 1, 0},
        {take_next, take_end, pair_sequence, 0, 1},
        {take_start, take_stop, pair_sequence, 0, -1},
        {take_stop, take_start, pair_sequence, 1, -1},
        {take_end, take_stop, pair_sequence, 0, -1},
        {take_stop, take_end, pair_sequence, 1, -1},
        {take_next, take_stop, pair_sequence, 0, -1},
        {take_stop, take_next, pair_sequence, 1, -1},
    };
    static const PAIR_RULE* FindPairRule(int nAction1, int nAction2);

    // The device side of the table, given by a variant to
    // StepEffectByTable.
    class CPlaneActions {
    public:
        virtual ~CPlaneActions() = default;
        // Starts what (do_start_in, do_start_action, do_start_out) on the
        // plane; with bWait it returns once the effect runs. The plane
        // effect it put on the plane goes to nEffect. 0 or a result.
        virtual int Start(int nPlane, PlaneDo what, int bWait, int32_t& nEffect) = 0;
        // The planes of nMask (bit 0 plane 1) play their next item groups
        // together. 0 or a result.
        virtual int PlayNextItems(int nMask) = 0;
        // After starting the planes of nMask without waiting: starts the
        // line when it does not play and waits until every effect runs.
        virtual int WaitStarted(int nMask) = 0;
    };

    CKwVideoLayer();
    virtual ~CKwVideoLayer();
    CKwVideoLayer(const CKwVideoLayer&) = delete;
    CKwVideoLayer& operator=(const CKwVideoLayer&) = delete;

    // ---- The device operations, in their slot order ----
    // Readies the device for the layers at OAEffectSet; 1 on success.
    virtual int PrepareLayers() = 0;
    // Frees what PrepareLayers put on the device; 1.
    virtual int ClearLayers() = 0;
    // With bFirstTake shows the two standby pictures; without, takes over
    // what the device shows into the planes the first step uses.
    virtual void BeginPlay(int bFirstTake) = 0;
    // Leaves the final picture as one still and stops every effect (at
    // rest, m_bPlayedOut, a device may leave on air what still moves by
    // itself).
    virtual void EndPlay() = 0;
    // The wait before a step, as its wait kind asks; 0, or 2 on a cancel.
    virtual int WaitStep(const VYR_LAYER_STEP_INFO* pStep, int32_t* pnStatus, int32_t* pnTake);
    // The first picture of the movie into pImage; 0 when it cannot be read.
    virtual int MakeStandbyMovieImage(const char16_t* pszPath, CKWFrameBuffer* pImage) = 0;
    // For a plane whose layer in the step is 9999 (blank).
    virtual int KeyCompInEffectBlane(const VYR_LAYER_STEP_INFO* pStep, int nPlane, int32_t* pnStatus,
                                     int32_t* pnTake) = 0;
    // For a plane starting at "1:in start" whose layer has the key-composite flag.
    virtual int KeyCompInEffect(const VYR_LAYER_STEP_INFO* pStep, int nPlane, int32_t* pnStatus, int32_t* pnTake) = 0;
    // One pass's actions for both planes; updates their states.
    virtual int StepEffect(const VYR_LAYER_STEP_INFO* pStep, int32_t* pnStatus, int32_t* pnTake, int bEnd1, int bEnd2,
                           int nAction1, int nAction2, CPT_CG_LAYER__LAYER_INFO* pInfo1,
                           CPT_CG_LAYER__LAYER_INFO* pInfo2, DATA_LAYER_INFO* pData1, DATA_LAYER_INFO* pData2) = 0;
    // Mode 0 waits until both planes' effects end, 1 stops them at once, 2
    // skips the waiting; nPlanes (bit 0 plane 1) names the out effects that end.
    virtual int EndAllPlanes(int nMode, int nPlanes, int32_t* pnStatus, int32_t* pnTake) = 0;
    // Ends the plane's current phase (bStop 1 stops its effects first).
    virtual int EndPlane(int nPlane, int bStop, int bOut, int32_t* pnStatus, int32_t* pnTake) = 0;
    virtual int IsAllIdle() = 0;
    virtual int IsPlaneIdle(int nPlane) = 0;
    // One output frame; non-zero is an error value.
    virtual int64_t WaitFrame() = 0;
    // Once after the start delay.
    virtual int OnStartDelayEnd();

    // ---- The state machine ----
    // Plays the whole caption: 0 all steps played, 2 cancelled, 1 a frame
    // wait failed (the error in GetPendingError), else a variant's result.
    // nStartDelay frames are waited before the first step, nCutDelay after
    // every take; bFirstTake stands the caption by until a first take.
    int Play(int32_t* pnStatus, int32_t* pnTake, int bFirstTake, int64_t nStartDelay, int64_t nCutDelay);
    int Step(int nIndex, int32_t* pnStatus, int32_t* pnTake);
    int StepEffectLoop(const VYR_LAYER_STEP_INFO* pStep, int32_t* pnStatus, int32_t* pnTake);
    int WaitTake(int32_t* pnStatus, int32_t* pnTake);
    int CheckPause(int32_t* pnStatus, int32_t* pnTake);
    // nWhich: 1 plane 1, 2 plane 2, 3 both.
    int WaitPlaneEffects(int nWhich, int32_t* pnStatus, int32_t* pnTake);
    // True when some item has exactly nTakeCount take points before it.
    static bool HasMoreItems(const VYR_SLIDE_INFO* pItems, int nCount, int nTakeCount);
    bool IsStayToEnd() const;
    int64_t GetPendingError() const { return m_nPendingError; }

    // ---- Set-up by the output interface and the engine ----
    void SetLogRefs(int& nLogLevel, int& nLogFlush);
    void SetOutputInterface(CKwOutputInterface* pOutput) { m_pOutput = pOutput; }
    // Every layer's timers stop, joined: the output's close, before its
    // renderer goes.
    void StopLayerTimers() { m_sceneTimers.StopLayers(); }
    // "%s%d%s" from the texts and the number, when the level is 3 or more.
    void AddLogNumber(int nLineLevel, const char16_t* pszText, int nNumber, const char16_t* pszText2) const;
    // The layer table: set at an index (growing the table), emptied whole.
    void SetLayerInfo(int nIndex, const CPT_CG_LAYER__LAYER_INFO& info);
    void ClearLayerInfo() { m_arLayerInfo.clear(); }
    int GetLayerInfoCount() const { return int(m_arLayerInfo.size()); }
    const CPT_CG_LAYER__LAYER_INFO* GetLayerInfo(int nIndex) const;
    // Replaced whole; null zeroes the copy.
    void SetLayerList(const VYR_LAYER_INFO* pInfo);
    void SetEventInfo(const VYR_EVENT_INFO_W* pInfo);
    const VYR_LAYER_INFO& GetLayerList() const { return m_layerList; }
    const VYR_EVENT_INFO_W& GetEventInfo() const { return m_event; }
    CKWFrameBuffer* GetPlaneImage(int nPlane) { return m_pPlaneImage[nPlane == 1 ? 1 : 0]; }
    int GetPlaneState(int nPlane) const { return m_nPlaneState[nPlane & 1]; }
    uint32_t GetPlaneLayer(int nPlane) const { return m_nPlaneLayer[nPlane & 1]; }
    int GetPlaneTakeCount(int nPlane) const { return m_nPlaneTakeCount[nPlane & 1]; }
    int GetStandbyShown(int nPlane) const { return m_bStandbyShown[nPlane & 1]; }

    // The thread's message pump, run in every wait: it hands each message
    // it delivers to fnDelivered (for the journal). The default drains the
    // thread's message targets with PeekMessage and DispatchMessage. Set
    // per thread; null restores the default.
    using MESSAGE_PUMP = std::function<void(const std::function<void(const MSG&)>& fnDelivered)>;
    static void SetThreadMessagePump(MESSAGE_PUMP fnPump);

    // The standby pictures of the first step's planes, before a first take.
    void PrepareStandby();

protected:
    // The plane pictures at the interface's output size: cleared when a
    // picture already has the output width and a height, else created.
    void PreparePlanes();
    // Stored scene 20 + n of every layer n that has one: exchanged in,
    // removed, exchanged back.
    void ClearLayerScenes();
    // The layer's scene was just loaded into the current scene, which
    // stays in the stored scene nSlot (0: it goes to a plane now): its
    // timers are bound to their planes there.
    void LoadSceneTimers(uint32_t nLayer, int nSlot, const char16_t* pszScene);
    // The layer's timers count from now, on nRate frames a second (a file
    // output) or on the clock (0), on the renderer the scene was built on.
    void StartSceneTimers(uint32_t nLayer, int nRate);

    // The StepEffect of the transition table, for a variant: the device
    // side comes from actions, ending and idling from the variant's own
    // operations.
    int StepEffectByTable(CPlaneActions& actions, const VYR_LAYER_STEP_INFO* pStep, int32_t* pnStatus,
                          int32_t* pnTake, int bEnd1, int bEnd2, int nAction1, int nAction2);

    // The engine's shared fields.
    static int32_t LoadShared(const int32_t* pnValue);
    static void StoreShared(int32_t* pnValue, int32_t nValue);
    // Resets the take to 0 only while it still holds nSeen.
    static void ConsumeTake(int32_t* pnTake, int32_t nSeen);

    void PumpMessages();
    // Journal lines, only when the engine's level is above 2.
    void AddLogL3(const char16_t* pszText) const;
    void AddLogL3Format(const char16_t* pszFormat, ...) const;

    // The element of a layer number, null outside the table or without
    // layer data.
    CPT_CG_LAYER__LAYER_INFO* ElementOf(uint32_t nLayer);
    const VYR_EVENT_INFO_W* EventOf(const CPT_CG_LAYER__LAYER_INFO* pInfo) const;
    int LayerHasOutEffect(uint32_t nLayer);
    static uint32_t StepLayer(const VYR_LAYER_STEP_INFO* pStep, int nPlane);
    static int StepEndState(const VYR_LAYER_STEP_INFO* pStep, int nPlane);
    int StepCount() const;

    std::vector<CPT_CG_LAYER__LAYER_INFO> m_arLayerInfo;
    VYR_LAYER_INFO m_layerList;
    VYR_EVENT_INFO_W m_event;
    int32_t m_nCurrentStep = 0;
    int32_t m_nPlaneState[2] = {ps_clear, ps_clear};
    uint32_t m_nPlaneLayer[2] = {0, 0};
    int32_t m_nPlaneTakeCount[2] = {0, 0};
    CKWFrameBuffer m_fbPlane[2];
    CKWFrameBuffer* m_pPlaneImage[2] = {&m_fbPlane[0], &m_fbPlane[1]};
    SYSTEMTIME m_timeTake{};
    SYSTEMTIME m_timeStepEnd{};
    CKWFrameBuffer m_fbEmpty;
    int32_t m_bOutPending[2] = {0, 0};
    int* m_pnLogLevel = nullptr;
    int* m_pnLogFlush = nullptr;
    int32_t m_bStandbyShown[2] = {1, 1};
    CKwOutputInterface* m_pOutput = nullptr;
    int32_t m_n3DAssign[2] = {-1, -1};
    int64_t m_nPendingError = 0;
    int32_t m_nPlaneEffect[2] = {pe_none, pe_none};
    int64_t m_nCutDelay = 0;
    // The play now ending played its last step: the caption stands, not
    // cancelled nor failed.
    bool m_bPlayedOut = false;
    // The timers of the layers' 3D scenes, one set per scene loaded; they
    // count only while a plane shows their scene, and never past the play.
    CKwOutputCaptionTimers m_sceneTimers;

private:
    // The pause part of CheckPause: pauses the output until a take of 1 or 2.
    void RunPause(int32_t* pnStatus, int32_t* pnTake);
    void AddStepLog(int nIndex, const VYR_LAYER_STEP_INFO& step) const;
    void AddPassLog(const int* pbEnd, const int* pnAction) const;
    void DrawStandbyLayer(int nPlane, CPT_CG_LAYER__LAYER_INFO& info);
    void DrawAnimeRecord(CKWFrameBuffer* pDst, const VYR_ANIME_INFO_W& rec, int32_t nNumber);
};
