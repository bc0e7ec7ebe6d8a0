/*
 * Saves a registry section as a numbered layout text file, loads it back, and checks what survives
 * the trip. The fixture points the application at a fresh layout folder, and the tests then work
 * on both ends: Set and Get handle raw registry values, while the UTF-16 helpers read and write
 * the files directly. Layout tests go through the save and load functions of the application, and
 * narrower ones drive the tree export, the tree import, the name lookup and the line parser
 * separately. Types and bytes are compared together, so a value that returns with the right text
 * but another type fails.
 */
#include "editor/app/WindowPosFile.h"

#include "AppTestSupport.h"
#include "editor/app/RegTextFile.h"
#include "platform/Registry.h"
#include "system/base/KwTextFile.h"

#include <filesystem>
#include <memory>

namespace {

constexpr const char16_t* SECTION = u"Software\\Korrin\\CptBoard5\\Workspace";

class WindowPosFile : public CAppTest {
protected:
    void SetUp() override
    {
        CAppTest::SetUp();
        m_strFolder = m_strRoot + "/layouts";
        std::filesystem::create_directories(m_strFolder);
        // The folder setting must be in the ini before StartApp, so that the application already
        // has it when it starts.
        WriteIni(u"WindowPosFolder=" + CString(m_strFolder).str() + u"\r\n");
        m_pApp = std::make_unique<CCptDrawApp>();
        StartApp(*m_pApp);
        // Lines logged during start are dropped, so Logged finds just what a test itself caused.
        m_log.clear();
    }

    // The bytes are stored as given, so text needs its terminating zero from Sz. A failed ASSERT
    // returns from this helper and marks the test failed, but the test body runs on.
    static void Set(const CString& strKey, const char16_t* pszName, DWORD nType, const std::string& data)
    {
        HKEY h = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, strKey, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr), ERROR_SUCCESS);
        RegSetValueEx(h, pszName, 0, nType, reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()));
        RegCloseKey(h);
    }
    // UTF-16 little-endian with the terminator counted in: "A" becomes 41 00 00 00.
    static std::string Sz(const std::u16string& s) { return kw::Utf16UnitsToLeBytes(s + u'\0'); }
    static std::string Dword(DWORD n) { return std::string(reinterpret_cast<const char*>(&n), 4); }
    // Type and bytes of a value; type REG_NONE when it is missing.
    static std::pair<DWORD, std::string> Get(const CString& strKey, const char16_t* pszName)
    {
        HKEY h = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, strKey, 0, KEY_READ, &h) != ERROR_SUCCESS) return {REG_NONE, ""};
        DWORD nType = REG_NONE, cb = 0;
        std::string data;
        // The first query has no buffer and yields type and size; the second fills the buffer of
        // that size. An empty value therefore keeps its real type, which tells it from a missing
        // one.
        if (RegQueryValueEx(h, pszName, nullptr, &nType, nullptr, &cb) == ERROR_SUCCESS) {
            data.resize(cb);
            RegQueryValueEx(h, pszName, nullptr, &nType, reinterpret_cast<BYTE*>(data.data()), &cb);
        }
        RegCloseKey(h);
        return {nType, data};
    }
    // The number is padded to two digits: 3 gives WindowPosRegist03.ini. The name is built here
    // independently of GetWindowPosFilePath, so the tests also pin the file name.
    std::string LayoutFile(int n) const
    {
        char sz[32];
        snprintf(sz, sizeof(sz), "/WindowPosRegist%02d.ini", n);
        return m_strFolder + sz;
    }
    BOOL Import(const std::u16string& strText, const CString& strBase) const
    {
        const std::string strFile = m_strRoot + "/import.ini";
        WriteUtf16File(strFile, strText);
        CKwTextFile file;
        // -1 equals neither TRUE nor FALSE, so a file that fails to open cannot pass for an
        // expected refusal.
        if (!file.Open(CString(strFile), 0x10401)) return -1;
        BOOL b = RegImportTree(&file, strBase);
        file.Abort();
        return b;
    }

    std::string m_strFolder;
};

TEST_F(WindowPosFile, SavedLayoutLoadsBackOverAChangedSectionAndKeepsTheKeyboard)
{
    const CString strSection(SECTION);
    Set(strSection, u"Old", REG_DWORD, Dword(5));
    // The explicit length keeps the zero byte; without it the string would end after 13.
    Set(strSection + u"\\MFCToolBar-59392", u"OriginalItems", REG_BINARY, std::string("\x13\x00", 2));
    Set(strSection + u"\\Pane-1", u"Title", REG_SZ, Sz(u"レイヤー"));
    Set(strSection + u"\\Keyboard-0", u"Accel", REG_BINARY, "saved");

    const CString strFile = GetWindowPosFilePath(CString(m_strFolder), 3);
    ASSERT_TRUE(SaveWindowPosFile(strFile, u"A"));
    EXPECT_TRUE(Logged(u"SaveWindowPosFile( " + strFile.str() + u", A )"));
    // Saving removes the keyboard key from the registry section as well, besides leaving it out of
    // the file.
    EXPECT_FALSE(KeyExists(strSection + u"\\Keyboard-0"));
    const std::u16string text = ReadUtf16File(LayoutFile(3));
    // The section's own values come first, then the added Name and Ver. 2BC is hexadecimal for
    // 700, the number expected in m_nVerWin after the load.
    EXPECT_TRUE(text.starts_with(u"[]\r\n\"Old\"=dword:00000005\r\n\"Name\"=\"A\"\r\n\"Ver\"=dword:000002BC\r\n"))
        << CString(text).ToUtf8();
    EXPECT_EQ(text.find(u"Keyboard"), std::u16string::npos);
    EXPECT_NE(text.find(u"[MFCToolBar-59392]\r\n\"OriginalItems\"=hex:13,00\r\n"), std::u16string::npos);
    EXPECT_EQ(GetWindowPosName(3), CString(u"A"));

    // The operator changes the layout and the keyboard, then loads file 03.
    Set(strSection + u"\\Extra", u"x", REG_DWORD, Dword(1));
    Set(strSection + u"\\Pane-1", u"Title", REG_SZ, Sz(u"changed"));
    Set(strSection + u"\\Keyboard-0", u"Accel", REG_BINARY, "current");
    Set(strSection + u"\\Keyboard-0\\Sub", u"k", REG_DWORD, Dword(9));
    // Cleared so that the 700 checked at the end can come just from the load.
    m_pApp->m_nVerWin = 0;
    ASSERT_TRUE(m_pApp->LoadWindowPosByNumber(3));
    EXPECT_TRUE(Logged(u"LoadWindowPosFile( " + strFile.str() + u" )"));
    // Extra was added after the save. Its absence shows that loading replaces the section and does
    // not merge into it.
    EXPECT_FALSE(KeyExists(strSection + u"\\Extra"));
    EXPECT_EQ(Get(strSection + u"\\Pane-1", u"Title").second, Sz(u"レイヤー"));
    EXPECT_EQ(Get(strSection + u"\\MFCToolBar-59392", u"OriginalItems"),
              (std::pair<DWORD, std::string>{REG_BINARY, std::string("\x13\x00", 2)}));
    // The keyboard is the exception to the replacement: the value set after the save stays,
    // subkeys included, and the older "saved" does not return.
    EXPECT_EQ(Get(strSection + u"\\Keyboard-0", u"Accel").second, "current");
    EXPECT_EQ(Get(strSection + u"\\Keyboard-0\\Sub", u"k").second, Dword(9));
    EXPECT_FALSE(std::filesystem::exists(Root() + "/AppData/Roaming/OVRIN/CptBoard/Keyboard-0.ini"));
    EXPECT_EQ(m_pApp->m_nVerWin, 700);
}

TEST_F(WindowPosFile, ValuesComeBackWithTheirTypesAndBytes)
{
    const struct { const char* what; DWORD type; std::string data; const char16_t* line; } cases[] = {
        {"binary", REG_BINARY, std::string("\x01\x02\xff", 3), u"\"v\"=hex:01,02,ff"},
        {"empty binary", REG_BINARY, "", u"\"v\"=hex:"},
        {"dword", REG_DWORD, Dword(0xCAFE0001), u"\"v\"=dword:CAFE0001"},
        {"plain text", REG_SZ, Sz(u"C:\\図\\a b"), u"\"v\"=\"C:\\図\\a b\""},
        {"text with a quote", REG_SZ, Sz(u"say \"hi\""), nullptr},
        {"text ending in a backslash", REG_SZ, Sz(u"D:\\x\\"), nullptr},
        {"text with a line break", REG_SZ, Sz(u"a\r\nb"), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's keys, so an import that writes nothing cannot pass on old
        // data.
        RegDeleteTree(HKEY_CURRENT_USER, u"Software\\T");
        Set(u"Software\\T\\From", u"v", c.type, c.data);
        const std::string strFile = m_strRoot + "/tree.ini";
        {
            CKwTextFile file;
            ASSERT_TRUE(file.Open(CString(strFile), 0x40802));
            HKEY h = nullptr;
            ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\T\\From", 0, KEY_READ, &h), ERROR_SUCCESS);
            EXPECT_TRUE(RegExportTree(&file, h, u""));
            RegCloseKey(h);
            // The writer is closed before the file is read back, so the whole text is there.
            file.Close();
        }
        const std::u16string text = ReadUtf16File(strFile);
        if (c.line) EXPECT_EQ(text, u"[]\r\n" + std::u16string(c.line) + u"\r\n");
        else EXPECT_TRUE(text.starts_with(u"[]\r\n\"v\"=hex(1):")) << CString(text).ToUtf8();
        CKwTextFile file;
        ASSERT_TRUE(file.Open(CString(strFile), 0x10401));
        // Imported under a different key than the exported one, so the original value cannot
        // satisfy the comparison.
        EXPECT_TRUE(RegImportTree(&file, u"Software\\T\\To"));
        file.Abort();
        EXPECT_EQ(Get(u"Software\\T\\To", u"v"), (std::pair<DWORD, std::string>{c.type, c.data}));
    }
}

TEST_F(WindowPosFile, ImportStaysBelowItsBase)
{
    // Each refused header would leave the base if it were followed: from Software\Base\Section,
    // both ..\x and a/../../x lead to Software\Base\x. The first case has a valid block before the
    // bad one, and the result is still FALSE.
    const struct { const char* what; const char16_t* text; BOOL result; } cases[] = {
        {"parent component", u"[]\r\n\"a\"=dword:1\r\n[..\\x]\r\n\"b\"=dword:2\r\n", FALSE},
        {"leading separator", u"[\\Software\\x]\r\n", FALSE},
        {"dot component", u"[a\\.]\r\n", FALSE},
        {"slash parent", u"[a/../../x]\r\n", FALSE},
        {"plain subkeys", u"  [a\\b]  \r\n\r\n\"n\" = dword:10\r\n", TRUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RegDeleteTree(HKEY_CURRENT_USER, u"Software\\Base");
        RegDeleteTree(HKEY_CURRENT_USER, u"Software\\x");
        EXPECT_EQ(Import(c.text, u"Software\\Base\\Section"), c.result);
        EXPECT_FALSE(KeyExists(u"Software\\x"));
        EXPECT_FALSE(KeyExists(u"Software\\Base\\x"));
    }
    // Relies on the accepted case being last, as each round begins by deleting the base. The
    // number after dword: is hexadecimal, so 10 is read as 16.
    EXPECT_EQ(Get(u"Software\\Base\\Section\\a\\b", u"n"), (std::pair<DWORD, std::string>{REG_DWORD, Dword(16)}));
}

TEST_F(WindowPosFile, NameComesOnlyFromTheRootBlock)
{
    // The name counts if it stands anywhere in a root block that opens the file. A root block
    // further down is not searched, as the second case shows.
    const struct { const char* what; const char16_t* text; const char16_t* name; } cases[] = {
        {"root block", u"[]\r\n\"Ver\"=dword:000002BC\r\n\"Name\"=\"朝の配置\"\r\n", u"朝の配置"},
        {"first block not root", u"[Pane]\r\n\"Name\"=\"x\"\r\n[]\r\n\"Name\"=\"y\"\r\n", u""},
        {"name in a later block", u"[]\r\n\"Ver\"=dword:1\r\n[Pane]\r\n\"Name\"=\"x\"\r\n", u""},
        {"no name", u"[]\r\n", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteUtf16File(LayoutFile(7), c.text);
        EXPECT_EQ(GetWindowPosName(7), CString(c.name));
    }
    EXPECT_EQ(GetWindowPosName(8), CString());   // no such file
}

TEST_F(WindowPosFile, MissingFolderOrFileLeavesTheSectionAlone)
{
    Set(SECTION, u"Keep", REG_DWORD, Dword(1));
    // First the folder exists without the file, then the folder is gone too. The file has to be
    // found before the section is cleared, or Keep would be lost.
    EXPECT_FALSE(m_pApp->LoadWindowPosByNumber(4));
    std::filesystem::remove_all(m_strFolder);
    EXPECT_FALSE(m_pApp->LoadWindowPosByNumber(3));
    EXPECT_EQ(GetWindowPosName(3), CString());
    EXPECT_EQ(Get(SECTION, u"Keep").second, Dword(1));
    EXPECT_EQ(m_pApp->m_nVerWin, 700);
}

TEST_F(WindowPosFile, ParseRegLineSplitsNameAndValue)
{
    // Quotes around a value are removed and an unquoted value is trimmed. A name without an equals
    // sign is accepted with an empty value, but a name whose quote never closes is refused.
    const struct { const char16_t* line; BOOL ok; const char16_t* name; const char16_t* value; } cases[] = {
        {u"\"a\"=\"b c\"", TRUE, u"a", u"b c"},
        {u"\"a\" =  dword:0000000A  ", TRUE, u"a", u"dword:0000000A"},
        {u"\"a\\\"b\"=\"x\\\"y\"", TRUE, u"a\\\"b", u"x\\\"y"},   // escapes stay in the text
        {u"\"a\"", TRUE, u"a", u""},
        {u"no quotes=1", FALSE, u"", u""},
        {u"\"open=1", FALSE, u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.line).ToUtf8());
        CString strName, strValue;
        EXPECT_EQ(ParseRegLine(c.line, strName, strValue), c.ok);
        // The output strings are compared just on success; after a refusal their content is left
        // open.
        if (c.ok) {
            EXPECT_EQ(strName, CString(c.name));
            EXPECT_EQ(strValue, CString(c.value));
        }
    }
}

} // namespace
