// The 3D server's customer transition mode on a real rendering controller
// (Mesa): a transition folder written by the test, the next channel, and
// clip files opened by name as a video-input plug-in opens them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/File.h"
#include "platform/FileMapping.h"
#include "platform/gl/KwPlatformGL.h"
#include "scene3d/QGLSys4_6_64/plugins/QglPlugins.h"
#include "scene3d/QGLSys4_6_64/render/QglImage.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"
#include "scene3d/QGLSys4_6_64/sdk/QglPluginSdk.h"
#include "scene3d/QGLSys4_6_64/render/QglVirtualScene.h"
#include "scene3d/tests/QglTestSupport.h"
#include "scene3d/tests/YqLogLines.h"
#include "scene3d/yqSystem16_64/YqMappedClip.h"
#include "scene3d/yqSystem16_64/YqRenderPort.h"
#include "scene3d/yqSystem16_64/YqSvrCore.h"
#include "scene3d/yqSystem16_64/YqSvrCtrl.h"
#include "scene3d/yqSystem16_64/YqSystem.h"

using yqtest::ClearLines;
using yqtest::Collect;

namespace {

// These tests read the texts without any newline at their end.
std::vector<std::string> Texts() { return yqtest::Texts(true); }
bool Has(const std::string& s) { return yqtest::Has(s, true); }
bool HasPrefix(const std::string& s) { return yqtest::HasPrefix(s, true); }

namespace fs = std::filesystem;


// A box textured by Target01.tga, the four target images, the playing
// group (index 0) and the four triggers the mode fires.
std::string Script(bool bTransition)
{
    std::string s;
    for (int i = 1; i <= (bTransition ? 4 : 1); ++i)
        s += "$Image Target0" + std::to_string(i) + ".tga\nPlaceHolder {16, 16}\n";
    s += "$DispAttr m\nPolygonMode {polygon}\nTextureMap {Target01.tga, 1}\n"
         "$Camera cam\n"
         "$Object box\nAttribute {m}\nPosition {0, 0, -5}\nKeyFrame {0, 0, 0, -5}\n"
         "InterpolationType {Linear}\nKeyFrame {60, 6, 0, -5}\n"
         "Vertices {4}\n{-10,-10,0, 0,0,1}\n{10,-10,0, 0,0,1}\n{10,10,0, 0,0,1}\n"
         "{-10,10,0, 0,0,1}\nTextureUV {4}\n{0,0}\n{1,0}\n{1,1}\n{0,1}\n"
         "SurfaceType QUADS\nSurface {1}\n{0,1,2,3}\n"
         "$Hierarchy\nRoot box\n$AnimationGroups\n";
    const char* const groups[] = {"play", "FG_ON", "BG_ON", "BACK_ORDER", "BACK_N_ORDER"};
    for (const char* g : groups)
        s += std::string("GroupName {") + g + "}\nCaption " + g + "\nChannel {box}\nStartFrame {0}\nEndFrame {60}\n";
    return s;
}

class YqWbxTest : public qgltest::CQglRootFixture {
protected:
    YqWbxTest()
    {
        ClearLines();
        char sz[4096];
        if (::getcwd(sz, sizeof sz)) m_strOldDirectory = sz;
        // Relative folders are found from the directory the server was
        // made in.
        EXPECT_EQ(::chdir(Root().c_str()), 0);
        fs::create_directories(Root() / "plugins");
        qglSetPluginFolder((Root() / "plugins").c_str());
        m_hWnd = KwCreateMessageTarget(lm3dtest::RunName(u"YqWbx").c_str(), u"",
                                       [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        KwGLSetPresenter(m_hWnd, 640, 480, [](const uint8_t*, int, int) {});
        m_params.hWnd = m_hWnd;
        m_params.nWidth = 640;
        m_params.nHeight = 480;
        m_params.fDisplayValue = 640.0f / 480.0f;
        std::strncpy(m_params.szLogFile, (Root() / "yq.log").c_str(), sizeof m_params.szLogFile - 1);
        m_params.pfnLogCallback = Collect;
    }
    ~YqWbxTest() override
    {
        if (m_pServer) ReleaseYQServerExWBX(m_pServer);
        KwGLSetPresenter(m_hWnd, 640, 480, nullptr);
        DestroyWindow(m_hWnd);
        qglSetPluginFolder(nullptr);
        if (!m_strOldDirectory.empty()) {
            EXPECT_EQ(::chdir(m_strOldDirectory.c_str()), 0);
        }
    }
    // Writes the folder: the named transition scripts (a null text: a
    // broken one) and the video script when bVideo.
    void WriteFolder(const fs::path& dir, const std::vector<std::pair<std::string, const char*>>& transitions,
                     bool bVideo)
    {
        fs::create_directories(dir);
        for (const auto& [name, pszText] : transitions)
            std::ofstream(dir / name, std::ios::binary) << (pszText ? std::string(pszText) : Script(true));
        if (bVideo) std::ofstream(dir / "v.ex_video", std::ios::binary) << Script(false);
    }
    CyqSvrCtrl* Make()
    {
        m_pServer = static_cast<CyqSvrCtrl*>(CreateYQServerExWBX(&m_params));
        m_pServer->m_strHeartbeatName = lm3dtest::RunName(u"YQS_Perf_wbx");
        return m_pServer;
    }
    // A server started on the folder "trans" with two transitions.
    CyqSvrCtrl* Start()
    {
        WriteFolder(Root() / "trans", {{"a.ex_trans", nullptr}, {"b.ex_trans", nullptr}}, true);
        Make();
        const char* pszFolder = "trans";
        EXPECT_EQ(m_pServer->WbxInitialize(0, &pszFolder), 1) << m_debugger;
        EXPECT_EQ(m_pServer->WbxGetTransitionCount(), 2) << testing::PrintToString(Texts());
        return m_pServer;
    }
    CqglImage* Image(CqglScene* pScene, const char* pszTag)
    {
        for (int i = 0; i < m_pServer->GetImageCount(pScene); ++i) {
            QGL_IMAGE_ENTRY* p = m_pServer->GetImageEntry(pScene, i);
            if (p && std::strcmp(p->szName, pszTag) == 0) return static_cast<CqglImage*>(p->pImage);
        }
        return nullptr;
    }

    YQ_SYSTEM_PARAMS m_params {};
    HWND m_hWnd = nullptr;
    CyqSvrCtrl* m_pServer = nullptr;
    std::string m_strOldDirectory;
};

TEST_F(YqWbxTest, InitializeLoadsTheFolder)
{
    struct Case {
        const char* pszName;
        std::vector<std::pair<std::string, const char*>> transitions;
        bool bVideo;
        int nCount;
        int nVideos;
        std::vector<std::string> lines; // each a line's start
    };
    const Case cases[] = {
        {"two and a video", {{"b.ex_trans", nullptr}, {"a.EX_TRANS", nullptr}}, true, 2, 6, {}},
        {"empty", {}, false, 0, 0, {"** Cannnot find *.ex_trans file", "** Cannnot find *.ex_video file"}},
        {"broken first", {{"a.ex_trans", "$Object {{{"}, {"b.ex_trans", nullptr}}, true, 1, 6,
         {"-- Loading Failed  QGL file "}},
        {"broken later", {{"a.ex_trans", nullptr}, {"b.ex_trans", "$Object {{{"}}, true, 1, 6,
         {"** Loading Failed  QGL file "}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        const fs::path dir = Root() / ("f" + std::to_string(n++));
        WriteFolder(dir, c.transitions, c.bVideo);
        CyqSvrCtrl* p = m_pServer ? m_pServer : Make();
        ClearLines();
        const std::string strFolder = dir.string();
        const char* pszFolder = strFolder.c_str();
        EXPECT_EQ(p->WbxInitialize(0, &pszFolder), 1) << m_debugger;
        // The server's log starts with its first initialisation, which
        // comes after this line.
        if (n > 1) {
            EXPECT_TRUE(Has("--- yq-Server ExWBX Initializing ---"));
        }
        EXPECT_EQ(p->WbxGetTransitionCount(), c.nCount) << testing::PrintToString(Texts());
        for (int i = 0; i < c.nCount; ++i) EXPECT_NE(p->WbxGetTransitionScene(i), nullptr);
        EXPECT_EQ(p->WbxGetTransitionScene(c.nCount), nullptr);
        std::vector<CqglScene*> videos;
        for (int v = 1; v <= 6; ++v)
            if (p->Wbx().videos[v]) videos.push_back(p->Wbx().videos[v]);
        std::sort(videos.begin(), videos.end());
        EXPECT_EQ(std::unique(videos.begin(), videos.end()) - videos.begin(), c.nVideos);
        for (const std::string& s : c.lines) EXPECT_TRUE(HasPrefix(s)) << s << testing::PrintToString(Texts());
        if (c.nCount == 0) {
            // Setting up with no transition scene leaves nothing to play.
            EXPECT_EQ(p->WbxSetTransition(0, 0, 30, 1, 2, 3, 4, 0), 1);
            EXPECT_EQ(p->WbxPlayTransition(), 0);
            EXPECT_EQ(p->WbxGetTransitionStatus(), 0);
        }
    }
    // The files are taken in byte order of their names.
    const std::string strFirst = (Root() / "f3" / "a.ex_trans").string();
    EXPECT_TRUE(HasPrefix("Local Scene Loading " + strFirst));
    // A path too long for the rendering thread's record is not sent cut.
    const fs::path deep = Root() / std::string(120, 'd');
    WriteFolder(deep, {{"a.ex_trans", nullptr}}, true);
    ClearLines();
    const std::string strDeep = deep.string();
    const char* pszDeep = strDeep.c_str();
    EXPECT_EQ(m_pServer->WbxInitialize(0, &pszDeep), 1);
    EXPECT_EQ(m_pServer->WbxGetTransitionCount(), 0);
    EXPECT_EQ(m_pServer->Wbx().videos[1], nullptr);
    EXPECT_TRUE(Has("-- Loading Failed  QGL file " + (deep / "a.ex_trans").string() + "-- "));
    EXPECT_TRUE(Has("** Loading Failed  QGL file " + (deep / "v.ex_video").string()));
    EXPECT_FALSE(HasPrefix("Local Scene Loading"));
    // The process's directory stays where it was.
    char sz[4096];
    ASSERT_NE(::getcwd(sz, sizeof sz), nullptr);
    EXPECT_EQ(fs::path(sz), fs::path(Root()));
}

TEST_F(YqWbxTest, SetTransitionMapsInputsAndFiresTriggers)
{
    // Output channel 2 is a flipped picture; 3 is not.
    m_params.outputs[1].nKind = 1;
    CyqSvrCtrl* p = Start();
    CqglScene* pFirst = p->WbxGetTransitionScene(0);

    ClearLines();
    EXPECT_EQ(p->WbxSetTransition(2, 0, 60, 3, 2, 3, 4, 0), 1);
    EXPECT_TRUE(Has("* index(0<2<2) is invalid at Ex_SetTransition()"));
    EXPECT_TRUE(Has("* Modify index = 0"));
    EXPECT_EQ(p->Wbx().pTransition, pFirst);
    EXPECT_FLOAT_EQ(p->Wbx().fSpeed, 0.5f);
    p->WaitRendering();
    p->WaitRendering();
    for (const char* psz : {"AuxAssign Target03.tga to AUX3CH.", "AuxAssign Target01.tga to AUX2CH.",
                            "AuxAssign Target02.tga to AUX3CH.", "AuxAssign Target04.tga to AUX4CH."})
        EXPECT_TRUE(Has(psz)) << psz << testing::PrintToString(Texts());
    // The triggers as the rendering thread issued them.
    for (const char* psz : {"FG_ON", "BG_ON", "BACK_ORDER"})
        EXPECT_TRUE(HasPrefix(std::string("Issued trigger2perex ") + psz + ":(0.000000%-100.000000%)")) << psz;
    EXPECT_FALSE(HasPrefix("Issued trigger2perex BACK_N_ORDER"));
    const float flip[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    struct Target {
        const char* pszTag;
        const float* pMatrix;
    };
    for (const Target& t : {Target {"Target01.tga", flip}, Target {"Target02.tga", identity},
                            Target {"Target03.tga", identity}}) {
        SCOPED_TRACE(t.pszTag);
        CqglImage* pImage = Image(pFirst, t.pszTag);
        ASSERT_NE(pImage, nullptr);
        float m[16];
        pImage->GetTextureMatrix(m);
        EXPECT_EQ(std::vector<float>(m, m + 16), std::vector<float>(t.pMatrix, t.pMatrix + 16));
    }

    // Speeds, and the start position that every transition but 1 is set to.
    struct Case {
        int nTransition;
        int nFrames;
        float fSpeed;
        bool bStart;
    };
    for (const Case& c : {Case {0, 0, 30.0f, true}, Case {1, 1, 30.0f, false}, Case {0, -5, 30.0f, true}}) {
        SCOPED_TRACE(c.nTransition);
        ClearLines();
        EXPECT_EQ(p->WbxSetTransition(c.nTransition, 0, c.nFrames, 0, 1, 1, 0, 2), 1);
        p->WaitRendering();
        EXPECT_FLOAT_EQ(p->Wbx().fSpeed, c.fSpeed);
        EXPECT_EQ(p->Wbx().pTransition, p->WbxGetTransitionScene(c.nTransition));
        EXPECT_EQ(HasPrefix("Issued trigger2perex 0:(0.000000%-0.000000%)"), c.bStart)
            << testing::PrintToString(Texts());
        // Without a foreground or background input neither is mapped.
        EXPECT_FALSE(HasPrefix("AuxAssign Target03.tga"));
        EXPECT_FALSE(HasPrefix("AuxAssign Target04.tga"));
    }
    ClearLines();
    EXPECT_EQ(p->WbxPlayTransition(), 1);
    p->WaitRendering();
    EXPECT_TRUE(HasPrefix("Issued trigger2perex 0:(0.000000%-100.000000%)")) << testing::PrintToString(Texts());
    EXPECT_GE(p->WbxGetTransitionStatus(), 0);
}

TEST_F(YqWbxTest, VideoNumbersAndAssignments)
{
    CyqSvrCtrl* p = Start();
    CqglScene* pVideo3 = p->Wbx().videos[3];
    ASSERT_NE(pVideo3, nullptr);
    EXPECT_EQ(p->WbxAssignVideo(3, 7, 2), 1);
    p->WaitRendering();
    EXPECT_EQ(Image(pVideo3, "Target01.tga")->m_nVideoInput, 2);
    EXPECT_EQ(p->WbxAssignVideoByName(4, "other.tga", 5), 1);
    p->WaitRendering();
    EXPECT_EQ(Image(p->Wbx().videos[4], "Target01.tga")->m_nVideoInput, 5);
    EXPECT_EQ(p->WbxBindVideo(1, 2), 1);
    EXPECT_EQ(p->WbxAddBindVideo(1, 5, 0), 1);
    // Numbers outside the six video scenes name no scene: nothing is done
    // (they were followed as addresses).
    for (int nVideo : {0, 7, 99, -1}) {
        EXPECT_EQ(p->WbxAssignVideo(nVideo, 0, 2), 0) << nVideo;
        EXPECT_EQ(p->WbxAssignVideoByName(nVideo, "Target01.tga", 2), 0) << nVideo;
        EXPECT_EQ(p->WbxBindVideo(1, nVideo), 0) << nVideo;
        EXPECT_EQ(p->WbxAddBindVideo(1, nVideo, 0), 0) << nVideo;
    }
    p->WaitRendering();
}

TEST_F(YqWbxTest, NextChannelBeginsAndEndsOnce)
{
    CyqSvrCtrl* p = Start();
    ClearLines();
    EXPECT_EQ(p->WbxEndNext(), 0);
    EXPECT_TRUE(Has("*Notyet begin rendering for NEXT."));
    // Channel 2 shows video scene 2 before, the next scene while begun,
    // and video scene 2 again after.
    EXPECT_EQ(p->WbxBindVideo(2, 2), 1);
    p->WaitRendering();
    const YQ_OUTPUT_CHANNEL& channel2 = p->Core()->m_channels[1];
    EXPECT_EQ(channel2.nCount, 1);
    EXPECT_EQ(channel2.bindings[0].pScene, p->Wbx().videos[2]);
    EXPECT_EQ(p->WbxBeginNext(p->Wbx().videos[1]), 1);
    EXPECT_TRUE(Has("Ex.Begin Next"));
    p->WaitRendering();
    EXPECT_EQ(channel2.bindings[0].pScene, p->Wbx().videos[1]);
    EXPECT_EQ(p->WbxBeginNext(p->Wbx().videos[1]), 0);
    EXPECT_TRUE(Has("*Notyet finish rendering for NEXT."));
    EXPECT_EQ(p->WbxEndNext(), 1);
    EXPECT_TRUE(Has("Ex.End Next"));
    p->WaitRendering();
    EXPECT_EQ(channel2.nCount, 1);
    EXPECT_EQ(channel2.bindings[0].pScene, p->Wbx().videos[2]);
    EXPECT_TRUE(Has("Set current channel-bag NEXT")) << testing::PrintToString(Texts());
    EXPECT_TRUE(Has("Set current channel-bag MAIN"));
    EXPECT_EQ(p->WbxEndNext(), 0);
}

// Opens a clip as a video-input plug-in does: by name, mapping the file.
std::string ReadClip(const char* pszName)
{
    int fd = -1;
    uint64_t nSize = 0;
    if (YqOpenMappedClip(pszName, &fd, &nSize) != 1) return "(none)";
    void* pView = KwMapViewOfFile(fd, nSize, FALSE);
    std::string s = pView ? std::string(static_cast<const char*>(pView), nSize) : "(no view)";
    if (pView) KwUnmapViewOfFile(pView, nSize);
    ::close(fd);
    return s;
}

TEST_F(YqWbxTest, MappedClipsOpenByName)
{
    CyqSvrCtrl* p = Start();
    std::ofstream(Root() / "clip.bin", std::ios::binary) << "clip bytes";
    std::ofstream(Root() / "empty.bin", std::ios::binary);
    const std::string strClip = (Root() / "clip.bin").string();
    const std::string strEmpty = (Root() / "empty.bin").string();
    EXPECT_EQ(ReadClip("YQEXWBX_VSF_mapping_0"), "(none)");

    ClearLines();
    EXPECT_EQ(p->WbxSetMappedClip(0, strClip.c_str(), 0), 1);
    EXPECT_TRUE(Has("file view " + strClip + " mapped as YQEXWBX_VSF_mapping_0"));
    EXPECT_TRUE(Has("Set MovieClip to Input CH0.(YQEXWBX_VSF_mapping_0)"));
    EXPECT_EQ(ReadClip("YQEXWBX_VSF_mapping_0"), "clip bytes");
    // Shared with nobody while it is set.
    CFile other;
    const std::u16string strClip16(strClip.begin(), strClip.end());
    EXPECT_FALSE(other.Open(strClip16.c_str(), CFile::modeRead | CFile::shareDenyNone));

    struct Case {
        int nChannel;
        std::string strPath;
        std::string strLine;
    };
    for (const Case& c : {Case {1, (Root() / "missing.bin").string(), "** " + (Root() / "missing.bin").string() +
                                                                          " cannot open"},
                          Case {2, strEmpty, ""}, Case {16, strClip, ""}, Case {-1, strClip, ""}}) {
        SCOPED_TRACE(c.nChannel);
        ClearLines();
        testing::internal::CaptureStdout();
        EXPECT_EQ(p->WbxSetMappedClip(c.nChannel, c.strPath.c_str(), 0), 0);
        const std::string strOut = testing::internal::GetCapturedStdout();
        // An empty file has no mapping; that line goes to the standard output.
        EXPECT_EQ(strOut, c.strPath == strEmpty ? "** object YQEXWBX_VSF_mapping_2 cannot map\n" : "");
        if (!c.strLine.empty()) {
            EXPECT_TRUE(Has(c.strLine)) << testing::PrintToString(Texts());
        }
        EXPECT_EQ(ReadClip(("YQEXWBX_VSF_mapping_" + std::to_string(c.nChannel)).c_str()), "(none)");
    }

    EXPECT_EQ(p->WbxDeleteMappedClip(0), 1);
    EXPECT_TRUE(Has("Ex_DeleteMemMapedClip ch=0"));
    EXPECT_EQ(ReadClip("YQEXWBX_VSF_mapping_0"), "(none)");
    EXPECT_TRUE(other.Open(strClip16.c_str(), CFile::modeRead | CFile::shareDenyNone));
    other.Close();
    EXPECT_EQ(p->WbxDeleteMappedClip(16), 1);

    // The release with no server closes every mapping of the process.
    EXPECT_EQ(p->WbxSetMappedClip(5, strClip.c_str(), 0), 1);
    EXPECT_EQ(ReadClip("YQEXWBX_VSF_mapping_5"), "clip bytes");
    EXPECT_EQ(ReleaseYQServerExWBX(nullptr), 1);
    EXPECT_EQ(ReadClip("YQEXWBX_VSF_mapping_5"), "(none)");
}

// A plug-in thread opening the clip while the caller sets and deletes it
// sees the whole file or no clip, never a closed or half-made entry.
TEST_F(YqWbxTest, ClipsOpenWhileTheyAreReplaced)
{
    CyqSvrCtrl* p = Start();
    std::ofstream(Root() / "clip.bin", std::ios::binary) << "clip bytes";
    std::ofstream(Root() / "other.bin", std::ios::binary) << "other clip";
    const std::string strClip = (Root() / "clip.bin").string();
    const std::string strOther = (Root() / "other.bin").string();
    std::atomic<bool> bStop {false};
    std::atomic<int> nSeen {0};
    std::atomic<int> nWrong {0};
    std::thread reader([&] {
        while (!bStop) {
            const std::string s = ReadClip("YQEXWBX_VSF_mapping_7");
            if (s == "clip bytes" || s == "other clip") ++nSeen;
            else if (s != "(none)") ++nWrong;
        }
    });
    for (int i = 0; i < 300; ++i) {
        // Set again without a delete: the second closes the first's file.
        // A file a reader still holds cannot be opened again (it is shared
        // with nobody), so these may be refused; the table stays whole.
        p->WbxSetMappedClip(7, strClip.c_str(), 0);
        p->WbxSetMappedClip(7, strOther.c_str(), 0);
        p->WbxDeleteMappedClip(7);
    }
    bStop = true;
    reader.join();
    bStop = false;
    std::thread last([&] {
        while (!bStop) {
            const std::string s = ReadClip("YQEXWBX_VSF_mapping_7");
            if (s == "clip bytes") ++nSeen;
            else if (s != "(none)") ++nWrong;
        }
    });
    EXPECT_EQ(p->WbxSetMappedClip(7, strClip.c_str(), 0), 1);
    while (nSeen == 0) std::this_thread::yield();
    bStop = true;
    last.join();
    EXPECT_EQ(nWrong, 0);
    p->WbxDeleteMappedClip(7);
}

// A video-input plug-in of the test program: handed a mapping name, it
// opens the clip by that name and keeps the bytes it read.
class CClipReaderFake : public CqglVideoInputPlugin {
public:
    CClipReaderFake()
    {
        m_pszName = "clipfake";
        m_pszDescription = "";
    }
    int Initialize(void*, CqglVirtualRender*, intptr_t) override { return 0; }
    void Terminate() override {}
    int Command(VideoInputCommand* p) override
    {
        if (p->nA == CyqRenderPort::kVioSetClip && p->nB == 16) m_strRead = ReadClip(p->szText);
        return 0;
    }
    int Query(int, intptr_t, intptr_t) override { return 0; }
    void OnBeginFrame() override {}
    void OnAfterClear() override {}
    void OnBeforePresent() override {}
    void SetChannel(int) override {}
    void OnEndFrame() override {}
    void GetArea(int32_t* p, int) override { std::fill(p, p + 8, 0); }
    int BindInput(int) override { return 0; }
    int SendCommand(const char*, int) override { return 0; }

    std::string m_strRead;
};

// The plug-in table is the rendering thread's: the fake goes in and out
// from its frame callback.
CqglRendCtrl* s_pController = nullptr;
PluginRecord* s_pInstall = nullptr;
std::atomic<bool> s_bInstall {false};
std::atomic<bool> s_bInstalled {false};

int InstallFromFrame(int)
{
    if (s_bInstall != s_bInstalled) {
        PluginRecord*& r = s_pController->m_videoInputPlugins[2];
        r = s_bInstall ? s_pInstall : nullptr;
        s_bInstalled = s_bInstall.load();
    }
    return 1;
}

TEST_F(YqWbxTest, APluginReadsTheClipItIsHanded)
{
    CyqSvrCtrl* p = Start();
    std::ofstream(Root() / "clip.bin", std::ios::binary) << "clip bytes";
    const std::string strClip = (Root() / "clip.bin").string();
    CClipReaderFake fake;
    PluginRecord record {nullptr, &fake, nullptr, nullptr};
    s_pController = static_cast<CqglRendCtrl*>(p->Core()->m_render.Render());
    s_pInstall = &record;
    p->SetFrameCallback(InstallFromFrame);
    s_bInstall = true;
    while (!s_bInstalled) p->WaitRendering();
    // Clip channel 3 is video input 3.
    EXPECT_EQ(p->WbxSetMappedClip(3, strClip.c_str(), 0), 1);
    p->WaitRendering();
    p->WaitRendering();
    EXPECT_EQ(fake.m_strRead, "clip bytes");
    EXPECT_TRUE(Has("SetClip YQEXWBX_VSF_mapping_3 at ch.3")) << testing::PrintToString(Texts());
    s_bInstall = false;
    while (s_bInstalled) p->WaitRendering();
    p->SetFrameCallback(nullptr);
    p->WbxDeleteMappedClip(3);
}

} // namespace
