#pragma once
// The template pane on the program's main frame, shown at a size of two
// columns, over a folder "forms" of the test's own.

#include <filesystem>
#include <string>

#include "editor/palettes/TemplatePane.h"
#include "editor/tests/DocTestSupport.h"
#include "editor/tests/FrameTestSupport.h"
#include "platform/FontSetup.h"

class CTemplatePaneTest : public CFrameTest<CMainFrame, CTestApp> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(KwFontSetup()); }
    void SetUp() override
    {
        CFrameTest::SetUp();
        m_strDir = m_strRoot + "/forms";
        std::filesystem::create_directories(m_strDir);
        StartWith(u"");
        NewFrame();
        m_frame->resize(1200, 900);
        m_frame->show();
        Pane().GetContent()->resize(300, 500);
        Pane().LayoutControls();
    }
    CTemplatePane& Pane() { return m_frame->m_wndTemplatePane; }
    std::string Path(const std::string& strName) const { return m_strDir + "/" + strName; }
    std::string m_strDir;
};
