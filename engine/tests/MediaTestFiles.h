#pragma once
// Image files made by the media object tests: a private $KW_ROOT, so that
// the Windows paths the objects hold ("C:\x\a.tga") land in a folder of the
// test's own, and pictures of a given size and colour written there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <algorithm>

#include "platform/CString.h"
#include "platform/Clock.h"
#include "platform/WinPath.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"

class CMediaFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* pOld = std::getenv("KW_ROOT");
        m_bHadRoot = pOld != nullptr;
        if (pOld) m_strOldRoot = pOld;
        std::string tmpl = ::testing::TempDir() + "kwmediaXXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_strRoot = tmpl;
        ::setenv("KW_ROOT", m_strRoot.c_str(), 1);
    }
    void TearDown() override
    {
        if (m_bHadRoot)
            ::setenv("KW_ROOT", m_strOldRoot.c_str(), 1);
        else
            ::unsetenv("KW_ROOT");
        std::filesystem::remove_all(m_strRoot);
    }

    // Writes a w x h picture of one colour at the Windows path.
    static void WriteImage(const CString& strPath, int w, int h, DWORD dwColor = 0xFF204080)
    {
        std::filesystem::create_directories(std::filesystem::path(kw::MapPath(strPath)).parent_path());
        CKWFrameBuffer fb;
        ASSERT_EQ(fb.CreateFrameBuffer(w, h, 0), 0);
        fb.ClearCol(dwColor);
        CImgFile file;
        ASSERT_EQ(file.SaveImage(&fb, strPath.GetString()), 0) << std::string(kw::MapPath(strPath));
    }

    static void WritePixels(const CString& strPath, int w, int h, const std::vector<DWORD>& pixels)
    {
        std::filesystem::create_directories(std::filesystem::path(kw::MapPath(strPath)).parent_path());
        CKWFrameBuffer fb;
        ASSERT_EQ(fb.CreateFrameBuffer(w, h, 1), 0);
        std::copy(pixels.begin(), pixels.end(), fb.GetBufferDWord());
        ASSERT_EQ(CImgFile().SaveImage(&fb, strPath.GetString()), 0);
    }

    static void MakeFolder(const CString& strPath) { std::filesystem::create_directories(kw::MapPath(strPath)); }

    std::string m_strRoot;
    std::string m_strOldRoot;
    bool m_bHadRoot = false;
};

// Sleeping only counts, so retried loads cost no time.
class CSleepCounter final : public IKwClock {
public:
    CSleepCounter() { KwSetClock(this); }
    ~CSleepCounter() override { KwSetClock(nullptr); }
    void GetLocalTime(SYSTEMTIME* p) override { *p = SYSTEMTIME{}; }
    DWORD GetTickCount() override { return m_dwSlept; }
    int64_t QueryPerformanceCounter() override { return m_dwSlept; }
    int64_t QueryPerformanceFrequency() override { return 1000; }
    void Sleep(DWORD ms) override
    {
        m_dwSlept += ms;
        ++m_nSleeps;
    }
    DWORD m_dwSlept = 0;
    int m_nSleeps = 0;
};
