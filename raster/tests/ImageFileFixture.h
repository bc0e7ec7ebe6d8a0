#pragma once
// A temporary folder per test for the image-file tests, with helpers to
// write and read whole files and to build small pictures.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "raster/KWFrameBuffer.h"

class CImageFileFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string szTemplate = ::testing::TempDir() + "kwimgXXXXXX";
        ASSERT_NE(mkdtemp(szTemplate.data()), nullptr);
        m_strDir = szTemplate;
    }
    void TearDown() override { std::filesystem::remove_all(m_strDir); }

    std::string Local(const std::string& name) const { return m_strDir + "/" + name; }
    CString Path(const std::string& name) const { return CString(Local(name)); }

    void WriteBytes(const std::string& name, const std::vector<BYTE>& bytes) const
    {
        std::ofstream out(Local(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<BYTE> ReadBytes(const std::string& name) const
    {
        std::ifstream in(Local(name), std::ios::binary);
        return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Local(name)); }

    // A w x h picture whose pixels all differ (alpha included).
    static void FillPattern(CKWFrameBuffer& fb, LONG w, LONG h)
    {
        ASSERT_EQ(fb.CreateFrameBuffer(w, h, 1), 0);
        for (LONG i = 0; i < w * h; ++i) fb.GetBufferDWord()[i] = 0x01020304u * static_cast<DWORD>(i + 1) ^ 0x80406010u;
    }
    static bool SamePixels(const CKWFrameBuffer& a, const CKWFrameBuffer& b)
    {
        return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() && a.GetSize() == b.GetSize() &&
               std::equal(a.GetBufferByte(), a.GetBufferByte() + a.GetSize(), b.GetBufferByte());
    }

    // The most this process has held in memory so far, in KiB. Each test
    // runs in its own process, so a rise shows what the test itself took.
    static long MaxResidentKb()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    }

    std::string m_strDir;
};
