#pragma once
// The program's main frame with its style pane for the tests of the style
// pane and of what lands on it: fonts set up once, a private image cache,
// and no engine default objects left from an earlier start.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/frame/MainFrame.h"
#include "editor/palettes/StylePane.h"
#include "editor/tests/DocTestSupport.h"
#include "editor/tests/FrameTestSupport.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"
#include "platform/FontSetup.h"

// Style records compare whole, padding included: what the pane stores is
// copied byte for byte from the record it was given.
inline bool SameBytes(const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class CStylePaneFrameTest : public CFrameTest<CMainFrame, CTestApp> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(KwFontSetup()); }
    void SetUp() override
    {
        CFrameTest::SetUp();
        ForgetEngineDefaults();
        const std::string strCache = m_strRoot + "/cache";
        ASSERT_EQ(CDrawInfo::GetCashCollection()->SetCashFolder(CString(strCache.c_str())), 1);
    }
    void TearDown() override
    {
        CFrameTest::TearDown();
        CDrawInfo::GetCashCollection()->ClearCash();
        ForgetEngineDefaults();
    }
    CStylePane& Pane() { return m_frame->m_wndStylePane; }
    CStyleCtrl& Ctl() { return Pane().m_wndStyle; }
    CCptDrawCommand& Engine() { return *m_doc->GetCommand(); }
};
