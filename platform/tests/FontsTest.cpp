#include "platform/FontSetup.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

namespace {

// The file fontconfig picks for a family name under the current set.
std::filesystem::path MatchFile(const char* pszFamily)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(pszFamily));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::filesystem::path file;
    FcChar8* pszFile = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &pszFile) == FcResultMatch) {
        std::error_code ec;
        file = std::filesystem::canonical(reinterpret_cast<const char*>(pszFile), ec);
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

} // namespace

TEST(Fonts, WindowsJapaneseFacesResolveToIpaFiles)
{
    ASSERT_TRUE(KwFontSetup(KW_SOURCE_DATA_DIR));
    const std::string gothic = "/usr/share/fonts/opentype/ipafont-gothic/";
    const std::string mincho = "/usr/share/fonts/opentype/ipafont-mincho/";
    const struct { const char* family; std::string file; } cases[] = {
        {"ＭＳ ゴシック", gothic + "ipag.ttf"},   {"MS Gothic", gothic + "ipag.ttf"},
        {"MS ゴシック", gothic + "ipag.ttf"},     // the half-width spelling 3D text asks for
        {"ＭＳ Ｐゴシック", gothic + "ipagp.ttf"}, {"MS PGothic", gothic + "ipagp.ttf"},
        {"ＭＳ 明朝", mincho + "ipam.ttf"},       {"MS Mincho", mincho + "ipam.ttf"},
        {"ＭＳ Ｐ明朝", mincho + "ipamp.ttf"},     {"MS PMincho", mincho + "ipamp.ttf"},
        {"MS UI Gothic", gothic + "ipagp.ttf"},   {"メイリオ", gothic + "ipagp.ttf"},
        {"Meiryo", gothic + "ipagp.ttf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        std::error_code ec;
        EXPECT_EQ(MatchFile(c.family), std::filesystem::canonical(c.file, ec));
    }
}

TEST(Fonts, SetupFindsTheDataFolderOrFails)
{
    EXPECT_FALSE(KwFontSetup("/nonexistent-kw-data"));
    // A relative folder is taken from the working folder, which tests run in
    // the build folder; its parent is the source tree when the build sits in it.
    const std::filesystem::path source(KW_SOURCE_DATA_DIR);
    const std::filesystem::path relative = std::filesystem::relative(source);
    if (!relative.empty()) {
        EXPECT_TRUE(KwFontSetup(relative.c_str()));
    }
    // Without an explicit folder the build's own or the source data folder is used.
    const char* pszSaved = std::getenv("KW_DATA_DIR");
    const std::string saved = pszSaved ? pszSaved : "";
    unsetenv("KW_DATA_DIR");
    EXPECT_TRUE(KwFontSetup());
    if (pszSaved) setenv("KW_DATA_DIR", saved.c_str(), 1);
    EXPECT_EQ(MatchFile("ＭＳ 明朝").filename(), "ipam.ttf");
}
