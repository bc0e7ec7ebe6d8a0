#include "platform/Clipboard.h"

#include <gtest/gtest.h>

TEST(ClipboardTest, OneNameAlwaysGivesOneId)
{
    const UINT a = KwRegisterClipboardFormat(u"CF_KW_TEXT_OBJECT");
    const UINT b = KwRegisterClipboardFormat(u"CF_KW_OBJECT");
    EXPECT_GE(a, 0xC000u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, KwRegisterClipboardFormat(u"CF_KW_TEXT_OBJECT"));
    EXPECT_EQ(CString(u"CF_KW_OBJECT"), KwGetClipboardFormatName(b));
    EXPECT_EQ(0u, KwRegisterClipboardFormat(CString()));
    EXPECT_TRUE(KwGetClipboardFormatName(CF_UNICODETEXT).IsEmpty());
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
    EXPECT_EQ("A,1,", items[0].bytes);
    EXPECT_EQ(CF_UNICODETEXT, items[1].nFormat);
    EXPECT_EQ(CString(u"日本"), KwReadUnicodeText(items[1].bytes));
    EXPECT_EQ(CF_TEXT, items[2].nFormat);
    EXPECT_EQ(std::string("\x93\xfa\x96\x7b", 5), items[2].bytes);
    EXPECT_EQ(CString(u"日本"), KwReadAnsiText(items[2].bytes));

    // A held clipboard neither opens nor changes.
    clip.SetLocked(true);
    EXPECT_FALSE(clip.GetItems(items));
    EXPECT_FALSE(clip.SetItems({}));
    clip.SetLocked(false);
    ASSERT_TRUE(clip.GetItems(items));
    EXPECT_EQ(3u, items.size());
}

TEST(ClipboardTest, TextWithoutTerminatorAndTheInstalledClipboard)
{
    EXPECT_EQ(CString(u"ab"), KwReadUnicodeText(std::string("a\0b\0", 4)));
    EXPECT_EQ(CString(u"a"), KwReadUnicodeText(std::string("a\0\0\0b\0", 6)));
    EXPECT_EQ(CString(u"x"), KwReadAnsiText("x"));
    CKwMemoryClipboard mine;
    IKwClipboard* pDefault = KwGetClipboard();
    KwSetClipboard(&mine);
    EXPECT_EQ(&mine, KwGetClipboard());
    KwSetClipboard(nullptr);
    EXPECT_EQ(pDefault, KwGetClipboard());
}
