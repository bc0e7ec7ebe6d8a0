// The font replacer's start-up pieces: the folder strategies, the server
// folder providers, the draw-file name rules and scan, the mirrored log and
// the log's start failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "platform/tests/FilesTestSupport.h"
#include "platform/WinPath.h"
#include "tools/QvoFontChanger/QvoFontChangerCore.h"
#include "tools/QvoFontChanger/QvoLogger.h"

using namespace OVRIN::QvoFontChanger;

namespace {

// Stands in for the dialog and keeps what a strategy did to it: hidden items in call order, the
// last text of each item and the number of times it was raised.
class CRecordingDialog : public IDefaultFolderDialog {
public:
    void HideItem(int nId) override { hidden.push_back(nId); }
    void SetItemText(int nId, const CString& strText) override { texts[nId] = strText.ToUtf8(); }
    void BringToForeground() override { ++raised; }
    std::vector<int> hidden;
    std::map<int, std::string> texts;
    int raised = 0;
};

// A list box held in memory. DeleteString expects a valid index, and top stays -1 until the logger
// scrolls for the first time.
class CListBox : public ILogListBox {
public:
    void AddString(const CString& strLine) override { lines.push_back(strLine.ToUtf8()); }
    int GetCount() const override { return int(lines.size()); }
    void DeleteString(int nIndex) override { lines.erase(lines.begin() + nIndex); }
    void SetTopIndex(int nIndex) override { top = nIndex; }
    std::vector<std::string> lines;
    int top = -1;
};

class QvoFontChangerCore : public CTempRootTest {
protected:
    // Creates missing parent folders and replaces an existing file. Binary mode keeps the \r\n of
    // the settings files as written, and the stream is closed when the statement ends, so the file
    // can be read at once.
    void Write(const std::string& strName, const std::string& strText)
    {
        const std::filesystem::path p = std::filesystem::path(m_strRoot) / strName;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << strText;
    }
    // Ends with a separator, in the form in which a program folder is passed.
    CString Folder() const { return CString((m_strRoot + "/").c_str()); }
};

} // namespace

TEST_F(QvoFontChangerCore, CommandLineStrategyHidesProgrammeModeAndKeepsTheText)
{
    DefaultFolderByCmdLine strategy(u"/data/tmpl/");
    CRecordingDialog dialog;
    strategy.ApplyToDialog(dialog);
    EXPECT_TRUE(strategy.IsByCommandLine());
    EXPECT_EQ(dialog.hidden, (std::vector<int>{1000, 1002, 1004}));
    // The dialog shows the text exactly as given, while GetDefaultFolder drops one closing
    // separator, slash or backslash.
    EXPECT_EQ(dialog.texts[1003], "/data/tmpl/");
    EXPECT_EQ(dialog.raised, 1);
    EXPECT_EQ(strategy.GetDefaultFolder().ToUtf8(), "/data/tmpl");
    EXPECT_EQ(DefaultFolderByCmdLine(u"C:\\tmpl\\").GetDefaultFolder().ToUtf8(), "C:\\tmpl");
}

TEST_F(QvoFontChangerCore, EnvFileStrategyTakesTheLastFolderLine)
{
    // The key matches without regard to case and a later line wins, so /second replaces /first.
    // The closing backslash is cut off, and the similar key for /g is not taken.
    Write("CptDraw.Env", "/ editor settings\r\nSetCptDrawGrafFile=/g\r\nSetCptDrawFolderFile=/first\\\r\n"
                         "setcptdrawfolderfile=/second\\\r\n");
    DefaultFolderByEnvFile strategy(Folder());
    CRecordingDialog dialog;
    strategy.ApplyToDialog(dialog);
    EXPECT_FALSE(strategy.IsByCommandLine());
    EXPECT_TRUE(dialog.texts.empty());
    EXPECT_EQ(strategy.GetDefaultFolder().ToUtf8(), "/second");
    // A missing file gives an empty folder rather than an error.
    EXPECT_TRUE(DefaultFolderByEnvFile(CString((m_strRoot + "/none/").c_str())).GetDefaultFolder().IsEmpty());
}

TEST_F(QvoFontChangerCore, ProvidersFallBackToTheProgramFolder)
{
    Write("QvoFontChanger.ini", "[CaptoInProgram]\r\nCptWebConv2Path=/srv/cwc\r\n[TemplateQvo]\r\nCptWebConv2Path=\r\n");
    // The factory returns a plain pointer that the caller owns. Kind 0 reads the first section of
    // the ini file and kind 1 the second, whose empty value leads back to the program folder.
    std::unique_ptr<CWC2Folder> pProgramme(MakeCWC2Folder(0, Folder()));
    std::unique_ptr<CWC2Folder> pFolder(MakeCWC2Folder(1, Folder()));
    EXPECT_EQ(pProgramme->GetFolder().ToUtf8(), "/srv/cwc");
    EXPECT_EQ(pFolder->GetFolder(), Folder());
    const CString strPath = CWC2ProgramPath(pProgramme->GetFolder());
    EXPECT_EQ(strPath.ToUtf8(), "/srv/cwc\\CptWebConv2");
    EXPECT_EQ(kw::LocalPath(strPath), "/srv/cwc/CptWebConv2");
    // Only a closing backslash counts as a separator, so a path ending in a slash gets one added.
    // LocalPath later turns the backslash into a slash.
    EXPECT_EQ(CWC2ProgramPath(u"/srv/cwc/").ToUtf8(), "/srv/cwc/\\CptWebConv2");
    EXPECT_EQ(CWC2ProgramPath(u"C:\\cwc\\").ToUtf8(), "C:\\cwc\\CptWebConv2");
}

TEST(QvoFileNameRules, ProgrammeAndFolderTests)
{
    // A programme name needs a letter and three digits, so A1 fails there and passes in folder
    // mode. Both take .qvo and .QVO but not the mixed .Qvo, and the ending must close the name.
    const struct {
        const char16_t* name;
        bool programme;
        bool folder;
    } cases[] = {
        {u"A001.qvo", true, true},  {u"a123.QVO", true, true},    {u"X999.qvo", true, true},
        {u"A1.qvo", false, true},   {u"A001.Qvo", false, false},  {u"A001.qvo.bak", false, false},
        {u"Title.qvo", false, true},
    };
    ProgramQvoFileNameChecker programme;
    SpecifiedQvoFileNameChecker folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.name).ToUtf8());
        EXPECT_EQ(programme.IsTargetName(c.name), c.programme);
        EXPECT_EQ(folder.IsTargetName(c.name), c.folder);
    }
}

TEST_F(QvoFontChangerCore, ScanIsDepthFirstInNameOrder)
{
    Write("a/c.qvo", "");
    Write("a/b/x.qvo", "");
    Write("a/B0.qvo", "");
    Write("a/d.txt", "");
    // Points back at a/b. Were the link followed, x.qvo would be listed a second time.
    std::filesystem::create_directory_symlink(m_strRoot + "/a/b", m_strRoot + "/a/link");
    std::vector<CString> files;
    SpecifiedQvoFileNameChecker checker;
    ScanQvoFiles(files, CString((m_strRoot + "/a").c_str()), checker);
    std::vector<std::string> names;
    for (const CString& s : files) names.push_back(s.ToUtf8().substr(m_strRoot.size()));
    // Folder b comes before B0.qvo, so names are ordered without regard to case; by code units B0
    // would be first. The contents of a folder stand at the place of its name.
    EXPECT_EQ(names, (std::vector<std::string>{"/a/b/x.qvo", "/a/B0.qvo", "/a/c.qvo"}));
}

TEST(QvoLogger, MirrorsUpToAThousandLines)
{
    LoggerImpl logger;
    CListBox list;
    // Must be harmless without a list box, since lines can be written before the window exists.
    logger.Write(0, 0, u"", u"before", 0, 0);   // nothing attached yet
    logger.SetListBox(&list);
    // The fifth argument decides how a line is mirrored: 2 keeps it out of the list, 1 replaces
    // the time stamp with 15 spaces, and 0 shows the stamp.
    logger.Write(0, 0, u"", u"hidden", 2, 0);
    EXPECT_TRUE(list.lines.empty());
    logger.Write(0, 0, u"", u"more", 1, 0);
    EXPECT_EQ(list.lines.back(), "               more");
    for (int i = 0; i < 1000; ++i) logger.Write(0, 0, u"", CString(std::to_string(i).c_str()), 0, 0);
    // The line "more" and the thousand numbers make 1001, so the oldest is dropped and "0" moves
    // to the front.
    ASSERT_EQ(list.lines.size(), 1000u);
    EXPECT_EQ(list.lines.front().substr(15), "0");
    EXPECT_EQ(list.lines.front().size(), 16u);   // "MM/DD hh:mm:ss " then the text
    EXPECT_EQ(list.lines.back().substr(15), "999");
    EXPECT_EQ(list.top, 1000);
}

TEST_F(QvoFontChangerCore, LogStartFailures)
{
    // No settings file exists yet, which is the first thing that can fail. The later steps are
    // reached one at a time by adding what the step before needs.
    EXPECT_EQ(InitLog(Folder(), u"QvoFontChanger").strError.ToUtf8(), "CptSystem.Env 読み込み失敗");
    Write("CptSystem.Env", "SETQVSLOGTYPE=0\r\n");
    const InitLogResult r = InitLog(Folder(), u"QvoFontChanger");
    EXPECT_EQ(r.strError.ToUtf8(), "ログフォルダパス取得失敗");
    // The path stays empty on failure, so a caller cannot take up a log that was not started.
    EXPECT_TRUE(r.strLogPath.IsEmpty());

    // With a log folder: the computer name, then the global log's own refusal.
    const struct {
        // The computer name comes from a function passed in, so its failure can be produced at
        // will. The error code it sets, 0x6F, appears in the message as eight hex digits.
        const char* what;
        const char* logType;
        ComputerNameSource name;
        const char* error;
    } cases[] = {
        {"no computer name", "0", [](int& n) { n = 0x6F; return CString(); }, "PC名 取得失敗 Error code=0x0000006f"},
        {"a log type the global log refuses", "7", [](int&) { return CString(u"HOST"); }, "CVyrLog 初期化失敗"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Overwrites the settings for each case. The log folder is now given, which takes InitLog
        // past the failure above.
        Write("CptSystem.Env", "SETQVSLOGFOLDER=" + m_strRoot + "/logs\r\nSETQVSLOGTYPE=" + c.logType + "\r\n");
        const InitLogResult log = InitLog(Folder(), u"QvoFontChanger", c.name);
        EXPECT_EQ(log.strError.ToUtf8(), c.error);
        EXPECT_TRUE(log.strLogPath.IsEmpty());
    }
}
