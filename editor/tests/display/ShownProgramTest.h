#pragma once
// The fixture of a display test that drives a program of its own on a
// display of the test's own: the environment the program needs (its own
// runtime folder, the xcb platform), the display with its window manager,
// and the program ended with the test when it is still running. The
// including file defines KW_DISPLAY_OUTPUT_DIR, where the screens go.

#include <gtest/gtest.h>

#include <QRect>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "editor/tests/display/DisplayShot.h"
#include "editor/tests/display/XSession.h"
#include "platform/Process.h"
#include "platform/tests/FilesTestSupport.h"

// The "name x y w h" lines a program under test wrote about its controls.
inline std::map<std::string, QRect> ReadShownRects(const std::string& strPath)
{
    std::map<std::string, QRect> rects;
    std::ifstream in(strPath);
    std::string strName;
    int x, y, w, h;
    while (in >> strName >> x >> y >> w >> h) rects[strName] = QRect(x, y, w, h);
    return rects;
}

class CShownProgramTest : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        std::filesystem::create_directories(m_strRoot + "/run");
        std::filesystem::permissions(m_strRoot + "/run", std::filesystem::perms::owner_all);
        SaveEnv("XDG_RUNTIME_DIR", m_strRoot + "/run");
        SaveEnv("QT_QPA_PLATFORM", "xcb");
        const char* pszDisplay = std::getenv("DISPLAY");
        SaveEnv("DISPLAY", pszDisplay ? pszDisplay : "");
        if (!m_x.Start(1200, 800)) {
            if (m_x.XvfbMissing()) GTEST_SKIP() << "no display for the test: " << m_x.Why();
            FAIL() << m_x.Why();
        }
    }
    void TearDown() override
    {
        if (m_show.WaitForSingleObject(0) == WAIT_TIMEOUT) {
            m_show.TerminateProcess(9);
            m_show.WaitForSingleObject(10000);
        }
        CTempRootTest::TearDown();
    }
    std::string File(const char* pszName) const { return m_strRoot + "/" + pszName; }
    std::string Shot(const std::string& strStep) { return SaveDisplayShot(m_x, KW_DISPLAY_OUTPUT_DIR, strStep); }
    // Whether a window of the title has the window manager's focus.
    bool IsActive(const char* pszTitle)
    {
        for (const CXWindow& w : m_x.Clients())
            if (w.title == pszTitle && m_x.ActiveWindow() == w.id) return true;
        return false;
    }

    CXSession m_x;
    CKwProcess m_show;
};
