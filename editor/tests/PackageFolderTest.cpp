#include "editor/package/PackageFolder.h"

#include "StoreTestSupport.h"
#include "platform/ComputerName.h"
#include "platform/MessageBox.h"
#include "platform/tests/BoundedChild.h"
#include "platform/tests/IpcTestSupport.h"
#include "system/base/VyrFiles.h"

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

namespace {

// A folder view whose questions the test answers and records.
class CAnsweredFolder : public CPackageFolder {
public:
    int m_nAnswer = IDOK;
    CStringArray m_asked;

protected:
    int AskOperator(const CString& strText, UINT nType) override
    {
        (void)nType;
        m_asked.push_back(strText);
        return m_nAnswer;
    }
};

std::string Utf16(const std::u16string& s)
{
    std::string out;
    for (char16_t ch : s) out += std::string{static_cast<char>(ch & 0xFF), static_cast<char>(ch >> 8)};
    return out;
}

const std::string s_bom = "\xFF\xFE";

class PackageFolder : public kwtest::CStoreFilesTest {
protected:
    void SetUp() override
    {
        kwtest::CStoreFilesTest::SetUp();
        m_dwRetry = CVyrFiles::GetRetryCount();
        m_dwWait = CVyrFiles::GetRetryWait();
        CVyrFiles::SetRetry(0, 0);
    }
    void TearDown() override
    {
        CVyrFiles::SetRetry(m_dwRetry, m_dwWait);
        kwtest::CStoreFilesTest::TearDown();
    }
    // A package folder D:\store\<name> with its list as the bytes given.
    CString MakePackage(const std::string& strName, const std::string& strDat)
    {
        WriteAll(Local(strName + "/package.dat"), strDat);
        return CString(u"D:\\store\\") + CString(strName);
    }
    DWORD m_dwRetry = 0, m_dwWait = 0;
};

// The list written and read back: byte-order mark, CR LF, the count, one
// "%03d,%s" line per row, the separator's 9999; titles a plain line would
// cut or unquote come back as written.
TEST_F(PackageFolder, ListRoundTripsByteForByte)
{
    CAnsweredFolder pane;
    ASSERT_EQ(pane.LoadFolder(MakePackage("p", s_bom + Utf16(u"0\r\n"))), 1);
    EXPECT_EQ(pane.m_nViewMode, 0);
    EXPECT_EQ(pane.GetRowCount(), 0);
    const struct { UINT nNumber; const char16_t* pszTitle; } rows[] = {
        {0, u"一行目"}, {12, u""}, {9999, u"Blank"}, {3, u"a,b"}, {4, u"\"quoted"}, {5, u"in\"side"}, {6, u"end "},
        {7, u"全角\u3000"}, {8, u"vt\v"}, {10, u"ff\f"},   // what a trim takes besides blanks
    };
    for (const auto& r : rows) {
        pane.m_arrKind.push_back(r.nNumber == 9999 ? CPackageFolder::kindSeparator : CPackageFolder::kindEntry);
        pane.m_arrPath.push_back(CString());
        pane.m_arrTitle.push_back(r.pszTitle);
        pane.m_arrNumber.push_back(r.nNumber);
    }
    ASSERT_EQ(pane.WritePackageList(), 1);
    EXPECT_EQ(ReadAll(Local("p/package.dat")),
              s_bom + Utf16(u"10\r\n000,一行目\r\n012,\r\n9999,Blank\r\n003,\"a,b\"\r\n004,\"\"\"quoted\"\r\n"
                            u"005,\"in\"\"side\"\r\n006,\"end \"\r\n007,\"全角\u3000\"\r\n008,\"vt\v\"\r\n010,\"ff\f\"\r\n"));

    CAnsweredFolder again;
    ASSERT_EQ(again.LoadFolder(u"D:\\store\\p"), 1);
    ASSERT_EQ(again.GetRowCount(), 10);
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(again.m_arrTitle[i], CString(rows[i].pszTitle));
        EXPECT_EQ(again.m_arrNumber[i], rows[i].nNumber);
    }
    EXPECT_EQ(again.m_arrKind[2], CPackageFolder::kindSeparator);
    EXPECT_TRUE(again.m_arrPath[2].IsEmpty());
    EXPECT_EQ(again.m_arrPath[1], CString(u"D:\\store\\p\\012.qvo"));
}

// A count that disagrees, blank lines, padding and a four-digit number: all
// entry lines load, each number names its file.
TEST_F(PackageFolder, ReadingTakesEveryEntryLine)
{
    CAnsweredFolder pane;
    ASSERT_EQ(pane.LoadFolder(MakePackage("p", s_bom + Utf16(u"9\r\n\r\n  001,first  \r\n   \r\n1000,x\r\n9999,Blank"))),
              1);
    ASSERT_EQ(pane.GetRowCount(), 3);
    EXPECT_EQ(pane.m_arrTitle[0], CString(u"first"));
    EXPECT_EQ(pane.m_arrPath[1], CString(u"D:\\store\\p\\1000.qvo"));
    EXPECT_EQ(pane.m_arrKind[2], CPackageFolder::kindSeparator);
    EXPECT_EQ(pane.m_arrThumbnail.size(), 3u);
    ASSERT_EQ(pane.WritePackageList(), 1);
    EXPECT_EQ(ReadAll(Local("p/package.dat")), s_bom + Utf16(u"3\r\n001,first\r\n1000,x\r\n9999,Blank\r\n"));
}

// A list longer than a package may hold is kept whole, so writing it back
// loses no row.
TEST_F(PackageFolder, OverlongListIsKeptWhole)
{
    std::u16string s = u"1001\r\n";
    for (int i = 0; i < 1001; ++i) s += u"9999,Blank\r\n";
    const std::string strList = s_bom + Utf16(s);
    CAnsweredFolder pane;
    ASSERT_EQ(pane.LoadFolder(MakePackage("p", strList)), 1);
    EXPECT_EQ(pane.GetRowCount(), 1001);
    ASSERT_EQ(pane.WritePackageList(), 1);
    EXPECT_EQ(ReadAll(Local("p/package.dat")), strList);
}

// A write that fails on the way (here the file-size limit, as a full disk
// would) answers 0 and leaves the old list as it was, never a cut one.
TEST_F(PackageFolder, FailedWriteKeepsTheOldList)
{
    const std::string strOld = s_bom + Utf16(u"1\r\n001,old\r\n");
    const CString strFolder = MakePackage("p", strOld);
    const std::string strReport = kwtest::RunInBoundedChild(1ull << 30, [&] {
        CAnsweredFolder pane;
        if (pane.LoadFolder(strFolder) != 1) return std::string("not loaded");
        for (int i = 0; i < 2000; ++i) {
            pane.m_arrKind.push_back(CPackageFolder::kindEntry);
            pane.m_arrPath.push_back(CString());
            pane.m_arrTitle.push_back(u"a title long enough to fill the file");
            pane.m_arrNumber.push_back(UINT(i % 1000));
        }
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit rl{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &rl) != 0) return std::string("no limit");
        return std::to_string(pane.WritePackageList());
    });
    EXPECT_EQ(strReport, "0");
    EXPECT_EQ(ReadAll(Local("p/package.dat")), strOld);
    for (const auto& entry : std::filesystem::directory_iterator(Local("p")))
        EXPECT_EQ(entry.path().filename().string().find(".kwtmp-"), std::string::npos) << entry.path();
}

// Megabytes of one-digit lines: the rows stop at the limit within a memory
// cap that the whole list would pass, and the package shows read-only, so
// the cut list is never written back over the file.
TEST_F(PackageFolder, RowsStopAtTheLimitAndTheListStaysUnwritten)
{
    std::u16string s = u"0\r\n";
    for (size_t i = 0; i < 4 * CPackageFolder::kMaxListRows; ++i) s += u"1\r\n";
    const std::string strList = s_bom + Utf16(s);
    const CString strFolder = MakePackage("a-package-folder-whose-name-is-as-long-as-a-real-one-may-be", strList);
    const std::string strReport = kwtest::RunInBoundedChild(100u << 20, [&] {
        CAnsweredFolder pane;
        if (pane.LoadFolder(strFolder) != 1) return std::string("not loaded");
        return std::to_string(pane.GetRowCount()) + " " + std::to_string(pane.WritePackageList());
    });
    EXPECT_EQ(strReport, std::to_string(CPackageFolder::kMaxListRows) + " 0");
}

TEST_F(PackageFolder, AllocationTakesTheSmallestFreeNumber)
{
    const struct { std::vector<UINT> numbers; int nExpected; } cases[] = {
        {{}, 0}, {{0, 1, 3}, 2}, {{9999, 0}, 1}, {{}, -1},
    };
    for (const auto& c : cases) {
        CAnsweredFolder pane;
        pane.m_arrNumber = c.numbers;
        if (c.nExpected == -1)
            for (UINT n = 0; n <= 999; ++n) pane.m_arrNumber.push_back(n);
        EXPECT_EQ(pane.AllocateEntryNumber(), c.nExpected);
    }
}

TEST_F(PackageFolder, HeaderProbeReadsTheVideoType)
{
    const struct { const char* what; const char* bytes; int nType; } cases[] = {
        {"QVO4 field 3", "QVO4,a,b,2,9\r\nrest", 2},
        {"QVO3 field 3", "QVO3,a,b,5", 5},
        {"QVO2 field 8", "QVO2,1,2,3,4,5,6,7,1,9", 1},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBFQVO4,a,b,2", -1},
        {"QVO1", "QVO1,a,b,2", -1},
        {"too few fields", "QVO4,a", 0},
        {"empty file", "", -1},
        {"missing file", nullptr, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(Local("x.qvo"));
        if (c.bytes != nullptr) WriteAll(Local("x.qvo"), c.bytes);
        EXPECT_EQ(CPackageFolder::ReadQvoVideoType(u"D:\\store\\x.qvo"), c.nType);
    }
    EXPECT_EQ(CPackageFolder::ReadQvoVideoType(CString()), -1);
}

// Folder view: sub-folders sorted without regard to case, files ignored,
// kinds by the files each holds; a missing folder is refused.
TEST_F(PackageFolder, FolderViewListsSubFolders)
{
    std::filesystem::create_directories(Local("root/beta"));
    WriteAll(Local("root/Alpha/package.dat"), s_bom + Utf16(u"0\r\n"));
    WriteAll(Local("root/gamma/package.dat"), s_bom + Utf16(u"0\r\n"));
    WriteAll(Local("root/gamma/package.loc"), "");
    WriteAll(Local("root/file.txt"), "x");
    CAnsweredFolder pane;
    EXPECT_EQ(pane.LoadFolder(u"D:\\store\\missing"), 0);
    EXPECT_EQ(pane.m_nViewMode, -1);
    ASSERT_EQ(pane.LoadFolder(u"D:\\store\\root\\\\"), 1);
    EXPECT_EQ(pane.GetCurrentFolder(), CString(u"D:\\store\\root"));
    EXPECT_EQ(pane.m_nViewMode, 1);
    ASSERT_EQ(pane.GetRowCount(), 3);
    const UINT kinds[] = {CPackageFolder::kindPackage, CPackageFolder::kindFolder, CPackageFolder::kindLockedPackage};
    const char16_t* names[] = {u"Alpha", u"beta", u"gamma"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pane.m_arrTitle[i], CString(names[i]));
        EXPECT_EQ(pane.m_arrKind[i], kinds[i]);
        EXPECT_EQ(pane.m_arrPath[i], CString(u"D:\\store\\root\\") + names[i]);
    }
    EXPECT_FALSE(pane.IsLockHeld());
}

// ---- the lock between workstations ----

class PackageLock : public PackageFolder {
protected:
    std::string Holder() const { return Utf16((KwGetComputerName().Left(15) + u"(operator)").str()); }
    static std::string DenyWriteCreate() { return std::to_string(0x1021); }
};

// While the pane holds a package, another process's lock is refused; the
// holder text names this computer and the login user; leaving the package
// deletes the lock.
TEST_F(PackageLock, HeldPackageExcludesOthers)
{
    const CString strPackage = MakePackage("p", s_bom + Utf16(u"0\r\n"));
    CAnsweredFolder pane;
    pane.m_strLoginUser = u"operator";
    ASSERT_EQ(pane.LoadFolder(strPackage), 1);
    EXPECT_TRUE(pane.IsLockHeld());
    EXPECT_EQ(pane.m_bReadOnly, 0);
    EXPECT_EQ(ReadAll(Local("p/package.loc")), Holder());
    {
        kwtest::CPeerProcess other({"holdfile", Local("p/package.loc"), DenyWriteCreate(), "OTHER(x)"});
        ASSERT_TRUE(other.Started());
        EXPECT_EQ(other.ReadLine(), "refused 11");
    }
    // Reloading the package it holds keeps the lock.
    ASSERT_EQ(pane.LoadFolder(strPackage), 1);
    EXPECT_TRUE(pane.IsLockHeld());
    EXPECT_TRUE(pane.m_asked.empty());
    ASSERT_EQ(pane.LoadFolder(u"D:\\store"), 1);
    EXPECT_FALSE(pane.IsLockHeld());
    EXPECT_FALSE(std::filesystem::exists(Local("p/package.loc")));
}

// A package another workstation holds: the question names the holder; OK
// shows it read-only and never writes its list; Cancel keeps the package
// shown before, with its lock.
TEST_F(PackageLock, PackageHeldElsewhereAsksFirst)
{
    const std::string strList = s_bom + Utf16(u"1\r\n000,a\r\n");
    const CString strHeld = MakePackage("held", strList);
    const CString strMine = MakePackage("mine", s_bom + Utf16(u"0\r\n"));
    kwtest::CPeerProcess peer({"holdfile", Local("held/package.loc"), DenyWriteCreate(), "PC9(someone)"});
    ASSERT_TRUE(peer.Started());
    ASSERT_EQ(peer.ReadLine(), "ready");

    CAnsweredFolder pane;
    ASSERT_EQ(pane.LoadFolder(strMine), 1);
    pane.m_nAnswer = IDCANCEL;
    EXPECT_EQ(pane.LoadFolder(strHeld), 0);
    ASSERT_EQ(pane.m_asked.size(), 1u);
    EXPECT_EQ(pane.m_asked[0],
              CString(u"開こうとしているパッケージは「PC9(someone)」が使用中です\n読み込み専用で開きますか？"));
    EXPECT_EQ(pane.GetCurrentFolder(), strMine);
    EXPECT_TRUE(pane.IsLockHeld());
    {
        kwtest::CPeerProcess third({"holdfile", Local("mine/package.loc"), DenyWriteCreate()});
        EXPECT_EQ(third.ReadLine(), "refused 11");
    }

    pane.m_nAnswer = IDOK;
    ASSERT_EQ(pane.LoadFolder(strHeld), 1);
    EXPECT_EQ(pane.m_bReadOnly, 1);
    EXPECT_FALSE(pane.IsLockHeld());
    EXPECT_FALSE(std::filesystem::exists(Local("mine/package.loc")));
    ASSERT_EQ(pane.GetRowCount(), 1);
    pane.m_arrTitle[0] = u"changed";
    EXPECT_EQ(pane.WritePackageList(), 0);
    EXPECT_EQ(ReadAll(Local("held/package.loc")), Utf16(u"PC9(someone)"));
    EXPECT_EQ(ReadAll(Local("held/package.dat")), strList);
}

// A lock file nobody holds (left by a workstation that ended) does not
// block: the package opens writable and the holder is rewritten.
TEST_F(PackageLock, LeftBehindLockIsTakenOver)
{
    const CString strPackage = MakePackage("p", s_bom + Utf16(u"0\r\n"));
    WriteAll(Local("p/package.loc"), Utf16(u"GONE-WORKSTATION(somebody else)"));
    CAnsweredFolder pane;
    pane.m_strLoginUser = u"operator";
    ASSERT_EQ(pane.LoadFolder(strPackage), 1);
    EXPECT_TRUE(pane.m_asked.empty());
    EXPECT_EQ(pane.m_bReadOnly, 0);
    EXPECT_EQ(ReadAll(Local("p/package.loc")), Holder());
}

// A list that exists but cannot be read shows the package read-only, and
// nothing is written over it.
TEST_F(PackageLock, UnreadableListShowsReadOnly)
{
    std::filesystem::create_directories(Local("p/package.dat"));
    CAnsweredFolder pane;
    ASSERT_EQ(pane.LoadFolder(u"D:\\store\\p"), 1);
    EXPECT_EQ(pane.m_nViewMode, 0);
    EXPECT_EQ(pane.m_bReadOnly, 1);
    EXPECT_FALSE(pane.IsLockHeld());
    EXPECT_EQ(pane.WritePackageList(), 0);
    EXPECT_TRUE(std::filesystem::is_directory(Local("p/package.dat")));
}

} // namespace
