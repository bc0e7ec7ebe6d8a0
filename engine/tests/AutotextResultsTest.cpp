/*
 * Checks how CAutotext turns a target's template into its result text, for plain substitution,
 * visibility and numbers. Most tests fill a record list with name and value pairs, build a target,
 * call UpdateTargetResult and compare both the return value and strResult. Records replace [name]
 * marks in list order, so the order given to MakeAutotext matters. The later tests call the
 * expression and number routines directly, to check nesting, accepted spellings and the position
 * each parser leaves behind.
 */
#include "engine/scenestore/Autotext.h"

#include <gtest/gtest.h>

#include "platform/CodePage.h"

namespace {

struct CValue {
    const char16_t* pszName;
    const char16_t* pszValue;
};

// Adds the records in the order given; AutotextResults.SubstitutionFollowsTheListOrder depends on
// that.
CAutotext MakeAutotext(std::initializer_list<CValue> values)
{
    CAutotext autotext;
    for (const CValue& value : values) {
        AUTOTEXT_EXTDATA_DATA data;
        data.strName = value.pszName;
        data.strValue = value.pszValue;
        autotext.AddExdata(data);
    }
    return autotext;
}

// The number formatting fields of a target, in the record's order.
struct CNumberFormat {
    // The case tables fill these fields by position, so reordering them changes the meaning of
    // every row: {0, 0, 3, 1} asks for three integer digits and one decimal. Fields left out stay
    // 0.
    int32_t nRoundMode = 0;
    int32_t nRoundDigits = 0;
    int32_t nIntDigits = 0;
    int32_t nDecimals = 0;
    int32_t nGroupSize = 0;
    char16_t chSeparator = 0;
};

AUTOTEXT_TARGET_DATA MakeNumber(const char16_t* pszTemplate, const CNumberFormat& format)
{
    AUTOTEXT_TARGET_DATA target;
    target.dwType = 2;
    target.strTemplate = pszTemplate;
    target.nRoundMode = format.nRoundMode;
    target.nRoundDigits = format.nRoundDigits;
    target.nIntDigits = format.nIntDigits;
    target.nDecimals = format.nDecimals;
    target.nGroupSize = format.nGroupSize;
    target.chGroupSeparator = format.chSeparator;
    // A leftover result, so that a failing update is seen to clear the text and not just leave it
    // alone.
    target.strResult = u"stale";
    return target;
}

} // namespace

TEST(AutotextResults, SubstitutionFollowsTheListOrder)
{
    // The first value names the second record, which replaces it in turn;
    // the second value names the first, which has already had its turn.
    CAutotext autotext = MakeAutotext({{u"a", u"<[b]>"}, {u"b", u"B[a]"}});
    AUTOTEXT_TARGET_DATA target;
    // The turn of a gives "<[b]>/[b]/[c]", then the turn of b gives "<B[a]>/B[a]/[c]". [c] has no
    // record and stays as written.
    target.strTemplate = u"[a]/[b]/[c]";
    for (uint32_t dwType : {1u, 5u}) {
        target.dwType = dwType;
        EXPECT_EQ(autotext.UpdateTargetResult(target), 1);
        EXPECT_EQ(target.strResult, u"<B[a]>/B[a]/[c]");
    }
    target.dwType = 7;
    EXPECT_EQ(autotext.UpdateTargetResult(target), 0);
    EXPECT_EQ(target.strResult, u"");
}

TEST(AutotextResults, VisibilityComparesExactly)
{
    CAutotext autotext = MakeAutotext({{u"v", u"晴れ"}});
    // Mode 0 shows on equal texts and mode 1 hides on them. The trailing space in the second row
    // is enough to make the texts differ.
    const struct {
        const char16_t* pszB;
        uint32_t dwMode;
        const char16_t* pszResult;
    } cases[] = {
        {u"晴れ", 0, u"表示する"}, {u"晴れ ", 0, u"表示しない"},
        {u"晴れ", 1, u"表示しない"}, {u"雨", 2, u"表示する"},
    };
    for (const auto& c : cases) {
        AUTOTEXT_TARGET_DATA target;
        target.dwType = 6;
        target.strVisibleA = u"[v]";
        target.strVisibleB = c.pszB;
        target.dwVisibleMode = c.dwMode;
        EXPECT_EQ(autotext.UpdateTargetResult(target), 1);
        EXPECT_EQ(target.strResult, c.pszResult);
        // IsVisible is asked after the update, when the result text is in place. The string_view
        // makes this a comparison of characters; two plain pointers would compare addresses.
        EXPECT_EQ(CAutotext::IsVisible(&target), c.pszResult == std::u16string_view(u"表示する") ? 1 : 0);
    }
}

TEST(AutotextResults, NumberTargets)
{
    CAutotext autotext = MakeAutotext({{u"a", u"25"}, {u"b", u"200"}, {u"t", u"abc"}, {u"h", u" 0x10 units"}});
    // Worked rows: 25*100/200 is 12.5. Mode 1 rounds halves away from zero, mode 2 rounds up and
    // mode 3 down, so -2.5 gives -3, -2 and -3. With mode 3 and one digit, 1.25 becomes 1.2, which
    // two decimals show as 1.20. Rounding digits of -2 work on hundreds: 1234 gives 1200. The
    // minus sign counts towards the integer digits, so -5 with three of them is -05.0. Fill zeros
    // are added before grouping: 12 becomes 00012 and then 00,012.
    const struct {
        const char* what;
        const char16_t* pszTemplate;
        CNumberFormat format;
        int nResult;
        const char16_t* pszResult;
    } cases[] = {
        {"values in an expression", u"[a]*100/[b]", {0, 0, 0, 1}, 1, u"12.5"},
        {"an unreferenced non-number does not matter", u"[a]+1", {}, 1, u"26"},
        {"a referenced non-number fails", u"[t]+1", {}, 0, u""},
        {"hexadecimal value with trailing text passes the test", u"[h]", {}, 1, u"10"},
        {"division by zero", u"10/(5-5)", {}, 0, u""},
        {"minus before a parenthesis", u"-(3)", {}, 0, u""},
        {"missing closing parenthesis", u"(1+2", {}, 0, u""},
        {"empty after cleaning", u"abc", {}, 0, u""},
        {"minus directly before a digit", u"2*-3", {}, 1, u"-6"},
        {"the rest after an expression is ignored", u"3)4", {}, 1, u"3"},
        {"nesting within the bound", u"((((((((((((((((((((7))))))))))))))))))))", {}, 1, u"7"},
        {"left to right", u"8-2-1", {}, 1, u"5"},
        {"one point per number", u"1.5.5", {}, 1, u"1.5"},
        {"full-width digits and full stop", u"１２．５", {}, 1, u"12.5"},
        {"group separators are dropped", u"1,234", {}, 1, u"1234"},
        {"mode 1 at 2.5", u"2.5", {1}, 1, u"3"},
        {"mode 1 at -2.5", u"-2.5", {1}, 1, u"-3"},
        {"mode 2 at 2.5", u"2.5", {2}, 1, u"3"},
        {"mode 2 at -2.5", u"-2.5", {2}, 1, u"-2"},
        {"mode 3 at 2.5", u"2.5", {3}, 1, u"2"},
        {"mode 3 at -2.5", u"-2.5", {3}, 1, u"-3"},
        {"mode 2 keeps a whole value", u"4", {2}, 1, u"4"},
        {"digits -2", u"1234", {1, -2}, 1, u"1200"},
        {"digits 1", u"1.25", {3, 1, 0, 2}, 1, u"1.20"},
        {"past the 32-bit range", u"5000000000.4", {1}, 1, u"5000000000"},
        {"decimals 0 on a whole value", u"12", {}, 1, u"12"},
        {"decimals 0 keeps one decimal", u"12.34", {}, 1, u"12.3"},
        {"minimum integer digits", u"5", {0, 0, 3, 1}, 1, u"005.0"},
        {"at most ten fill zeros", u"5", {0, 0, 20, 1}, 1, u"00000000005.0"},
        {"grouping", u"1234567.5", {0, 0, 0, 1, 3, u','}, 1, u"1,234,567.5"},
        {"grouping with fill zeros", u"12", {0, 0, 5, 0, 3, u','}, 1, u"00,012"},
        {"negative with fill zeros", u"-5", {0, 0, 3, 1}, 1, u"-05.0"},
        {"negative with grouping", u"-123456", {0, 0, 0, 0, 3, u','}, 1, u"-123,456"},
        {"a separator without a size does nothing", u"1234", {0, 0, 0, 0, 0, u','}, 1, u"1234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AUTOTEXT_TARGET_DATA target = MakeNumber(c.pszTemplate, c.format);
        EXPECT_EQ(autotext.UpdateTargetResult(target), c.nResult);
        EXPECT_EQ(target.strResult, c.pszResult);
    }
}

TEST(AutotextResults, PrefixSuffixAndTheAllResult)
{
    CAutotext autotext = MakeAutotext({{u"p", u"7"}});
    AUTOTEXT_TARGET_DATA good = MakeNumber(u"[p]*2", {});
    good.strPrefix = u"約";
    good.strSuffix = u"人";
    AUTOTEXT_TARGET_DATA bad = MakeNumber(u"(", {});
    // The failing target goes first, so the second result proves that the update carries on after
    // a failure while still returning 0.
    autotext.AddTarget(bad);
    autotext.AddTarget(good);
    EXPECT_EQ(autotext.UpdateTargetResultAll(), 0);
    EXPECT_EQ(autotext.GetTarget(0).strResult, u"");
    EXPECT_EQ(autotext.GetTarget(1).strResult, u"約14人");   // computed after the failure
    autotext.DeleteTarget(0);
    EXPECT_EQ(autotext.UpdateTargetResultAll(), 1);
}

TEST(AutotextResults, DeepNestingFailsInsteadOfExhaustingTheStack)
{
    const std::u16string strDeep = std::u16string(100000, u'(') + u"1" + std::u16string(100000, u')');
    double dValue = 0;
    EXPECT_EQ(CAutotext::Calc(CString(strDeep), dValue), 0);
    // The depth limit is not pinned to a number: 200 levels must work and 100000 must be refused,
    // so a limit may lie anywhere between.
    const std::u16string strBound = std::u16string(200, u'(') + u"1" + std::u16string(200, u')');
    EXPECT_EQ(CAutotext::Calc(CString(strBound), dValue), 1);
}

TEST(AutotextResults, DecimalNumberTest)
{
    // A number at the start is enough, in any form shown here, and trailing text is ignored.
    // Values too large for a double fail, as do full-width digits, although a template may contain
    // those.
    const struct {
        const char16_t* text;
        int result;
    } cases[] = {
        {u"12", 1}, {u"  -1.5e3", 1}, {u"0x1p4", 1}, {u"inf", 1}, {u"NaN", 1}, {u"3 apples", 1},
        {u"", 0},   {u"abc", 0},      {u"1e999", 0}, {u"-1e999", 0}, {u"１２", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CAutotext::IsDecimalNumber(c.text), c.result) << kw::Utf16ToUtf8(c.text);
}

TEST(AutotextResults, ExpressionPartsAdvanceThePosition)
{
    // Positions count from 0: the factor (2+3) ends at 5, the term (2+3)*4 stops at 7 before the
    // minus, and the number at 8 ends at 9, the length of the text.
    const CString strText = u"(2+3)*4-1";
    int nPos = 0;
    double dValue = 0;
    ASSERT_EQ(CAutotext::Factor(strText, nPos, dValue), 1);
    EXPECT_EQ(nPos, 5);
    EXPECT_EQ(dValue, 5);
    nPos = 0;
    ASSERT_EQ(CAutotext::Term(strText, nPos, dValue), 1);
    EXPECT_EQ(nPos, 7);
    EXPECT_EQ(dValue, 20);
    nPos = 8;
    ASSERT_EQ(CAutotext::Number(strText, nPos, dValue), 1);
    EXPECT_EQ(nPos, 9);
    EXPECT_EQ(dValue, 1);
    EXPECT_EQ(CAutotext::RemoveInvalidCharacter(u"１ ２,a．(+)*/-9"), u"12.(+)*/-9");
}
