// The output program's arguments: the fields of its comma line, the output
// path's parts under both name rules, the checks of an unattended run and
// the operator dialog's translations.
#include "tools/CptOutput/CptOutputArgs.h"

#include <gtest/gtest.h>

namespace {

// Takes a line through the steps in the order they depend on each other. The path is cleaned
// before it is cut, so the folder and name come out with the replaced characters; size and time
// code come last because they are worked out from the raw fields.
CCptOutputSettings Parsed(const CString& strLine, int nArgMode = 0, int nRule = 0)
{
    CCptOutputSettings s;
    s.nOutputFileNameRules = nRule;
    ReadCommandLineFields(strLine, nArgMode, s);
    s.dst = CleanOutputPath(s.dst);
    // With no output path the folder, name, digits and extension keep the defaults of the
    // settings.
    if (!s.dst.IsEmpty())
        ParseOutputPath(s.dst, nRule, s.outputFolder, s.outputFName, s.outputDigit, s.outputStart, s.outputExt);
    DeriveSizeAndTimeCode(s);
    return s;
}

} // namespace

TEST(CptOutputArgs, EditorLineGivesEveryField)
{
    // Field 0 is the program's own path, so the window is field 1, the source field 3 and the
    // output path field 4. In this layout the time code is field 15, empty here, and the quality
    // field 16.
    const CCptOutputSettings s = Parsed(u"C:\\kw\\CptOutput,3,0,C:\\a\\b.dat,D:\\out\\cap00010.tga,0,0xFF000000,1,1,1920,"
                                        u"1080,0,0,0,0,,7,A1.wav,\"A,2.wav\",A3.wav,A4.wav");
    EXPECT_EQ(s.window, 3);
    EXPECT_EQ(s.mode, 0);
    EXPECT_EQ(s.src, CString(u"C:\\a\\b.dat"));
    EXPECT_EQ(s.outputFolder, CString(u"D:\\out\\"));
    EXPECT_EQ(s.outputFName, CString(u"cap"));
    EXPECT_EQ(s.outputDigit, 5);
    EXPECT_EQ(s.outputStart, 10);
    EXPECT_EQ(s.outputExt, CString(u".tga"));
    EXPECT_EQ(s.fileColor, 0xFF000000u);
    EXPECT_EQ(s.formatMode, 1);
    // Field 8 carries two settings in one number: 0 is percent and 1 pixels, both without the
    // aspect; 2 is percent and 3 pixels, both with it.
    EXPECT_EQ(s.sizeMode, 1);
    EXPECT_EQ(s.sizeAspect, 0);
    EXPECT_EQ(s.widthScale, 1920);
    EXPECT_EQ(s.heightScale, 1080);
    EXPECT_EQ(s.MXFQuality, 7);
    // The quotes keep the comma inside the field and are dropped, so the audio names after it do
    // not shift by one.
    EXPECT_EQ(s.MXFAudio2, CString(u"A,2.wav"));
    EXPECT_EQ(s.MXFAudio4, CString(u"A4.wav"));

    // The other layout moves the quality to field 14 and has no wait and
    // no time code; a short line leaves the missing fields empty.
    const CCptOutputSettings t = Parsed(u"p,1,0,s.dat,D:\\o\\x.tga,0,0,0,0,50,50,0,0,0,9,q.wav,10:00:00.00", 1);
    EXPECT_EQ(t.MXFQuality, 9);
    EXPECT_EQ(t.MXFAudio1, CString(u"q.wav"));
    // Fields go by position, not by form: field 16 is the second audio name here although it holds
    // what looks like a time code.
    EXPECT_EQ(t.MXFAudio2, CString(u"10:00:00.00"));
    EXPECT_EQ(t.MXFAudio3, CString());
    EXPECT_EQ(t.optWait, 0);
    EXPECT_TRUE(t.timeCode.IsEmpty());
}

TEST(CptOutputArgs, NumbersColoursAndTimeCodes)
{
    // Colours are hexadecimal with or without a prefix, so "12zz" gives 0x12, and one too wide
    // stops at 0xFFFFFFFF. In percent mode a size of zero or below becomes 100 (-5 gives 100, 30
    // stays 30), while in pixel mode 0 stays 0. A decimal too large stops at 2147483647, and the
    // incomplete time code "1:00" gives zeros.
    const struct { const char* what; const char16_t* line; DWORD color; int sizeMode, aspect, w, h, hour, minute, frame; } cases[] = {
        {"colour bare", u"p,1,0,s,d,0,FF000000,0,3,0,0,0,0,0,0,10:00:00.00", 0xFF000000, 1, 1, 0, 0, 10, 0, 0},
        {"colour 0x", u"p,1,0,s,d,0,0xFF000000,0,2,-5,50,0,0,0,0,01:02:03.04", 0xFF000000, 0, 1, 100, 50, 1, 2, 4},
        {"colour x after blanks", u"p,1,0,s,d,0, xFF000000,0,0,0,0,0,0,0,0,1:00", 0xFF000000, 0, 0, 100, 100, 0, 0, 0},
        {"colour too wide holds", u"p,1,0,s,d,0,123456789AB,0,0,30,0,0,0,0,0,", 0xFFFFFFFF, 0, 0, 30, 100, 0, 0, 0},
        {"numbers stop at a letter", u"p,1,0,s,d,0,12zz,0,1,640px,99999999999,0,0,0,0,", 0x12, 1, 0, 640, 2147483647, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CCptOutputSettings s = Parsed(c.line);
        EXPECT_EQ(s.fileColor, c.color);
        EXPECT_EQ(s.sizeMode, c.sizeMode);
        EXPECT_EQ(s.sizeAspect, c.aspect);
        EXPECT_EQ(s.widthScale, c.w);
        EXPECT_EQ(s.heightScale, c.h);
        EXPECT_EQ(s.nHour, c.hour);
        EXPECT_EQ(s.nMinute, c.minute);
        EXPECT_EQ(s.nFrame, c.frame);
    }
}

TEST(CptOutputArgs, OutputPathParts)
{
    // Rule 0 takes the number from the end of the name, rule 1 from its start. Where that end has
    // no digits the count falls back to 5 and the first number to 0. Movies keep their digits in
    // the name under both rules. A path without a name gives 0 digits, a count that
    // IsValidArguments refuses.
    const struct { const char* what; const char16_t* dst; int rule; const char16_t *folder, *name; int digit, start; const char16_t* ext; } cases[] = {
        {"digits after the name", u"D:\\out\\cap00010.tga", 0, u"D:\\out\\", u"cap", 5, 10, u".tga"},
        {"rule: digits before", u"D:\\out\\0007cap.jpg", 1, u"D:\\out\\", u"cap", 4, 7, u".jpg"},
        {"rule: trailing digits are name", u"D:\\out\\cap0007.jpg", 1, u"D:\\out\\", u"cap0007", 5, 0, u".jpg"},
        {"movie, rule 0", u"D:\\out\\clip.MXF", 0, u"D:\\out\\", u"clip", 5, 0, u".MXF"},
        {"movie, rule 1", u"D:\\out\\12clip34.MXF", 1, u"D:\\out\\", u"12clip34", 5, 0, u".MXF"},
        {"movie kind without case", u"D:\\o\\m.TOSHIBAmxf", 0, u"D:\\o\\", u"m", 5, 0, u".TOSHIBAmxf"},
        {"all digits", u"D:\\o\\0012.tga", 0, u"D:\\o\\", u"", 4, 12, u".tga"},
        {"no digits", u"D:\\o\\cap.tga", 0, u"D:\\o\\", u"cap", 5, 0, u".tga"},
        {"no name", u"D:\\o\\.tga", 0, u"D:\\o\\", u"", 0, 0, u".tga"},
        {"huge number holds", u"/o/c99999999999999.tga", 0, u"/o/", u"c", 14, 2147483647, u".tga"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CString folder, name, ext;
        // No case expects -1, so an output that ParseOutputPath left unset would show.
        int digit = -1, start = -1;
        ParseOutputPath(c.dst, c.rule, folder, name, digit, start, ext);
        EXPECT_EQ(folder, CString(c.folder));
        EXPECT_EQ(name, CString(c.name));
        EXPECT_EQ(digit, c.digit);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(ext, CString(c.ext));
    }
    // Characters no file name can hold take their full-width forms in the
    // folder and the name; separators, the drive and the extension stay.
    EXPECT_EQ(CleanOutputPath(u"D:\\o:1/x\\a:b?c*<|>\"d;e,f\tg.tga"), CString(u"D:\\o：1/x\\a：b？c＊＜｜＞”d；e，f g.tga"));
}

TEST(CptOutputArgs, UnattendedChecks)
{
    CCptOutputSettings good;
    good.mode = 0;
    good.src = u"C:\\a\\b.dat";
    good.outputFolder = u"D:\\out\\";
    good.outputDigit = 5;
    good.sizeMode = 0;
    good.widthScale = good.heightScale = 100;
    // The total must exceed both blanks together: 10 against 5 + 5 is refused, 11 passes. Two
    // blanks of 2147483647 added in 32 bits would wrap to -2 and slip under a total of 100, so the
    // sum must not wrap. A count (mode 2) needs no folder, and the size limits depend on the size
    // mode.
    const struct { const char* what; void (*change)(CCptOutputSettings&); bool valid; } cases[] = {
        {"as is", [](CCptOutputSettings&) {}, true},
        {"total equal to the blanks", [](CCptOutputSettings& s) { s.optTotal = 10, s.optTopBlank = 5, s.optBottomBlank = 5; }, false},
        {"total above the blanks", [](CCptOutputSettings& s) { s.optTotal = 11, s.optTopBlank = 5, s.optBottomBlank = 5; }, true},
        {"blanks that would wrap", [](CCptOutputSettings& s) { s.optTotal = 100, s.optTopBlank = s.optBottomBlank = 2147483647; }, false},
        {"pixel 0 x 0", [](CCptOutputSettings& s) { s.sizeMode = 1, s.widthScale = s.heightScale = 0; }, true},
        {"pixel width 7681", [](CCptOutputSettings& s) { s.sizeMode = 1, s.widthScale = 7681; }, false},
        {"pixel height 4321", [](CCptOutputSettings& s) { s.sizeMode = 1, s.heightScale = 4321; }, false},
        {"percent width 101", [](CCptOutputSettings& s) { s.widthScale = 101; }, false},
        {"mode 3", [](CCptOutputSettings& s) { s.mode = 3; }, false},
        {"mode -1", [](CCptOutputSettings& s) { s.mode = -1; }, false},
        {"empty source", [](CCptOutputSettings& s) { s.src.Empty(); }, false},
        {"empty folder", [](CCptOutputSettings& s) { s.outputFolder.Empty(); }, false},
        {"empty folder in a count", [](CCptOutputSettings& s) { s.mode = 2, s.outputFolder.Empty(); }, true},
        {"no digits", [](CCptOutputSettings& s) { s.outputDigit = 0; }, false},
        {"file mode 5", [](CCptOutputSettings& s) { s.fileMode = 5; }, false},
        {"format mode 4", [](CCptOutputSettings& s) { s.formatMode = 4; }, false},
        {"negative blank", [](CCptOutputSettings& s) { s.optBottomBlank = -1; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCptOutputSettings s = good;
        c.change(s);
        EXPECT_EQ(IsValidArguments(s), c.valid);
    }
}

TEST(CptOutputArgs, InputDialogTranslations)
{
    // The choice is the digits less 3, held between 0 and 5: 7 gives 4, 12 gives 5. Zero digits
    // means none were given and picks five digits, choice 2.
    const struct { int digits; int choice; } digitCases[] = {{0, 2}, {1, 0}, {3, 0}, {4, 1}, {7, 4}, {8, 5}, {12, 5}};
    for (const auto& c : digitCases) {
        SCOPED_TRACE(c.digits);
        CCptOutputSettings s;
        s.outputDigit = c.digits;
        EXPECT_EQ(ToInputValues(s).nDigitChoice, c.choice);
    }
    // The choice is (100 - percent) / 10 rounded down: 85 gives 15 / 10 = 1, and 1 gives 99 / 10 =
    // 9.
    const struct { int percent; int choice; } percentCases[] = {{100, 0}, {91, 0}, {90, 1}, {85, 1}, {81, 1}, {80, 2}, {1, 9}};
    for (const auto& c : percentCases) {
        SCOPED_TRACE(c.percent);
        CCptOutputSettings s;
        s.widthScale = s.heightScale = c.percent;
        EXPECT_EQ(ToInputValues(s).nWidthChoice, c.choice);
    }
    // Extensions match without regard to case; an unknown one such as ".png" falls back to the
    // first choice.
    const struct { const char16_t* ext; int choice; } extCases[] = {
        {u".TGA", 0}, {u".jpg", 1}, {u".Bmp", 2}, {u".avi", 3}, {u".mov", 4}, {u".GVHQ", 5}, {u".MXF", 6}, {u".png", 0}};
    for (const auto& c : extCases) {
        CCptOutputSettings s;
        s.outputExt = c.ext;
        EXPECT_EQ(ToInputValues(s).nExtChoice, c.choice) << CString(c.ext).ToUtf8();
    }

    // Pixel mode: no size is the full HD frame; the aspect box starts
    // cleared whatever the line said.
    CCptOutputSettings pixel;
    pixel.sizeMode = 1;
    pixel.sizeAspect = 1;
    const CCptOutputInputValues v = ToInputValues(pixel);
    EXPECT_EQ(v.nWidthPixel, 1920);
    EXPECT_EQ(v.nHeightPixel, 1080);
    EXPECT_EQ(v.bAspect, 0);

    // Back from the dialog: choices become numbers, ".MXF" becomes ".mxf".
    CCptOutputInputValues chosen = v;
    // Choice 5 means 5 + 3 = 8 digits. Below, width choice 3 means 100 - 3 * 10 = 70 percent, and
    // a height with nothing chosen (-1) becomes 100.
    chosen.nDigitChoice = 5;
    chosen.nExtChoice = 6;
    chosen.nSizeRadio = 0;
    chosen.nWidthChoice = 3;
    chosen.nHeightChoice = -1;
    chosen.bAspect = 1;
    CCptOutputSettings back;
    FromInputValues(chosen, back);
    EXPECT_EQ(back.outputDigit, 8);
    EXPECT_EQ(back.outputExt, CString(u".mxf"));
    EXPECT_EQ(back.sizeMode, 0);
    EXPECT_EQ(back.widthScale, 70);
    EXPECT_EQ(back.heightScale, 100);
    EXPECT_EQ(back.sizeAspect, 1);
}
