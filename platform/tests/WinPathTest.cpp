#include "platform/WinPath.h"

#include "platform/ProfileIni.h"

#include "FilesTestSupport.h"

#include <fstream>
#include <latch>
#include <thread>
#include <vector>

namespace {

class WinPath : public CTempRootTest {};

TEST_F(WinPath, MapsStoredPaths)
{
    std::ofstream(Root() + "/PathMap.ini") << "[Drives]\r\nE=/srv/e/\r\n[UNC]\r\n\\\\Store\\Share=/mnt/store\r\n";
    const std::string r = Root();
    const struct { const char16_t* path; std::string local; } cases[] = {
        {u"D:\\Caption\\A\\001\\A001.qvo", r + "/D/Caption/A/001/A001.qvo"},
        {u"d:/Caption\\x", r + "/D/Caption/x"},
        {u"D:\\..\\..\\etc\\passwd", r + "/D/etc/passwd"},
        {u"e:\\data\\.\\f", "/srv/e/data/f"},
        {u"\\\\server\\share\\x", r + "/unc/server/share/x"},
        {u"\\\\STORE\\share\\y\\..\\z", "/mnt/store/z"},
        {u"\\Windows\\win.ini", r + "/C/Windows/win.ini"},
        {u"/home/u/file", "/home/u/file"},
        {u"/home/u\\A\\001.qvo", "/home/u/A/001.qvo"},
        {u"sub\\file.txt", "sub/file.txt"},
        {u"\\\\..\\..\\etc\\passwd", ""},
        {u"\\\\server\\..\\..\\x", ""},
        {u"\\\\.\\share\\x", ""},
        {u"\\/../x", ""},
        {u"\\\\server\\share\\..\\..\\x", r + "/unc/server/share/x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.path).ToUtf8());
        EXPECT_EQ(kw::MapPath(CString(c.path)), c.local);
    }
}

TEST_F(WinPath, FindsExistingNamesWithoutRegardToCase)
{
    std::filesystem::create_directories(Root() + "/D/Caption/A/001");
    std::ofstream(Root() + "/D/Caption/A/001/CptEvLay.lay") << "";
    const std::string base = Root() + "/D/Caption/A/001/";
    const struct { const char16_t* path; std::string local; } cases[] = {
        {u"D:\\caption\\a\\001\\cptevlay.LAY", base + "CptEvLay.lay"},
        {u"D:\\Caption\\A\\001\\CptEvLay.lay", base + "CptEvLay.lay"},
        {u"D:\\CAPTION\\A\\001\\New.scd", base + "New.scd"},           // new file: folder found
        {u"D:\\CAPTION\\B\\002\\x.scd", Root() + "/D/Caption/B/002/x.scd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.path).ToUtf8());
        EXPECT_EQ(kw::LocalPath(CString(c.path)), c.local);
    }
}

TEST(WinPathSplit, SplitsAndMakesLikeTheRuntime)
{
    const struct { const char16_t* path; const char16_t *drive, *dir, *fname, *ext; } cases[] = {
        {u"D:\\Caption\\A\\001\\A001.qvo", u"D:", u"\\Caption\\A\\001\\", u"A001", u".qvo"},
        {u"C:/x/y.tar.gz", u"C:", u"/x/", u"y.tar", u".gz"},
        {u"name", u"", u"", u"name", u""},
        {u"dir\\.hidden", u"", u"dir\\", u"", u".hidden"},
        {u"\\\\srv\\share\\f", u"", u"\\\\srv\\share\\", u"f", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.path).ToUtf8());
        char16_t drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
        ASSERT_EQ(_wsplitpath_s(c.path, drive, _MAX_DRIVE, dir, _MAX_DIR, fname, _MAX_FNAME, ext, _MAX_EXT), 0);
        EXPECT_EQ(std::u16string(drive), c.drive);
        EXPECT_EQ(std::u16string(dir), c.dir);
        EXPECT_EQ(std::u16string(fname), c.fname);
        EXPECT_EQ(std::u16string(ext), c.ext);
    }
    char16_t small[3];
    EXPECT_EQ(_wsplitpath_s(u"C:\\long\\f.x", nullptr, 0, small, 3, nullptr, 0, nullptr, 0), ERANGE);
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(kw::MakePath(u"D", u"\\Caption", u"A001", u"qvo"), CString(u"D:\\Caption\\A001.qvo"));
    EXPECT_EQ(kw::MakePath(u"D:", u"x/", u"f", u".e"), CString(u"D:x/f.e"));
}

class ProfileIni : public CTempRootTest {
protected:
    CString File() const { return CString(Root() + "/t.ini"); }
    void WriteBytes(const std::string& b) { std::ofstream(Root() + "/t.ini", std::ios::binary) << b; }
    std::string ReadBytes() const
    {
        std::ifstream in(Root() + "/t.ini", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(ProfileIni, ReadsWithWindowsRules)
{
    // CP932 file: "値" is 0x92 0x6C.
    WriteBytes("[Main]\r\nKey = \"quoted\" \r\nkey=second\r\nNum=-12abc\r\nHex=0x1F\r\nText=\x92\x6C\r\nBad=x\r\nEmpty=\r\nQuotes=\"\"\r\n"
               "[main]\r\nOther=1\r\n");
    const struct { const char16_t *sec, *key; std::u16string value; } cases[] = {
        {u"MAIN", u"KEY", u"quoted"},            // first match, quotes and blanks gone
        {u"Main", u"Text", u"\u5024"},
        {u"main", u"Other", u"default"},         // a second [main] is never searched
        {u"None", u"Key", u"default"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.key).ToUtf8());
        char16_t buf[64];
        DWORD n = GetPrivateProfileString(c.sec, c.key, u"default  ", buf, 64, File());
        EXPECT_EQ(std::u16string(buf), c.value);
        EXPECT_EQ(n, c.value.size());
    }
    EXPECT_EQ(GetPrivateProfileInt(u"Main", u"Num", 5, File()), static_cast<UINT>(-12));
    EXPECT_EQ(GetPrivateProfileInt(u"Main", u"Hex", 5, File()), 31u);
    EXPECT_EQ(GetPrivateProfileInt(u"Main", u"Bad", 5, File()), 0u);
    EXPECT_EQ(GetPrivateProfileInt(u"Main", u"Missing", 5, File()), 5u);
    EXPECT_EQ(GetPrivateProfileInt(u"Main", u"Empty", 5, File()), 5u);  // an empty value reads as missing
    EXPECT_EQ(GetPrivateProfileInt(u"Main", u"Quotes", 5, File()), 5u);
    char16_t small[4];
    EXPECT_EQ(GetPrivateProfileString(u"Main", u"Key", u"", small, 4, File()), 3u);
    EXPECT_EQ(std::u16string(small), u"quo");
    char16_t list[64];
    DWORD n = GetPrivateProfileString(nullptr, nullptr, u"", list, 64, File());
    EXPECT_EQ(std::u16string(list, n), std::u16string(u"Main\0main\0", 10));
}

TEST_F(ProfileIni, WritesKeepOtherLinesAndEncoding)
{
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("; note\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n")) utf16 += {c, '\0'};
    WriteBytes(utf16);
    ASSERT_TRUE(WritePrivateProfileString(u"a", u"X", u"\u65E5\u672C", File()));  // replaces, keeps "x"
    ASSERT_TRUE(WritePrivateProfileString(u"A", u"z", u"3", File()));              // after the last line of [A]
    ASSERT_TRUE(WritePrivateProfileString(u"B", u"y", nullptr, File()));           // deletes the key
    ASSERT_TRUE(WritePrivateProfileString(u"New", u"k", u"v", File()));
    std::string want = "\xFF\xFE";
    std::u16string text = u"; note\r\n[A]\r\nx=\u65E5\u672C\r\nz=3\r\n\r\n[B]\r\n[New]\r\nk=v\r\n";
    for (char16_t c : text) want += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    EXPECT_EQ(ReadBytes(), want);
    ASSERT_TRUE(WritePrivateProfileString(u"b", nullptr, nullptr, File()));  // deletes the section
    EXPECT_EQ(GetPrivateProfileInt(u"New", u"K", 0, File()), 0u);            // "v" is no number
    EXPECT_EQ(RunInChild([&] { return static_cast<int>(GetPrivateProfileInt(u"A", u"Z", 0, File())); }), 3);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Root()), {}), 1);  // no temporary left
}

TEST_F(ProfileIni, WritersAtOnceLoseNothing)
{
    constexpr int kThreads = 6, kKeys = 20;
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int k = 0; k < kKeys; ++k) {
                CString key, value;
                key.Format(u"K%d_%d", t, k);
                value.Format(u"%d", t * 100 + k);
                WritePrivateProfileString(u"S", key, value, File());
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
        for (int k = 0; k < kKeys; ++k) {
            CString key;
            key.Format(u"K%d_%d", t, k);
            EXPECT_EQ(GetPrivateProfileInt(u"S", key, -1, File()), static_cast<UINT>(t * 100 + k)) << key.ToUtf8();
        }
    }
}

TEST_F(ProfileIni, NewFileIsAnsi)
{
    ASSERT_TRUE(WritePrivateProfileString(u"S", u"K", u"\u5024", File()));
    EXPECT_EQ(ReadBytes(), "[S]\r\nK=\x92\x6C\r\n");
}

} // namespace
