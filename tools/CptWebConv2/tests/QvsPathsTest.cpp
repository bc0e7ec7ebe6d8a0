#include "tools/CptWebConv2/QvsPaths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/command/CptDrawEnv.h"
#include "engine/tests/ScopedEnv.h"
#include "platform/Clock.h"
#include "platform/ComputerName.h"

namespace {

std::string Utf8(const CString& s) { return s.ToUtf8(); }

TEST(QvsPaths, FolderAndCaptionPaths)
{
    const std::u16string longBase = u"D:\\" + std::u16string(245, u'x');
    const struct {
        const char* what;
        std::u16string base;
        const char16_t *option, *program, *broadcast;
        int area, address;
        const char* folder;
        const char* caption;
    } cases[] = {
        {"no sub-folders", u"D:\\Store", u"", u"", u"", 0, 7, "D:\\Store\\A\\007\\", "D:\\Store\\A\\007\\A007.qvo"},
        {"base with its separator", u"D:\\Store\\", u"", u"", u"", 0, 7, "D:\\Store\\A\\007\\",
         "D:\\Store\\A\\007\\A007.qvo"},
        {"sub-folders, the empty left out", u"D:\\Store", u"Opt", u"", u"B2", 1, 12, "D:\\Store\\Opt\\B2\\B\\012\\",
         "D:\\Store\\Opt\\B2\\B\\012\\B012.qvo"},
        {"lower-case area", u"D:\\Store", u"", u"", u"", 32, 999, "D:\\Store\\a\\999\\", "D:\\Store\\a\\999\\a999.qvo"},
        {"half-width katakana area", u"D:\\Store", u"", u"", u"", 58, 0, "D:\\Store\\ｱ\\000\\",
         "D:\\Store\\ｱ\\000\\ｱ000.qvo"},
        {"address out of range", u"D:\\Store", u"", u"", u"", 0, 1000, "D:\\Store\\A\\", "D:\\Store\\A\\A.qvo"},
        // 245 + 3 + "\A\007\" = 254: fits.
        {"near the limit", longBase, u"", u"", u"", 0, 7, nullptr, nullptr},
        // A cut path would name another folder: none at all.
        {"past 260 characters", longBase, u"Option", u"", u"", 0, 7, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CString strFolder = MakeQvsFolderPath(c.base, c.option, c.program, c.broadcast, c.area, c.address);
        const CString strCaption = MakeQvsCaptionPath(c.base, c.option, c.program, c.broadcast, c.area, c.address);
        if (c.folder) {
            EXPECT_EQ(Utf8(strFolder), c.folder);
            EXPECT_EQ(Utf8(strCaption), c.caption);
        } else {
            EXPECT_EQ(strFolder.str(), longBase + u"\\A\\007\\");
            EXPECT_LT(strFolder.GetLength(), 260);
        }
    }
}

class QvsBackupPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = ::testing::TempDir() + "kwqvsbackup.XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_strFolder = tmpl;
        m_env = std::make_unique<CScopedEnv>("KW_PROGRAM_DIR", m_strFolder);
    }
    void TearDown() override
    {
        m_env.reset();
        std::filesystem::remove_all(m_strFolder);
    }
    CCptDrawEnv Env(const char* pszRoot)
    {
        std::ofstream(m_strFolder + "/CptDraw.Env", std::ios::binary)
            << "SetCptDrawFolderQvsBackup=" << pszRoot << "\r\n";
        CCptDrawEnv env;
        EXPECT_EQ(env.Initial(), 1);
        return env;
    }
    std::string m_strFolder;
    std::unique_ptr<CScopedEnv> m_env;
};

TEST_F(QvsBackupPath, BaseBecomesOneComponentUnderTheRoot)
{
    const CCptDrawEnv env = Env("E:\\Backup");
    const struct { const char* what; const char16_t *base, *s1, *s2, *s3; const char* path; } cases[] = {
        {"the defined example", u"D:\\Store\\", u"P1", u"", u"B2", "E:\\Backup\\D__Store\\P1\\B2\\"},
        {"no sub-folders", u"D:\\Store", u"", u"", u"", "E:\\Backup\\D__Store\\"},
        {"a share", u"\\\\srv\\caps\\", u"P1", u"P2", u"P3", "E:\\Backup\\__srv_caps\\P1\\P2\\P3\\"},
        // "/" separates as "\" does; the base stays one folder.
        {"forward separators", u"D:/Store/../x", u"", u"", u"", "E:\\Backup\\D__Store_.._x\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf8(MakeQvsBackupFolderPath(env, c.base, c.s1, c.s2, c.s3)), c.path);
    }
}

TEST_F(QvsBackupPath, NoRootGivesNoPath)
{
    EXPECT_EQ(Utf8(MakeQvsBackupFolderPath(Env(""), u"D:\\Store\\", u"P1", u"", u"B2")), "");
}

class CFixedClock : public IKwClock {
public:
    explicit CFixedClock(const SYSTEMTIME& t) : m_time(t) {}
    void GetLocalTime(SYSTEMTIME* p) override { *p = m_time; }
    DWORD GetTickCount() override { return 0; }
    int64_t QueryPerformanceCounter() override { return 0; }
    int64_t QueryPerformanceFrequency() override { return 1; }
    void Sleep(DWORD) override {}
    SYSTEMTIME m_time;
};

TEST(QvsHistoryName, AreaAddressLocalTimeAndComputer)
{
    SYSTEMTIME t{};
    t.wYear = 2024, t.wMonth = 1, t.wDay = 31, t.wHour = 23, t.wMinute = 59, t.wSecond = 59, t.wMilliseconds = 999;
    CFixedClock clock(t);
    KwSetClock(&clock);
    EXPECT_EQ(Utf8(MakeHistoryFileName(0, 7, u"STUDIO1")), "A007_20240131235959_STUDIO1");
    EXPECT_EQ(Utf8(MakeHistoryFileName(33, 120, u"ABCDEFGHIJKLMNOPQR")), "b120_20240131235959_ABCDEFGHIJKLMNO");
    EXPECT_EQ(Utf8(MakeHistoryFileName(0, 7)), "A007_20240131235959_" + Utf8(KwGetComputerName().Left(15)));
    KwSetClock(nullptr);
}

} // namespace
