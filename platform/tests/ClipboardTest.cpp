/*
 * Checks the clipboard layer from the table of format names up to the in-memory clipboard, its
 * text items and the header that turns a DIB into a BMP file. SetItems and GetItems are called
 * without an Open of the test's own, while Empty, SetData, EnumFormats and GetData work inside a
 * transaction that Open starts and Close ends. Registered names live as long as the process, so
 * they outlast a single test. Each test that needs content makes its own CKwMemoryClipboard, so
 * offers do not carry over.
 */
#include "platform/Clipboard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

TEST(ClipboardTest, OneNameAlwaysGivesOneId)
{
    const UINT a = KwRegisterClipboardFormat(u"CF_KW_TEXT_OBJECT");
    const UINT b = KwRegisterClipboardFormat(u"CF_KW_OBJECT");
    // Registered ids start at 0xC000, as on Windows, which keeps them clear of the predefined
    // formats.
    EXPECT_GE(a, 0xC000u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, KwRegisterClipboardFormat(u"CF_KW_TEXT_OBJECT"));
    EXPECT_EQ(CString(u"CF_KW_OBJECT"), KwGetClipboardFormatName(b));
    // 0 is the answer for a name that cannot be registered, here an empty one.
    EXPECT_EQ(0u, KwRegisterClipboardFormat(CString()));
    // A predefined format has no registered name, so the lookup gives an empty string;
    // KwPredefinedClipboardFormatName serves those.
    EXPECT_TRUE(KwGetClipboardFormatName(CF_UNICODETEXT).IsEmpty());
}

// The table is filled in a child process, so the ids of the other tests
// stay as they were.
TEST(ClipboardTest, IdsStaySixteenBitOnceTheTableIsFull)
{
    EXPECT_EXIT(
        {
            const UINT first = KwRegisterClipboardFormat(u"first name");
            UINT last = first;
            for (int i = 0; i < 0x4010; ++i) {
                CString strName;
                strName.Format(u"name %d", i);
                const UINT n = KwRegisterClipboardFormat(strName);
                // The ids 0xC000 to 0xFFFF are 0x4000 in number, so 0x4010 names cannot all fit
                // and a 0 must end the loop early.
                if (n == 0) break;
                // Set only after a successful registration, so it ends as the highest id granted,
                // 0xFFFF. The exit code is 0 only if a new name is then refused and a name already
                // in the table still gets its old id.
                last = n;
            }
            const bool bFull = last == 0xFFFFu && KwRegisterClipboardFormat(u"one more") == 0u;
            std::exit(bFull && KwRegisterClipboardFormat(u"first name") == first ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ClipboardTest, FormatsOfferedTogetherComeBackInOfferOrder)
{
    CKwMemoryClipboard clip;
    const UINT nClip = KwRegisterClipboardFormat(u"CF_KW_TEXT_OBJECT");
    ASSERT_TRUE(clip.SetItems({{nClip, std::string("A,1,", 4)}, KwMakeUnicodeTextItem(u"日本"),
                               KwMakeAnsiTextItem(u"日本")}));
    std::vector<KwClipboardItem> items;
    ASSERT_TRUE(clip.GetItems(items));
    ASSERT_EQ(3u, items.size());
    EXPECT_EQ(nClip, items[0].nFormat);
    // Registered formats carry raw bytes: the four given come back as four, with no terminator
    // added.
    EXPECT_EQ("A,1,", items[0].bytes);
    EXPECT_EQ(CF_UNICODETEXT, items[1].nFormat);
    EXPECT_EQ(CString(u"日本"), KwReadUnicodeText(items[1].bytes));
    EXPECT_EQ(CF_TEXT, items[2].nFormat);
    // The two characters take four bytes in CP932, and the fifth is the terminating zero, which
    // belongs to a text item.
    EXPECT_EQ(std::string("\x93\xfa\x96\x7b", 5), items[2].bytes);
    EXPECT_EQ(CString(u"日本"), KwReadAnsiText(items[2].bytes));

    // A held clipboard neither opens nor changes.
    clip.SetLocked(true);
    EXPECT_FALSE(clip.GetItems(items));
    // Refusal must happen before anything is cleared: the three items are read again after the
    // unlock.
    EXPECT_FALSE(clip.SetItems({}));
    clip.SetLocked(false);
    ASSERT_TRUE(clip.GetItems(items));
    EXPECT_EQ(3u, items.size());
}

TEST(ClipboardTest, TextWithoutTerminatorAndTheInstalledClipboard)
{
    // Four bytes are two UTF-16LE units with no zero unit, so the text ends where the bytes end.
    // In the next line the zero unit at bytes 2 and 3 ends it, and the "b" behind it is dropped.
    EXPECT_EQ(CString(u"ab"), KwReadUnicodeText(std::string("a\0b\0", 4)));
    EXPECT_EQ(CString(u"a"), KwReadUnicodeText(std::string("a\0\0\0b\0", 6)));
    EXPECT_EQ(CString(u"x"), KwReadAnsiText("x"));
    CKwMemoryClipboard mine;
    IKwClipboard* pDefault = KwGetClipboard();
    KwSetClipboard(&mine);
    EXPECT_EQ(&mine, KwGetClipboard());
    // Passing nullptr brings the default clipboard back. It has to happen before the test returns,
    // because the installed pointer refers to a local object.
    KwSetClipboard(nullptr);
    EXPECT_EQ(pDefault, KwGetClipboard());
}

TEST(ClipboardTest, TheTransactionBelongsToTheThreadThatOpened)
{
    CKwMemoryClipboard clip;
    // Runs the call on a new thread and joins it before bResult is read, so the two threads never
    // use the variable at the same time.
    auto onOtherThread = [](auto call) {
        bool bResult = true;
        std::thread([&] { bResult = call(); }).join();
        return bResult;
    };
    ASSERT_TRUE(clip.Open());
    EXPECT_TRUE(clip.Open()) << "the holder may open again";
    EXPECT_FALSE(onOtherThread([&] { return clip.Open(); }));
    EXPECT_FALSE(onOtherThread([&] { return clip.Empty(); }));
    EXPECT_FALSE(onOtherThread([&] { return clip.SetData(KwMakeAnsiTextItem(u"x")); }));
    EXPECT_FALSE(onOtherThread([&] { return clip.Close(); }));
    ASSERT_TRUE(clip.Empty());
    ASSERT_TRUE(clip.SetData(KwMakeAnsiTextItem(u"a")));
    ASSERT_TRUE(clip.Close());
    // Open was called twice but one Close ended the transaction, so repeated opens by the holder
    // are not counted.
    EXPECT_FALSE(clip.Close()) << "closed once";
    EXPECT_FALSE(clip.SetData(KwMakeAnsiTextItem(u"b"))) << "writes need an open transaction";
    // Outside a transaction the enumeration gives 0 at once, although the clipboard holds a text
    // item.
    EXPECT_EQ(0u, clip.EnumFormats(0));

    // Released, the clipboard opens on another thread and shows the content.
    EXPECT_TRUE(onOtherThread([&] {
        KwClipboardItem item;
        const bool bRead = clip.Open() && clip.GetData(CF_TEXT, item) && item.bytes == std::string("a", 2);
        // Close stands first so that it runs even when the read failed; with the operands swapped,
        // a failed read would leave the clipboard held by a thread that has ended.
        return clip.Close() && bRead;
    }));
}

TEST(ClipboardTest, FormatsEnumeratedInOfferOrderWithTheirKinds)
{
    CKwMemoryClipboard clip;
    const UINT nEps = KwRegisterClipboardFormat(u"Encapsulated PostScript");
    // CF_DIB is offered twice with different bytes. The Object and Null items have no bytes, only
    // a kind that must survive the round trip.
    ASSERT_TRUE(clip.SetItems({{CF_DIB, "dib"}, {CF_BITMAP, "", KwClipData::Object}, {nEps, "", KwClipData::Null},
                               {CF_DIB, "DIB2"}}));
    ASSERT_TRUE(clip.Open());
    std::vector<UINT> formats;
    // Each call takes the previous format and gives the one after it; 0 both starts the walk and
    // ends it. This works only while a format occurs once in the list, since the id is the
    // position.
    for (UINT n = clip.EnumFormats(0); n; n = clip.EnumFormats(n)) formats.push_back(n);
    EXPECT_EQ((std::vector<UINT>{CF_DIB, CF_BITMAP, nEps}), formats) << "a format set twice keeps its place";
    KwClipboardItem item;
    ASSERT_TRUE(clip.GetData(CF_DIB, item));
    EXPECT_EQ("DIB2", item.bytes);
    ASSERT_TRUE(clip.GetData(CF_BITMAP, item));
    EXPECT_EQ(KwClipData::Object, item.nKind);
    ASSERT_TRUE(clip.GetData(nEps, item));
    EXPECT_EQ(KwClipData::Null, item.nKind);
    EXPECT_FALSE(clip.GetData(CF_PALETTE, item));
    // Reading changes nothing, so closing offers nothing anew.
    ASSERT_TRUE(clip.Close());
    std::vector<KwClipboardItem> items;
    ASSERT_TRUE(clip.GetItems(items));
    // Four items were offered, but the second CF_DIB replaced the bytes of the first, which leaves
    // three.
    EXPECT_EQ(3u, items.size());
}

TEST(ClipboardTest, PredefinedNamesBothWays)
{
    const struct { UINT nFormat; const char16_t* pszName; } cases[] = {
        {CF_TEXT, u"TEXT"}, {CF_DIB, u"DIB"}, {CF_UNICODETEXT, u"UNICODETEXT"}, {CF_DIBV5, u"DIBV5"},
        {CF_MAX, u"MAX"}, {CF_OWNERDISPLAY, u"OWNERDISPLAY"}, {CF_DSPENHMETAFILE, u"DSPENHMETAFILE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CString(c.pszName), KwPredefinedClipboardFormatName(c.nFormat));
        EXPECT_EQ(c.nFormat, KwPredefinedClipboardFormat(c.pszName));
    }
    // 0x84 lies in the gap between the display formats 0x81 to 0x83 and 0x8E, so it has no name.
    EXPECT_TRUE(KwPredefinedClipboardFormatName(0x84).IsEmpty());
    EXPECT_EQ(0u, KwPredefinedClipboardFormat(u"dib")) << "names compare exactly";
}

TEST(ClipboardTest, BmpFileHeaderOfADib)
{
    // An 8-bit DIB with a full colour table: pixels at 14 + 40 + 1024.
    std::string dib(40 + 1024 + 16, '\0');
    // The header fields are little-endian and the rest is zero, so single bytes are enough: the
    // header size at offset 0 and the bits per pixel at 14. The colour count stays 0, which for 8
    // bits means all 256 entries of 4 bytes each.
    dib[0] = 40;
    dib[14] = 8;
    BYTE header[14];
    KwMakeBmpFileHeader(header, reinterpret_cast<const BYTE*>(dib.data()), dib.size());
    EXPECT_EQ('B', header[0]);
    EXPECT_EQ('M', header[1]);
    // The size is stored low byte first: 1080 + 14 = 1094 is 0x0446, so the bytes are 0x46, 0x04,
    // 0x00.
    EXPECT_EQ(dib.size() + 14, size_t(header[2] | header[3] << 8 | header[4] << 16));
    EXPECT_EQ(1078u, unsigned(header[10] | header[11] << 8));
}
