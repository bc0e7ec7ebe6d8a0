// The movie maker in this process under the offscreen platform: its
// arguments, its dialog over a scripted render library for the choices,
// failures and cancels, and over the real render library for the movie,
// which ffprobe reads back; and the real program started by the render
// library's CallQvoMovieFileMaker.

#include <dlfcn.h>
#include <signal.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/tests/Layer3DCaptionFile.h"
#include "platform/CodePage.h"
#include "platform/FontSetup.h"
#include "platform/MessageBox.h"
#include "platform/NamedSync.h"
#include "platform/Process.h"
#include "platform/SafeWrite.h"
#include "platform/tests/FilesTestSupport.h"
#include "platform/tests/RunProgramSupport.h"
#include "platform/tests/SmallFileSystem.h"
#include "platform/qt/ShowInFolder.h"
#include "system/base/VyrFiles.h"
#include "tools/VyrMovieMaker64/VyrMovieMakerApp.h"
#include "tools/VyrMovieMaker64/VyrMovieMakerBoxes.h"
#include "tools/VyrMovieMaker64/VyrMovieMakerDlg.h"
#include "tools/smalltools/tests/FakeVyrRender.h"
#include "tools/smalltools/tests/WipeCaption.h"

namespace {

std::u16string U(const std::string& s) { return kw::Utf8ToUtf16(s); }

void EnsureApplication()
{
    static int s_argc = 1;
    static char s_name[] = "smalltools_tests";
    static char* s_argv[] = {s_name, nullptr};
    static QApplication* s_pApp = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        auto* p = new QApplication(s_argc, s_argv);
        KwFontSetup();
        return p;
    }();
    (void)s_pApp;
}

// Every box's text; a question gets the next scripted answer (OK when none
// is left).
class CBoxes : public IKwMessageBoxHost {
public:
    CBoxes() { KwSetMessageBoxHost(this); }
    ~CBoxes() override { KwSetMessageBoxHost(nullptr); }
    int Show(const CString& strText, const CString&, UINT nType) override
    {
        m_texts.push_back(strText.ToUtf8());
        m_types.push_back(nType);
        if (m_answers.empty()) return IDOK;
        const int n = m_answers.front();
        m_answers.erase(m_answers.begin());
        return n;
    }
    std::vector<std::string> m_texts;
    std::vector<UINT> m_types;
    std::vector<int> m_answers;
};

std::vector<CString> Arguments(const std::string& strQvo, const std::string& strMovie, const std::string& strFrames,
                               const std::string& strInterlace, int nTakeBase = 0)
{
    std::vector<CString> args{CString(strQvo.c_str()), CString(strMovie.c_str()), CString(strFrames.c_str())};
    for (int i = 0; i < 10; ++i) args.emplace_back(std::to_string(nTakeBase + i).c_str());
    args.emplace_back(strInterlace.c_str());
    return args;
}

// Runs fn on the GUI thread whenever the event loop turns, until it
// answers true: the test's hand on a dialog that runs modally.
class CWhile {
public:
    explicit CWhile(std::function<bool()> fn) : m_fn(std::move(fn))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_fn()) m_timer.stop();
        });
        m_timer.start(5);
    }

private:
    std::function<bool()> m_fn;
    QTimer m_timer;
};

CVyrMovieMakerDlg* TheDialog()
{
    for (QWidget* p : QApplication::topLevelWidgets())
        if (auto* pDlg = dynamic_cast<CVyrMovieMakerDlg*>(p); pDlg != nullptr && pDlg->isVisible()) return pDlg;
    return nullptr;
}

class MovieMakerTest : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        EnsureApplication();
        KwSetShowFileInFolderHook([this](const CString& strPath) {
            m_shown.push_back(strPath.ToUtf8());
            return true;
        });
    }
    void TearDown() override
    {
        KwSetShowFileInFolderHook(nullptr);
        CTempRootTest::TearDown();
    }
    // A program folder holding the fake as "libVyrRender64.so"; a fresh
    // copy in every folder, so that every test loads a library of its own.
    CFakeVyrScript* UseFake(const char* pszFake = KW_FAKE_VYR_PATH, const std::string& strName = "program")
    {
        const std::string strDir = m_strRoot + "/" + strName;
        std::filesystem::create_directories(strDir);
        m_strLibrary = strDir + "/libVyrRender64.so";
        std::filesystem::copy_file(pszFake, m_strLibrary, std::filesystem::copy_options::overwrite_existing);
        SaveEnv("KW_PROGRAM_DIR", strDir);
        void* h = dlopen(m_strLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(h, nullptr) << dlerror();
        return h != nullptr ? reinterpret_cast<FakeVyrScriptFn>(dlsym(h, "FakeVyrScript"))() : nullptr;
    }
    std::string Qvo() const { return Root() + "/cap.qvo"; }
    std::string Movie() const { return Root() + "/cap.mov"; }

    std::string m_strLibrary;
    std::vector<std::string> m_shown;
};

TEST_F(MovieMakerTest, AnyOtherArgumentCountShowsItsMessageAndLoadsNothing)
{
    const std::string strDir = m_strRoot + "/program";
    std::filesystem::create_directories(strDir);
    std::filesystem::copy_file(KW_FAKE_VYR_PATH, strDir + "/libVyrRender64.so");
    SaveEnv("KW_PROGRAM_DIR", strDir);
    std::vector<CString> full = Arguments(Qvo(), Movie(), "60", "0");
    for (size_t nCount : {size_t(13), size_t(15), size_t(0)}) {
        SCOPED_TRACE(nCount);
        std::vector<CString> args = full;
        args.resize(nCount, CString(u"1"));
        CBoxes boxes;
        EXPECT_EQ(CVyrMovieMakerApp::InitInstance(args), 0);
        EXPECT_EQ(boxes.m_texts, std::vector<std::string>{"コマンド引数エラー"});
        EXPECT_EQ(dlopen((strDir + "/libVyrRender64.so").c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    }
    EXPECT_TRUE(m_shown.empty());
}

// A count below 1 would write a movie without a frame that ends as a good
// one, a count past an hour of sixtieths would write until the disk is
// full: each is refused with the movie's name and the count, and nothing
// loads.
TEST_F(MovieMakerTest, AFrameCountBelowOneOrPastTheLongestCaptionIsRefused)
{
    const std::string strDir = m_strRoot + "/program";
    std::filesystem::create_directories(strDir);
    std::filesystem::copy_file(KW_FAKE_VYR_PATH, strDir + "/libVyrRender64.so");
    SaveEnv("KW_PROGRAM_DIR", strDir);
    for (const char* pszFrames : {"0", "-5", "abc", "216001", "99999999999"}) {
        SCOPED_TRACE(pszFrames);
        CBoxes boxes;
        EXPECT_EQ(CVyrMovieMakerApp::InitInstance(Arguments(Qvo(), Movie(), pszFrames, "0")), 0);
        EXPECT_EQ(boxes.m_texts, std::vector<std::string>{"フレーム数エラー\n\n" + Movie() + "\n\nフレーム数「" +
                                                          pszFrames + "」は使えません。1 から 216000 までの数を指定してください。"});
        EXPECT_EQ(dlopen((strDir + "/libVyrRender64.so").c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    }
    EXPECT_TRUE(m_shown.empty());
}

// The question's buttons read as on a Japanese desktop.
TEST_F(MovieMakerTest, TheQuestionHasJapaneseButtons)
{
    CVyrMovieMakerBoxes boxes;
    for (const UINT nType : {UINT(MB_OKCANCEL), UINT(MB_OK)}) {
        SCOPED_TRACE(nType);
        std::vector<std::string> texts;
        CWhile hand([&] {
            auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (pBox == nullptr) return false;
            for (QAbstractButton* pButton : pBox->buttons()) texts.push_back(pButton->text().toStdString());
            pBox->buttons().front()->click();
            return true;
        });
        boxes.Show(CString(u"キャンセルしますか？"), CString(u"VyrMovieMaker"), nType);
        std::sort(texts.begin(), texts.end());
        const std::vector<std::string> expected =
            nType == MB_OK ? std::vector<std::string>{"OK"} : std::vector<std::string>{"OK", "キャンセル"};
        EXPECT_EQ(texts, expected);
    }
}

TEST_F(MovieMakerTest, TheOpenFollowsTheInterlaceFlagAndTheTakesAndCountReachTheWriter)
{
    struct Case {
        const char* pszInterlace;
        const char* pszFrames;
        std::string strOpen;
        int nFrames;
    };
    const Case cases[] = {
        {"1", "60", "OpenQvoEx " + Qvo() + " 0 30 1", 60},
        {"0", "60", "OpenQvo " + Qvo() + " 0", 60},
        {"7", "12", "OpenQvoEx " + Qvo() + " 0 30 1", 12},
        {"0", "216000", "OpenQvo " + Qvo() + " 0", 216000},
    };
    int nCase = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszFrames + std::string(" ") + c.pszInterlace);
        CFakeVyrScript* pFake = UseFake(KW_FAKE_VYR_PATH, "program" + std::to_string(nCase++));
        ASSERT_NE(pFake, nullptr);
        pFake->nPollsToEnd = 2;
        CBoxes boxes;
        CVyrMovieMakerArgs fields;
        ASSERT_TRUE(CVyrMovieMakerApp::ReadArguments(Arguments(Qvo(), Movie(), c.pszFrames, c.pszInterlace, 100),
                                                     &fields));
        CVyrMovieMakerDlg dialog(fields);
        dialog.DoModal();
        std::vector<std::string> expected{"InitLog VyrMovieMaker 7", "InitializeVyrRender", c.strOpen};
        for (int i = 0; i < 10; ++i)
            expected.push_back("SetQvoImageTake " + std::to_string(i) + " " + std::to_string(100 + i));
        for (const std::string& s : {"SaveQvoMovieFile " + Movie() + " " + std::to_string(c.nFrames),
                                     std::string("writer ended 0"), std::string("CloseQvo"),
                                     std::string("FinalizeVyrRender"), std::string("WriteLog 終了")})
            expected.push_back(s);
        EXPECT_EQ(pFake->Calls(), expected);
        EXPECT_TRUE(boxes.m_texts.empty());
        const std::string strCount = std::to_string(c.nFrames) + " / " + std::to_string(c.nFrames);
        EXPECT_EQ(dialog.CountText()->text().toStdString(), strCount);
        EXPECT_EQ(dialog.Progress()->minimum(), 0);
        // No frames: an empty bar (Qt's 0..0 would be a busy one).
        EXPECT_EQ(dialog.Progress()->maximum(), std::max(1, c.nFrames));
        EXPECT_EQ(dialog.Progress()->value(), c.nFrames);
        EXPECT_EQ(m_shown, std::vector<std::string>{Movie()});
        EXPECT_FALSE(dialog.isVisible());
        m_shown.clear();
    }
}

TEST_F(MovieMakerTest, EachFailureIsShownLoggedAndClosesWithWhatWasBound)
{
    struct Case {
        const char* pszName;
        const char* pszFake;
        std::function<void(CFakeVyrScript*)> script;
        std::string strBox;
        std::vector<std::string> calls;
        bool bShown;
    };
    const std::vector<std::string> takes = [] {
        std::vector<std::string> v;
        for (int i = 0; i < 10; ++i) v.push_back("SetQvoImageTake " + std::to_string(i) + " " + std::to_string(i));
        return v;
    }();
    auto with = [&](std::vector<std::string> head, std::vector<std::string> tail) {
        head.insert(head.end(), takes.begin(), takes.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const std::string strOpen = "OpenQvo " + Qvo() + " 0";
    const std::string strSave = "SaveQvoMovieFile " + Movie() + " 30";
    // Each names its file and why.
    const std::string strNoOpen = "オープンエラー\n\n" + Qvo() + "\n\nファイルが見つかりません。";
    const std::string strOwn = "スタンバイエラー\n\n" + Movie() + "\n\n描画ファイル自身のファイルには書き込めません。";
    const std::string strNoWrite =
        "書き込みエラー\n\n" + Movie() + "\n\nムービーファイルを書き込めません（保存先の権限などを確認してください）。";
    const Case cases[] = {
        {"an entry point missing", KW_FAKE_VYR_LACKING_PATH, [](CFakeVyrScript*) {}, "ライブラリ読み込みエラー", {}, false},
        {"initialisation fails", KW_FAKE_VYR_PATH, [](CFakeVyrScript* p) { p->nInitialize = 3; }, "初期化エラー",
         {"InitLog VyrMovieMaker 7", "InitializeVyrRender", "WriteLog 初期化エラー", "FinalizeVyrRender",
          "WriteLog 終了"},
         false},
        {"no handle", KW_FAKE_VYR_PATH, [](CFakeVyrScript* p) { p->bNullOpen = true; }, strNoOpen,
         {"InitLog VyrMovieMaker 7", "InitializeVyrRender", strOpen, "WriteLog " + strNoOpen, "FinalizeVyrRender",
          "WriteLog 終了"},
         false},
        {"the writer does not start", KW_FAKE_VYR_PATH, [](CFakeVyrScript* p) { p->nSave = 3; }, "スタンバイエラー",
         with({"InitLog VyrMovieMaker 7", "InitializeVyrRender", strOpen},
              {strSave, "WriteLog スタンバイエラー", "CloseQvo", "FinalizeVyrRender", "WriteLog 終了"}),
         false},
        {"the movie is a file of the caption", KW_FAKE_VYR_PATH, [](CFakeVyrScript* p) { p->nSave = 2; }, strOwn,
         with({"InitLog VyrMovieMaker 7", "InitializeVyrRender", strOpen},
              {strSave, "WriteLog " + strOwn, "CloseQvo", "FinalizeVyrRender", "WriteLog 終了"}),
         false},
        {"the write fails", KW_FAKE_VYR_PATH,
         [](CFakeVyrScript* p) {
             p->nPollsToEnd = 3;
             p->nEndStatus = 34;
         },
         strNoWrite,
         with({"InitLog VyrMovieMaker 7", "InitializeVyrRender", strOpen},
              {strSave, "writer ended 34", "WriteLog " + strNoWrite, "CloseQvo", "FinalizeVyrRender", "WriteLog 終了"}),
         false},
    };
    int nCase = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CFakeVyrScript* pFake = UseFake(c.pszFake, "program" + std::to_string(nCase++));
        ASSERT_NE(pFake, nullptr);
        c.script(pFake);
        CBoxes boxes;
        EXPECT_EQ(CVyrMovieMakerApp::InitInstance(Arguments(Qvo(), Movie(), "30", "0")), 0);
        EXPECT_EQ(boxes.m_texts, std::vector<std::string>{c.strBox});
        EXPECT_EQ(pFake->Calls(), c.calls);
        // The file manager is shown a movie only once one was written.
        EXPECT_EQ(m_shown, c.bShown ? std::vector<std::string>{Movie()} : std::vector<std::string>{});
        m_shown.clear();
    }
}

TEST_F(MovieMakerTest, ACancelWhileWritingAsksFirstAndWaitsForTheWriter)
{
    for (const bool bConfirm : {true, false}) {
        SCOPED_TRACE(bConfirm);
        CFakeVyrScript* pFake = UseFake(KW_FAKE_VYR_PATH, bConfirm ? "confirm" : "decline");
        ASSERT_NE(pFake, nullptr);
        CBoxes boxes;
        boxes.m_answers = {bConfirm ? IDOK : IDCANCEL};
        int nPollsAtAnswer = -1;
        CWhile hand([&] {
            CVyrMovieMakerDlg* pDlg = TheDialog();
            if (pDlg == nullptr || pFake->nPolls < 3) return false;
            if (nPollsAtAnswer < 0) {
                EXPECT_EQ(pDlg->CountText()->text().toStdString(), "3 / 40");
                EXPECT_EQ(pDlg->Progress()->value(), 3);
                pDlg->CancelButton()->click();
                nPollsAtAnswer = pFake->nPolls;
                return bConfirm;
            }
            // Declined: the write and the polling go on until the writer
            // ends by itself.
            if (pFake->nPolls < nPollsAtAnswer + 3) return false;
            EXPECT_TRUE(pDlg->IsPolling());
            pFake->FinishWrite(0);
            return true;
        });
        EXPECT_EQ(CVyrMovieMakerApp::InitInstance(Arguments(Qvo(), Movie(), "40", "0")), 0);
        EXPECT_EQ(boxes.m_texts, std::vector<std::string>{"キャンセルしますか？"});
        EXPECT_EQ(boxes.m_types, std::vector<UINT>{MB_OKCANCEL});
        std::vector<std::string> calls = pFake->Calls();
        calls.erase(calls.begin(), std::find(calls.begin(), calls.end(), "SaveQvoMovieFile " + Movie() + " 40") + 1);
        if (bConfirm) {
            // The handle closes only after the writer has set the event.
            EXPECT_EQ(calls, (std::vector<std::string>{"WriteLog キャンセル", "CancelQvoMovieFile", "writer ended 35",
                                                       "CloseQvo", "FinalizeVyrRender", "WriteLog 終了"}));
            EXPECT_TRUE(m_shown.empty());
        } else {
            EXPECT_EQ(calls, (std::vector<std::string>{"writer ended 0", "CloseQvo", "FinalizeVyrRender",
                                                       "WriteLog 終了"}));
            EXPECT_EQ(m_shown, std::vector<std::string>{Movie()});
        }
        m_shown.clear();
    }
}

TEST_F(MovieMakerTest, TwoMovieMakersEachWaitForTheirOwnWriter)
{
    // The first maker runs without being cancelled; the second's cancel
    // happens while the first's writer ends and sets its event.
    CFakeVyrScript* pFirst = UseFake(KW_FAKE_VYR_PATH, "first");
    ASSERT_NE(pFirst, nullptr);
    CVyrMovieMakerArgs fields;
    ASSERT_TRUE(CVyrMovieMakerApp::ReadArguments(Arguments(Qvo(), Root() + "/first.mov", "50", "0"), &fields));
    CVyrMovieMakerDlg first(fields);
    ASSERT_TRUE(first.CreateDlg(nullptr));
    ASSERT_NE(pFirst->pEvent, nullptr);

    CFakeVyrScript* pSecond = UseFake(KW_FAKE_VYR_PATH, "second");
    ASSERT_NE(pSecond, nullptr);
    int nOwnAfterOther = -1;
    pSecond->onCancel = [&] {
        pFirst->FinishWrite(0);
        nOwnAfterOther = int(static_cast<CKwNamedEvent*>(pSecond->pEvent)->WaitForSingleObject(0));
    };
    CBoxes boxes;
    CWhile hand([&] {
        CVyrMovieMakerDlg* pDlg = TheDialog();
        if (pDlg == nullptr || pDlg == &first || pSecond->nPolls < 1) return false;
        pDlg->CancelButton()->click();
        return true;
    });
    EXPECT_EQ(CVyrMovieMakerApp::InitInstance(Arguments(Qvo(), Movie(), "50", "0")), 0);
    EXPECT_NE(pFirst->pEvent, pSecond->pEvent);
    EXPECT_EQ(nOwnAfterOther, int(WAIT_TIMEOUT));
    const std::vector<std::string> calls = pSecond->Calls();
    const auto itEnded = std::find(calls.begin(), calls.end(), "writer ended 35");
    ASSERT_NE(itEnded, calls.end());
    EXPECT_EQ(*(itEnded + 1), "CloseQvo");
    first.OnCancel();
    EXPECT_EQ(pFirst->Calls().back(), "WriteLog 終了");
}

TEST_F(MovieMakerTest, EnterAndEscapeLeaveTheDialogRunning)
{
    CFakeVyrScript* pFake = UseFake();
    ASSERT_NE(pFake, nullptr);
    CVyrMovieMakerArgs fields;
    ASSERT_TRUE(CVyrMovieMakerApp::ReadArguments(Arguments(Qvo(), Movie(), "10", "0"), &fields));
    CVyrMovieMakerDlg dialog(fields);
    ASSERT_TRUE(dialog.CreateDlg(nullptr));
    dialog.show();
    CBoxes boxes;
    for (QWidget* pTarget : {static_cast<QWidget*>(&dialog), static_cast<QWidget*>(dialog.CancelButton())}) {
        for (int nKey : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QKeyEvent press(QEvent::KeyPress, nKey, Qt::NoModifier);
            QApplication::sendEvent(pTarget, &press);
            QKeyEvent release(QEvent::KeyRelease, nKey, Qt::NoModifier);
            QApplication::sendEvent(pTarget, &release);
        }
    }
    QApplication::processEvents();
    EXPECT_TRUE(boxes.m_texts.empty());
    EXPECT_TRUE(dialog.isVisible());
    const std::vector<std::string> calls = pFake->Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "CancelQvoMovieFile"), 0);
    pFake->FinishWrite(0);
    dialog.OnCancel();
    EXPECT_EQ(pFake->Calls().back(), "WriteLog 終了");
}

// The real render library in the build's program folder, with its movie
// host beside it.
class MovieMakerRealTest : public MovieMakerTest {
protected:
    void SetUp() override
    {
        MovieMakerTest::SetUp();
        m_strBin = std::filesystem::path(KW_VYRRENDER64_PATH).parent_path().string();
        SaveEnv("KW_PROGRAM_DIR", m_strBin);
        CVyrFiles::SetRetry(0, 0);
    }
    std::string WriteWipe()
    {
        const std::string strQvo = WriteWipeCaption(Root());
        EXPECT_FALSE(strQvo.empty());
        return strQvo;
    }
    std::string Probe(const std::string& strMovie)
    {
        const kwtest::CRunResult r = kwtest::RunProgram(
            "/usr/bin/ffprobe",
            {"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_streams", "-of", "flat",
             strMovie},
            m_strRoot + "/probe.txt");
        EXPECT_TRUE(r.bEnded);
        EXPECT_EQ(r.dwExit, 0u);
        return r.out;
    }
    // The movie maker's lines of the library's hourly logs, in order.
    std::vector<std::string> LogLines()
    {
        std::vector<std::string> paths;
        const std::string strFolder = Root() + "/AppData/Roaming/OVRIN/LOG";
        if (std::filesystem::exists(strFolder))
            for (const auto& e : std::filesystem::directory_iterator(strFolder))
                if (e.path().filename().string().rfind("VyrMovieMaker", 0) == 0) paths.push_back(e.path().string());
        std::sort(paths.begin(), paths.end());
        std::vector<std::string> lines;
        for (const std::string& p : paths) {
            std::ifstream in(p, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::u16string text;
            for (size_t i = 0; i + 1 < bytes.size(); i += 2)
                text.push_back(char16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8)));
            size_t nStart = 0;
            for (size_t n = text.find(u'\n'); n != std::u16string::npos; nStart = n + 1, n = text.find(u'\n', nStart)) {
                std::u16string line = text.substr(nStart, n - nStart);
                if (!line.empty() && line.back() == u'\r') line.pop_back();
                lines.push_back(CString(line.c_str()).ToUtf8());
            }
        }
        return lines;
    }
    static bool EndsWith(const std::string& s, const std::string& strEnd)
    {
        return s.size() >= strEnd.size() && s.compare(s.size() - strEnd.size(), strEnd.size(), strEnd) == 0;
    }
    // The built program with arguments, offscreen, its file manager a
    // script that does nothing; its exit code.
    DWORD RunBuiltMaker(const std::vector<CString>& arguments)
    {
        if (!m_bMakerEnvironment) {
            m_bMakerEnvironment = true;
            SaveEnv("QT_QPA_PLATFORM", "offscreen");
            SaveEnv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_strRoot + "/no-bus");
            const std::string strTools = m_strRoot + "/tools";
            std::filesystem::create_directories(strTools);
            std::ofstream(strTools + "/xdg-open") << "#!/bin/sh\nexit 0\n";
            std::filesystem::permissions(strTools + "/xdg-open", std::filesystem::perms::owner_all);
            SaveEnv("PATH", strTools + ":/usr/bin:/bin");
        }
        const std::string strProgram = m_strBin + "/VyrMovieMaker64";
        std::vector<CString> args{CString(strProgram.c_str())};
        args.insert(args.end(), arguments.begin(), arguments.end());
        CKwProcess maker;
        if (!maker.CreateProcess(CString(strProgram.c_str()), args)) return DWORD(-1);
        if (maker.WaitForSingleObject(120000) != DWORD(WAIT_OBJECT_0)) {
            maker.TerminateProcess(9);
            return DWORD(-2);
        }
        DWORD dwExit = STILL_ACTIVE;
        maker.GetExitCodeProcess(&dwExit);
        return dwExit;
    }
    std::string m_strBin;
    bool m_bMakerEnvironment = false;
};

TEST_F(MovieMakerRealTest, ACaptionBecomesASixtyFrameMovieShownInTheFileManager)
{
    const std::string strQvo = WriteWipe();
    const std::string strMovie = Root() + "/wipe.mov";
    CBoxes boxes;
    CVyrMovieMakerArgs fields;
    ASSERT_TRUE(CVyrMovieMakerApp::ReadArguments(Arguments(strQvo, strMovie, "60", "0"), &fields));
    CVyrMovieMakerDlg dialog(fields);
    dialog.DoModal();
    EXPECT_TRUE(boxes.m_texts.empty()) << boxes.m_texts[0];
    EXPECT_EQ(dialog.CountText()->text().toStdString(), "60 / 60");
    EXPECT_EQ(dialog.Progress()->value(), 60);
    EXPECT_EQ(m_shown, std::vector<std::string>{strMovie});
    const std::string strProbe = Probe(strMovie);
    for (const char* psz : {"codec_name=\"qtrle\"", "nb_read_frames=\"60\"", "width=1920", "height=1080"})
        EXPECT_NE(strProbe.find(psz), std::string::npos) << psz << "\n" << strProbe;
    const std::vector<std::string> lines = LogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(EndsWith(lines.back(), "終了")) << lines.back();
}

TEST_F(MovieMakerRealTest, TheRenderLibraryStartsTheBuiltProgramWhichWritesTheMovie)
{
    ASSERT_TRUE(std::filesystem::exists(m_strBin + "/VyrMovieMaker64"));
    // The program it starts finds the library beside itself and shows its
    // window offscreen; the file manager's stand-in records what it gets.
    ::unsetenv("KW_PROGRAM_DIR");
    SaveEnv("QT_QPA_PLATFORM", "offscreen");
    SaveEnv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_strRoot + "/no-bus");
    const std::string strTools = m_strRoot + "/tools";
    std::filesystem::create_directories(strTools);
    {
        std::ofstream script(strTools + "/xdg-open");
        script << "#!/bin/sh\necho \"$1\" >> '" << m_strRoot << "/opened.txt'\n";
    }
    std::filesystem::permissions(strTools + "/xdg-open", std::filesystem::perms::owner_all);
    SaveEnv("PATH", strTools + ":/usr/bin:/bin");

    const std::string strQvo = WriteWipe();
    const std::string strMovie = Root() + "/made.mov";
    void* hLibrary = dlopen(KW_VYRRENDER64_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(hLibrary, nullptr) << dlerror();
    // This process's own lines stay out of the program's log.
    reinterpret_cast<void (*)(const char16_t*, int32_t)>(dlsym(hLibrary, "InitLog"))(u"debugger output", 7);
    auto pfnInit = reinterpret_cast<int32_t (*)()>(dlsym(hLibrary, "InitializeVyrRender"));
    auto pfnFinal = reinterpret_cast<int32_t (*)()>(dlsym(hLibrary, "FinalizeVyrRender"));
    auto pfnOpen = reinterpret_cast<VYRQVOHANDLE (*)(const char16_t*, int32_t, int32_t, int32_t)>(
        dlsym(hLibrary, "OpenQvoEx"));
    auto pfnClose = reinterpret_cast<int32_t (*)(VYRQVOHANDLE)>(dlsym(hLibrary, "CloseQvo"));
    auto pfnCall = reinterpret_cast<int32_t (*)(VYRQVOHANDLE, const char16_t*, unsigned int)>(
        dlsym(hLibrary, "CallQvoMovieFileMaker"));
    ASSERT_TRUE(pfnInit && pfnFinal && pfnOpen && pfnClose && pfnCall);
    ASSERT_EQ(pfnInit(), 0);
    const VYRQVOHANDLE h = pfnOpen(U(strQvo).c_str(), 0, 60, 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(pfnCall(h, U(strMovie).c_str(), 60), 0);
    pfnClose(h);
    pfnFinal();

    // The program is not awaited by the library: its last log line tells
    // that it has closed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    std::vector<std::string> lines;
    while (std::chrono::steady_clock::now() < deadline) {
        lines = LogLines();
        if (!lines.empty() && EndsWith(lines.back(), "終了")) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(lines.empty());
    std::string strLog;
    for (const std::string& s : lines) strLog += s + "\n";
    EXPECT_TRUE(EndsWith(lines.back(), "終了")) << strLog;
    const std::string strProbe = Probe(strMovie);
    EXPECT_NE(strProbe.find("nb_read_frames=\"60\""), std::string::npos) << strProbe;
}

// A draw file that is not there and a movie folder that is not there, on
// the real library: each box names its file and why.
// Started with its runtime folder on a full file system of its own, with
// the render library's arguments, the maker ends at once with its message
// and a failing code; offscreen no box waits for a click.
TEST_F(MovieMakerRealTest, AFullRuntimeFolderEndsTheStartWithItsMessage)
{
    SaveEnv("QT_QPA_PLATFORM", "offscreen");
    const std::string strQvo = WriteWipe();
    std::vector<std::string> args{strQvo, Movie(), "60"};
    for (int i = 0; i < 11; ++i) args.emplace_back("0");
    const kwtest::CFullFolderRun run =
        kwtest::RunOnAFullRuntimeFolder(m_strBin + "/VyrMovieMaker64", args, m_strRoot + "/full");
    if (run.bSkipped) GTEST_SKIP() << "no mount namespace here";
    ASSERT_FALSE(run.bHung) << "still running: " << run.strErr;
    ASSERT_EQ(run.nSignal, 0) << "ended by signal " << run.nSignal;
    EXPECT_EQ(run.nExit, 1);
    EXPECT_NE(run.strErr.find("VyrMovieMakerの起動に使う名前を置くフォルダに空きがありません。(" + m_strRoot +
                              "/full/runtime"),
              std::string::npos)
        << run.strErr;
    EXPECT_FALSE(std::filesystem::exists(Movie()));
}

TEST_F(MovieMakerRealTest, AFailingPathShowsItsFileAndWhy)
{
    const std::string strQvo = WriteWipe();
    const struct {
        const char* what;
        std::string strQvo, strMovie, strBox;
    } cases[] = {
        {"no draw file", Root() + "/none.qvo", Root() + "/a.mov",
         "オープンエラー\n\n" + Root() + "/none.qvo\n\nファイルが見つかりません。"},
        {"no movie folder", strQvo, Root() + "/no folder/a.mov",
         "書き込みエラー\n\n" + Root() + "/no folder/a.mov\n\n保存先のフォルダが見つかりません。"},
        // A folder of a pseudo file system has no free space to tell of:
        // the reason is the error of a write there, not a full disk.
        {"a folder of /proc", strQvo, "/proc/a.mov", "書き込みエラー\n\n/proc/a.mov\n\n保存先のフォルダにはファイルを作れません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CBoxes boxes;
        EXPECT_EQ(CVyrMovieMakerApp::InitInstance(Arguments(c.strQvo, c.strMovie, "10", "0")), 0);
        EXPECT_EQ(boxes.m_texts, std::vector<std::string>{c.strBox});
        // Nothing was written: no folder is shown.
        EXPECT_TRUE(m_shown.empty()) << m_shown.front();
        m_shown.clear();
    }
}

// The built movie maker on a 3D caption, run after run, and a write on it
// cancelled: each ends normally, the library's preview thread stopped
// before the scenes went. The render library's preview composed while the
// end removed the scene under it, and the program died with SIGSEGV.
TEST_F(MovieMakerRealTest, A3DCaptionEndsNormallyRunAfterRunAndAfterACancel)
{
    // A 3D layer holding a box: the render library over GL draws it.
    const std::string strQvo = Root() + "/layer3d.qvo";
    ASSERT_TRUE(WriteLayer3DCaption(strQvo, CLayer3DCaptionObject::kBox));
    {
        // Cancelled while writing, in this process: the library ends here.
        CBoxes boxes;
        CVyrMovieMakerArgs fields;
        ASSERT_TRUE(CVyrMovieMakerApp::ReadArguments(Arguments(strQvo, Root() + "/cancelled.mov", "3000", "0"), &fields));
        CVyrMovieMakerDlg dialog(fields);
        CWhile hand([&] {
            if (dialog.Progress()->value() < 3) return false;
            dialog.CancelButton()->click();
            return true;
        });
        dialog.DoModal();
        EXPECT_EQ(boxes.m_texts, std::vector<std::string>{"キャンセルしますか？"});
        EXPECT_TRUE(m_shown.empty());
    }
    // The race is at the end, after the last frame: a short movie meets it
    // as a long one does, and each of its frames costs llvmpipe a tenth of
    // a second.
    for (int nRun = 0; nRun < 4; ++nRun) {
        SCOPED_TRACE(nRun);
        const std::string strMovie = Root() + "/run" + std::to_string(nRun) + ".mov";
        EXPECT_EQ(RunBuiltMaker(Arguments(strQvo, strMovie, "5", "0")), 0u);
        EXPECT_NE(Probe(strMovie).find("nb_read_frames=\"5\""), std::string::npos);
    }
}

// The built movie maker, five times, on a 3D layer whose text has the
// light filter on, with the editor's command line (take 0 only): each run
// ends normally with its whole movie. The render library's worker deleted
// the filter's program in its own context after the render thread's had
// drawn with it, and the next composing draw faulted inside the GL: every
// run died with SIGSEGV at its end.
TEST_F(MovieMakerRealTest, ALightFilterTextEndsNormallyRunAfterRun)
{
    const std::string strQvo = Root() + "/lighttext3d.qvo";
    ASSERT_TRUE(WriteLayer3DCaption(strQvo, CLayer3DCaptionObject::kLightFilterText));
    for (int nRun = 0; nRun < 5; ++nRun) {
        SCOPED_TRACE(nRun);
        const std::string strMovie = Root() + "/light" + std::to_string(nRun) + ".mov";
        std::vector<CString> args{CString(strQvo.c_str()), CString(strMovie.c_str()), CString("30"), CString("0")};
        for (int i = 0; i < 9; ++i) args.emplace_back("-1");
        args.emplace_back("0");
        EXPECT_EQ(RunBuiltMaker(args), 0u);
        EXPECT_NE(Probe(strMovie).find("nb_read_frames=\"30\""), std::string::npos);
    }
}

// The movie maker killed -9 at several points of a long write over an
// older movie of the same name: the older movie stays byte for byte, never
// a cut one; the next whole run puts its movie in place and clears what
// the killed ones left beside it.
TEST_F(MovieMakerRealTest, AKilledWriteLeavesTheOlderMovieWhole)
{
    const std::string strQvo = WriteWipe();
    const std::string strMovie = Root() + "/wipe.mov";
    const auto bytes = [](const std::string& strPath) {
        std::ifstream in(strPath, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    {
        CBoxes boxes;
        CVyrMovieMakerArgs fields;
        ASSERT_TRUE(CVyrMovieMakerApp::ReadArguments(Arguments(strQvo, strMovie, "30", "0"), &fields));
        CVyrMovieMakerDlg dialog(fields);
        dialog.DoModal();
        ASSERT_TRUE(boxes.m_texts.empty()) << boxes.m_texts[0];
    }
    const std::string strOlder = bytes(strMovie);
    ASSERT_NE(Probe(strMovie).find("nb_read_frames=\"30\""), std::string::npos);

    SaveEnv("QT_QPA_PLATFORM", "offscreen");
    SaveEnv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_strRoot + "/no-bus");
    const std::string strTools = m_strRoot + "/tools";
    std::filesystem::create_directories(strTools);
    {
        std::ofstream script(strTools + "/xdg-open");
        script << "#!/bin/sh\nexit 0\n";
    }
    std::filesystem::permissions(strTools + "/xdg-open", std::filesystem::perms::owner_all);
    SaveEnv("PATH", strTools + ":/usr/bin:/bin");
    const std::string strProgram = m_strBin + "/VyrMovieMaker64";
    const auto start = [&](CKwProcess& maker, const char* pszFrames) {
        std::vector<CString> args{CString(strProgram.c_str())};
        for (const CString& a : Arguments(strQvo, strMovie, pszFrames, "0")) args.push_back(a);
        return maker.CreateProcess(CString(strProgram.c_str()), args) != 0;
    };
    // The temporaries beside the movie and their sizes.
    const auto temporaries = [&] {
        std::map<std::string, uintmax_t> found;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(Root(), ec))
            if (e.path().filename().string().rfind(".wipe.mov.kwtmp-", 0) == 0)
                found[e.path().string()] = std::filesystem::file_size(e.path(), ec);
        return found;
    };
    // Each kill point: the size the new movie's temporary has reached.
    const struct {
        const char* what;
        uintmax_t cbReached;
    } points[] = {
        {"as its temporary is claimed", 0},
        {"after its first frames", 1},
        {"two older movies in", 2 * strOlder.size()},
        {"five older movies in", 5 * strOlder.size()},
    };
    for (const auto& point : points) {
        SCOPED_TRACE(point.what);
        const std::map<std::string, uintmax_t> before = temporaries();
        CKwProcess maker;
        ASSERT_TRUE(start(maker, "900"));
        bool bReached = false;
        for (int n = 0; n < 24000 && !bReached && maker.WaitForSingleObject(0) == WAIT_TIMEOUT; ++n) {
            for (const auto& [strPath, cb] : temporaries())
                if (before.count(strPath) == 0 && cb >= point.cbReached) bReached = true;
            if (!bReached) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(bReached);
        maker.TerminateProcess(9);
        ASSERT_EQ(maker.WaitForSingleObject(30000), DWORD(WAIT_OBJECT_0));
        EXPECT_TRUE(bytes(strMovie) == strOlder) << "the movie is not the older one";
    }

    CKwProcess maker;
    ASSERT_TRUE(start(maker, "45"));
    ASSERT_EQ(maker.WaitForSingleObject(120000), DWORD(WAIT_OBJECT_0));
    EXPECT_NE(Probe(strMovie).find("nb_read_frames=\"45\""), std::string::npos);
    // What the killed writers' hosts finished beside the movie is gone.
    EXPECT_TRUE(temporaries().empty());
}

} // namespace

// SIGTERM to a movie maker that writes ends it as its Cancel would, without
// the question: the write stops, its temporary goes, the program exits as
// after a cancel and nothing takes the movie's name. The temporary a
// writer killed -9 left under a name never written again (as a default
// name with its time is) goes at that next write in its folder once it
// lay there unchanged for an hour, while a live writer's temporary there
// stays.
TEST_F(MovieMakerRealTest, SigtermEndsAsACancelAndAKilledWritesTemporaryGoesAtTheNextWrite)
{
    const std::string strQvo = WriteWipe();
    SaveEnv("QT_QPA_PLATFORM", "offscreen");
    SaveEnv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_strRoot + "/no-bus");
    const std::string strProgram = m_strBin + "/VyrMovieMaker64";
    const auto start = [&](CKwProcess& maker, const std::string& strMovie) {
        std::vector<CString> args{CString(strProgram.c_str())};
        for (const CString& a : Arguments(strQvo, strMovie, "900", "0")) args.push_back(a);
        return maker.CreateProcess(CString(strProgram.c_str()), args) != 0;
    };
    const auto temporaries = [&](const std::string& strPrefix) {
        std::vector<std::string> found;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(Root(), ec))
            if (e.path().filename().string().rfind(strPrefix, 0) == 0) found.push_back(e.path().string());
        return found;
    };
    // Until the write has claimed its temporary and the host has begun it.
    const auto waitForWrite = [&](CKwProcess& maker, const std::string& strPrefix) {
        for (int n = 0; n < 24000 && maker.WaitForSingleObject(0) == WAIT_TIMEOUT; ++n) {
            for (const std::string& strPath : temporaries(strPrefix)) {
                std::error_code ec;
                if (std::filesystem::file_size(strPath, ec) > 0) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };
    {
        CKwProcess killed;
        ASSERT_TRUE(start(killed, Root() + "/killed_20261231235959_000000.mov"));
        ASSERT_TRUE(waitForWrite(killed, ".killed_20261231235959_000000.mov.kwtmp-"));
        killed.TerminateProcess(9);
        ASSERT_EQ(killed.WaitForSingleObject(30000), DWORD(WAIT_OBJECT_0));
    }
    ASSERT_EQ(temporaries(".killed_").size(), 1u);
    // The killed maker's movie host writes on into the temporary until it
    // sees its peer gone; only then does the file lie unchanged.
    const auto heldOpen = [](const std::string& strPath) {
        std::error_code ec;
        for (const auto& proc : std::filesystem::directory_iterator("/proc", ec)) {
            std::error_code ecFd;
            for (const auto& fd : std::filesystem::directory_iterator(proc.path() / "fd", ecFd)) {
                std::error_code ecLink;
                if (std::filesystem::read_symlink(fd.path(), ecLink).string() == strPath) return true;
            }
        }
        return false;
    };
    for (int n = 0; n < 3000 && heldOpen(temporaries(".killed_")[0]); ++n)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(heldOpen(temporaries(".killed_")[0]));
    // Left for more than the hour after which another target's temporary
    // counts as abandoned, not as a live writer's on another workstation.
    std::filesystem::last_write_time(temporaries(".killed_")[0],
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
    kw::CTempBeside live;
    ASSERT_EQ(kw::CreateTempBeside(CString((Root() + "/live.MOV").c_str()), live), CFileException::none);

    const std::string strMovie = Root() + "/term.mov";
    CKwProcess maker;
    ASSERT_TRUE(start(maker, strMovie));
    ASSERT_TRUE(waitForWrite(maker, ".term.mov.kwtmp-"));
    ASSERT_EQ(::kill(static_cast<pid_t>(maker.GetProcessId()), SIGTERM), 0);
    ASSERT_EQ(maker.WaitForSingleObject(60000), DWORD(WAIT_OBJECT_0));
    DWORD dwExit = 99;
    ASSERT_TRUE(maker.GetExitCodeProcess(&dwExit));
    EXPECT_EQ(dwExit, 0u);
    EXPECT_TRUE(temporaries(".term.mov.kwtmp-").empty());
    EXPECT_FALSE(std::filesystem::exists(strMovie));
    EXPECT_TRUE(temporaries(".killed_").empty());
    EXPECT_EQ(temporaries(".live.MOV.kwtmp-").size(), 1u);
    const std::vector<std::string> lines = LogLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& s) { return EndsWith(s, "キャンセル"); }));
    kw::DiscardTempFile(live);
}
