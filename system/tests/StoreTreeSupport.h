/*
 * Gives each test a store tree of its own under the temporary root, with the program folder made
 * and KW_PROGRAM_DIR pointing at it before the test body runs. The static writers then fill the
 * tree: 16-bit store paths pass through Local to become paths on this machine, and missing parent
 * folders are made on the way. Environment and info files are written as raw bytes, while event
 * records and pictures go through the library's own save calls.
 */
#pragma once
// A scene-store tree written by a test under its temporary root: the
// program folder's environment, event records, info files and pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/CodePage.h"
#include "platform/WinPath.h"
#include "platform/tests/FilesTestSupport.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWTargaImage.h"
#include "system/base/VyrFiles.h"

class CStoreTreeTest : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        // The setting is static and outlives the fixture, which is why TearDown sets 3 and 200
        // again for the tests that follow.
        CVyrFiles::SetRetry(0, 0);
        m_strProgram = m_strRoot + "/program";
        std::filesystem::create_directories(m_strProgram);
        SaveEnv("KW_PROGRAM_DIR", m_strProgram);
    }
    void TearDown() override
    {
        CVyrFiles::SetRetry(3, 200);
        CTempRootTest::TearDown();
    }
    static std::string Local(const std::u16string& path) { return kw::MapPath(CString(path.c_str())); }
    static void WriteFile(const std::string& local, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(local).parent_path());
        std::ofstream(local, std::ios::binary) << bytes;
    }
    static void WriteEnv(const std::string& folder, const std::u16string& lines)
    {
        // FF FE is the byte order mark of little-endian UTF-16, matching the byte order of the
        // text after it.
        WriteFile(folder + "/CptSystem.Env", "\xFF\xFE" + kw::Utf16UnitsToLeBytes(lines));
    }
    static VYR_EVENT_INFO Event(const std::string& fileName, int nFormat)
    {
        VYR_EVENT_INFO event{};
        // The record starts zeroed, so a shorter name is followed by zeros; a name as long as the
        // field or longer is cut to it and has no terminator.
        std::copy_n(fileName.begin(), std::min<size_t>(fileName.size(), sizeof(event.FileName)), event.FileName);
        event.Use = 1;
        event.SizeCode = nFormat;
        return event;
    }
    static void WriteEvent(const std::u16string& datPath, const std::string& fileName, int nFormat)
    {
        const VYR_EVENT_INFO event = Event(fileName, nFormat);
        std::filesystem::create_directories(std::filesystem::path(Local(datPath)).parent_path());
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_EQ(CVyrFiles::SaveEventInfo(datPath.c_str(), &event), 1);
    }
    static void WriteComp(const std::u16string& path, int32_t nOrder, int32_t nStore1, int32_t nAddr1,
                          int32_t nStore2, int32_t nAddr2)
    {
        VYR_COMP_INFO info{};
        info.MustLoad = nOrder, info.Store1 = nStore1, info.Addr1 = nAddr1, info.Store2 = nStore2, info.Addr2 = nAddr2;
        WriteFile(Local(path), std::string(reinterpret_cast<const char*>(&info), sizeof(info)));
    }
    // A picture of one colour, or of two halves (left, right) when given.
    static void WritePicture(const std::u16string& path, int nWidth, int nHeight, DWORD dwLeft, DWORD dwRight)
    {
        CKWFrameBuffer fb(nWidth, nHeight, 1);
        // The split is at nWidth / 2 rounded down: a width of 5 gives columns 0 and 1 the left
        // colour and 2 to 4 the right.
        for (int y = 0; y < nHeight; ++y)
            for (int x = 0; x < nWidth; ++x)
                fb.GetBufferDWord()[y * nWidth + x] = x < nWidth / 2 ? dwLeft : dwRight;
        std::filesystem::create_directories(std::filesystem::path(Local(path)).parent_path());
        ASSERT_EQ(CKWTargaImage().SaveImage(path.c_str(), &fb, 0), 0);
    }

    std::string m_strProgram;
};
