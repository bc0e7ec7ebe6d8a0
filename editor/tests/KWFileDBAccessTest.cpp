#include "editor/scenestore/KWFileDBAccess.h"

#include "StoreTestSupport.h"
#include "platform/CodePage.h"
#include "platform/ComputerName.h"
#include "platform/tests/IpcTestSupport.h"
#include "system/base/VyrFiles.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

namespace {

constexpr UINT kWriteFlags = CFile::modeReadWrite | CFile::shareExclusive | CFile::typeBinary;
constexpr UINT kSearchFlags = CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary;

class KWFileDBAccess : public kwtest::CStoreFilesTest {
protected:
    // An IDB record of a registered caption: area letter byte, number.
    static void AddItem(CKWFileDBAccess& db, int nIndex, unsigned char cLetter, int nNumber)
    {
        uint16_t record[16] = {cLetter, static_cast<uint16_t>(nNumber)};
        ASSERT_TRUE(db.WriteBlock(nIndex, record, 32)) << db.GetErrorText().ToUtf8();
    }
    kwtest::CStoreClock m_clock;
};

// Record files as the editor makes and fills them, with the header bytes.
TEST_F(KWFileDBAccess, CreateWriteAndCount)
{
    const struct {
        const char* what;
        const char16_t* kind;
        ULONGLONG initial;
        int index;
        size_t sizeBefore, sizeAfter;
        int countAfter;
    } cases[] = {
        {"IDB, length 0, record 0", u"IDB", 0, 0, 32, 64, 1},
        {"EE2 for 600 pages, record 5", u"EE2", 600 * 12 + 32, 5, 7232, 7232, 6},
        {"EE2 for 600 pages, record 0", u"EE2", 600 * 12 + 32, 0, 7232, 7232, 1},
        {"IDB asked longer than 200 records", u"IDB", 100000, 0, 6432, 6432, 1},
        {"IDB record 250, past the cap", u"IDB", 0, 250, 32, 32 + 251 * 32, 251},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(m_strTemp + "/D/store");
        CKWFileDBAccess db;
        ASSERT_TRUE(db.SetKind(c.kind));
        ASSERT_TRUE(db.OpenFile(u"D:\\store\\ItemData\\ItemData_002.dat", kWriteFlags, TRUE, c.initial))
            << db.GetErrorText().ToUtf8();
        const std::string strPath = Local("ItemData/ItemData_002.dat");
        EXPECT_EQ(std::filesystem::file_size(strPath), c.sizeBefore);
        EXPECT_EQ(db.GetBlockCount(), 0);
        const BYTE record[32] = {0x61, 0, 7, 0};
        ASSERT_TRUE(db.WriteBlock(c.index, record, db.m_nBlockSize)) << db.GetErrorText().ToUtf8();
        EXPECT_EQ(db.GetBlockCount(), c.countAfter);
        EXPECT_TRUE(db.CloseFile());
        EXPECT_EQ(std::filesystem::file_size(strPath), c.sizeAfter);

        // The header as stored; the record reads back after a new open.
        const std::string strFile = ReadAll(strPath);
        const std::string strKind = kw::Utf16UnitsToLeBytes(c.kind);
        const uint8_t golden[18] = {0, 0, 1, 0, 20, 0, 12, 0, 32, 0,
                                    static_cast<uint8_t>(c.countAfter & 0xFF), static_cast<uint8_t>(c.countAfter >> 8)};
        EXPECT_EQ(strFile.substr(0, 6), strKind);
        EXPECT_EQ(strFile.substr(6, 12), std::string(reinterpret_cast<const char*>(golden), 12));
        EXPECT_EQ(strFile.substr(18, 14), std::string(14, '\0'));
        ASSERT_TRUE(db.OpenFile(u"D:\\store\\ItemData\\ItemData_002.dat", kSearchFlags, FALSE, 0));
        BYTE back[32] = {};
        ASSERT_TRUE(db.ReadBlock(c.index, back, sizeof back));
        EXPECT_EQ(std::memcmp(back, record, static_cast<size_t>(db.m_nBlockSize)), 0);
    }
}

// The programme-data layer's build creates files for any number of pages
// and keeps them open to every other opener.
TEST_F(KWFileDBAccess, ProgrammeBuildCreatesUncapped)
{
    CKWFileDBAccess db(CKWFileDBAccess::programmeBuild);
    ASSERT_TRUE(db.SetKind(u"EE2"));
    EXPECT_EQ(db.m_nRetryCount, 5);
    db.m_nBlockLimit = 800;
    ASSERT_TRUE(db.CreateDBFile(u"D:\\store\\new\\EventEx2.Dat2")) << db.GetErrorText().ToUtf8();
    EXPECT_EQ(std::filesystem::file_size(Local("new/EventEx2.Dat2")), 800u * 12 + 32);
    EXPECT_EQ(db.GetBlockCount(), 0);
    CFile other;
    EXPECT_TRUE(other.Open(u"D:\\store\\new\\EventEx2.Dat2", CFile::modeReadWrite | CFile::shareDenyNone));
}

// One build object creating a run of record files in one folder makes the
// folder once and resolves each path once; the files are the same bytes as
// a fresh object's for each file, which makes and resolves everything
// again. A folder removed between two creates is made again, and a file
// already there in another case is opened, never doubled or emptied.
TEST_F(KWFileDBAccess, ProgrammeBuildRunMatchesOneObjectPerFile)
{
    const auto make = [&](const char* pszFolder, bool bOneObject, bool bRemoveBetween) {
        CKWFileDBAccess kept(CKWFileDBAccess::programmeBuild);
        ASSERT_TRUE(kept.SetKind(u"IDB"));
        for (int i = 0; i < 4; ++i) {
            if (bRemoveBetween && i == 2) std::filesystem::remove_all(Local(std::string(pszFolder) + "/ItemData"));
            CKWFileDBAccess fresh(CKWFileDBAccess::programmeBuild);
            ASSERT_TRUE(fresh.SetKind(u"IDB"));
            CKWFileDBAccess& db = bOneObject ? kept : fresh;
            CString strItem;
            strItem.Format(u"D:\\store\\%s\\ItemData\\ItemData_%03d.dat", CString(pszFolder).GetString(), i);
            ASSERT_TRUE(db.CreateDBFile(strItem.GetString())) << db.GetErrorText().ToUtf8();
            EXPECT_EQ(db.GetErrorCode(), 0);
            EXPECT_EQ(db.GetBlockCount(), 0);
            ASSERT_TRUE(db.CloseFile());
        }
    };
    make("fresh", false, false);
    make("kept", true, false);
    make("removed", true, true);
    for (int i = 0; i < 4; ++i) {
        char sz[64];
        std::snprintf(sz, sizeof sz, "/ItemData/ItemData_%03d.dat", i);
        SCOPED_TRACE(sz);
        const std::string strFresh = ReadAll(Local(std::string("fresh") + sz));
        ASSERT_EQ(strFresh.size(), 32u);
        EXPECT_EQ(ReadAll(Local(std::string("kept") + sz)), strFresh);
        // The first two went with their folder.
        if (i >= 2) EXPECT_EQ(ReadAll(Local(std::string("removed") + sz)), strFresh);
        else EXPECT_FALSE(std::filesystem::exists(Local(std::string("removed") + sz)));
    }

    // An existing file in another case, with a record: opened as it is.
    std::filesystem::create_directories(Local("cased/itemdata"));
    const std::string strOld = ReadAll(Local("fresh/ItemData/ItemData_001.dat")) + std::string(32, 'r');
    {
        std::FILE* f = std::fopen(Local("cased/itemdata/ITEMDATA_001.DAT").c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(strOld.data(), 1, strOld.size(), f);
        std::fclose(f);
    }
    CKWFileDBAccess db(CKWFileDBAccess::programmeBuild);
    ASSERT_TRUE(db.SetKind(u"IDB"));
    for (const char16_t* psz : {u"D:\\store\\cased\\ItemData\\ItemData_000.dat", u"D:\\store\\cased\\ItemData\\ItemData_001.dat"}) {
        ASSERT_TRUE(db.CreateDBFile(psz)) << db.GetErrorText().ToUtf8();
        ASSERT_TRUE(db.CloseFile());
    }
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Local("cased"))) names.insert(e.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>({"itemdata"}));
    names.clear();
    for (const auto& e : std::filesystem::directory_iterator(Local("cased/itemdata")))
        names.insert(e.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>({"ITEMDATA_001.DAT", "ItemData_000.dat"}));
    EXPECT_EQ(ReadAll(Local("cased/itemdata/ITEMDATA_001.DAT")), strOld);
}

// Failures, with their codes and texts.
TEST_F(KWFileDBAccess, Failures)
{
    CKWFileDBAccess db;
    EXPECT_FALSE(db.SetKind(u"XYZ"));
    EXPECT_EQ(db.GetErrorCode(), 48);
    EXPECT_EQ(db.GetErrorText(), u"初期化エラー：初期価値が未定義です");
    EXPECT_EQ(db.m_nBlockSize, 0);
    ASSERT_TRUE(db.SetKind(u"IDB"));
    EXPECT_EQ(db.GetBlockCount(), 0);
    EXPECT_EQ(db.GetErrorCode(), 224);
    BYTE buffer[40] = {};
    EXPECT_FALSE(db.ReadBlock(0, buffer, 32));
    EXPECT_EQ(db.GetErrorCode(), 80);
    EXPECT_FALSE(db.WriteBlock(0, buffer, 32));
    EXPECT_EQ(db.GetErrorCode(), 160);
    EXPECT_TRUE(db.FindFreeAddress(u"D:\\store", 0, FALSE, 200).IsEmpty());
    EXPECT_EQ(db.GetErrorCode(), 256);

    EXPECT_FALSE(db.OpenFile(u"D:\\store\\none.dat", kWriteFlags, FALSE, 0));
    EXPECT_EQ(db.GetErrorCode(), 1);
    EXPECT_EQ(db.GetErrorText(), u"ファイルオープンエラー：ファイルが存在しません。");

    ASSERT_TRUE(db.OpenFile(u"D:\\store\\items.dat", kWriteFlags, TRUE, 0));
    for (int i = 0; i < 3; ++i)
        AddItem(db, i, 'a', i);
    const struct { const char* what; int index, length; bool write; int code; } cases[] = {
        {"record 3 of 3", 3, 32, false, 81},
        {"negative record", -1, 32, false, 81},
        {"buffer short of a record", 0, 31, false, 82},
        {"33 bytes into a record", 0, 33, true, 161},
        {"record past the 16-bit count", 0xFFFF, 32, true, 161},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.write ? db.WriteBlock(c.index, buffer, c.length) : db.ReadBlock(c.index, buffer, c.length));
        EXPECT_EQ(db.GetErrorCode(), c.code);
    }
    EXPECT_EQ(db.GetErrorText(), u"ファイルライトエラー：Seek値+バッファサイズがブロックサイズを越えています。");
    EXPECT_FALSE(db.ReadBlock(0, nullptr, 32));
    EXPECT_EQ(db.GetErrorCode(), 83);
    EXPECT_EQ(db.GetBlockCount(), 3);
    EXPECT_EQ(db.GetErrorCode(), 0);
    EXPECT_EQ(std::filesystem::file_size(Local("items.dat")), 32u + 3 * 32);
    db.CloseFile();

    // Another kind's file: refused and left closed.
    CKWFileDBAccess ee2;
    ASSERT_TRUE(ee2.SetKind(u"EE2"));
    EXPECT_FALSE(ee2.OpenFile(u"D:\\store\\items.dat", kSearchFlags, FALSE, 0));
    EXPECT_EQ(ee2.GetErrorCode(), 34);
    EXPECT_FALSE(ee2.IsOpen());

    // A file held exclusively elsewhere: every attempt waits, then 32.
    CFile held;
    ASSERT_TRUE(held.Open(u"D:\\store\\items.dat", kWriteFlags));
    m_clock.m_nSleeps = 0;
    EXPECT_FALSE(db.OpenFile(u"D:\\store\\items.dat", kWriteFlags, FALSE, 0));
    EXPECT_EQ(db.GetErrorCode(), 32);
    EXPECT_EQ(db.GetErrorText(), u"ファイルオープンエラー：リトライオーバー");
    EXPECT_EQ(m_clock.m_nSleeps, 29);
}

// A header that claims more records than the file holds: reads stop at
// the end of the file, and the search uses the records present.
TEST_F(KWFileDBAccess, CountBeyondTheFile)
{
    {
        CKWFileDBAccess db;
        ASSERT_TRUE(db.OpenFile(u"D:\\store\\items.dat", kWriteFlags, TRUE, 0));
        AddItem(db, 0, 'a', 400);
    }
    std::string strFile = ReadAll(Local("items.dat"));
    strFile[16] = '\xFF';
    strFile[17] = '\xFF';
    WriteAll(Local("items.dat"), strFile);
    CKWFileDBAccess db;
    ASSERT_TRUE(db.OpenFile(u"D:\\store\\items.dat", kSearchFlags, FALSE, 0));
    EXPECT_EQ(db.GetBlockCount(), 0xFFFF);
    BYTE buffer[32];
    EXPECT_FALSE(db.ReadBlock(1, buffer, 32));
    EXPECT_EQ(db.GetErrorCode(), 81);
    EXPECT_EQ(db.FindFreeAddress(u"D:\\store", 2, FALSE, 200), u"a401");
}

// The addresses a page searches, the event files that mark an address as
// used, and what a reservation leaves.
TEST_F(KWFileDBAccess, FreeAddresses)
{
    CKWFileDBAccess db;
    ASSERT_TRUE(db.OpenFile(u"D:\\store\\items.dat", kWriteFlags, TRUE, 0));
    const struct { const char* what; int page, perPage; std::u16string first; } pages[] = {
        {"page 2 of 200", 2, 200, u"a400"},
        {"page 5 of 200", 5, 200, u"b000"},
        {"page 14 of 200", 14, 200, u"c800"},
        {"page 130 of 200", 130, 200, u"ｱ000"},
        {"last katakana area", 70 * 20, 50, u"ﾝ000"},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(db.FindFreeAddress(u"D:\\store\\", p.page, FALSE, p.perPage), p.first);
        EXPECT_EQ(db.GetErrorCode(), 0);
    }
    // Past "ﾝ" there is no area letter: no address, no file touched.
    EXPECT_TRUE(db.FindFreeAddress(u"D:\\store", 71 * 5, TRUE, 200).IsEmpty());
    EXPECT_EQ(db.GetErrorCode(), 259);
    EXPECT_EQ(db.GetErrorText(), u"空き番検索エラー：空き番がありません");
    // The name the search gives is the area the document turns it into.
    EXPECT_EQ(CVyrFiles::QvsAreaCharToNo(u'ｱ'), CVyrFiles::QvsAreaIndexToNo(26, TRUE));

    // Page 2 of 200: a400 registered, a401 stored (512 bytes), a402 with a
    // 100-byte event file, a403 with an empty one.
    AddItem(db, 0, 'a', 400);
    WriteAll(Local("a/401/a401.dat"), std::string(512, 'e'));
    WriteAll(Local("a/402/a402.dat"), std::string(100, 'e'));
    WriteAll(Local("a/403/a403.dat"), "");
    EXPECT_EQ(db.FindFreeAddress(u"D:\\store\\\\", 2, FALSE, 200), u"a402");
    EXPECT_EQ(db.FindFreeAddress(u"D:\\store", 2, TRUE, 200), u"a403");
    const std::string strOwn = kw::Utf16ToCp932(KwGetComputerName().Left(15).str());
    const std::string strEvent = ReadAll(Local("a/403/a403.dat"));
    ASSERT_EQ(strEvent.size(), 512u);
    EXPECT_EQ(strEvent, strOwn + std::string(512 - strOwn.size(), '\0'));
    EXPECT_EQ(ReadAll(Local("a/402/a402.dat")), std::string(100, 'e'));
    EXPECT_EQ(db.FindFreeAddress(u"D:\\store", 2, TRUE, 200), u"a404");
    EXPECT_EQ(ReadAll(Local("a/404/a404.dat")).size(), 512u);

    // Another workstation has the empty event file open, about to write:
    // the reservation's exclusive open is refused, so the address is left
    // to it and its file untouched, whatever share mode the other asked.
    WriteAll(Local("a/405/a405.dat"), "");
    {
        CFile other;
        ASSERT_TRUE(other.Open(u"D:\\store\\a\\405\\a405.dat",
                               CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyNone));
        m_clock.m_nSleeps = 0;
        EXPECT_EQ(db.FindFreeAddress(u"D:\\store", 2, TRUE, 200), u"a406");
        EXPECT_EQ(m_clock.m_nSleeps, 30);
    }
    EXPECT_EQ(ReadAll(Local("a/405/a405.dat")), "");

    // Every address of a page used: 259.
    for (int n = 50; n < 100; ++n) {
        char sz[32];
        std::snprintf(sz, sizeof sz, "a/%03d/a%03d.dat", n, n);
        WriteAll(Local(sz), std::string(512, 'e'));
    }
    EXPECT_TRUE(db.FindFreeAddress(u"D:\\store", 1, TRUE, 50).IsEmpty());
    EXPECT_EQ(db.GetErrorCode(), 259);
}

// Two processes reserving on one page at the same moment never get the
// same address, and every event file they made holds one writer's name.
TEST_F(KWFileDBAccess, ReservationsOfTwoProcessesNeverMeet)
{
    {
        CKWFileDBAccess db;
        ASSERT_TRUE(db.OpenFile(u"D:\\store\\items.dat", kWriteFlags, TRUE, 0));
    }
    constexpr int kEach = 50;
    kwtest::CPeerProcess peer({"reserve", "D:\\store\\items.dat", "D:\\store", "2", std::to_string(kEach)},
                              "editor_store_peer");
    ASSERT_TRUE(peer.Started());
    ASSERT_EQ(peer.ReadLine(), "ready");
    CKWFileDBAccess db;
    ASSERT_TRUE(db.OpenFile(u"D:\\store\\items.dat", kSearchFlags, FALSE, 0));
    std::set<std::u16string> names;
    peer.WriteLine("go");
    for (int i = 0; i < kEach; ++i) {
        const CString strName = db.FindFreeAddress(u"D:\\store", 2, TRUE, 200);
        ASSERT_EQ(strName.GetLength(), 4) << db.GetErrorText().ToUtf8();
        EXPECT_TRUE(names.insert(strName.str()).second);
    }
    for (int i = 0; i < kEach; ++i) {
        const std::string strLine = peer.ReadLine();
        ASSERT_EQ(strLine.size(), 4u);
        EXPECT_TRUE(names.insert(CString(strLine.c_str()).str()).second) << strLine << " taken twice";
    }
    EXPECT_EQ(names.size(), 2u * kEach);
    const std::string strOwn = kw::Utf16ToCp932(KwGetComputerName().Left(15).str());
    for (const std::u16string& name : names) {
        const std::string strName = CString(name).ToUtf8();
        const std::string strEvent = ReadAll(Local(strName.substr(0, 1) + "/" + strName.substr(1) + "/" + strName + ".dat"));
        EXPECT_EQ(strEvent, strOwn + std::string(512 - strOwn.size(), '\0')) << strName;
    }
}

} // namespace
