/*
 * Checks how the cache takes in files and images, names them, lists them in list.dat and drops
 * them again. Tests make source files outside the cache folder, append them through m_cash, and
 * compare the folder's names and the raw bytes of the index with worked-out values. A further
 * cache object on the same or another folder shows what is read back from disk. Refusals show as
 * an empty id or 0, and m_lines holds the log lines they produce. Ids and waiting are made
 * predictable where needed by a replaced UUID source and a test clock.
 */
#include "engine/scenestore/CashCollection.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <chrono>
#include <cstring>
#include <future>
#include <stdexcept>

#include "CashTestSupport.h"
#include "platform/Uuid.h"
#include "raster/KWFrameBuffer.h"
#include "system/tests/VyrTestClock.h"

namespace {

class CashCollection : public CCashTest {
protected:
    // Writes the file into the src folder and returns its path; a second call with the same name
    // overwrites the first file.
    CString Source(const std::string& strName, const std::string& strData)
    {
        const std::string strPath = Dir("src") + "/" + strName;
        Write(strPath, strData);
        return CString(strPath);
    }
    // Sets access and modification time to a whole second, the unit in which the index stores
    // times. A write changes the modification time, so this call has to come after it.
    static void SetTime(const CString& strPath, time_t t)
    {
        struct timeval tv[2] = {{t, 0}, {t, 0}};
        ::utimes(strPath.ToUtf8().c_str(), tv);
    }
};


// Reads a fixed-width text field and cuts it at the first null; a field without one is returned
// whole. The bytes are copied because the offset need not suit char16_t. The caller must make sure
// that nOffset + 2 * nUnits lies within the data.
std::u16string Text(const std::string& data, size_t nOffset, size_t nUnits)
{
    std::u16string s(nUnits, 0);
    std::memcpy(s.data(), data.data() + nOffset, nUnits * 2);
    return s.substr(0, s.find(u'\0'));
}

TEST_F(CashCollection, AppendedFilesMakeTheIndexRecordByRecord)
{
    const CString a = Source("a.png", "first");
    const CString b = Source("b.tga", "second!");
    SetTime(a, 1700000000);
    SetTime(b, 1700000123);
    const CString idA = m_cash.AppendFile(a);
    const CString idB = m_cash.AppendFile(b);
    ASSERT_EQ(idA.GetLength(), 33);
    ASSERT_EQ(idB.GetLength(), 33);
    EXPECT_EQ(m_cash.GetLastestID(), idB);

    const std::string list = Read(m_strCache + "/list.dat");
    ASSERT_EQ(list.size(), 2048u);
    const struct { const CString* id; const CString* path; int64_t time; uint64_t size; } rows[] = {
        {&idA, &a, 1700000000, 5},
        {&idB, &b, 1700000123, 7},
    };
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Layout of a record: the id has 35 units from 0, the path 261 units from 35 * 2 = 70, the
        // time stands at 70 + 261 * 2 = 592, the size at 600 and a zero value at 608. The rest up
        // to 1024 is zero.
        const size_t o = i * 1024;
        EXPECT_EQ(Text(list, o, 35), rows[i].id->str());
        EXPECT_EQ(Text(list, o + 70, 261), rows[i].path->str());
        EXPECT_EQ(At<int64_t>(list, o + 592), rows[i].time);
        EXPECT_EQ(At<uint64_t>(list, o + 600), rows[i].size);
        EXPECT_EQ(At<uint64_t>(list, o + 608), 0u);
        // After the first record the next non-zero byte must be the start of the second id, at
        // 1024; after the last record there is none.
        EXPECT_EQ(list.find_first_not_of('\0', o + 616), i == 0 ? 1024u : std::string::npos);
    }
    EXPECT_EQ(Read(m_strCache + "/" + idA.ToUtf8() + ".png"), "first");
    EXPECT_EQ(m_cash.GetCashTotalSize(), 12u);
    EXPECT_EQ(m_cash.GetCashComment(idB), u"b.tga");
    EXPECT_TRUE(m_lines.empty());
}

// Whole records are taken and bytes past the last one ignored; the list is
// added to, not replaced; a missing index is an empty cache.
TEST_F(CashCollection, IndexLoadsWholeRecords)
{
    m_cash.AppendFile(Source("a.png", "1"));
    m_cash.AppendFile(Source("b.png", "22"));
    std::string list = Read(m_strCache + "/list.dat");
    // The index is now 2 * 1024 + 2 bytes long, which makes two records and two bytes to ignore.
    Write(m_strCache + "/list.dat", list + "xy");

    CTestCash other;
    ASSERT_EQ(other.SetCashFolder(CString(m_strCache)), 1);
    EXPECT_EQ(other.LoadCashList(), 1);
    EXPECT_EQ(other.CashArrayGetSize(), 2);
    EXPECT_EQ(other.CashArrayGetAtID(1), m_cash.CashArrayGetAtID(1));
    EXPECT_EQ(other.LoadCashList(), 1);
    EXPECT_EQ(other.CashArrayGetSize(), 4);
    // After the second load the valid positions are 0 to 3, with both records present twice.
    EXPECT_THROW(other.CashArrayGetAtID(4), std::invalid_argument);
    EXPECT_THROW(other.CashArrayGetAtID(-1), std::invalid_argument);

    CTestCash empty;
    ASSERT_EQ(empty.SetCashFolder(CString(Dir("none"))), 1);
    EXPECT_EQ(empty.LoadCashList(), 1);
    EXPECT_EQ(empty.CashArrayGetSize(), 0);
    CTestCash unset;
    EXPECT_EQ(unset.LoadCashList(), 0);
    EXPECT_EQ(unset.SaveCashList(), 0);
}

TEST_F(CashCollection, UnchangedFileIsTakenOnce)
{
    const CString a = Source("a.png", "data");
    SetTime(a, 1600000000);
    const CString id = m_cash.AppendFile(a);
    ASSERT_FALSE(id.IsEmpty());
    // Path, time and size are the same as in the stored record, so its id is returned and nothing
    // is copied.
    EXPECT_EQ(m_cash.AppendFile(a), id);
    EXPECT_EQ(Names(m_strCache).size(), 2u);  // the copy and list.dat

    // Each row differs from the state before it in one respect: first only the time, then only the
    // size.
    const struct { const char* what; const char* data; time_t time; } changes[] = {
        {"new time", "data", 1600000001},
        {"new size", "longer data", 1600000001},
    };
    CString last = id;
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        Write(a.ToUtf8(), c.data);
        SetTime(a, c.time);
        const CString again = m_cash.AppendFile(a);
        EXPECT_FALSE(again.IsEmpty());
        EXPECT_NE(again, last);
        last = again;
    }
    // A changed file gets a new item and the earlier ones stay in the list.
    EXPECT_EQ(m_cash.CashArrayGetSize(), 3);
}

TEST_F(CashCollection, RefusedFilesAreLogged)
{
    // A folder with the name of an image, so that it is refused for being a folder and not for its
    // extension.
    Dir("src/folder.png");
    const struct { const char* what; std::string path; std::u16string line; } cases[] = {
        {"movie", Source("movie.avi", "x").ToUtf8(), u"が動画です"},
        {"movie, mixed case", Source("clip.Mov", "x").ToUtf8(), u"が動画です"},
        {"wmv", Source("a.WMV", "x").ToUtf8(), u"が動画です"},
        {"missing", m_strRoot + "/src/none.png", u"がありません"},
        {"folder", m_strRoot + "/src/folder.png", u"がフォルダです"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_lines.clear();
        EXPECT_TRUE(m_cash.AppendFile(CString(c.path)).IsEmpty());
        ASSERT_EQ(m_lines.size(), 1u);
        EXPECT_EQ(m_lines[0], u"ファイル(" + CString(c.path).str() + u")" + c.line);
    }
    EXPECT_EQ(m_cash.CashArrayGetSize(), 0);
}

// Mode 0 refuses silently, with no log line. AppendFileCompel takes the file regardless and leaves
// the mode at 0.
TEST_F(CashCollection, ModeZeroTakesOnlyCompelledFiles)
{
    m_cash.SetFileCashMode(0);
    const CString a = Source("a.png", "x");
    EXPECT_TRUE(m_cash.AppendFile(a).IsEmpty());
    EXPECT_TRUE(m_lines.empty());
    EXPECT_FALSE(m_cash.AppendFileCompel(a).IsEmpty());
    EXPECT_EQ(m_cash.GetFileCashMode(), 0);
    EXPECT_EQ(m_cash.CashArrayGetSize(), 1);

    // A cache without a folder refuses just as silently.
    CTestCash unset;
    EXPECT_TRUE(unset.AppendFile(a).IsEmpty());
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(CashCollection, IdsTakeTheFirstFreeVariant)
{
    // The source yields the bytes 10 to 1F. In the id, 16 has become 46 and 18 has become 98, the
    // version and variant marks of a random UUID. The 32 hex digits are followed by one more digit
    // that tells equal UUIDs apart.
    kw::SetUuidSourceForTest([](BYTE (&bytes)[16]) {
        for (int i = 0; i < 16; ++i) bytes[i] = static_cast<BYTE>(0x10 + i);
        return true;
    });
    // Room for 33 characters and the closing null.
    char16_t szId[34];
    ASSERT_EQ(m_cash.CreateID(szId), 1);
    EXPECT_EQ(std::u16string(szId), u"101112131415461798191A1B1C1D1E1F0");
    const char16_t kTable[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUV";
    // CreateID reserved nothing, so the first file still gets the final 0. The 32 files then use
    // up the digits 0 to V.
    for (int i = 0; i < 32; ++i) {
        const CString id = m_cash.AppendFile(Source("f" + std::to_string(i) + ".png", "x"));
        ASSERT_EQ(id.GetLength(), 33);
        EXPECT_EQ(id[32], kTable[i]);
    }
    // With every final digit taken, no id can be made from this UUID, and an append fails with a
    // log line.
    EXPECT_EQ(m_cash.CreateID(szId), 0);
    m_lines.clear();
    EXPECT_TRUE(m_cash.AppendFile(Source("late.png", "x")).IsEmpty());
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(m_lines[0], u"ファイル(" + CString(m_strRoot + "/src/late.png").str() + u")のID発行失敗");
}

TEST_F(CashCollection, IdsFallBackToTheLocalTime)
{
    kw::SetUuidSourceForTest([](BYTE (&)[16]) { return false; });
    CVyrTestClock clock;
    clock.Set(2024, 12, 31, 23, 59, 58, 999);
    char16_t szId[34];
    // The remaining digits are month 12 = C, day 31 = V, hour 23 = N and second 58 = 1*32+26 = 1Q.
    // The final 0 is the digit that tells equal ids apart.
    ASSERT_EQ(m_cash.CreateID(szId), 1);
    // 2024: 1000 div 32 = 31, 2024 mod 32 = 8; 59 = 1*32+27; 999 = 31*32+7.
    EXPECT_EQ(std::u16string(szId), u"V8CVN1R1QV70");
    EXPECT_EQ(m_cash.AppendFile(Source("a.png", "x")), u"V8CVN1R1QV70");
    // The clock has not moved, so only the final digit differs from the id before.
    EXPECT_EQ(m_cash.AppendFile(Source("b.png", "x")), u"V8CVN1R1QV71");
}

TEST_F(CashCollection, PathsAndComments)
{
    const CString id = m_cash.AppendFile(Source("pic.png", "x"));
    // The folder was given without its closing backslash and got one.
    EXPECT_EQ(m_cash.GetCashFolder(), CString(m_strCache) + u"\\");
    // The path is joined with one more backslash, which makes two in a row after the folder.
    EXPECT_EQ(m_cash.GetCashFullPath(id), CString(m_strCache) + u"\\\\" + id + u".png");
    EXPECT_TRUE(m_lines.empty());

    EXPECT_TRUE(m_cash.GetCashFullPath(u"NOSUCHID").IsEmpty());
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(m_lines[0], u"ID(NOSUCHID)が見つかりません");
    EXPECT_TRUE(m_cash.GetCashComment(u"NOSUCHID").IsEmpty());

    // The item stays in the list, but without its file it has neither a path nor a comment.
    std::filesystem::remove(m_strCache + "/" + id.ToUtf8() + ".png");
    EXPECT_TRUE(m_cash.GetCashFullPath(id).IsEmpty());
    EXPECT_TRUE(m_cash.GetCashComment(id).IsEmpty());
}

TEST_F(CashCollection, FoldersAreMadeAndFailuresLogged)
{
    CTestCash cash;
    EXPECT_EQ(cash.SetDefCashFolder(u"CptBoard"), 1);
    EXPECT_EQ(cash.GetCashFolder(), CString(m_strRoot + "/AppData/Roaming") + u"\\OVRIN\\CptBoard\\ImageCache");
    EXPECT_TRUE(std::filesystem::is_directory(m_strRoot + "/AppData/Roaming/OVRIN/CptBoard/ImageCache"));

    // A plain file stands where a parent folder is needed, so the folder cannot be made. The cache
    // then has no folder at all, not the one it had before.
    Write(m_strRoot + "/plain", "x");
    const CString strBad = CString(m_strRoot + "/plain/sub");
    EXPECT_EQ(cash.SetCashFolder(strBad), 0);
    EXPECT_TRUE(cash.GetCashFolder().IsEmpty());
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(m_lines[0], u"フォルダ(" + strBad.str() + u"\\)の作成失敗");

    ::unsetenv("KW_ROOT");
    const char* pszHome = std::getenv("HOME");
    // Copied into a string because the pointer from getenv need not stay valid once the variable
    // is removed.
    const std::string strHome = pszHome ? pszHome : "";
    ::unsetenv("HOME");
    EXPECT_EQ(cash.SetDefCashFolder(u"CptBoard"), 0);
    // HOME is put back before the next ASSERT, which would leave the test on failure and skip this
    // line.
    if (!strHome.empty()) ::setenv("HOME", strHome.c_str(), 1);
    ASSERT_EQ(m_lines.size(), 2u);
    EXPECT_EQ(m_lines[1], u"アプリケーションフォルダの取得失敗");
}

TEST_F(CashCollection, ImagesAreSavedAsTargaItems)
{
    CKWFrameBuffer fb;
    ASSERT_EQ(fb.CreateFrameBuffer(4, 3, 1), 0);
    const CString a = m_cash.AppendImage(&fb, u"logo");
    // Unlike an unchanged file, the same image under the same name makes a new item each time.
    const CString b = m_cash.AppendImage(&fb, u"logo");
    ASSERT_FALSE(a.IsEmpty());
    EXPECT_NE(a, b);
    const std::string strFile = m_strCache + "/" + a.ToUtf8() + ".tga";
    ASSERT_TRUE(std::filesystem::exists(strFile));
    const std::string list = Read(m_strCache + "/list.dat");
    // An image has no source file, so the path field holds just the given name with the extension
    // added.
    EXPECT_EQ(Text(list, 70, 261), u"logo.tga");
    EXPECT_EQ(At<uint64_t>(list, 600), std::filesystem::file_size(strFile));

    CKWFrameBuffer empty;
    EXPECT_TRUE(m_cash.AppendImage(&empty, u"logo").IsEmpty());
    EXPECT_TRUE(m_cash.AppendImage(&fb, u"").IsEmpty());
    // Neither refused call has added an item.
    EXPECT_EQ(m_cash.CashArrayGetSize(), 2);
}

TEST_F(CashCollection, MarkPassKeepsUsedItemsInOrder)
{
    CTestCash idle;
    ASSERT_EQ(idle.SetCashFolder(CString(Dir("idle"))), 1);
    EXPECT_EQ(idle.StartCheckUsed(), 0);

    CountingGuids();  // ids in ascending order, as the listing is
    std::vector<CString> ids;
    for (int i = 0; i < 4; ++i) ids.push_back(m_cash.AppendFile(Source("p" + std::to_string(i) + ".png", "x")));
    // A capture's side files go with it.
    Write(m_strCache + "/" + ids[1].ToUtf8() + ".cb", "index");
    Write(m_strCache + "/" + ids[1].ToUtf8() + ".01", "format");
    // The lock is held over the whole marking pass, from its start to the sweep.
    m_cash.Lock();
    ASSERT_EQ(m_cash.StartCheckUsed(), 1);
    // Marked out of order and one of them twice: the items left must still follow the order of the
    // list, once each. An unknown id gives 0 and does not disturb the pass.
    EXPECT_EQ(m_cash.CheckUsed(ids[3]), 1);
    EXPECT_EQ(m_cash.CheckUsed(ids[0]), 1);
    EXPECT_EQ(m_cash.CheckUsed(ids[3]), 1);
    EXPECT_EQ(m_cash.CheckUsed(u"UNKNOWN"), 0);
    EXPECT_EQ(m_cash.EndCheckUsed(), 1);
    m_cash.Unlock();
    ASSERT_EQ(m_cash.CashArrayGetSize(), 2);
    EXPECT_EQ(m_cash.CashArrayGetAtID(0), ids[0]);
    EXPECT_EQ(m_cash.CashArrayGetAtID(1), ids[3]);
    // Items 1 and 2 were not marked, so their copies are gone, along with the .cb and .01 files of
    // item 1.
    EXPECT_EQ(Names(m_strCache),
              (std::vector<std::string>{ids[0].ToUtf8() + ".png", ids[3].ToUtf8() + ".png", "list.dat"}));
    // The sweep also rewrites the index, now with two records.
    EXPECT_EQ(Read(m_strCache + "/list.dat").size(), 2048u);

    // A sweep without a pass drops nothing.
    EXPECT_EQ(m_cash.EndCheckUsed(), 1);
    EXPECT_EQ(m_cash.CashArrayGetSize(), 2);
}

TEST_F(CashCollection, ClearEmptiesTheFolderAndKeepsTheRest)
{
    const CString id = m_cash.AppendFile(Source("p.png", "x"));
    // No item owns this file, yet clearing removes it too, as it does list.dat.
    Write(m_strCache + "/stray.01", "x");
    m_cash.ClearCash();
    EXPECT_EQ(m_cash.CashArrayGetSize(), 0);
    EXPECT_TRUE(Names(m_strCache).empty());
    // The last id given out is still remembered although its item is gone.
    EXPECT_EQ(m_cash.GetLastestID(), id);
    EXPECT_TRUE(m_lines.empty());
}

// The pixel offset comes from the DIB: 62/118/1078/54 for plain 40-byte
// headers, and past the masks, the short colour table or the V5 header
// otherwise.
TEST_F(CashCollection, DibBecomesBmpWithItsOwnPixelOffset)
{
    struct Dib { uint32_t size; uint16_t bits; uint32_t compression; uint32_t clrUsed; size_t total; };
    // The offset is 14 plus the header, masks and colour table. With 16 colours used it is 14 + 40
    // + 16 * 4 = 118, and with bit fields after a 40-byte header 14 + 40 + 12 = 66. A V5 header
    // contains its masks, so nothing is added: 14 + 124 = 138.
    const struct { const char* what; Dib dib; uint32_t offset; } cases[] = {
        {"1-bit", {40, 1, 0, 0, 40 + 8 + 4}, 62},
        {"4-bit", {40, 4, 0, 0, 40 + 64 + 4}, 118},
        {"8-bit", {40, 8, 0, 0, 40 + 1024 + 4}, 1078},
        {"24-bit", {40, 24, 0, 0, 40 + 4}, 54},
        {"8-bit, 16 colours used", {40, 8, 0, 16, 40 + 64 + 4}, 118},
        {"16-bit bit fields", {40, 16, 3, 0, 40 + 12 + 4}, 66},
        {"V5 32-bit", {124, 32, 3, 0, 124 + 4}, 138},
        {"V4 8-bit", {108, 8, 0, 0, 108 + 1024 + 4}, 1146},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The filler remains in everything after the first 40 bytes, including the later fields of
        // the V4 and V5 headers.
        std::string dib(c.dib.total, '\x5A');
        std::memset(dib.data(), 0, 40);
        // These are the places of header size, bit count, compression and colours used. Width and
        // height remain 0, so the offset has to be found without them.
        std::memcpy(dib.data(), &c.dib.size, 4);
        std::memcpy(dib.data() + 14, &c.dib.bits, 2);
        std::memcpy(dib.data() + 16, &c.dib.compression, 4);
        std::memcpy(dib.data() + 32, &c.dib.clrUsed, 4);
        const std::string strDib = m_strCache + "/x.05";
        Write(strDib, dib);
        ASSERT_EQ(CCashCollection::ConvertFilesDIBtoBMP(CString(strDib), CString(m_strCache + "/x.BMP")), 1);
        const std::string bmp = Read(m_strCache + "/x.BMP");
        // The cases write to the same BMP, some of them a shorter one after a longer, so the exact
        // length also shows that no old bytes remain.
        ASSERT_EQ(bmp.size(), dib.size() + 14);
        EXPECT_EQ(bmp.substr(0, 2), "BM");
        EXPECT_EQ(At<uint32_t>(bmp, 2), bmp.size());
        EXPECT_EQ(At<uint32_t>(bmp, 10), c.offset);
        EXPECT_EQ(bmp.substr(14), dib);
    }
    // An empty or missing source gives 0 and must not leave a target file behind.
    Write(m_strCache + "/empty.05", "");
    EXPECT_EQ(CCashCollection::ConvertFilesDIBtoBMP(CString(m_strCache + "/empty.05"), CString(m_strCache + "/e.BMP")), 0);
    EXPECT_EQ(CCashCollection::ConvertFilesDIBtoBMP(CString(m_strCache + "/none.05"), CString(m_strCache + "/e.BMP")), 0);
    EXPECT_FALSE(std::filesystem::exists(m_strCache + "/e.BMP"));
}

TEST_F(CashCollection, BackendReplacesTheStorage)
{
    // Answers with fixed values, so a result that comes from the backend cannot be mistaken for
    // one from the cache's own list.
    class CFixed : public CCashBackend {
    public:
        CString AppendFile(const CString&) override { return u"FIXED"; }
        int Search(const CString& strId) override { return strId == u"FIXED" ? 0 : -1; }
        CString GetFullPath(const CString&) override { return u"/fixed"; }
        CString GetComment(const CString&) override { return u"fixed"; }
    };
    m_cash.SetBackend(std::make_unique<CFixed>());
    m_cash.Lock();
    EXPECT_EQ(m_cash.AppendFileNL(Source("a.png", "x")), u"FIXED");
    m_cash.Unlock();
    EXPECT_EQ(m_cash.Search(CString(u"FIXED")), 0);
    EXPECT_EQ(m_cash.GetCashFullPath(CString(u"FIXED")), u"/fixed");
    // Without a backend the cache's own storage answers again, and it is still empty: the append
    // above went to the backend alone.
    m_cash.SetBackend(nullptr);
    EXPECT_EQ(m_cash.Search(CString(u"FIXED")), -1);
    EXPECT_EQ(m_cash.CashArrayGetSize(), 0);
}

// A copy that keeps failing is tried three times, 500 ms apart on the
// clock, and leaves no item behind.
TEST_F(CashCollection, FailedCopyIsRetriedThenLogged)
{
    CountingGuids();
    CVyrTestClock clock;
    // The first counted UUID is zero except for its version and variant marks, 4 and 8, followed
    // by the final digit 0. Knowing the id beforehand lets the test block the target of the copy.
    const std::string strId = "00000000000040008000000000000000" "0";
    Dir("cache/" + strId + ".png");  // a folder where the copy must go
    const CString a = Source("a.png", "x");
    EXPECT_TRUE(m_cash.AppendFile(a).IsEmpty());
    // Three tries have two waits between them, 2 * 500 = 1000 ms, which the test clock counts.
    EXPECT_EQ(clock.m_nSleeps, 2);
    EXPECT_EQ(clock.m_dwSlept, 1000u);
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(m_lines[0], u"ファイル(" + a.str() + u")のコピー失敗");
    EXPECT_EQ(m_cash.CashArrayGetSize(), 0);
    EXPECT_FALSE(std::filesystem::exists(m_strCache + "/list.dat"));
}

// While one thread holds the cache lock, a locked operation of another
// thread waits for it.
TEST_F(CashCollection, HeldLockKeepsOtherThreadsOut)
{
    m_cash.AppendFile(Source("a.png", "x"));
    m_cash.Lock();
    std::promise<void> started;
    std::future<void> isStarted = started.get_future();
    auto total = std::async(std::launch::async, [&] {
        started.set_value();
        return m_cash.GetCashTotalSize();
    });
    // Waits until the other thread is running, so the 200 ms below are not used up by its start.
    isStarted.wait();
    // An EXPECT and not an ASSERT: leaving the test here with the lock held would hang, as the
    // future from std::async waits for its task when destroyed.
    EXPECT_EQ(total.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    // The lock must be released before get, or both threads would wait for each other.
    m_cash.Unlock();
    EXPECT_EQ(total.get(), 1u);
}

} // namespace
