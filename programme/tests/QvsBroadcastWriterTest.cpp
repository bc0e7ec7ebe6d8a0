// The broadcast writer on a private store "D:\DATA\P1": the file set of a
// single folder and of a line folder, their updates, one line folder's
// making, the create and edit passes over the lines with a fake progress
// that records its texts, and the in-use check against other terminals
// played by ProgrammePeer.

#include "programme/editors/QvsBroadcastWriter.h"

#include <filesystem>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "platform/tests/IpcTestSupport.h"
#include "platform/tests/KillAtStep.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsScSelectInit.h"
#include "platform/tests/TestThreadSettleClock.h"
#include "programme/tests/QvsKilledCopy.h"
#include "programme/tests/QvsPageTestSupport.h"
#include "programme/tests/QvsProgrammeStore.h"

namespace {

namespace fs = std::filesystem;
using qvstest::ReadAll;
using qvstest::SizeOf;

class CFakeProgress final : public IQvsBroadcastProgress {
public:
    CString GetLineText() const override { return m_strLine; }
    void SetLineText(const CString& strText) override { m_strLine = strText; }
    void SetStepText(const CString& strText) override { m_steps.push_back(strText); }
    void SetBarRange(int nUpper) override { m_nRange = nUpper; }
    void SetBarPos(int nPos) override { m_positions.push_back(nPos); }
    void PumpMessages() override { ++m_nPumps; }

    CString m_strLine;
    std::vector<CString> m_steps;
    int m_nRange = -1;
    std::vector<int> m_positions;
    int m_nPumps = 0;
};

class QvsBroadcastWriterTest : public qvstest::CPageEngineFolder {
protected:
    // The engine of the variant (and the used lines of variant 5) and a
    // writer of the owner on "D:\DATA\P1".
    CQvsBroadcastWriter& Writer(int nVariant, const char* pszUsed = "0,0,0,0,0,0,0,0",
                                const char16_t* pszOwner = u"CMakeBroadcast")
    {
        Engine("[CommonSet]\r\nProgManagementFlag=" + std::to_string(nVariant) + "\r\n[QvsPrgMent]\r\nUsedFlag=" +
               pszUsed + "\r\n");
        fs::create_directories(LocalD("DATA/P1"));
        m_pWriter = std::make_unique<CQvsBroadcastWriter>(pszOwner);
        m_pWriter->m_pEngine = m_pEngine.get();
        m_pWriter->m_strLocation = u"D:\\DATA\\";
        m_pWriter->m_strProgram = u"P1";
        m_pWriter->m_strCaption = u"放送";
        m_pWriter->m_line.strNextTitleFlag = u"1,0,0,1,0,0,0,0";
        return *m_pWriter;
    }
    bool Logged(const CString& strLine, int nLevel)
    {
        for (const auto& l : m_log.Lines())
            if (l.message == strLine && l.level == nLevel) return true;
        return false;
    }
    std::vector<CString> LoggedFrom(const char16_t* pszPrefix)
    {
        std::vector<CString> lines;
        for (const auto& l : m_log.Lines())
            if (l.message.Find(pszPrefix) == 0) lines.push_back(l.message);
        return lines;
    }
    static bool Has(const std::string& strFile, const std::string& strLine)
    {
        std::string strText = ReadAll(strFile);
        for (size_t n; (n = strText.find("\r\n")) != std::string::npos;) strText.erase(n, 1);
        return strText.find(strLine) != std::string::npos;
    }
    static int ItemFiles(const std::string& strFolder)
    {
        if (!fs::is_directory(strFolder + "/ItemData")) return 0;
        return static_cast<int>(std::distance(fs::directory_iterator(strFolder + "/ItemData"), fs::directory_iterator()));
    }
    static std::string Utf8(const char16_t* psz) { return CString(psz).ToUtf8(); }

    std::unique_ptr<CQvsBroadcastWriter> m_pWriter;
    CFakeProgress m_progress;
};

std::unique_ptr<kwtest::CPeerProcess> Hold(const std::string& strFolder, const char* pszAddress, const char* pszPort)
{
    auto p = std::make_unique<kwtest::CPeerProcess>(std::vector<std::string>{"hold", strFolder, pszAddress, pszPort},
                                                    "ProgrammePeer");
    EXPECT_TRUE(p->Started());
    EXPECT_EQ(p->ReadLine(), "held");
    return p;
}

} // namespace

TEST_F(QvsBroadcastWriterTest, SingleFolderGetsTheWholeFileSet)
{
    const struct {
        const char* what;
        QVS_FOLDER_VALUES values;
        int variant;
        uintmax_t lockBytes, playlistBytes;
        int items;
        bool letters;
        const char* extension;
    } cases[] = {
        {"200 a page, 300 items", {2, 300, u"0"}, 2, 120000, 200u * 300 * 512, 300, true,
         "SetPageMaxFlag=2\nSetPageMax=300\n"},
        {"page never shown", QVS_FOLDER_VALUES{}, 1, 50 * 40 * 2, 50u * 40 * 512, 40, false,
         "SetPageMaxFlag=0\nSetPageMax=40\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvsBroadcastWriter& w = Writer(c.variant);
        w.m_folder = c.values;
        fs::remove_all(LocalD("DATA/P1/NEWS"));
        ASSERT_EQ(w.MakeSingleFolder(u"D:\\DATA\\P1\\NEWS"), 1);
        const std::string f = LocalD("DATA/P1/NEWS/");
        EXPECT_EQ(SizeOf(f + "Event.Pro"), c.lockBytes);
        EXPECT_EQ(SizeOf(f + "Event.QVS"), c.playlistBytes);
        EXPECT_EQ(ItemFiles(f), c.items);
        EXPECT_TRUE(fs::is_regular_file(f + "EventEx2.dat2"));
        EXPECT_EQ(fs::is_directory(f + "A") && fs::is_directory(f + "Z"), c.letters);
        EXPECT_TRUE(Has(f + "EventEx.Dat", c.extension));
        EXPECT_TRUE(Has(f + "EventEx.Dat", std::string("NextTitleFlag=") + c.values.strNextTitleFlag.ToUtf8()));
        EXPECT_EQ(m_pEngine->GetWorkScPageMaxFlag(), c.values.nPageMaxFlag);
        EXPECT_TRUE(Logged(u"CMakeBroadcast::WriteData << プレイリストデータ(Event.QVS)を作成しました >> [D:\\DATA\\P1\\NEWS\\Event.QVS]", 0));
    }
    EXPECT_TRUE(m_boxes.m_texts.empty());
}

TEST_F(QvsBroadcastWriterTest, SingleFolderUpdateKeepsTheFilesPageValues)
{
    // Its retries meet a lasting failure: they run without their pauses.
    const CTestThreadSettleScope noPauses;
    const struct { const char* what; const char* before; const char* after; } cases[] = {
        {"file with its page values", "SetPageMaxFlag=1\r\nSetPageMax=100\r\nNextTitleFlag=0\r\n",
         "SetPageMaxFlag=1\nSetPageMax=100\n"},
        {"file without them", "NextTitleFlag=0\r\n", "SetPageMaxFlag=2\nSetPageMax=300\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvsBroadcastWriter& w = Writer(2);
        w.m_folder = {2, 300, u"1"};
        WriteD("DATA/P1/NEWS/EventEx.Dat", c.before);
        ASSERT_EQ(w.UpdateSingleFolder(u"D:\\DATA\\P1\\NEWS"), 1);
        EXPECT_TRUE(Has(LocalD("DATA/P1/NEWS/EventEx.Dat"), c.after));
        EXPECT_TRUE(Has(LocalD("DATA/P1/NEWS/EventEx.Dat"), "NextTitleFlag=1\n"));
    }
    // A folder without its file is refused, told and logged.
    CQvsBroadcastWriter& w = Writer(2);
    EXPECT_EQ(w.UpdateSingleFolder(u"D:\\DATA\\P1\\NONE"), 0);
    ASSERT_EQ(m_boxes.m_texts.size(), 1u);
    EXPECT_EQ(m_boxes.m_texts[0], u"プレイリスト拡張データの書き込みに失敗しました。");
    EXPECT_EQ(m_boxes.m_types[0], MB_OK | MB_ICONERROR);
}

// A line folder's file set that fails at the item databases takes its
// folder away, like every other failing step, so that the next attempt
// starts anew. A single folder is made apart and renamed into place, so a
// folder already standing in its place (here one whose item databases
// could not be made) is never written over or taken away.
TEST_F(QvsBroadcastWriterTest, FailedItemDatabasesRemoveTheFolder)
{
    for (const bool bLine : {false, true}) {
        SCOPED_TRACE(bLine);
        CQvsBroadcastWriter& w = Writer(bLine ? 4 : 2);
        const char* pszRel = bLine ? "DATA/P1/NEWS.T1A/ItemData" : "DATA/P1/NEWS/ItemData";
        WriteD(pszRel, "not a folder");
        CString strError;
        const int nResult = bLine ? w.MakeOtherFile(m_progress, 0, u"D:\\DATA\\P1\\NEWS.T1A\\", strError)
                                  : w.MakeSingleFolder(u"D:\\DATA\\P1\\NEWS");
        EXPECT_EQ(nResult, 0);
        if (bLine) {
            EXPECT_FALSE(fs::exists(LocalD("DATA/P1/NEWS.T1A")));
            EXPECT_EQ(strError.Find(u"CMakeBroadcast::MakeOtherFile WriteOpenDBFile()エラー : ["), 0);
        } else {
            EXPECT_EQ(ReadAll(LocalD(pszRel)), "not a folder");
            EXPECT_FALSE(fs::exists(LocalD("DATA/P1/NEWS/Event.QVS")));
            EXPECT_EQ(std::distance(fs::directory_iterator(LocalD("DATA/P1")), fs::directory_iterator()), 1);
        }
    }
    // The line pass that called it tells; the single folder tells itself.
    ASSERT_EQ(m_boxes.m_texts.size(), 1u);
    EXPECT_EQ(m_boxes.m_texts[0], u"ディレクトリの作成に失敗しました。\n\n同じ名前のファイルまたはフォルダが既に存在します。");
}

// A lock file that cannot be made, whether the lock refuses the folder's
// name or reports success over a folder standing in the file's place, fails
// the creation and takes the folder away.
TEST_F(QvsBroadcastWriterTest, LockFileFailureRemovesTheFolder)
{
    // Its retries meet a lasting failure: they run without their pauses.
    const CTestThreadSettleScope noPauses;
    const struct {
        const char* what;
        bool line;
        const char* folder;   // relative to DATA/P1
        bool blocked;         // a folder named "Event.Pro" in it
        const char16_t* error;
    } cases[] = {
        {"single, name the lock refuses", false, "A;B", false, u"ロックファイルの作成に失敗しました。"},
        // Made apart, a single folder never meets the folder in its place.
        {"single, folder in the file's place", false, "NEWS", true,
         u"ディレクトリの作成に失敗しました。\n\n同じ名前のファイルまたはフォルダが既に存在します。"},
        {"line, name the lock refuses", true, "A|B.T1A", false, u"ロックファイルの作成に失敗しました。[]"},
        {"line, folder in the file's place", true, "NEWS.T1A", true,
         u"ロックファイルの作成に失敗しました。[D:\\DATA\\P1\\NEWS.T1A\\Event.Pro]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvsBroadcastWriter& w = Writer(c.line ? 4 : 2);
        m_boxes.m_texts.clear();
        const std::string strRel = std::string("DATA/P1/") + c.folder;
        if (c.blocked) fs::create_directories(LocalD(strRel + "/Event.Pro"));
        CString strFolder(std::string("D:\\DATA\\P1\\") + c.folder);
        CString strError;
        const int nResult = c.line ? w.MakeOtherFile(m_progress, 0, strFolder, strError) : w.MakeSingleFolder(strFolder);
        EXPECT_EQ(nResult, 0);
        EXPECT_EQ(c.line ? strError : (m_boxes.m_texts.empty() ? CString() : m_boxes.m_texts[0]), c.error);
        EXPECT_EQ(fs::exists(LocalD(strRel)), !c.line && c.blocked);
    }
}

TEST_F(QvsBroadcastWriterTest, ExecMakeFolderAnswersInItsOrder)
{
    const struct {
        const char* what;
        int variant;
        const char* setup;    // folder made before, relative to DATA/P1
        const char16_t* folder;
        int result;
        int areas;            // area folders afterwards
    } cases[] = {
        {"set aside", 4, "N.T1A_", u"D:\\DATA\\P1\\N.T1A", 1, 0},
        {"present", 4, "N.T2A", u"D:\\DATA\\P1\\N.T2A", 3, 0},
        {"template line", 4, nullptr, u"D:\\DATA\\P1\\N.t3a", 2, 0},
        {"new", 4, nullptr, u"D:\\DATA\\P1\\N.T1A", 0, 60},
        {"used variant, first line", 5, nullptr, u"D:\\DATA\\P1\\N.T1A", 0, 60},
        {"used variant, second line", 5, nullptr, u"D:\\DATA\\P1\\N.T2A", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvsBroadcastWriter& w = Writer(c.variant, "1,0,1,0,0,0,0,0");
        fs::remove_all(LocalD("DATA/P1"));
        fs::create_directories(LocalD("DATA/P1"));
        if (c.setup) fs::create_directories(LocalD(std::string("DATA/P1/") + c.setup));
        w.m_arrLineFolders = {u".T3A"};
        CString strError;
        EXPECT_EQ(w.ExecMakeFolder(c.folder, strError), c.result);
        EXPECT_TRUE(strError.IsEmpty());
        EXPECT_EQ(w.m_arrTemplates, c.result == 2 ? CStringArray{u".T3A"} : CStringArray{});
        const std::string strLocal = LocalD("DATA/P1/" + CString(c.folder).Mid(11).ToUtf8());
        int nAreas = 0;
        if (fs::is_directory(strLocal))
            for (const auto& e : fs::directory_iterator(strLocal)) nAreas += e.is_directory() ? 1 : 0;
        EXPECT_EQ(nAreas, c.areas);
        if (c.areas == 60) {
            for (const char16_t* psz : {u"a", u"z", u"\uFF71", u"\uFF92"})
                EXPECT_TRUE(fs::is_directory(strLocal + "/" + Utf8(psz))) << Utf8(psz);
        }
    }
    EXPECT_TRUE(Logged(u"CMakeBroadcast::ExecMakeFolder << 既に作成されている >> [D:\\DATA\\P1\\N.T2A]", 1));
    EXPECT_TRUE(Logged(u"CMakeBroadcast::ExecMakeFolder << 雛型コピーするので各種データファイルを作成しません >> "
                       u"[D:\\DATA\\P1\\N.t3a]",
                       0));
}

TEST_F(QvsBroadcastWriterTest, ExecMakeFolderTakesAwayAFolderWhoseAreasFail)
{
    CQvsBroadcastWriter& w = Writer(4);
    // A line folder whose path leaves no room for an area folder below it.
    const std::string strBase = LocalD("DATA/P1/");
    const size_t nWanted = 4094 - strBase.size() - std::string(".T1A").size();
    std::string strRel;
    while (nWanted - strRel.size() > 201) strRel += std::string(200, 'x') + "/";
    strRel += std::string(nWanted - strRel.size(), 'y');
    strRel += ".T1A";
    ASSERT_EQ(strBase.size() + strRel.size(), 4094u);
    CString strFolder(std::string("D:\\DATA\\P1\\") + strRel);
    strFolder.Replace(u"/", u"\\");
    CString strError;
    EXPECT_EQ(w.ExecMakeFolder(strFolder, strError), -1);
    EXPECT_EQ(strError.Find(u"CMakeBroadcast::ExecMakeFolder ディレクトリの作成に失敗しました。["), 0);
    EXPECT_FALSE(Logged(strError, 2));   // the line folder itself was made: no log line
    EXPECT_FALSE(fs::exists(strBase + strRel));
}

TEST_F(QvsBroadcastWriterTest, LineFolderOfTheFixedVariantHoldsThePatternCopy)
{
    CQvsBroadcastWriter& w = Writer(4);
    w.m_line.nPageMaxFlag = 1;
    w.m_line.nItemMax = 60;
    w.m_line.nLineFlags[0] = 1;
    ASSERT_EQ(w.RunCreateBranch(m_progress, u"D:\\DATA\\P1\\NEWS"), 1);
    const std::string f = LocalD("DATA/P1/NEWS.T1A/");
    EXPECT_EQ(ReadAll(f + "EventEx-A.DAT"), ReadAll(f + "EventEx.Dat"));
    EXPECT_TRUE(Has(f + "EventEx.Dat", "SetPageMaxFlag=1\nSetPageMax=60\n"));
    EXPECT_TRUE(Has(f + "EventEx.Dat", "NextTitleFlag=1,0,0,1,0,0,0,0\n"));
    EXPECT_EQ(SizeOf(f + "Event.Pro"), 100u * 60 * 2);
    EXPECT_EQ(SizeOf(f + "Event.QVS"), 100u * 60 * 512);
    EXPECT_EQ(ItemFiles(f), 60);
    EXPECT_EQ(m_pEngine->GetWorkScPageMaxFlag(), 1);
    EXPECT_EQ(m_pEngine->GetWorkDivMax(), 60);
    const char16_t* steps[] = {
        u"系統\u3000[.T1A] フォルダ調査と作成。。。",
        u"系統\u3000[.T1A] 各種ファイル作成中。。。",
        u"系統\u3000[.T1A] ロックファイルの作成(Event.PRO)中",
        u"系統\u3000[.T1A] プレイリスト拡張データの作成(EventEx.DAT)中",
        u"系統\u3000[.T1A] プレイリスト拡張データの作成(EventEx-A.DAT)中",
        u"系統\u3000[.T1A] プレイリスト拡張データの作成(EventEx2.DAT2)中",
        u"系統\u3000[.T1A] 素材DBの作成(ItemDataxxx.DAT)中",
        u"系統\u3000[.T1A] プレイリストデータの作成(Event.QVS)中",
    };
    EXPECT_EQ(m_progress.m_steps, std::vector<CString>(std::begin(steps), std::end(steps)));
    EXPECT_EQ(m_progress.m_nRange, 1);
    EXPECT_EQ(m_progress.m_positions, (std::vector<int>{0, 1}));
    EXPECT_EQ(m_progress.m_nPumps, 1 + 6);   // the line, then each file step
    EXPECT_FALSE(fs::exists(LocalD("DATA/P1/NEWS.T2A")));
}

TEST_F(QvsBroadcastWriterTest, UsedLineVariantGivesItemDatabasesToTheFirstLineOnly)
{
    // T1A, T1B, T2A, T3A and T4A used: the fifth has no flag and stays out.
    CQvsBroadcastWriter& w = Writer(5, "1,1,1,0,1,0,1,0");
    CStringArray lines;
    w.GetLines(lines);
    EXPECT_EQ(lines, (CStringArray{u".T1A", u".T1B", u".T2A", u".T3A"}));
    for (int& n : w.m_line.nLineFlags) n = 1;
    ASSERT_EQ(w.RunCreateBranch(m_progress, u"D:\\DATA\\P1\\NEWS"), 1);
    EXPECT_EQ(ItemFiles(LocalD("DATA/P1/NEWS.T1A")), 40);
    EXPECT_TRUE(fs::is_directory(LocalD("DATA/P1/NEWS.T1A/a")));
    for (const char* pszLine : {"T1B", "T2A", "T3A"}) {
        SCOPED_TRACE(pszLine);
        const std::string f = LocalD(std::string("DATA/P1/NEWS.") + pszLine + "/");
        EXPECT_TRUE(fs::is_regular_file(f + "Event.QVS"));
        EXPECT_EQ(ItemFiles(f), 0);
        EXPECT_FALSE(fs::exists(f + "a"));
        EXPECT_FALSE(fs::exists(f + "EventEx-A.DAT"));
    }
    EXPECT_FALSE(fs::exists(LocalD("DATA/P1/NEWS.T4A")));
}

TEST_F(QvsBroadcastWriterTest, LineFolderUpdateRewritesThePatternFilesThatExist)
{
    CQvsBroadcastWriter& w = Writer(4);
    w.m_line.nItemMax = 300;
    w.m_line.nPageMaxFlag = 2;
    WriteD("DATA/P1/N.T1A/EventEx.Dat", "SetPageMaxFlag=1\r\nSetPageMax=100\r\nNextTitleFlag=0,0,0,0,0,0,0,0\r\n");
    WriteD("DATA/P1/N.T1A/EventEx-A.DAT", "NextTitleFlag=0,0,0,0,0,0,0,0\r\n");
    WriteD("DATA/P1/N.T1A/EventEx-C.Dat", "SetPageMax=50\r\nNextTitleFlag=0\r\n");
    m_progress.m_strLine = u".T1A";
    CString strError;
    ASSERT_EQ(w.MakeOtherFile(m_progress, 1, u"D:\\DATA\\P1\\N.T1A", strError), 1) << strError.ToUtf8();
    const std::string f = LocalD("DATA/P1/N.T1A/");
    EXPECT_TRUE(Has(f + "EventEx.Dat", "SetPageMaxFlag=1\nSetPageMax=100\nSetParentID"));
    for (const char* pszFile : {"EventEx.Dat", "EventEx-A.DAT", "EventEx-C.Dat"})
        EXPECT_TRUE(Has(f + pszFile, "NextTitleFlag=1,0,0,1,0,0,0,0\n")) << pszFile;
    EXPECT_TRUE(Has(f + "EventEx-A.DAT", "SetPageMaxFlag=2\nSetPageMax=300\n"));
    EXPECT_TRUE(Has(f + "EventEx-C.Dat", "SetPageMaxFlag=2\nSetPageMax=50\n"));
    EXPECT_FALSE(fs::exists(f + "EventEx-B.Dat"));
    EXPECT_FALSE(fs::exists(f + "EventEx-B.DAT"));
    EXPECT_EQ(m_progress.m_steps.size(), 4u);
    EXPECT_EQ(m_progress.m_steps[0], u"系統\u3000[.T1A] プレイリスト拡張データの更新(EventEx.DAT)中");
    EXPECT_EQ(m_progress.m_steps[3], u"系統\u3000[.T1A] プレイリスト拡張データの更新(EventEx-xx.DAT)中");
    // Other modes do nothing.
    EXPECT_EQ(w.MakeOtherFile(m_progress, 2, u"D:\\DATA\\P1\\GONE", strError), 1);
}

TEST_F(QvsBroadcastWriterTest, TemplateCopyUpdateRemovesANewBroadcastsFolderOnFailure)
{
    // Its retries meet a lasting failure: they run without their pauses.
    const CTestThreadSettleScope noPauses;
    for (const int nCreate : {1, 0}) {
        SCOPED_TRACE(nCreate);
        CQvsBroadcastWriter& w = Writer(4);
        w.m_nCreate = nCreate;
        // A folder in place of the extension file: it can be neither read
        // nor replaced.
        fs::create_directories(LocalD("DATA/P1/N.T2A/EventEx.Dat"));
        WriteD("DATA/P1/N.T2A/Event.QVS", "x");
        CString strError = u"old";
        EXPECT_EQ(w.MakeOtherFile(u"D:\\DATA\\P1\\N.T2A\\", strError), 0);
        EXPECT_EQ(strError, u"プレイリスト拡張データの更新に失敗しました。[D:\\DATA\\P1\\N.T2A\\EventEx.Dat]");
        EXPECT_EQ(fs::exists(LocalD("DATA/P1/N.T2A")), nCreate == 0);
        fs::remove_all(LocalD("DATA/P1/N.T2A"));
    }
    CQvsBroadcastWriter& w = Writer(4);
    WriteD("DATA/P1/N.T2A/EventEx.Dat", "NextTitleFlag=0\r\n");
    WriteD("DATA/P1/N.T2A/EventEx-B.DAT", "NextTitleFlag=0\r\n");
    CString strError = u"old";
    ASSERT_EQ(w.MakeOtherFile(u"D:\\DATA\\P1\\N.T2A\\", strError), 1);
    EXPECT_TRUE(strError.IsEmpty());
    EXPECT_TRUE(Has(LocalD("DATA/P1/N.T2A/EventEx-B.DAT"), "NextTitleFlag=1,0,0,1,0,0,0,0\n"));
}

TEST_F(QvsBroadcastWriterTest, CreatePassMakesRestoresAndLeavesTemplateLines)
{
    CQvsBroadcastWriter& w = Writer(4);
    // The template broadcast has T3A and T1B (one of them in other case).
    fs::create_directories(LocalD("DATA/P1/TPL.T3A"));
    fs::create_directories(LocalD("DATA/P1/TPL.T1B"));
    fs::create_directories(LocalD("DATA/P1/TPL2.T4A"));
    w.CollectLineFolders(u"D:\\DATA\\P1\\TPL");
    EXPECT_EQ(w.m_arrLineFolders, (CStringArray{u".T1B", u".T3A"}));
    // T2A was set aside earlier with data of its own.
    WriteD("DATA/P1/D.T2A_/EventEx.Dat", "SetPageMaxFlag=0\r\nSetPageMax=40\r\nNextTitleFlag=0,0,0,0,0,0,0,0\r\n");
    WriteD("DATA/P1/D.T2A_/a/X001.qvo", "caption");
    w.m_line.nLineFlags[0] = w.m_line.nLineFlags[1] = w.m_line.nLineFlags[2] = w.m_line.nLineFlags[4] = 1;
    ASSERT_EQ(w.RunCreateBranch(m_progress, u"D:\\DATA\\P1\\D"), 1);
    EXPECT_TRUE(fs::is_regular_file(LocalD("DATA/P1/D.T1A/Event.QVS")));
    EXPECT_FALSE(fs::exists(LocalD("DATA/P1/D.T3A")));
    EXPECT_FALSE(fs::exists(LocalD("DATA/P1/D.T1B")));
    EXPECT_EQ(w.m_arrTemplates, (CStringArray{u".T3A", u".T1B"}));
    EXPECT_FALSE(fs::exists(LocalD("DATA/P1/D.T2A_")));
    EXPECT_TRUE(Has(LocalD("DATA/P1/D.T2A/EventEx.Dat"), "NextTitleFlag=1,0,0,1,0,0,0,0\n"));
    EXPECT_EQ(ReadAll(LocalD("DATA/P1/D.T2A/a/X001.qvo")), "caption");
    EXPECT_FALSE(fs::exists(LocalD("DATA/P1/D.T2A/Event.QVS")));
    EXPECT_EQ(m_progress.m_nRange, 4);
    EXPECT_EQ(m_progress.m_positions, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(w.ExistsLineFolder(u"D:\\DATA\\P1\\D"), 1);
    EXPECT_EQ(w.ExistsLineFolder(u"D:\\DATA\\P1\\E"), 0);
    EXPECT_TRUE(m_boxes.m_texts.empty());
}

TEST_F(QvsBroadcastWriterTest, EditPassSetsAsideAndRefusesALineInUse)
{
    CQvsBroadcastWriter& w = Writer(4, "0,0,0,0,0,0,0,0", u"CMakeOaDate");
    w.m_line.nLineFlags[0] = w.m_line.nLineFlags[4] = 1;
    ASSERT_EQ(w.RunCreateBranch(m_progress, u"D:\\DATA\\P1\\D"), 1);
    EXPECT_TRUE(m_progress.m_positions == std::vector<int>{0});   // the date dialog's bar stays
    WriteD("DATA/P1/D.T1A/EventEx.Dat", "SetPageMaxFlag=0\r\nSetPageMax=40\r\nNextTitleFlag=0\r\n");

    // T1B deselected: set aside; T1A kept: its files updated.
    w.m_line.nLineFlags[4] = 0;
    w.m_line.strNextTitleFlag = u"0,0,0,0,0,0,0,1";
    ASSERT_EQ(w.RunEditBranch(m_progress, u"D:\\DATA\\P1\\D"), 1);
    EXPECT_TRUE(fs::is_directory(LocalD("DATA/P1/D.T1B_")));
    EXPECT_FALSE(fs::exists(LocalD("DATA/P1/D.T1B")));
    EXPECT_TRUE(Has(LocalD("DATA/P1/D.T1A/EventEx.Dat"), "NextTitleFlag=0,0,0,0,0,0,0,1\n"));

    // T1B selected again, T1A deselected while another terminal holds it.
    w.m_line.nLineFlags[0] = 0;
    w.m_line.nLineFlags[4] = 1;
    const auto peer = Hold("D:\\DATA\\P1\\D.T1A\\", "0A010203", "7");
    EXPECT_EQ(w.RunEditBranch(m_progress, u"D:\\DATA\\P1\\D"), 0);
    EXPECT_TRUE(fs::is_directory(LocalD("DATA/P1/D.T1A")));
    EXPECT_TRUE(fs::is_directory(LocalD("DATA/P1/D.T1B")));   // lines before stay as they are
    const CString strInUse =
        u"CMakeOaDate::WriteData 日付放送名のデータを変更(系統から外せません)できません。[OTHER] で使用中です。";
    ASSERT_EQ(m_boxes.m_texts.size(), 1u);
    EXPECT_EQ(m_boxes.m_texts[0], strInUse);
    EXPECT_EQ(m_boxes.m_types[0], MB_OK | MB_ICONERROR);
    EXPECT_TRUE(Logged(strInUse, 2));
}

TEST_F(QvsBroadcastWriterTest, RestoreFailureIsToldWithTheOwnersText)
{
    // Its retries meet a lasting failure: they run without their pauses.
    const CTestThreadSettleScope noPauses;
    CQvsBroadcastWriter& w = Writer(4);
    // Both the set-aside folder and the line: the restore cannot replace it.
    fs::create_directories(LocalD("DATA/P1/D.T1A_"));
    fs::create_directories(LocalD("DATA/P1/D.T1A"));
    w.m_line.nLineFlags[0] = 1;
    EXPECT_EQ(w.RunEditBranch(m_progress, u"D:\\DATA\\P1\\D"), 0);
    ASSERT_EQ(m_boxes.m_texts.size(), 1u);
    EXPECT_EQ(m_boxes.m_texts[0].Find(u"CMakeBroadcast::WriteData_TX 使い回し放送名のデータを変更(系統+_T(\"_\")から戻せません)できません。["),
              0);
    EXPECT_TRUE(fs::is_directory(LocalD("DATA/P1/D.T1A_")));
}

TEST_F(QvsBroadcastWriterTest, ClosingLinesOfBothOwners)
{
    const struct {
        const char16_t* owner;
        int variant;
        std::vector<CString> lines;
    } cases[] = {
        {u"CMakeBroadcast", 4,
         {u"CMakeBroadcast::WriteData_TX 系統設定(0:無、1:有) T1A:1 T2A:0 T3A:1 T4A:0",
          u"CMakeBroadcast::WriteData_TX 系統設定(0:無、1:有) T1B:0 T2B:0 T3B:0 T4B:1",
          u"CMakeBroadcast::WriteData_TX NEXTタイトル表示(0:表示しない、1:表示する) T1A:1 T2A:0 T3A:0 T4A:0",
          u"CMakeBroadcast::WriteData_TX NEXTタイトル表示(0:表示しない、1:表示する) T1B:0 T2B:1 T3B:0 T4B:0",
          u"CMakeBroadcast::WriteData_TX 1Pプレイリスト数(0:50、1:100、2:200) :2 項目MAX :300"}},
        {u"CMakeOaDate", 5,
         {u"CMakeOaDate::WriteData 系統設定(0:無、1:有) T1:1 T2:0 T3:1 編集:0",
          u"CMakeOaDate::WriteData NEXTタイトル表示(0:無、1:有) T1:1 T2:0 T3:0 編集:0",
          u"CMakeOaDate::WriteData 1プレイリスト数(0:50、1:100、2:200) :2 項目MAX :300"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.owner).ToUtf8());
        CQvsBroadcastWriter& w = Writer(c.variant, "1,0,0,0,0,0,0,0", c.owner);
        const int flags[8] = {1, 0, 1, 0, 0, 0, 0, 1};
        std::copy(std::begin(flags), std::end(flags), w.m_line.nLineFlags);
        w.m_line.nPageMaxFlag = 2;
        w.m_line.nItemMax = 300;
        w.LogClosingLines();
        EXPECT_EQ(LoggedFrom(CString(c.owner) + u"::"), c.lines);
        for (const CString& strLine : c.lines) EXPECT_TRUE(Logged(strLine, 0)) << strLine.ToUtf8();
    }
}

TEST_F(QvsBroadcastWriterTest, TerminalsHoldingAFolderAreNamedOnce)
{
    CQvsBroadcastWriter& w = Writer(4);
    fs::create_directories(LocalD("DATA/P1/D.T1A"));
    CString strText = u"kept";
    EXPECT_EQ(w.GetUsingTerminals(u"D:\\DATA\\P1\\D.T1A", strText), 0);
    EXPECT_EQ(strText, u"kept");
    std::vector<std::unique_ptr<kwtest::CPeerProcess>> peers;
    peers.push_back(Hold("D:\\DATA\\P1\\D.T1A\\", "0A010203", "1"));
    peers.push_back(Hold("D:\\DATA\\P1\\D.T1A\\", "0A010203", "2"));
    peers.push_back(Hold("D:\\DATA\\P1\\D.T1A\\", "0A090807", "3"));
    peers.push_back(Hold("D:\\DATA\\P1\\D.T1A\\", "0B000001", "4"));
    EXPECT_EQ(w.GetUsingTerminals(u"D:\\DATA\\P1\\D.T1A\\\\", strText), 1);
    EXPECT_EQ(strText, u"OTHER 他2端末");
}

namespace {

// The files of the programme folder's broadcasts as the selection windows
// see them (folders being made left out), with their sizes.
std::map<std::string, uintmax_t> VisibleTree(const std::string& strProgram)
{
    std::map<std::string, uintmax_t> tree;
    CStringArray names;
    ListSubFolderNames(names, CString(strProgram));
    for (const CString& strName : names) {
        const std::string strTop = strProgram + "/" + strName.ToUtf8();
        tree[strName.ToUtf8() + "/"] = 0;
        for (const auto& e : fs::recursive_directory_iterator(strTop))
            tree[fs::relative(e.path(), strProgram).string()] = e.is_regular_file() ? e.file_size() : 0;
    }
    return tree;
}

// The part of a tree below one top-level folder.
std::map<std::string, uintmax_t> Below(const std::map<std::string, uintmax_t>& tree, const std::string& strTop)
{
    std::map<std::string, uintmax_t> part;
    for (const auto& [name, size] : tree)
        if (name.compare(0, strTop.size() + 1, strTop + "/") == 0) part[name] = size;
    return part;
}

bool AnyMaking(const std::string& strProgram)
{
    for (const auto& e : fs::directory_iterator(strProgram))
        if (e.path().filename().string().rfind(".kwmake.", 0) == 0) return true;
    return false;
}

} // namespace

// A creation killed at any step of its writing (here at steps spread over
// the whole run) leaves the programme's tree with the old broadcasts and
// either no trace of the new one or the new one whole: a single folder
// whole or missing, each line folder whole or missing, never a folder
// without its playlist. The next creation clears what the killed ones
// left and, for line folders, makes the missing ones.
TEST_F(QvsBroadcastWriterTest, KilledCreationLeavesTheOldTreeOrTheWholeBroadcast)
{
    const struct { const char* what; int variant; bool lines; } cases[] = {
        {"single folder", 2, false},
        {"line folders", 4, true},
    };
    const std::string strProgram = LocalD("DATA/P1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvsBroadcastWriter& w = Writer(c.variant);
        fs::remove_all(strProgram);
        fs::create_directories(strProgram);
        w.m_line.nLineFlags[0] = w.m_line.nLineFlags[1] = 1;   // T1A, T2A
        const auto make = [&](const char16_t* pszName) {
            const CString strPath = CString(u"D:\\DATA\\P1\\") + pszName;
            return c.lines ? w.RunCreateBranch(m_progress, strPath) : w.MakeSingleFolder(strPath);
        };
        ASSERT_EQ(make(u"OLD"), 1);
        const auto before = VisibleTree(strProgram);
        const auto work = [&] { ::_exit(make(u"NEWS") == 1 ? 0 : 1); };
        const KILL_AT_STEP whole = RunKilledAtStep(work, -1);
        if (!whole.bTraced) GTEST_SKIP() << "the test cannot trace a child here";
        ASSERT_TRUE(whole.bFinished);
        const auto after = VisibleTree(strProgram);
        ASSERT_NE(before, after);
        const std::vector<std::string> tops = c.lines ? std::vector<std::string>{"NEWS.T1A", "NEWS.T2A"}
                                                      : std::vector<std::string>{"NEWS"};
        const int kKills = 16;
        for (int i = 0; i < kKills; ++i) {
            const int nStep = static_cast<int>((static_cast<long long>(whole.nSteps) * (2 * i + 1)) / (2 * kKills));
            SCOPED_TRACE("killed at step " + std::to_string(nStep) + " of " + std::to_string(whole.nSteps));
            for (const std::string& strTop : tops) fs::remove_all(strProgram + "/" + strTop);
            ASSERT_TRUE(RunKilledAtStep(work, nStep).bKilled);
            const auto now = VisibleTree(strProgram);
            EXPECT_EQ(Below(now, "OLD"), Below(before, "OLD"));
            for (const std::string& strTop : tops) {
                const auto part = Below(now, strTop);
                EXPECT_TRUE(part.empty() || part == Below(after, strTop)) << strTop << ": " << part.size() << " entries";
            }
        }
        // The killed runs' folders stay hidden until the next creation.
        ASSERT_EQ(make(u"NEWS"), 1);
        EXPECT_EQ(VisibleTree(strProgram), after);
        EXPECT_FALSE(AnyMaking(strProgram));
    }
    EXPECT_TRUE(m_boxes.m_texts.empty());
}

// A copy killed in its switch into the programme is settled before a
// creation looks at its line folders: undone while nothing was aside,
// finished after; either way the new broadcast is made beside it.
TEST_F(QvsBroadcastWriterTest, CreationFirstSettlesAKilledCopysSwitch)
{
    for (const int nStopAt : {kQvsStepRecorded, kQvsStepAside}) {
        SCOPED_TRACE(nStopAt);
        CQvsBroadcastWriter& w = Writer(4);
        fs::remove_all(LocalD("DATA/P1"));
        WriteD("DATA/P1/B.T1A/old.dat", "o");
        ASSERT_TRUE(qvstest::LeaveKilledCopy(u"D:\\DATA\\P1\\", u"B", {u"B.T1A"}, nStopAt));
        const bool bNew = nStopAt == kQvsStepAside;
        w.m_line.nLineFlags[0] = 1;
        EXPECT_EQ(w.RunCreateBranch(m_progress, u"D:\\DATA\\P1\\D"), 1);
        EXPECT_TRUE(fs::exists(LocalD("DATA/P1/D.T1A/Event.QVS")));
        EXPECT_EQ(fs::exists(LocalD("DATA/P1/B.T1A/old.dat")), !bNew);
        EXPECT_EQ(fs::exists(LocalD("DATA/P1/B.T2A/Event.QVS")), bNew);
        EXPECT_FALSE(qvstest::AnyStaging(LocalD("DATA/P1")));
    }
}

// A line folder standing without its playlist was never finished (a maker
// or a template copy cut off): creating the broadcast over it fails and
// says so, rather than reporting a whole broadcast.
TEST_F(QvsBroadcastWriterTest, CreatePassRefusesAHalfMadeLineFolder)
{
    CQvsBroadcastWriter& w = Writer(4);
    WriteD("DATA/P1/D.T1A/ItemData/ItemData_000.dat", "");
    w.m_line.nLineFlags[0] = 1;
    EXPECT_EQ(w.RunCreateBranch(m_progress, u"D:\\DATA\\P1\\D"), 0);
    const CString strText = u"プレイリストの作成に失敗しました。[D:\\DATA\\P1\\D.T1A\\Event.QVS]";
    ASSERT_EQ(m_boxes.m_texts.size(), 1u);
    EXPECT_EQ(m_boxes.m_texts[0], strText);
    EXPECT_TRUE(Logged(strText, 2));
    EXPECT_TRUE(fs::exists(LocalD("DATA/P1/D.T1A/ItemData/ItemData_000.dat")));
}
