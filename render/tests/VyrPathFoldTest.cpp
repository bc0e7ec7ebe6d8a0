// The case folding by which opens of one path share a caption object.

#include "render/VyrRenderCaptions.h"

#include <gtest/gtest.h>

namespace {

TEST(VyrPathFold, UnitsFoldAsUnicodesSimpleFolding)
{
    // Folding is one unit to one unit: U+1E9E gives U+00DF rather than "ss", U+0130 stays because
    // its only other foldings are Turkic or two units long, and half a surrogate pair passes
    // through.
    const struct {
        char16_t ch;
        char16_t folded;
    } s_cases[] = {
        {u'A', u'a'},           {u'z', u'z'},           {u'\\', u'\\'},         {u'\u00C0', u'\u00E0'},
        {u'\u00D7', u'\u00D7'}, {u'\u00DF', u'\u00DF'}, {u'\u1E9E', u'\u00DF'}, {u'\u0100', u'\u0101'},
        {u'\u0101', u'\u0101'}, {u'\u03A3', u'\u03C3'}, {u'\u03C2', u'\u03C3'}, {u'\u0410', u'\u0430'},
        {u'\u0401', u'\u0451'}, {u'\u212A', u'k'},      {u'\u2126', u'\u03C9'}, {u'\uFF21', u'\uFF41'},
        {u'\u0130', u'\u0130'}, {u'\u3042', u'\u3042'}, {char16_t(0xD801), char16_t(0xD801)}, {u'\uFFFF', u'\uFFFF'},
    };
    for (const auto& c : s_cases) EXPECT_EQ(VyrFoldCase(c.ch), c.folded) << std::hex << unsigned(c.ch);
    // A folded unit folds to itself: two spellings meet in one form.
    for (unsigned ch = 0; ch <= 0xFFFF; ++ch) {
        // The counter is wider than char16_t because a 16-bit one would wrap from 0xFFFF to 0 and
        // never end the loop.
        const char16_t folded = VyrFoldCase(static_cast<char16_t>(ch));
        ASSERT_EQ(VyrFoldCase(folded), folded) << std::hex << ch;
    }
}

TEST(VyrPathFold, PathsMatchWholeAndUnitByUnit)
{
    EXPECT_TRUE(VyrSamePath(u"D:\\Caption\\A001.QVO", u"d:\\caption\\a001.qvo"));
    // Capitals stand on both sides, so folding just one argument would fail here.
    EXPECT_TRUE(VyrSamePath(u"\u039A\u03B1\u03BB\u03CC.qvo", u"\u03BA\u0391\u039B\u038C.QVO"));
    // The first path is a prefix of the second; stopping at the shorter end would match them.
    EXPECT_FALSE(VyrSamePath(u"D:\\A001.qvo", u"D:\\A001.qvo2"));
    EXPECT_FALSE(VyrSamePath(u"D:\\A001.qvo", u"D:/A001.qvo"));
    // Null equals null but not the empty path.
    EXPECT_FALSE(VyrSamePath(u"", nullptr));
    EXPECT_TRUE(VyrSamePath(nullptr, nullptr));
}

} // namespace
