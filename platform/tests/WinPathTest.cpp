#include "platform/WinPath.h"

#include "platform/CodePage.h"
#include "platform/LocalPathScope.h"
#include "platform/ProfileIni.h"

#include "FilesTestSupport.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <latch>
#include <thread>
#include <vector>

namespace {

class WinPath : public CTempRootTest {};

// Mapping works on the text of the path; the test makes none of the files. A ".." stops at the
// drive or share root, so D:\..\..\etc\passwd stays below Root()/D. A share path whose server or
// share name is "." or ".." maps to an empty string, and "\/" opens a share path just as "\\"
// does.
TEST_F(WinPath, MapsStoredPaths)
{
    // Drives and shares in the map match without regard to case, and the slash ending /srv/e/ is
    // not doubled: e:\data\.\f gives /srv/e/data/f. The [UNC] entry replaces server and share
    // together, so \\STORE\share\y\..\z gives /mnt/store/z.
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

// Each existing component takes its spelling from the disk; from the first missing one on, the
// caller's spelling stays. In D:\CAPTION\B\002\x.scd, CAPTION is found as Caption, B is missing,
// and B/002/x.scd is kept as given.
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
    // Separators come out single, a trailing one stays.
    const struct { std::string local, resolved; } locals[] = {
        {Root() + "//D//Caption///a/001/cptevlay.lay", base + "CptEvLay.lay"},
        {Root() + "//D//Caption/A/001/CptEvLay.lay", base + "CptEvLay.lay"},
        {Root() + "/D/caption/", Root() + "/D/Caption/"},
        {Root() + "/D/Caption//", Root() + "/D/Caption/"},
        {Root() + "/D/Caption/new//", Root() + "/D/Caption/new/"},
        {"/", "/"},
        {"//", "//"},
        {"///", "//"},
    };
    // A path of slashes alone is the exception to single separators: "//" stays as it is and "///"
    // becomes "//".
    for (const auto& c : locals) {
        SCOPED_TRACE(c.local);
        EXPECT_EQ(kw::ResolveCase(c.local), c.resolved);
    }
}

// The drive map is watched rather than looked at for every path; whatever
// another process does to it shows in the very next mapping.
TEST_F(WinPath, AChangedDriveMapShowsInTheNextMapping)
{
    // std::system returns after the command has ended, so each change is complete before the next
    // mapping. The ASSERT leaves only the lambda: a failed command is reported, but the test runs
    // on.
    const auto run = [](const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; };
    const auto mapped = [] { return kw::MapPath(CString(u"D:\\x")); };
    const std::string map = Root() + "/PathMap.ini";
    EXPECT_EQ(mapped(), Root() + "/D/x");
    run("printf '[Drives]\\nD=/srv/a\\n' > '" + map + "'");
    EXPECT_EQ(mapped(), "/srv/a/x");
    // The fixed modification time prepares the next step, whose file has the same length and is
    // given the same time.
    run("printf '[Drives]\\nD=/srv/b\\n' > '" + map + "' && touch -d @1000000000 '" + map + "'");
    EXPECT_EQ(mapped(), "/srv/b/x");
    // A copy of the same size and time renamed over it: only the notice tells.
    run("printf '[Drives]\\nD=/srv/c\\n' > '" + map + ".new' && touch -d @1000000000 '" + map +
        ".new' && mv '" + map + ".new' '" + map + "'");
    EXPECT_EQ(mapped(), "/srv/c/x");
    // A change to some other file in the root folder must leave the mapping as it is.
    run("touch '" + Root() + "/other.ini'");
    EXPECT_EQ(mapped(), "/srv/c/x");
    run("rm '" + map + "'");
    // With the map gone, the drive falls back to its folder below the root; the last mapping read
    // must not linger.
    EXPECT_EQ(mapped(), Root() + "/D/x");
    // Another root folder at the path, then another root.
    run("rm -r '" + Root() + "' && mkdir '" + Root() + "' && printf '[Drives]\\nD=/srv/d\\n' > '" + map + "'");
    // The root folder was deleted and made again under the same name, so a watch bound to the old
    // folder would hear nothing of this map.
    EXPECT_EQ(mapped(), "/srv/d/x");
    // The second root lies beside the first. Changing KW_ROOT has to switch maps at the next
    // mapping, and changing it back has to bring /srv/d again rather than keep the answer from
    // root2.
    run("mkdir '" + m_strRoot + "/root2' && printf '[Drives]\\nD=/srv/e\\n' > '" + m_strRoot + "/root2/PathMap.ini'");
    ::setenv("KW_ROOT", (m_strRoot + "/root2").c_str(), 1);
    EXPECT_EQ(mapped(), "/srv/e/x");
    ::setenv("KW_ROOT", (m_strRoot + "/root").c_str(), 1);
    EXPECT_EQ(mapped(), "/srv/d/x");
}

// A look at a file and its open share one resolution: the look answers as
// stat would (links followed, only regular files, the size bound), and
// LocalPath of that path answers the scope's resolution while it lives.
TEST_F(WinPath, ALocalPathScopeLooksOnceAndAnswersItsResolution)
{
    const std::string d = Root() + "/D/";
    std::filesystem::create_directories(d + "Dir");
    std::ofstream(d + "Small.txt") << "12345";
    std::filesystem::create_symlink(d + "Small.txt", d + "link");
    std::filesystem::create_symlink(d + "Dir", d + "dirlink");
    // A plain blocking open of a fifo with no writer would hang, so this entry shows that the look
    // does not wait.
    ASSERT_EQ(::mkfifo((d + "fifo").c_str(), 0600), 0);
    // bPlain is the expected answer of IsPlainFileWithin for the bound nMax, bOpened whether a
    // scope made for reading has a file to hand over. The two are independent: five bytes against
    // a bound of 4 are not plain within it yet still opened, while a link or a name in another
    // case passes the look but is not handed over.
    const struct { const char16_t* path; unsigned long long nMax; bool bPlain, bOpened; } cases[] = {
        {u"D:\\small.TXT", 5, true, false},   // found without regard to case
        {u"D:\\Small.txt", 5, true, true},
        {u"D:\\Small.txt", 4, false, true},  // over the bound
        {u"D:\\link", 5, true, false},        // a link to the file
        {u"D:\\Dir", 1 << 20, false, false},
        {u"D:\\dirlink", 1 << 20, false, false},
        {u"D:\\fifo", 1 << 20, false, false},  // never waited for
        {u"D:\\missing.txt", 1 << 20, false, false},
        {u"D:\\Dir\\missing\\x.txt", 1 << 20, false, false},
        {u"D:\\Small.txt\\x.txt", 1 << 20, false, false},
        {u"", 1 << 20, false, false},
    };
    // Each path runs through a scope without and with reading; the look and the resolution must
    // come out the same in both.
    for (const auto& c : cases)
        for (const bool bForReading : {false, true}) {
            SCOPED_TRACE(CString(c.path).ToUtf8() + (bForReading ? " for reading" : ""));
            const kw::CLocalPathScope scope {CString(c.path), bForReading};
            EXPECT_EQ(scope.IsPlainFileWithin(c.nMax), c.bPlain);
            // The scope's single resolution has to equal the two separate steps, for missing and
            // empty paths as well.
            EXPECT_EQ(scope.Local(), kw::ResolveCase(kw::MapPath(CString(c.path))));
            // Only a regular file opened as written is handed over, once;
            // it is the file a fresh open of the path reads.
            const int fd = kw::TakeScopeFile(CString(c.path));
            // A descriptor is expected only when the scope was made for reading and the table
            // allows the handover.
            EXPECT_EQ(fd >= 0, bForReading && c.bOpened);
            if (fd < 0) continue;
            // Taking the file passes the descriptor to the caller, who closes it below; a second
            // take finds nothing, so it cannot be closed twice.
            EXPECT_EQ(kw::TakeScopeFile(CString(c.path)), -1);
            char sz[16] = {};
            // All five bytes arrive, so the look left the read position at the start. The zeroed
            // buffer ends the text for the comparison below.
            EXPECT_EQ(::read(fd, sz, sizeof sz), 5);
            EXPECT_STREQ(sz, "12345");
            ::close(fd);
        }

    // A file of the exact name made while the scope lives is found only
    // once it ended; an inner scope of another path hides nothing of it.
    {
        const kw::CLocalPathScope scope {CString(u"D:\\SMALL.txt")};
        ASSERT_EQ(scope.Local(), d + "Small.txt");
        std::ofstream(d + "SMALL.txt") << "";
        {
            const kw::CLocalPathScope inner {CString(u"D:\\link")};
            // The link keeps its own name in the answer; resolution does not replace it with the
            // file it points to.
            EXPECT_EQ(kw::LocalPath(CString(u"D:\\link")), d + "link");
        }
        // Still the outer scope's answer, though SMALL.txt now exists and the inner scope has
        // ended.
        EXPECT_EQ(kw::LocalPath(CString(u"D:\\SMALL.txt")), d + "Small.txt");
    }
    EXPECT_EQ(kw::LocalPath(CString(u"D:\\SMALL.txt")), d + "SMALL.txt");
}

// A folder where a lookup missed is watched rather than listed again; what
// another process changes there must show in the very next lookup.
TEST_F(WinPath, ALookupSeesWhatAnotherProcessChangedJustBefore)
{
    const std::string folder = Root() + "/D/Names";
    std::filesystem::create_directories(folder);
    const auto run = [](const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; };
    const auto local = [] { return kw::LocalPath(CString(u"D:\\names\\new.txt")); };
    // Nothing matches yet, so the name comes back as the caller wrote it, below the folder's real
    // spelling.
    EXPECT_EQ(local(), folder + "/new.txt");
    run("touch '" + folder + "/NEW.TXT'");
    EXPECT_EQ(local(), folder + "/NEW.TXT");
    run("touch '" + folder + "/New.txt'");
    // Neither file matches new.txt exactly, so the lower one in byte order wins: "E" (0x45) sorts
    // before "e" (0x65).
    EXPECT_EQ(local(), folder + "/NEW.TXT") << "the smallest spelling";
    run("rm '" + folder + "/NEW.TXT'");
    // With the smallest spelling deleted, the remaining match has to come up instead of the
    // remembered one.
    EXPECT_EQ(local(), folder + "/New.txt");
    run("mv '" + folder + "/New.txt' '" + folder + "/nEW.txt'");
    // The rename changes nothing but letter case, which must still count as a change of the
    // folder.
    EXPECT_EQ(local(), folder + "/nEW.txt");
    run("rm '" + folder + "/nEW.txt'");
    EXPECT_EQ(local(), folder + "/new.txt");
    // Another folder put at the path: its own names count.
    run("touch '" + folder + "/NEW.TXT' && mv '" + folder + "' '" + folder + ".old' && mkdir '" + folder +
        "' && touch '" + folder + "/neW.txt'");
    // The old folder lives on as Names.old and still holds NEW.TXT, so an answer taken from its
    // names instead of its path would be wrong here.
    EXPECT_EQ(local(), folder + "/neW.txt");
    run("rm -r '" + folder + "' && mv '" + folder + ".old' '" + folder + "'");
    // The first folder is back at its path, and its names must replace those of the deleted one.
    EXPECT_EQ(local(), folder + "/NEW.TXT");
}

// Threads making files in one folder through case-insensitive lookups while
// others look them up in another case: each file made is found at once.
TEST_F(WinPath, FilesMadeByOtherThreadsAreFoundAtOnce)
{
    const std::string folder = Root() + "/D/Many";
    std::filesystem::create_directories(folder);
    constexpr int kThreads = 4, kFiles = 300;
    // Lets all threads begin together, so that files are made in the folder while others search
    // it.
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    std::atomic<int> nMissed {0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < kFiles; ++i) {
                const std::string name = "Item" + std::to_string(t) + "_" + std::to_string(i) + ".Dat";
                // MANY here and many below both differ from the folder's Many on disk, so each
                // lookup has to resolve the folder as well as the file.
                const std::string path = kw::LocalPath(CString((u"D:\\MANY\\" + CString(name).str()).c_str()));
                // The temporary stream closes at the end of this statement, so the file exists
                // before the lookup that follows.
                std::ofstream(path) << "x";
                std::string upper = name;
                // The cast to unsigned char is needed because std::toupper is undefined for
                // negative values other than EOF.
                for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                const std::string found = kw::LocalPath(CString((u"D:\\many\\" + CString(upper).str()).c_str()));
                // The upper-case query must give the name as created: ITEM0_5.DAT finds
                // Item0_5.Dat. Misses are counted in an atomic and checked once after the joins.
                if (found != folder + "/" + name) ++nMissed;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(nMissed.load(), 0);
    size_t nFiles = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++nFiles;
    // 4 * 300 = 1200 files. A lookup that answered with a wrong folder or with another thread's
    // file would leave fewer, since a stream that fails to open says nothing.
    EXPECT_EQ(nFiles, size_t(kThreads * kFiles));
}

TEST(WinPathSplit, SplitsAndMakesLikeTheRuntime)
{
    // The parts put together give the path again: the folder keeps its separators as written,
    // including the last one. The extension starts at the last dot, so y.tar.gz splits into y.tar
    // and .gz, and .hidden is all extension. A share path has no drive; its server and share
    // belong to the folder.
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
    // A null buffer of size 0 leaves that part out. The folder "\long\" needs seven units with its
    // NUL and gets three, so the call fails and the buffer is left as an empty string.
    EXPECT_EQ(_wsplitpath_s(u"C:\\long\\f.x", nullptr, 0, small, 3, nullptr, 0, nullptr, 0), ERANGE);
    EXPECT_EQ(small[0], 0);
    // The missing colon, the backslash after the folder and the dot are filled in.
    EXPECT_EQ(kw::MakePath(u"D", u"\\Caption", u"A001", u"qvo"), CString(u"D:\\Caption\\A001.qvo"));
    // A slash counts as the closing separator, and no root is added after the drive, so the path
    // stays relative to it.
    EXPECT_EQ(kw::MakePath(u"D:", u"x/", u"f", u".e"), CString(u"D:x/f.e"));
}

// Gives each test one INI file, t.ini, and access to its raw bytes, so that encodings and line
// ends can be set and compared exactly.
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
    // Section and key match without regard to case, and the first match wins: KEY finds "quoted",
    // not the later "second". Other stands only under the second [main], so the default comes
    // back.
    const struct { const char16_t *sec, *key; std::u16string value; } cases[] = {
        {u"MAIN", u"KEY", u"quoted"},            // first match, quotes and blanks gone
        {u"Main", u"Text", u"\u5024"},
        {u"main", u"Other", u"default"},         // a second [main] is never searched
        {u"None", u"Key", u"default"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.key).ToUtf8());
        char16_t buf[64];
        // Trailing blanks of the default are cut as well: "default  " comes back as seven
        // characters. The returned count leaves out the closing NUL.
        DWORD n = GetPrivateProfileString(c.sec, c.key, u"default  ", buf, 64, File());
        EXPECT_EQ(std::u16string(buf), c.value);
        EXPECT_EQ(n, c.value.size());
    }
    // The number ends at the first character that does not fit, so -12abc reads as -12, returned
    // in an unsigned type.
    EXPECT_EQ(GetPrivateProfileInt(u"Main", u"Num", 5, File()), static_cast<UINT>(-12));
    EXPECT_EQ(GetPrivateProfileInt(u"Main", u"Hex", 5, File()), 31u);
    // Text that is no number gives 0; the default of 5 is kept for a missing or empty value.
    EXPECT_EQ(GetPrivateProfileInt(u"Main", u"Bad", 5, File()), 0u);
    EXPECT_EQ(GetPrivateProfileInt(u"Main", u"Missing", 5, File()), 5u);
    EXPECT_EQ(GetPrivateProfileInt(u"Main", u"Empty", 5, File()), 5u);  // an empty value reads as missing
    EXPECT_EQ(GetPrivateProfileInt(u"Main", u"Quotes", 5, File()), 5u);
    char16_t small[4];
    // Four units hold three characters and the NUL, so the value is cut to "quo" and the count is
    // that of the cut text.
    EXPECT_EQ(GetPrivateProfileString(u"Main", u"Key", u"", small, 4, File()), 3u);
    EXPECT_EQ(std::u16string(small), u"quo");
    char16_t list[64];
    DWORD n = GetPrivateProfileString(nullptr, nullptr, u"", list, 64, File());
    // A null section asks for the section names. Each is followed by a NUL that counts, 5 + 5 =
    // 10, and the second [main] is listed although lookups never reach it.
    EXPECT_EQ(std::u16string(list, n), std::u16string(u"Main\0main\0", 10));
}

// The file read once answers as the functions that read it per value,
// whatever its encoding.
TEST_F(ProfileIni, AFileReadOnceAnswersAsTheFunctions)
{
    // Keys before any section, a second key of one name and a second
    // section of one name are never found.
    const std::u16string strText = u"Lead=0\r\n[Main]\r\nKey = \"quoted\" \r\nNum=-12abc\r\nHex=0x1F\r\nEmpty=\r\n"
                                   u"Text=値\r\nkey=second\r\nBare\r\n[main]\r\nOther=1\r\nNum=3\r\n[Data2]\r\n";
    // The same text as UTF-16 little-endian and as UTF-8, each with its byte-order mark, and as
    // CP932 without one.
    for (const std::string& bytes : {"\xFF\xFE" + kw::Utf16UnitsToLeBytes(strText), "\xEF\xBB\xBF" + kw::Utf16ToUtf8(strText),
                                     kw::Utf16ToCp932(strText)}) {
        WriteBytes(bytes);
        const kw::CProfileText file(File());
        // The count is of the raw file, byte-order mark included, not of the decoded characters.
        EXPECT_EQ(file.GetByteCount(), bytes.size());
        // Besides plain hits and misses, the keys cover a value before any section (Lead), one
        // only in the repeated section (Other) and a line without "=" (bare).
        for (const char16_t* pszKey : {u"KEY", u"Text", u"Missing", u"Empty", u"Other", u"Lead", u"bare"}) {
            SCOPED_TRACE(CString(pszKey).ToUtf8());
            // Compares with the per-value function rather than with fixed text, so the two ways of
            // reading cannot drift apart.
            EXPECT_EQ(file.GetString(u"main", pszKey, u"default  ", 100), kw::GetIniString(u"main", pszKey, u"default  ", File()));
            EXPECT_EQ(file.GetInt(u"Main", pszKey, 5), GetPrivateProfileInt(u"Main", pszKey, 5, File()));
        }
        // Num also stands in the second [main] with 3; -12 shows that the first section answered.
        EXPECT_EQ(file.GetInt(u"Main", u"Num", 5), static_cast<UINT>(-12));
        EXPECT_EQ(file.GetInt(u"Main", u"Hex", 5), 31u);
        // The limit here counts characters alone: 3 gives "quo", where the buffer function needs a
        // size of 4.
        EXPECT_EQ(file.GetString(u"Main", u"Key", u"", 3), CString(u"quo"));
        // The names keep their order and spelling, and two that differ only in case are both
        // listed.
        EXPECT_EQ(file.GetSectionNames(), (std::vector<std::u16string>{u"Main", u"main", u"Data2"}));
    }
    // A missing file reads as empty.
    std::filesystem::remove(Root() + "/t.ini");
    EXPECT_EQ(kw::CProfileText(File()).GetInt(u"Main", u"Num", 7), 7u);
}

// Every buffer size from none to room for the whole list: a cut list still
// ends in two NULs inside the buffer and answers the size less two, and no
// size writes past the buffer.
TEST_F(ProfileIni, NameListsFitEveryBufferSize)
{
    // Each list is written as the caller gets it, with a NUL after every name. In the key case the
    // comment line ";c" is left out, "ab" counts as a key though it has no "=", and z belongs to
    // the next section.
    const struct { const char* what; std::string file; const char16_t* sec; std::u16string list; } cases[] = {
        {"sections", "[abcdef]\r\n[x]\r\n", nullptr, std::u16string(u"abcdef\0x\0", 9)},
        {"keys", "[S]\r\nk=1\r\nlonger=2\r\n;c\r\nab\r\n[T]\r\nz=3\r\n", u"s", std::u16string(u"k\0longer\0ab\0", 12)},
        {"one section", "[only]\r\n", nullptr, std::u16string(u"only\0", 5)},
        {"no sections", "x=1\r\n", nullptr, std::u16string()},
    };
    constexpr char16_t kGuard = 0xA5A5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(c.file);
        // Runs two past the list's length, so sizes that cut the list, just hold it and leave room
        // to spare all occur.
        for (DWORD nSize = 0; nSize <= c.list.size() + 2; ++nSize) {
            SCOPED_TRACE(nSize);
            // Eight filled units behind the stated size show any write past the end.
            std::vector<char16_t> buf(nSize + 8, kGuard);
            const DWORD n = GetPrivateProfileString(c.sec, nullptr, u"", buf.data(), nSize, File());
            EXPECT_TRUE(std::all_of(buf.begin() + nSize, buf.end(), [](char16_t ch) { return ch == kGuard; }));
            // Fewer than two units cannot hold the two closing NULs, so the answer is 0.
            if (nSize < 2) {
                EXPECT_EQ(n, 0u);
                continue;
            }
            // The whole list needs one unit more than its length for the final NUL: the 12 units
            // of the key list fit from size 13 on.
            if (nSize > c.list.size()) {
                EXPECT_EQ(n, c.list.size());
                EXPECT_EQ(std::u16string(buf.data(), n), c.list);
                EXPECT_EQ(buf[n], 0);
            } else {
                // A cut example: "abcdef" into 5 units gives "abc" and two NULs, and the answer is
                // 3. The cut may fall inside a name, so the last name of a full buffer may be
                // incomplete.
                EXPECT_EQ(n, nSize - 2);
                EXPECT_EQ(std::u16string(buf.data(), n), c.list.substr(0, n));
                EXPECT_EQ(buf[nSize - 2], 0);
                EXPECT_EQ(buf[nSize - 1], 0);
            }
        }
    }
}

TEST_F(ProfileIni, WritesKeepOtherLinesAndEncoding)
{
    std::string utf16 = "\xFF\xFE";
    // A zero byte after each ASCII character makes it UTF-16 little-endian.
    for (char c : std::string("; note\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n")) utf16 += {c, '\0'};
    WriteBytes(utf16);
    ASSERT_TRUE(WritePrivateProfileString(u"a", u"X", u"\u65E5\u672C", File()));  // replaces, keeps "x"
    ASSERT_TRUE(WritePrivateProfileString(u"A", u"z", u"3", File()));              // after the last line of [A]
    ASSERT_TRUE(WritePrivateProfileString(u"B", u"y", nullptr, File()));           // deletes the key
    // The section does not exist yet, so it is added at the end of the file together with its key.
    ASSERT_TRUE(WritePrivateProfileString(u"New", u"k", u"v", File()));
    std::string want = "\xFF\xFE";
    // The whole expected file: the comment and the blank line survive, z=3 stands before that
    // blank line rather than after it, and [B] stays although its only key is gone.
    std::u16string text = u"; note\r\n[A]\r\nx=\u65E5\u672C\r\nz=3\r\n\r\n[B]\r\n[New]\r\nk=v\r\n";
    // Low byte first, to match the byte-order mark the file began with.
    for (char16_t c : text) want += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    EXPECT_EQ(ReadBytes(), want);
    ASSERT_TRUE(WritePrivateProfileString(u"b", nullptr, nullptr, File()));  // deletes the section
    EXPECT_EQ(GetPrivateProfileInt(u"New", u"K", 0, File()), 0u);            // "v" is no number
    EXPECT_EQ(RunInChild([&] { return static_cast<int>(GetPrivateProfileInt(u"A", u"Z", 0, File())); }), 3);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Root()), {}), 1);  // no temporary left
}

// Every thread adds its own keys to one section of one file. A write changes the file as a whole,
// so two that overlapped without exclusion would drop each other's keys.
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
                // The value names its writer, so a mix-up shows: thread 3, key 7 writes K3_7=307.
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
            // The default of -1 becomes the largest UINT, which no thread writes, so a lost key
            // cannot pass for a value.
            EXPECT_EQ(GetPrivateProfileInt(u"S", key, -1, File()), static_cast<UINT>(t * 100 + k)) << key.ToUtf8();
        }
    }
}

// A file the write has to create gets no byte-order mark and is encoded in CP932, so the one
// character takes the two bytes 0x92 0x6C.
TEST_F(ProfileIni, NewFileIsAnsi)
{
    ASSERT_TRUE(WritePrivateProfileString(u"S", u"K", u"\u5024", File()));
    EXPECT_EQ(ReadBytes(), "[S]\r\nK=\x92\x6C\r\n");
}

} // namespace

TEST(WinPathShell, RelativePaths)
{
    // With the directory attribute the whole of "from" is the starting folder; otherwise its last
    // name is dropped, so D:\a\doc.qvo starts at D:\a. Names compare without regard to case, but
    // the result keeps the target's spelling. Paths on different drives or shares have no relative
    // form: the call returns FALSE with an empty result.
    const struct { const char* what; const char16_t* from; DWORD attr; const char16_t* to; BOOL ok; const char16_t* result; } cases[] = {
        {"inside the folder", u"D:\\Caption\\Base", FILE_ATTRIBUTE_DIRECTORY, u"D:\\Caption\\Base\\pic\\a.png", TRUE, u".\\pic\\a.png"},
        {"case differs", u"D:\\Caption\\Base\\", FILE_ATTRIBUTE_DIRECTORY, u"d:\\caption\\BASE\\Pic\\A.png", TRUE, u".\\Pic\\A.png"},
        {"sibling folder", u"D:\\Caption\\Base", FILE_ATTRIBUTE_DIRECTORY, u"D:\\Caption\\Other\\b.png", TRUE, u"..\\Other\\b.png"},
        {"two levels up", u"D:\\a\\b\\c", FILE_ATTRIBUTE_DIRECTORY, u"D:\\x.png", TRUE, u"..\\..\\..\\x.png"},
        {"from a file", u"D:\\a\\doc.qvo", FILE_ATTRIBUTE_NORMAL, u"D:\\a\\x.png", TRUE, u".\\x.png"},
        {"another drive", u"D:\\Caption", FILE_ATTRIBUTE_DIRECTORY, u"E:\\Caption\\x.png", FALSE, u""},
        {"share", u"\\\\srv\\share\\a", FILE_ATTRIBUTE_DIRECTORY, u"\\\\SRV\\Share\\a\\b\\c.png", TRUE, u".\\b\\c.png"},
        {"another share", u"\\\\srv\\share\\a", FILE_ATTRIBUTE_DIRECTORY, u"\\\\srv\\other\\a\\c.png", FALSE, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts with a character in it, so the failing cases prove that the call empties the
        // buffer.
        char16_t sz[MAX_PATH] = {u'x'};
        EXPECT_EQ(PathRelativePathToW(sz, c.from, c.attr, c.to, FILE_ATTRIBUTE_NORMAL), c.ok);
        EXPECT_EQ(std::u16string(sz), c.result);
    }
    // A result of MAX_PATH characters or more does not fit.
    const std::u16string strLong = u"D:\\a\\" + std::u16string(300, u'n');
    char16_t sz[MAX_PATH];
    // The relative form would be ".\" and 300 characters, more than the 260 of MAX_PATH.
    EXPECT_FALSE(PathRelativePathToW(sz, u"D:\\a", FILE_ATTRIBUTE_DIRECTORY, strLong.c_str(), 0));
}

TEST(WinPathShell, CombinesAndResolvesDots)
{
    // A file path with a drive replaces the folder, and one that starts with a backslash keeps
    // only the folder's drive. Extra ".." steps stop at the root: D:\a with ..\..\..\x.png gives
    // D:\x.png, and on a share server and share both stay. A backslash at the end of the file part
    // is kept.
    const struct { const char16_t* dir; const char16_t* file; const char16_t* result; } cases[] = {
        {u"D:\\Caption\\Base", u".\\pic\\a.png", u"D:\\Caption\\Base\\pic\\a.png"},
        {u"D:\\Caption\\Base\\", u"..\\Other\\.\\b.png", u"D:\\Caption\\Other\\b.png"},
        {u"D:\\a", u"..\\..\\..\\x.png", u"D:\\x.png"},
        {u"D:\\a", u"E:\\b\\c.png", u"E:\\b\\c.png"},
        {u"D:\\a\\b", u"\\c.png", u"D:\\c.png"},
        {u"\\\\srv\\share\\a", u"..\\..\\c.png", u"\\\\srv\\share\\c.png"},
        {u"D:\\a", u"b\\", u"D:\\a\\b\\"},
        {u"D:\\", u"..", u"D:\\"},
        {u"", u"x\\y", u"x\\y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::u16string(c.file).size());
        char16_t sz[MAX_PATH];
        // On success the return value is the caller's own buffer.
        EXPECT_EQ(PathCombineW(sz, c.dir, c.file), sz);
        EXPECT_EQ(std::u16string(sz), c.result);
    }
    const std::u16string strLong(300, u'n');
    char16_t sz[MAX_PATH];
    // The combined path is over 300 characters long, so the call answers null and leaves an empty
    // string instead of a cut path.
    EXPECT_EQ(PathCombineW(sz, u"D:\\a", strLong.c_str()), nullptr);
    EXPECT_EQ(sz[0], 0);

    EXPECT_TRUE(PathIsRelativeW(u".\\a"));
    EXPECT_TRUE(PathIsRelativeW(u"a\\b"));
    EXPECT_FALSE(PathIsRelativeW(u"D:\\a"));
    EXPECT_FALSE(PathIsRelativeW(u"\\\\srv\\s"));
    // A local path with a leading slash counts as absolute too, not only drive and share paths.
    EXPECT_FALSE(PathIsRelativeW(u"/srv/a"));
}
