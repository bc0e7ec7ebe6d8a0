// The main dialog's work without windows: the offered font names, the
// targets of a programme path, the fonts found in the draw files, the em
// height behind a ratio and the sample of a face.
#include "tools/QvoFontChanger/FontExtraction.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/FontSetup.h"
#include "platform/GdiText.h"
#include "platform/tests/FilesTestSupport.h"
#include "tools/QvoFontChanger/tests/FontChangerTestSupport.h"

using namespace OVRIN::QvoFontChanger;
namespace fs = std::filesystem;

namespace {

// Builds an enumerated font entry with just the face, character set and weight filled in; the
// remaining members stay zero from the value initialisation.
ENUMLOGFONTW Record(const char16_t* pszFace, BYTE nCharSet, LONG nWeight = 400)
{
    ENUMLOGFONTW r {};
    r.elfLogFont.lfCharSet = nCharSet;
    r.elfLogFont.lfWeight = nWeight;
    // Stops at LF_FACESIZE - 1 units, so the last element keeps its zero and the face name is
    // terminated even when pszFace is too long.
    for (int i = 0; pszFace[i] && i < LF_FACESIZE - 1; ++i) r.elfLogFont.lfFaceName[i] = pszFace[i];
    return r;
}

// Joins the names with commas so that order and count show up in one string comparison. nMax cuts
// the list off, which lets a caller compare a known head when the rest depends on the fonts of the
// machine.
std::string Names(const std::vector<CString>& names, size_t nMax = 100)
{
    std::string str;
    for (size_t i = 0; i < names.size() && i < nMax; ++i) str += (i ? "," : "") + names[i].ToUtf8();
    return str;
}

class FontExtraction : public CTempRootTest {
protected:
    std::string P(const std::string& strLocal) const { return m_strRoot + "/" + strLocal; }
    CString C(const std::string& strLocal) const { return CString(P(strLocal)); }
};

} // namespace

TEST(FontExtractionNames, OneNamePerRunOfAFaceSortedByCodeUnits)
{
    InstalledFontList list;
    list.fonts = {
        Record(u"b", SHIFTJIS_CHARSET), Record(u"b", ANSI_CHARSET),   // one face, two character sets
        Record(u"Ｂ", ANSI_CHARSET),     Record(u"B", ANSI_CHARSET),
        Record(u"b", ANSI_CHARSET, 700),                              // another record of the face
        Record(u"a", ANSI_CHARSET),     Record(u"b", ANSI_CHARSET),   // met again later: kept
    };
    // Only neighbouring records of one face merge. The seven records give b, Ｂ, B, b, a, b,
    // because just the first two stand side by side, and the sort afterwards does not remove the
    // repeated b.
    CollectFaceNames(list);
    // Code unit order is B (0042), a (0061), b (0062), Ｂ (FF22): capitals come before small
    // letters and full-width forms last.
    EXPECT_EQ(Names(list.names), "B,a,b,b,b,Ｂ");
}

TEST_F(FontExtraction, InstalledFontsHaveNoVerticalFacesAndOnlyTheCommandLineGetsTheProgramFonts)
{
    KwFontSetup();
    InstalledFontList list;
    // The third argument is false here, so no program fonts are added and the count returned is 0.
    EXPECT_EQ(BuildInstalledFontList(list, nullptr, false, C("program/")), 0);
    ASSERT_FALSE(list.names.empty());
    // GDI marks the vertical variant of a face with a leading @.
    for (const CString& s : list.names) EXPECT_NE(s.GetAt(0), u'@') << s.ToUtf8();
    EXPECT_TRUE(std::is_sorted(list.names.begin(), list.names.end(),
                               [](const CString& a, const CString& b) { return a.str() < b.str(); }));
    // A copy, because the next call fills the same list again and the old contents are needed for
    // comparison.
    const std::vector<CString> installed = list.names;

    // Two of the six program fonts are there.
    const char* pszFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
    // The checks above need no font file and have already run when the test is skipped here.
    if (!fs::exists(pszFont)) GTEST_SKIP() << "no IPA Gothic to stand in for the program's fonts";
    fs::create_directories(P("program/R_FONT"));
    fs::copy_file(pszFont, P("program/R_FONT/IDF_NIS_M8.ttf"));
    fs::copy_file(pszFont, P("program/R_FONT/IDF_MORI_FOLKB.ttf"));
    // The result counts the font files found, 2, not the names added. The ten entries in front are
    // fixed: nine face names and a line of dashes, present although only two files exist.
    EXPECT_EQ(BuildInstalledFontList(list, nullptr, true, C("program/")), 2);
    // Must be an ASSERT: the std::equal below walks installed.size() entries from the tenth on and
    // would run past the end of a shorter list.
    ASSERT_EQ(list.names.size(), installed.size() + 10);
    EXPECT_EQ(Names(list.names, 10),
              "TT-JTCウインM8N,TT-JTCウインM8N_P,TT-JTCナミキPOP-UN,TT-JTCナミキPOP-UN_P,TT-ｳｲﾝｸｽ-L10-S10N,"
              "TT-ｳｲﾝｸｽ-L10-S10N_P,TT-フォーク B,TTG-常改新丸ゴ M,TT-UD新ゴ DB,----------");
    EXPECT_TRUE(std::equal(installed.begin(), installed.end(), list.names.begin() + 10));
}

TEST_F(FontExtraction, ProgrammeTargetsNeedALineFolderAndThenTakeEveryDotTFolder)
{
    fs::create_directories(P("prog/Day1.TX"));
    fs::create_directories(P("prog/Day1x.T1A"));   // another programme
    const CString strPath = C("prog/Day1");
    // Day1.TX matches the programme but is not a line folder, and Day1x.T1A only shares the first
    // letters, so neither makes Day1 a valid target.
    EXPECT_FALSE(IsValidTarget(strPath, true));
    EXPECT_TRUE(IsValidTarget(C("prog"), false));
    EXPECT_FALSE(IsValidTarget(C("prog/none"), false));

    fs::create_directories(P("prog/Day1.t1a"));   // found as .T1A
    EXPECT_TRUE(IsValidTarget(strPath, true));
    // Once a line folder exists, Day1.TX is taken as well. The small t does not push .t1a behind
    // .TX, as plain code unit order would.
    EXPECT_EQ(Names(GetTargetFolders(strPath, true)), P("prog/Day1.t1a") + "," + P("prog/Day1.TX"));
    // Outside programme mode the path is handed back as it is; prog/Day1 itself was never created.
    EXPECT_EQ(Names(GetTargetFolders(strPath, false)), P("prog/Day1"));
}

TEST_F(FontExtraction, FontsOfAllTargetsOnceInCodeUnitOrder)
{
    using fctest::DrawFile;
    fctest::WriteFile(P("p.T1A/A001.qvo"), DrawFile({{{"ＭＳ ゴシック", 24}, {"Zeta", 10}}}));
    fctest::WriteFile(P("p.T1A/sub/B002.qvo"), DrawFile({{{"Alpha", 24}}, {{"", 10}}}));
    fctest::WriteFile(P("p.T2A/C003.qvo"), DrawFile({{{"Zeta", 12}, {"Alpha", 12}}}));
    fctest::WriteFile(P("p.T2A/Title.qvo"), DrawFile({{{"Skipped", 12}}}));   // not a programme name
    fctest::WriteFile(P("p.T2A/D004.qvo"), "");                              // does not load
    fctest::CLogCatcher log;
    // Zeta and Alpha occur in both folders and come out once, the file in the subfolder is read
    // too, and the empty font name of B002 is left out.
    const std::vector<CString> names = ExtractFontNames({C("p.T1A"), C("p.T2A")}, true);
    EXPECT_EQ(Names(names), "Alpha,Zeta,ＭＳ ゴシック");
    EXPECT_TRUE(log.Has("2 0 |Error loading QVO file: "));
    // A001, B002, C003 and D004. The line is logged even for D004, which fails to load, while
    // Title.qvo is dropped by its name before that.
    EXPECT_EQ(log.Count("Processing QVO file: "), 4);
    EXPECT_TRUE(ExtractFontNames({}, true).empty());
    // Folder mode takes any draw-file name.
    EXPECT_EQ(Names(ExtractFontNames({C("p.T2A")}, false)), "Alpha,Skipped,Zeta");
}

TEST(FontExtractionMetrics, EmHeightAndRatio)
{
    KwFontSetup();
    const int nEm = MeasureEmHeight(nullptr, u"IPAGothic");
    // The cell is 100 high; the em is the cell without its internal leading.
    EXPECT_GT(nEm, 60);
    EXPECT_LE(nEm, 100);
    // Height 0 is the sign for a face that was not found.
    EXPECT_EQ(MeasureEmHeight(nullptr, u"No Such Face 42"), 0);
    const struct { const char* what; const char16_t* from; const char16_t* to; double ratio; } cases[] = {
        {"no replacement", u"IPAGothic", u"", 1.0},
        {"the same face", u"IPAGothic", u"IPAGothic", 1.0},
        {"a replacement that is not found", u"IPAGothic", u"No Such Face 42", 1.0},
        {"a font that is not found", u"No Such Face 42", u"IPAGothic", 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The entry goes in with ratio 0.0, so 1.0 must come from the computation. With either
        // face missing, whose height would be 0, the ratio falls back to 1.0 and sizes stay as
        // they are.
        EXPECT_DOUBLE_EQ(ComputeHeightRatio({c.from, c.to, 0.0}, nullptr), c.ratio);
    }
}

TEST(FontExtractionMetrics, SampleTextFollowsTheCharacterSet)
{
    KwFontSetup();
    const struct { const char* what; const char16_t* face; BYTE charset; const char* text; } cases[] = {
        {"a Japanese face", u"IPAGothic", SHIFTJIS_CHARSET, "漢字ひらがなカタカナＡｈｉｊ０１２３Ahij0124"},
        {"a Latin face", u"DejaVu Sans", ANSI_CHARSET, "ABCMabchijmy0124"},
        {"a face not found", u"No Such Face 42", SHIFTJIS_CHARSET, "漢字ひらがなカタカナＡｈｉｊ０１２３Ahij0124"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // For an unknown face the sample falls back to the Japanese text and character set, yet
        // the record keeps the face name that was asked for.
        const FontSample s = MakeFontSample(nullptr, c.face);
        EXPECT_EQ(s.lf.lfCharSet, c.charset);
        EXPECT_EQ(s.strText.ToUtf8(), c.text);
        EXPECT_EQ(s.lf.lfHeight, 26);
        EXPECT_EQ(CString(s.lf.lfFaceName), c.face);
    }
}
