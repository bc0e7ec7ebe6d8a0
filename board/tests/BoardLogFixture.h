#pragma once
// Board-library tests that read the log: lines go to the debugger output
// and are captured, sleeps return at once, and the test ends with no
// topology left in the system (one left is reported, then cleaned, so
// that later tests start afresh).

#include <string>
#include <vector>

#include "board/core/ThreadLog.h"
#include "board/tests/VirtualBoardFixture.h"
#include "tools/vboard/VbTopology.h"

// The names of the system's topologies, in creation order.
inline std::vector<std::string> TopologyNames()
{
    std::vector<std::string> names;
    for (const auto& p : VbSystemTopologies()) {
        char sz[128] = {};
        p->GetName(sz, sizeof sz);
        names.push_back(sz);
    }
    return names;
}

class CBoardLogTest : public CVirtualBoardTest {
protected:
    void SetUp() override
    {
        CVirtualBoardTest::SetUp();
        KwSetClock(&m_clock);
        g_nMioLogMode = 1;
        m_debug.Start();
    }
    // Derived fixtures let their own objects go first.
    void TearDown() override
    {
        const std::vector<std::string> left = TopologyNames();
        EXPECT_TRUE(left.empty()) << ::testing::PrintToString(left);
        for (const auto& p : VbSystemTopologies()) p->DestroyTopology();
        m_debug.Stop();
        g_nMioLogMode = 0;
        KwSetClock(nullptr);
        CloseEngine();
        CVirtualBoardTest::TearDown();
    }

    CNoSleepClock m_clock;
    CDebugLines m_debug;
};
