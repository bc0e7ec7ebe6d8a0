// The rendering controller's plug-ins: the folder they come from, the
// checks before a library's code runs, the slot rules of each kind, the
// log blocks, the video-input command record and the release order. The
// fakes are small libraries built with the tests; each reports its calls.
#include "scene3d/QGLSys4_6_64/plugins/QglPlugins.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "platform/gl/KwGLTestContext.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"
#include "scene3d/QGLSys4_6_64/scene/QglScene.h"
#include "scene3d/QGLSys4_6_64/script/QglScriptReader.h"
#include "scene3d/tests/QglTestSupport.h"

namespace {

// Calls in the order the fakes reported them, across all libraries. Tests empty it just before the
// step they look at, then compare the whole list, so an extra call fails as well as a missing one.
std::vector<std::string> s_calls;
// The last command a fake received; each new one overwrites it.
VideoInputCommand s_command;

} // namespace

// C linkage gives the plain name the fake libraries look for, and default visibility keeps the
// symbol open to the dynamic linker even in a build that hides symbols. The text is copied, so the
// fake's pointer need not outlive the call.
extern "C" __attribute__((visibility("default"))) void QglFakeRecord(const char* pszCall)
{
    s_calls.push_back(pszCall);
}

// Copies the record by value, because the sender's own record may be gone by the time a test reads
// the fields.
extern "C" __attribute__((visibility("default"))) void QglFakeCommand(const VideoInputCommand* p)
{
    s_command = *p;
}

namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::string>;

const std::string s_loaded = "Plugin loaded -------------------------\n";
const std::string s_footer = "---------------------------------------\n";

// Gives each test an empty plug-in folder, one controller and an empty call list. A test puts
// fakes into the folder with Put, installs them through p, and compares s_calls and the text in
// m_debugger.
class QglPluginTest : public qgltest::CQglRootFixture {
protected:
    QglPluginTest() : m_plugins("qgl-plugins")
    {
        NewFolder();
        // The factory returns the interface; the cast is needed because tests set and read the
        // controller's own fields.
        p = static_cast<CqglRendCtrl*>(qglGetRender());
        s_calls.clear();
    }
    // A test that releases the controller itself sets p to nullptr, which keeps it from being
    // deleted twice here. The null folder brings back the default for whatever test runs next.
    ~QglPluginTest() override
    {
        if (p) qglDeleteRender(p);
        qglSetPluginFolder(nullptr);
    }
    // A plug-in folder never used before in this process: the libraries
    // of most kinds stay loaded after their controller, and the loader
    // would hand back a library already open under the same path.
    void NewFolder()
    {
        // Static, so the count runs on over all tests in the process: f1, f2, f3 and so on, with
        // no path handed out twice.
        static int s_nFolders = 0;
        m_folder = m_plugins.Path() / ("f" + std::to_string(++s_nFolders));
        fs::create_directories(m_folder);
        EXPECT_EQ(qglSetPluginFolder(m_folder.c_str()), 0);
    }
    // A fake built with the tests, under the file name given.
    void Put(const char* pszFake, const char* pszFile)
    {
        // The file name decides much of a test: its extension selects the plug-in kind and its
        // first letter the place in the search. copy_file throws when the target exists, so a name
        // can be used once per folder.
        fs::copy_file(fs::path(QGL_FAKE_PLUGIN_DIR) / (std::string(pszFake) + ".so"), m_folder / pszFile);
    }
    void Clear()
    {
        m_debugger.clear();
        s_calls.clear();
    }
    // Builds the text expected for one loaded plug-in. Block("Virtual Video Output Channel 2",
    // "strnone") gives the header, the channel line, "strnone", "strnone description" and the
    // footer. A null channel leaves its line out. pszTag is for fakes whose description starts
    // with another word than their name, such as "shader" with "shd".
    static std::string Block(const char* pszChannel, const char* pszName, const char* pszTag = nullptr)
    {
        if (!pszTag) pszTag = pszName;
        std::string s = s_loaded;
        if (pszChannel) s += std::string(pszChannel) + "\n";
        return s + pszName + "\n" + pszTag + " description\n" + s_footer;
    }

    // Parent of all the numbered folders of one test. As a member it lives until the destructor
    // body has released the controller.
    lm3dtest::CTempFolder m_plugins;
    fs::path m_folder;
    CqglRendCtrl* p = nullptr;
};

// Front channel 2 selects the plug-in, while back channel 3 and the last argument 4 travel with
// the query. That is the same 134 that QueryVideoInput(2, 3, 4) yields in the operations test
// further down.
TEST_F(QglPluginTest, ASceneHandsItsVideoLayerChannelsToTheVideoInputQuery)
{
    Put("vin", "v.qglvideoctrl");
    ASSERT_EQ(p->InstallVideoInputPlugin(2, nullptr, 0), 0);
    CqglScene scene(p, GL_RGBA);
    scene.m_nFrontVideoLayer = 2;
    scene.m_nBackVideoLayer = 3;
    s_calls.clear();
    // No clear colour: nothing is cleared, and the answer is 0.
    EXPECT_EQ(scene.ClearBackground(8, 9, 4), 0);
    EXPECT_EQ(s_calls, Calls {"vin.Query(134)"});
}

// Null selects the default folder. Relative paths are refused with -1 and must leave the setting
// alone, which the last line checks against the folder read before the two refused calls.
TEST(QglPluginFolderTest, OnlyAnAbsoluteFolderIsTakenAndTheDefaultSitsBesideTheLibrary)
{
    EXPECT_EQ(qglSetPluginFolder(nullptr), 0);
    const fs::path folder = QglPluginFolder();
    EXPECT_TRUE(folder.is_absolute());
    EXPECT_EQ(folder.filename(), "QGLPlugins");
    EXPECT_EQ(qglSetPluginFolder("QGLPlugins"), -1);
    EXPECT_EQ(qglSetPluginFolder("../x"), -1);
    EXPECT_EQ(fs::path(QglPluginFolder()), folder);
}

// The log lines are compared whole, spelling and spaces included, so a changed wording in the
// controller has to be changed here as well.
TEST_F(QglPluginTest, AnEmptyFolderLogsEachKindsNotInstalledLine)
{
    p->InstallShaderPlugins();
    EXPECT_EQ(p->InstallControlPlugins(), -1);
    EXPECT_EQ(m_debugger, "-- Not installed Shader for QGL -- \n-- Not installed control plugin for QGL -- \n");
    Clear();
    EXPECT_EQ(p->InstallSerialPlugin(nullptr, 0), -1);
    EXPECT_EQ(p->InstallStreamPlugin(1, nullptr, 0), -1);
    EXPECT_EQ(p->InstallVideoInputPlugin(1, "vin", 0), -1);
    EXPECT_EQ(p->InstallPeripheralPlugin(1, nullptr, 0), -1);
    EXPECT_EQ(p->FindCameraPlugin("camA", 0), nullptr);
    EXPECT_EQ(m_debugger, "-- Not installed Serial driver for QGL -- \n-- Not installed Streaming for QGL -- \n"
                          "-- Not installed Video Input Control for QGL -- \n"
                          "-- Not installed Pheripheral device for QGL -- \n"
                          "-- Not installed Plugin-Camera for QGL -- \n");
    // Results without plug-ins.
    EXPECT_EQ(p->SerialTransfer(2, 3), -2);
    // The answers without a plug-in differ by operation: -2 for a transfer, 0 for a request, -1
    // for a channel command and nullptr for a shader lookup. Callers tell them apart by these
    // values.
    EXPECT_EQ(p->SerialRequest(1, 2, 3), 0);
    EXPECT_EQ(p->SendChannelCommand(1, "x"), -1);
    EXPECT_EQ(p->FindShaderPlugin("0123456789abcdef"), nullptr);
}

// The failing library is named to come first. Its error does not end the search: the next file is
// tried, and the install as a whole answers 0.
TEST_F(QglPluginTest, AControlPluginFailingInitializeIsLoggedAndUnloadedAndTheNextLoads)
{
    Put("ctlfail", "a.qglcontrol");
    Put("ctl", "b.qglcontrol");
    Put("shd", "s.qglshader");
    p->InstallShaderPlugins();
    EXPECT_EQ(p->InstallControlPlugins(), 0);
    EXPECT_EQ(m_debugger, Block(nullptr, "shader", "shd") + "Plugin failed -------------------------\nctlfail\n"
                              "ctlfail description\n初期化に失敗しました。\n" + s_footer + Block(nullptr, "ctl"));
    // Terminate and Release follow even though Initialize failed, so a plug-in must stand being
    // terminated half set up. The shader reports nothing while loading, hence no entry for it.
    EXPECT_EQ(s_calls, (Calls {"ctlfail.Initialize", "ctlfail.Terminate", "ctlfail.Release", "ctl.Initialize"}));
    // Only the plug-in that initialised is kept, so later notifications do not reach the unloaded
    // one.
    ASSERT_EQ(p->m_controlPlugins.size(), 1u);
    s_calls.clear();
    p->NotifyControlPluginsSceneChanged();
    EXPECT_EQ(s_calls, Calls {"ctl.SceneChanged"});

    // Sixteen different bytes, so a swapped or shortened comparison shows. Changing only the last
    // byte from 15 to 0 must already make the lookup miss.
    uint8_t id[16] = {0xA5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    CqglShaderPlugin* pShader = p->FindShaderPlugin(id);
    ASSERT_NE(pShader, nullptr);
    EXPECT_STREQ(pShader->m_pszName, "shader");
    id[15] = 0;
    EXPECT_EQ(p->FindShaderPlugin(id), nullptr);
}

TEST_F(QglPluginTest, AnExtensionSectionReachesItsShaderPlugin)
{
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    Put("shd", "s.qglshader");
    p->InstallShaderPlugins();
    // The GUID text names the same sixteen bytes as the id array in the test above. The first
    // three groups are little-endian numbers: 030201a5 is stored as A5 01 02 03, 0504 as 04 05 and
    // 0706 as 06 07; the remaining digits follow in written order.
    const std::string strHead = "$Object a\nExtension {030201a5-0504-0706-0809-0a0b0c0d0e0f}\n";
    // The loose braces in the body would upset a parser that tried to read it, so they show that
    // the body is left to the plug-in. Object b stands on the closing line to check where reading
    // resumes.
    const std::string strScript = strHead + "whatever } the { plug-in reads\nEndExtension $Object b\n$Object c\n";
    const std::string strPath = (Root() / "ext.qgl").string();
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // reader opens it. Binary mode keeps the byte offsets equal to those in the string.
    std::ofstream(strPath, std::ios::binary) << strScript;
    CqglScene scene(p, GL_BGRA);
    {
        // The reader lives only in this block. The checks below therefore show that the objects
        // and the listener belong to the scene and outlast the reader.
        CqglScriptReader reader(&scene, p);
        s_calls.clear();
        ASSERT_EQ(reader.LoadScript(p, &scene, strPath.c_str()), 0) << m_debugger;
    }
    // The body starts on the line after the GUID list; reading goes on
    // after "EndExtension" on its line.
    EXPECT_EQ(s_calls, Calls {"shd.Extend(" + std::to_string(strHead.size()) + ")"});
    EXPECT_NE(scene.FindObject("b"), nullptr);
    EXPECT_NE(scene.FindObject("c"), nullptr);
    // Loading the section registered one listener, and through it the scene's AdvanceFrame reaches
    // the plug-in.
    ASSERT_EQ(scene.m_nListeners, 1);
    s_calls.clear();
    scene.AdvanceFrame();
    EXPECT_EQ(s_calls, Calls {"shd.AdvanceFrame"});
}

// A plug-in can demand RGBA or BGRA order. Each row sets up a controller, offers one or two files
// and checks which plug-in stays, which calls it got and what pixel format the controller ends
// with.
TEST_F(QglPluginTest, StreamComponentOrderAgainstTheStartUpPixelType)
{
    const std::string refusal = "** ストリーミングクラスが要求しているRGBAコンポーネントタイプと異なります。\n"
                                "** このストリーミングクラスは使えません。\n";
    struct Case {
        // Goes into m_bComponentOrder. With 1 the controller takes over the plug-in's order, as in
        // the second row, where RGBA becomes BGRA. With 0 the format is fixed and a plug-in of the
        // other order is sent back, as in the first row.
        int bChooses;         // start-up pixel type 0
        uint32_t nFormat;
        // Goes into m_bStream and decides whether SwitchOn or SwitchOff comes after SetChannel.
        // The strnone fake records neither.
        int bSwitch;
        const char* pszFirst;
        // Null when the first file is expected to load and no second one is needed.
        const char* pszSecond;
        uint32_t nFormatAfter;
        const char* pszLoaded;
        Calls calls;
    } cases[] = {
        {0, GL_RGBA, 0, "strbgra", "strrgba", GL_RGBA, "strrgba",
         {"strbgra.Create", "strbgra.Initialize(7)", "strbgra.SetChannel(3)", "strbgra.Terminate",
          "strbgra.Release", "strrgba.Create", "strrgba.Initialize(7)", "strrgba.SetChannel(3)", "strrgba.SwitchOff"}},
        {1, GL_RGBA, 0, "strbgra", nullptr, GL_BGRA, "strbgra",
         {"strbgra.Create", "strbgra.Initialize(7)", "strbgra.SetChannel(3)", "strbgra.SwitchOff"}},
        {1, GL_BGRA, 1, "strrgba", nullptr, GL_RGBA, "strrgba",
         {"strrgba.Create", "strrgba.Initialize(7)", "strrgba.SetChannel(3)", "strrgba.SwitchOn"}},
        {0, GL_BGRA, 1, "strnone", nullptr, GL_BGRA, "strnone",
         {"strnone.Create", "strnone.Initialize(7)", "strnone.SetChannel(3)"}},
        // SetChannel follows a failed Initialize too.
        {0, GL_RGBA, 0, "strfail", "strnone", GL_RGBA, "strnone",
         {"strfail.Create", "strfail.Initialize(7)", "strfail.SetChannel(3)", "strfail.Terminate",
          "strfail.Release", "strnone.Create", "strnone.Initialize(7)", "strnone.SetChannel(3)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszFirst);
        // Some fakes occur in more than one row, so each row needs paths that were not opened
        // before.
        NewFolder();
        Put(c.pszFirst, "a.qglstream");
        if (c.pszSecond) Put(c.pszSecond, "b.qglstream");
        // Each row has a controller of its own, because the three fields below must be set before
        // the install and the format may change during it.
        CqglRendCtrl* pCtrl = static_cast<CqglRendCtrl*>(qglGetRender());
        pCtrl->m_bComponentOrder = c.bChooses;
        pCtrl->m_nPixelFormat = c.nFormat;
        pCtrl->m_bStream = c.bSwitch;
        // Drops what the previous row's release left in the log and the call list.
        Clear();
        // The last argument arrives as Initialize(7). Channels count from 1 and slots from 0, so
        // channel 3 is found in m_streamPlugins[2].
        EXPECT_EQ(pCtrl->InstallStreamPlugin(3, nullptr, 7), 0);
        EXPECT_EQ(s_calls, c.calls);
        EXPECT_EQ(pCtrl->m_nPixelFormat, c.nFormatAfter);
        ASSERT_NE(pCtrl->m_streamPlugins[2], nullptr);
        EXPECT_STREQ(static_cast<CqglStreamPlugin*>(pCtrl->m_streamPlugins[2]->pObject)->m_pszName, c.pszLoaded);
        // True for the first row alone. The second strbgra row has no second file and its plug-in
        // is accepted; strfail is dropped for its failed Initialize, which must not produce the
        // refusal text.
        const bool bRefused = std::string(c.pszFirst) == "strbgra" && c.pszSecond;
        EXPECT_EQ(m_debugger.find(refusal) != std::string::npos, bRefused);
        // The fixture deletes only p, so the row's controller has to be released here.
        qglDeleteRender(pCtrl);
    }
}

// A name in the second argument restricts the search to the plug-in that reports it. The file
// names a and b fix the order in which the two libraries are opened.
TEST_F(QglPluginTest, LoadingIntoAnOccupiedStreamChannelReleasesTheOldOneBeforeCreatingTheNew)
{
    Put("strnone", "a.qglstream");
    Put("strrgba", "b.qglstream");
    p->m_nPixelFormat = GL_RGBA;
    EXPECT_EQ(p->InstallStreamPlugin(2, "strnone", 0), 0);
    EXPECT_EQ(m_debugger, Block("Virtual Video Output Channel 2", "strnone"));
    s_calls.clear();
    EXPECT_EQ(p->InstallStreamPlugin(2, "strrgba", 0), 0);
    // The first file is tried again too: the old plug-in goes as soon as a
    // library opens, and the name check then sends this one back.
    EXPECT_EQ(s_calls, (Calls {"strnone.Terminate", "strnone.Release", "strnone.Create", "strnone.Release",
                               "strrgba.Create", "strrgba.Initialize(0)", "strrgba.SetChannel(2)",
                               "strrgba.SwitchOff"}));
    // 44 is the answer of the stream fake now in the channel, passed through by the controller.
    EXPECT_EQ(p->SendChannelCommand(2, "cmd"), 44);
    // Stream channels run from 1 to 32 and peripheral ones from 1 to 16. The values 0, 33 and 17
    // lie just outside and are refused, even though stream files are there to load.
    EXPECT_EQ(p->InstallStreamPlugin(0, nullptr, 0), -1);
    EXPECT_EQ(p->InstallStreamPlugin(33, nullptr, 0), -1);
    EXPECT_EQ(p->InstallPeripheralPlugin(17, nullptr, 0), -1);
}

// Fills the folder with files that must be passed over and one that must load, y.QGLSTREAM. The
// install still answers 0, so a bad file does not end the search.
TEST_F(QglPluginTest, BrokenLibrariesAreSkippedAndTheExtensionMatchesInAnyCase)
{
    Put("strnorel", "a.qglstream");
    Put("strnull", "b.qglstream");
    std::ofstream("" + (m_folder / "x.qglstream").string()) << "not a library";
    // A directory with a matching extension, to check that the name alone does not make it a
    // candidate.
    fs::create_directories(m_folder / "d.qglstream");
    Put("strnone", "y.QGLSTREAM");
    // Here the extension is .bak; the .qglstream in the middle of the name does not count.
    Put("strrgba", "z.qglstream.bak");
    // A link to a working library, under a name that sorts before all the others. No strrgba call
    // is expected below, so links are not followed.
    fs::create_symlink(fs::path(QGL_FAKE_PLUGIN_DIR) / "strrgba.so", m_folder / "0.qglstream");
    Clear();
    EXPECT_EQ(p->InstallStreamPlugin(1, nullptr, 0), 0);
    // Only the broken library whose entries are whole ran any code.
    EXPECT_EQ(s_calls, (Calls {"strnull.CreateNull", "strnone.Create", "strnone.Initialize(0)",
                               "strnone.SetChannel(1)"}));
    EXPECT_STREQ(static_cast<CqglStreamPlugin*>(p->m_streamPlugins[0]->pObject)->m_pszName, "strnone");
}

TEST_F(QglPluginTest, VideoInputChannelsAreCheckedBeforeAnySearch)
{
    Put("vin", "v.qglvideoctrl");
    // Counts how often the plug-in folder was listed. Comparing it before and after a call shows
    // whether the call was decided without a search.
    const int nListings = QglPluginListingCountForTest();
    EXPECT_EQ(p->InstallVideoInputPlugin(0, "vin", 0), -1);
    EXPECT_EQ(p->InstallVideoInputPlugin(17, "vin", 0), -1);
    EXPECT_EQ(m_debugger, "** Invalid video ch no. 0\n** Invalid video ch no. 17\n");
    EXPECT_EQ(QglPluginListingCountForTest(), nListings);
    Clear();
    EXPECT_EQ(p->InstallVideoInputPlugin(4, "vin", 9), 0);
    EXPECT_EQ(m_debugger, Block("Virtual Video Input Channel 4", "vin"));
    EXPECT_EQ(s_calls, (Calls {"vin.Initialize(9)", "vin.SetChannel(4)"}));
    Clear();
    // The occupied channel is noticed before the folder is read, and the plug-in already there
    // stays. The count below is up by one only, for the successful install. A stream channel
    // behaves differently: there the old plug-in makes way for the new one.
    EXPECT_EQ(p->InstallVideoInputPlugin(4, "vin", 9), -1);
    EXPECT_EQ(m_debugger, "** Already assigned video control 4\n");
    EXPECT_EQ(QglPluginListingCountForTest(), nListings + 1);
    // Names are compared with case, unlike file extensions: "VIN" does not match "vin", and
    // channel 5, slot 4, stays empty.
    EXPECT_EQ(p->InstallVideoInputPlugin(5, "VIN", 9), -1);
    EXPECT_EQ(p->m_videoInputPlugins[4], nullptr);
}

TEST_F(QglPluginTest, VideoInputOperationsFillTheCommandRecordAndAnswerByKind)
{
    Put("vin", "v.qglvideoctrl");
    ASSERT_EQ(p->InstallVideoInputPlugin(2, nullptr, 0), 0);
    // Holds the values 0x40 to 0x63, each once, so bytes copied from a wrong offset cannot match
    // by chance.
    uint8_t source[36];
    for (int i = 0; i < 36; ++i) source[i] = static_cast<uint8_t>(0x40 + i);
    // Reads four bytes at any offset; memcpy avoids an unaligned access through an int pointer.
    auto Int = [&](int n) { int32_t v; std::memcpy(&v, source + n, 4); return v; };
    // Looks at the record by byte offset and not by field, so the checks fix its memory layout, on
    // which the plug-in libraries depend.
    auto Bytes = [](const VideoInputCommand& c, int nOffset, int n) {
        return std::string(reinterpret_cast<const char*>(&c) + nOffset, n);
    };
    const std::string src(reinterpret_cast<const char*>(source), 36);

    // Fields expected to be 0 would look right in a record that never arrived. The fill makes such
    // a case fail.
    std::memset(&s_command, 0xEE, sizeof s_command);
    EXPECT_EQ(p->SendVideoInputBlock(2, source), 77);
    EXPECT_EQ(s_command.nZero, 0);
    // Source bytes 20 to 35 go to offset 260 and bytes 8 to 15 to offset 280. With the three
    // integers from 0, 4 and 16, all 36 bytes of the block are accounted for.
    EXPECT_EQ(Bytes(s_command, 260, 16), src.substr(20, 16));
    EXPECT_EQ(Bytes(s_command, 280, 8), src.substr(8, 8));
    EXPECT_EQ(s_command.nSource0, Int(0));
    EXPECT_EQ(s_command.nSource4, Int(4));
    EXPECT_EQ(s_command.nSource16, Int(16));
    EXPECT_EQ(s_command.nE, 0);

    EXPECT_EQ(p->SendVideoInputBlockUnit(2, source, 5, 6), 77);
    // The third argument, 5, fills both nA and nB, while nC and fD are set to 1. The unit number 6
    // lands in nE, which is 0 for the variants without a unit.
    EXPECT_EQ(s_command.nA, 5);
    EXPECT_EQ(s_command.nB, 5);
    EXPECT_EQ(s_command.nC, 1);
    EXPECT_EQ(s_command.fD, 1.0f);
    EXPECT_EQ(Bytes(s_command, 280, 8), src.substr(8, 8));
    EXPECT_EQ(s_command.nSource16, Int(16));
    EXPECT_EQ(s_command.nE, 6);

    const std::string strLong(300, 'q');
    EXPECT_EQ(p->SendVideoInputText(2, strLong.c_str(), 1, 2, 3, 4.5f), 77);
    // Of 300 characters 255 are kept and a terminator follows, so a longer text is cut and does
    // not run into the fields behind it.
    EXPECT_EQ(std::string(s_command.szText), strLong.substr(0, 255));
    // 1 + 2 * 10 + 3 * 100 = 321, so one check covers the three values and their order.
    EXPECT_EQ(s_command.nA + s_command.nB * 10 + s_command.nC * 100, 321);
    EXPECT_EQ(s_command.fD, 4.5f);
    EXPECT_EQ(s_command.nE, 0);

    EXPECT_EQ(p->SendVideoInputTextUnit(2, "t", 8, 9), 77);
    EXPECT_STREQ(s_command.szText, "t");
    // The text variant with a unit carries its value 8 in nB and the unit 9 in nE.
    EXPECT_EQ(s_command.nB, 8);
    EXPECT_EQ(s_command.nValue, 0);
    EXPECT_EQ(s_command.nE, 9);

    EXPECT_EQ(p->SendVideoInputValues(2, 1, 2, 3, 0.5f), 77);
    EXPECT_STREQ(s_command.szText, "");
    EXPECT_EQ(s_command.nValue, 0);

    // The fake's area is {1, 100, 60, 30, 20}.
    const int expected[] = {-1, 30, 70, 20, 40, -1};
    // Kind 1 is the 30 and kind 3 the 20, as stored. Kind 2 is 100 - 30 = 70 and kind 4 is 60 - 20
    // = 40. Kinds 0 and 5 lie outside the range and give -1.
    for (int nKind = 0; nKind <= 5; ++nKind) EXPECT_EQ(p->GetVideoInputArea(2, nKind), expected[nKind]) << nKind;
    EXPECT_EQ(p->QueryVideoInput(2, 3, 4), 134);
    EXPECT_EQ(p->BindVideoInput(2), 502);
    s_calls.clear();
    p->ActivateVideoInput(2, 0);
    p->DeactivateVideoInput(2, 0);
    // Channel 2 holds no stream plug-in here, so the command goes to the video input, whose fake
    // answers 55.
    EXPECT_EQ(p->SendChannelCommand(2, "go"), 55);
    EXPECT_EQ(s_calls, (Calls {"vin.Active", "vin.Deactive", "vin.go"}));

    // Channel 1 is valid but empty, 0 and 17 are out of range. All three get the same answer, -9,
    // except from the area query, which uses -1.
    for (int nChannel : {1, 0, 17}) {
        EXPECT_EQ(p->SendVideoInputBlock(nChannel, source), -9);
        EXPECT_EQ(p->SendVideoInputText(nChannel, "x", 0, 0, 0, 0), -9);
        EXPECT_EQ(p->SendVideoInputBlockUnit(nChannel, source, 0, 0), -9);
        EXPECT_EQ(p->SendVideoInputTextUnit(nChannel, "x", 0, 0), -9);
        EXPECT_EQ(p->SendVideoInputValues(nChannel, 0, 0, 0, 0), -9);
        EXPECT_EQ(p->QueryVideoInput(nChannel, 0, 0), -9);
        EXPECT_EQ(p->GetVideoInputArea(nChannel, 1), -1);
    }
}

TEST_F(QglPluginTest, BindVideoInputWithoutAPluginResetsTheTextureMatrix)
{
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    glMatrixMode(GL_TEXTURE);
    // Makes the texture matrix differ from identity, since a reset could not be seen otherwise.
    glScalef(2, 3, 4);
    // Without a plug-in the channel number itself comes back.
    EXPECT_EQ(p->BindVideoInput(3), 3);
    GLint nMode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &nMode);
    EXPECT_EQ(nMode, GL_MODELVIEW);
    GLfloat m[16];
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    // In a 4 by 4 matrix stored as 16 values the diagonal is at 0, 5, 10 and 15, the multiples of
    // 5.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f);
}

TEST_F(QglPluginTest, CameraPluginsAreFoundByNameFirstAndFillSixteenSlots)
{
    Put("cam", "c.qglcamera");
    void* h = p->FindCameraPlugin("camA", 3);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(m_debugger, Block("Plugin Camera Control No. 0", "camA", "cam"));
    const int nListings = QglPluginListingCountForTest();
    // A camera already loaded under that name is returned again without reading the folder, even
    // though the second argument has changed from 3 to 4.
    EXPECT_EQ(p->FindCameraPlugin("camA", 4), h);
    EXPECT_EQ(QglPluginListingCountForTest(), nListings);
    // The lookup minds case, so "cama" misses the loaded camera, costs one folder listing and
    // finds nothing there either.
    EXPECT_EQ(p->FindCameraPlugin("cama", 4), nullptr);
    EXPECT_EQ(QglPluginListingCountForTest(), nListings + 1);
    // A null name does not reuse a loaded camera: each call takes the next free slot. Fifteen
    // calls fill slots 1 to 15 from the one file, and the call after them finds no room.
    for (int i = 1; i < 16; ++i) EXPECT_NE(p->FindCameraPlugin(nullptr, i), nullptr) << i;
    EXPECT_EQ(p->FindCameraPlugin(nullptr, 16), nullptr);
    EXPECT_EQ(p->GetCameraPluginCount(), 16);
    EXPECT_EQ(p->GetCameraPluginHandle(0), h);
    EXPECT_STREQ(p->GetCameraPluginName(15), "camA");
    EXPECT_EQ(p->GetCameraPluginHandle(16), nullptr);
    EXPECT_EQ(p->CallCameraPlugin(h, 1, 2), 122);
    // A null handle is answered with 0 and reaches no plug-in.
    EXPECT_EQ(p->CallCameraPlugin(nullptr, 1, 2), 0);
}

TEST_F(QglPluginTest, StreamModeWordComesFromTheChannelsPluginAndIsSharedByControllers)
{
    Put("strnone", "s.qglstream");
    ASSERT_EQ(p->InstallStreamPlugin(3, nullptr, 0), 0);
    CqglRendCtrl* pOther = static_cast<CqglRendCtrl*>(qglGetRender());
    // nChannel is a slot index from 0, so index 2 means the plug-in installed on channel 3.
    // nBefore is the word put in place first; only the row with an empty slot below 16 is expected
    // to hand it back.
    const struct { const char* what; int nChannel; int bKey; int32_t nBefore, nMode; } cases[] = {
        {"plug-in, key output off", 2, 0, 0, 21},
        {"plug-in, key output on", 2, 1, 0, 20},
        {"no plug-in: the word stays", 0, 0, 7, 7},
        {"channel index 16 and up", 16, 0, 0, 1},
        {"last channel", 31, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The word survives from row to row, so it is set afresh each time.
        QglSetStreamMode(c.nBefore);
        p->m_nOutputChannel = c.nChannel;
        p->m_bKeyOutput = c.bKey;
        EXPECT_EQ(p->AskStreamMode(), c.nMode);
        EXPECT_EQ(QglStreamMode(), c.nMode);
    }
    // The word is the process's: the other controller sees the last answer
    // and a channel of its own without a plug-in keeps it.
    pOther->m_nOutputChannel = 2;
    EXPECT_EQ(pOther->AskStreamMode(), 1);
    qglDeleteRender(pOther);
    // The word outlives both controllers; 0 keeps the last answer from reaching later tests.
    QglSetStreamMode(0);
}

// Loads one plug-in of each kind, then compares the complete call list and the complete log of the
// release. Moving any release step in the controller shows in one or both.
TEST_F(QglPluginTest, ReleaseOfAControllerHoldingEveryKindFollowsTheReleaseSteps)
{
    Put("shd", "s.qglshader");
    Put("ctl", "c.qglcontrol");
    Put("ser", "s.qglserial");
    Put("strnone", "s.qglstream");
    Put("vin", "v.qglvideoctrl");
    Put("per", "p.qglperipheral");
    Put("cam", "c.qglcamera");
    p->InstallShaderPlugins();
    ASSERT_EQ(p->InstallControlPlugins(), 0);
    ASSERT_EQ(p->InstallSerialPlugin("ser", 1), 0);
    EXPECT_EQ(static_cast<CqglSerialPlugin*>(p->m_pSerialPlugin->pObject)->m_bFlag, 0);
    // With the plug-in loaded the same call gives 6; an empty controller answers -2.
    EXPECT_EQ(p->SerialTransfer(2, 3), 6);
    EXPECT_EQ(p->SerialRequest(1, 2, 3), 6);
    ASSERT_EQ(p->InstallStreamPlugin(5, nullptr, 2), 0);
    ASSERT_EQ(p->InstallVideoInputPlugin(3, "vin", 3), 0);
    ASSERT_EQ(p->InstallPeripheralPlugin(6, "per", 4), 0);
    ASSERT_NE(p->FindCameraPlugin("camA", 5), nullptr);
    // The installs have left calls and log blocks behind; only those of the release are to be
    // compared.
    Clear();
    qglDeleteRender(p);
    // Tells the fixture's destructor that the controller is gone.
    p = nullptr;
    // The order is that of the release steps and not of the installs: video input, stream, serial,
    // control, peripheral, camera, shader. The shader plug-in gets Release without a Terminate
    // before it.
    EXPECT_EQ(s_calls, (Calls {"vin.Terminate", "vin.Release", "strnone.Terminate", "strnone.Release",
                               "ser.Terminate", "ser.Release", "ctl.Terminate", "ctl.Release", "per.Terminate",
                               "per.Release", "cam.Terminate", "cam.Release", "shd.Release"}));
    // The numbers are slot indexes: video channel 3 is logged as 2 and stream channel 5 as 4.
    // These two lines end without a line break, so the next text follows directly.
    EXPECT_EQ(m_debugger, "Release started\nVIN plugin Release\nVIN plugin 2 releaseVINTXC Release\n"
                          "OUT plugin Release\nOUT plugin 4 releaseCTRL plugin Release\nPLGCAM plugin Release\n"
                          "RDC Release\nSHADER Release\nFX Release\nRelease Finish\n"
                          "qglDeleteRender ++++++++++++++++++++++++++++++++++++++++\n\n");
}

} // namespace
