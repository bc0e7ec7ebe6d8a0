// The shared string tables: their counts and closing entries as readers
// walk them, the order that users index into, the pair lookup rule and
// the relations between the conversion tables.

#include "programme/data/QvsTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Collects the texts before the first empty one. N is deduced from the array and counts the
// closing slot too, so the eight line suffixes need an array of nine.
template <size_t N>
std::vector<std::u16string> Walk(const char16_t* const (&table)[N])
{
    std::vector<std::u16string> r;
    // The bound on i keeps a table without a closing text from being read past its end; r then has
    // N entries and the check below fails. An empty text in the middle stops the walk early and
    // fails it as well.
    for (size_t i = 0; i < N && table[i][0] != u'\0'; ++i) r.push_back(table[i]);
    EXPECT_EQ(r.size() + 1, N) << "a text list closes with its last slot";
    return r;
}

// Counts pairs up to the one whose first text is empty. That pair must sit in the last slot and
// have an empty second text too; 86 pairs thus mean an array of 87.
template <size_t N>
size_t PairCount(const CHAR_PAIR (&table)[N])
{
    size_t n = 0;
    while (table[n].first[0] != u'\0') ++n;
    EXPECT_EQ(n + 1, N);
    EXPECT_EQ(std::u16string(table[N - 1].second), u"");
    return n;
}

} // namespace

TEST(QvsTables, TextListsInOrderToTheirClosingText)
{
    using V = std::vector<std::u16string>;
    EXPECT_EQ(Walk(s_lineSuffixes), (V{u".T1A", u".T2A", u".T3A", u".T4A", u".T1B", u".T2B", u".T3B", u".T4B"}));
    EXPECT_EQ(Walk(s_patternFiles), (V{u"EventEx-A.DAT", u"EventEx-B.DAT", u"EventEx-C.DAT"}));
    EXPECT_EQ(Walk(s_programmeTabCaptions).size(), 6u);
    EXPECT_EQ(std::u16string(s_programmeTabCaptions[3]), u"系統設定");
    EXPECT_EQ(Walk(s_serverNames), (V{u"テロップサーバ", u"予備サーバ"}));
    const V words = Walk(s_wordDefaults);
    ASSERT_EQ(words.size(), 13u);
    EXPECT_EQ(words[0], u"ジャンル");
    EXPECT_EQ(words[3], u"T1B");   // the keys interleave T1A, T1B, T2A, ...
    EXPECT_EQ(words[10], u"使い回し");
    EXPECT_EQ(words[12], u"電子発注");
    // The fixed-count lists have no closing entry; their blanks are part of the caption.
    EXPECT_EQ(std::u16string(s_weekdayCaptions[0]), u" 月");
    // The week starts with Monday at index 0, so Sunday is 6, unlike tm_wday, where Sunday is 0.
    EXPECT_EQ(std::u16string(s_weekdayCaptions[6]), u" 日");
    EXPECT_EQ(std::u16string(s_selectClearCaptions[1]), u"解除");
    EXPECT_EQ(std::u16string(s_dateRangeLabels[3]), u" 放送曜日 ");
}

TEST(QvsTables, ColumnTablesWalkToFormatMinusOne)
{
    // The width sums are written as the three other columns plus 35 for each line column: 30 + 238
    // + 280 + 90 = 638 for eight lines and 30 + 385 + 140 + 90 = 645 for four.
    const struct { const char* what; const LIST_COLUMN_DEF* table; int columns; int lineColumns; int widthSum; } cases[] = {
        {"eight lines", s_programmeColumnsEight, 11, 8, 30 + 238 + 8 * 35 + 90},
        {"four lines", s_programmeColumnsFour, 7, 4, 30 + 385 + 4 * 35 + 90},
        {"broadcasts", s_broadcastColumns, 2, 0, 363},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int n = 0, nLines = 0, nWidth = 0;
        // p and n advance together, so after the loop n is both the number of columns and the
        // index of the closing entry, whose width is checked below.
        for (const LIST_COLUMN_DEF* p = c.table; p->format != -1; ++p, ++n) {
            EXPECT_NE(p->caption[0], u'\0') << "only the closing entry has an empty caption";
            // A prefix test, because the last line column carries 系統** and has to be counted as
            // well.
            if (std::u16string(p->caption).starts_with(u"系統")) ++nLines;
            nWidth += p->width;
        }
        EXPECT_EQ(n, c.columns);
        EXPECT_EQ(nLines, c.lineColumns);
        EXPECT_EQ(nWidth, c.widthSum);
        EXPECT_EQ(c.table[n].width, -1);
    }
    // The line group: three unseparated, the captioned one, three more, the separated last.
    EXPECT_EQ(std::u16string(s_programmeColumnsEight[5].caption), u"系統");
    EXPECT_EQ(std::u16string(s_programmeColumnsEight[9].caption), u"系統**");
    EXPECT_EQ(s_programmeColumnsEight[10].format, 2);
}

TEST(QvsTables, GuideLinesCloseWithIdMinusOne)
{
    int n = 0;
    for (const GUIDE_LINE_DEF* p = s_guideLines; p->id != -1; ++p, ++n) {
        // The id equals the position, so a text can be fetched by indexing with its id; a line
        // inserted in the middle means renumbering those after it.
        EXPECT_EQ(p->id, n);
        EXPECT_EQ(p->kind, 0);
    }
    EXPECT_EQ(n, 6);
    EXPECT_EQ(std::u16string(s_guideLines[2].text), u"日付/使い回しを選択して下さい");
}

TEST(QvsTables, PairTablesHoldTheirCountsAndRelations)
{
    // The loops below use these counts as fixed bounds (80, 71 and twice 26), so they must change
    // together with the tables.
    EXPECT_EQ(PairCount(s_kanaHalfFull), 86u);
    EXPECT_EQ(PairCount(s_asciiFull), 49u);
    EXPECT_EQ(PairCount(s_latinFull), 52u);
    EXPECT_EQ(PairCount(s_hiraganaKatakana), 80u);
    EXPECT_EQ(PairCount(s_kanaHalfHiragana), 71u);
    for (int i = 0; i < 80; ++i) {
        ASSERT_EQ(std::u16string(s_hiraganaKatakana[i].first).size(), 1u);
        // Unicode sets the katakana 0x60 above the matching hiragana: か U+304B gives カ U+30AB.
        EXPECT_EQ(s_hiraganaKatakana[i].second[0], s_hiraganaKatakana[i].first[0] + 0x60) << i;
    }
    // The first 26 pairs lead to full-width capitals from U+FF21, the next 26 to small letters
    // from U+FF41. For i = 2 these are Ｃ at index 2 and ｃ at index 28.
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(s_latinFull[i].first[0], u'a' + i);
        EXPECT_EQ(s_latinFull[i].second[0], 0xFF21 + i);
        EXPECT_EQ(s_latinFull[26 + i].second[0], 0xFF41 + i);
    }
    // The hiragana table is the full-width one without small kana and marks,
    // each katakana taken 0x60 down to its hiragana.
    for (int i = 0; i < 71; ++i) {
        // Entries 46 to 60 of the full-width table have no counterpart here. Index 45 maps to 45,
        // 46 to 61 and the last, 70, to 85, the final pair of 86.
        const CHAR_PAIR& full = s_kanaHalfFull[i < 46 ? i : i + 15];
        EXPECT_EQ(std::u16string(s_kanaHalfHiragana[i].first), std::u16string(full.first)) << i;
        EXPECT_EQ(s_kanaHalfHiragana[i].second[0] + 0x60, full.second[0]) << i;
    }
    // The hyphen-minus opens four pairs, the first of them "－".
    int nMinus = 0;
    for (const CHAR_PAIR* p = s_asciiFull; p->first[0] != u'\0'; ++p) nMinus += std::u16string(p->first) == u"-";
    EXPECT_EQ(nMinus, 4);
    // A forward lookup returns the first match, so the order of these four pairs decides what a
    // hyphen-minus becomes.
    EXPECT_EQ(std::u16string(LookupCharPair(s_asciiFull, u"-", false)), u"－");
}

TEST(QvsTables, PairLookupIsExactWholeTextFirstMatch)
{
    // bySecond true searches the second texts and returns the first one of the pair; false goes
    // the other way. The keys ペ (U+30DA) and ぺ (U+307A) look alike but are katakana and hiragana,
    // and only the former is found.
    const struct { const char* what; const CHAR_PAIR* table; std::u16string key; bool bySecond; const char16_t* result; } cases[] = {
        {"voiced kana to two half-width characters", s_kanaHalfFull, u"ペ", true, u"ﾍﾟ"},
        {"hiragana has no half-width pair", s_kanaHalfFull, u"ぺ", true, nullptr},
        {"one character never meets a two-character entry", s_kanaHalfHiragana, u"ｶ", false, u"か"},
        {"two characters find the voiced entry", s_kanaHalfHiragana, u"ｶﾞ", false, u"が"},
        {"the voicing mark alone has no pair", s_kanaHalfHiragana, u"ﾞ", false, nullptr},
        {"case is kept: capital A is no key", s_latinFull, u"A", false, nullptr},
        {"the first of two pairs of a letter", s_latinFull, u"a", false, u"Ａ"},
        {"small full-width letter back to a", s_latinFull, u"ａ", true, u"a"},
        {"long vowel mark back to the hyphen-minus", s_asciiFull, u"ー", true, u"-"},
        {"the closing empty pair never matches", s_asciiFull, u"", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const char16_t* p = LookupCharPair(c.table, c.key, c.bySecond);
        if (c.result == nullptr) {
            EXPECT_EQ(p, nullptr);
        } else {
            // Stops the test on a null result, since building a string from a null pointer in the
            // next line is undefined.
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(std::u16string(p), std::u16string(c.result));
        }
    }
}
