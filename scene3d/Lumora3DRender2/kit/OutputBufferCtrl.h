#pragma once
// COutputBufferCtrl: the hardware output's hand-over worker (the hardware
// entry's Vyr3DR2_HWCtrl_Entry::COutputBufferCtrl). The render thread
// stores the board line and the mapped read-back buffers of one frame and
// calls Request; the job hands them to the line's OutputBuffer on the
// worker, so the render loop does not stall on the board. Before the
// render thread unmaps a buffer it handed over, it waits for done, so the
// memory stays valid while OutputBuffer runs.

#include "scene3d/Lumora3DRender2/VyrFrameCtrl.h"
#include "scene3d/Lumora3DRender2/kit/Buffering.h"

class COutputBufferCtrl : public CBuffering {
public:
    explicit COutputBufferCtrl(int nPriority = 0);
    ~COutputBufferCtrl() override;

    // Without a frame control nothing is handed over; with fill and key
    // both set, OutputBuffer gets fill (single 1) or the address of the
    // pair fill, key. Its answer is not used. 1.
    int func() override;

    CVyrFrameCtrl* m_pFrameCtrl = nullptr;      // not owned
    // The board reads the two pointers as one pair when single is 0, so
    // they stay consecutive members of one access section (two pointers
    // leave no padding between them).
    unsigned char* m_pFill = nullptr;
    unsigned char* m_pKey = nullptr;            // the same as fill for one-pass formats
    unsigned char m_bSingle = 0;
};
