#pragma once
// A channel on the air for a number of frames, the clock on by a frame
// after each, and the fill output that was out at a clock unit.

#include <gtest/gtest.h>

#include "board/core/MioSession.h"
#include "board/core/MioTpInputOutput.h"
#include "outside/vboard/VbConnectors.h"
#include "outside/vboard/VirtualClock.h"
#include "outside/vboard/VirtualMachine.h"

inline void TickFrames(CMioSession& session, int nFrames)
{
    for (int n = 0; n < nFrames; ++n) {
        session.CopyStep();
        VbMachine().Clock(0)->StepUnits(2);
    }
}

// The picture of the 59.94 unit nUnit, waiting for its delivery; null
// when it is not (or no longer) in the ring.
inline std::shared_ptr<const CVbPicture> FillAt(CMioSession& session, uint64_t nUnit)
{
    IMvSdiVideoOutputConnector* pFill = nullptr;
    if (session.m_pInputOutput->GetSdiOutputConnectorByBit(session.m_nFillOutput, &pFill) != MV_NOERROR) return nullptr;
    CVbOutputFrame frame;
    if (VbGetOutputFrame(pFill, CVirtualClock::UnitStart(nUnit, 60000, 1001), &frame, 5000) != MV_NOERROR) return nullptr;
    return frame.pPicture;
}
