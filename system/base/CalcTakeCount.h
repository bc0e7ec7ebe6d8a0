#pragma once
// How many takes a stored caption needs: from its event record and, when
// asked, from its action files (slides, animations, movies, 3D scenes and
// layer steps). A layer caption replays its steps through the playout
// engine's plane state machine; a 3D caption is played step by step in a
// renderer of its own. Folder texts end in "\".

#include <vector>

#include "platform/CString.h"
#include "system/base/VyrRecords.h"

class CCalcTakeCount {
public:
    CCalcTakeCount() {}
    ~CCalcTakeCount() {}

    // The takes after the first: n - 1 for n > 0, else n.
    static int GetAfterTake(int nCount);
    // Missing or empty file: 0 for an in slide, 1 for an out slide.
    static int CalcSlideTakeCount(CString strFolder, CString strName, int bIn);
    static int CalcAnimeTakeCount(CString strFolder, CString strName);
    static int CalcMovieTakeCount(CString strFolder, CString strName);
    // 0 when no renderer can play the scene or its motion never ends.
    static int Calc3DTakeCount(CString strFolder, CString strName);
    static int CalcLayerTakeCount(CString strFolder);
    static int CalcActionTakeCount(CString strFolder, CString strName, CString strExt);
    // nInCount and nOutCount are set only when the files were counted.
    static int CalcEventInfoTakeCount(const VYR_EVENT_INFO_W* pInfo, int bAdjust, int bReadFiles,
                                      const char16_t* pszPath, int& nInCount, int& nOutCount);
};

class CCalcTakeCountLayer {
public:
    // One per layer file "Lay%02d.DAT"; the counts are after-takes.
    struct LAYER_ENTRY {
        VYR_EVENT_INFO_W EventInfo;
        int nInSlideCount;
        int nAnimeCount;
        int nMovieCount;   // also the 3D scene's
        int nOutSlideCount;
    };

    CCalcTakeCountLayer();
    ~CCalcTakeCountLayer();

    // 0 when the layer file cannot be read.
    int LoadFiles(CString strFolder);
    // The caption's take count.
    int TopStart();
    void KeyCompInEffect(const VYR_LAYER_STEP_INFO& step, int nPlane, int& nCount);
    void StepEffectLoop(const VYR_LAYER_STEP_INFO& step, int& nCount);
    // 0 advance, 1 finish, 2 count a take, 3 count and rest.
    int GetStepTakeMode(int nPlane, const LAYER_ENTRY* pEntry, const VYR_EVENT_INFO_W* pInfo);

    VYR_LAYER_INFO m_LayerInfo;
    std::vector<LAYER_ENTRY> m_arrLayer;
    int m_nState[2];
    int m_nLayerNo[2];
    int m_nStepCount[2];

private:
    void Advance(int nPlane);
    void Finish(int nPlane);
    void Rest(int nPlane, int& nCount);
    const LAYER_ENTRY& Entry(int nLayerNo) const { return m_arrLayer[nLayerNo - 1]; }
};
