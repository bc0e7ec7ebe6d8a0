#include "platform/File.h"
#include "platform/LocalPathScope.h"

#include "FilesTestSupport.h"
#include "IpcTestSupport.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

#include <unistd.h>

namespace {

class File : public CTempRootTest {
protected:
    CString Path(const char* name) const { return CString(Root() + "/" + name); }
    void MakeFile(const char* name, const std::string& content = "abc")
    {
        std::ofstream(Root() + "/" + name, std::ios::binary) << content;
    }
};

// The cause of the exception fn throws, deleted as every catcher must;
// -1 when it throws none.
template <class F>
int ThrownCause(F&& fn)
{
    try {
        fn();
    } catch (CFileException* e) {
        int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

int OpenCause(const CString& path, UINT flags)
{
    CFile f;
    CFileException e;
    return f.Open(path, flags, &e) ? 0 : e.m_cause;
}

// Access x share of a first open against a second; Windows' rule: each
// open's access must be allowed by the other's share mode.
TEST_F(File, ShareModeMatrixInOneProcess)
{
    MakeFile("m.bin");
    const struct { const char* what; UINT first, second; int cause; } cases[] = {
        {"readers denying writes",          0x20, 0x20, 0},
        {"writer after deny-write reader",  0x20, 0x41, 11},
        {"deny-write reader after writer",  0x41, 0x20, 11},
        {"deny-none reader and writer",     0x40, 0x41, 0},
        {"two deny-none writers",           0x41, 0x42, 0},
        {"exclusive after reader",          0x40, 0x12, 11},
        {"reader after exclusive",          0x12, 0x40, 11},
        {"share compat is exclusive",       0x00, 0x40, 11},
        {"deny-read writers together",      0x31, 0x31, 0},
        {"reader after deny-read",          0x31, 0x40, 11},
        {"deny-read writer after reader",   0x40, 0x31, 11},
        {"deny-write writer, deny-none rd", 0x21, 0x40, 0},
        {"deny-write writer, deny-none wr", 0x21, 0x41, 11},
    };
    // Again with each open made where the file was just looked at for
    // reading: a read-only open then takes the look's descriptor, and the
    // rule and the bytes read are the same.
    const auto open = [&](CFile& file, UINT nFlags, bool bLooked) {
        std::optional<kw::CLocalPathScope> scope;
        if (bLooked) scope.emplace(Path("m.bin"), true);
        CFileException e;
        const int nCause = file.Open(Path("m.bin"), nFlags, &e) ? 0 : e.m_cause;
        const int fd = kw::TakeScopeFile(Path("m.bin"));
        EXPECT_EQ(fd < 0, !bLooked || (nFlags & 3) == CFile::modeRead) << "the look's descriptor taken";
        if (fd >= 0) ::close(fd);
        return nCause;
    };
    for (const auto& c : cases)
        for (const bool bLooked : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (bLooked ? ", looked at first" : ""));
            CFile first, second;
            ASSERT_EQ(open(first, c.first, bLooked), 0);
            EXPECT_EQ(open(second, c.second, bLooked), c.cause);
            if ((c.first & 3) != CFile::modeWrite) {
                char sz[4] = {};
                EXPECT_EQ(first.Read(sz, 3), 3u);
                EXPECT_STREQ(sz, "abc");
            }
        }
    // Every lock went with its file.
    EXPECT_EQ(OpenCause(Path("m.bin"), 0x12), 0);
}

TEST_F(File, ShareModesHoldAcrossProcesses)
{
    MakeFile("p.bin");
    {
        CFile held;
        ASSERT_TRUE(held.Open(Path("p.bin"), 0x20));  // read, deny write
        EXPECT_EQ(RunInChild([&] { return OpenCause(Path("p.bin"), 0x20); }), 0);
        EXPECT_EQ(RunInChild([&] { return OpenCause(Path("p.bin"), 0x1012); }), CFileException::sharingViolation);
        EXPECT_EQ(RunInChild([&] { return OpenCause(Path("p.bin"), 0x41); }), CFileException::sharingViolation);
    }
    CHeldChild child([&] {
        static CFile f;  // lives until the child ends
        return f.Open(Path("p.bin"), 0x1012) ? 0 : 1;
    });
    ASSERT_EQ(child.Result(), 0);
    EXPECT_EQ(OpenCause(Path("p.bin"), 0x40), CFileException::sharingViolation);
    child.Release();
    EXPECT_EQ(OpenCause(Path("p.bin"), 0x40), 0);
}

// A create that would empty a file another process holds with deny-write
// is refused before the content is touched, whatever access it asks for.
TEST_F(File, RefusedCreateLeavesContent)
{
    MakeFile("keep.bin", "content");
    CHeldChild holder([&] {
        static CFile f;  // read, deny write, until the child ends
        return f.Open(Path("keep.bin"), 0x20) ? 0 : 1;
    });
    ASSERT_EQ(holder.Result(), 0);
    const struct { const char* what; UINT flags; } cases[] = {
        {"read-write, exclusive", 0x1012},
        {"read, deny none",       0x1040},
        {"read, deny write",      0x1020},
        {"read, share compat",    0x1000},
        {"write, deny none",      0x1041},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OpenCause(Path("keep.bin"), c.flags), CFileException::sharingViolation);
        EXPECT_EQ(std::filesystem::file_size(Root() + "/keep.bin"), 7u);
    }
    // Without truncation the reader that agrees with the holder gets in.
    EXPECT_EQ(OpenCause(Path("keep.bin"), 0x3020), 0);
    holder.Release();
    EXPECT_EQ(OpenCause(Path("keep.bin"), 0x1040), 0);
    EXPECT_EQ(std::filesystem::file_size(Root() + "/keep.bin"), 0u);
}

// Creating over a file empties it and renews its write time, whether it
// held bytes or none (an empty one is not truncated again, but must still
// look written).
TEST_F(File, CreateOverAFileEmptiesItAndRenewsItsTime)
{
    for (const char* content : {"content", ""}) {
        SCOPED_TRACE(*content ? "with bytes" : "empty");
        MakeFile("old.bin", content);
        const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
        std::filesystem::last_write_time(Root() + "/old.bin", old);
        EXPECT_EQ(OpenCause(Path("old.bin"), CFile::modeCreate | CFile::modeWrite), 0);
        EXPECT_EQ(std::filesystem::file_size(Root() + "/old.bin"), 0u);
        EXPECT_GT(std::filesystem::last_write_time(Root() + "/old.bin"), old + std::chrono::hours(47));
    }
}

// The owner of a lock file proves it is alive by its lock; a file left by a
// program that ended opens for anybody.
TEST_F(File, LockFileLiveAndStale)
{
    CString lock = Path("C0A8010A_3001.LOC");
    {
        CHeldChild owner([&] {
            static CFile f;
            return f.Open(lock, 0x1012) ? 0 : 1;
        });
        ASSERT_EQ(owner.Result(), 0);
        EXPECT_EQ(OpenCause(lock, 0x10), CFileException::sharingViolation);  // live
        EXPECT_EQ(ThrownCause([&] { CFile::Remove(lock); }), CFileException::sharingViolation);
    }
    EXPECT_EQ(RunInChild([&] { CFile f; return f.Open(lock, 0x1012) ? 0 : 1; }), 0);  // owner ends, file stays
    CFileStatus st;
    ASSERT_TRUE(CFile::GetStatus(lock, st));
    EXPECT_EQ(OpenCause(lock, 0x10), 0);  // stale
    EXPECT_NO_THROW(CFile::Remove(lock));
    EXPECT_FALSE(CFile::GetStatus(lock, st));
}

TEST_F(File, OpenFailureCauses)
{
    std::filesystem::create_directories(Root() + "/dir");
    const struct { const char* what; std::string path; UINT flags; int cause; } cases[] = {
        {"missing file",   Root() + "/none.bin",       0x20,   CFileException::fileNotFound},
        {"missing folder", Root() + "/nodir/x.bin",    0x1012, CFileException::badPath},
        {"a folder",       Root() + "/dir",            0x20,   CFileException::accessDenied},
        {"bad access",     Root() + "/dir/x",          0x1013, CFileException::genericException},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFile f;
        CFileException e;
        EXPECT_FALSE(f.Open(CString(c.path), c.flags, &e));
        EXPECT_EQ(e.m_cause, c.cause);
        EXPECT_EQ(f.m_hFile, CFile::hFileNull);
    }
    char16_t text[16];
    CFileException e(CFileException::sharingViolation);
    ASSERT_TRUE(e.GetErrorMessage(text, 16));
    EXPECT_EQ(std::u16string(text), u"The process can");
}

TEST_F(File, ReadWriteSeekAndErrors)
{
    CFile f;
    ASSERT_TRUE(f.Open(Path("rw.bin"), CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive));
    f.Write("hello world", 11);
    EXPECT_EQ(f.GetLength(), 11u);
    EXPECT_EQ(f.Seek(-5, CFile::end), 6u);
    char buf[16] = {};
    EXPECT_EQ(f.Read(buf, 16), 5u);
    EXPECT_EQ(std::string(buf), "world");
    EXPECT_EQ(f.Read(buf, 16), 0u);  // end of file is no error
    f.SetLength(5);
    EXPECT_EQ(f.GetLength(), 5u);
    EXPECT_EQ(ThrownCause([&] { f.Seek(-1, CFile::begin); }), CFileException::badSeek);
    f.Close();

    CFile r;
    ASSERT_TRUE(r.Open(Path("rw.bin"), CFile::modeRead | CFile::shareDenyWrite));
    EXPECT_EQ(ThrownCause([&] { r.Write("x", 1); }), CFileException::accessDenied);
    // modeCreate | modeNoTruncate keeps the content.
    r.Close();
    CFile k;
    ASSERT_TRUE(k.Open(Path("rw.bin"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyNone));
    EXPECT_EQ(k.GetLength(), 5u);
    EXPECT_EQ(ThrownCause([&] { CFile absent(Path("absent.bin"), CFile::modeRead); }), CFileException::fileNotFound);
}

TEST_F(File, WindowsPathOpensMappedFileWithoutRegardToCase)
{
    std::filesystem::create_directories(Root() + "/D/Caption/A/001");
    std::ofstream(Root() + "/D/Caption/A/001/A001.scd") << "x";
    CFile f;
    ASSERT_TRUE(f.Open(u"d:\\CAPTION\\a\\001\\A001.SCD", CFile::modeRead | CFile::shareDenyWrite));
    EXPECT_EQ(f.GetLocalPath(), Root() + "/D/Caption/A/001/A001.scd");
    EXPECT_EQ(f.GetFileName(), CString(u"A001.SCD"));
    EXPECT_EQ(f.GetFileTitle(), CString(u"A001"));
    CFileStatus st;
    ASSERT_TRUE(f.GetStatus(st));
    EXPECT_EQ(st.m_size, 1u);
    EXPECT_EQ(std::u16string(st.m_szFullName), u"d:\\CAPTION\\a\\001\\A001.SCD");
}

TEST_F(File, RenameRefusesExistingTarget)
{
    MakeFile("a.txt");
    MakeFile("b.txt");
    EXPECT_EQ(ThrownCause([&] { CFile::Rename(Path("a.txt"), Path("b.txt")); }), CFileException::accessDenied);
    EXPECT_EQ(ThrownCause([&] { CFile::Rename(Path("a.txt"), Path("c.txt")); }), -1);
}

} // namespace

// Byte-range locks exclude every other open of the file, in this process
// and in another one, and never wait; they never meet the share-mode locks.
TEST_F(File, RangeLocksExcludeOtherOpensAndProcesses)
{
    const CString path = Path("ranges.bin");
    const UINT flags = CFile::modeReadWrite | CFile::shareDenyNone | CFile::modeCreate | CFile::modeNoTruncate;
    CFile mine, other;
    ASSERT_TRUE(mine.Open(path, flags));
    ASSERT_TRUE(other.Open(path, flags));
    mine.LockRange(100, 50);            // past the end of the empty file
    const struct { const char* what; ULONGLONG pos, count; int cause; } cases[] = {
        {"same range",       100, 50, CFileException::lockViolation},
        {"overlapping end",  149, 10, CFileException::lockViolation},
        {"inside",           120,  1, CFileException::lockViolation},
        {"just before",       50, 50, -1},
        {"just after",       150, 50, -1},
        {"empty range",        0,  0, CFileException::genericException},
        {"into the share locks", 0x7FFFFFFEFFFFFFFFULL, 2, CFileException::genericException},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ThrownCause([&] { other.LockRange(c.pos, c.count); }), c.cause);
    }
    // Share modes are unaffected by the ranges.
    EXPECT_EQ(OpenCause(path, CFile::modeRead | CFile::shareDenyNone), 0);
    EXPECT_EQ(OpenCause(path, CFile::modeRead | CFile::shareExclusive), CFileException::sharingViolation);

    {
        kwtest::CPeerProcess peer({"lockrange", Root() + "/ranges.bin", "120", "10"});
        ASSERT_TRUE(peer.Started());
        EXPECT_EQ(peer.ReadLine(), "refused " + std::to_string(CFileException::lockViolation));
    }
    mine.UnlockRange(100, 50);
    {
        kwtest::CPeerProcess peer({"lockrange", Root() + "/ranges.bin", "120", "10"});
        ASSERT_EQ(peer.ReadLine(), "ready");
        EXPECT_EQ(ThrownCause([&] { mine.LockRange(125, 1); }), CFileException::lockViolation);
    }
    // The peer ended, and its range went with it.
    EXPECT_EQ(ThrownCause([&] { mine.LockRange(125, 1); }), -1);
    mine.Close();                       // closing releases what is held
    EXPECT_EQ(ThrownCause([&] { other.LockRange(100, 50); }), -1);
}
