// A scene save replaces an address's file set whole: killed at any step,
// on a full store or while a reader holds the old set, the address holds
// the old caption or the new one, never a mixture.

#include "engine/scenestore/QvsFile.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"
#include "engine/tests/LayerDocFixture.h"
#include "engine/tests/QvsTestSupport.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/FolderSwitch.h"
#include "platform/tests/KillAtStep.h"
#include "platform/tests/SmallFileSystem.h"

namespace fs = std::filesystem;

namespace {

constexpr LONG kBlockType = 13;

using FILE_SET = std::map<std::string, std::string>;

// The address's files with their bytes; the save lock's file may stay
// behind a killed save and is no part of the set.
FILE_SET SetOf(const std::string& strFolder, bool bHidden = true)
{
    FILE_SET set;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(strFolder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        const std::string strRel = fs::relative(it->path(), strFolder).string();
        if (strRel == "A001.iolock" || (!bHidden && strRel[0] == '.')) continue;
        std::ifstream in(it->path(), std::ios::binary);
        set[strRel] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return set;
}

std::string Names(const FILE_SET& set)
{
    std::string s;
    for (const auto& [name, bytes] : set) s += name + "(" + std::to_string(bytes.size()) + ") ";
    return s;
}

// A private folder on the memory file system, removed with its contents;
// empty where there is none.
struct CMemoryFolder {
    CMemoryFolder()
    {
        char sz[] = "/dev/shm/kwqvs-XXXXXX";
        if (::mkdtemp(sz)) m_strRoot = sz;
    }
    ~CMemoryFolder()
    {
        std::error_code ec;
        if (!m_strRoot.empty()) fs::remove_all(m_strRoot, ec);
    }
    std::string m_strRoot;
};

class QvsFileSaveWhole : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pCash = CDrawInfo::GetCashCollection();
        m_strOldCash = m_pCash->GetCashFolder();
        ASSERT_EQ(m_pCash->SetCashFolder(m_folder.Store("cash")), 1);
        // Two SD captions of other content: every file of the set differs.
        m_a.Create(720, 486, nullptr, 1);
        m_a.SetTitle(u"A");
        m_a.GetLayer(0)->AddObject(Block(kBlockType, 10, 10, 40, 20));
        m_b.Create(720, 486, nullptr, 1);
        m_b.SetTitle(u"B");
        m_b.GetLayer(0)->AddObject(Block(kBlockType, 100, 100, 400, 200, 0xFF80FF20));
        m_b.GetLayer(0)->AddObject(Block(kBlockType, 300, 250, 300, 200));
    }
    void TearDown() override
    {
        kw::UseFolderExchange(true);
        if (!m_strOldCash.IsEmpty()) m_pCash->SetCashFolder(m_strOldCash);
    }
    int Save(CLayerCtrl& doc, const std::string& strRoot, const std::string& strTemp)
    {
        CQvsFile qvs;
        qvs.m_pLayerCtrl = &doc;
        if (!strTemp.empty()) qvs.m_strTempFolder = CString(strTemp);
        const int n = qvs.SaveDat(CString(strRoot) + u"\\", 0, 1, nullptr, nullptr);
        m_strLastError = qvs.m_arrErrorMsg.empty() ? "" : qvs.m_arrErrorMsg.front().ToUtf8();
        return n;
    }
    // Entries of the area folder other than the address: staging folders
    // that were not cleared.
    std::vector<std::string> Strays(const std::string& strRoot) const
    {
        std::vector<std::string> v;
        std::error_code ec;
        for (fs::directory_iterator it(strRoot + "/A", ec), end; !ec && it != end; it.increment(ec))
            if (it->path().filename() != "001") v.push_back(it->path().filename().string());
        return v;
    }

    CQvsFixedClock m_clock;
    CQvsFolder m_folder;
    CQvsLogLines m_log;
    CLayerCtrl m_a, m_b;
    std::string m_strLastError;
    CCashCollection* m_pCash = nullptr;
    CString m_strOldCash;
};

// A save of B over A killed on entering each of its file-changing calls:
// after the kill (and the recovery the next save or reservation makes) the
// address holds A's set or B's, byte for byte.
TEST_F(QvsFileSaveWhole, KilledSaveLeavesTheOldSetOrTheNew)
{
    // In memory where it can be: the set reaches the disk before its switch,
    // and a disk's flushes would cost most of each of the many saves.
    CMemoryFolder memory;
    const std::string strRoot = memory.m_strRoot.empty() ? m_folder.m_strRoot : memory.m_strRoot;
    const std::string strPristine = strRoot + "/pristine", strStore = strRoot + "/store";
    ASSERT_EQ(Save(m_a, strPristine, ""), 1) << m_strLastError;
    const FILE_SET setA = SetOf(strPristine + "/A/001");
    ASSERT_FALSE(setA.empty());

    const struct { const char* what; bool bTemp; bool bExchange; } cases[] = {
        {"through a temporary folder", true, true},
        {"straight into the staging folder", false, true},
        {"on a share without the exchange", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kw::UseFolderExchange(c.bExchange);
        const std::string strTemp = c.bTemp ? strRoot + "/roaming/Save" : "";
        auto reset = [&] {
            fs::remove_all(strStore);
            fs::remove_all(strRoot + "/roaming");
            fs::copy(strPristine, strStore, fs::copy_options::recursive);
        };
        auto saveB = [&] { ::_exit(Save(m_b, strStore, strTemp) == 1 ? 0 : 1); };

        reset();
        const KILL_AT_STEP whole = RunKilledAtStep(saveB, -1);
        if (!whole.bTraced) GTEST_SKIP() << "the test cannot trace a child here";
        ASSERT_TRUE(whole.bFinished);
        const FILE_SET setB = SetOf(strStore + "/A/001");
        ASSERT_NE(setB, setA);
        ASSERT_GT(whole.nSteps, 10);

        // Every step near the switch, and an even spread over the writing
        // of the pictures before it.
        std::vector<int> steps;
        const int nSpread = 6, nTail = 14;
        for (int i = 0; i < nSpread; ++i) steps.push_back(i * std::max(1, (whole.nSteps - nTail) / nSpread));
        for (int k = std::max(0, whole.nSteps - nTail); k < whole.nSteps; ++k) steps.push_back(k);
        for (const int k : steps) {
            SCOPED_TRACE("killed at step " + std::to_string(k) + " of " + std::to_string(whole.nSteps));
            reset();
            const KILL_AT_STEP run = RunKilledAtStep(saveB, k);
            ASSERT_TRUE(run.bKilled);
            kw::RecoverFolderSwitch(CString(strStore + "/A/001"));
            const FILE_SET now = SetOf(strStore + "/A/001");
            EXPECT_TRUE(now == setA || now == setB) << Names(now);
            if (now != setA && now != setB) break;
        }
        // The next save clears what the killed one left beside the address.
        ASSERT_EQ(Save(m_b, strStore, strTemp), 1) << m_strLastError;
        EXPECT_TRUE(SetOf(strStore + "/A/001") == setB) << Names(SetOf(strStore + "/A/001"));
        EXPECT_TRUE(Strays(strStore).empty());
    }
}

bool IsRename(long nr)
{
#ifdef SYS_rename
    if (nr == SYS_rename) return true;
#endif
    return nr == SYS_renameat || nr == SYS_renameat2;
}

// The plain save of a document as a draw file with its pictures (the
// editor's save), killed at each step: the old caption or the new one with
// its own pictures. Only while the finished files are renamed into place,
// one rename each, can a kill fall between two of them.
TEST_F(QvsFileSaveWhole, KilledDrawFileSaveKeepsPicturesWithTheirCaption)
{
    CMemoryFolder memory;
    const std::string strRoot = memory.m_strRoot.empty() ? m_folder.m_strRoot : memory.m_strRoot;
    const std::string strDoc = strRoot + "/doc";
    auto saveAs = [&](CLayerCtrl& doc) {
        CQvsFile qvs;
        qvs.m_pLayerCtrl = &doc;
        return qvs.SaveQvo(CString(strDoc + "/A001.qvo"), 1);
    };
    fs::create_directories(strDoc);
    ASSERT_EQ(saveAs(m_a), 1);
    const FILE_SET setA = SetOf(strDoc);
    auto reset = [&] {
        fs::remove_all(strDoc);
        fs::create_directories(strDoc);
        for (const auto& [name, bytes] : setA) std::ofstream(strDoc + "/" + name, std::ios::binary) << bytes;
    };
    auto saveB = [&] { ::_exit(saveAs(m_b) == 1 ? 0 : 1); };
    const KILL_AT_STEP whole = RunKilledAtStep(saveB, -1);
    if (!whole.bTraced) GTEST_SKIP() << "the test cannot trace a child here";
    ASSERT_TRUE(whole.bFinished);
    const FILE_SET setB = SetOf(strDoc);
    ASSERT_NE(setA, setB);
    int nLast = whole.nSteps - 1;
    while (nLast >= 0 && !IsRename(whole.calls[size_t(nLast)])) --nLast;
    int nFirst = nLast;
    while (nFirst > 0 && IsRename(whole.calls[size_t(nFirst - 1)])) --nFirst;
    ASSERT_GT(nLast, nFirst) << "the files are put in place by renames";
    for (int k = 0; k < whole.nSteps; ++k) {
        if (k > nFirst && k <= nLast) continue;
        SCOPED_TRACE("killed at step " + std::to_string(k) + " of " + std::to_string(whole.nSteps));
        reset();
        ASSERT_TRUE(RunKilledAtStep(saveB, k).bKilled);
        // The temporaries a killed save leaves beside the caption are no
        // part of it; the next save removes them (below).
        const FILE_SET now = SetOf(strDoc, false);
        EXPECT_TRUE(now == setA || now == setB) << Names(now);
        if (now != setA && now != setB) break;
    }
    reset();
    ASSERT_TRUE(RunKilledAtStep(saveB, nFirst - 1).bKilled);
    EXPECT_EQ(saveAs(m_b), 1);
    EXPECT_TRUE(SetOf(strDoc) == setB) << Names(SetOf(strDoc));
}

// Runs fn in a child process and hands back the text it answered.
std::string InChild(const std::function<std::string()>& fn)
{
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string s = fn();
        (void)!::write(fds[1], s.data(), s.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string s;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) s.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? s : "the child died";
}

// Fills the file system that holds the folder, leaving nothing free.
void Fill(const std::string& strFolder)
{
    std::ofstream out(strFolder + "/filler", std::ios::binary);
    const std::string block(64 * 1024, 'f');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
    out.close();
    std::ofstream tail(strFolder + "/filler2", std::ios::binary);
    for (int i = 0; i < 64 * 1024 && tail.put('f'); ++i) {
    }
}

// B saved over A on a store with no room left fails, and A stays whole;
// once there is room B is saved. Where no file system can be mounted for
// the test, the writer's file-size limit stands in for the full disk.
TEST_F(QvsFileSaveWhole, FullStoreKeepsTheOldCaption)
{
    const std::string strStore = m_folder.Local("small"), strTemp = m_folder.Local("roaming/Save");
    const std::string strAnswer = InChild([&]() -> std::string {
        const bool bMounted = kwtest::MountSmallFileSystem(strStore, 24);
        for (const bool bTemp : {true, false}) {
            const std::string strWhat = bTemp ? "through a temporary folder: " : "straight: ";
            fs::remove_all(strStore + "/A");
            fs::remove(strStore + "/filler");
            fs::remove(strStore + "/filler2");
            if (Save(m_a, strStore, "") != 1) return strWhat + "A not saved: " + m_strLastError;
            const FILE_SET setA = SetOf(strStore + "/A/001");
            struct rlimit old {};
            ::getrlimit(RLIMIT_FSIZE, &old);
            if (bMounted) {
                Fill(strStore);
            } else {
                ::signal(SIGXFSZ, SIG_IGN);
                const rlimit small{64 * 1024, old.rlim_max};
                ::setrlimit(RLIMIT_FSIZE, &small);
            }
            if (Save(m_b, strStore, bTemp ? strTemp : "") != 0) return strWhat + "B saved on a full store";
            ::setrlimit(RLIMIT_FSIZE, &old);
            if (SetOf(strStore + "/A/001") != setA) return strWhat + "A changed: " + Names(SetOf(strStore + "/A/001"));
            if (!Strays(strStore).empty()) return strWhat + "left " + Strays(strStore).front();
            if (fs::exists(m_folder.Local("roaming")) && !fs::is_empty(m_folder.Local("roaming")))
                return strWhat + "a temporary folder stays";
            fs::remove(strStore + "/filler");
            fs::remove(strStore + "/filler2");
            if (Save(m_b, strStore, bTemp ? strTemp : "") != 1) return strWhat + "B not saved: " + m_strLastError;
            if (SetOf(strStore + "/A/001") == setA) return strWhat + "B's save left A";
        }
        // The editor's save of a draw file with its pictures: nothing of B,
        // not even its temporaries, stays on the full disk.
        fs::remove_all(strStore + "/A");
        fs::create_directories(strStore + "/doc");
        auto saveAs = [&](CLayerCtrl& doc) {
            CQvsFile qvs;
            qvs.m_pLayerCtrl = &doc;
            return qvs.SaveQvo(CString(strStore + "/doc/A001.qvo"), 1);
        };
        if (saveAs(m_a) != 1) return "the editor's A not saved";
        const FILE_SET setA = SetOf(strStore + "/doc");
        struct rlimit old {};
        ::getrlimit(RLIMIT_FSIZE, &old);
        if (bMounted) {
            Fill(strStore);
        } else {
            const rlimit small{64 * 1024, old.rlim_max};
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
        if (saveAs(m_b) != 0) return "the editor's B saved on a full disk";
        ::setrlimit(RLIMIT_FSIZE, &old);
        if (SetOf(strStore + "/doc") != setA) return "the editor's A changed: " + Names(SetOf(strStore + "/doc"));
        return "";
    });
    EXPECT_EQ(strAnswer, "");
}

// A reader that holds a file of the old set open, denying writers, keeps
// it as it is, as Windows refuses to replace an open file: the save tries
// again and then fails with the old set whole.
TEST_F(QvsFileSaveWhole, HeldOldFileKeepsTheOldSet)
{
    const std::string strStore = m_folder.Local("store");
    ASSERT_EQ(Save(m_a, strStore, ""), 1);
    const FILE_SET setA = SetOf(strStore + "/A/001");
    CFile reader;
    ASSERT_TRUE(reader.Open(CString(strStore + "/A/001/A001.qvo"), CFile::modeRead | CFile::shareDenyWrite));
    EXPECT_EQ(Save(m_b, strStore, ""), 0);
    EXPECT_EQ(m_strLastError, "テンポラリからのコピーに失敗しました。(001)");
    EXPECT_TRUE(SetOf(strStore + "/A/001") == setA) << Names(SetOf(strStore + "/A/001"));
    EXPECT_TRUE(Strays(strStore).empty());
    reader.Close();
    EXPECT_EQ(Save(m_b, strStore, ""), 1);
}

} // namespace
