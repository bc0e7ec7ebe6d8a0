// A face name resolves to one face file whatever a program registered for
// itself, and whenever: two programs draw the same bold "ＭＳ ゴシック" text,
// one registering its resource fonts before the first text and one after,
// and their pixels are the same. The program's resource font here is a
// bold face whose family reads as the alias's target (IPA's proportional
// gothic renamed "IPA Gothic", weight 700), the one a bold request would
// otherwise prefer.
#include "engine/command/ResourceFont.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/objects/CptDrawText.h"
#include "engine/tests/ScopedEnv.h"
#include "platform/FontSetup.h"
#include "platform/Process.h"
#include "raster/KWFrameBuffer.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kChildVariable = "KW_RESOURCE_FONT_ORDER_CHILD";

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t Big(const std::string& s, size_t at, int nBytes)
{
    uint32_t n = 0;
    for (int i = 0; i < nBytes; ++i) n = n << 8 | uint8_t(s[at + size_t(i)]);
    return n;
}

// IPA's proportional gothic under the family "IPA Gothic" (the same length
// in both of its name encodings) with its weight class set to 700.
bool WriteLookAlike(const fs::path& target)
{
    std::string font = ReadAll("/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf");
    if (font.size() < 12) return false;
    const std::string from = "IPAPGothic", to = "IPA Gothic";
    auto wide = [](const std::string& s) {
        std::string w;
        for (char c : s) w += std::string(1, '\0') + c;
        return w;
    };
    for (const auto& [a, b] : {std::pair{from, to}, std::pair{wide(from), wide(to)}})
        for (size_t at = font.find(a); at != std::string::npos; at = font.find(a, at + b.size())) font.replace(at, a.size(), b);
    const uint32_t nTables = Big(font, 4, 2);
    for (uint32_t i = 0; i < nTables && 12 + 16 * (i + 1) <= font.size(); ++i) {
        if (font.compare(12 + 16 * i, 4, "OS/2") != 0) continue;
        const size_t nWeight = Big(font, 12 + 16 * i + 8, 4) + 4;
        if (nWeight + 2 > font.size()) return false;
        font[nWeight] = char(700 >> 8);
        font[nWeight + 1] = char(700 & 0xFF);
        std::ofstream(target, std::ios::binary) << font;
        return true;
    }
    return false;
}

// The pixels of a bold gothic caption text as the engine draws it.
std::string DrawText()
{
    CCptDrawText t;
    t.SetAntiByte(16);
    t.SetBasePos(40, 100);
    t.SetCaretFontName(u"ＭＳ ゴシック");
    t.SetCaretFontSize(60, 0);
    t.SetCaretFontBold(1);
    t.AddText(u"台風第十二号 ｶﾀｶﾅ abc");
    t.Create();
    CKWFrameBuffer fb(900, 160, 1);
    t.Draw(&fb, 0, 0);
    return std::string(reinterpret_cast<const char*>(fb.GetBufferDWord()), size_t(fb.GetWidth()) * fb.GetHeight() * 4);
}

} // namespace

// The child program's part, run only when the test below starts it:
// "<first|last>|<module folder>|<output file>".
TEST(ResourceFontOrder, ChildDrawsTheAlias)
{
    const char* pszTask = std::getenv(kChildVariable);
    if (!pszTask) GTEST_SKIP() << "started by ResourceFontOrder.TwoProgramsDrawTheSamePixels";
    const std::string task = pszTask;
    const size_t a = task.find('|'), b = task.find('|', a + 1);
    ASSERT_NE(b, std::string::npos);
    const bool bFirst = task.substr(0, a) == "first";
    const CString strModule(task.substr(a + 1, b - a - 1).c_str());
    ASSERT_TRUE(KwFontSetup());
    if (bFirst) ASSERT_EQ(CResourceFont::GetInstance().RegisterFonts(strModule), 1);
    std::string pixels = DrawText();
    if (!bFirst) {
        ASSERT_EQ(CResourceFont::GetInstance().RegisterFonts(strModule), 1);
        pixels = DrawText();
    }
    std::ofstream(task.substr(b + 1), std::ios::binary) << pixels;
}

TEST(ResourceFontOrder, TwoProgramsDrawTheSamePixels)
{
    const fs::path root = fs::path(::testing::TempDir()) / ("fontorder_" + std::to_string(::getpid()));
    fs::create_directories(root / "R_FONT");
    ASSERT_TRUE(WriteLookAlike(root / "R_FONT" / "IDF_NIS_M8.ttf"));
    const CString strProgram = KwGetModuleFolder() + u"/engine_tests";
    std::string aPixels[2];
    for (int i = 0; i < 2; ++i) {
        const char* pszOrder = i == 0 ? "first" : "last";
        SCOPED_TRACE(pszOrder);
        const fs::path out = root / (std::string(pszOrder) + ".raw");
        CScopedEnv task(kChildVariable, std::string(pszOrder) + "|" + root.string() + "|" + out.string());
        CKwProcess child;
        ASSERT_TRUE(child.CreateProcess(strProgram, {strProgram, u"--gtest_filter=ResourceFontOrder.ChildDrawsTheAlias"}));
        ASSERT_EQ(child.WaitForSingleObject(60000), DWORD(WAIT_OBJECT_0));
        DWORD dwCode = 1;
        ASSERT_TRUE(child.GetExitCodeProcess(&dwCode));
        EXPECT_EQ(dwCode, 0u);
        aPixels[i] = ReadAll(out);
    }
    ASSERT_FALSE(aPixels[0].empty());
    EXPECT_EQ(aPixels[0].size(), aPixels[1].size());
    EXPECT_TRUE(aPixels[0] == aPixels[1]) << "the programs drew the alias with different faces";
    fs::remove_all(root);
}
