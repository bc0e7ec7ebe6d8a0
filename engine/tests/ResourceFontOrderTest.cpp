// A face name resolves to one face file whatever a program registered for
// itself, and whenever: two programs draw the same bold "ＭＳ ゴシック" text,
// one registering its resource fonts before it has drawn or set up any
// text and one after its first text, and their pixels are the same. The
// program's resource fonts are IPA's proportional gothic under two names:
// once as a bold face whose family reads as the alias's target ("IPA
// Gothic", weight 700, the face a bold request would otherwise prefer),
// once as a family of its own ("IPAXGothic"), which the program finds in
// either order.
#include "engine/command/ResourceFont.h"

#include <gtest/gtest.h>

#include <fcntl.h>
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
#include "raster/KWFont.h"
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

// IPA's proportional gothic under another family name of the same length
// (in both of its name encodings), with its weight class set.
bool WriteRenamed(const fs::path& target, const std::string& to, int nWeight)
{
    std::string font = ReadAll("/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf");
    if (font.size() < 12) return false;
    const std::string from = "IPAPGothic";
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
        const size_t nAt = Big(font, 12 + 16 * i + 8, 4) + 4;
        if (nAt + 2 > font.size()) return false;
        font[nAt] = char(nWeight >> 8);
        font[nAt + 1] = char(nWeight & 0xFF);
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
    if (bFirst) { ASSERT_EQ(CResourceFont::GetInstance().RegisterFonts(strModule), 2); }
    ASSERT_TRUE(KwFontSetup());
    std::string pixels = DrawText();
    if (!bFirst) {
        ASSERT_EQ(CResourceFont::GetInstance().RegisterFonts(strModule), 2);
        pixels = DrawText();
    }
    LOGFONTW lf{};
    EXPECT_EQ(CKWFont().GetFontLogfont(nullptr, u"IPAXGothic", &lf), 0) << "the family registered is there";
    std::ofstream(task.substr(b + 1), std::ios::binary) << pixels;
}

TEST(ResourceFontOrder, TwoProgramsDrawTheSamePixels)
{
    const fs::path root = fs::path(::testing::TempDir()) / ("fontorder_" + std::to_string(::getpid()));
    fs::create_directories(root / "R_FONT");
    ASSERT_TRUE(WriteRenamed(root / "R_FONT" / "IDF_NIS_M8.ttf", "IPA Gothic", 700));
    ASSERT_TRUE(WriteRenamed(root / "R_FONT" / "IDF_NIS_NPU.ttf", "IPAXGothic", 400));
    const CString strProgram = KwGetModuleFolder() + u"/engine_tests";
    std::string aPixels[2];
    for (int i = 0; i < 2; ++i) {
        const char* pszOrder = i == 0 ? "first" : "last";
        SCOPED_TRACE(pszOrder);
        const fs::path out = root / (std::string(pszOrder) + ".raw");
        CScopedEnv task(kChildVariable, std::string(pszOrder) + "|" + root.string() + "|" + out.string());
        // The child's own test report goes to a file beside its pixels.
        const int hLog = ::open((root / (std::string(pszOrder) + ".log")).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        KW_STARTUPINFO startup;
        startup.hStdOutput = hLog;
        CKwProcess child;
        const BOOL bStarted = child.CreateProcess(
            strProgram, {strProgram, u"--gtest_filter=ResourceFontOrder.ChildDrawsTheAlias"}, &startup);
        ::close(hLog);
        ASSERT_TRUE(bStarted);
        ASSERT_EQ(child.WaitForSingleObject(60000), DWORD(WAIT_OBJECT_0));
        DWORD dwCode = 1;
        ASSERT_TRUE(child.GetExitCodeProcess(&dwCode));
        EXPECT_EQ(dwCode, 0u) << ReadAll(root / (std::string(pszOrder) + ".log"));
        aPixels[i] = ReadAll(out);
    }
    ASSERT_FALSE(aPixels[0].empty());
    EXPECT_EQ(aPixels[0].size(), aPixels[1].size());
    EXPECT_TRUE(aPixels[0] == aPixels[1]) << "the programs drew the alias with different faces";
    fs::remove_all(root);
}
