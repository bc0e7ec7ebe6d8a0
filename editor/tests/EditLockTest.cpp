#include "editor/app/CptDrawApp.h"

#include "AppTestSupport.h"
#include "editor/app/DeleteFileRetry.h"
#include "engine/drawfile/QvoFile.h"
#include "platform/ComputerName.h"
#include "platform/File.h"
#include "system/base/VyrFiles.h"

#include <filesystem>
#include <memory>

namespace {

class EditLock : public CAppTest {
protected:
    void SetUp() override
    {
        CAppTest::SetUp();
        m_pApp = std::make_unique<CCptDrawApp>();
        StartApp(*m_pApp);
        m_log.clear();
        m_strOwn = KwGetComputerName().Left(15).str();
        m_nRetryCount = CVyrFiles::m_RetryCount;
        m_nRetryWait = CVyrFiles::m_RetryWait;
        CVyrFiles::SetRetry(2, 0);
    }
    void TearDown() override
    {
        CVyrFiles::SetRetry(m_nRetryCount, m_nRetryWait);
        CAppTest::TearDown();
    }
    static std::u16string LockLine(const std::u16string& strMachine)
    {
        return CQvoFile::SetString(strMachine).str() + u"," + CQvoFile::SetString(u"").str() + u"," +
               CQvoFile::SetString(u"").str() + u"\r\n";
    }
    std::string LockListFile() const { return Root() + "/AppData/Roaming/OVRIN/CptBoard/LockList.dat"; }
    static CAPTO_LOCK Entry(const std::u16string& strPath)
    {
        CAPTO_LOCK lock{};
        std::copy(strPath.begin(), strPath.end(), lock.szPath);
        return lock;
    }

    std::u16string m_strOwn;
    DWORD m_nRetryCount = 0, m_nRetryWait = 0;
};

TEST_F(EditLock, UnLockEditKeepsOnlyOtherMachines)
{
    const std::u16string strOther = u"HOST\"B,2";   // quote and comma survive the field form
    const struct {
        const char* what;
        bool bFile;
        std::u16string content, path;
        BOOL result;
        bool bFileAfter;
        std::u16string after, log;
    } cases[] = {
        {"only this machine", true, LockLine(m_strOwn), u"cap.qvo", TRUE, false, u"", u"Success"},
        {"this and another machine", true, LockLine(m_strOwn) + LockLine(strOther) + LockLine(m_strOwn), u"cap.qvo",
         FALSE, true, LockLine(strOther), u"OtherUse"},
        {"only another machine", true, LockLine(strOther), u"cap.qvo", FALSE, true, LockLine(strOther), u"OtherUse"},
        {"blank lines beside this machine", true, u"\r\n" + LockLine(m_strOwn) + u"\r\n", u"cap.qvo", TRUE, false, u"",
         u"Success"},
        {"no lock file", false, u"", u"cap.qvo", FALSE, false, u"", u"OpenError"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string strLock = m_strRoot + "/root/cap.LCK";
        std::filesystem::remove(strLock);
        if (c.bFile) WriteUtf16File(strLock, c.content);
        m_log.clear();
        const CString strPath = CString(Root() + "/") + c.path.c_str();
        EXPECT_EQ(m_pApp->UnLockEdit(strPath, FALSE), c.result);
        EXPECT_EQ(std::filesystem::exists(strLock), c.bFileAfter);
        if (c.bFileAfter) {
            EXPECT_EQ(ReadUtf16File(strLock), c.after);
        }
        ASSERT_FALSE(m_log.empty());
        const CLoggedLine& last = m_log.back();
        EXPECT_EQ(last.message, u"UnLockEdit( " + strPath.str() + u" ) = " + c.log);
        EXPECT_EQ(last.level, c.log == u"OpenError" ? 2 : 0);
        EXPECT_EQ(last.type, 0);
        EXPECT_EQ(last.source, u"");
    }
    EXPECT_FALSE(m_pApp->UnLockEdit(u"", TRUE));
}

TEST_F(EditLock, OwnListIsMirroredToLockList)
{
    m_pApp->m_arrLock.push_back(Entry(u"D:\\Caption\\A\\a.qvo"));
    m_pApp->m_arrLock.push_back(Entry(u"D:\\Caption\\B\\b.qvo"));
    m_pApp->SaveLockList();
    EXPECT_EQ(ReadUtf16File(LockListFile()), u"D:\\Caption\\A\\a.qvo\r\nD:\\Caption\\B\\b.qvo\r\n");

    // Another case and a ".." segment still name the first entry.
    EXPECT_FALSE(m_pApp->UnLockEdit(u"d:\\caption\\X\\..\\a\\A.QVO", TRUE));
    ASSERT_EQ(m_pApp->m_arrLock.size(), 1u);
    EXPECT_EQ(ReadUtf16File(LockListFile()), u"D:\\Caption\\B\\b.qvo\r\n");
    EXPECT_FALSE(m_pApp->UnLockEdit(u"D:\\Caption\\B\\b.qvo", TRUE));
    EXPECT_TRUE(m_pApp->m_arrLock.empty());
    EXPECT_FALSE(std::filesystem::exists(LockListFile()));
}

TEST_F(EditLock, CrashCleanUpTakesOnlyAbsoluteLines)
{
    const std::string strAbs = Root() + "/abs.LCK", strRel = Root() + "/rel.LCK";
    WriteUtf16File(strAbs, LockLine(m_strOwn));
    WriteUtf16File(strRel, LockLine(m_strOwn));
    std::filesystem::create_directories(Root() + "/AppData/Roaming/OVRIN/CptBoard");
    const std::u16string strRelLine = CString(std::filesystem::relative(Root() + "/rel.qvo").string()).str();
    WriteUtf16File(LockListFile(), CString(Root()).str() + u"/abs.qvo\r\n" + strRelLine + u"\r\n");
    m_pApp->CleanLockList();
    EXPECT_FALSE(std::filesystem::exists(strAbs));
    EXPECT_TRUE(std::filesystem::exists(strRel));
    EXPECT_FALSE(std::filesystem::exists(LockListFile()));
}

TEST_F(EditLock, DeleteFileRetryGivesUpWhileAnotherOpenerHoldsTheFile)
{
    const std::string strFile = Root() + "/held.txt";
    EXPECT_TRUE(DeleteFileRetry(CString(strFile)));
    EXPECT_TRUE(m_log.empty());

    WriteUtf16File(strFile, u"x");
    const CString strPath(strFile);
    {
        CFile held;
        ASSERT_TRUE(held.Open(strPath, CFile::modeRead | CFile::shareDenyWrite));
        EXPECT_FALSE(DeleteFileRetry(strPath));
        held.Close();
    }
    ASSERT_EQ(m_log.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const bool bLast = i == 2;
        EXPECT_EQ(m_log[i].message, u"DeleteFile( " + strPath.str() + (bLast ? u" ) = error" : u" ) = retry"));
        EXPECT_EQ(m_log[i].level, bLast ? 2 : 1);
        EXPECT_EQ(m_log[i].type, 5);
        EXPECT_EQ(m_log[i].source, u"APP");
    }
    EXPECT_TRUE(std::filesystem::exists(strFile));
    EXPECT_TRUE(DeleteFileRetry(strPath));
    EXPECT_FALSE(std::filesystem::exists(strFile));
}

} // namespace
