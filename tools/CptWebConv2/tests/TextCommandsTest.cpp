/*
 * Runs the text commands, numbers 19 to 21 and 45 to 50, on a caption and reads the outcome from
 * the engine's objects. Each helper builds a command's fields at fixed byte offsets and hands them
 * to Run, which returns the result code; Lines then gives the journal lines written since it was
 * last called. The request comes first in the journal and its outcome last. Most commands take a
 * character range that includes start and excludes end, with -1 as end for the rest of the text.
 */
#include "tools/CptWebConv2/TextCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawText.h"
#include "engine/objects/DrawInfo.h"
#include "engine/primitives/DrawChar.h"
#include "tools/CptWebConv2/tests/ObjectTestSupport.h"

namespace {

using namespace cptwebconv2test;

uint32_t Solid(const _KWK_BRUSH& b)
{
    // solid[0] becomes the top byte and solid[3] the lowest, so the bytes FF FF 00 00 give
    // 0xFFFF0000, which is kRed.
    return uint32_t(b.solid[0]) << 24 | uint32_t(b.solid[1]) << 16 | uint32_t(b.solid[2]) << 8 | b.solid[3];
}

_KWK_DECORATE Edge(int nSize)
{
    _KWK_DECORATE d;
    // InitDecorate comes first, as it would overwrite the kind and size set below.
    CDrawInfo::InitDecorate(&d);
    d.nKind = 1;
    d.nSizeX = nSize;
    return d;
}

constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

// Channel 1's caption, read back from the engine's objects:
//   neg    "abcdefghij" at size -36, whole-object fill and decoration off
//   pos    "abcdefghij" at size 36, whole-object fill and decoration on
//   pic    a picture
//   row    a group [ neg2 (a text "abcdefghij" at size -36) ]
// Every character of the texts carries two edge decorations.
class TextCommands : public CObjectCommandTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the objects below are added to m_pLayer, which this
        // class does not set itself.
        CObjectCommandTest::SetUp();
        m_pNeg = Text(u"neg", -36, 0);
        m_pLayer->AddObject(m_pNeg);
        m_pPos = Text(u"pos", 36, 1);
        m_pLayer->AddObject(m_pPos);
        m_pPicture = new CCptDrawPicture;
        m_pPicture->SetTagName(u"pic");
        m_pLayer->AddObject(m_pPicture);
        auto* pGroup = new CCptDrawGroup;
        pGroup->SetTagName(u"row");
        m_pInner = Text(u"neg2", -36, 0);
        pGroup->AddGroup(m_pInner);
        m_pLayer->AddObject(pGroup);
    }
    // Makes a text of ten characters. The sign of dSize matters, since the font command must keep
    // it, and bOn sets the whole-object fill and decoration, which must not change how the
    // commands treat single characters.
    CCptDrawText* Text(const char16_t* pszTag, double dSize, int bOn)
    {
        auto* p = new CCptDrawText;
        p->SetTagName(pszTag);
        for (char16_t ch : std::u16string(u"abcdefghij")) p->OnChar(ch, 1);
        p->SetEdit(0);
        p->SetCaretFontSize(dSize, 0);
        for (int i = 0; i < p->GetLength(); ++i) {
            // The two decorations differ in nSizeX, 2 at index 0 and 3 at index 1, so a test can
            // tell which one it is looking at after a change.
            const _KWK_DECORATE a = Edge(2), b = Edge(3);
            p->GetTextDrawInfo(i)->SetDecorate(&a, 0);
            p->GetTextDrawInfo(i)->SetDecorate(&b, 1);
        }
        p->SetFillOn(bOn);
        p->SetDecorateOn(bOn);
        return p;
    }
    // The face colours of a text's characters, "r" for red, "b" for blue,
    // "." for any other.
    static std::string Faces(CCptDrawText* p)
    {
        std::string s;
        for (int i = 0; i < p->GetLength(); ++i) {
            // Reads the character's own face and not the object's, so the string shows exactly
            // which characters a colour command reached.
            const uint32_t c = Solid(p->GetTextDrawInfo(i)->GetFace());
            s += c == kRed ? 'r' : c == kBlue ? 'b' : '.';
        }
        return s;
    }
    static std::string Bolds(CCptDrawText* p)
    {
        std::string s;
        for (int i = 0; i < p->GetLength(); ++i) s += p->GetTextDrawChar(i)->GetBold() ? 'B' : '.';
        return s;
    }
    int String(const char16_t* tag, const std::u16string& text, int start, int end)
    {
        // The fields fill the block to its end: the last integer starts at 1048 and ends at 1052.
        return Run(19, CFields(1052, tag).Text(522, text).Int(1044, start).Int(1048, end));
    }
    int Colour(const char16_t* tag, int start, int end, uint32_t color = kRed)
    {
        return Run(21, CFields(534, tag).Int(522, start).Int(526, end).Int(530, color));
    }
    // A size or percentage of 0 leaves that property as it is. For bold and italic 2 switches on,
    // and bold 1 switches off.
    int Font(const char16_t* tag, int start, int end, int size, int wper, int hper, int bold, int italic,
             const std::u16string& font = u"")
    {
        return Run(20, CFields(616, tag)
                           .Int(522, start)
                           .Int(526, end)
                           .Text(530, font)
                           .Int(596, size)
                           .Int(600, wper)
                           .Int(604, hper)
                           .Int(608, bold)
                           .Int(612, italic));
    }

    CCptDrawText* m_pNeg = nullptr;
    CCptDrawText* m_pPos = nullptr;
    CCptDrawText* m_pInner = nullptr;
    CCptDrawPicture* m_pPicture = nullptr;
};

TEST(TextRange, FitsTheText)
{
    // An end equal to the length is allowed, and so is an empty range, even at the end of the text
    // or in an empty one. Only -1 stands for the end of the text: -2 is refused, and so is a start
    // below 0 whatever the end is.
    const struct { int start, end, length; bool valid; } cases[] = {
        {0, -1, 10, true},  {0, 10, 10, true},   {2, 2, 10, true},   {10, -1, 10, true}, {10, 10, 10, true},
        {0, -1, 0, true},   {5, 11, 10, false},  {-1, 2, 10, false}, {4, 3, 10, false},  {11, -1, 10, false},
        {0, -2, 10, false}, {INT32_MIN, -1, 10, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsTextRangeValid(c.start, c.end, c.length), c.valid) << c.start << " " << c.end << " " << c.length;
}

TEST_F(TextCommands, StringReplacesInsertsOrLeavesTheRange)
{
    // The range 1 to 3 covers b and c, so "XY" gives "aXYdefghij"; equal bounds insert without
    // removing anything. A text that is empty, or has nothing but control characters, counts as
    // success and changes nothing.
    const struct {
        const char* what;
        std::u16string text;
        int start, end, result;
        const char* after;
    } cases[] = {
        {"whole text", u"XY", 0, -1, 0, "XY"},
        {"insert before the third", u"XY", 2, 2, 0, "abXYcdefghij"},
        {"a part", u"XY", 1, 3, 0, "aXYdefghij"},
        {"to the end from 8", u"XY", 8, -1, 0, "abcdefghXY"},
        {"empty string", u"", 0, -1, 0, "abcdefghij"},
        {"only control characters", u"\x01\x02", 0, -1, 0, "abcdefghij"},
        {"end past the text", u"XY", 5, 11, 3, "abcdefghij"},
        {"start below 0", u"XY", -1, 2, 3, "abcdefghij"},
        {"start after end", u"XY", 4, 3, 3, "abcdefghij"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_pNeg->SetEdit(0);
        // Everything is selected, so AddText replaces whatever the case before left and each case
        // starts from the same ten letters.
        m_pNeg->SetSel(0, -1);
        m_pNeg->AddText(u"abcdefghij");
        // Called to discard the lines so far, so that the check below reads this command's
        // outcome.
        Lines();
        EXPECT_EQ(String(u"neg", c.text, c.start, c.end), c.result);
        EXPECT_EQ(m_pNeg->GetText().ToUtf8(), c.after);
        // The expected texts are plain ASCII, so their byte count equals the character count.
        EXPECT_EQ(m_pNeg->GetLength(), int(std::string(c.after).size()));
        EXPECT_EQ(m_pNeg->GetEdit(), 0);
        EXPECT_EQ(Lines().back(), c.result == 0 ? "成功" : "失敗(無効な引数)");
    }
    // The older form without a range is the whole text.
    EXPECT_EQ(Run(19, CFields(1044, u"neg").Text(522, u"old")), 0);
    EXPECT_EQ(m_pNeg->GetText(), CString(u"old"));
    EXPECT_EQ(Lines().front(), "オブジェクト文字列変更[ch=1][tag=neg][text=old][start=0][end=-1]");
    // A range that fits one text of a path lookup and not another: the one
    // that fits changes and the command succeeds.
    EXPECT_EQ(String(u"neg2", u"Z", 3, 10), 0);
    // The range 3 to 10 covers d to j, which are replaced by the one Z.
    EXPECT_EQ(m_pInner->GetText(), CString(u"abcZ"));
}

TEST_F(TextCommands, ColourOnTheRangeOnly)
{
    // A dot stands for a character that keeps its colour. An empty range succeeds without
    // colouring anything, while an invalid range is refused and also leaves every character as it
    // was.
    const struct {
        const char* what;
        int start, end, result;
        const char* faces;
    } cases[] = {
        {"second and third", 1, 3, 0, ".rr......."},
        {"to the last", 7, -1, 0, ".......rrr"},
        {"empty range", 4, 4, 0, ".........."},
        {"end past the text", 5, 11, 3, ".........."},
        {"start below 0", -1, 2, 3, ".........."},
        {"start after end", 4, 3, 3, ".........."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both texts are painted blue from end to end first, so red left by the case before cannot
        // be taken for a result.
        for (const char16_t* tag : {u"neg", u"pos"}) ASSERT_EQ(Colour(tag, 0, -1, kBlue), 0);
        for (CCptDrawText* p : {m_pNeg, m_pPos}) {
            const std::string tag = p == m_pNeg ? "neg" : "pos";
            std::string expected = c.faces;
            // After the repaint, unchanged means blue, so the dots of the table become b.
            std::replace(expected.begin(), expected.end(), '.', 'b');
            Lines();
            EXPECT_EQ(Colour(p == m_pNeg ? u"neg" : u"pos", c.start, c.end), c.result) << tag;
            EXPECT_EQ(Faces(p), expected) << tag;   // whole-object fill on or off alike
            const std::vector<std::string> lines = Lines();
            // A command writes exactly two lines, the request and the outcome, and a refused one
            // does so too.
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[0], "オブジェクト文字色変更[ch=1][tag=" + tag + "][start=" + std::to_string(c.start) +
                                    "][end=" + std::to_string(c.end) + "][color=0xFFFF0000]");
            EXPECT_EQ(lines[1], c.result == 0 ? "成功" : "失敗(無効な引数)");
        }
    }
    EXPECT_NE(Solid(m_pPos->GetFace()), kRed);   // the object's own record stays
}

// A tag that names only a picture: the string command answers 0, the rest 2
// with an empty lookup text; the picture is rendered and left.
TEST_F(TextCommands, OnlyAPictureAddressed)
{
    // endAt is the offset of the range's end, which is set to -1 to address the whole text. Fields
    // that are not written are expected to read as 0, which puts the start at 0.
    const struct { int code; size_t cb, endAt; } commands[] = {
        {19, 1052, 1048}, {20, 616, 526}, {21, 534, 526}, {45, 678, 674}, {46, 1076, 1072},
        {47, 562, 558},   {48, 538, 526}, {49, 682, 678}, {50, 1080, 1076},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.code);
        CFields f(c.cb, u"pic");
        f.Int(c.endAt, -1);
        // An empty string would be answered with 0 on a text as well, so real text is sent to tie
        // the 0 to the picture.
        if (c.code == 19) f.Text(522, u"x");
        Lines();
        EXPECT_EQ(Run(c.code, f), c.code == 19 ? 0 : 2);
        EXPECT_EQ(Lines().back(), c.code == 19 ? "成功" : "失敗(該当オブジェクトなし)");
    }
    // An unknown tag gives the same code 2 as the picture, but here the lookup's message follows
    // the outcome in the journal.
    EXPECT_EQ(Run(21, CFields(534, u"none").Int(526, -1)), 2);
    EXPECT_EQ(Lines().back(), "失敗(該当オブジェクトなし)タグ[ none ]が見つかりません。");
    EXPECT_EQ(String(u"none", u"x", 0, -1), 2);
}

TEST_F(TextCommands, FontKeepsTheSizeSignAndTheRange)
{
    // The same size 48 goes to both texts: neg keeps its minus sign and becomes -48, pos becomes
    // 48. Italic 3 leaves the characters upright.
    EXPECT_EQ(Font(u"neg", 0, -1, 48, 0, 0, 0, 3), 0);
    EXPECT_EQ(Font(u"pos", 0, -1, 48, 0, 0, 0, 3), 0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_DOUBLE_EQ(m_pNeg->GetTextDrawChar(i)->GetSize(), -48) << i;
        EXPECT_DOUBLE_EQ(m_pPos->GetTextDrawChar(i)->GetSize(), 48) << i;
        EXPECT_EQ(m_pNeg->GetTextDrawChar(i)->GetItalic(), 0) << i;
    }
    EXPECT_EQ(Bolds(m_pNeg), "..........");
    const std::vector<std::string> lines = Lines();
    EXPECT_EQ(lines[0], "オブジェクトフォント変更[ch=1][tag=neg][start=0][end=-1][font=][size=48][wper=0][hper=0]"
                        "[bold=0][italic=3]");

    // Bold 2 on the first two only; bold 1 takes it off again.
    EXPECT_EQ(Font(u"neg", 0, 2, 0, 0, 0, 2, 0), 0);
    EXPECT_EQ(Bolds(m_pNeg), "BB........");
    // The range 1 to 2 is the second character alone, so the first keeps its bold and the third
    // does not turn italic.
    EXPECT_EQ(Font(u"neg", 1, 2, 0, 0, 0, 1, 2), 0);
    EXPECT_EQ(Bolds(m_pNeg), "B.........");
    EXPECT_EQ(m_pNeg->GetTextDrawChar(1)->GetItalic(), 1);
    EXPECT_EQ(m_pNeg->GetTextDrawChar(2)->GetItalic(), 0);
    // The two commands above sent size 0, which left -48 in place.
    EXPECT_DOUBLE_EQ(m_pNeg->GetTextDrawChar(0)->GetSize(), -48);
    EXPECT_EQ(m_pNeg->GetEdit(), 0);

    // Name and percentages on 3 to 5.
    EXPECT_EQ(Font(u"pos", 3, 5, 0, 80, 120, 0, 0, u"Sans"), 0);
    for (int i = 0; i < 10; ++i) {
        // End is excluded, so characters 3 and 4 change and 5 does not.
        const bool bIn = i >= 3 && i < 5;
        EXPECT_EQ(m_pPos->GetTextDrawChar(i)->GetWidthPer(), bIn ? 80 : 100) << i;
        EXPECT_EQ(m_pPos->GetTextDrawChar(i)->GetHeightPer(), bIn ? 120 : 100) << i;
        EXPECT_EQ(m_pPos->GetTextDrawChar(i)->GetFontName() == CString(u"Sans"), bIn) << i;
    }

    // Below 0 is refused before the lookup; a range outside the text and an
    // empty range change nothing.
    for (const auto& [wper, size, start, end, result] : std::vector<std::array<int, 5>>{
             {-5, 0, 0, -1, 3}, {0, -12, 0, -1, 3}, {0, 60, 5, 11, 3}, {0, 60, 4, 4, 0}}) {
        SCOPED_TRACE(std::to_string(wper) + " " + std::to_string(size) + " " + std::to_string(start));
        Lines();
        // Bold 2 is sent along in each case, so a command that changed anything would show as B in
        // the check below, besides the size moving from 48.
        EXPECT_EQ(Font(u"pos", start, end, size, wper, 0, 2, 0), result);
        EXPECT_EQ(Bolds(m_pPos), "..........");
        EXPECT_DOUBLE_EQ(m_pPos->GetTextDrawChar(4)->GetSize(), 48);
        EXPECT_EQ(Lines().back(), result == 0 ? "成功" : "失敗(無効な引数)");
    }
}

CFields Gradient(size_t cb, const char16_t* tag, int count)
{
    CFields f(cb, tag);
    // Colour and position follow as pairs of 8 bytes from 526 on. There is room for 16 pairs,
    // since 526 + 16 * 8 = 654, where the centre and pattern values begin. The fields from 670 on
    // differ between commands, so the callers add them.
    f.Int(522, count).Int(526, kRed).Int(530, 0).Int(534, kBlue).Int(538, 100);
    f.Int(654, 1).Int(658, 25).Int(662, 75).Int(666, 4);
    return f;
}

TEST_F(TextCommands, GradientsOnFacesAndDecorationsOfTheRange)
{
    EXPECT_EQ(Run(45, Gradient(678, u"pos", 2).Int(670, 2).Int(674, 4)), 0);
    for (int i = 0; i < 10; ++i) {
        const _KWK_BRUSH& b = m_pPos->GetTextDrawInfo(i)->GetFace();
        // All three properties must come from the command for a character to count as changed, and
        // just characters 2 and 3 may have them.
        EXPECT_EQ(b.nKind == 0 && b.nColorCnt == 2 && b.nGradXper == 25, i == 2 || i == 3) << i;
    }
    EXPECT_EQ(Lines().front(), "テキストオブジェクトのグラデーション色変更[ch=1][tag=pos][start=2][end=4][count=2]"
                               "[[color=0xFFFF0000][pos=0]][[color=0xFF0000FF][pos=100]]"
                               "[centerMove=1][centerXpar=25][centerYpar=75][pattern=4]");
    // One more than the 16 colours the block has room for: the command is refused as a whole.
    EXPECT_EQ(Run(45, Gradient(678, u"pos", 17).Int(670, 0).Int(674, -1)), 3);
    EXPECT_EQ(Lines().back(), "失敗");

    // A decoration's gradient keeps the reset centre.
    EXPECT_EQ(Run(49, Gradient(682, u"neg", 2).Int(670, 1).Int(674, 0).Int(678, 1)), 0);
    EXPECT_EQ(m_pNeg->GetTextDrawInfo(0)->GetDecorate(1).brush.nKind, 0);
    EXPECT_EQ(m_pNeg->GetTextDrawInfo(0)->GetDecorate(1).brush.nGradXper, 50);
    // The gradient replaces the decoration's brush; its size, by which index 1 is recognised,
    // stays 3.
    EXPECT_EQ(m_pNeg->GetTextDrawInfo(0)->GetDecorate(1).nSizeX, 3);
    EXPECT_EQ(m_pNeg->GetTextDrawInfo(1)->GetDecorate(1).brush.nKind, 3);
    EXPECT_EQ(Lines().front(), "テキストオブジェクトの装飾グラデーション色変更[ch=1][tag=neg][start=0][end=1][index=1]"
                               "[count=2][[color=0xFFFF0000][pos=0]][[color=0xFF0000FF][pos=100]]"
                               "[centerMove=1][centerXpar=25][centerYpar=75][pattern=4]");
    // Index equal to the used count.
    EXPECT_EQ(Run(49, Gradient(682, u"neg", 2).Int(670, 2).Int(674, 0).Int(678, 1)), 3);
    EXPECT_EQ(m_pNeg->GetTextDrawInfo(0)->GetDecorateCnt(), 2);
    EXPECT_EQ(Lines().back(), "失敗");
}

TEST_F(TextCommands, DecorationsPerCharacter)
{
    auto colour = [&](const char16_t* tag, int start, int end, int no) {
        return Run(48, CFields(538, tag).Int(522, start).Int(526, end).Int(530, kRed).Int(534, no));
    };
    // Whole-object decoration on or off, the characters change.
    for (CCptDrawText* p : {m_pNeg, m_pPos}) {
        const char16_t* tag = p == m_pNeg ? u"neg" : u"pos";
        // Addresses the decoration at index 1 of the first character. The checks below make sure
        // that the other index, the next character and the object's own decoration list stay
        // untouched.
        EXPECT_EQ(colour(tag, 0, 1, 1), 0);
        EXPECT_EQ(Solid(p->GetTextDrawInfo(0)->GetDecorate(1).brush), kRed);
        EXPECT_EQ(p->GetTextDrawInfo(0)->GetDecorate(1).nSizeX, 3);
        EXPECT_NE(Solid(p->GetTextDrawInfo(0)->GetDecorate(0).brush), kRed);
        EXPECT_NE(Solid(p->GetTextDrawInfo(1)->GetDecorate(1).brush), kRed);
        EXPECT_EQ(p->GetDecorateCnt(), 0);
    }
    EXPECT_EQ(Lines()[0], "テキストオブジェクト装飾色変更[ch=1][tag=neg][start=0][end=1][no=1][color=0xFFFF0000]");
    // A wrong index is reported with the bare failure text, while the range that ends at 12
    // further down adds the invalid-argument text, though both return 3.
    EXPECT_EQ(colour(u"neg", 0, 1, 2), 3);
    EXPECT_EQ(Lines().back(), "失敗");
    EXPECT_EQ(colour(u"neg", 0, 12, 0), 3);
    EXPECT_EQ(Lines().back(), "失敗(無効な引数)");

    auto numbered = [&](int no, int type, int start, int end) {
        // Sends both sizes as 7, and here the range stands at the end of the block, at 554 and
        // 558.
        return Run(47, CFields(562, u"neg").Int(522, no).Int(526, type).Int(534, 7).Int(538, 7).Int(554, start).Int(
                           558, end));
    };
    EXPECT_EQ(numbered(0, 2, 8, -1), 0);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(m_pNeg->GetTextDrawInfo(i)->GetDecorate(0).nKind, i >= 8 ? 2 : 1) << i;
    EXPECT_EQ(Lines()[0], "オブジェクト装飾変更[ch=1][tag=neg][start=8][end=-1][no=0][type=2][opt=0][size1=7]"
                          "[size2=7][opt1=0][opt2=0][opt3=0]");
    EXPECT_EQ(numbered(0, 0, 0, 1), 0);   // kind 0 removes and closes the gap
    EXPECT_EQ(m_pNeg->GetTextDrawInfo(0)->GetDecorateCnt(), 1);
    // The decoration of size 3 was at index 1 and has moved down to index 0.
    EXPECT_EQ(m_pNeg->GetTextDrawInfo(0)->GetDecorate(0).nSizeX, 3);
    for (int no : {12, -1}) {
        SCOPED_TRACE(no);
        EXPECT_EQ(numbered(no, 2, 0, -1), 3);
        EXPECT_EQ(Lines().back(), "失敗(無効な引数)");
        // Character 5 was outside the removal above, so it still has both of its decorations after
        // the refusals.
        EXPECT_EQ(m_pNeg->GetTextDrawInfo(5)->GetDecorateCnt(), 2);
    }
    // A size past a draw file's bound: refused, no character changed.
    const int nSizeBefore = m_pNeg->GetTextDrawInfo(5)->GetDecorate(0).nSizeX;
    // The start is not written and end is -1, so the whole text is addressed. The size of 7681
    // alone causes the refusal, which character 5 stands for here.
    EXPECT_EQ(Run(47, CFields(562, u"neg").Int(522, 0).Int(526, 2).Int(534, 7681).Int(538, 7).Int(558, -1)), 3);
    EXPECT_EQ(Lines().back(), "失敗(無効な引数)");
    EXPECT_EQ(m_pNeg->GetTextDrawInfo(5)->GetDecorate(0).nSizeX, nSizeBefore);
}

// Textures: a path the cache is to copy must lie under the roots; one only
// stored goes in as given.
TEST_F(TextCommands, TexturesOnTheRange)
{
    const std::string strInside = (m_root / "tex.png").string();
    const std::string strOutside = "/nonexistent-cptwebconv2-outside/tex.png";
    // The flag at 1044 decides whether the path is checked: with 0 it is only stored, with 1 the
    // file is to be copied and the path must lie under a root.
    auto face = [&](const std::string& path, int flag, int start, int end) {
        return Run(46, CFields(1076, u"neg").Text(522, CString(path).str()).Int(1044, flag).Int(1048, 2).Int(1068,
                                                                                                               start)
                           .Int(1072, end));
    };
    EXPECT_EQ(face(strOutside, 0, 0, 2), 0);
    // Kind 1 is the brush after a texture was set and kind 3 the one the characters had before, so
    // just the first two have changed.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(m_pNeg->GetTextDrawInfo(i)->GetFace().nKind, i < 2 ? 1 : 3) << i;
    EXPECT_EQ(Lines()[0], "テキストオブジェクトのテクスチャ変更[ch=1][tag=neg][start=0][end=2][path=" + strOutside +
                              "][flag=0][mode=2][hsbH=0][hsbS=0][hsbB=0][key=0]");
    EXPECT_EQ(face(strOutside, 1, 2, 4), 3);
    // The refused command leaves character 2 with its former brush.
    EXPECT_EQ(m_pNeg->GetTextDrawInfo(2)->GetFace().nKind, 3);
    EXPECT_EQ(Lines().back(), "失敗");

    auto decoration = [&](const std::string& path, int flag, int index, int start, int end) {
        return Run(50, CFields(1080, u"pos")
                           .Text(522, CString(path).str())
                           .Int(1044, flag)
                           .Int(1068, index)
                           .Int(1072, start)
                           .Int(1076, end));
    };
    // Start 9 with end -1 is the last of the ten characters alone; character 8 must keep its
    // brush.
    EXPECT_EQ(decoration(strInside, 0, 0, 9, -1), 0);
    EXPECT_EQ(m_pPos->GetTextDrawInfo(9)->GetDecorate(0).brush.nKind, 1);
    EXPECT_EQ(m_pPos->GetTextDrawInfo(8)->GetDecorate(0).brush.nKind, 3);
    EXPECT_EQ(Lines()[0], "テキストオブジェクトの装飾テクスチャ変更[ch=1][tag=pos][start=9][end=-1][index=0][path=" +
                              strInside + "][flag=0][mode=0][hsbH=0][hsbS=0][hsbB=0][key=0]");
    // Index 2 equals the number of decorations and is refused, as in the gradient command, even
    // though the path lies inside the root.
    EXPECT_EQ(decoration(strInside, 0, 2, 0, -1), 3);
    EXPECT_EQ(Lines().back(), "失敗");
    // Index and range are valid here, so the refusal comes from the path together with flag 1.
    EXPECT_EQ(decoration(strOutside, 1, 0, 0, -1), 3);
    EXPECT_EQ(m_pPos->GetTextDrawInfo(0)->GetDecorate(0).brush.nKind, 3);
}

} // namespace
