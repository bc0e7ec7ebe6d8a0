#pragma once
// What the rendering controller's tests share: a fixed clock, and a
// fixture with $KW_ROOT on a private folder, the debugger output caught
// and the debug log chosen afresh.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "scene3d/QGLSys4_6_64/render/QglLog.h"
#include "scene3d/tests/Lm3dTestSupport.h"

namespace qgltest {

namespace fs = std::filesystem;

// Local 2024-03-05 21:07:09.250 while UTC is still 12:07.
class CFixedClock : public IKwClock {
public:
    CFixedClock() { KwSetClock(this); }
    ~CFixedClock() override { KwSetClock(nullptr); }
    void GetLocalTime(SYSTEMTIME* p) override { *p = SYSTEMTIME {2024, 3, 2, 5, 21, 7, 9, 250}; }
    void GetSystemTime(SYSTEMTIME* p) override { *p = SYSTEMTIME {2024, 3, 2, 5, 12, 7, 9, 250}; }
    DWORD GetTickCount() override { return 0; }
    int64_t QueryPerformanceCounter() override { return 0; }
    int64_t QueryPerformanceFrequency() override { return 1; }
    void Sleep(DWORD) override {}
};

// A quad over the whole view (-1..1) with texture coordinates 0..1.
inline void DrawTexturedQuad()
{
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
}

// $KW_ROOT on a private folder, the debugger output caught, and the debug
// log chosen afresh for each test.
class CQglRootFixture : public ::testing::Test {
protected:
    CQglRootFixture() : m_dir("qgl-log")
    {
        const char* psz = std::getenv("KW_ROOT");
        m_bHadRoot = psz != nullptr;
        if (psz) m_strOldRoot = psz;
        ::setenv("KW_ROOT", m_dir.Path().c_str(), 1);
        QglResetDebugLogForTest();
        KwSetDebugOutputSink([this](const std::string& s) { m_debugger += s; });
    }
    ~CQglRootFixture() override
    {
        KwSetDebugOutputSink(nullptr);
        QglSetFreeBytesForTest(nullptr);
        QglResetDebugLogForTest();
        if (m_bHadRoot) ::setenv("KW_ROOT", m_strOldRoot.c_str(), 1);
        else ::unsetenv("KW_ROOT");
    }
    fs::path Root() const { return m_dir.Path(); }
    std::string Read(const fs::path& p) const { return lm3dtest::ReadBytes(p); }

    lm3dtest::CTempFolder m_dir;
    CFixedClock m_clock;
    std::string m_debugger;
    bool m_bHadRoot = false;
    std::string m_strOldRoot;
};

} // namespace qgltest
