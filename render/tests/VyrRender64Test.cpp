// The library's frame through its real exports: a fresh copy of the shared
// library per test, opened as a host opens it.

#include "render/tests/VyrRenderFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <vector>

#include "engine/drawfile/QvoFile.h"
#include "engine/layers/Layer.h"
#include "engine/primitives/DrawGraph2.h"
#include "platform/MessageTarget.h"
#include "platform/Process.h"
#include "platform/tests/FreshProcess.h"
#ifdef KW_HAVE_FAKE_TOOL
#include "editor/tests/FakeToolSupport.h"
#include "platform/tests/BuiltBeside.h"
#endif

namespace {

using QUERY = int32_t(char16_t*, unsigned int);

class VyrRender64 : public CVyrRenderFixture {
protected:
    // This process's window of that name: other test runs beside this one
    // have theirs, and this process's come first in the search.
    HWND Window(const char16_t* pszName)
    {
        const HWND hWnd = FindWindow(u"Lumora Render Class", pszName);
        DWORD dwProcess = 0;
        if (hWnd == nullptr || GetWindowThreadProcessId(hWnd, &dwProcess) == 0 || dwProcess != DWORD(getpid()))
            return nullptr;
        return hWnd;
    }
    // The pool size the start wrote, from its "temp buffer" line.
    int StartAndTakePoolSize()
    {
        TakeLines();
        EXPECT_EQ(Initialize(), 0);
        int nPool = -1;
        for (const auto& s : TakeLines())
            if (s.rfind("temp buffer = ", 0) == 0) nPool = std::stoi(s.substr(14));
        return nPool;
    }
};

bool Contains(const std::vector<std::string>& lines, const std::string& strLine)
{
    return std::find(lines.begin(), lines.end(), strLine) != lines.end();
}

TEST_F(VyrRender64, StartTwiceAndEndOfANeverStartedLibraryAnswerZero)
{
    InitLog(u"");
    EXPECT_EQ(Finalize(), 0);
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"VyrRender::FinalizeVyrRender", "VyrRender::FinalizeVyrRender End=0"}));

    ASSERT_EQ(Initialize(), 0);
    const auto first = TakeLines();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), "VyrRender::InitializeVyrRender");
    EXPECT_EQ(first.back(), "VyrRender::InitializeVyrRender End=0");
    for (const char* psz : {"temp buffer = 100", "debug flag = 1", "noErr flag = 0", "dbLock flag = 0", "manualTake flag = 0"})
        EXPECT_TRUE(Contains(first, psz)) << psz;

    EXPECT_EQ(Initialize(), 0);
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"VyrRender::InitializeVyrRender", "既に初期化済みです",
                                                     "VyrRender::InitializeVyrRender End=0"}));
    EXPECT_EQ(Finalize(), 0);
}

// A start makes the two hidden windows, the image cache's folder and the
// registered settings; the end takes the windows away and empties the
// package work folder of its files; a second start reads everything again.
TEST_F(VyrRender64, RestartReadsTheSettingsAgainAndMakesNewWindows)
{
    InitLog(u"");
    SetSetting(HKEY_CURRENT_USER, u"Editor", u"BuffMax", u"20");
    SetSetting(HKEY_CURRENT_USER, u"Editor", u"manualTake", u"1");
    EXPECT_EQ(StartAndTakePoolSize(), 20);
    const HWND h1 = Window(u"Lumora Render 1");
    const HWND h2 = Window(u"Lumora Render 2");
    ASSERT_NE(h1, nullptr);
    ASSERT_NE(h2, nullptr);
    EXPECT_NE(h1, h2);
    const std::string strAppData = Root() + "/AppData/Roaming/OVRIN/VyrRender64";
    EXPECT_TRUE(std::filesystem::is_directory(strAppData + "/ImageCache"));

    std::filesystem::create_directories(strAppData + "/ZIP/kept");
    std::ofstream(strAppData + "/ZIP/a.qvo") << "a";
    std::ofstream(strAppData + "/ZIP/noext") << "b";
    std::ofstream(strAppData + "/ZIP/kept/inner.qvo") << "c";
    EXPECT_EQ(Finalize(), 0);
    EXPECT_FALSE(IsWindow(h1));
    EXPECT_FALSE(IsWindow(h2));
    EXPECT_EQ(Window(u"Lumora Render 1"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(strAppData + "/ZIP/a.qvo"));
    EXPECT_FALSE(std::filesystem::exists(strAppData + "/ZIP/noext"));
    EXPECT_TRUE(std::filesystem::exists(strAppData + "/ZIP/kept/inner.qvo"));

    SetSetting(HKEY_CURRENT_USER, u"Editor", u"BuffMax", u"50");
    SetSetting(HKEY_CURRENT_USER, u"Editor", u"manualTake", u"0");
    TakeLines();
    ASSERT_EQ(Initialize(), 0);
    const auto lines = TakeLines();
    EXPECT_TRUE(Contains(lines, "temp buffer = 50"));
    EXPECT_TRUE(Contains(lines, "manualTake flag = 0"));
    const HWND h1Again = Window(u"Lumora Render 1");
    ASSERT_NE(h1Again, nullptr);
    EXPECT_NE(h1Again, h1);
    EXPECT_TRUE(IsWindow(h1Again));
    EXPECT_EQ(Finalize(), 0);
}

// Without a place for its windows the start undoes what it made and
// fails; the library stays unstarted, and the editor's name gives the
// start's code. A fresh process, as the windows' transport starts once.
TEST_F(VyrRender64, StartWithoutItsWindowsFailsAndStaysUnstarted)
{
    InFreshProcess([&] {
        setenv("XDG_RUNTIME_DIR", (m_strRoot + "/missing/run").c_str(), 1);
        InitLog(u"");
        CHILD_CHECK(Initialize() == 3);
        const auto lines = TakeLines();
        CHILD_CHECK(Contains(lines, "ウィンドウ生成失敗"));
        CHILD_CHECK(!lines.empty() && lines.back() == "VyrRender::InitializeVyrRender End=3");
        CHILD_CHECK(Window(u"Lumora Render 1") == nullptr);
        char16_t szName[8] = {u'x'};
        CHILD_CHECK(Bind<QUERY>("GetCaptoEditorName")(szName, 8) == 3);
        CHILD_CHECK(szName[0] == u'x');
        TakeLines();
        CHILD_CHECK(Finalize() == 0);
        CHILD_CHECK(TakeLines() ==
                    (std::vector<std::string>{"VyrRender::FinalizeVyrRender", "VyrRender::FinalizeVyrRender End=0"}));
    });
}

TEST_F(VyrRender64, BuffMaxIsBoundedAndAnEmptyUserValueComesFromTheMachine)
{
    InitLog(u"");
    const struct { const char* what; const char16_t* user; const char16_t* machine; int pool; } cases[] = {
        {"below the floor", u"5", nullptr, 10},
        {"empty", u"", nullptr, 100},
        {"missing", nullptr, nullptr, 100},
        {"above the ceiling", u"100000", nullptr, 9999},
        {"negative", u"-1", nullptr, 10},
        {"leading digits", u"250px", nullptr, 250},
        {"empty for the user, set for the machine", u"", u"30", 30},
        {"the user's value wins", u"40", u"30", 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveSetting(HKEY_CURRENT_USER, u"Editor", u"BuffMax");
        RemoveSetting(HKEY_LOCAL_MACHINE, u"Editor", u"BuffMax");
        if (c.user) SetSetting(HKEY_CURRENT_USER, u"Editor", u"BuffMax", c.user);
        if (c.machine) SetSetting(HKEY_LOCAL_MACHINE, u"Editor", u"BuffMax", c.machine);
        EXPECT_EQ(StartAndTakePoolSize(), c.pool);
        EXPECT_EQ(Finalize(), 0);
    }
}

// The editor's settings files lie beside its program; the start hands
// their values to the drawing engine, which this process shares.
TEST_F(VyrRender64, StartHandsTheEditorsSettingsToTheEngine)
{
    const std::string strEditor = m_strRoot + "/editor";
    std::filesystem::create_directories(strEditor);
    std::ofstream(strEditor + "/CptSystem.ini") << "[Anime]\r\nStartWaitMode2=5\r\n";
    std::ofstream(strEditor + "/CptDraw2.ini") << "[Initial]\r\nFigureAnti256=0\r\nCreateFontSizeHeight=1\r\n";
    SetSetting(HKEY_CURRENT_USER, u"Editor", u"Path", kw::Utf8ToUtf16(strEditor + "/CptBoard"));
    ASSERT_EQ(Initialize(), 0);
    EXPECT_EQ(CLayer::GetStartWaitMode2(), 5);
    EXPECT_EQ(CDrawGraph2::IsAnti256Enable(), 0);
    EXPECT_EQ(CQvoFile::m_nConvFontSizeSelToHeight.load(), 1);
    EXPECT_EQ(Finalize(), 0);

    std::filesystem::remove(strEditor + "/CptSystem.ini");
    std::filesystem::remove(strEditor + "/CptDraw2.ini");
    ASSERT_EQ(Initialize(), 0);
    EXPECT_EQ(CLayer::GetStartWaitMode2(), 2);
    EXPECT_EQ(CDrawGraph2::IsAnti256Enable(), 1);
    EXPECT_EQ(CQvoFile::m_nConvFontSizeSelToHeight.load(), 0);
    EXPECT_EQ(Finalize(), 0);
}

TEST_F(VyrRender64, PlugInTypeAboveThreeIsRefusedWithBothLines)
{
    auto setType = Bind<int32_t(unsigned int)>("SetPlugInType");
    InitLog(u"");
    EXPECT_EQ(setType(3), 0);
    EXPECT_EQ(setType(4), 2);
    EXPECT_EQ(setType(0xFFFFFFFFu), 2);
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"VyrRender::SetPlugInType(3)", "VyrRender::SetPlugInType End=0",
                                                     "VyrRender::SetPlugInType(4)", "VyrRender::SetPlugInType End=2",
                                                     "VyrRender::SetPlugInType(-1)", "VyrRender::SetPlugInType End=2"}));
}

// Each query copies its setting only into a buffer that holds it and its
// zero; a smaller one stays as the host left it.
TEST_F(VyrRender64, QueriesNeedRoomForTheTextAndItsZero)
{
    SetSetting(HKEY_CURRENT_USER, u"Editor", u"DefaultSaveFolder", u"/srv/captions");
    SetSetting(HKEY_LOCAL_MACHINE, u"Image", u"DefaultSaveFolder", u"/srv/stills");
    SetSetting(HKEY_CURRENT_USER, u"Editor", u"Name", u"キャプト");
    SetSetting(HKEY_CURRENT_USER, u"Editor", u"Path", u"/opt/kw/CptBoard");
    const std::u16string strDocuments = kw::Utf8ToUtf16(Root() + "/Documents");
    const struct { const char* name; std::u16string text; } cases[] = {
        {"GetCaptoDefaultSaveFolder", u"/srv/captions"},
        {"GetImageDefaultSaveFolder", u"/srv/stills"},
        {"GetCaptoEditorBackgroundImagePath", strDocuments},
        {"GetCaptoEditorName", u"キャプト"},
        {"GetCaptoEditorPath", u"/opt/kw/CptBoard"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QUERY* query = Bind<QUERY>(c.name);
        const auto nLength = static_cast<unsigned int>(c.text.size());
        std::u16string buffer(nLength + 8, u'x');
        EXPECT_EQ(query(nullptr, 100), 2);
        EXPECT_EQ(query(buffer.data(), nLength), 2);
        EXPECT_EQ(buffer, std::u16string(nLength + 8, u'x'));
        EXPECT_EQ(query(buffer.data(), nLength + 1), 0);
        EXPECT_EQ(buffer.substr(0, nLength + 1), c.text + u'\0');
    }
    // Neither the editor's name nor its path has a default.
    RemoveSetting(HKEY_CURRENT_USER, u"Editor", u"Name");
    char16_t szName[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_EQ(Bind<QUERY>("GetCaptoEditorName")(szName, 4), 0);
    EXPECT_EQ(szName[0], u'\0');
    Finalize();
}

TEST_F(VyrRender64, EditorNameStartsTheLibraryFirst)
{
    InitLog(u"");
    EXPECT_EQ(Window(u"Lumora Render 1"), nullptr);
    char16_t szName[16] = {};
    EXPECT_EQ(Bind<QUERY>("GetCaptoEditorName")(szName, 16), 0);
    EXPECT_NE(Window(u"Lumora Render 1"), nullptr);
    const auto lines = TakeLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "VyrRender::InitializeVyrRender");
    EXPECT_TRUE(Contains(lines, "VyrRender::GetCaptoEditorName(,16)"));
    EXPECT_EQ(lines.back(), "VyrRender::GetCaptoEditorName(,16)=0");
    EXPECT_EQ(Finalize(), 0);
}

TEST_F(VyrRender64, CallCaptoEditorNeedsAProgramByItsOwnPath)
{
    auto call = Bind<int32_t(const char16_t*)>("CallCaptoEditor");
    InitLog(u"");
    EXPECT_EQ(call(u"/tmp/a.qvo"), 11);
    SetSetting(HKEY_CURRENT_USER, u"Editor", u"Path", u"CptBoard");
    EXPECT_EQ(call(u"/tmp/a.qvo"), 11);
    SetSetting(HKEY_CURRENT_USER, u"Editor", u"Path", kw::Utf8ToUtf16(m_strRoot + "/missing/CptBoard"));
    EXPECT_EQ(call(u"/tmp/a.qvo"), 11);
    EXPECT_EQ(call(nullptr), 2);
    // Failures are written whether the library ever started or not.
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"VyrRender::CallCaptoEditor(/tmp/a.qvo)=11",
                                                     "VyrRender::CallCaptoEditor(/tmp/a.qvo)=11",
                                                     "VyrRender::CallCaptoEditor(/tmp/a.qvo)=11",
                                                     "VyrRender::CallCaptoEditor((null))=2"}));
}

#ifdef KW_HAVE_FAKE_TOOL
TEST_F(VyrRender64, TheEditorGetsTheCaptionPathAsOneArgument)
{
    CFakeProgramDir programs({"CptBoard"});
    SetSetting(HKEY_CURRENT_USER, u"Editor", u"Path", kw::Utf8ToUtf16(programs.PathOf("CptBoard")));
    const std::u16string strCaption = u"/tmp/two words/say \"hi\".qvo";
    EXPECT_EQ(Bind<int32_t(const char16_t*)>("CallCaptoEditor")(strCaption.c_str()), 0);
    // The library does not wait for the editor; the test waits for its line.
    for (int i = 0; i < 500 && programs.LogLines().empty(); ++i) usleep(10000);
    EXPECT_EQ(programs.LogLines(), std::vector<std::string>{kw::Utf16ToUtf8(strCaption)});
}
#endif

// ELF binds by name only, so the library must export exactly the names a
// host may bind, and nothing of its insides.
TEST_F(VyrRender64, ExportsExactlyTheBuiltNames)
{
    int hRead = -1, hWrite = -1;
    ASSERT_TRUE(KwCreatePipe(&hRead, &hWrite));
    KW_STARTUPINFO startup;
    startup.hStdOutput = hWrite;
    CKwProcess nm;
    ASSERT_TRUE(nm.CreateProcess(u"/usr/bin/nm", {u"nm", u"-D", u"--defined-only", CString(kwtest::BuiltBeside("libVyrRender64.so").c_str())}, &startup));
    KwClosePipe(hWrite);
    std::string strOut;
    char buffer[4096];
    DWORD cbRead = 0;
    while (KwReadPipe(hRead, buffer, sizeof(buffer), &cbRead) && cbRead > 0) strOut.append(buffer, cbRead);
    KwClosePipe(hRead);
    nm.WaitForSingleObject(10000);
    std::set<std::string> names;
    size_t nStart = 0;
    for (size_t nEnd; (nEnd = strOut.find('\n', nStart)) != std::string::npos; nStart = nEnd + 1) {
        const std::string strLine = strOut.substr(nStart, nEnd - nStart);
        const size_t nSpace = strLine.rfind(' ');
        if (nSpace != std::string::npos) names.insert(strLine.substr(nSpace + 1));
    }
    EXPECT_EQ(names, (std::set<std::string>{"InitializeVyrRender", "FinalizeVyrRender", "GetCaptoDefaultSaveFolder",
                                            "GetCaptoEditorBackgroundImagePath", "GetCaptoEditorName",
                                            "GetCaptoEditorPath", "CallCaptoEditor", "InitLog", "WriteLog",
                                            "SetPlugInType", "GetImageDefaultSaveFolder", "MakeNewQvo", "OpenQvo",
                                            "CloseQvo", "CheckQvo", "RenewQvo", "LockQvo", "UnlockQvo", "GetQvoInfo",
                                            "CopyQvoData", "GetOAQvoPath", "ChangeOAQvo", "OpenQvoEx", "OpenZip",
                                            "CloseZip", "ChangeText", "StandbyZip", "GetQvoThumbnail",
                                            "GetQvoImageRandom", "GetQvoImageSequential", "GetQvoThumbnailEx",
                                            "GetQvoImageRandomEx", "GetQvoImageSequentialEx", "SetQvoImageTake",
                                            "GetQvoDefaultFilePath", "GetQvoDefaultImageFilePath",
                                            "GetQvoDefaultMovieFilePath", "SaveQvoImageFile", "SaveQvoMovieFile",
                                            "CancelQvoMovieFile", "GetQvoMovieFileStatus",
                                            "CallQvoMovieFileMaker"}));
}

// A host's round through the library it loaded: a new caption file,
// opened, described and closed, and the handle refused once closed.
TEST_F(VyrRender64, AHostMakesOpensAndClosesACaption)
{
    const std::u16string strPath = kw::Utf8ToUtf16(m_strRoot + "/captions/new.qvo");
    EXPECT_EQ(Bind<int32_t(const char16_t*, unsigned int)>("MakeNewQvo")(strPath.c_str(), 2), 0);
    const VYRQVOHANDLE h = Bind<VYRQVOHANDLE(const char16_t*, int32_t)>("OpenQvo")(strPath.c_str(), 1);
    ASSERT_NE(h, nullptr);
    VYR_QVO_INFO info{};
    EXPECT_EQ(Bind<int32_t(VYRQVOHANDLE, VYR_QVO_INFO*)>("GetQvoInfo")(h, &info), 0);
    EXPECT_EQ(info.nWidth, 1920);
    EXPECT_EQ(info.nHeight, 1080);
    auto* pClose = Bind<int32_t(VYRQVOHANDLE)>("CloseQvo");
    EXPECT_EQ(pClose(h), 0);
    EXPECT_EQ(pClose(h), 1);
    EXPECT_EQ(Finalize(), 0);
}

// A path longer than the system can name is refused with the argument
// code (null for the opens) before any of it is resolved: "../" a million
// units long would otherwise cost a look at every prefix, minutes under
// the library lock. A path at the limit still goes its usual way.
TEST_F(VyrRender64, APathLongerThanTheSystemAllowsIsRefusedUnresolved)
{
    std::u16string strHuge;
    while (strHuge.size() < 1000000) strHuge += u"../";
    strHuge += u"x.qvo";
    const std::u16string strRoot = kw::Utf8ToUtf16(m_strRoot);
    std::u16string strAtLimit = strRoot + u"/";
    strAtLimit.append(4095 - strAtLimit.size() - 4, u'a');
    strAtLimit += u".qvo";
    ASSERT_EQ(strAtLimit.size(), 4095u);
    auto* pMake = Bind<int32_t(const char16_t*, unsigned int)>("MakeNewQvo");
    auto* pOpen = Bind<VYRQVOHANDLE(const char16_t*, int32_t)>("OpenQvo");
    auto* pOpenEx = Bind<VYRQVOHANDLE(const char16_t*, int32_t, int32_t, int32_t)>("OpenQvoEx");
    auto* pSave = Bind<int32_t(VYRQVOHANDLE, const char16_t*)>("SaveQvoImageFile");
    auto* pMovie = Bind<int32_t(VYRQVOHANDLE, const char16_t*, unsigned int, void*)>("SaveQvoMovieFile");
    auto* pCopy = Bind<int32_t(const char16_t*, const char16_t*, char16_t*, unsigned int)>("CopyQvoData");
    auto* pEditor = Bind<int32_t(const char16_t*)>("CallCaptoEditor");
    auto* pZip = Bind<VYRQVOHANDLE(const char16_t*)>("OpenZip");
    const std::u16string strPath = strRoot + u"/captions/long.qvo";
    ASSERT_EQ(pMake(strPath.c_str(), 2), 0);
    const VYRQVOHANDLE h = pOpen(strPath.c_str(), 0);
    ASSERT_NE(h, nullptr);
    char16_t szResult[300] = {};
    EXPECT_EQ(pMake(strHuge.c_str(), 2), 2);
    EXPECT_EQ(pOpen(strHuge.c_str(), 0), nullptr);
    EXPECT_EQ(pOpenEx(strHuge.c_str(), 0, 60, 0), nullptr);
    EXPECT_EQ(pSave(h, strHuge.c_str()), 2);
    EXPECT_EQ(pMovie(h, strHuge.c_str(), 10, nullptr), 2);
    EXPECT_EQ(pCopy(strHuge.c_str(), strRoot.c_str(), szResult, 300), 2);
    EXPECT_EQ(pCopy(strPath.c_str(), strHuge.c_str(), szResult, 300), 2);
    EXPECT_EQ(pEditor(strHuge.c_str()), 2);
    EXPECT_EQ(pZip(strHuge.c_str()), nullptr);
    // At the limit the name is only too long for its folder's file system:
    // the make fails as a write, not as an argument.
    EXPECT_EQ(pMake(strAtLimit.c_str(), 2), VYR_ERR_WRITE_NEW);
    EXPECT_EQ(Bind<int32_t(VYRQVOHANDLE)>("CloseQvo")(h), 0);
    EXPECT_EQ(Finalize(), 0);
}

// The frame and file exports through the library a host loaded: each one
// bound by name and answering through its own checks.
TEST_F(VyrRender64, AHostTakesPicturesNamesAndTheMovieJobOfACaption)
{
    const std::u16string strPath = kw::Utf8ToUtf16(m_strRoot + "/captions/frames.qvo");
    ASSERT_EQ(Bind<int32_t(const char16_t*, unsigned int)>("MakeNewQvo")(strPath.c_str(), 2), 0);
    const VYRQVOHANDLE h = Bind<VYRQVOHANDLE(const char16_t*, int32_t)>("OpenQvo")(strPath.c_str(), 0);
    ASSERT_NE(h, nullptr);
    std::vector<uint32_t> pixels(192 * 108, 0xABABABAB);
    auto* pThumb = Bind<int32_t(VYRQVOHANDLE, void*, unsigned int, unsigned int)>("GetQvoThumbnail");
    EXPECT_EQ(pThumb(h, pixels.data(), 0, 108), 2);
    EXPECT_EQ(pixels[0], 0xABABABABu);
    EXPECT_EQ(pThumb(h, pixels.data(), 192, 108), 0);
    using FRAME = int32_t(VYRQVOHANDLE, unsigned int, unsigned int, void*, int32_t, int32_t);
    EXPECT_EQ(Bind<FRAME>("GetQvoImageRandom")(h, 0, 10, pixels.data(), 192, 108), 0);
    EXPECT_EQ(Bind<FRAME>("GetQvoImageSequential")(h, 1, 10, pixels.data(), 192, 108), 0);
    char16_t szName[512];
    int32_t nKind = -1;
    auto* pName = Bind<int32_t(VYRQVOHANDLE, char16_t*, unsigned int, int32_t*)>("GetQvoDefaultFilePath");
    EXPECT_EQ(pName(h, szName, 512, nullptr), 2);
    EXPECT_EQ(pName(h, szName, 512, &nKind), 0);
    EXPECT_EQ(nKind, 0);
    EXPECT_EQ(std::u16string(szName).substr(std::u16string(szName).size() - 4), u".tga");
    int32_t nProgress = -1;
    EXPECT_EQ(Bind<int32_t(VYRQVOHANDLE, int32_t*)>("GetQvoMovieFileStatus")(nullptr, &nProgress), 0);
    EXPECT_EQ(nProgress, 0);
    EXPECT_EQ(Bind<int32_t(VYRQVOHANDLE, int32_t*)>("GetQvoMovieFileStatus")(h, &nProgress), 1);
    // No movie maker lies beside this copy of the library.
    EXPECT_EQ(Bind<int32_t(VYRQVOHANDLE, const char16_t*, unsigned int)>("CallQvoMovieFileMaker")(h, u"out.mov", 60),
              11);
    EXPECT_EQ(Bind<int32_t(VYRQVOHANDLE)>("CloseQvo")(h), 0);
    EXPECT_EQ(Finalize(), 0);
}

} // namespace
