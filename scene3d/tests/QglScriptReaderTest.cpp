// The scene script reader's tokens, preprocessor, macros, names, argument
// lists, GUIDs and error reports, on scripts written to a temporary folder.
#include "scene3d/QGLSys4_6_64/script/QglScriptReader.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <fstream>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"
#include "scene3d/tests/QglTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Messages as the debugger output shows them (the log file holds them in
// code page 932).
const std::string kSyntax = "ﾄｰｸﾝがｼﾝﾀｯｸｽｴﾗｰを返しました。\n";
const std::string kNoOpen = "対応するﾘﾏｰｸが見つかりません。\n";
const std::string kBadArgs = "引数リストが不正に与えられています。\n";
const std::string kTooLong = "シンボルが長すぎます。\n";
const std::string kRedefined = "シンボルを再定義しました。\n";

std::string Repeat(const std::string& s, int n)
{
    std::string strOut;
    for (int i = 0; i < n; ++i) strOut += s;
    return strOut;
}

// Gives each test a reader on one script file, made afresh by Open. The reader gets no scene and
// no controller, so the tests that use Open work on tokens, symbols and arguments and carry out no
// keyword; what the reader reports is collected in m_debugger.
class QglScriptReaderTest : public qgltest::CQglRootFixture {
protected:
    ~QglScriptReaderTest() override
    {
        if (m_pFile) std::fclose(m_pFile);
    }

    // A reader on a script holding the text.
    CqglScriptReader& Open(const std::string& strText)
    {
        // The same path is written again, so the old file is closed first. The old reader is
        // replaced below, which ends the life of any reference an earlier Open returned.
        if (m_pFile) std::fclose(m_pFile);
        const std::string strPath = (Root() / "scene.qgl").string();
        std::ofstream(strPath, std::ios::binary) << strText;
        m_pFile = std::fopen(strPath.c_str(), "rb");
        m_reader = std::make_unique<CqglScriptReader>(nullptr, nullptr);
        m_reader->Attach(m_pFile, strPath.c_str());
        m_debugger.clear();
        return *m_reader;
    }

    // Every token of the script, joined by "|".
    std::string Tokens(const std::string& strText)
    {
        CqglScriptReader& r = Open(strText);
        std::string strOut;
        char token[CqglScriptReader::kTokenSize];
        for (int i = 0; i < 1000 && r.NextToken(token) != -9; ++i) strOut += (strOut.empty() ? "" : "|") + std::string(token);
        return strOut;
    }

    FILE* m_pFile = nullptr;
    std::unique_ptr<CqglScriptReader> m_reader;
};

TEST_F(QglScriptReaderTest, CutsScriptsIntoTokens)
{
    const struct {
        const char* pszScript;
        const char* pszTokens;
    } cases[] = {
        {"Position{1,2,3}", "Position|{|1|,|2|,|3|}"},
        {"Position { 1 , 2 , 3 }", "Position|{|1|,|2|,|3|}"},
        {"Position(1,2)", "Position(1|,|2)"},
        {"  \t // only a remark\n", ""},
        {"word // remark\nnext", "word|next"},
        {"\"a b c\"x y", "a b c|x|y"},
        {"a\r\nb\r\n", "a|b"},
        {"a&b:c@d\\e", "a|&|b|:|c|@|d|\\|e"},
        // Half-width katakana are single bytes; a two-byte character keeps
        // its trail byte even when that byte is a delimiter's.
        {"\xb1,", "\xb1|,"},
        {"\x82\xa0,", "\x82\xa0|,"},
        {"\x83\x5c{", "\x83\x5c|{"},
        {"/*x y", "/*x|y"},
        {"/* a\nb */ c", "c"},
        {"/* /* a */ b */ c", "c"},
        {"// a\n/* // */ c", "c"},
    };
    for (const auto& c : cases) EXPECT_EQ(Tokens(c.pszScript), c.pszTokens) << c.pszScript;
    EXPECT_EQ(m_debugger, "");
}

TEST_F(QglScriptReaderTest, ClassifiesByFirstCharacterOrWholeWordIgnoringCase)
{
    CqglScriptReader& r = Open("");
    const struct {
        const char* pszToken;
        int nKind;
    } cases[] = {
        {"", QGL_TOK_NONE},           {",x", QGL_TOK_SEPARATOR},        {"{", QGL_TOK_OPEN},
        {"}", QGL_TOK_CLOSE},         {"@", QGL_TOK_END},               {"&", QGL_TOK_AMPERSAND},
        {":", QGL_TOK_COLON},         {"position", QGL_KW_POSITION},    {"POSITION", QGL_KW_POSITION},
        {"$camera", QGL_KW_CAMERA},   {"$Cameras", QGL_TOK_WORD},       {"#IF", QGL_TOK_IF},
        {"#define", QGL_TOK_WORD},    {"|->", QGL_KW_CHILD},            {"\\", QGL_KW_UP},
        {"EndExtension", QGL_KW_ENDEXTENSION}, {"fogMode", QGL_KW_FOGMODE}, {"1.5", QGL_TOK_WORD},
    };
    for (const auto& c : cases) EXPECT_EQ(r.ClassifyToken(c.pszToken), c.nKind) << c.pszToken;
}

TEST_F(QglScriptReaderTest, ConditionalSectionsAndMacros)
{
    // The condition is cut to an integer: 2.7 counts as true, -0.9 becomes 0 and is false, and
    // 5555555555, too large for 32 bits, is still true. A macro's text goes back through the
    // tokenizer, so P with the text "1 , 2" gives three tokens. Names are expanded at use: A gives
    // B, which by then gives 7.
    const struct {
        const char* pszScript;
        const char* pszTokens;
    } cases[] = {
        {"#if {0} a #else b #endif c", "b|c"},
        {"#if {2.7} a #else b #endif", "a"},
        {"#if {-0.9} a #else b #endif", "b"},
        {"#if {5555555555} a #endif", "a"},
        {"/* #if {0} */ #endif */ b", "b"},
        // One skipping flag for every level: the inner "#endif" ends the
        // outer false section too.
        {"#if {0} #if {1} a #endif b #endif c", "b|c"},
        {"#defs W 640\n{w, 480}", "{|640|,|480|}"},
        {"#defs P \"1 , 2\"\nP}", "1|,|2|}"},
        {"#defs A B\n#defs B 7\nA", "7"},
    };
    for (const auto& c : cases) EXPECT_EQ(Tokens(c.pszScript), c.pszTokens) << c.pszScript;
    EXPECT_EQ(m_debugger, "");
}

TEST_F(QglScriptReaderTest, PreprocessorErrorsAreReportedWithLineAndLabel)
{
    // Reading goes on after an error, so the log holds everything the script caused. A list that
    // is too long gives two lines, one at the surplus comma and one for the word. "G G" adds only
    // two characters at each expansion and is stopped as a redefinition; with 200 more characters
    // each time the line gets too long first. A name of 64 characters is already too long.
    const struct {
        std::string pszScript;
        std::string strLog;
    } cases[] = {
        {"#else", "(1) #else:" + kSyntax},
        {"\n#endif", "(2) #endif:" + kSyntax},
        {"a */", "(1) */:" + kNoOpen},
        {"#if {1,2}", "(1) ,:" + kBadArgs + "(1) #if {}:" + kBadArgs},
        {"\"open", "(1) \"open:" + kSyntax},
        {"$Camera cam\n#defs cam 7", "(2) 7:" + kRedefined},
        {"#defs a-b 1", "(1) a-b:" + kRedefined},
        {"#defs { 1", "(1) {:" + kSyntax},
        // A macro leading back to itself stops instead of expanding forever.
        {"#defs L L\nL", "(2) L:" + kRedefined},
        // An expansion that would pass the line buffer.
        {"#defs G \"G G\"\nG", "(2) G:" + kRedefined},
        {"#defs G \"G " + std::string(200, 'x') + "\"\nG", "(2) G:" + kTooLong},
        {"#defs " + std::string(64, 'n') + " 1", "(1) " + std::string(64, 'n') + ":" + kTooLong},
    };
    for (const auto& c : cases) {
        CqglScriptReader& r = Open(c.pszScript);
        // No keyword is carried out here, so the test itself reads "$Camera" and "cam" and defines
        // "cam" as a plain symbol for "#defs" to collide with.
        if (c.pszScript.rfind("$Camera", 0) == 0) {
            char token[CqglScriptReader::kTokenSize];
            r.NextToken(token);
            r.NextToken(token);
            ASSERT_EQ(r.DefineSymbol(token, 0, ""), 0);
        }
        char token[CqglScriptReader::kTokenSize];
        for (int i = 0; i < 100 && r.NextToken(token) != -9; ++i) {}
        EXPECT_EQ(m_debugger, c.strLog) << c.pszScript;
    }
}

TEST_F(QglScriptReaderTest, ErrorLinesReachTheControllerLogInCodePage932)
{
    CqglRendCtrl ctrl;
    const std::string strLog = (Root() / "ctrl.log").string();
    std::snprintf(ctrl.m_szLogFile, sizeof ctrl.m_szLogFile, "%s", strLog.c_str());
    const std::string strPath = (Root() / "e.qgl").string();
    std::ofstream(strPath, std::ios::binary) << "\n\n#else\n";
    FILE* pFile = std::fopen(strPath.c_str(), "rb");
    CqglScriptReader r(nullptr, &ctrl);
    r.Attach(pFile, strPath.c_str());
    char token[CqglScriptReader::kTokenSize];
    EXPECT_EQ(r.NextToken(token), QGL_TOK_WORD);
    // From here the reader is used only for ReportError, which needs no file and keeps the last
    // line number, so each message below starts with "(3)".
    std::fclose(pFile);
    EXPECT_EQ(Read(strLog), "(3) #else:" + kw::Utf16ToCp932(kw::Utf8ToUtf16(kSyntax)));
    // Codes without a message give the first piece alone; every other
    // message is there, byte for byte.
    const struct {
        uint32_t nCode;
        const char* pszText;
    } messages[] = {
        {0x80000003u, "定義されていないシンボルが現れました。\n"},
        {0x80000005u, "コマンドを実行する対象が定義されていません。\n"},
        {0x80000007u, "メモリの確保に失敗しました。メモリを増設するか要素を減らしてください。\n"},
        {0x80000008u, "未定義のシンボルが現れました。\n"},
        {0x80000009u, "階層構造の定義が不正です。\n"},
        {0x8000000Bu, "頂点数が一致しません。\n"},
        {0x8000000Cu, "ファイルが見つかりません。\n"},
        {0x8000000Fu, "このバージョンではサポートしないトークンは無視されます。\n"},
        {0x80000010u, "Extensionの範囲が不明です。EndExtensionを記述してください。\n"},
        {0x80000011u, "このタイプのエクステンションはインストールされていません。\n"},
        {0x80000012u, "エクステンションがエラーコードを返しました。\n"},
        {0x80000013u, "読み込みを中断しました。\n"},
        {0x80000015u, "予期せぬEOFが現れました。\n"},
        {0x80000016u, "サブシーン内でサブシーンを定義しました。\n"},
        {0x80000017u, "サブシーン内でエラーが発生しました。\n"},
        {0x80000018u, "イメージの作成に失敗しました。\n"},
        {0x8000000Au, ""},
    };
    for (const auto& m : messages) {
        fs::remove(strLog);
        r.ReportError("x", m.nCode);
        EXPECT_EQ(Read(strLog), "(3) x:" + kw::Utf16ToCp932(kw::Utf8ToUtf16(m.pszText))) << std::hex << m.nCode;
    }
}

TEST_F(QglScriptReaderTest, PreprocessorWordsReadingTheirOwnTokensNestOnlySoDeep)
{
    // Each word reads its own arguments through the tokenizer, which meets the next word and
    // starts again inside it. Forty in a row go past the depth the reader allows, and the word is
    // then refused as a syntax error.
    for (const char* pszWord : {"#if {", "#defs "}) {
        CqglScriptReader& r = Open(Repeat(pszWord, 40));
        char token[CqglScriptReader::kTokenSize];
        for (int i = 0; i < 100 && r.NextToken(token) != -9; ++i) {}
        const std::string strWord = std::string(pszWord).substr(0, std::string(pszWord).find_first_of(" "));
        // Searching with rfind from position 0 asks whether the log starts with this text. Only
        // the start is compared, so further lines from the outer words do not matter.
        EXPECT_EQ(m_debugger.rfind("(1) " + strWord + ":" + kSyntax, 0), 0u) << m_debugger;
        // Each level entered must be left on the error path too; a count that stayed up would take
        // depth away from later words.
        EXPECT_EQ(r.preprocessorNesting, 0);
    }
}

TEST_F(QglScriptReaderTest, LongPhysicalLineCountsAsTwoLines)
{
    CqglScriptReader& r = Open(std::string(300, 'x') + "\n#else\n");
    char token[CqglScriptReader::kTokenSize];
    ASSERT_EQ(r.NextToken(token), QGL_TOK_WORD);
    EXPECT_EQ(std::string(token), std::string(254, 'x'));
    ASSERT_EQ(r.NextToken(token), QGL_TOK_WORD);
    EXPECT_EQ(std::string(token), std::string(46, 'x'));
    r.NextToken(token);
    EXPECT_EQ(m_debugger, "(3) #else:" + kSyntax);
}

TEST_F(QglScriptReaderTest, ReadsArgumentLists)
{
    // nCount is the most arguments accepted, nRead the number found or -1 for an error. Fewer than
    // nCount is fine, and so is none; "{1,}" gives 0 rather than 1. An argument may have 64
    // characters but not 65. Where pszValues is null, only the count and the log are compared.
    const struct {
        std::string pszScript;
        int nCount;
        int nRead;
        const char* pszValues;
        std::string strLog;
    } cases[] = {
        {"{}", 2, 0, "", ""},
        {"{1,}", 2, 0, "", ""},
        {"{ 1 , \"two words\" }", 2, 2, "1|two words", ""},
        {"{1,\n2}", 2, 2, "1|2", ""},
        {"{1}", 2, 1, "1", ""},
        {"{1,2,3}", 2, -1, "", "(1) ,:" + kBadArgs},
        {"{1 2}", 2, -1, "", "(1) 2:" + kSyntax},
        {"(1)", 2, -1, "", "(1) (1):" + kSyntax},
        {"{1,{}", 2, -1, "", "(1) {:" + kSyntax},
        {"{" + std::string(65, '9') + "}", 2, -1, "", "(1) " + std::string(65, '9') + ":" + kTooLong},
        {"{" + std::string(64, '9') + "}", 1, 1, nullptr, ""},
    };
    for (const auto& c : cases) {
        CqglScriptReader& r = Open(c.pszScript);
        // ReadArgs takes one flat buffer and a length of 64, and places the arguments 65 bytes
        // apart: 64 characters and the terminator. The rows must keep that width.
        char values[4][65] = {};
        EXPECT_EQ(r.ReadArgs(&values[0][0], c.nCount, 64), c.nRead) << c.pszScript;
        if (c.pszValues) {
            std::string strValues;
            for (int i = 0; i < c.nRead; ++i) strValues += (i ? "|" : "") + std::string(values[i]);
            EXPECT_EQ(strValues, c.pszValues) << c.pszScript;
        }
        EXPECT_EQ(m_debugger, c.strLog) << c.pszScript;
    }
}

TEST_F(QglScriptReaderTest, ReadsGroupsUntilTheEndMarker)
{
    // The count is exact here, unlike in ReadArgs: a group of two fails at its "}" and one of four
    // at the comma after the third value. "@" ends the groups with 0.
    CqglScriptReader& r = Open("{1,2,3} {4,5,6} @ {1,2} {1,2,3,4}");
    char values[3][65] = {};
    EXPECT_EQ(r.ReadGroup(&values[0][0], 3, 64), 3);
    EXPECT_EQ(r.ReadGroup(&values[0][0], 3, 64), 3);
    EXPECT_STREQ(values[2], "6");
    EXPECT_EQ(r.ReadGroup(&values[0][0], 3, 64), 0);
    EXPECT_EQ(r.ReadGroup(&values[0][0], 3, 64), -1);
    EXPECT_EQ(m_debugger, "(1) }:" + kSyntax);
    m_debugger.clear();
    EXPECT_EQ(r.ReadGroup(&values[0][0], 3, 64), -1);
    EXPECT_EQ(m_debugger, "(1) ,:" + kBadArgs);
}

TEST_F(QglScriptReaderTest, NameRule)
{
    // A character other than a letter, digit, "_" or "." passes only when "_" follows it directly.
    // In the name of bytes 82 and a0 before "_", only the second byte has that "_", so the name
    // fails; "x", byte 82 and "_" is valid.
    const struct {
        const char* pszName;
        bool bValid;
    } cases[] = {
        {"a_b.c1", true}, {"ABC", true}, {"_x.", true}, {"a-b", false}, {"a-_b", true},
        {"a b", false},   {"a-", false}, {"\x82\xa0_", false}, {"x\x82_", true},
    };
    for (const auto& c : cases) EXPECT_EQ(CqglScriptReader::IsValidName(c.pszName), c.bValid) << c.pszName;
}

TEST_F(QglScriptReaderTest, SymbolsRefuseOnlyExactDuplicatesWhileMacrosIgnoreCase)
{
    CqglScriptReader& r = Open("");
    EXPECT_EQ(r.DefineSymbol("Lamp", 0, ""), 0);
    EXPECT_EQ(r.DefineSymbol("Lamp", 0, ""), -1);
    // A plain symbol is defined with 0 and an empty text, a macro with 3 and its replacement. The
    // same word in capitals counts as a new symbol.
    EXPECT_EQ(r.DefineSymbol("LAMP", 3, "5"), 0);
    // The expansion is written over the name, so the buffer needs the full token size even for a
    // short name.
    char text[CqglScriptReader::kTokenSize] = "lamp";
    // The first entry of that name is a plain one: no expansion.
    EXPECT_EQ(r.ExpandMacro(text), -2);
    std::strcpy(text, "nothing");
    EXPECT_EQ(r.ExpandMacro(text), -1);
    EXPECT_EQ(r.DefineSymbol("m", 3, std::string(256, 't').c_str()), -3);
    EXPECT_EQ(r.DefineSymbol("m", 3, std::string(255, 't').c_str()), 0);
    std::strcpy(text, "M");
    EXPECT_EQ(r.ExpandMacro(text), 0);
    EXPECT_EQ(std::string(text), std::string(255, 't'));
    EXPECT_EQ(r.FindSymbol("lamp"), nullptr);
}

TEST_F(QglScriptReaderTest, GuidTextGivesTheGuidByteLayout)
{
    uint8_t guid[16] = {};
    ASSERT_EQ(CqglScriptReader::ParseGuid("00112233-4455-6677-8899-aAbBcCdDeEfF", guid), 0);
    // The first three groups are stored low byte first, 00112233 becoming 33 22 11 00; the last
    // two keep the order of the text.
    const uint8_t expected[16] = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                  0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
    EXPECT_EQ(std::memcmp(guid, expected, 16), 0);
    for (const char* psz : {"00112233-4455-6677-8899-aabbccddeef", "00112233-4455-6677-8899-aabbccddeeff0",
                            "00112233x4455-6677-8899-aabbccddeeff", "0011223g-4455-6677-8899-aabbccddeeff", ""})
        EXPECT_EQ(CqglScriptReader::ParseGuid(psz, guid), -1) << psz;
}

TEST_F(QglScriptReaderTest, NumbersFollowAtofInAnyLocale)
{
    const char* pszOld = std::setlocale(LC_NUMERIC, nullptr);
    // The string setlocale returns may be overwritten by the next call, so it is copied before the
    // locale changes.
    std::string strOld = pszOld ? pszOld : "C";
    // This locale writes a decimal comma, so plain atof would read "2.5" as 2. Where it is not
    // installed, setlocale changes nothing and the checks run in the old one.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_DOUBLE_EQ(QglAtof("2.5"), 2.5);
    EXPECT_DOUBLE_EQ(QglAtof("-1e2x"), -100.0);
    EXPECT_DOUBLE_EQ(QglAtof("abc"), 0.0);
    std::setlocale(LC_NUMERIC, strOld.c_str());
}

}  // namespace

// A script of many names (here 0.9 MB of definitions) reads in time that
// grows with its size, the macros still found whatever their case; the
// name past the table's bound is refused as a memory failure, the bound
// named once in the log.
TEST_F(QglScriptReaderTest, ManySymbolsAreFoundByHashUpToTheirBound)
{
    const int n = CqglScriptReader::kMaxSymbols;
    std::string strScript;
    strScript.reserve(16 * static_cast<size_t>(n + 1));
    for (int i = 0; i <= n; ++i) strScript += "#defs s" + std::to_string(i) + " " + std::to_string(i) + "\n";
    strScript += "S1 s" + std::to_string(n - 1) + " s" + std::to_string(n) + "\n";
    CqglScriptReader& r = Open(strScript);
    std::vector<std::string> tokens;
    char token[CqglScriptReader::kTokenSize];
    while (r.NextToken(token) != -9) tokens.push_back(token);
    // The first token is left over from the refused definition: with its name turned down, the
    // number after it comes out as ordinary text. "S1" finds s1 in spite of the capital, and the
    // last name, which has no entry, comes out unchanged.
    const std::vector<std::string> expected = {std::to_string(n), "1", std::to_string(n - 1), "s" + std::to_string(n)};
    EXPECT_EQ(tokens, expected);
    EXPECT_EQ(r.symbolCount, n);
    const std::string strBound = "DefineSymbol: more than " + std::to_string(n) + " symbols";
    EXPECT_NE(m_debugger.find(strBound), std::string::npos);
    EXPECT_EQ(m_debugger.find(strBound), m_debugger.rfind(strBound));
    EXPECT_NE(m_debugger.find("(" + std::to_string(n + 1) + ") s" + std::to_string(n) + ":"), std::string::npos);
}
