// The library's frame from inside: the state its start sets and the end's
// protocol with a running movie writer.

#include "render/VyrRenderLibrary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "platform/tests/FilesTestSupport.h"
#include "platform/Registry.h"
#include "platform/CodePage.h"
#include "render/QvoObject.h"

namespace {

class VyrRenderLibraryTest : public CTempRootTest {
protected:
    void TearDown() override
    {
        std::unique_lock lock(VyrRenderLock());
        VyrRenderLibrary().Finalize(lock);
        lock.unlock();
        CTempRootTest::TearDown();
    }
};

TEST_F(VyrRenderLibraryTest, StartHoldsTheNtscValuesTwiceAndTheHostKindOutlivesTheEnd)
{
    const std::string strFolder = m_strRoot + "/editor";
    std::filesystem::create_directories(strFolder);
    std::ofstream(strFolder + "/CptDraw.Env") << "SetCptDrawNtscFlag=1\r\nSetCptDrawNtscRgb100=235\r\n"
                                                 "SetCptDrawNtscRgb0=16\r\nSetCptDrawNtscUplevel=120\r\n"
                                                 "SetCptDrawNtscLolevel=-30\r\n";
    HKEY hKey = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\OVRIN\\VyrRender64\\Editor", 0, nullptr, 0, KEY_WRITE,
                             nullptr, &hKey, nullptr),
              ERROR_SUCCESS);
    const std::u16string strPath = kw::Utf8ToUtf16(strFolder + "/CptBoard");
    RegSetValueEx(hKey, u"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(strPath.c_str()),
                  static_cast<DWORD>((strPath.size() + 1) * 2));
    RegSetValueEx(hKey, u"manualTake", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"1"), 4);
    RegCloseKey(hKey);

    std::unique_lock lock(VyrRenderLock());
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    ASSERT_EQ(lib.SetPlugInType(1), 0);
    ASSERT_EQ(lib.Initialize(), 0);
    const int library[] = {lib.m_nNtscFlag, lib.m_nNtscRgb100, lib.m_nNtscRgb0, lib.m_nNtscUplevel, lib.m_nNtscLolevel};
    const CMainRender& main = lib.m_mainRender;
    const int renderer[] = {main.m_nNtscFlag, main.m_nNtscRgb100, main.m_nNtscRgb0, main.m_nNtscUplevel,
                            main.m_nNtscLolevel};
    const int expected[] = {1, 235, 16, 120, -30};
    EXPECT_TRUE(std::equal(std::begin(library), std::end(library), std::begin(expected)));
    EXPECT_TRUE(std::equal(std::begin(renderer), std::end(renderer), std::begin(expected)));
    EXPECT_EQ(main.m_nSnapshotCount, 100);
    EXPECT_EQ(main.m_hMainWnd, lib.m_hWnd1);
    EXPECT_EQ(main.m_hCaptureWnd, lib.m_hWnd2);
    EXPECT_EQ(main.m_bManualTake, 1);

    EXPECT_EQ(lib.SetPlugInType(4), 2);
    EXPECT_EQ(lib.m_nPlugInType, 1);
    ASSERT_EQ(lib.Finalize(lock), 0);
    EXPECT_EQ(lib.m_nPlugInType, 1);
    EXPECT_EQ(lib.m_bDebug, 1);
    EXPECT_EQ(lib.m_bInitialized, 0);
    EXPECT_EQ(lib.m_hWnd1, nullptr);
}

// A running writer takes the library lock around each frame and reads its
// caption there. The end must stop and join it before any caption object
// goes, and must let the lock go while it waits, or the two deadlock.
TEST_F(VyrRenderLibraryTest, EndJoinsARunningWriterBeforeDeletingItsCaption)
{
    std::unique_lock lock(VyrRenderLock());
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    ASSERT_EQ(lib.Initialize(), 0);
    CQvoObject* pQvo = new CQvoObject;
    lib.m_arrOpen.push_back(pQvo);
    lib.m_arrClosed.push_back(new CQvoObject);
    lib.m_arrCloseTime.push_back(0);

    std::atomic<int> nFrames{0};
    std::atomic<bool> bLostCaption{false};
    CVyrMovieJob& job = lib.m_movieJob;
    job.pHandle = pQvo;
    job.nStatus = 0x8001;
    job.writer = std::thread([&] {
        for (;;) {
            std::lock_guard frame(VyrRenderLock());
            const auto& open = VyrRenderLibrary().m_arrOpen;
            if (std::find(open.begin(), open.end(), job.pHandle) == open.end()) bLostCaption = true;
            if (job.nCancel) {
                job.nStatus = 35;
                return;
            }
            ++nFrames;
        }
    });
    lock.unlock();
    while (nFrames < 3) std::this_thread::yield();
    lock.lock();

    EXPECT_EQ(lib.Finalize(lock), 0);
    EXPECT_FALSE(job.writer.joinable());
    EXPECT_EQ(job.nStatus.load(), 35);
    EXPECT_FALSE(bLostCaption);
    EXPECT_TRUE(lib.m_arrOpen.empty());
    EXPECT_TRUE(lib.m_arrClosed.empty());
    EXPECT_TRUE(lib.m_arrCloseTime.empty());
}

} // namespace
