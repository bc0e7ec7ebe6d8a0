// The switch of a broadcast copied whole, on a programme folder made by
// each case: the old broadcast OLD on the lines T1A and T3B, the copy's
// staging folder with the new lines T2A and T1B. Failures come from the
// fault seam and from a real full file system; kills are real (a traced
// child killed at each call that changes a file).

#include "programme/data/QvsBroadcastSwitch.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/TempFolder.h"
#include "platform/tests/BoundedChild.h"
#include "platform/tests/IpcTestSupport.h"
#include "platform/tests/KillAtStep.h"
#include "platform/WinPath.h"
#include "platform/tests/SmallFileSystem.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/tests/QvsEngineFixture.h"
#include "programme/tests/QvsKilledCopy.h"

namespace fs = std::filesystem;

using qvstest::OrderRecord;

namespace {

using TREE = std::map<std::string, std::string>;   // relative path: content ("/" for a folder)

// The fault seam: the nth operation of each listed step fails.
std::vector<std::pair<int, int>> s_faults;
std::map<int, int> s_seen;
bool Fault(int nStep)
{
    const int nNth = ++s_seen[nStep];
    for (const auto& [nAt, nOf] : s_faults)
        if (nAt == nStep && nOf == nNth) return true;
    return false;
}

class QvsBroadcastSwitch : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.Create(CString(kw::TempFolder() + "/programme_switch")));
        m_strLocal = m_root.GetPath().ToUtf8();
    }
    void TearDown() override
    {
        QvsSetBroadcastCopyFault(nullptr);
        QvsSetBroadcastCopyStep(nullptr);
    }

    // The store, made again; the staging folder is left to whoever adopts it.
    void Store(const std::string& strUnder)
    {
        m_strBase = strUnder;
        fs::remove_all(strUnder + "/PRG");
        fs::remove(strUnder + "/orders");
        Write("PRG/OLD.T1A/old.dat", "o1");
        Write("PRG/OLD.T3B/old.dat", "o3");
        Write("PRG/KEEP.T1A/keep.dat", "k");
        kw::CHeldFolder stage;
        ASSERT_TRUE(stage.Create(QvsCopyingPrefix(Program() + u"OLD")));
        m_strStage = stage.GetPath();
        WriteAt(StageLocal() + "/OLD.T2A/Event.QVS", "n2");
        WriteAt(StageLocal() + "/OLD.T1B/Event.QVS", "n1");
        stage.LetGo();
    }
    std::string StageLocal() const { return kw::LocalPath(m_strStage); }
    void Write(const std::string& strRel, const std::string& strText) const
    {
        WriteAt(m_strBase + "/" + strRel, strText);
    }
    static void WriteAt(const fs::path& p, const std::string& strText)
    {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << strText;
    }
    CString Program() const { return CString(m_strBase.c_str()) + u"\\PRG\\"; }

    // What a listing of the programme shows: its folders but the staging ones.
    TREE Visible() const
    {
        TREE tree;
        const std::string strProgram = m_strBase + "/PRG";
        for (const auto& e : fs::recursive_directory_iterator(strProgram)) {
            const std::string strRel = fs::relative(e.path(), strProgram).string();
            if (strRel.rfind(".kwcopy.", 0) == 0) continue;
            std::ifstream in(e.path(), std::ios::binary);
            tree[strRel] = e.is_directory() ? "/" : std::string(std::istreambuf_iterator<char>(in), {});
        }
        return tree;
    }
    static TREE Old()
    {
        return {{"KEEP.T1A", "/"}, {"KEEP.T1A/keep.dat", "k"}, {"OLD.T1A", "/"},
                {"OLD.T1A/old.dat", "o1"}, {"OLD.T3B", "/"}, {"OLD.T3B/old.dat", "o3"}};
    }
    static TREE New()
    {
        return {{"KEEP.T1A", "/"}, {"KEEP.T1A/keep.dat", "k"}, {"OLD.T2A", "/"},
                {"OLD.T2A/Event.QVS", "n2"}, {"OLD.T1B", "/"}, {"OLD.T1B/Event.QVS", "n1"}};
    }
    bool Staging() const { return qvstest::AnyStaging(m_strBase + "/PRG"); }
    std::string Orders() const
    {
        std::ifstream in(m_strBase + "/orders", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    QvsSwitchOrders OrdersFn() const
    {
        const std::string strFile = m_strBase + "/orders";
        return [strFile](const CString& strName, const CString& strBroadcast, const CString& strProgram) {
            const CString strOrder = strName + u"|" + strBroadcast + u"|" + strProgram;
            std::ofstream(strFile, std::ios::binary) << strOrder.ToUtf8() << "\n";
        };
    }
    // The copier's switch over the staging folder, as the copy runs it.
    QVS_SWITCH_END Switch() const
    {
        kw::CHeldFolder held;
        if (!held.Adopt(m_strStage)) return QVS_SWITCH_END::kLeft;
        const QVS_SWITCH_END end =
            QvsSwitchBroadcast(m_strStage, Program(), u"Main", u"PRG", u"OLD", {u"OLD.T1A", u"OLD.T3B"}, OrdersFn());
        if (end == QVS_SWITCH_END::kSwitched || end == QVS_SWITCH_END::kRolledBack) held.Remove();
        else held.LetGo();
        return end;
    }
    std::vector<CString> Settle() const { return QvsSettleBroadcastCopies(Program(), OrdersFn()); }

    kw::CHeldFolder m_root;
    std::string m_strLocal, m_strBase;
    CString m_strStage;
};

std::string Text(QVS_SWITCH_END end)
{
    switch (end) {
    case QVS_SWITCH_END::kSwitched: return "switched";
    case QVS_SWITCH_END::kRolledBack: return "rolled back";
    case QVS_SWITCH_END::kLeft: return "left";
    case QVS_SWITCH_END::kStopped: return "stopped";
    }
    return "?";
}

} // namespace

// A rename or mark that fails anywhere in the switch puts the old
// broadcast back whole, its orders kept, and says so; where putting back
// fails too, the journal stays and the next opener finishes putting back.
TEST_F(QvsBroadcastSwitch, AFailedStepPutsTheOldBroadcastBack)
{
    QvsSetBroadcastCopyFault(Fault);
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> faults;
        QVS_SWITCH_END end;
    } cases[] = {
        {"the record", {{kQvsStepRecorded, 1}}, QVS_SWITCH_END::kRolledBack},
        {"the first old line aside", {{kQvsStepAside, 1}}, QVS_SWITCH_END::kRolledBack},
        {"the second old line aside", {{kQvsStepAside, 2}}, QVS_SWITCH_END::kRolledBack},
        {"the mark that the old lines are aside", {{kQvsStepPlacingMark, 1}}, QVS_SWITCH_END::kRolledBack},
        {"the first new line in place", {{kQvsStepPlaced, 1}}, QVS_SWITCH_END::kRolledBack},
        {"the second new line in place", {{kQvsStepPlaced, 2}}, QVS_SWITCH_END::kRolledBack},
        {"a new line, then putting an old one back", {{kQvsStepPlaced, 2}, {kQvsStepPutBack, 1}},
         QVS_SWITCH_END::kLeft},
        {"a new line, then returning one to the staging", {{kQvsStepPlaced, 2}, {kQvsStepReturned, 1}},
         QVS_SWITCH_END::kLeft},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Store(m_strLocal);
        s_faults = c.faults;
        s_seen.clear();
        QvsSetLastError(0);
        EXPECT_EQ(Text(Switch()), Text(c.end));
        EXPECT_EQ(QvsGetLastError(), EACCES);
        if (c.end == QVS_SWITCH_END::kRolledBack) {
            EXPECT_EQ(Visible(), Old());
            EXPECT_FALSE(Staging());
        } else {
            EXPECT_NE(Visible(), Old());
            EXPECT_TRUE(Staging());
            s_faults.clear();
            EXPECT_TRUE(Settle().empty());
            EXPECT_EQ(Visible(), Old());
            EXPECT_FALSE(Staging());
        }
        EXPECT_EQ(Orders(), "");
    }
    // Without a fault the new broadcast stands, the old one's orders gone.
    Store(m_strLocal);
    s_faults.clear();
    EXPECT_EQ(Text(Switch()), Text(QVS_SWITCH_END::kSwitched));
    EXPECT_EQ(Visible(), New());
    EXPECT_EQ(Orders(), "Main|OLD|PRG\n");
    EXPECT_FALSE(Staging());
}

// A copier killed at any call of its switch that changes a file: the next
// opener of the programme (here the settling itself) finds the old
// broadcast whole, with what was written into it since the kill, while
// nothing of it was aside; else the new broadcast whole and the old one's
// orders gone. Killed while undoing a failed switch, it finds one of the
// two whole. Nothing of the staging stays.
TEST_F(QvsBroadcastSwitch, AKilledSwitchIsSettledToTheOldOrTheNewWhole)
{
    Store(m_strLocal);
    const auto work = [&] { ::_exit(Switch() == QVS_SWITCH_END::kSwitched ? 0 : 1); };
    const KILL_AT_STEP whole = RunKilledAtStep(work, -1);
    if (!whole.bTraced) GTEST_SKIP() << "the test cannot trace a child here";
    ASSERT_TRUE(whole.bFinished);
    ASSERT_EQ(Visible(), New());
    int nOld = 0, nNew = 0;
    for (int nStep = 0; nStep < whole.nSteps; ++nStep) {
        SCOPED_TRACE("killed at step " + std::to_string(nStep) + " of " + std::to_string(whole.nSteps));
        Store(m_strLocal);
        // Under the sanitizers some children make writes of the runtime's
        // own that others do not: a child that ends before the step has
        // switched whole, and is checked as such.
        const KILL_AT_STEP run = RunKilledAtStep(work, nStep);
        ASSERT_TRUE(run.bKilled || run.bFinished);
        // Set aside or not, as the disk shows it after the kill; outside the
        // recorded switch a kill leaves a whole broadcast.
        bool bRecorded = false, bAside = false;
        for (const auto& e : fs::directory_iterator(m_strBase + "/PRG"))
            if (e.path().filename().string().rfind(".kwcopy.", 0) == 0 && fs::exists(e.path() / "switch.kw")) {
                bRecorded = true;
                bAside = bAside || fs::exists(e.path() / "placing.kw") ||
                         (fs::exists(e.path() / "old") && !fs::is_empty(e.path() / "old"));
            }
        if (!bRecorded) {
            EXPECT_TRUE(Visible() == Old() || Visible() == New());
            bAside = Visible() == New();
        }
        TREE expected = bAside ? New() : Old();
        if (!bAside) {
            // The operator goes on working in the old broadcast.
            Write("PRG/OLD.T1A/late.dat", "l");
            expected["OLD.T1A/late.dat"] = "l";
        }
        EXPECT_TRUE(Settle().empty());
        EXPECT_EQ(Visible(), expected);
        EXPECT_EQ(Orders(), bAside ? "Main|OLD|PRG\n" : "");
        EXPECT_FALSE(Staging());
        ++(bAside ? nNew : nOld);
    }
    EXPECT_GT(nOld, 0);
    EXPECT_GT(nNew, 0);

    // The second new line fails to go in: killed at each call of the undoing.
    QvsSetBroadcastCopyFault(Fault);
    s_faults = {{kQvsStepPlaced, 2}};
    s_seen.clear();
    Store(m_strLocal);
    const auto undo = [&] { ::_exit(Switch() == QVS_SWITCH_END::kRolledBack ? 0 : 1); };
    const KILL_AT_STEP undone = RunKilledAtStep(undo, -1);
    ASSERT_TRUE(undone.bFinished);
    ASSERT_EQ(Visible(), Old());
    ASSERT_GT(undone.nSteps, whole.nSteps / 2);
    for (int nStep = whole.nSteps / 2; nStep < undone.nSteps; ++nStep) {
        SCOPED_TRACE("undoing, killed at step " + std::to_string(nStep) + " of " + std::to_string(undone.nSteps));
        Store(m_strLocal);
        s_seen.clear();
        ASSERT_TRUE(RunKilledAtStep(undo, nStep).bKilled);
        s_faults.clear();
        EXPECT_TRUE(Settle().empty());
        const bool bNew = Visible() == New();
        EXPECT_TRUE(bNew || Visible() == Old());
        EXPECT_EQ(Orders(), bNew ? "Main|OLD|PRG\n" : "");
        EXPECT_FALSE(Staging());
        s_faults = {{kQvsStepPlaced, 2}};
    }
}

// Journals an older copier left (a record of names alone, then the mark
// that the old lines are aside) are settled by the same rule; and a line
// folder made again under a recorded name since the kill is not set
// aside: the switch is undone around it.
TEST_F(QvsBroadcastSwitch, OlderJournalsAndLinesMadeAgainAreSettled)
{
    const std::string strRecord = "Main\nPRG\nOLD\nOLD.T1A\nOLD.T3B\n";
    const struct {
        const char* what;
        std::vector<std::string> aside;   // moved into the staging's "old"
        bool bPlacing;
        std::vector<std::string> placed;  // new lines moved in
        bool bNew;
    } cases[] = {
        {"recorded, nothing aside", {}, false, {}, false},
        {"one old line aside", {"OLD.T1A"}, false, {}, true},
        {"both aside and marked", {"OLD.T1A", "OLD.T3B"}, true, {}, true},
        {"a new line in place", {"OLD.T1A", "OLD.T3B"}, true, {"OLD.T2A"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Store(m_strLocal);
        const std::string strStage = StageLocal();
        std::ofstream(strStage + "/switch.kw", std::ios::binary) << strRecord;
        fs::create_directories(strStage + "/old");
        for (const std::string& s : c.aside) fs::rename(m_strBase + "/PRG/" + s, strStage + "/old/" + s);
        if (c.bPlacing) std::ofstream(strStage + "/placing.kw");
        for (const std::string& s : c.placed) fs::rename(strStage + "/" + s, m_strBase + "/PRG/" + s);
        EXPECT_TRUE(Settle().empty());
        EXPECT_EQ(Visible(), c.bNew ? New() : Old());
        EXPECT_EQ(Orders(), c.bNew ? "Main|OLD|PRG\n" : "");
        EXPECT_FALSE(Staging());
    }

    // Stopped with T1A aside; T3B then deleted and made again.
    Store(m_strLocal);
    static int s_nAside = 0;
    s_nAside = 0;
    QvsSetBroadcastCopyStep([](int nStep) { return !(nStep == kQvsStepAside && ++s_nAside == 1); });
    EXPECT_EQ(Text(Switch()), Text(QVS_SWITCH_END::kStopped));
    QvsSetBroadcastCopyStep(nullptr);
    // The line set aside waits inside the programme's own folder, whatever
    // separators the stored programme path was written with.
    EXPECT_TRUE(fs::is_directory(fs::path(m_strBase) / "PRG" / fs::path(StageLocal()).filename() / "old" / "OLD.T1A"));
    fs::remove_all(m_strBase + "/PRG/OLD.T3B");
    Write("PRG/OLD.T3B/again.dat", "a");
    EXPECT_TRUE(Settle().empty());
    TREE expected = Old();
    expected.erase("OLD.T3B/old.dat");
    expected["OLD.T3B/again.dat"] = "a";
    EXPECT_EQ(Visible(), expected);
    EXPECT_EQ(Orders(), "");
    EXPECT_FALSE(Staging());
}

// A journal is read from a folder other workstations write to: the folder
// one whose names reach out of the programme folder names is left alone.
// Before the placing mark what went aside goes back and the staging folder
// goes, so later copies of the broadcast are not refused; after it the
// journal stays.
TEST_F(QvsBroadcastSwitch, AJournalNamingAFolderOutsideTheProgrammeIsLeftAlone)
{
    const struct {
        const char* what;
        std::string record, lines;
        bool bAside, bPlacing;
        size_t nLeft;
    } cases[] = {
        {"an old line out of the folder", "Main\nPRG\nOLD\n..\\OUT\n", "", true, false, 0},
        {"a new line out of the folder, undone", "Main\nPRG\nOLD\nOLD.T1A\n", "new\t..\\OUT\t\n", false, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Store(m_strLocal);
        Write("OUT/keep.dat", "out");
        const std::string strStage = StageLocal();
        std::ofstream(strStage + "/switch.kw", std::ios::binary) << c.record;
        if (!c.lines.empty()) std::ofstream(strStage + "/rollback.kw", std::ios::binary) << c.lines;
        fs::create_directories(strStage + "/old");
        if (c.bAside) fs::rename(m_strBase + "/PRG/OLD.T1A", strStage + "/old/OLD.T1A");
        if (c.bPlacing) std::ofstream(strStage + "/placing.kw");
        EXPECT_EQ(Settle().size(), c.nLeft);
        std::ifstream in(m_strBase + "/OUT/keep.dat", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "out");
        EXPECT_FALSE(fs::exists(m_strBase + "/PRG/OUT"));
        fs::remove_all(m_strBase + "/OUT");
        if (c.nLeft == 0) {
            EXPECT_EQ(Visible(), Old());
            EXPECT_FALSE(Staging());
        }
    }
}

// On a file system with no room left (a tmpfs of the test's own, out of
// inodes) before the switch or with an old line aside: the old broadcast
// stands and the switch answers its failure with the disk's cause.
TEST_F(QvsBroadcastSwitch, AFullDiskLeavesTheOldBroadcast)
{
    const std::string strSmall = m_strLocal + "/small";
    // In a child: the file system is mounted in a namespace of its own.
    const std::string strReport = kwtest::RunInBoundedChild(uint64_t{1} << 32, [&]() -> std::string {
        std::string strReport;
        try {
            if (!kwtest::MountSmallFileSystem(strSmall, 4, 64)) {
                strReport = "skip";
            } else {
                static std::string s_strFill;
                static int s_nFillAt = 0;
                s_strFill = strSmall;
                // Renames need no room: once the old lines are aside and marked so,
                // the switch goes through on a full disk.
                for (const auto& [nAt, bFails] : {std::pair{kQvsStepStaged, true}, std::pair{kQvsStepAside, true},
                                                 std::pair{kQvsStepPlacingMark, false}}) {
                    for (int i = 0; i < 1000; ++i) fs::remove(strSmall + "/fill" + std::to_string(i));
                    Store(strSmall);
                    s_nFillAt = nAt;
                    // Filled before the switch, or once a step of it is done.
                    const auto fill = [] {
                        for (int i = 0; i < 1000; ++i)
                            if (!std::ofstream(s_strFill + "/fill" + std::to_string(i))) break;
                    };
                    if (nAt == kQvsStepStaged) fill();
                    static void (*s_pfnFill)() = nullptr;
                    s_pfnFill = fill;
                    QvsSetBroadcastCopyStep([](int nStep) {
                        if (nStep == s_nFillAt) s_pfnFill();
                        return true;
                    });
                    QvsSetLastError(0);
                    const QVS_SWITCH_END end = Switch();
                    QvsSetBroadcastCopyStep(nullptr);
                    const std::string strAt = "filled at step " + std::to_string(nAt) + ": ";
                    const QVS_SWITCH_END expected = bFails ? QVS_SWITCH_END::kRolledBack : QVS_SWITCH_END::kSwitched;
                    if (end != expected) strReport += strAt + Text(end) + "; ";
                    else if (bFails && QvsGetLastError() != ENOSPC)
                        strReport += strAt + "cause " + std::to_string(QvsGetLastError()) + "; ";
                    if (Visible() != (bFails ? Old() : New())) strReport += strAt + "not whole; ";
                    if (Staging()) strReport += strAt + "a staging folder stays; ";
                    if (bFails && !Orders().empty()) strReport += strAt + "orders deleted; ";
                }
            }
        } catch (const std::exception& e) {
            strReport += e.what();
        }
        return strReport;
    });
    if (strReport == "skip") GTEST_SKIP() << "no file system of the test's own here";
    EXPECT_EQ(strReport, "");
}

namespace {


// The switch over the real engine: the old broadcast OLD of D:\SC1\PRG on
// three lines, with an order of the user U and that user's copy of it.
class QvsBroadcastSwitchEngine : public qvstest::CEngineFolder {
protected:
    void SetUp() override
    {
        CEngineFolder::SetUp();
        WriteD("order/login.csv", "U,x\r\n");
        WriteD("order/uva.ini", "[SYSTEM]\r\nLoginUserPath=D:\\order\\login.csv\r\nOrderDataDir=D:\\ORDER\\\r\n"
                                "UserDir=D:\\USER\\\r\nSCTempSaveDir=D:\\WEB\\\r\n");
        WriteIni("CptSystem.ini", "[CommonSet]\r\nProgManagementFlag=4\r\nLogOut=1\r\n"
                                  "[UVA]\r\nUVAIniPath=D:\\order\\uva.ini\r\n");
        m_pEngine = std::make_unique<CQvsScSelectInit>();
        m_pEngine->Initialize(u"TestLog");
        ASSERT_EQ(m_pEngine->IsInitFailed(), 0);
    }
    void Store()
    {
        for (const char* psz : {"SC1", "ORDER", "USER"}) fs::remove_all(LocalD(psz));
        for (const char* psz : {"OLD.T1A", "OLD.T2B", "OLD.T3B"}) WriteD(std::string("SC1/PRG/") + psz + "/old.dat", "o");
        WriteD("SC1/PRG/KEEP.T1A/keep.dat", "k");
        WriteD("ORDER/Main/OLD/PRG.dat", OrderRecord("Main\\PRG\\OLD.T1A\\", "U"));
        WriteD("USER/U/Order/OLD/PRG.dat", OrderRecord("Main\\PRG\\OLD.T1A\\", ""));
        kw::CHeldFolder stage;
        ASSERT_TRUE(stage.Create(QvsCopyingPrefix(CString(u"D:\\SC1\\PRG\\OLD"))));
        m_strStage = stage.GetPath();
        for (const char* psz : {"OLD.T2A", "OLD.T1B"}) {
            const fs::path line = kw::LocalPath(m_strStage + u"\\" + CString(psz));
            fs::create_directories(line);
            std::ofstream(line / "Event.QVS") << "n";
        }
        stage.LetGo();
    }
    QVS_SWITCH_END Switch() const
    {
        kw::CHeldFolder held;
        if (!held.Adopt(m_strStage)) return QVS_SWITCH_END::kLeft;
        const QVS_SWITCH_END end = QvsSwitchBroadcast(m_strStage, u"D:\\SC1\\PRG\\", u"Main", u"PRG", u"OLD",
                                                      {u"OLD.T1A", u"OLD.T2B", u"OLD.T3B"}, QvsOrdersOf(m_pEngine.get()));
        if (end == QVS_SWITCH_END::kSwitched || end == QVS_SWITCH_END::kRolledBack) held.Remove();
        else held.LetGo();
        return end;
    }
    bool Exists(const std::string& strRel) const { return fs::exists(LocalD(strRel)); }
    // The old broadcast whole with its orders, or the new one without them.
    bool Old() const
    {
        return Exists("SC1/PRG/OLD.T1A/old.dat") && Exists("SC1/PRG/OLD.T2B/old.dat") &&
               Exists("SC1/PRG/OLD.T3B/old.dat") && !Exists("SC1/PRG/OLD.T2A") && !Exists("SC1/PRG/OLD.T1B") &&
               Exists("ORDER/Main/OLD/PRG.dat") && Exists("USER/U/Order/OLD/PRG.dat");
    }
    bool New() const
    {
        return Exists("SC1/PRG/OLD.T2A/Event.QVS") && Exists("SC1/PRG/OLD.T1B/Event.QVS") &&
               !Exists("SC1/PRG/OLD.T1A") && !Exists("SC1/PRG/OLD.T2B") && !Exists("SC1/PRG/OLD.T3B") &&
               !Exists("ORDER/Main/OLD/PRG.dat") && !Exists("USER/U/Order/OLD/PRG.dat");
    }
    bool Staging() const { return qvstest::AnyStaging(LocalD("SC1/PRG")); }
    // The switch's state on the disk: recorded, the old lines aside and in place.
    struct CState {
        bool bRecorded = false, bPlacing = false;
        std::vector<std::string> aside, inPlace;
    };
    CState State() const
    {
        CState state;
        for (const auto& e : fs::directory_iterator(LocalD("SC1/PRG"))) {
            if (e.path().filename().string().rfind(".kwcopy.", 0) != 0 || !fs::exists(e.path() / "switch.kw")) continue;
            state.bRecorded = true;
            state.bPlacing = fs::exists(e.path() / "placing.kw");
            for (const char* psz : {"OLD.T1A", "OLD.T2B", "OLD.T3B"}) {
                if (fs::exists(e.path() / "old" / psz)) state.aside.emplace_back(psz);
                else if (Exists(std::string("SC1/PRG/") + psz)) state.inPlace.emplace_back(psz);
            }
        }
        return state;
    }
    std::unique_ptr<CQvsScSelectInit> m_pEngine;
    CString m_strStage;
};

} // namespace

// A copier killed at every call of its switch that changes a file, then
// the programme opened (the settling of a listing) while another terminal
// holds one of the old lines still in place: once an old line is aside,
// the held line stays with its lock file, every other line and the journal
// as they are, and the opener is told; settled again once the terminal let
// go, the new broadcast stands whole. Killed anywhere in the deletion of
// the replaced broadcast's orders (the order file and the user's copy),
// the settling leaves none of them.
TEST_F(QvsBroadcastSwitchEngine, AKilledSwitchWaitsForAHeldLineAndLeavesNoOldOrder)
{
    Store();
    const auto work = [&] { ::_exit(Switch() == QVS_SWITCH_END::kSwitched ? 0 : 1); };
    const KILL_AT_STEP whole = RunKilledAtStep(work, -1);
    if (!whole.bTraced) GTEST_SKIP() << "the test cannot trace a child here";
    ASSERT_TRUE(whole.bFinished);
    ASSERT_TRUE(New());
    int nHeld = 0, nOld = 0, nNew = 0;
    for (int nStep = 0; nStep < whole.nSteps; ++nStep) {
        SCOPED_TRACE("killed at step " + std::to_string(nStep) + " of " + std::to_string(whole.nSteps));
        Store();
        const KILL_AT_STEP run = RunKilledAtStep(work, nStep);
        ASSERT_TRUE(run.bKilled || run.bFinished);
        const CState state = State();
        // Killed before an old line's rename with one aside already: each
        // line still in place held in turn.
        if (state.bRecorded && !state.bPlacing && !state.aside.empty() && !state.inPlace.empty()) {
            for (const std::string& strLine : state.inPlace) {
                SCOPED_TRACE(strLine + " held");
                kwtest::CPeerProcess peer({"hold", "D:\\SC1\\PRG\\" + strLine + "\\", "0A010203", "1"}, "ProgrammePeer");
                ASSERT_TRUE(peer.Started());
                ASSERT_EQ(peer.ReadLine(), "held");
                std::vector<CString> lockFiles;
                for (const auto& e : fs::directory_iterator(LocalD("SC1/PRG/" + strLine)))
                    if (e.path().extension() == ".LOC") lockFiles.emplace_back(e.path().filename().string().c_str());
                ASSERT_EQ(lockFiles.size(), 1u);
                const size_t nLines = m_log.Lines().size();
                std::vector<CString> held;
                EXPECT_EQ(QvsSettleBroadcastCopies(u"D:\\SC1\\PRG\\", m_pEngine.get(), &held).size(), 1u);
                ASSERT_EQ(held.size(), 1u);
                EXPECT_EQ(held[0], CString(("'" + strLine + "' を削除できませんでした。\n\nOTHER で使用中です。").c_str()));
                bool bLogged = false;
                const auto lines = m_log.Lines();
                for (size_t i = nLines; i < lines.size(); ++i)
                    bLogged = bLogged || (lines[i].message.Find(CString(strLine.c_str())) >= 0 &&
                                          lines[i].message.Find(u"使用中") >= 0);
                EXPECT_TRUE(bLogged);
                const CState after = State();
                EXPECT_TRUE(after.bRecorded);
                EXPECT_EQ(after.aside, state.aside);
                EXPECT_EQ(after.inPlace, state.inPlace);
                EXPECT_TRUE(Exists("SC1/PRG/" + strLine + "/old.dat"));
                EXPECT_TRUE(Exists("SC1/PRG/" + strLine + "/" + lockFiles[0].ToUtf8()));
                EXPECT_TRUE(Exists("ORDER/Main/OLD/PRG.dat"));
            }
            ++nHeld;
        }
        const bool bAside = state.bRecorded ? state.bPlacing || !state.aside.empty() : New();
        EXPECT_TRUE(QvsSettleBroadcastCopies(u"D:\\SC1\\PRG\\", m_pEngine.get()).empty());
        EXPECT_TRUE(bAside ? New() : Old());
        EXPECT_TRUE(Exists("SC1/PRG/KEEP.T1A/keep.dat"));
        EXPECT_FALSE(Staging());
        ++(bAside ? nNew : nOld);
    }
    // Two kills with a line aside and others in place: before the second
    // old line's rename and before the third.
    EXPECT_EQ(nHeld, 2);
    EXPECT_GT(nOld, 0);
    EXPECT_GT(nNew, 0);
}
