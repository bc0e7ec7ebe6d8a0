// The engine's global start-up and shut-down and its 3D engine, in a
// private $KW_ROOT and program folder so the temporary and cache folders,
// the settings files and the render library search stay inside the test.
#include "engine/command/CptDrawCommand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/command/CptDrawEnv.h"
#include "engine/command/CptDrawIni.h"
#include "engine/command/CptSystemEnv2.h"
#include "engine/command/CptSystemIni.h"
#include "engine/command/EngineResources.h"
#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawLogo.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"
#include "engine/tests/FakeLumora3DCommon.h"
#include "engine/tests/LogLines.h"
#include "engine/tests/ScopedEnv.h"
#include "platform/CodePage.h"
#include "platform/MessageTarget.h"
#include "system/base/Render3DService.h"

namespace {

// A renderer that writes each call as text, with the scene object of the
// channel that is current when asked.
class CRecordingRender : public CLumora3DRender {
public:
    // Tests compare this list as a whole, so both the set of calls and their order count.
    std::vector<std::string> calls;
    // The same scene is returned for every channel, so its address can't tell channels apart; the
    // text logged by Get3DCommon does that.
    CNiceFakeLumora3DCommon scene;

    // The comma operator logs the call first and then gives 1 as the result.
    int Init() override { return Add("Init"), 1; }
    void SetMode_RequestDraw(int b) override { Add("SetMode_RequestDraw(" + std::to_string(b) + ")"); }
    void SetMode_RequestStep(int b) override { Add("SetMode_RequestStep(" + std::to_string(b) + ")"); }
    // Overrides that don't call Add, such as this one, leave no trace, so a test can't tell
    // whether the engine used them.
    int Load3DScene(const char16_t*) override { return 0; }
    int Remove3DScene(int n) override { Add("Remove3DScene(" + std::to_string(n) + ")"); return 1; }
    int Play() override { return 1; }
    int Pause() override { Add("Pause"); return 1; }
    int Play3DMotion(int) override { return 1; }
    int Pause3DMotion(int n) override { Add("Pause3DMotion(" + std::to_string(n) + ")"); return 1; }
    int Take3DMotion(int) override { return 1; }
    int CheckEnd3DMotion(int) override { return 1; }
    int CheckEnd3DSceneMotion(int) override { return 1; }
    int CheckStillEnd3DMotion(int) override { return 1; }
    void StepMotionFrame(int) override {}
    int ChangeCurrentTargetChannel(int n) override
    {
        // Kept so that a later Get3DCommon can log the channel it was asked on.
        m_nCurrent = n;
        Add("ChangeCurrentTargetChannel(" + std::to_string(n) + ")");
        return 1;
    }
    CLumora3DCommon* Get3DCommon() override
    {
        // For example, Get3DCommon@0 after a loop over several channels proves that the engine
        // went back to channel 0 before it fetched the scene.
        Add("Get3DCommon@" + std::to_string(m_nCurrent));
        return &scene;
    }
    int MakeTargetChannel(int n) override { Add("MakeTargetChannel(" + std::to_string(n) + ")"); return 1; }
    int SetPreviewWindow(HWND h, int c, int i) override
    {
        // A window handle differs from run to run, so it is logged as a fixed word: wnd if it is
        // the engine's own window and not null, otherwise a question mark.
        Add(std::string("SetPreviewWindow(") + (h == CCptDrawCommand::s_h3DWnd && h ? "wnd" : "?") + "," +
            std::to_string(c) + "," + std::to_string(i) + ")");
        return 1;
    }
    // std::to_string prints a float with six decimals, so a speed of 1 appears as 1.000000 in the
    // expected text.
    void AdjustLongrollSpeed(float f) override { Add("AdjustLongrollSpeed(" + std::to_string(f) + ")"); }

private:
    void Add(const std::string& s) { calls.push_back(s); }
    int m_nCurrent = 0;
};

// What the render library's two entry points see.
struct CRenderLibrary {
    // The entry points are plain functions without an object, so their records are static and
    // outlive a test; SetUp empties the two lists. Once Release has run, a pointer in either list
    // is good only for comparing addresses.
    static inline std::vector<CRecordingRender*> made;
    static inline std::vector<CLumora3DRender*> released;
    static inline RenderCreateInfo param{};
    static CLumora3DRender* Create(const RenderCreateInfo* p)
    {
        // The whole record is copied, so the test can read it after the call without relying on
        // the caller's storage.
        param = *p;
        made.push_back(new CRecordingRender);
        return made.back();
    }
    static int Release(CLumora3DRender* p)
    {
        // The address is noted before the object is deleted.
        released.push_back(p);
        delete p;
        return 1;
    }
};

// Engine state here is static, so each test starts with its own folders and empty library records
// and ends with the engine shut down. Setup fills a start-up record the way a program would, and
// the test then adjusts it before InitializeGlobal.
class CGlobalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = ::testing::TempDir() + "kwglobaltest.XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_strRoot = tmpl;
        // The program folder lies inside the root, so removing the root at the end removes both.
        m_strProgram = m_strRoot + "/program";
        std::filesystem::create_directories(m_strProgram);
        m_env.emplace_back(std::make_unique<CScopedEnv>("KW_ROOT", m_strRoot));
        m_env.emplace_back(std::make_unique<CScopedEnv>("KW_PROGRAM_DIR", m_strProgram));
        CRenderLibrary::made.clear();
        CRenderLibrary::released.clear();
    }
    void TearDown() override
    {
        // Shutting down comes first, because it releases a renderer the engine made through the
        // installed library functions. Only then can these be taken away, the environment restored
        // and the folders deleted.
        CCptDrawCommand::FinalizeGloabal();
        KwSetLumora3DRenderLibrary(nullptr, nullptr);
        KwKeepOutputsOnSoftRenderer(false);
        m_env.clear();
        std::filesystem::remove_all(m_strRoot);
    }

    // The record as a program fills it from settings objects that read the
    // files the test wrote beside the program.
    void Setup(CCptDrawCommand::INITIALIZE_INFO& info, const char16_t* pszTemp)
    {
        // Clearing the record first makes the fields that SetupGlobal doesn't touch read as zero
        // or null, which the first test relies on.
        info = {};
        // The settings objects are loaded here, so a test must call WriteProgramFile before Setup
        // for its values to count.
        m_systemEnv.Initial();
        m_systemIni.Initial();
        m_drawEnv.Initial();
        m_drawIni.Initial();
        // The closing argument, 3, is the default format; it arrives in nDefaultFormat and, after
        // start-up, in s_DefaultFormat.
        CCptDrawCommand::SetupGlobal(info, u"TestApp", pszTemp, &m_systemEnv, &m_systemIni, &m_drawEnv, &m_drawIni,
                                     3);
    }

    void WriteProgramFile(const char* pszName, const std::u16string& strText) const
    {
        std::ofstream out(m_strProgram + "/" + pszName, std::ios::binary);
        // The file is UTF-16 with the low byte first, and the bytes FF FE at its start are the
        // byte order mark that says so.
        out << "\xFF\xFE" << kw::Utf16UnitsToLeBytes(strText);
    }

    // The root keeps its forward slashes, and the expected paths add backslashes after this part,
    // just as the engine's own strings do.
    CString Roaming() const { return CString(m_strRoot.c_str()) + u"/AppData/Roaming"; }

    std::string m_strRoot, m_strProgram;
    std::vector<std::unique_ptr<CScopedEnv>> m_env;
    // The record points into these until InitializeGlobal returns.
    CCptSystemEnv2 m_systemEnv;
    CCptSystemIni m_systemIni;
    CCptDrawEnv m_drawEnv;
    CCptDrawIni m_drawIni;
};

TEST_F(CGlobalTest, SetupGlobalCopiesTheSettingsAndLeavesTheCallerFieldsAlone)
{
    // The values are chosen to differ from plain defaults and to show conversions: 500 for the
    // blur blend and 7 for a switch.
    WriteProgramFile("CptDraw2.ini", u"[Initial]\r\nDefault3DBlurBlend=500\r\nImageLinkMode=3\r\nFontSortMode=1\r\n"
                                     u"FontListFile=D:\\fonts.txt\r\n[Save]\r\nScrollDiv=4\r\n"
                                     u"PreRenderMovieFolder=D:\\movies\r\n[SUPPORT]\r\nEnable3D=7\r\nEnableMovie=0\r\n");
    CCptDrawCommand::INITIALIZE_INFO info;
    Setup(info, u"Tmp");
    // The file holds thousandths: 500 becomes 0.5.
    EXPECT_EQ(info.fDef3DBlurBlend, 0.5f);
    EXPECT_EQ(info.nFileCashMode, 3);
    EXPECT_EQ(info.nFontSortMode, 1);
    EXPECT_EQ(info.nScrollDiv, 4);
    // A switch is reduced to 0 or 1, so 7 arrives as 1, while a mode such as ImageLinkMode keeps
    // its 3.
    EXPECT_EQ(info.bEnable3DSupport, 1);
    EXPECT_EQ(info.bEnableMovieSupport, 0);
    EXPECT_EQ(info.nDefaultFormat, 3);
    EXPECT_EQ(std::u16string(info.szTempName), u"Tmp");
    EXPECT_EQ(std::u16string(info.szAppName), u"TestApp");
    // SetupGlobal leaves the cache folder empty; a caller that wants its own writes it in before
    // InitializeGlobal, as the next test does.
    EXPECT_EQ(std::u16string(info.szCashFolder), u"");
    EXPECT_EQ(std::u16string(info.szFontListFile), u"D:\\fonts.txt");
    EXPECT_EQ(std::u16string(info.pszPreRenderMovieFolder), u"D:\\movies");
    // Fields of the caller keep the zero the caller gave them.
    EXPECT_EQ(info.nSaveBandLimit, 0);
    EXPECT_EQ(info.nObjectHideLock, 0);
    EXPECT_EQ(info.nLogoWidth, 0);
    EXPECT_EQ(info.pszLogoSampleDir, nullptr);
    EXPECT_EQ(info.pszItemName[0], nullptr);
    EXPECT_EQ(info.nRenderMaxChannel, 0);
}

TEST_F(CGlobalTest, InitializeGlobalNamesTheFoldersAndFillsTheStatics)
{
    const std::string strOwnCache = m_strRoot + "/owncache";
    // Without a temp name the two folders fall back to different names, CptDraw for temporary
    // files and CptBoard for the cache. A given name such as Studio serves both. A caller's own
    // cache folder replaces the whole path and gains a closing backslash.
    const struct {
        const char* what;
        const char16_t* pszTemp;
        std::string strCash;
        const char16_t* pszTempFolder;
        CString strCashFolder;
    } cases[] = {
        {"no names", u"", "", u"CptDraw", Roaming() + u"\\OVRIN\\CptBoard\\ImageCache"},
        {"temp name", u"Studio", "", u"Studio", Roaming() + u"\\OVRIN\\Studio\\ImageCache"},
        {"own cache folder", u"Studio", strOwnCache, u"Studio", CString(strOwnCache.c_str()) + u"\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCptDrawCommand::INITIALIZE_INFO info;
        Setup(info, c.pszTemp);
        // Each byte is widened to one UTF-16 unit, which is right for an ASCII path. The record
        // was zeroed in Setup, so the text is already terminated.
        for (size_t i = 0; i < c.strCash.size(); ++i) info.szCashFolder[i] = char16_t(c.strCash[i]);
        // Neither 0 nor a negative number is a usable logo size, so both must give way to the
        // defaults of 1050 and 220 checked below.
        info.nLogoWidth = 0;
        info.nLogoHeight = -5;
        // Just the first and last of the 19 names are given. The others are null pointers, and the
        // picture name shows that null becomes an empty string.
        const char16_t* names[19] = {u"テキスト"};
        names[18] = u"ロゴ";
        for (int i = 0; i < 19; ++i) info.pszItemName[i] = names[i];
        CCptDrawCommand::InitializeGlobal(&info);
        EXPECT_EQ(CCptDrawCommand::s_TempFolder, Roaming() + u"\\OVRIN\\" + c.pszTempFolder);
        EXPECT_FALSE(std::filesystem::exists(m_strRoot + "/AppData/Roaming/OVRIN/" +
                                             CString(c.pszTempFolder).ToUtf8() + "/x"));
        EXPECT_EQ(CDrawInfo::GetCashCollection()->GetCashFolder().ToUtf8(), c.strCashFolder.ToUtf8());
        EXPECT_EQ(CCptDrawLogo::GetOriginalWidth(), 1050);
        EXPECT_EQ(CCptDrawLogo::GetOriginalHeight(), 220);
        EXPECT_EQ(CCptDrawCommand::s_itemName_Text, CString(u"テキスト"));
        EXPECT_EQ(CCptDrawCommand::s_itemName_Picture, CString());
        EXPECT_EQ(CCptDrawCommand::s_itemName_Logo, CString(u"ロゴ"));
        EXPECT_EQ(CCptDrawCommand::s_AppName, CString(u"TestApp"));
        EXPECT_EQ(CCptDrawCommand::s_DefaultFormat, 3);
        // The values are compared as one vector, so a mismatch prints all eight at once.
        const tagCLICK_MODE& m = CCptDrawCommand::s_clickMode;
        EXPECT_EQ(std::vector<int>({m.ClickMode, m.Text, m.Picture, m.Group, m.Anime, m.Video, m.Timer, m.Logo}),
                  std::vector<int>({2, 1, 1, 0, 1, 1, 1, 1}));
        // Without a render library the engine runs in 2D.
        EXPECT_EQ(CCptDrawCommand::s_p3DRender, nullptr);
        EXPECT_EQ(CCptDrawCommand::s_3DEngineFlag, 0);
        // The window is made even when there is no renderer to draw in it.
        ASSERT_NE(CCptDrawCommand::s_h3DWnd, nullptr);
        EXPECT_TRUE(IsWindow(CCptDrawCommand::s_h3DWnd));
        // Shutting down clears the static handle, so a copy is needed to ask afterwards whether
        // the window itself is gone.
        const HWND hWnd = CCptDrawCommand::s_h3DWnd;
        // Each pass ends with a full shutdown, so the next case starts up from nothing.
        CCptDrawCommand::FinalizeGloabal();
        EXPECT_EQ(CCptDrawCommand::s_h3DWnd, nullptr);
        EXPECT_FALSE(IsWindow(hWnd));
    }
}

TEST_F(CGlobalTest, ChannelsArePreparedOneToFour)
{
    // The library has to be installed before InitializeGlobal, which creates the renderer.
    KwSetLumora3DRenderLibrary(&CRenderLibrary::Create, &CRenderLibrary::Release);
    // The nine calls that prepare one channel, in order. The channel must exist and have its
    // window before it is made current, and the calls after that carry no channel number: they act
    // on the current one.
    auto channel = [](int c) {
        const std::string n = std::to_string(c);
        return std::vector<std::string>{"MakeTargetChannel(" + n + ")",
                                        "SetPreviewWindow(wnd," + n + "," + n + ")",
                                        "ChangeCurrentTargetChannel(" + n + ")",
                                        "SetMode_RequestStep(1)",
                                        "SetMode_RequestDraw(1)",
                                        "Pause3DMotion(-1)",
                                        "Pause",
                                        "Remove3DScene(0)",
                                        "AdjustLongrollSpeed(1.000000)"};
    };
    // The requested number is held between 1 and 4: 0 and -3 give one channel, 2 gives two, and 7
    // gives four.
    const struct {
        int nMax, nChannels;
    } cases[] = {{0, 1}, {-3, 1}, {2, 2}, {7, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nMax);
        CCptDrawCommand::INITIALIZE_INFO info;
        Setup(info, u"");
        info.nRenderMaxChannel = c.nMax;
        // Emptied on each pass, so that the single entry checked below is this pass's renderer.
        CRenderLibrary::made.clear();
        CCptDrawCommand::InitializeGlobal(&info);
        ASSERT_EQ(CRenderLibrary::made.size(), 1u);
        CRecordingRender* pRender = CRenderLibrary::made[0];
        EXPECT_EQ(CCptDrawCommand::s_p3DRender, pRender);
        EXPECT_EQ(CCptDrawCommand::s_p3DCommon, &pRender->scene);
        EXPECT_EQ(CCptDrawCommand::s_3DEngineFlag, 1);
        // One Init, nine calls for each channel and two closing calls: a request for 2 gives 1 +
        // 18 + 2 = 21, and a request for 7 gives 1 + 36 + 2 = 39.
        std::vector<std::string> expected{"Init"};
        for (int ch = 0; ch < c.nChannels; ++ch)
            for (const std::string& s : channel(ch)) expected.push_back(s);
        // The loop leaves the last channel current, so the engine must select channel 0 again
        // before it asks for the scene it keeps in s_p3DCommon.
        expected.push_back("ChangeCurrentTargetChannel(0)");
        expected.push_back("Get3DCommon@0");
        EXPECT_EQ(pRender->calls, expected);
        EXPECT_EQ(CRenderLibrary::param.hMainWnd, CCptDrawCommand::s_h3DWnd);
        // 1.7777778 is 16 divided by 9 as a float.
        EXPECT_EQ(CRenderLibrary::param.aspect, 1.7777778f);
        EXPECT_EQ(CRenderLibrary::param.vramLimiter, 0);
        EXPECT_EQ(CRenderLibrary::param.loadThreadCount, 4);
        // 536870912 is 512 times 1024 times 1024.
        EXPECT_EQ(CRenderLibrary::param.texLoadBufferSize, 536870912);
        CCptDrawCommand::FinalizeGloabal();
        // The renderer has been deleted by now; only its address is compared.
        EXPECT_EQ(CRenderLibrary::released.back(), pRender);
        EXPECT_EQ(CCptDrawCommand::s_p3DRender, nullptr);
    }
}

TEST_F(CGlobalTest, TheRealRenderLibraryBesideTheProgramIsCreatedSetUpAndReleased)
{
    // The engine looks for the library once per process, as CTest runs
    // each case. Its own folder is the program's: its function log goes
    // there.
    std::filesystem::create_symlink(KW_RENDER_LIBRARY, m_strProgram + "/libLumora3DRender.so");
    // Made before the library is loaded, since the log that is read back at the end of the test is
    // looked for here.
    std::filesystem::create_directories(m_strProgram + "/Log/Render");
    CCptDrawCommand::INITIALIZE_INFO info;
    Setup(info, u"");
    // Two channels are prepared, so channel 1 can be selected below.
    info.nRenderMaxChannel = 2;
    CCptDrawCommand::InitializeGlobal(&info);
    ASSERT_NE(CCptDrawCommand::s_p3DRender, nullptr);
    EXPECT_EQ(CCptDrawCommand::s_3DEngineFlag, 1);
    ASSERT_NE(CCptDrawCommand::s_p3DCommon, nullptr);
    CLumora3DRender* pRender = CCptDrawCommand::s_p3DRender;
    EXPECT_EQ(pRender->ChangeCurrentTargetChannel(1), 1);
    // In the real library each of the two channels has its own scene, and the engine holds the one
    // of channel 0.
    EXPECT_NE(pRender->Get3DCommon(), CCptDrawCommand::s_p3DCommon);
    EXPECT_EQ(pRender->CheckMode_RequestDraw(-1), 1);
    // Channel numbers run from 0 to 3, so 4 is refused with 0.
    EXPECT_EQ(pRender->ChangeCurrentTargetChannel(4), 0);
    EXPECT_NE(pRender->GetStopWatch(0), nullptr);
    // An output of this process, nothing installed by a caller, is given
    // one of the library's renderers too (its log shows two creations).
    RenderCreateInfo output{};
    // The renderer is released in the same statement; it is made only for the second creation
    // entry in the log.
    ReleaseLumora3DRender(KwCreateOutputRenderer(&output));

    // The ring queries now answer the library's ring, not the system
    // library's own.
    Ren_OpenGL_InitGlError();
    // The error is added on the system library's side, yet the count stays 0, because the question
    // is now answered from the render library's ring.
    Ren_OpenGL_AddGlError(0x505);
    EXPECT_EQ(Ren_OpenGL_GetGlErrorCount(), 0);
    EXPECT_EQ(GetVram_DedicatedVidmemKb(), 0);

    CCptDrawCommand::FinalizeGloabal();
    EXPECT_EQ(CCptDrawCommand::s_p3DRender, nullptr);
    // Hands the queries back to the system library and empties its ring, so the error added above
    // is not left behind.
    KwSetLumora3DRenderExtras(nullptr);
    Ren_OpenGL_InitGlError();

    // Read only after the shutdown, because the release and end entries are written then. All
    // files in the folder are joined, so the test needs no log file name.
    std::string text;
    for (const auto& e : std::filesystem::directory_iterator(m_strProgram + "/Log/Render")) {
        std::ifstream in(e.path(), std::ios::binary);
        text += std::string(std::istreambuf_iterator<char>(in), {});
    }
    // These entries must appear in this order, with others allowed between them. The second
    // MakeTargetChannel is that of channel 1, after channel 0 has been fully prepared.
    std::vector<std::string> order = {"CreateLumora3DRender()", "Init() Success", "MakeTargetChannel()",
                                      "SetPreviewWindow()", "Remove3DScene()", "MakeTargetChannel()",
                                      "ReleaseLumora3DRender()", "End!!"};
    size_t at = 0;
    for (const std::string& s : order) {
        SCOPED_TRACE(s);
        // The search resumes at the start of the last match, not behind it. That works because no
        // entry in the list is followed by an equal one; a repeated neighbour would match the same
        // place twice.
        at = text.find(s, at);
        ASSERT_NE(at, std::string::npos) << text;
    }
    const size_t nFirst = text.find("CreateLumora3DRender()");
    // First and last place differ, so there are at least two creations. The next check finds the
    // last one right after the first, so there are exactly two: the engine's and the output's.
    ASSERT_NE(nFirst, text.rfind("CreateLumora3DRender()")) << text;
    EXPECT_EQ(text.find("CreateLumora3DRender()", nFirst + 1), text.rfind("CreateLumora3DRender()")) << text;
}

TEST_F(CGlobalTest, CreatingAgainReattachesLiveCommandsAndJournals)
{
    KwSetLumora3DRenderLibrary(&CRenderLibrary::Create, &CRenderLibrary::Release);
    // The command exists before there is any engine, so it starts without a scene and has to be
    // given one when the engine is created.
    CCptDrawCommand cmd;
    EXPECT_EQ(cmd.GetLayerCtrl()->Get3DCommon(), nullptr);
    CLogLines log;
    CCptDrawCommand::Create3DEngine();
    ASSERT_EQ(CRenderLibrary::made.size(), 1u);
    EXPECT_EQ(cmd.GetLayerCtrl()->Get3DCommon(), &CRenderLibrary::made[0]->scene);
    // Creating again replaces the engine: the first renderer is released, and the live command
    // must point at the new scene, not the deleted one.
    CCptDrawCommand::Create3DEngine();
    ASSERT_EQ(CRenderLibrary::made.size(), 2u);
    ASSERT_EQ(CRenderLibrary::released.size(), 1u);
    EXPECT_EQ(cmd.GetLayerCtrl()->Get3DCommon(), &CRenderLibrary::made[1]->scene);
    std::vector<std::u16string> journal;
    for (const auto& s : log.lines)
        if (s.rfind(u"Command|", 0) == 0) journal.push_back(s);
    // Create3DEngine runs Delete3DEngine inside itself, so the delete pair stands between its own
    // start and end lines. That holds even for the first creation, when there is nothing to
    // delete.
    const std::vector<std::u16string> once = {u"Command|Create3DEngine()|001", u"Command|Delete3DEngine()|001",
                                              u"Command|Delete3DEngine() = End|001",
                                              u"Command|Create3DEngine() = End|001"};
    std::vector<std::u16string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(journal, twice);
    // Called after the journal has been collected, so its own lines don't disturb the comparison.
    // It also takes the scene away from the live command.
    CCptDrawCommand::Delete3DEngine();
    EXPECT_EQ(cmd.GetLayerCtrl()->Get3DCommon(), nullptr);
}

TEST_F(CGlobalTest, AnInstalledEngineIsKeptAndNeverReleased)
{
    // A working library is installed on purpose: its empty lists below then prove that the engine
    // did not turn to it.
    KwSetLumora3DRenderLibrary(&CRenderLibrary::Create, &CRenderLibrary::Release);
    // This renderer lives on the stack and belongs to the test. Passing it to the library's
    // Release would delete an object that was never made with new.
    CRecordingRender own;
    CCptDrawCommand::Set3DEngine(&own, &own.scene);
    CCptDrawCommand cmd;
    // A command made after the engine was installed picks up the scene when it is constructed.
    EXPECT_EQ(cmd.GetLayerCtrl()->Get3DCommon(), &own.scene);
    CCptDrawCommand::INITIALIZE_INFO info;
    Setup(info, u"");
    CCptDrawCommand::InitializeGlobal(&info);
    EXPECT_TRUE(CRenderLibrary::made.empty());
    EXPECT_EQ(CCptDrawCommand::s_p3DRender, &own);
    // Shutting down forgets the installed engine and detaches the live command, but leaves the
    // renderer itself to its owner.
    CCptDrawCommand::FinalizeGloabal();
    EXPECT_TRUE(CRenderLibrary::released.empty());
    EXPECT_EQ(CCptDrawCommand::s_p3DRender, nullptr);
    EXPECT_EQ(cmd.GetLayerCtrl()->Get3DCommon(), nullptr);
}

TEST_F(CGlobalTest, TheDummyInputIsTheOpaqueColourBars)
{
    CCptDrawCommand::ResetDummyInputVideo();
    // The pointer is fetched once and used to the end: setting and resetting change the contents
    // of this one buffer, not the buffer object.
    CKWFrameBuffer* pFb = CCptDrawCommand::GetDummpyInputVideo();
    // IsBuffer answers true when there is no picture, as the checks at the end of the test show,
    // so false is the good result here.
    ASSERT_FALSE(pFb->IsBuffer());
    ASSERT_EQ(pFb->GetWidth(), 1920u);
    ASSERT_EQ(pFb->GetHeight(), 1080u);
    // Colours are written as alpha, red, green, blue, and the leading FF means opaque. A 75%
    // channel is BF, or 191, which is three quarters of 255 rounded down.
    const struct {
        const char* what;
        int x, y;
        DWORD argb;
    } points[] = {
        {"left grey", 100, 100, 0xFF666666},      {"75% white", 343, 300, 0xFFBFBFBF},
        {"75% yellow", 549, 300, 0xFFBFBF00},     {"75% cyan", 755, 300, 0xFF00BFBF},
        {"75% green", 961, 300, 0xFF00BF00},      {"75% magenta", 1167, 300, 0xFFBF00BF},
        {"75% red", 1373, 300, 0xFFBF0000},       {"75% blue", 1579, 300, 0xFF0000BF},
        {"right grey", 1800, 300, 0xFF666666},    {"100% cyan", 100, 680, 0xFF00FFFF},
        {"100% blue", 1800, 680, 0xFF0000FF},     {"100% yellow", 100, 770, 0xFFFFFF00},
        {"100% red", 1800, 770, 0xFFFF0000},      {"black", 400, 1000, 0xFF000000},
        {"100% white", 800, 1000, 0xFFFFFFFF},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.what);
        // Pixels lie row by row, 1920 to a row, so the point 343, 300 is at index 300 * 1920 + 343
        // = 576343. The size checks above keep every index inside the buffer.
        EXPECT_EQ(pFb->GetBufferDWord()[size_t(p.y) * 1920 + p.x], p.argb);
    }
    // A copy of the caller's picture is independent of it.
    CKWFrameBuffer own(4, 2, 1);
    own.GetBufferDWord()[0] = 0x80112233;
    CCptDrawCommand::SetDummyInputVideo(&own);
    // Changing the source after the call shows whether the dummy holds its own pixels: it must
    // still read the old value.
    own.GetBufferDWord()[0] = 0;
    ASSERT_EQ(pFb->GetWidth(), 4u);
    EXPECT_EQ(pFb->GetBufferDWord()[0], 0x80112233u);

    // The built-in picture's address and size are kept, so that it can be installed again at the
    // end.
    const BYTE* pData = nullptr;
    size_t cbData = 0;
    ASSERT_TRUE(KwFindEngineResource(IDR_PNG_DUMMY_INPUT_VIDEO, &pData, &cbData));
    KwSetEngineResource(IDR_PNG_DUMMY_INPUT_VIDEO, nullptr, 0);
    CCptDrawCommand::ResetDummyInputVideo();
    // With no resource the reset leaves an empty buffer; the old 4 by 2 picture does not stay.
    EXPECT_TRUE(pFb->IsBuffer());
    // Three bytes that are no PNG must end the same way as a missing resource.
    const BYTE notPng[] = {1, 2, 3};
    KwSetEngineResource(IDR_PNG_DUMMY_INPUT_VIDEO, notPng, sizeof notPng);
    CCptDrawCommand::ResetDummyInputVideo();
    EXPECT_TRUE(pFb->IsBuffer());
    // TearDown does not restore resources, so the test does it itself. It also has to happen
    // before notPng, a local array, goes out of scope.
    KwSetEngineResource(IDR_PNG_DUMMY_INPUT_VIDEO, pData, cbData);
}

} // namespace
