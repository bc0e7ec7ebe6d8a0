// The safe-area rules as one table of typed values, and the dialog run
// modally offscreen: typed boxes move the margins and rewrite the boxes the
// rules name, a box left shows its final value, and OK hands back the six
// values.

#include "editor/tools/SafetySettingDialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include <algorithm>
#include <iterator>

#include "editor/controls/CptDrawEdit.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/KitTestSupport.h"

namespace {

using Rules = CSafetySettingRules;

} // namespace

// Each row starts from six stored values, types one text into one box through OnChange, and checks
// the new values and the set of boxes to rewrite. The values run left, top, right, bottom,
// vertical line, horizontal line, all in percent. A new width is split evenly over both sides:
// width 98 over left 0 and right 10 has to gain 8, so 4 come off each. The left cannot go below 0,
// so the 4 it lacks also come off the right, which ends at 10 - 4 - 4 = 2.
TEST(SafetySettingRules, TypedValuesKeepTheMarginsInsideThePicture)
{
    const struct {
        const char* what;
        double before[6];
        Rules::Box box;
        // The percent sign is optional and empty text counts as 0. Reading stops at the first
        // character that is no part of a plain number, so "1e3" gives 1.
        const char16_t* pszTyped;
        double after[6];
        // One bit for each box whose text has to be replaced. The typed box is normally left out
        // so that the user's text stays, but a width or margin that had to be limited carries its
        // own bit, as with width 120 and left 150. An overall of 150 or a line of 120 is limited
        // without one.
        unsigned nRewrite;
    } cases[] = {
        {"width 80 takes 5 from each side", {5, 5, 5, 5, 50, 50}, Rules::BoxWidth, u"80", {10, 5, 10, 5, 50, 50},
         Rules::Bit(Rules::BoxOverall) | Rules::Bit(Rules::BoxLeft) | Rules::Bit(Rules::BoxRight)},
        {"width 98 takes the left's deficit from the right", {0, 5, 10, 5, 50, 50}, Rules::BoxWidth, u"98%",
         {0, 5, 2, 5, 50, 50}, Rules::Bit(Rules::BoxOverall) | Rules::Bit(Rules::BoxLeft) | Rules::Bit(Rules::BoxRight)},
        {"width 99.9 from 0.5 and 10", {0.5, 5, 10, 5, 50, 50}, Rules::BoxWidth, u"99.9",
         {0, 5, 0.1, 5, 50, 50}, Rules::Bit(Rules::BoxOverall) | Rules::Bit(Rules::BoxLeft) | Rules::Bit(Rules::BoxRight)},
        {"width 0 or empty centres both sides", {5, 5, 5, 5, 50, 50}, Rules::BoxWidth, u"", {50, 5, 50, 5, 50, 50},
         Rules::Bit(Rules::BoxOverall) | Rules::Bit(Rules::BoxLeft) | Rules::Bit(Rules::BoxRight)},
        {"width 120 leaves no margin and is rewritten", {5, 5, 5, 5, 50, 50}, Rules::BoxWidth, u"120",
         {0, 5, 0, 5, 50, 50},
         Rules::Bit(Rules::BoxOverall) | Rules::Bit(Rules::BoxLeft) | Rules::Bit(Rules::BoxRight) | Rules::Bit(Rules::BoxWidth)},
        {"height moves top and bottom", {5, 5, 5, 5, 50, 50}, Rules::BoxHeight, u"70", {5, 15, 5, 15, 50, 50},
         Rules::Bit(Rules::BoxOverall) | Rules::Bit(Rules::BoxTop) | Rules::Bit(Rules::BoxBottom)},
        {"left 70 with right 40 gives right 30", {5, 5, 40, 5, 50, 50}, Rules::BoxLeft, u"70", {70, 5, 30, 5, 50, 50},
         Rules::Bit(Rules::BoxOverall) | Rules::Bit(Rules::BoxWidth) | Rules::Bit(Rules::BoxRight)},
        {"left 150 is limited and rewritten", {5, 5, 40, 5, 50, 50}, Rules::BoxLeft, u"150", {100, 5, 0, 5, 50, 50},
         Rules::Bit(Rules::BoxOverall) | Rules::Bit(Rules::BoxWidth) | Rules::Bit(Rules::BoxRight) | Rules::Bit(Rules::BoxLeft)},
        {"negative right is limited to 0", {5, 5, 5, 5, 50, 50}, Rules::BoxRight, u"-3", {5, 5, 0, 5, 50, 50},
         Rules::Bit(Rules::BoxOverall) | Rules::Bit(Rules::BoxWidth) | Rules::Bit(Rules::BoxLeft) | Rules::Bit(Rules::BoxRight)},
        {"bottom moves only the top", {5, 60, 5, 5, 50, 50}, Rules::BoxBottom, u"45.5%", {5, 54.5, 5, 45.5, 50, 50},
         Rules::Bit(Rules::BoxOverall) | Rules::Bit(Rules::BoxHeight) | Rules::Bit(Rules::BoxTop)},
        {"a margin typed as it was rewrites nothing", {5, 5, 5, 5, 50, 50}, Rules::BoxTop, u"5%", {5, 5, 5, 5, 50, 50}, 0},
        {"overall 80 gives four margins of 10", {1, 2, 3, 4, 50, 50}, Rules::BoxOverall, u"80", {10, 10, 10, 10, 50, 50},
         Rules::Bit(Rules::BoxWidth) | Rules::Bit(Rules::BoxHeight) | Rules::Bit(Rules::BoxLeft) | Rules::Bit(Rules::BoxRight) |
             Rules::Bit(Rules::BoxTop) | Rules::Bit(Rules::BoxBottom)},
        {"overall 150 leaves no margin", {1, 2, 3, 4, 50, 50}, Rules::BoxOverall, u"150", {0, 0, 0, 0, 50, 50},
         Rules::Bit(Rules::BoxWidth) | Rules::Bit(Rules::BoxHeight) | Rules::Bit(Rules::BoxLeft) | Rules::Bit(Rules::BoxRight) |
             Rules::Bit(Rules::BoxTop) | Rules::Bit(Rules::BoxBottom)},
        {"overall 0 is emptied", {5, 5, 5, 5, 50, 50}, Rules::BoxOverall, u"0", {5, 5, 5, 5, 50, 50}, Rules::s_nEmptyOverall},
        {"vertical line 120 is limited, its box kept", {5, 5, 5, 5, 50, 50}, Rules::BoxVertical, u"120",
         {5, 5, 5, 5, 100, 50}, 0},
        {"horizontal line below 0", {5, 5, 5, 5, 50, 50}, Rules::BoxHorizontal, u"-1", {5, 5, 5, 5, 50, 0}, 0},
        {"an exponent is not read", {5, 5, 5, 5, 50, 50}, Rules::BoxHorizontal, u"1e3", {5, 5, 5, 5, 50, 1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // OnChange works on m_dValue in place, so a shared object would make one row's result the
        // next row's start.
        Rules r;
        std::copy(std::begin(c.before), std::end(c.before), r.m_dValue);
        EXPECT_EQ(r.OnChange(c.box, c.pszTyped), c.nRewrite);
        // Sums such as 10 - 5.2 - 4.7 need not come out as exactly 0.1 in binary, hence the
        // tolerance.
        for (int i = 0; i < Rules::ValueCount; ++i) EXPECT_NEAR(r.m_dValue[i], c.after[i], 1e-9) << i;
    }
}

// Overall is worked out from the margins: four margins of 5 give 100 - 2 * 5 = 90. One differing
// margin is enough for it to return false.
TEST(SafetySettingRules, OverallShowsOnlyForFourEqualMargins)
{
    Rules r;
    double d = 0;
    std::fill(r.m_dValue, r.m_dValue + 4, 5.0);
    ASSERT_TRUE(r.Overall(&d));
    EXPECT_EQ(d, 90);
    r.m_dValue[Rules::Right] = 10;
    EXPECT_FALSE(r.Overall(&d));
    // Leading space and the percent sign are skipped. Text without digits and a null pointer both
    // read as 0, so an emptied box needs no case of its own.
    EXPECT_EQ(Rules::ReadNumber(u" 12.25%"), 12.25);
    EXPECT_EQ(Rules::ReadNumber(u"%"), 0);
    EXPECT_EQ(Rules::ReadNumber(nullptr), 0);
}

// The steps build on one another, each starting from the margins the last one left, so moving or
// dropping one changes the numbers expected after it.
TEST(SafetySettingDialog, TypedBoxesShowTheMarginsTheyMoveAndLeftBoxesTheirFinalValue)
{
    EnsureKitApplication();
    CSafetySettingDialog dlg;
    // The last value has more digits than its box shows. It appears as 45.1235% but must come back
    // as 45.12346, so showing a value may not write the rounded text back.
    const double start[6] = {5, 5, 5, 5, 50, 45.12346};
    std::copy(std::begin(start), std::end(start), dlg.m_dValue);
    auto text = [&dlg](Rules::Box b) { return EditFieldText(dlg.BoxEdit(b)); };
    // The lambda runs while the dialog is open, and RunBox returns the code given to EndDialog.
    const int nResult = RunBox(dlg, [&] {
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf16(u"セーフティ設定"));
        EXPECT_EQ(text(Rules::BoxOverall), "90%");
        EXPECT_EQ(text(Rules::BoxWidth), "90%");
        EXPECT_EQ(text(Rules::BoxHorizontal), "45.1235%");
        EXPECT_EQ(dlg.GetDlgItem(3401)->GetWindowText().str(), u"四角 : ");

        // Left 5 and right 10 leave a width of 85, and unequal margins empty the overall box. The
        // typed box keeps its bare 10, without a percent sign, while it is being edited.
        TypeInEdit(dlg.BoxEdit(Rules::BoxRight), "10");
        EXPECT_EQ(text(Rules::BoxOverall), "");
        EXPECT_EQ(text(Rules::BoxWidth), "85%");
        EXPECT_EQ(text(Rules::BoxRight), "10");

        // Going from 85 to 80 adds 2.5 to each side: 5 + 2.5 on the left and 10 + 2.5 on the
        // right.
        TypeInEdit(dlg.BoxEdit(Rules::BoxWidth), "80");
        EXPECT_EQ(text(Rules::BoxLeft), "7.5%");
        EXPECT_EQ(text(Rules::BoxRight), "12.5%");
        EXPECT_EQ(text(Rules::BoxWidth), "80");

        // The stored value is limited at once, while the text stays as typed for as long as the
        // box is being edited.
        TypeInEdit(dlg.BoxEdit(Rules::BoxVertical), "120");
        EXPECT_EQ(text(Rules::BoxVertical), "120");
        EXPECT_EQ(dlg.m_dValue[Rules::VerticalLine], 100);
        // Leaving the box shows the value it was limited to.
        TypeInEdit(dlg.BoxEdit(Rules::BoxOverall), "150");
        EXPECT_EQ(text(Rules::BoxVertical), "100%");
        EXPECT_EQ(text(Rules::BoxLeft), "0%");
        EXPECT_EQ(text(Rules::BoxHeight), "100%");
        EXPECT_EQ(text(Rules::BoxOverall), "150");
        // Top 4 against three margins of 0 makes them unequal again, so the typed 150 disappears.
        TypeInEdit(dlg.BoxEdit(Rules::BoxTop), "4");
        EXPECT_EQ(text(Rules::BoxOverall), "");
        dlg.EndDialog(IDOK);
    });
    EXPECT_EQ(nResult, IDOK);
    const double after[6] = {0, 4, 0, 0, 100, 45.12346};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(dlg.m_dValue[i], after[i]) << i;
}
