#include "platform/SafeWrite.h"

#include "platform/File.h"
#include "platform/FolderSwitch.h"

#include "FilesTestSupport.h"
#include "SyncRecorder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace {

class SafeWrite : public CTempRootTest {
protected:
    std::string Target() const { return Root() + "/target.txt"; }
    std::string Content() const
    {
        std::ifstream in(Target(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    int Write(const std::string& text) const { return kw::SafeWriteLocalFile(Target(), text.data(), text.size()); }
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(Root())) names.insert(e.path().filename().string());
        return names;
    }
    mode_t Mode() const
    {
        struct stat st {};
        return ::stat(Target().c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
};

// A writer that is stopped inside its write and stays there until killed:
// the file size limit stops it at a known point, with its temporary
// created, half written and held, without any waiting in the test.
int s_fdStopped = -1;

void OnFileSizeLimit(int)
{
    char c = 's';
    (void)!::write(s_fdStopped, &c, 1);
    for (;;) ::pause();
}

class CStoppedWriter {
public:
    explicit CStoppedWriter(const std::string& strTarget)
    {
        int fds[2];
        if (::pipe(fds) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(fds[0]);
            s_fdStopped = fds[1];
            struct sigaction sa {};
            sa.sa_handler = OnFileSizeLimit;
            ::sigaction(SIGXFSZ, &sa, nullptr);
            struct rlimit lim {1 << 20, 1 << 20};
            ::setrlimit(RLIMIT_FSIZE, &lim);
            std::string big(4 << 20, 'n');
            kw::SafeWriteLocalFile(strTarget, big.data(), big.size());
            ::_exit(0);  // not reached: the limit stops the write
        }
        ::close(fds[1]);
        char c = 0;
        m_bStopped = ::read(fds[0], &c, 1) == 1;
        ::close(fds[0]);
    }
    ~CStoppedWriter() { Kill(); }
    bool Stopped() const { return m_bStopped; }
    void Kill()
    {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    bool m_bStopped = false;
};

// A writer killed in the middle leaves the old file whole; its temporary
// stays only while its writer lives and goes with the next write, which
// leaves other files (another target's temporary, names that merely look
// alike) alone and keeps the target's permissions.
TEST_F(SafeWrite, KilledWriterLeavesOldFileAndItsTemporaryGoesNextTime)
{
    ASSERT_EQ(Write("old"), 0);
    ASSERT_EQ(::chmod(Target().c_str(), 0640), 0);
    const std::set<std::string> others = {
        ".other.txt.kwtmp-abcdef", ".target.txt.kwtmp-abcdefg", ".target.txt.kwtmp-", "target.txt.kwtmp-abcdef",
    };
    for (const auto& name : others) std::ofstream(Root() + "/" + name) << "x";
    std::set<std::string> expected = others;
    expected.insert("target.txt");

    CStoppedWriter writer(Target());
    ASSERT_TRUE(writer.Stopped());
    EXPECT_EQ(Content(), "old");
    EXPECT_EQ(Names().size(), expected.size() + 1);  // the live writer's temporary

    ASSERT_EQ(Write("second"), 0);  // leaves the live writer's temporary
    EXPECT_EQ(Names().size(), expected.size() + 1);
    writer.Kill();
    EXPECT_EQ(Content(), "second");
    EXPECT_EQ(Names().size(), expected.size() + 1);

    ASSERT_EQ(Write("third"), 0);
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(Content(), "third");
    EXPECT_EQ(Mode(), 0640u);
}

// A folder's abandoned temporaries of one kind (the extension of the file
// being written, in any case) go together, whatever target they were
// for, once unchanged for an hour (the written target's own at once);
// other kinds, names that merely look alike, a live writer's temporary
// and one of another target written lately stay: on a share whose locks
// are local, another workstation's live writer holds no lock seen here.
TEST_F(SafeWrite, AbandonedTemporariesOfAKindGoTogether)
{
    const struct { const char* name; int nAgeMinutes; bool bGone; } temps[] = {
        {".a_20261231.mov.kwtmp-abcdef", 120, true},
        {".B.MOV.kwtmp-ghijkl", 61, true},
        {".c.d.mov.kwtmp-mnopqr", 24 * 60, true},
        {".next.mov.kwtmp-stuvwx", 0, true},
        {".other_20261231.mov.kwtmp-yzabcd", 0, false},
        {".other.MOV.kwtmp-efghij", 50, false},
        {".a.txt.kwtmp-abcdef", 120, false},
        {".mov.kwtmp-abcdef", 120, false},
        {".a.mov.kwtmp-abcdefg", 120, false},
        {"a.mov.kwtmp-abcdef", 120, false},
        {".a.mov.kwtmp-", 120, false},
    };
    std::set<std::string> gone;
    for (const auto& t : temps) {
        const std::string strPath = Root() + "/" + t.name;
        std::ofstream(strPath) << "x";
        const struct timespec times[2] = {{::time(nullptr) - t.nAgeMinutes * 60, 0},
                                          {::time(nullptr) - t.nAgeMinutes * 60, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, strPath.c_str(), times, 0), 0);
        if (t.bGone) gone.insert(t.name);
    }
    CStoppedWriter writer(Root() + "/live.mov");
    ASSERT_TRUE(writer.Stopped());
    const std::set<std::string> before = Names();
    kw::RemoveAbandonedTempFilesOfKind(CString((Root() + "/next.mov").c_str()));
    std::set<std::string> expected = before;
    for (const auto& name : gone) expected.erase(name);
    EXPECT_EQ(Names(), expected);
    writer.Kill();
    // Killed: fresh, it waits for an hour, or for its own target's next write.
    const auto liveTemps = [&] {
        int n = 0;
        for (const auto& name : Names()) n += name.rfind(".live.mov.kwtmp-", 0) == 0 ? 1 : 0;
        return n;
    };
    kw::RemoveAbandonedTempFilesOfKind(CString((Root() + "/next.mov").c_str()));
    EXPECT_EQ(liveTemps(), 1);
    kw::RemoveAbandonedTempFilesOfKind(CString((Root() + "/live.mov").c_str()));
    EXPECT_EQ(liveTemps(), 0);
}

// Windows refuses to replace a read-only file (checked on the mode, since
// root passes every permission test) or one another opener holds; the file
// stays as it was and no temporary is left.
TEST_F(SafeWrite, RefusedWriteKeepsFile)
{
    const struct { const char* what; mode_t mode; bool bHeld; int cause; } cases[] = {
        {"read-only",         0444, false, CFileException::accessDenied},
        {"read-only to all",  0400, false, CFileException::accessDenied},
        {"held by an opener", 0644, true,  CFileException::sharingViolation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(Target());
        ASSERT_EQ(Write("kept"), 0);
        ASSERT_EQ(::chmod(Target().c_str(), c.mode), 0);
        CFile holder;
        if (c.bHeld) {
            ASSERT_TRUE(holder.Open(CString(Target()), CFile::modeRead | CFile::shareDenyNone));
        }
        EXPECT_EQ(Write("lost"), c.cause);
        EXPECT_EQ(kw::SafeWriteFile(CString(Target()), "lost", 4), c.cause);
        holder.Abort();
        EXPECT_EQ(Content(), "kept");
        EXPECT_EQ(Mode(), c.mode);
        EXPECT_EQ(Names(), std::set<std::string>{"target.txt"});
    }
    ASSERT_EQ(::chmod(Target().c_str(), 0200), 0);  // writable by its owner
    EXPECT_EQ(Write("new"), 0);
    EXPECT_EQ(Content(), "new");
}

// A file written in pieces replaces its target only on commit; one that is
// dropped, or whose target another opener took in the meantime, leaves the
// target as it was and no temporary behind.
TEST_F(SafeWrite, TempBesideReplacesOnlyOnCommit)
{
    ASSERT_EQ(Write("old"), 0);
    {
        kw::CTempBeside temp;
        ASSERT_EQ(kw::CreateTempBeside(CString(Target()), temp), 0);
        temp.m_file.Write("dropped", 7);
    }
    EXPECT_EQ(Content(), "old");
    EXPECT_EQ(Names(), std::set<std::string>{"target.txt"});

    kw::CTempBeside held;
    ASSERT_EQ(kw::CreateTempBeside(CString(Target()), held), 0);
    held.m_file.Write("late", 4);
    {
        CFile holder;
        ASSERT_TRUE(holder.Open(CString(Target()), CFile::modeRead | CFile::shareDenyNone));
        kw::CTempBeside refused;
        EXPECT_EQ(kw::CreateTempBeside(CString(Target()), refused), CFileException::sharingViolation);
        EXPECT_EQ(kw::CommitTempFile(held), CFileException::sharingViolation);
    }
    EXPECT_EQ(Content(), "old");
    EXPECT_EQ(Names(), std::set<std::string>{"target.txt"});

    kw::CTempBeside temp;
    ASSERT_EQ(kw::CreateTempBeside(CString(Target()), temp), 0);
    temp.m_file.Write("new ", 4);
    temp.m_file.Write("content", 7);
    EXPECT_EQ(kw::CommitTempFile(temp), 0);
    EXPECT_EQ(Content(), "new content");
    EXPECT_EQ(Names(), std::set<std::string>{"target.txt"});
}

// The commit is the file's one flush and comes before the rename, so that
// the name never leads to data still on its way to the disk; a writer
// that left its file unflushed is covered by it.
TEST_F(SafeWrite, CommitFlushesTheTemporaryOnceBeforeTheRename)
{
    ASSERT_EQ(Write("old"), 0);
    {
        CSyncRecorder recorder(Target());
        kw::CTempBeside temp;
        ASSERT_EQ(kw::CreateTempBeside(CString(Target()), temp), 0);
        const std::string strTemp = temp.GetTempPath();
        temp.m_file.Write("new", 3);
        EXPECT_TRUE(recorder.Syncs().empty());
        ASSERT_EQ(kw::CommitTempFile(temp), 0);
        const auto syncs = recorder.Syncs();
        ASSERT_EQ(syncs.size(), 1u);
        EXPECT_EQ(syncs[0].strPath, strTemp);
        EXPECT_EQ(syncs[0].strWatched, "old");
    }
    EXPECT_EQ(Content(), "new");
    CSyncRecorder recorder(Target());
    ASSERT_EQ(Write("newer"), 0);
    const auto syncs = recorder.Of(".target.txt.kwtmp-");
    ASSERT_EQ(syncs.size(), 1u);
    EXPECT_EQ(recorder.Syncs().size(), 1u);
    EXPECT_EQ(syncs[0].strWatched, "new");
}

// The folders looked through for killed writers' temporaries while a
// recorder lives, on any thread.
class CScanRecorder {
public:
    CScanRecorder() { kw::ObserveTempScans(&Note); }
    ~CScanRecorder()
    {
        kw::ObserveTempScans(nullptr);
        std::lock_guard<std::mutex> lock(s_mutex);
        s_scans.clear();
    }
    CScanRecorder(const CScanRecorder&) = delete;
    CScanRecorder& operator=(const CScanRecorder&) = delete;
    size_t Count() const
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        return s_scans.size();
    }

private:
    static void Note(const std::string& strFolder)
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_scans.push_back(strFolder);
    }
    static inline std::mutex s_mutex;
    static inline std::vector<std::string> s_scans;
};

// The files a save writes into the folder its switch stages look for no
// killed writer's temporary there (nobody else writes into it); another
// thread's write there still looks. In the folder switched in, a live
// writer's temporary outlasts a write of its target and goes with the
// next one once the writer is killed.
TEST_F(SafeWrite, OnlyAFolderThisThreadStagesIsNotLookedThroughForTemporaries)
{
    const std::string strFolder = Root() + "/page";
    std::filesystem::create_directories(strFolder);
    const std::set<std::string> files = {"A001-SD.tga", "A001.png", "A001.qvo", "other.txt"};
    CScanRecorder scans;
    {
        kw::CFolderSwitch sw;
        ASSERT_TRUE(sw.Begin(CString(strFolder)));
        const std::string strStaging = sw.GetStaging().ToUtf8();
        for (const char* pszName : {"A001.qvo", "A001-SD.tga", "A001.png"})
            ASSERT_EQ(kw::SafeWriteLocalFile(strStaging + pszName, "new", 3), CFileException::none) << pszName;
        EXPECT_EQ(scans.Count(), 0u);
        int nCause = -1;
        std::thread([&] { nCause = kw::SafeWriteLocalFile(strStaging + "other.txt", "x", 1); }).join();
        EXPECT_EQ(nCause, CFileException::none);
        EXPECT_EQ(scans.Count(), 1u);
        ASSERT_EQ(sw.Commit(), CFileException::none);
    }
    const auto names = [&] {
        std::set<std::string> s;
        for (const auto& e : std::filesystem::directory_iterator(strFolder)) s.insert(e.path().filename().string());
        return s;
    };
    EXPECT_EQ(names(), files);

    const std::string strTarget = strFolder + "/A001.qvo";
    CStoppedWriter writer(strTarget);
    ASSERT_TRUE(writer.Stopped());
    ASSERT_EQ(kw::SafeWriteLocalFile(strTarget, "second", 6), CFileException::none);
    EXPECT_EQ(scans.Count(), 2u);
    EXPECT_EQ(names().size(), files.size() + 1) << "the live writer's temporary stays";
    writer.Kill();
    ASSERT_EQ(kw::SafeWriteLocalFile(strTarget, "third", 5), CFileException::none);
    EXPECT_EQ(scans.Count(), 3u);
    EXPECT_EQ(names(), files) << "the killed writer's temporary went";
}

} // namespace
