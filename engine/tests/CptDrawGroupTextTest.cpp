// Text commands that a group passes on to its selected texts, and the text's
// own setting copies and base placement.
#include "engine/objects/CptDrawGroup.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/objects/CptDrawPicture.h"
#include "engine/tests/CptDrawTextFixture.h"

namespace {

class CptDrawGroupText : public CptDrawTextFixture {};

struct CTextGroup : CCptDrawGroup {
    // Opened at once, because these tests select single texts inside the group.
    CTextGroup() { SetOpen(1); }
    // Types the text before handing it to the group. The pointer returned is for checking, not for
    // deleting.
    CCptDrawText* AddText(const std::u16string& s)
    {
        auto* t = new CCptDrawText;
        TypeText(*t, s);
        AddGroup(t);
        return t;
    }
};

std::u16string Text(CCptDrawText* t) { return std::u16string(t->GetText().GetString()); }

} // namespace

TEST_F(CptDrawGroupText, OnKeyDownRendersTheGroupOnlyWhenTheTextChanged)
{
    CTextGroup g;
    CCptDrawText* t = g.AddText(u"abc");
    g.SelectObject(0, 0);
    // The rows build on each other. Typing leaves the caret behind "abc", the first key moves it
    // in front of "c", and the second then deletes that "c".
    const struct { const char* what; UINT nKey; int nResult; int nRendered; } cases[] = {
        {"caret move", KW_VK_LEFT, 1, 0},
        {"delete inside the text", KW_VK_DELETE, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Marks the group as not rendered, so IsCreated afterwards shows whether the key press
        // itself rendered it.
        g.SetCreated(0);
        EXPECT_EQ(g.OnKeyDown(c.nKey, 1, 0), c.nResult);
        EXPECT_EQ(g.IsCreated(), c.nRendered);
    }
    EXPECT_EQ(Text(t), u"ab");
    // Two selected members: nothing is typed anywhere.
    g.AddText(u"x");
    g.SelectObject(1, 1);
    EXPECT_EQ(g.OnKeyDown(KW_VK_DELETE, 1, 0), 0);
    EXPECT_EQ(g.OnChar(u'z', 1), 0);
}

TEST_F(CptDrawGroupText, CombineTextMovesTheCharactersIntoTheFirstText)
{
    CTextGroup g;
    g.AddText(u"ab");
    g.AddText(u"--");
    g.AddText(u"cd");
    // Selected back to front: the result "abcd" shows that the texts are joined in member order.
    // The unselected "--" between them stays a member.
    g.SelectObject(2, 1);
    g.SelectObject(0, 1);
    EXPECT_EQ(g.CombineText(), 1);
    ASSERT_EQ(g.GetObjectCnt(), 2);
    auto* t = static_cast<CCptDrawText*>(g.GetObjectW(0));
    EXPECT_EQ(Text(t), u"abcd");
    EXPECT_EQ(t->GetLength(), 4);
    EXPECT_EQ(g.GetActiveObjectCnt(), 1);
    EXPECT_EQ(g.GetActiveObject(0), t);
}

TEST_F(CptDrawGroupText, CombineTextRefusesAnythingButTexts)
{
    CTextGroup g;
    g.AddText(u"ab");
    g.AddGroup(new CCptDrawPicture);
    g.SelectObject(0, 1);
    g.SelectObject(1, 1);
    // One picture in the selection refuses the whole command, so the text, the member count and
    // the selection must be unchanged.
    EXPECT_EQ(g.CombineText(), 0);
    EXPECT_EQ(g.GetObjectCnt(), 2);
    EXPECT_EQ(g.GetActiveObjectCnt(), 2);
    EXPECT_EQ(Text(static_cast<CCptDrawText*>(g.GetObjectW(0))), u"ab");
}

TEST_F(CptDrawGroupText, SetTextDir2TurnsEachTextAndTakesTheMatchingJustification)
{
    CTextGroup g;
    CCptDrawText* t = g.AddText(u"ab");
    g.SelectObject(0, 0);
    // Each call flips the direction of the text. The first argument is the justification for
    // direction 0, the second for direction 1, so the same call made twice gives 2 and then 1.
    EXPECT_EQ(g.SetTextDir2(1, 2), 1);
    EXPECT_EQ(t->GetDir(), 1);
    EXPECT_EQ(t->GetHJustified(), 2);
    EXPECT_EQ(g.SetTextDir2(1, 2), 1);
    EXPECT_EQ(t->GetDir(), 0);
    EXPECT_EQ(t->GetHJustified(), 1);
    EXPECT_EQ(t->GetDrawText()->GetDir(), 0);
}

TEST_F(CptDrawGroupText, JustificationChangesReanchorTheBase)
{
    // The widest line runs from (10, 20) to (111, 61).
    const struct { LONG nOld, nNew; bool bMoved; double x, y; } cases[] = {
        {0, 2, true, 60, 40}, {0, 1, true, 111, 61}, {2, 0, true, 10, 20},
        {1, 0, true, 111, 61}, {1, 2, true, 60, 40}, {1, 1, false, 0, 0}, {3, 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nOld << " to " << c.nNew);
        double x = 0, y = 0;
        // Justification 0 anchors at the start corner, 1 at the end corner and 2 halfway, with the
        // half cut off: (10 + 111) / 2 = 60 and (20 + 61) / 2 = 40. An unchanged or unknown value
        // returns false, and x and y are then not looked at.
        ASSERT_EQ(CCptDrawGroup::ReanchorBase(c.nOld, c.nNew, 10, 20, 111, 61, x, y), c.bMoved);
        if (c.bMoved) {
            EXPECT_EQ(x, c.x);
            EXPECT_EQ(y, c.y);
        }
    }
}

TEST_F(CptDrawGroupText, SetTextJustifiedKeepsTheTextInPlace)
{
    CTextGroup g;
    CCptDrawText* t = g.AddText(u"abc");
    t->Create();
    LONG a = t->GetFirstLineStartX(), b = t->GetFirstLineStartY();
    LONG c = t->GetFirstLineEndX(), d = t->GetFirstLineEndY();
    // Starts from the first line's corners and updates them to those of the widest line, which is
    // what the new base is measured against.
    t->GetMaxLineSize(a, b, c, d);
    g.SelectObject(0, 0);
    EXPECT_EQ(g.SetTextJustified(1), 1);
    EXPECT_EQ(t->GetJustified(), 1);
    EXPECT_EQ(t->GetBasePosX(), c);
    EXPECT_EQ(t->GetBasePosY(), d);
    // Setting the value the text already has changes nothing and returns 0.
    EXPECT_EQ(g.SetTextJustified(1), 0);
}

TEST_F(CptDrawGroupText, ReplaceTextCountsEveryTextThatDoesNotEndALine)
{
    CTextGroup g;
    g.AddText(u"ab");
    g.AddText(u"ab\n");
    g.AddText(u"cd");
    int nCounter = 0;
    EXPECT_EQ(g.ReplaceTextW(u"b", u"x", -1, &nCounter), 1);
    // The counter goes by texts, not by matches: "cd" is counted without containing "b", while
    // "ab\n" is not counted because it ends in a line break.
    EXPECT_EQ(nCounter, 2);
    g.SetLock(2);
    EXPECT_EQ(g.ReplaceTextW(u"a", u"y", -1, &nCounter), 0);
}

TEST_F(CptDrawGroupText, TextSubPixelMovesByTheFirstDescent)
{
    CTextGroup g;
    // One group serves both directions: the text from the first round is already drawn sub-pixel
    // and is passed over in the second.
    for (LONG nDir : {0, 1}) {
        SCOPED_TRACE(nDir);
        CCptDrawText* t = g.AddText(u"ag");
        t->SetDir(nDir);
        t->SetTextDrawMode(0);
        t->Create();
        const double x = t->GetBasePosX(), y = t->GetBasePosY();
        const LONG nDescent = t->GetTextDrawChar(0)->GetTextMetric().tmDescent;
        // With a descent of 0 the text would not move, and the checks below would show nothing.
        ASSERT_GT(nDescent, 0);
        EXPECT_EQ(g.TextSubPixel(), 1);
        EXPECT_EQ(t->GetTextDrawMode(), 1);
        // Direction 0 moves the base down by the descent, direction 1 moves it left by the same
        // amount.
        EXPECT_EQ(t->GetBasePosX() - x, nDir == 0 ? 0 : -nDescent);
        EXPECT_EQ(t->GetBasePosY() - y, nDir == 0 ? nDescent : 0);
        // Texts already drawn sub-pixel are left alone.
        EXPECT_EQ(g.TextSubPixel(), 0);
    }
}

TEST_F(CptDrawGroupText, FontSizeStepNeverReachesZero)
{
    CTextGroup g;
    CCptDrawText* t = g.AddText(u"ab");
    g.SelectObject(0, 0);
    const double d = t->GetCaretFontSize();
    EXPECT_EQ(g.SetFontSizeAdd(4), 1);
    EXPECT_EQ(t->GetCaretFontSize(), d + 4);
    // This step would land exactly on 0 and the next one far below it. Both are dropped, and the
    // size is kept rather than set to some minimum.
    g.SetFontSizeAdd(-(d + 4));
    EXPECT_EQ(t->GetCaretFontSize(), d + 4);
    g.SetFontSizeAdd(-1000);
    EXPECT_EQ(t->GetCaretFontSize(), d + 4);
}

TEST_F(CptDrawGroupText, DisplayStrings)
{
    CTextGroup g;
    g.AddText(u"hidden")->SetVisible(0);
    auto* inner = new CTextGroup;
    inner->AddText(u"inner");
    g.AddGroup(inner);
    g.AddText(u"last");
    // The hidden text is passed over, and the search goes into the nested group before it reaches
    // "last".
    EXPECT_EQ(std::u16string(g.GetItemFirstString().GetString()), u"inner");
    EXPECT_TRUE(g.GetItemSelectString().IsEmpty());
    g.SelectObject(2, 0);
    g.SelectObject(0, 1);
    // Members 2 and 0 are both selected, but the hidden one does not supply the string.
    EXPECT_EQ(std::u16string(g.GetItemSelectString().GetString()), u"last");
}

TEST_F(CptDrawGroupText, SetBasePosKeepsTheBlockOffsetOnlyForLaidOutLineFeedTexts)
{
    CCptDrawText empty;
    empty.SetLineFeed(1);
    empty.SetBasePos(15, 25);
    EXPECT_EQ(empty.GetDrawText()->GetBasePosX(), 15);
    // There is no layout yet whose offset could be kept, so the inner text gets exactly the same
    // base.
    EXPECT_EQ(empty.GetDrawText()->GetBasePosY(), 25);
    EXPECT_EQ(empty.GetBasePosX(), 15);

    CCptDrawText t;
    TypeText(t, u"ab");
    t.SetLineFeed(1);
    // Puts the inner text (3, 4) away from the outer base by hand. The move to (100, 200) has to
    // keep that distance, giving (103, 204).
    t.GetDrawText()->SetBasePos(t.GetBasePosX() + 3, t.GetBasePosY() + 4);
    t.SetBasePos(100, 200);
    EXPECT_EQ(t.GetDrawText()->GetBasePosX(), 103);
    EXPECT_EQ(t.GetDrawText()->GetBasePosY(), 204);
    EXPECT_EQ(t.GetBasePosY(), 200);
}

TEST_F(CptDrawGroupText, CopyTextAttributeClampsTheRubyAutoSize)
{
    // A size outside the range becomes 1.0 on either side: 0 is not kept as the smallest value but
    // replaced as well.
    const struct { double dSource, dCopied; } cases[] = {{0, 1.0}, {0.3, 0.3}, {1.5, 1.0}};
    for (const auto& c : cases) {
        CCptDrawText src, dst;
        src.SetRubyDefaultAutoFontSize(c.dSource);
        src.SetLineSpace(33);
        src.SetDir(1);
        src.SetFittingWidth(70);
        dst.CopyTextAttribute(&src);
        EXPECT_EQ(dst.GetRubyDefaultAutoFontSize(), c.dCopied);
        EXPECT_EQ(dst.GetLineSpace(), 33);
        EXPECT_EQ(dst.GetDir(), 1);
        // The inner text has its own direction, which has to follow the copy.
        EXPECT_EQ(dst.GetDrawText()->GetDir(), 1);
        EXPECT_EQ(dst.GetFittingWidth(), 70);
    }
}

TEST_F(CptDrawGroupText, SetTextPropertyTextBox)
{
    CCptDrawText src;
    // Three settings differ from the target's, so one copied without its flag would show up.
    src.SetTextBoxType(5);
    src.SetFittingWidth(40);
    src.SetLineSpace(21);
    {
        SCOPED_TRACE("type alone takes the target's body as its box");
        CCptDrawText t;
        TypeText(t, u"ab");
        t.Create();
        const tagDBLRECT body = t.GetBodyRect();
        ASSERT_LT(body.left, body.right);
        // Zeroed flags mean that nothing is copied; each block below raises just the ones it
        // tests.
        _KWK_UPDATE_TEXT_PROPERTY f{};
        f.nTextBoxType = 1;
        EXPECT_EQ(t.SetTextProperty(&src, &f), 1);
        EXPECT_EQ(t.GetTextBoxType(), 5);
        EXPECT_EQ(t.GetTextBoxLeft(), body.left);
        EXPECT_EQ(t.GetTextBoxRight(), body.right);
        EXPECT_EQ(t.GetLineSpace(), 10);  // not flagged
    }
    {
        SCOPED_TRACE("fitting width keeps a right-anchored box's right edge");
        CCptDrawText t;
        t.SetTextBoxType(3);
        t.SetTextBoxLeft(10);
        t.SetTextBoxRight(110);
        _KWK_UPDATE_TEXT_PROPERTY f{};
        f.nFittingWidth = 1;
        f.nLineSpace = 1;
        t.SetTextProperty(&src, &f);
        EXPECT_EQ(t.GetFittingWidth(), 40);
        EXPECT_EQ(t.GetTextBoxRight(), 110);
        // The right edge stays at 110, so the new width of 40 moves the left edge from 10 to 70.
        EXPECT_EQ(t.GetTextBoxLeft(), 70);
        EXPECT_EQ(t.GetLineSpace(), 21);
    }
}
