#pragma once
// Board-library tests that read the log: lines go to the debugger output
// and are captured, sleeps return at once, and the test ends with no
// topology left in the system (one left is reported, then cleaned, so
// that later tests start afresh).

#include <cstdarg>
#include <string>
#include <vector>

#include "board/core/ThreadLog.h"
#include "platform/CString.h"
#include "platform/CodePage.h"
#include "board/tests/VirtualBoardFixture.h"
#include "outside/vboard/VbTopology.h"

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

// A log line as WriteMioLog formats it, in UTF-8 as the tests read lines.
inline std::string MioLine(const char16_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    CString s;
    s.FormatV(pszFormat, args);
    va_end(args);
    return kw::Utf16ToUtf8(s.GetString());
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
