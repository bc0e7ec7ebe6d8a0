// The on-air exports against a main program in a second process.

#include "render/VyrRenderCaptions.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>

#include "platform/CodePage.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/tests/FilesTestSupport.h"
#include "render/VyrRenderLibrary.h"
#include "platform/tests/BuiltBeside.h"

namespace {

// A name no other process of this user carries: tests of other trees may
// run main-program windows of their own at the same time.
std::string UniqueName(const char* pszWhat)
{
    static std::atomic<int> s_nNext{0};
    return std::string("KwMainPeer-") + pszWhat + "-" + std::to_string(::getpid()) + "-" + std::to_string(s_nNext++);
}

class CMainPeer {
public:
    CMainPeer(const std::string& strClass, const std::string& strProperty, const std::string& strPathAnswer,
              const std::u16string& strStored, int nChangeAnswer)
    {
        int hRead = -1, hWrite = -1;
        EXPECT_TRUE(KwCreatePipe(&hRead, &hWrite));
        KW_STARTUPINFO startup;
        startup.hStdOutput = hWrite;
        const CString strProgram(kwtest::BuiltBeside("render_main_peer").c_str());
        m_bStarted = m_process.CreateProcess(strProgram, {strProgram, CString(strClass), CString(strProperty),
                                                          CString(strPathAnswer), CString(strStored.c_str()),
                                                          CString(std::to_string(nChangeAnswer))},
                                             &startup);
        KwClosePipe(hWrite);
        // The peer says "ready" once its window can be found.
        // A pipe read fills its whole buffer, so the line is read unit by
        // unit.
        std::string strOut;
        char ch = 0;
        DWORD cbRead = 0;
        while (m_bStarted && strOut.find('\n') == std::string::npos && KwReadPipe(hRead, &ch, 1, &cbRead) &&
               cbRead == 1)
            strOut += ch;
        KwClosePipe(hRead);
        EXPECT_EQ(strOut, "ready\n");
    }
    ~CMainPeer()
    {
        if (!m_bStarted) return;
        m_process.TerminateProcess(1);
        m_process.WaitForSingleObject(10000);
    }

private:
    CKwProcess m_process;
    BOOL m_bStarted = FALSE;
};

class VyrRenderOnAirTest : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        m_nOldTimeout = g_nVyrOnAirTimeout;
    }
    void TearDown() override
    {
        g_nVyrOnAirTimeout = m_nOldTimeout;
        CTempRootTest::TearDown();
    }
    static void SetOutput(const std::u16string& strType, const std::string& strName)
    {
        HKEY hKey = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\OVRIN\\VyrRender64\\Output", 0, nullptr, 0, KEY_WRITE,
                                 nullptr, &hKey, nullptr),
                  ERROR_SUCCESS);
        const std::u16string strName16 = kw::Utf8ToUtf16(strName);
        RegSetValueEx(hKey, u"type", 0, REG_SZ, reinterpret_cast<const BYTE*>(strType.c_str()),
                      static_cast<DWORD>((strType.size() + 1) * 2));
        RegSetValueEx(hKey, u"name", 0, REG_SZ, reinterpret_cast<const BYTE*>(strName16.c_str()),
                      static_cast<DWORD>((strName16.size() + 1) * 2));
        RegCloseKey(hKey);
    }
    static bool PathStored()
    {
        HKEY hKey = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\OVRIN\\VyrRender64", 0, KEY_READ, &hKey) != ERROR_SUCCESS)
            return false;
        DWORD cb = 0;
        const bool bStored = RegQueryValueEx(hKey, u"oapath", nullptr, nullptr, nullptr, &cb) == ERROR_SUCCESS;
        RegCloseKey(hKey);
        return bStored;
    }
    static int GetPath(std::u16string& strPath, unsigned int nSize)
    {
        std::u16string buffer(nSize + 1, u'x');
        std::lock_guard lock(VyrRenderLock());
        const int nResult = VyrGetOAQvoPath(buffer.data(), nSize);
        strPath = buffer.c_str();
        return nResult;
    }
    static int Change()
    {
        std::lock_guard lock(VyrRenderLock());
        return VyrChangeOAQvo();
    }

    unsigned int m_nOldTimeout = 0;
};

TEST_F(VyrRenderOnAirTest, TheMainProgramIsFoundByClassOrByPropertyAndOnlyThen)
{
    const std::string strClass = UniqueName("class");
    const std::string strProperty = UniqueName("property");
    const std::u16string strOnAir = u"D:\\Caption\\A\\001\\A001.qvo";
    CMainPeer peer(strClass, strProperty, "99", strOnAir, 99);
    const struct {
        const char* pszWhat;
        const char16_t* pszType;
        std::string strName;
        int nResult;
    } s_cases[] = {
        {"type 2 finds no window", u"2", strClass, 32},
        {"type 0 with an unknown class", u"0", UniqueName("absent"), 32},
        {"type 0 takes the class name", u"0", strClass, 0},
        {"type 1 takes the property name", u"1", strProperty, 0},
        {"type 1 with an unknown property", u"1", UniqueName("absent"), 32},
        {"type 0 with an empty name", u"0", "", 32},
    };
    for (const auto& c : s_cases) {
        SCOPED_TRACE(c.pszWhat);
        SetOutput(c.pszType, c.strName);
        std::u16string strPath;
        EXPECT_EQ(GetPath(strPath, 260), c.nResult);
        EXPECT_EQ(strPath, c.nResult == 0 ? strOnAir : u"");
        // The peer stores the path only when asked: nothing was sent when
        // no window was found.
        EXPECT_EQ(PathStored(), c.nResult == 0);
        EXPECT_EQ(Change(), c.nResult == 0 ? 0 : 32);
        HKEY hKey = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\OVRIN\\VyrRender64", 0, KEY_ALL_ACCESS, &hKey) == ERROR_SUCCESS) {
            RegDeleteValue(hKey, u"oapath");
            RegCloseKey(hKey);
        }
    }
}

TEST_F(VyrRenderOnAirTest, AnswersOfTheMainProgram)
{
    const std::u16string strForty(40, u'p');
    const struct {
        const char* pszWhat;
        const char* pszAnswer;
        std::u16string strStored;
        int nChangeAnswer;
        unsigned int nSize;
        int nPath;
        int nChange;
    } s_cases[] = {
        {"no caption", "1", u"-", 1, 260, 33, 33},
        {"an answer of 0", "0", u"-", 0, 260, 3, 0},
        {"done without a stored path", "99", u"-", 99, 260, 3, 0},
        {"an unknown answer", "7", u"-", 7, 260, 3, 3},
        {"forty units need 42", "99", strForty, 99, 41, 2, 0},
        {"forty units in 42", "99", strForty, 99, 42, 0, 0},
    };
    for (const auto& c : s_cases) {
        SCOPED_TRACE(c.pszWhat);
        const std::string strClass = UniqueName("answers");
        CMainPeer peer(strClass, "-", c.pszAnswer, c.strStored, c.nChangeAnswer);
        SetOutput(u"0", strClass);
        std::u16string strPath;
        EXPECT_EQ(GetPath(strPath, c.nSize), c.nPath);
        EXPECT_EQ(strPath, c.nPath == 0 ? c.strStored : u"");
        EXPECT_EQ(Change(), c.nChange);
    }
}

TEST_F(VyrRenderOnAirTest, AMainProgramThatNeverAnswersIsGivenUp)
{
    g_nVyrOnAirTimeout = 200;
    const std::string strClass = UniqueName("hang");
    CMainPeer peer(strClass, "-", "hang", u"-", 99);
    SetOutput(u"0", strClass);
    std::u16string strPath;
    EXPECT_EQ(GetPath(strPath, 260), 3);
    EXPECT_EQ(strPath, u"");
}

TEST_F(VyrRenderOnAirTest, ANullBufferIsRefusedBeforeAnythingIsSent)
{
    const std::string strClass = UniqueName("null");
    CMainPeer peer(strClass, "-", "99", u"D:\\x.qvo", 99);
    SetOutput(u"0", strClass);
    std::lock_guard lock(VyrRenderLock());
    EXPECT_EQ(VyrGetOAQvoPath(nullptr, 260), 2);
    EXPECT_FALSE(PathStored());
}

// What another process stored need not be a whole text: the copy stops at
// its first zero or last whole unit and always ends in one.
TEST(VyrRenderStoredPath, TheCopyIsAlwaysTerminatedAndNeverLonger)
{
    const BYTE abNoZero[] = {'a', 0, 'b', 0};
    const BYTE abOdd[] = {'a', 0, 'b', 0, 'c'};
    const BYTE abInner[] = {'a', 0, 0, 0, 'c', 0};
    const struct {
        const char* pszWhat;
        DWORD dwType;
        const BYTE* pData;
        DWORD cbData;
        unsigned int nSize;
        int nResult;
        std::u16string strCopy;
    } s_cases[] = {
        {"no zero", REG_SZ, abNoZero, sizeof(abNoZero), 3, 0, u"ab"},
        {"no zero, one unit short", REG_SZ, abNoZero, sizeof(abNoZero), 2, 2, u""},
        {"an odd byte", REG_SZ, abOdd, sizeof(abOdd), 3, 0, u"ab"},
        {"an inner zero", REG_EXPAND_SZ, abInner, sizeof(abInner), 4, 0, u"a"},
        {"not a text", REG_BINARY, abNoZero, sizeof(abNoZero), 3, 3, u""},
    };
    for (const auto& c : s_cases) {
        SCOPED_TRACE(c.pszWhat);
        std::u16string buffer(c.nSize, u'#');
        EXPECT_EQ(VyrCopyStoredPath(c.dwType, c.pData, c.cbData, buffer.data(), c.nSize), c.nResult);
        // A refused value leaves the buffer as it was.
        EXPECT_EQ(c.nResult == 0 ? std::u16string(buffer.c_str()) : buffer,
                  c.nResult == 0 ? c.strCopy : std::u16string(c.nSize, u'#'));
    }
}

} // namespace
