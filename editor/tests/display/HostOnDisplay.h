#pragma once
// The fixture of a display test that starts a small host program showing
// one window of the editor: a display of the test's own, the host ended
// when the test ends, the rectangles the host writes into files of the
// test's folder, and the window manager's focus.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "editor/tests/display/DisplayShot.h"
#include "editor/tests/display/XSession.h"
#include "platform/Process.h"
#include "platform/tests/FilesTestSupport.h"

using CHostRects = std::map<std::string, QRect>;

// "name x y w h" lines.
inline CHostRects ReadHostRects(const std::string& strPath)
{
    CHostRects rects;
    std::ifstream in(strPath);
    std::string strName;
    int x, y, w, h;
    while (in >> strName >> x >> y >> w >> h) rects[strName] = QRect(x, y, w, h);
    return rects;
}

// "name n n ..." lines: the values a host reports under each name.
inline std::map<std::string, std::vector<int>> ReadHostValues(const std::string& strPath)
{
    std::map<std::string, std::vector<int>> values;
    std::ifstream in(strPath);
    for (std::string strLine; std::getline(in, strLine);) {
        std::istringstream line(strLine);
        std::string strName;
        line >> strName;
        for (int n; line >> n;) values[strName].push_back(n);
    }
    return values;
}

class CHostOnDisplayTest : public CTempRootTest {
protected:
    // The programs' safe writes flush each file; on the memory file system
    // the flush costs nothing and the files behave as on a disk.
    CHostOnDisplayTest() { m_bInMemory = true; }
    // The display's size; a window wider than the usual screen asks more.
    virtual int ScreenWidth() const { return 1200; }
    virtual int ScreenHeight() const { return 800; }
    // Called before the display starts, with the test's folder made.
    virtual void BeforeDisplay() {}
    void SetUp() override
    {
        CTempRootTest::SetUp();
        std::filesystem::create_directories(m_strRoot + "/run");
        std::filesystem::permissions(m_strRoot + "/run", std::filesystem::perms::owner_all);
        SaveEnv("XDG_RUNTIME_DIR", m_strRoot + "/run");
        SaveEnv("QT_QPA_PLATFORM", "xcb");
        const char* pszDisplay = std::getenv("DISPLAY");
        SaveEnv("DISPLAY", pszDisplay ? pszDisplay : "");
        BeforeDisplay();
        if (!m_x.Start(ScreenWidth(), ScreenHeight())) {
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
    // The numbers of "result.txt", which the program writes when its
    // window closes; empty before.
    std::vector<int> Result() const
    {
        std::ifstream in(File("result.txt"));
        std::vector<int> v;
        for (int n; in >> n;) v.push_back(n);
        return v;
    }
    // The first line of a file the program rewrites whole; empty before.
    std::string FirstLine(const char* pszName) const
    {
        std::ifstream in(File(pszName));
        std::string strLine;
        std::getline(in, strLine);
        return strLine;
    }
    // The screen's colour at a point, without its alpha.
    QRgb ScreenAt(const QPoint& pt) { return m_x.Grab(QRect(pt, QSize(1, 1))).pixel(0, 0) & 0xFFFFFF; }
    std::string Shot(const std::string& strStep) { return SaveDisplayShot(m_x, KW_DISPLAY_OUTPUT_DIR, strStep); }
    static QPoint Centre(const QRect& rc) { return rc.center(); }
    // The rectangles the program wrote, once the file names the key.
    // A host that ends before it reports ends the wait, and the failure
    // says how it ended.
    bool WaitForRects(const char* pszFile, const char* pszKey, CHostRects& rects)
    {
        bool bEnded = false;
        m_x.WaitFor([&] {
            rects = ReadHostRects(File(pszFile));
            bEnded = m_show.WaitForSingleObject(0) == WAIT_OBJECT_0;
            return rects.count(pszKey) != 0 || bEnded;
        });
        if (rects.count(pszKey) != 0) return true;
        DWORD dwCode = 0;
        if (bEnded && m_show.GetExitCodeProcess(&dwCode)) ADD_FAILURE() << "the host ended with " << dwCode;
        return false;
    }
    // Whether a window of the title has the window manager's focus.
    bool IsActive(const char* pszTitle)
    {
        for (const CXWindow& w : m_x.Clients())
            if (w.title == pszTitle && m_x.ActiveWindow() == w.id) return true;
        return false;
    }
    // The window of the title made active again by a click on its title
    // bar, when something took the activation from it; true once active.
    bool Reactivate(const char* pszTitle)
    {
        if (IsActive(pszTitle)) return true;
        for (const CXWindow& w : m_x.Clients()) {
            if (w.title != pszTitle) continue;
            m_x.Click(w.client.center().x(), (w.frame.top() + w.client.top()) / 2);
            SettleShow();
            return m_x.WaitFor([&] { return IsActive(pszTitle); }, 3000);
        }
        return false;
    }
    // Once the program has handled every event sent to it so far and the
    // work they posted: one of its windows answers the window manager's
    // ping twice (its windows share one event loop). A wait for what a
    // click shows then starts when the program has seen the click, so its
    // bound is slack rather than a guess at how busy the machine is.
    bool SettleShow(int nMs = 30000)
    {
        const int nPid = static_cast<int>(m_show.GetProcessId());
        for (const CXWindow& w : m_x.Clients())
            if (w.pid == nPid) return m_x.Settle(w.id, nMs);
        return false;
    }
    // The watched area as the screen shows it, compared before and after a
    // click: a click the window lost is given again.
    bool ClickChanges(const QRect& rcControl, const QRect& rcWatched)
    {
        for (int nTry = 0; nTry < 3; ++nTry) {
            const QImage before = m_x.Grab().copy(rcWatched);
            const QPoint at = Centre(rcControl);
            m_x.Click(at.x(), at.y());
            SettleShow();
            if (m_x.WaitFor([&] { return m_x.Grab().copy(rcWatched) != before; }, 3000)) return true;
        }
        return false;
    }
    // The managed window of the title, when there is one.
    bool Window(const char* pszTitle, CXWindow& found)
    {
        for (const CXWindow& w : m_x.Clients())
            if (w.title == pszTitle) {
                found = w;
                return true;
            }
        return false;
    }
    // Whether no window of the title is managed any more.
    bool IsGone(const char* pszTitle)
    {
        for (const CXWindow& w : m_x.Clients())
            if (w.title == pszTitle) return false;
        return true;
    }

    CXSession m_x;
    CKwProcess m_show;
};
