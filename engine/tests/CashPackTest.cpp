/*
 * Builds scene-store packs, saves and loads them through CCashCollection, and checks the resulting
 * bytes, files and cache entries. A pack is a 512-byte header, one 1024-byte record per item, then
 * the item data if it is embedded. Save and Load hold the cache lock around the calls that use the
 * cache's output list or read a pack. Round trips load into a second cache with its own folder,
 * because a cache that already holds an id has nothing to restore. Packs that saving would not
 * produce are put together byte by byte with Header, Record and PutFormat.
 */
#include "engine/scenestore/CashCollection.h"

#include <gtest/gtest.h>

#include <cstring>

#include "CashTestSupport.h"

namespace {

class CashPack : public CCashTest {
protected:
    // Source files go to src, apart from out, so a listing of out shows only what saving a pack
    // left there.
    CString Take(const std::string& strName, const std::string& strData)
    {
        const std::string strPath = Dir("src") + "/" + strName;
        Write(strPath, strData);
        return m_cash.AppendFile(CString(strPath));
    }
    // Packs the ids under the lock, as the scene-store writer does.
    int Save(CCashCollection& cash, const std::vector<CString>& ids, const std::string& strPack, int nEmbed)
    {
        cash.Lock();
        // The output list lives in the cache object and outlasts a save, so it is emptied before
        // use and again afterwards.
        cash.ClearOutputArray();
        // The index returned for each id is ignored here; an id the cache does not know would only
        // show up as a missing record in the pack.
        for (const CString& id : ids) cash.AddOutputArray(id.GetString());
        const int nResult = cash.SaveOutputArray(CString(strPack).GetString(), nEmbed);
        cash.ClearOutputArray();
        cash.Unlock();
        return nResult;
    }
    // Returns the loader's own result: 1 also when records were skipped or already cached, 0 when
    // the pack itself does not hold together.
    static int Load(CCashCollection& cash, const std::string& strPack)
    {
        cash.Lock();
        const int nResult = cash.LoadOutputFile(CString(strPack).GetString());
        cash.Unlock();
        return nResult;
    }
};


// Writes v in the machine's byte order and grows the string with zeros when the field would end
// past it. The copy goes through memcpy because offsets such as 14 or 268 need not suit the
// alignment of T.
template <typename T>
void Put(std::string& data, size_t nOffset, T v)
{
    if (data.size() < nOffset + sizeof v) data.resize(nOffset + sizeof v);
    std::memcpy(data.data() + nOffset, &v, sizeof v);
}

// Unlike Put this does not grow the string, so the buffer must already reach past the text. No
// terminator is written either; the zeros the buffer was filled with end the text.
void PutText(std::string& data, size_t nOffset, const std::u16string& s)
{
    std::memcpy(data.data() + nOffset, s.data(), s.size() * 2);
}

// A pack record: id, source path, size, data offset.
std::string Record(const std::u16string& id, const std::u16string& path, uint64_t nSize, uint64_t nOffset)
{
    // The id field runs from byte 0 to 70, which is 35 UTF-16 units, so an id of up to 34 units
    // still has a zero behind it.
    std::string rec(1024, '\0');
    PutText(rec, 0, id);
    PutText(rec, 70, path);
    Put<int64_t>(rec, 592, 1700000000);
    Put<uint64_t>(rec, 600, nSize);
    Put<uint64_t>(rec, 608, nOffset);
    return rec;
}

// One format record of a capture index at nAt, in the older 284-byte form
// (4-byte handle value) or the 288-byte one.
void PutFormat(std::string& index, size_t nAt, bool bOld, int32_t nNo, const std::u16string& name, int32_t nSave,
               uint64_t nHandle, uint64_t nSize, uint64_t nOffset)
{
    Put(index, nAt, nNo);
    PutText(index, nAt + 4, name);
    Put(index, nAt + 260, nSave);
    if (bOld) Put(index, nAt + 264, static_cast<uint32_t>(nHandle));
    else Put(index, nAt + 264, nHandle);
    // A 4-byte handle value ends at 268 and an 8-byte one at 272. Size and data offset take 16
    // bytes more, which gives the record lengths 284 and 288.
    const size_t nRest = nAt + (bOld ? 268 : 272);
    Put(index, nRest, nSize);
    Put(index, nRest + 8, nOffset);
}

std::string Header(int32_t nCount, int32_t nEmbed)
{
    // Only the first 8 bytes carry values; the rest of the 512 stays zero, as in a saved pack.
    std::string h(512, '\0');
    Put(h, 0, nCount);
    Put(h, 4, nEmbed);
    return h;
}

TEST_F(CashPack, OutputListSkipsIdsNoLongerCached)
{
    const CString a = Take("a.png", "aaaa");
    const CString b = Take("b.png", "bb");
    m_cash.Lock();
    // The result is the id's place in the output list: a gets 0 and b gets 1. Adding a again
    // returns its old place 0 instead of listing it twice, and an unknown or null id gives -1.
    EXPECT_EQ(m_cash.AddOutputArray(a.GetString()), 0);
    EXPECT_EQ(m_cash.AddOutputArray(b.GetString()), 1);
    EXPECT_EQ(m_cash.AddOutputArray(a.GetString()), 0);
    EXPECT_EQ(m_cash.AddOutputArray(u"UNKNOWN"), -1);
    EXPECT_EQ(m_cash.AddOutputArray(nullptr), -1);
    // b leaves the cache after it was listed.
    ASSERT_EQ(m_cash.StartCheckUsed(), 1);
    // Only a is marked between StartCheckUsed and EndCheckUsed, so the end of the check drops b
    // from the cache while the output list still names it.
    m_cash.CheckUsed(a);
    m_cash.EndCheckUsed();
    const std::string strPack = Dir("out") + "/x.qvd";
    EXPECT_EQ(m_cash.SaveOutputArray(CString(strPack).GetString(), 1), 1);
    m_cash.Unlock();

    const std::string pack = Read(strPack);
    // One record and the 4 bytes of a: the count and the layout follow the items really written,
    // not the two that were listed.
    ASSERT_EQ(pack.size(), 512u + 1024u + 4u);
    EXPECT_EQ(At<int32_t>(pack, 0), 1);
    EXPECT_EQ(At<int32_t>(pack, 4), 1);
    // The first nonzero byte after the two header values is the start of the first id at 512, so
    // the header's remainder is zero.
    EXPECT_EQ(pack.find_first_not_of('\0', 8), 512u);
    // Data begins right after the last record, here 512 + 1024 = 1536.
    EXPECT_EQ(At<uint64_t>(pack, 512 + 608), 1536u);
    EXPECT_EQ(pack.substr(1536), "aaaa");
}

TEST_F(CashPack, EmbeddedPackRestoresItemsElsewhere)
{
    const std::vector<CString> ids = {Take("a.png", "first file"), Take("b.jpg", std::string(3000, 'b')),
                                      Take("c", "no extension")};
    const std::string strPack = Dir("out") + "/scene.qvd";
    ASSERT_EQ(Save(m_cash, ids, strPack, 1), 1);
    const std::string pack = Read(strPack);
    // Three records put the first data at 512 + 3072 = 3584. "first file" is 10 bytes long, so the
    // second item starts at 3594, with no padding between items.
    EXPECT_EQ(At<uint64_t>(pack, 512 + 608), 512u + 3 * 1024);
    EXPECT_EQ(At<uint64_t>(pack, 512 + 1024 + 608), 512u + 3 * 1024 + 10);
    // With embedding, out holds the pack alone: no copies of the items and no leftover working
    // file.
    EXPECT_EQ(Names(m_strRoot + "/out"), std::vector<std::string>{"scene.qvd"});

    CTestCash other;
    const std::string strOther = Dir("other");
    ASSERT_EQ(other.SetCashFolder(CString(strOther)), 1);
    EXPECT_EQ(Load(other, strPack), 1);
    ASSERT_EQ(other.CashArrayGetSize(), 3);
    const std::string list = Read(strOther + "/list.dat");
    ASSERT_EQ(list.size(), 3 * 1024u);
    // In the order of ids; the last item was cached without an extension and must come back
    // without one.
    const char* exts[] = {".png", ".jpg", ""};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(other.CashArrayGetAtID(int64_t(i)), ids[i]);
        // The offset in a pack record counts only inside that pack, so the entry in the receiving
        // cache's list.dat holds 0.
        EXPECT_EQ(At<uint64_t>(list, i * 1024 + 608), 0u);
        EXPECT_EQ(Read(strOther + "/" + ids[i].ToUtf8() + exts[i]),
                  Read(m_strCache + "/" + ids[i].ToUtf8() + exts[i]));
    }

    // Everything is cached now: a second load touches nothing, not even the index.
    std::filesystem::remove(strOther + "/list.dat");
    EXPECT_EQ(Load(other, strPack), 1);
    EXPECT_EQ(other.CashArrayGetSize(), 3);
    EXPECT_FALSE(std::filesystem::exists(strOther + "/list.dat"));
}

TEST_F(CashPack, SideCopyPackIsFoundThroughItsFolder)
{
    const CString id = Take("a.png", "side copy");
    const std::string strOut = Dir("out");
    ASSERT_EQ(Save(m_cash, {id}, strOut + "/scene.qvd", 0), 1);
    const std::string pack = Read(strOut + "/scene.qvd");
    // Without embedding the pack ends after its record and the offset stays 0; the data travels as
    // a file named after the id, next to the pack.
    ASSERT_EQ(pack.size(), 512u + 1024u);
    EXPECT_EQ(At<int32_t>(pack, 4), 0);
    EXPECT_EQ(At<uint64_t>(pack, 512 + 608), 0u);
    EXPECT_EQ(Read(strOut + "/" + id.ToUtf8() + ".png"), "side copy");

    CTestCash other;
    const std::string strOther = Dir("other");
    ASSERT_EQ(other.SetCashFolder(CString(strOther)), 1);
    EXPECT_EQ(Load(other, strOut + "/scene.qvd"), 1);
    // The id is already known at the second load, so the size below stays 1.
    EXPECT_EQ(Load(other, strOut + "/scene.qvd"), 1);
    EXPECT_EQ(other.CashArrayGetSize(), 1);
    // The entry points to the pack's folder. That folder keeps its closing slash and a backslash
    // is added before the id, so both separators appear in the path.
    EXPECT_EQ(other.GetCashFullPath(id), CString(strOut) + u"/\\" + id + u".png");
    EXPECT_EQ(other.GetCashComment(id), u"a.png");
    // Only the index is written to the second cache; the image stays beside the pack, which must
    // therefore not be moved away from it.
    EXPECT_EQ(Names(strOther), std::vector<std::string>{"list.dat"});
}

TEST_F(CashPack, FailedSaveKeepsThePreviousPack)
{
    const CString id = Take("a.png", "1234");
    const std::string strPack = Dir("out") + "/scene.qvd";
    ASSERT_EQ(Save(m_cash, {id}, strPack, 1), 1);
    const std::string before = Read(strPack);
    // The cached file no longer has its recorded size.
    Write(m_strCache + "/" + id.ToUtf8() + ".png", "changed");
    // The entry was recorded with 4 bytes and the file now has 7, so the save fails. The old pack
    // must stay byte for byte the same, and no partial file may remain beside it.
    EXPECT_EQ(Save(m_cash, {id}, strPack, 1), 0);
    EXPECT_EQ(Read(strPack), before);
    EXPECT_EQ(Names(m_strRoot + "/out"), std::vector<std::string>{"scene.qvd"});
}

// A capture stored with the older index (4-byte count, 284-byte records)
// comes back with the 288-byte index, its format file and its main file,
// and travels on in the newer form.
TEST_F(CashPack, OlderCaptureIndexIsWidened)
{
    // 33 characters, which fit the 35-unit id field with its terminating zero.
    const std::u16string id = u"0123456789ABCDEFGHIJKLMNOPQRSTUV0";
    const std::string format = "DIB bytes";
    const std::string main = "BMP main file";
    // The older index is 4 + 2 * 284 = 572 bytes. Offsets in it count from the start of the item's
    // data, so the first format lies at 572.
    std::string index(4 + 2 * 284, '\0');
    Put<int32_t>(index, 0, 2);
    // 1: "DIB", saved; 2: "BITMAP", not saved, with a handle value.
    PutFormat(index, 4, true, 1, u"DIB", 1, 0, format.size(), index.size());
    // The second record starts at 4 + 284 = 288. It has no data of its own, so its size and offset
    // are 0.
    PutFormat(index, 288, true, 2, u"BITMAP", 0, 0xDEADBEEF, 0, 0);
    const std::string data = index + format + main;
    // The main file has no index record: it is whatever follows the last format's data, here the
    // 13 bytes after 572 + 9.
    const std::string pack = Header(1, 1) + Record(id, u"?CLIPBOARD?.bmp", data.size(), 512 + 1024) + data;
    const std::string strPack = Dir("in") + "/old.qvd";
    Write(strPack, pack);

    ASSERT_EQ(Load(m_cash, strPack), 1);
    ASSERT_EQ(m_cash.CashArrayGetSize(), 1);
    const std::string base = m_strCache + "/" + CString(id).ToUtf8();
    EXPECT_EQ(Read(base + ".01"), format);
    EXPECT_EQ(Read(base + ".bmp"), main);
    const std::string cb = Read(base + ".cb");
    // The count grows to 8 bytes and the records to 288, so the index is now 584 bytes.
    ASSERT_EQ(cb.size(), 8u + 2 * 288);
    EXPECT_EQ(At<int64_t>(cb, 0), 2);
    EXPECT_EQ(At<uint64_t>(cb, 8 + 272), format.size());
    // The format's offset has to move with the longer index, from 572 to 584.
    EXPECT_EQ(At<uint64_t>(cb, 8 + 280), 8u + 2 * 288);
    // The handle value is zero-extended to 8 bytes, and the fields behind it shift by 4.
    EXPECT_EQ(At<uint64_t>(cb, 8 + 288 + 264), 0xDEADBEEFu);
    std::vector<TD_CLIPBOARD_ITEM> arr;
    ASSERT_EQ(m_cash.LoadClipboardArray(CString(base + ".cb"), arr), 1);
    ASSERT_EQ(arr.size(), 2u);
    EXPECT_EQ(std::u16string(arr[1].szName), u"BITMAP");
    EXPECT_EQ(m_cash.GetCashComment(CString(id)), u"クリップボード");
    EXPECT_EQ(Read(m_strCache + "/list.dat").size(), 1024u);
    // The recorded size covers all three files in their new form: 584 + 9 + 13 = 606, not the 594
    // bytes found in the pack.
    EXPECT_EQ(At<uint64_t>(Read(m_strCache + "/list.dat"), 600), cb.size() + format.size() + main.size());

    const std::string strAgain = Dir("out") + "/again.qvd";
    ASSERT_EQ(Save(m_cash, {CString(id)}, strAgain, 1), 1);
    CTestCash other;
    const std::string strOther = Dir("other");
    ASSERT_EQ(other.SetCashFolder(CString(strOther)), 1);
    ASSERT_EQ(Load(other, strAgain), 1);
    // The second trip starts from the newer form, so the index must arrive unchanged and not be
    // widened again.
    for (const char* ext : {".01", ".bmp", ".cb"})
        EXPECT_EQ(Read(strOther + "/" + CString(id).ToUtf8() + ext), Read(base + ext)) << ext;
}

// With nothing left for the main file, the saved EPS, else the DIB,
// becomes the main file.
TEST_F(CashPack, CaptureWithoutMainFileFallsBackToItsFormats)
{
    // A 40-byte bitmap header, 256 palette entries of 4 bytes for 8 bits per pixel, and 4 bytes of
    // pixels: 1068 in all.
    std::string dib(40 + 1024 + 4, '\0');
    Put<uint32_t>(dib, 0, 40);
    Put<uint16_t>(dib, 14, 8);
    const std::string eps = "%!PS-Adobe-3.0 EPSF-3.0";
    const struct { const char* what; bool bEps; const char* file; const char16_t* ext; } cases[] = {
        {"DIB only", false, "V8CVN1R1QV70.BMP", u".bmp"},
        {"EPS and DIB", true, "V8CVN1R1QV70.EPS", u".eps"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTestCash cash;
        // Both cases use the same id, so the folder is emptied first; an entry left by the first
        // case would keep the second from being restored.
        std::filesystem::remove_all(m_strRoot + "/c");
        ASSERT_EQ(cash.SetCashFolder(CString(Dir("c"))), 1);
        const int nFormats = c.bEps ? 2 : 1;
        std::string index(8 + 288 * nFormats, '\0');
        Put<int64_t>(index, 0, nFormats);
        PutFormat(index, 8, false, 3, u"DIB", 1, 0, dib.size(), index.size());
        // The EPS comes second in both index and data, so its choice as main file does not depend
        // on the order of the formats.
        if (c.bEps) PutFormat(index, 8 + 288, false, 5, u"Encapsulated PostScript", 1, 0, eps.size(), index.size() + dib.size());
        const std::string data = index + dib + (c.bEps ? eps : "");
        Write(Dir("in") + "/fmt.qvd", Header(1, 1) + Record(u"V8CVN1R1QV70", u"?CLIPBOARD?", data.size(), 1536) + data);
        ASSERT_EQ(Load(cash, m_strRoot + "/in/fmt.qvd"), 1);
        const std::string main = Read(m_strRoot + "/c/" + c.file);
        if (c.bEps) {
            EXPECT_EQ(main, eps);
        } else {
            ASSERT_EQ(main.size(), dib.size() + 14);
            // The DIB gets a 14-byte file header in front, and the pixels then begin at 14 + 40 +
            // 1024 = 1078.
            EXPECT_EQ(At<uint32_t>(main, 10), 1078u);
        }
        EXPECT_EQ(cash.GetCashFullPath(u"V8CVN1R1QV70"), CString(m_strRoot + "/c") + u"\\\\V8CVN1R1QV70" + c.ext);
        const std::string list = Read(m_strRoot + "/c/list.dat");
        // The new main file counts as well although the pack did not hold it: 296 + 1068 + 1082 =
        // 2446 for the DIB alone.
        EXPECT_EQ(At<uint64_t>(list, 600), index.size() + dib.size() + (c.bEps ? eps.size() : 0) + main.size());
    }
}

// Ids and extensions from a pack become file names: anything that would
// reach outside the cache is skipped, and data past the pack's end fails
// before any file is made.
TEST_F(CashPack, CraftedPackStaysInsideTheCache)
{
    const std::string strIn = Dir("in");
    const std::u16string good = u"0123456789ABCDEFGHIJKLMNOPQRSTUV0";
    // A refused id or extension skips its record and the load still returns 1; a range that does
    // not fit the pack returns 0. The size ~0 matters because 1536 + ~0 wraps to 1535, which would
    // pass a check on the sum alone. The 35-unit id fills its field, so the path follows it
    // without a zero. In the last case the data starts at 2560, after two records, and the good
    // record is restored even though a bad one precedes it.
    const struct { const char* what; std::string pack; int result; size_t items; } cases[] = {
        {"id climbing out", Header(1, 1) + Record(u"..\\..\\x", u"a.png", 3, 1536) + "abc", 1, 0},
        {"lower-case id", Header(1, 1) + Record(u"0123456789abcdefghijklmnopqrstuv0", u"a.png", 3, 1536) + "abc", 1, 0},
        {"extension with a colon", Header(1, 1) + Record(good, u"a.p:g", 3, 1536) + "abc", 1, 0},
        {"id without its end", Header(1, 1) + Record(std::u16string(35, u'A'), u"a.png", 3, 1536) + "abc", 1, 0},
        {"offset past the end", Header(1, 1) + Record(good, u"a.png", 3, 5000) + "abc", 0, 0},
        {"size past the end", Header(1, 1) + Record(good, u"a.png", ~0ull, 1536) + "abc", 0, 0},
        {"count past the end", Header(1000000, 1) + Record(good, u"a.png", 3, 1536), 0, 0},
        {"negative count", Header(-1, 1), 0, 0},
        {"short header", std::string(100, '\0'), 0, 0},
        {"capture count past its size",
         Header(1, 1) + Record(good, u"?CLIPBOARD?.bmp", 16, 1536) + std::string("\xff\xff\xff\x7f\0\0\0\0xxxxxxxx", 16), 0, 0},
        {"good next to bad", Header(2, 1) + Record(u"..\\x", u"a.png", 3, 2560) + Record(good, u"a.png", 3, 2560) + "abc", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty cache, and the folder has to be gone before SetCashFolder takes
        // it up again.
        std::filesystem::remove_all(m_strCache);
        CTestCash cash;
        ASSERT_EQ(cash.SetCashFolder(CString(Dir("cache"))), 1);
        Write(strIn + "/bad.qvd", c.pack);
        EXPECT_EQ(Load(cash, strIn + "/bad.qvd"), c.result);
        EXPECT_EQ(cash.CashArrayGetSize(), int64_t(c.items));
        // AllFiles walks the whole private root, so a file made beside the cache folder would show
        // too. Its result is sorted, so the lists here must be in sorted order; list.dat appears
        // only when an item was added.
        std::vector<std::string> expected = {"in/bad.qvd"};
        if (c.items) expected = {"cache/" + CString(good).ToUtf8() + ".png", "cache/list.dat", "in/bad.qvd"};
        EXPECT_EQ(AllFiles(), expected);
    }
}

} // namespace
