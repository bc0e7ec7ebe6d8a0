#pragma once
// CKwVideoLayerVac: the board variant of the layer state machine. Both
// planes live on the output interface's board line: plane 1 at compose
// position 2, plane 2 at position 1 (positions 0 and 3 stay the
// interface's). A plane's source is a graphic buffer (1 to 3, buffer n-1
// on the board), a movie player (11, 12) or the 3D renderer's output (21).
// Slides and animations are numbered by the layer number, full fades and
// DVE channels by the source minus 1, movies by the source minus 11.
//
// Every board call goes through the board output's logged wrappers; the
// renderer is used under the interface's 3D render lock. The waits for a
// board that must report a state give up after 10 s with a journal line,
// so a stalled board cannot hold the output thread.
//
// Threads: everything runs on the engine's output thread.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "system/playout/KwVideoLayer.h"

class CKwOutputInterfaceVacBase;
class CKwfbCs;

class CKwVideoLayerVac : public CKwVideoLayer {
public:
    CKwVideoLayerVac();
    ~CKwVideoLayerVac() override;

    int PrepareLayers() override;
    int ClearLayers() override;
    void BeginPlay(int bFirstTake) override;
    void EndPlay() override;
    int MakeStandbyMovieImage(const char16_t* pszPath, CKWFrameBuffer* pImage) override;
    int KeyCompInEffectBlane(const VYR_LAYER_STEP_INFO* pStep, int nPlane, int32_t* pnStatus,
                             int32_t* pnTake) override;
    int KeyCompInEffect(const VYR_LAYER_STEP_INFO* pStep, int nPlane, int32_t* pnStatus, int32_t* pnTake) override;
    int StepEffect(const VYR_LAYER_STEP_INFO* pStep, int32_t* pnStatus, int32_t* pnTake, int bEnd1, int bEnd2,
                   int nAction1, int nAction2, CPT_CG_LAYER__LAYER_INFO* pInfo1, CPT_CG_LAYER__LAYER_INFO* pInfo2,
                   DATA_LAYER_INFO* pData1, DATA_LAYER_INFO* pData2) override;
    int EndAllPlanes(int nMode, int nPlanes, int32_t* pnStatus, int32_t* pnTake) override;
    int EndPlane(int nPlane, int bStop, int bOut, int32_t* pnStatus, int32_t* pnTake) override;
    int IsAllIdle() override;
    int IsPlaneIdle(int nPlane) override;
    int64_t WaitFrame() override;

    // ---- The board actions of the transition table. Each returns the
    // plane effect it started; with bWait it returns once the effect runs ----
    int PlayIn(int nPlane, uint32_t nLayer, CPT_CG_LAYER__LAYER_INFO& e, int bWait);
    // A cancel met on the way goes to nResult.
    int PlayAction(int nPlane, uint32_t nLayer, CPT_CG_LAYER__LAYER_INFO& e, int bWait, int32_t* pnStatus,
                   int32_t* pnTake, int& nResult);
    int PlayStay() { return 1; }
    int PlayOut(int nPlane, uint32_t nLayer, CPT_CG_LAYER__LAYER_INFO& e, int bWait);
    // Item group nGroup of the plane; bPlayed tells whether anything was
    // started. 0 or the result of the take wait between groups.
    int PlayNextItems(int nPlane, uint32_t nLayer, CKWFrameBuffer* pImage, int nCount, VYR_SLIDE_INFO* pItems,
                      int nGroup, int bWait, int32_t* pnStatus, int32_t* pnTake, bool& bPlayed);
    // 1 when any item of the group was accepted.
    int SetSlideItems(int nSource, int nNo, CKWFrameBuffer* pImage, VYR_SLIDE_INFO* pItems, int nCount, int nGroup);
    // The next groups of both planes together (nMask: bit 0 plane 1).
    int PlayNextItemsBoth(int nMask, int32_t* pnStatus, int32_t* pnTake);
    // After starts without waiting; 0 or a cancel.
    int WaitStarted(int nMask, int32_t* pnStatus, int32_t* pnTake);

    // The free sources of a compose table; 0 when none is free.
    static int FreeBuffer(const int32_t* pCodes);
    static int FreeMovie(const int32_t* pCodes);
    static int Free3DSource(const int32_t* pCodes);
    // The lowest two of 1 to 4 the table does not hold.
    static void FreeTwoBuffers(const int32_t* pCodes, int& nFirst, int& nSecond);
    static int PositionOf(int nPlane) { return nPlane == 0 ? 2 : 1; }

    // The longest wait for a board that must report a state.
    static constexpr int kBoardWaitMilliseconds = 10000;
    // The most DVE table entries a caption may ask for (one per frame).
    static constexpr int kMaxDveEntries = 18000;

    int Get3DAssign(int nPlane) const { return m_n3DAssign[nPlane & 1]; }
    int GetPlaneEffect(int nPlane) const { return m_nPlaneEffect[nPlane & 1]; }
    void SetPlaneEffectForTest(int nPlane, int nEffect) { m_nPlaneEffect[nPlane & 1] = nEffect; }
    void SetPlaneLayer(int nPlane, uint32_t nLayer) { m_nPlaneLayer[nPlane & 1] = nLayer; }
    int GetOutPending(int nPlane) const { return m_bOutPending[nPlane & 1]; }
    size_t GetDveTableEntries(int nPlane) const { return m_dveTable[nPlane & 1].size() / 16; }

private:
    class CActions;

    CKwOutputInterfaceVacBase* Board() const;
    int Line() const;
    int Width() const;
    int Height() const;
    void ReadCompose(int32_t* pCodes) const;
    void WriteCompose(const int32_t* pCodes);
    void StartLine();
    bool LinePlays();
    void PutPicture(int nSource, CKWFrameBuffer* pImage);
    void ClearSource(int nSource);
    // The picture a source shows into pImage (made at the output size); an
    // empty source leaves it cleared.
    void ReadSource(int nSource, CKWFrameBuffer* pImage);
    // Plane 1's picture over plane 2's, for the sources at positions 2
    // and 1; false when neither position holds a source.
    bool MergePositions(const int32_t* pCodes, CKWFrameBuffer& merged);
    // The merge goes to a free buffer as the other plane's source and
    // this plane's position empties.
    void MergeIntoOtherPlane(int nPlane);
    // Polls every 10 ms until bDone(); false, with a journal line naming
    // the wait, after kBoardWaitMilliseconds.
    template <class F>
    bool WaitBoard(F bDone, const char16_t* pszWait);
    // As WaitBoard, with the pause and cancel check between polls.
    template <class F>
    int WaitBoardChecked(F bDone, const char16_t* pszWait, int32_t* pnStatus, int32_t* pnTake);
    // Polls until bIdle() while the line's time moves, with the pause and
    // cancel check whenever it stands; 0 or the cancel.
    template <class F>
    int PollEffects(F bIdle, int32_t* pnStatus, int32_t* pnTake);
    // The renderer start sequence, under the 3D render lock.
    void StartRenderer(int bStartLine);
    void LayerGroupsOn();
    // The plane is drawn by the renderer from now on.
    void ShowThroughRenderer(int nPlane, int32_t* pCodes, int bStartLine, int bWait);
    void StopRenderer();
    void CaptureRendered(CKWFrameBuffer* pImage);
    void ReleaseMovie(int nPlayer, bool bDefaultVolume);
    void ReleaseSeparateSound();
    // The DVE channel of the source, when enabled, and the plane's table.
    void ClearDve(int nSource, int nPlane);
    bool PlaneEffectsIdle(int nPlane, bool bExact3D);
    bool AllEffectsIdle(bool bExact3D);
    void StopAll(const int32_t* pCodes);
    int LoadLayerScene(int nPlane, uint32_t nLayer, const CPT_CG_LAYER__LAYER_INFO& e);
    void AddPreviousPicture(int nPlane);
    void CutIn(int nSource, CKWFrameBuffer* pImage) { PutPicture(nSource, pImage); }
    // Builds the plane's DVE table for the move; false when it cannot.
    bool BuildDveTable(int nPlane, int nDirection, int bEntering, int nEntries);
    // The copy of a picture the board reads while slide nNo plays.
    CKwfbCs* SlidePicture(int nNo, CKWFrameBuffer* pImage);
    CKwfbCs* EmptyPicture();
    void ReleaseDveTables();
    void ReleaseBoardPictures();
    void LogWarning(const char16_t* pszFormat, const char16_t* pszText) const;

    // Pictures and tables the board reads while it plays; they go when the
    // effect that reads them is cleared.
    std::map<int, std::unique_ptr<CKwfbCs>> m_slidePictures;     // by slide number
    std::map<int, std::unique_ptr<CKwfbCs>> m_animeBackgrounds;  // by animation number
    std::unique_ptr<CKwfbCs> m_pEmptyPicture;
    std::vector<float> m_dveTable[2];
    std::unique_ptr<CActions> m_pActions;
    // Set by PlayAction when the layer had no action to start.
    bool m_bNothingStarted = false;
};
