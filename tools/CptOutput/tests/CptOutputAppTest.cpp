// The output program's run in-process with scripted dialogs: its settings
// files in a program folder of the test's own, its log lines, its boxes
// and its result for each outcome of the dialogs.
#include "tools/CptOutput/CptOutputApp.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "editor/tests/FakeToolSupport.h"
#include "platform/MessageBox.h"
#include "system/base/VyrLog.h"
#include "tools/CptOutput/CptOutputDialogs.h"

namespace {

// One log line as the hook received it. The texts are copied, so they do not depend on the
// logger's pointers after the call.
struct CLine {
    int level;
    int type;
    std::u16string source;
    std::u16string message;
};

// Takes the place of the real dialogs: each call stores its arguments for the test to inspect and
// returns at once with the answer the test has set beforehand.
class CScriptedDialogs : public ICptOutputDialogs {
public:
    OUTPUT_RESULT RunOutput(const CCptOutputSettings& settings) override
    {
        m_outputs.push_back(settings);
        return m_output;
    }
    void RunPreview(const CString& strSrc, DWORD dwColor) override { m_previews.emplace_back(strSrc, dwColor); }
    int RunInput(CCptOutputInputValues& values) override
    {
        // Stored before m_onInput changes the values, so m_inputs shows what the program offered
        // and not what the scripted operator made of it.
        m_inputs.push_back(values);
        if (m_onInput) m_onInput(values);
        return m_nInputAnswer;
    }

    OUTPUT_RESULT m_output;
    int m_nInputAnswer = IDOK;
    // Plays the operator's edits on the values; when left empty, the dialog is answered without a
    // change.
    std::function<void(CCptOutputInputValues&)> m_onInput;
    std::vector<CCptOutputSettings> m_outputs;
    std::vector<std::pair<CString, DWORD>> m_previews;
    std::vector<CCptOutputInputValues> m_inputs;
};

// Answers each box with OK without waiting for anyone, and keeps the text only; title and flags
// are ignored.
class CBoxRecorder : public IKwMessageBoxHost {
public:
    int Show(const CString& strText, const CString&, UINT) override
    {
        m_boxes.push_back(strText);
        return IDOK;
    }
    std::vector<CString> m_boxes;
};

// The log settings and the box host are global to the process, so the fixture saves or replaces
// them for each test and puts them back afterwards.
class CptOutputApp : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_strOldLogPath = CVyrLog::m_GlobalLogPath;
        m_nOldFileMode = CVyrLog::m_GlobalFileMode;
        // The fixture passes itself as the hook's value; Hook, being static, gets back to m_lines
        // through it.
        CVyrLog::SetHookFuncInfo(&CptOutputApp::Hook, this);
        KwSetMessageBoxHost(&m_boxes);
    }
    void TearDown() override
    {
        // The host and the hook point into this fixture and must be detached before it is
        // destroyed, or a later box or log line would reach a dead object.
        KwSetMessageBoxHost(nullptr);
        CVyrLog::SetHookFuncInfo(nullptr, nullptr);
        CVyrLog::ChangeGlobalStockMode(0);
        CVyrLog::SetGlobalLogPath(m_nOldFileMode, m_strOldLogPath);
    }
    static int64_t Hook(void* pValue, SYSTEMTIME, int level, int type, const char16_t* pszSource,
                        const char16_t* pszMessage, int)
    {
        static_cast<CptOutputApp*>(pValue)->m_lines.push_back({level, type, pszSource, pszMessage});
        return 1;
    }
    void WriteFile(const char* pszName, const std::string& text)
    {
        // Binary mode keeps the "\r\n" in the text exactly as the test wrote it. The temporary
        // stream closes at the end of the statement, so the file is complete before the program
        // reads it.
        std::ofstream(m_dir.PathOf(pszName), std::ios::binary) << text;
    }
    // The index of the line with the message, or -1.
    int Find(const std::u16string& message, size_t nFrom = 0) const
    {
        // The search includes nFrom itself and returns an index into the whole list, so results
        // from different starting points can be compared directly.
        for (size_t i = nFrom; i < m_lines.size(); ++i)
            if (m_lines[i].message == message) return static_cast<int>(i);
        return -1;
    }

    CFakeProgramDir m_dir;
    CScriptedDialogs m_dialogs;
    CBoxRecorder m_boxes;
    std::vector<CLine> m_lines;
    CString m_strOldLogPath;
    int m_nOldFileMode = 0;
};

// All arguments after window and mode. It begins with a comma so that it can be appended to a head
// such as "p,3,0".
constexpr const char16_t* kGoodTail = u",C:\\a\\b.dat,D:\\out\\cap00010.tga,0,0xFF000000,1,1,1920,1080,0,0,0,0,";

} // namespace

TEST_F(CptOutputApp, ExitCodesByOutcome)
{
    // In these rows window 0 stands for the operator's run and 3 for an unattended one, which
    // shows no box. A frame count is returned as the exit code up to a ceiling: 42 stays 42, while
    // 420 gives 255 and only the log has the full number.
    const struct {
        const char* what;
        const char16_t* head;   // window and mode
        int result, total, answer;
        int exit;
        const char16_t* log;    // the outcome line, at level 0 for success, else 2
        const char16_t* box;
    } cases[] = {
        {"output done", u"p,3,0", 0, 0, IDOK, 99, u"0:成功", nullptr},
        {"render error", u"p,3,0", 4, 0, IDOK, 4, u"4:レンダリング中にエラーが発生しました。", nullptr},
        {"render error, operator", u"p,0,0", 4, 0, IDOK, 4, u"4:レンダリング中にエラーが発生しました。",
         u"レンダリング中にエラーが発生しました。"},
        {"unknown code", u"p,3,0", 12, 0, IDOK, 12, u"X:その他のエラー", nullptr},
        {"count above a status", u"p,3,2", 0, 420, IDOK, 255, u"total=420", nullptr},
        {"count, operator", u"p,0,2", 0, 42, IDOK, 42, u"total=42", u"トータルコマ数は 42 です。"},
        {"operator cancels", u"p,0,0", 0, 0, IDCANCEL, 6, u"6:キャンセルされました。", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so lines and boxes of the previous case must go, or Find
        // could hit an old line.
        m_lines.clear();
        m_boxes.m_boxes.clear();
        m_dialogs.m_output = {c.result, c.total, {}};
        m_dialogs.m_nInputAnswer = c.answer;
        EXPECT_EQ(RunCptOutput(m_dialogs, CString(c.head) + kGoodTail), c.exit);
        const int n = Find(c.log);
        ASSERT_GE(n, 0);
        // The condition covers both ways to fail: a result other than 0 and a cancelled input
        // dialog. A count is logged at level 0 even where its exit code is 255.
        EXPECT_EQ(m_lines[n].level, c.result == 0 && c.answer == IDOK ? 0 : 2);
        EXPECT_EQ(m_boxes.m_boxes, c.box ? std::vector<CString>{c.box} : std::vector<CString>{});
        EXPECT_EQ(m_lines.back().message, u"CptOutput終了");
    }

    // Refused arguments and a preview run no output dialog.
    m_dialogs.m_outputs.clear();
    // With the earlier runs forgotten, the empty m_outputs below proves that neither the refusal
    // nor the preview reached the output dialog.
    m_lines.clear();
    EXPECT_EQ(RunCptOutput(m_dialogs, u"p,3,0,C:\\a\\b.dat,D:\\out\\cap00010.tga,0,0,1,1,0,0,10,5,5,"), 7);
    ASSERT_GE(Find(u"7:無効な引数"), 0);
    EXPECT_EQ(m_lines[Find(u"7:無効な引数")].level, 2);
    EXPECT_EQ(RunCptOutput(m_dialogs, u"p,3,1,C:\\a\\b.dat,,0,x00FF8000"), 0);
    EXPECT_TRUE(m_dialogs.m_outputs.empty());
    // The colour argument "x00FF8000" has to arrive as the number 0x00FF8000.
    EXPECT_EQ(m_dialogs.m_previews, (std::vector<std::pair<CString, DWORD>>{{u"C:\\a\\b.dat", 0x00FF8000u}}));
}

TEST_F(CptOutputApp, SettingsFilesAndBothBlocksOfLogLines)
{
    WriteFile("CptSystem.ini", "[QvsPrgMent]\r\nOutputFileNameRules=1\r\n");
    WriteFile("CptOutput.ini", "[Initial]\r\nArgMode=1\r\nEnableStopFrame=0\r\n");
    // The file name "0007c", tab, "p.jpg" is to be split into four digits, the start number 7 and
    // the name "c p", the tab turned into a space. The control character in the audio name is for
    // the log check further down.
    CCptOutputApp app(m_dialogs, u"/prog/CptOutput,5,0,C:\\a\\b.dat,D:\\out\\0007c\tp.jpg,0,0xFF000000,1,3,1920,1080,"
                                 u"0,0,0,8,a\x01.wav");
    EXPECT_EQ(app.InitInstance(), FALSE);
    EXPECT_EQ(app.ExitInstance(), 99);
    ASSERT_EQ(m_dialogs.m_outputs.size(), 1u);
    const CCptOutputSettings& s = m_dialogs.m_outputs[0];
    EXPECT_EQ(s.outputFName, CString(u"c p"));
    EXPECT_EQ(s.outputDigit, 4);
    EXPECT_EQ(s.outputStart, 7);
    EXPECT_EQ(s.outputFolder, CString(u"D:\\out"));
    EXPECT_EQ(s.MXFQuality, 8);
    EXPECT_EQ(s.EnableStopFrame, 0);
    EXPECT_EQ(s.nOutputFileNameRules, 1);

    ASSERT_FALSE(m_lines.empty());
    EXPECT_EQ(m_lines[0].message, u"CptOutput起動");
    EXPECT_EQ(m_lines[0].type, 7);
    EXPECT_EQ(m_lines[0].source, u"app");
    EXPECT_EQ(m_lines.back().type, 8);
    EXPECT_GE(Find(u"ArgMode=1"), 0);
    EXPECT_GE(Find(u"EnableStopFrame=0"), 0);
    // The first block logs the size field as given and no aspect yet; the
    // second the flags taken from it and the parsed path.
    const int nFirst = Find(u"window=5");
    // This heading opens the second block. The same names occur in both blocks, so each search
    // below starts from the index of its own block.
    const int nSecond = Find(u"連番出力＆枚数計算");
    ASSERT_GE(nFirst, 0);
    ASSERT_GT(nSecond, nFirst);
    // The fixed distances pin the order of the lines as well as their text; a line added to or
    // removed from a block moves all that follow it.
    EXPECT_EQ(Find(u"sizeMode=3", nFirst), nFirst + 7);
    EXPECT_EQ(Find(u"sizeAspect=0", nFirst), nFirst + 8);
    EXPECT_EQ(Find(u"optWait=0", nFirst), nFirst + 14);
    EXPECT_EQ(Find(u"MXFAudio1=a?.wav", nFirst), nFirst + 17) << "control characters do not reach the log";
    EXPECT_EQ(Find(u"window=5", nSecond), nSecond + 1);
    EXPECT_EQ(Find(u"outputFolder=D:\\out", nSecond), nSecond + 4);
    // The size field 3 from the command line has become mode 1 and aspect 1 by now.
    EXPECT_EQ(Find(u"sizeMode=1", nSecond), nSecond + 12);
    EXPECT_EQ(Find(u"sizeAspect=1", nSecond), nSecond + 13);
    EXPECT_EQ(Find(u"MXFAudio4=", nSecond), nSecond + 23);
}

TEST_F(CptOutputApp, OperatorDialogFillsAndReturnsTheSettings)
{
    // Percent 85 shows as 90 %; the operator picks ".MXF" and 8 digits.
    // Values the unattended checks would refuse pass in operator mode.
    m_dialogs.m_onInput = [](CCptOutputInputValues& v) {
        // Choice 6 has to come back as ".mxf" and digit choice 5 as eight digits. The folder is
        // emptied to show that the run still goes on to the output dialog.
        v.nExtChoice = 6;
        v.nDigitChoice = 5;
        v.outputFolder.Empty();
    };
    EXPECT_EQ(RunCptOutput(m_dialogs, u"p,0,0,C:\\a\\b.dat,D:\\out\\cap123.tga,9,0,7,0,85,0,0,0,0,"), 99);
    ASSERT_EQ(m_dialogs.m_inputs.size(), 1u);
    const CCptOutputInputValues& shown = m_dialogs.m_inputs[0];
    // "cap123" has three digits, shown as choice 0, and 123 is the start number.
    EXPECT_EQ(shown.nDigitChoice, 0);
    EXPECT_EQ(shown.outputStart, 123);
    // The width of 85 percent is offered as choice 1, which returns as the 90 checked below.
    EXPECT_EQ(shown.nWidthChoice, 1);
    EXPECT_EQ(shown.nHeightChoice, 0);
    EXPECT_EQ(shown.fileMode, 9);
    ASSERT_EQ(m_dialogs.m_outputs.size(), 1u);
    EXPECT_EQ(m_dialogs.m_outputs[0].outputExt, CString(u".mxf"));
    EXPECT_EQ(m_dialogs.m_outputs[0].outputDigit, 8);
    EXPECT_EQ(m_dialogs.m_outputs[0].widthScale, 90);
    EXPECT_TRUE(m_boxes.m_boxes.empty());
}

TEST_F(CptOutputApp, RefusedKindAndFormatNamesItsRuleInTheBoxAndTheLog)
{
    const CString strRule = u".MXF: the kind writes 1920 x 1080, the RGB or the K channels at 30i top field first only";
    for (const char16_t* pszHead : {u"p,3,0", u"p,0,0"}) {
        // The same result is run unattended and with an operator: the exit code and the log line
        // must agree, and only the operator gets a box.
        const bool bOperator = CString(pszHead) == u"p,0,0";
        SCOPED_TRACE(bOperator);
        m_lines.clear();
        m_boxes.m_boxes.clear();
        // Result 4 also stands for a rendering error. The rule text that comes with it is what has
        // to select the other message.
        m_dialogs.m_output = {4, 0, strRule};
        m_dialogs.m_nInputAnswer = IDOK;
        EXPECT_EQ(RunCptOutput(m_dialogs, CString(pszHead) + kGoodTail), 4);
        // The log puts the rule behind the message with a space, to stay on one line; the box puts
        // it on a line of its own.
        const int n = Find(u"4:この出力形式では書き出せない設定です。 " + std::u16string(strRule.GetString()));
        ASSERT_GE(n, 0);
        EXPECT_EQ(m_lines[n].level, 2);
        EXPECT_LT(Find(u"4:レンダリング中にエラーが発生しました。"), 0) << "not reported as a rendering failure";
        EXPECT_EQ(m_boxes.m_boxes, bOperator ? std::vector<CString>{CString(u"この出力形式では書き出せない設定です。\n") + strRule}
                                             : std::vector<CString>{});
    }
}
