/*
 * Captures made-up clipboard contents into the cache and checks both the files this leaves and
 * what is put back from them. The fixture installs an in-memory clipboard for the whole program; a
 * test fills it with SetItems, calls AppendClipboard and works on with the id it returns. What was
 * stored is read from disk: list.dat has one record per item, the item's .cb file is its index of
 * formats, and numbered files such as .02 hold the bytes of single formats. Some captures also
 * have a main file, .bmp or .eps.
 */
#include "engine/scenestore/CashCollection.h"

#include <gtest/gtest.h>

#include "CashTestSupport.h"
#include "platform/Clipboard.h"
#include "raster/KWFrameBuffer.h"

namespace {

// The cache of CCashTest with an in-memory clipboard of its own.
class CashClipboard : public CCashTest {
protected:
    void SetUp() override
    {
        CCashTest::SetUp();
        KwSetClipboard(&m_clip);
    }
    // The installed pointer refers to a member of the fixture, so it is withdrawn before that
    // member is destroyed.
    void TearDown() override
    {
        KwSetClipboard(nullptr);
        CCashTest::TearDown();
    }
    // The path as the test opens it on disk, with a forward slash; strExt brings its own dot.
    std::string File(const CString& id, const std::string& strExt) const
    {
        return m_strCache + "/" + id.ToUtf8() + strExt;
    }
    // A cache path in the form the cache gives it.
    CString Stored(const CString& id, const char16_t* pszExt) const
    {
        // GetCashFolder already ends in a backslash, so the result has two in a row, just as the
        // cache's own paths do.
        return m_cash.GetCashFolder() + u"\\" + id + pszExt;
    }
    // Looks the id up in list.dat on disk, not in the cache's memory, so a change is seen here
    // only once the list has been saved. Returns null when no record has the id. The result points
    // to m_item and is overwritten by the next call.
    const TD_CASH_ITEM* Item(const CString& id)
    {
        std::vector<TD_CASH_ITEM> items;
        const std::string list = Read(m_strCache + "/list.dat");
        // A record is 1024 bytes; an incomplete one at the end is not read.
        for (size_t o = 0; o + 1024 <= list.size(); o += 1024) {
            std::memcpy(&m_item, list.data() + o, 1024);
            if (CString(m_item.szID) == id) return &m_item;
        }
        return nullptr;
    }
    std::vector<TD_CLIPBOARD_ITEM> Index(const CString& id)
    {
        std::vector<TD_CLIPBOARD_ITEM> records;
        // The result of the load is dropped, so callers check the number of records before they
        // use them.
        m_cash.LoadClipboardArray(CString(File(id, ".cb")), records);
        return records;
    }

    CKwMemoryClipboard m_clip;
    // Backs the pointer that Item returns.
    TD_CASH_ITEM m_item {};
};

// An 8-bit DIB of one pixel: header, 256 colours, one padded row.
std::string Dib8()
{
    // The whole is 1068 bytes. Everything after the header is filled with a non-zero byte, so lost
    // or shifted content shows up in a comparison. In the header only the low bytes of the
    // little-endian fields need setting: header size, width, height, planes and bit count. The
    // count of used colours stays 0, which stands for the full table of 256 entries of 4 bytes.
    std::string dib(40 + 1024 + 4, '\x7f');
    std::memset(dib.data(), 0, 40);
    dib[0] = 40;
    dib[4] = 1;
    dib[8] = 1;
    dib[12] = 1;
    dib[14] = 8;
    return dib;
}

// These numbers are obtained during static initialisation, before any fixture has installed its
// clipboard, so they do not depend on m_clip.
const UINT g_nEps = KwRegisterClipboardFormat(u"Encapsulated PostScript");
const UINT g_nPsd = KwRegisterClipboardFormat(u"Adobe Photoshop Image");

} // namespace

// A record's number is the 1-based place of its format in the offer. Bitmap and palette objects
// get no record but still use up a number, so a DIB between them is number 2. An EPS is preferred
// to a DIB as main file even when it is offered later, and a Photoshop block alone gives no main
// file.
TEST_F(CashClipboard, CapturesRecordSavedFormatsAndOneMainFile)
{
    const std::string dib = Dib8();
    const UINT nEmpty = KwRegisterClipboardFormat(u"Empty block");
    const UINT nNull = KwRegisterClipboardFormat(u"Rendered later");
    const KwClipboardItem bitmap {CF_BITMAP, "", KwClipData::Object};
    const KwClipboardItem palette {CF_PALETTE, "", KwClipData::Object};
    const struct {
        const char* what;
        std::vector<KwClipboardItem> offer;
        const char16_t* source;
        // Listed in the order of the offer, because the loop below walks this list in step with
        // the index.
        std::vector<std::pair<int32_t, const char16_t*>> saved;    // number, name
        // A format without bytes keeps a record, and its handle value tells the two kinds apart: 1
        // for an empty block, 0 for a format that had no data at all.
        std::vector<std::pair<int32_t, uint64_t>> unsaved;         // number, handle value
        // An empty mainExt means that no main file is expected. For .bmp the content is left empty
        // here, as it is checked against the DIB instead.
        std::string mainExt, main;
    } cases[] = {
        {"dib with a bitmap and a palette", {bitmap, {CF_DIB, dib}, palette}, u"?CLIPBOARD?.bmp",
         {{2, u"DIB"}}, {}, ".bmp", ""},
        {"eps before the dib", {{CF_DIB, dib}, {g_nEps, "%!PS-Adobe-3.0 EPSF"}}, u"?CLIPBOARD?.eps",
         {{1, u"DIB"}, {2, u"Encapsulated PostScript"}}, {}, ".eps", "%!PS-Adobe-3.0 EPSF"},
        {"photoshop alone", {{g_nPsd, "8BPS"}}, u"?CLIPBOARD?", {{1, u"Adobe Photoshop Image"}}, {}, "", ""},
        {"empty and data-less formats", {{nEmpty, ""}, {nNull, "", KwClipData::Null}, {CF_DIB, dib}},
         u"?CLIPBOARD?.bmp", {{3, u"DIB"}}, {{1, 1}, {2, 0}}, ".bmp", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(m_clip.SetItems(c.offer));
        const CString id = m_cash.AppendClipboard();
        ASSERT_FALSE(id.IsEmpty());
        EXPECT_EQ(m_cash.GetLastestID(), id);
        EXPECT_EQ(1, m_cash.IsClipboardImage(id));
        const TD_CASH_ITEM* pItem = Item(id);
        ASSERT_NE(nullptr, pItem);
        EXPECT_EQ(CString(c.source), CString(pItem->szPath));

        const std::vector<TD_CLIPBOARD_ITEM> records = Index(id);
        const size_t nRecords = c.saved.size() + c.unsaved.size();
        ASSERT_EQ(nRecords, records.size());
        // The index is 8 bytes plus 288 for each record, so 296 bytes for one format and 584 for
        // two.
        EXPECT_EQ(8 + 288 * nRecords, Read(File(id, ".cb")).size());
        // Offsets count as if the format files followed the index end to end, though each is a
        // file of its own. In the EPS case the DIB is at 584 and the EPS at 584 + 1068 = 1652.
        // nSize also takes in the main file: 584 + 1068 + 19 + 19 = 1690.
        uint64_t nOffset = 8 + 288 * nRecords, nSize = nOffset;
        size_t nSaved = 0;
        for (const TD_CLIPBOARD_ITEM& rec : records) {
            SCOPED_TRACE(rec.nNo);
            if (rec.nSave == 0) {
                const auto it = std::find_if(c.unsaved.begin(), c.unsaved.end(),
                                             [&](const auto& u) { return u.first == rec.nNo; });
                ASSERT_NE(c.unsaved.end(), it);
                EXPECT_EQ(it->second, rec.hHandle);
                EXPECT_EQ(0u, rec.nSize);
                EXPECT_EQ(0u, rec.nOffset);
                // An unsaved record moves neither the offset nor the total.
                continue;
            }
            ASSERT_LT(nSaved, c.saved.size());
            EXPECT_EQ(c.saved[nSaved].first, rec.nNo);
            EXPECT_EQ(CString(c.saved[nSaved].second), CString(rec.szName));
            ++nSaved;
            char szExt[8];
            // The record number, padded to two digits, is the extension of the format's file, so
            // number 2 is in ".02".
            std::snprintf(szExt, sizeof szExt, ".%02d", rec.nNo);
            const std::string bytes = Read(File(id, szExt));
            EXPECT_EQ(bytes.size(), rec.nSize);
            EXPECT_EQ(nOffset, rec.nOffset);
            EXPECT_EQ(0u, rec.hHandle);
            nOffset += rec.nSize;
            nSize += rec.nSize;
        }
        if (!c.mainExt.empty()) {
            const std::string main = Read(File(id, c.mainExt));
            if (c.mainExt == ".bmp") {
                // The BMP of an 8-bit DIB: pixels after the colour table,
                // and a size field equal to the file's length.
                ASSERT_EQ(dib.size() + 14, main.size());
                // 14 bytes of file header, 40 of DIB header and 1024 of colour table make 1078.
                EXPECT_EQ(1078u, At<uint32_t>(main, 10));
                EXPECT_EQ(main.size(), At<uint32_t>(main, 2));
                EXPECT_EQ(dib, main.substr(14));
            } else {
                EXPECT_EQ(c.main, main);
            }
            nSize += main.size();
        }
        EXPECT_EQ(nSize, pItem->nSize);
    }
    EXPECT_TRUE(m_lines.empty());
}

// A bitmap object does not count as a picture by itself; with text beside it the capture returns
// an empty id and leaves no file.
TEST_F(CashClipboard, NothingCapturedWithoutAPicture)
{
    ASSERT_TRUE(m_clip.SetItems({KwMakeUnicodeTextItem(u"字幕"), {CF_BITMAP, "", KwClipData::Object}}));
    EXPECT_TRUE(m_cash.AppendClipboard().IsEmpty());
    EXPECT_EQ(0, m_cash.CashArrayGetSize());
    EXPECT_TRUE(Names(m_strCache).empty()) << "nothing written";

    // A held clipboard is logged; a cache without folder captures nothing.
    ASSERT_TRUE(m_clip.SetItems({{CF_DIB, Dib8()}}));
    // The offer now holds a DIB that could be captured, so the empty id comes from the lock alone.
    m_clip.SetLocked(true);
    EXPECT_TRUE(m_cash.AppendClipboard().IsEmpty());
    m_clip.SetLocked(false);
    EXPECT_EQ(std::vector<std::u16string>{u"クリップボードのオープン失敗"}, m_lines);
    // The clipboard is free again and still offers the DIB; what is missing here is the folder.
    CCashCollection none;
    EXPECT_TRUE(none.AppendClipboard().IsEmpty());
    EXPECT_TRUE(Names(m_strCache).empty());
}

// The 200 UTF-16 units of the name take 400 bytes, more than a whole 288-byte index record. The
// format is left out and logged by name, and the DIB after it stays number 2.
TEST_F(CashClipboard, LongFormatNameIsNotRecordedButKeepsItsNumber)
{
    const std::u16string strLong(200, u'x');
    ASSERT_TRUE(m_clip.SetItems({{KwRegisterClipboardFormat(CString(strLong)), "data"}, {CF_DIB, Dib8()}}));
    const CString id = m_cash.AppendClipboard();
    ASSERT_FALSE(id.IsEmpty());
    const std::vector<TD_CLIPBOARD_ITEM> records = Index(id);
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(2, records[0].nNo);
    EXPECT_FALSE(std::filesystem::exists(File(id, ".01")));
    ASSERT_EQ(1u, m_lines.size());
    EXPECT_NE(std::u16string::npos, m_lines[0].find(strLong));
}

TEST_F(CashClipboard, AttachRestoresEverySavedFormat)
{
    const std::string dib = Dib8();
    const UINT nOther = KwRegisterClipboardFormat(u"Private data");
    // The places in this offer give the file names: EPS .01, DIB .03 and private data .04. The
    // private data starts with a zero byte, hence the explicit length.
    ASSERT_TRUE(m_clip.SetItems({{g_nEps, "%!PS"}, {CF_BITMAP, "", KwClipData::Object}, {CF_DIB, dib},
                                 {nOther, std::string("\0\1\2", 3)}, {CF_TIFF, ""}}));
    const CString id = m_cash.AppendClipboard();
    ASSERT_FALSE(id.IsEmpty());
    ASSERT_TRUE(m_clip.SetItems({KwMakeUnicodeTextItem(u"later")}));

    ASSERT_EQ(1, m_cash.AttachClipboard(id));
    std::vector<KwClipboardItem> items;
    ASSERT_TRUE(m_clip.GetItems(items));
    ASSERT_EQ(3u, items.size()) << "the empty TIFF block and the bitmap stay behind, the text is gone";
    EXPECT_EQ(g_nEps, items[0].nFormat);
    EXPECT_EQ("%!PS", items[0].bytes);
    EXPECT_EQ(CF_DIB, items[1].nFormat);
    EXPECT_EQ(dib, items[1].bytes);
    EXPECT_EQ(nOther, items[2].nFormat);
    EXPECT_EQ(std::string("\0\1\2", 3), items[2].bytes);

    // A format file cut short restores nothing for its record.
    Write(File(id, ".03"), "BM");
    // The index still records 1068 bytes for number 3 while its file now has 2. The call succeeds
    // all the same and puts back the other two formats.
    ASSERT_EQ(1, m_cash.AttachClipboard(id));
    ASSERT_TRUE(m_clip.GetItems(items));
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ(nOther, items[1].nFormat);

    // Not a capture, or the clipboard held elsewhere: nothing.
    const std::string strSrc = Dir("src") + "/a.png";
    Write(strSrc, "png");
    const CString file = m_cash.AppendFile(CString(strSrc));
    EXPECT_EQ(0, m_cash.IsClipboardImage(file));
    EXPECT_EQ(0, m_cash.AttachClipboard(file));
    // The same id was attached successfully above, so the 0 is due to the lock.
    m_clip.SetLocked(true);
    EXPECT_EQ(0, m_cash.AttachClipboard(id));
    m_clip.SetLocked(false);
}

TEST_F(CashClipboard, OutsidePathOfCapturesAndFiles)
{
    ASSERT_TRUE(m_clip.SetItems({{CF_DIB, Dib8()}}));
    const CString bmpId = m_cash.AppendClipboard();
    ASSERT_TRUE(m_clip.SetItems({{CF_DIB, Dib8()}, {g_nEps, "%!PS"}}));
    const CString epsId = m_cash.AppendClipboard();
    ASSERT_FALSE(bmpId.IsEmpty());
    ASSERT_FALSE(epsId.IsEmpty());

    // The ".BMP" beside the index: the main file answers for it, as names
    // are found without regard to case; without the main file it is made
    // once from the DIB's format file.
    CString strExt = u".keep";
    // strExt is an output: a capture overwrites the ".keep" put in beforehand, while a file item
    // further down leaves it as it was.
    EXPECT_EQ(Stored(bmpId, u".BMP").ToUtf8(), m_cash.GetOutputFullPath(bmpId, strExt).ToUtf8());
    EXPECT_EQ(CString(u".BMP"), strExt);
    const std::string bmp = Read(File(bmpId, ".bmp"));
    std::filesystem::remove(File(bmpId, ".bmp"));
    EXPECT_EQ(Stored(bmpId, u".BMP").ToUtf8(), m_cash.GetOutputFullPath(bmpId, strExt).ToUtf8());
    EXPECT_EQ(bmp, Read(File(bmpId, ".BMP")));
    // Different content in the existing file shows whether a later call builds it again; it must
    // not.
    Write(File(bmpId, ".BMP"), "kept");
    EXPECT_EQ(Stored(bmpId, u".BMP").ToUtf8(), m_cash.GetOutputFullPath(bmpId, strExt).ToUtf8());
    EXPECT_EQ("kept", Read(File(bmpId, ".BMP")));

    // For an EPS the path is that of the format file, number 2 in the offer, and the kind is told
    // only through strExt.
    EXPECT_EQ(Stored(epsId, u".02").ToUtf8(), m_cash.GetOutputFullPath(epsId, strExt).ToUtf8());
    EXPECT_EQ(CString(u".EPS"), strExt);
    std::filesystem::remove(File(epsId, ".02"));
    // The main .eps file is still there but does not stand in for the lost format file.
    EXPECT_TRUE(m_cash.GetOutputFullPath(epsId, strExt).IsEmpty());

    // A file item: its cached file, else where it came from.
    const std::string strSrc = Dir("src") + "/a.png";
    Write(strSrc, "png");
    const CString file = m_cash.AppendFile(CString(strSrc));
    strExt = u".keep";
    EXPECT_EQ(Stored(file, u".png").ToUtf8(), m_cash.GetOutputFullPath(file, strExt).ToUtf8());
    std::filesystem::remove(File(file, ".png"));
    // With the cached copy gone, the answer is the path the file was taken from.
    EXPECT_EQ(CString(strSrc), m_cash.GetOutputFullPath(file, strExt));
    EXPECT_EQ(CString(u".keep"), strExt);
    EXPECT_TRUE(m_cash.GetOutputFullPath(u"NOSUCHID", strExt).IsEmpty());
}

// The new size is the old one plus the Targa minus the main BMP. A DIB capture starts at 296 +
// 1068 + 1082 = 2446 and gives back 1082, while the Photoshop capture starts at 296 + 4 = 300 and
// has no BMP to take off.
TEST_F(CashClipboard, SwitchToATargaKeepsTheSizeArithmetic)
{
    ASSERT_TRUE(m_clip.SetItems({{CF_DIB, Dib8()}}));
    const CString bmpId = m_cash.AppendClipboard();
    ASSERT_TRUE(m_clip.SetItems({{g_nPsd, "8BPS"}}));
    const CString psdId = m_cash.AppendClipboard();
    CKWFrameBuffer fb;
    ASSERT_EQ(0, fb.CreateFrameBuffer(4, 2, 1));
    CKWFrameBuffer empty;
    for (const CString* id : {&bmpId, &psdId}) {
        SCOPED_TRACE(id->ToUtf8());
        const int64_t n = m_cash.Search(*id);
        ASSERT_GE(n, 0);
        // Both sizes are read before the switch. The refused call with the empty buffer comes in
        // between, so it must leave the item's size alone.
        const uint64_t nBefore = Item(*id)->nSize;
        const uint64_t nBmp = std::filesystem::exists(File(*id, ".bmp")) ? std::filesystem::file_size(File(*id, ".bmp")) : 0;
        EXPECT_EQ(0, m_cash.SwitchClipbordImage(*id, &empty));
        ASSERT_EQ(1, m_cash.SwitchClipbordImage(*id, &fb));
        // Item reads list.dat, so the list is written out before the check.
        m_cash.SaveCashList();
        const TD_CASH_ITEM* pItem = Item(*id);
        EXPECT_EQ(CString(u"?CLIPBOARD?.tga"), CString(pItem->szPath));
        EXPECT_EQ(nBefore + std::filesystem::file_size(File(*id, ".tga")) - nBmp, pItem->nSize);
    }
    EXPECT_EQ(0, m_cash.SwitchClipbordImage(u"NOSUCHID", &fb));
}

// Predefined formats are named without their CF_ prefix, registered ones by the name they were
// registered with.
TEST_F(CashClipboard, FormatNamesBothWays)
{
    const UINT nMine = KwRegisterClipboardFormat(u"My format");
    const struct { UINT nFormat; const char16_t* pszName; } cases[] = {
        {CF_TEXT, u"TEXT"}, {CF_DIB, u"DIB"}, {CF_MAX, u"MAX"}, {CF_DSPBITMAP, u"DSPBITMAP"}, {nMine, u"My format"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CString(c.pszName), m_cash.GetClipboadFormatName(c.nFormat));
        EXPECT_EQ(c.nFormat, m_cash.GetClipboadFormatType(c.pszName));
    }
    // The number is neither a predefined format nor in the registered range, so it has no name.
    EXPECT_TRUE(m_cash.GetClipboadFormatName(0x84).IsEmpty());
    // Looking up an unknown name registers it, and registered formats are numbered from 0xC000 up.
    // The number then leads back to the name.
    const UINT nNew = m_cash.GetClipboadFormatType(u"A name not seen before");
    EXPECT_GE(nNew, 0xC000u);
    EXPECT_EQ(CString(u"A name not seen before"), m_cash.GetClipboadFormatName(nNew));
}

TEST_F(CashClipboard, CaptureTravelsThroughAnEmbeddedPack)
{
    const std::string dib = Dib8();
    ASSERT_TRUE(m_clip.SetItems({{CF_DIB, dib}, {g_nPsd, "8BPS layers"}}));
    const CString id = m_cash.AppendClipboard();
    ASSERT_FALSE(id.IsEmpty());
    const std::string strPack = Dir("out") + "/scene.qvd";
    // The output list is cleared, filled and written under one hold of the lock, so no other
    // thread can change it between the steps.
    m_cash.Lock();
    m_cash.ClearOutputArray();
    m_cash.AddOutputArray(id.GetString());
    ASSERT_EQ(1, m_cash.SaveOutputArray(CString(strPack).GetString(), 1));
    m_cash.Unlock();

    // The second cache has a folder of its own, so the capture's files can reach it only through
    // the pack.
    CTestCash other;
    ASSERT_EQ(1, other.SetCashFolder(CString(Dir("other"))));
    other.Lock();
    ASSERT_EQ(1, other.LoadOutputFile(CString(strPack).GetString()));
    other.Unlock();
    // The clipboard still offers the original formats and is emptied, so that what is read below
    // was put there by the second cache.
    ASSERT_TRUE(m_clip.SetItems({}));
    ASSERT_EQ(1, other.IsClipboardImage(id));
    ASSERT_EQ(1, other.AttachClipboard(id));
    std::vector<KwClipboardItem> items;
    ASSERT_TRUE(m_clip.GetItems(items));
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ(dib, items[0].bytes);
    EXPECT_EQ("8BPS layers", items[1].bytes);
}
