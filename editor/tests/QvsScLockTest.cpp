#include "editor/scenestore/QvsScLock.h"

#include "StoreTestSupport.h"
#include "platform/CodePage.h"
#include "platform/tests/IpcTestSupport.h"

#include <filesystem>

namespace {

class QvsScLock : public kwtest::CStoreFilesTest {
protected:
    std::string LockFile() const { return Local("Event.Pro"); }
};

// Pages of one object: the same page again is no new range, an overlap
// with a held range is refused, a page past the count touches no file.
TEST_F(QvsScLock, PagesOfOneObject)
{
    CQvsScLock lock;
    lock.SetFolder(u"D:\\store");
    EXPECT_EQ(lock.GetPath(), u"D:\\store\\Event.Pro");
    EXPECT_FALSE(lock.Lock(40));
    EXPECT_FALSE(std::filesystem::exists(LockFile()));

    // A missing file is made by the lock, empty.
    EXPECT_TRUE(lock.Lock(0));
    EXPECT_TRUE(lock.Lock(0));
    ASSERT_EQ(lock.GetRanges().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(LockFile()));
    EXPECT_EQ(std::filesystem::file_size(LockFile()), 0u);

    EXPECT_TRUE(lock.Lock(39));
    ASSERT_EQ(lock.GetRanges().size(), 2u);
    EXPECT_EQ(lock.GetRanges()[1].nStart, 1950);
    EXPECT_EQ(lock.GetRanges()[1].nLength, 50);

    // A larger page size makes page 1 overlap the held page 0 and page 39.
    lock.m_nPageSize = 100;
    EXPECT_FALSE(lock.Lock(0));     // 0..99 holds 0..49
    EXPECT_FALSE(lock.Lock(19));    // 1900..1999 holds 1950..1999
    EXPECT_TRUE(lock.IsHeld());
    lock.m_nPageSize = 50;

    lock.ReleaseAll();
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_TRUE(lock.GetRanges().empty());
    lock.ReleaseAll();              // holding nothing: nothing happens
    EXPECT_FALSE(lock.IsHeld());
}

// The holder record of page 39 of 40 lies at 3950: 40 bytes of name in
// code page 932 and a zero, the rest of the record unchanged; a
// double-byte character that would end past byte 40 is left out.
TEST_F(QvsScLock, HolderRecords)
{
    kwtest::CStoreFilesTest::WriteAll(LockFile(), std::string(4000, 'x'));
    const struct { const char* what; std::u16string name; std::string bytes; } cases[] = {
        {"short", u"PC01", std::string("PC01") + std::string(37, '\0')},
        {"fifty characters", std::u16string(50, u'N'), std::string(40, 'N') + '\0'},
        {"double-byte at byte 40", std::u16string(39, u'N') + u"漢", std::string(39, 'N') + std::string(2, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvsScLock lock;
        lock.SetFolder(u"D:\\store");
        lock.WriteHolder(39, c.name.c_str());
        EXPECT_FALSE(lock.IsHeld());
        const std::string strFile = ReadAll(LockFile());
        ASSERT_EQ(strFile.size(), 4000u);
        EXPECT_EQ(strFile.substr(3950, 41), c.bytes);
        EXPECT_EQ(strFile.substr(3991), std::string(9, 'x'));
        EXPECT_EQ(strFile.substr(0, 3950), std::string(3950, 'x'));
        CString strRead;
        lock.ReadHolder(39, strRead);
        EXPECT_EQ(strRead.str(), kw::Cp932FieldToUtf16(c.bytes.data(), c.bytes.size()));
    }
    // Beyond the end of a short file the record reads as an empty name.
    CQvsScLock far;
    far.m_nPageCount = 600;
    far.SetFolder(u"D:\\store");
    CString strName = u"old";
    far.ReadHolder(5, strName);
    EXPECT_TRUE(strName.IsEmpty());
}

// A folder text with any of "/;*?<>|" gives no path: nothing is locked,
// written or read, and no file appears.
TEST_F(QvsScLock, UnusableFolderGivesNoPath)
{
    for (const char16_t* pszFolder : {u"D:\\store\\a?b", u"D:\\store\\a|b", u"D:/store"}) {
        CQvsScLock lock;
        lock.SetFolder(pszFolder);
        EXPECT_TRUE(lock.GetPath().IsEmpty());
        EXPECT_FALSE(lock.Lock(0));
        lock.WriteHolder(0, u"PC01");
        CString strName = u"old";
        lock.ReadHolder(0, strName);
        EXPECT_TRUE(strName.IsEmpty());
        EXPECT_FALSE(lock.CreateLockFile());
    }
    EXPECT_TRUE(std::filesystem::is_empty(m_strTemp + "/D/store"));
}

TEST_F(QvsScLock, CreateLockFileWritesZeros)
{
    kwtest::CStoreFilesTest::WriteAll(LockFile(), std::string(10, 'x'));
    CQvsScLock lock(CQvsScLock::kProgrammePageCount);
    lock.SetFolder(u"D:\\store");
    lock.m_nPageSize = 200;
    ASSERT_TRUE(lock.CreateLockFile());
    EXPECT_EQ(ReadAll(LockFile()), std::string(240000, '\0'));
}

// A page held by another process is refused at once, and its holder
// record names that process's computer; when the process ends its lock
// goes with it. Setting a new folder releases what this object held.
TEST_F(QvsScLock, PageHeldByAnotherProcess)
{
    // Page 3 of 40 pages of 50: bytes 150..199, holder record at 2150.
    kwtest::CPeerProcess peer({"lockrange", LockFile(), "150", "50", "2150", "OTHERPC"});
    ASSERT_TRUE(peer.Started());
    ASSERT_EQ(peer.ReadLine(), "ready");

    CQvsScLock lock;
    lock.SetFolder(u"D:\\store");
    EXPECT_TRUE(lock.Lock(2));
    EXPECT_FALSE(lock.Lock(3));
    EXPECT_TRUE(lock.IsHeld());         // page 2 stays held
    ASSERT_EQ(lock.GetRanges().size(), 1u);
    lock.ReleaseAll();

    CQvsScLock refused;
    refused.SetFolder(u"D:\\store");
    EXPECT_FALSE(refused.Lock(3));
    EXPECT_FALSE(refused.IsHeld());     // refused first range: closed and empty
    EXPECT_TRUE(refused.GetRanges().empty());
    CString strHolder;
    refused.ReadHolder(3, strHolder);
    EXPECT_EQ(strHolder, u"OTHERPC");

    peer.CloseInput();
    ASSERT_EQ(peer.Process().WaitForSingleObject(5000), WAIT_OBJECT_0);
    EXPECT_TRUE(refused.Lock(3));

    // Held here now: another object of this process is refused too, until
    // the folder is set again.
    CQvsScLock second;
    second.SetFolder(u"D:\\store");
    EXPECT_FALSE(second.Lock(3));
    refused.SetFolder(u"D:\\store");
    EXPECT_FALSE(refused.IsHeld());
    EXPECT_TRUE(second.Lock(3));
}

} // namespace
