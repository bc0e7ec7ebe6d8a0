// The rendering controller driven through its interface, as the 3D server
// drives it: a scene script written here with an image, a textured shape
// and an animation group, frames presented to the window's presenter or
// handed to a stream plug-in, captures into off-screen targets, the record
// file and the custom cameras.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gl/KwPlatformGL.h"
#include "scene3d/QGLSys4_6_64/plugins/QglPlugins.h"
#include "scene3d/QGLSys4_6_64/render/QglLog.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"
#include "scene3d/QGLSys4_6_64/scene/QglNodes.h"
#include "scene3d/QGLSys4_6_64/scene/QglScene.h"
#include "scene3d/tests/QglTestSupport.h"

namespace {

namespace fs = std::filesystem;

// The counter stands still until a test moves it; 1000 ticks a second.
class CSteppedClock : public qgltest::CFixedClock {
public:
    // At 1000 ticks a second one tick is a millisecond, so a test that adds 2000 moves the clock
    // on by two seconds.
    int64_t QueryPerformanceCounter() override { return m_nTicks; }
    int64_t QueryPerformanceFrequency() override { return 1000; }
    int64_t m_nTicks = 0;
};

// A stream plug-in of the test program: it takes the frames when asked
// to and says what it was handed.
class CStreamFake : public CqglStreamPlugin {
public:
    CStreamFake()
    {
        m_pszName = "fake";
        m_pszDescription = "";
        m_nComponentOrder = 0;
        // The published size and aspect are 16:9 while the test window is 4:3. A projected aspect
        // of 1.78 or 1.33 therefore tells whose values a frame was rendered with.
        m_nWidth = 1920;
        m_nHeight = 1080;
        m_fAspect = 16.0f / 9.0f;
    }
    int Initialize(void*, CqglVirtualRender*, intptr_t) override { return 0; }
    void Terminate() override {}
    int StartOutput(int n) override
    {
        m_nStartValue = n;
        // 77 is a marker: a test that gets it back from the controller knows that the plug-in's
        // own result was passed through.
        return 77;
    }
    void StopOutput() override {}
    // Taking the frame, it readies its own projection as a real output
    // would.
    int OnBeginFrame(int) override
    {
        // A non-zero mode takes the frame. The projection is reset to identity so that nothing
        // left from an earlier frame is multiplied into the camera's, and the modelview stack is
        // made current again for the drawing that follows.
        if (m_nMode != 0) {
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glMatrixMode(GL_MODELVIEW);
        }
        return m_nMode;
    }
    void OnAfterClear(uint32_t) override {}
    // Keeps the texture names in the order they were handed over. The result comes from
    // m_nPresentResult, so a test can make the output refuse a frame by setting it to 0.
    int OnPresentFrame(uint32_t nTexture) override
    {
        m_presented.push_back(nTexture);
        return m_nPresentResult;
    }
    void SetChannel(int, int) override {}
    void OnEndFrame() override { ++m_nEndFrames; }
    void Reserved10() override {}
    void SwitchOn(int) override {}
    void SwitchOff(int) override {}
    int SendCommand(const char*, int) override { return 0; }
    void Notify() override {}

    // 1 takes the frame away from the window; 0 leaves the presenting to the controller.
    int m_nMode = 1;
    int m_nPresentResult = 1;
    // The last argument of StartOutput, kept so that a test can see what the controller asked for.
    int m_nStartValue = 0;
    int m_nEndFrames = 0;
    std::vector<uint32_t> m_presented;
};

// A quad of 20 x 20 at z = -5 before the camera at the origin, textured
// with an 8 x 8 image; the group moves it 6 along x over 60 frames.
const char* const kScript =
    "$Image img\nPlaceHolder {8, 8}\n"
    "$DispAttr m\nPolygonMode {polygon}\nTextureMap {img, 1}\n"
    "$Camera cam\n"
    "$Object box\nAttribute {m}\nPosition {0, 0, -5}\nKeyFrame {0, 0, 0, -5}\nInterpolationType {Linear}\n"
    "KeyFrame {60, 6, 0, -5}\n"
    "Vertices {4}\n{-10,-10,0, 0,0,1}\n{10,-10,0, 0,0,1}\n{10,10,0, 0,0,1}\n"
    "{-10,10,0, 0,0,1}\nTextureUV {4}\n{0,0}\n{1,0}\n{1,1}\n{0,1}\n"
    "SurfaceType QUADS\nSurface {1}\n{0,1,2,3}\n"
    "$Hierarchy\nRoot box\n"
    "$AnimationGroups\nGroupName {move}\nCaption Move\nChannel {box}\nStartFrame {0}\nEndFrame {60}\n";

// Holds one started controller per test, with its window, presenter and clock. Tests call the
// interface through m_pRender and look at stored fields through m_p, which points to the same
// object. Fake plug-ins live on the stack of the test body, so teardown has to take their records
// out before the controller is deleted.
class QglRenderTest : public qgltest::CQglRootFixture {
protected:
    QglRenderTest()
    {
        KwSetClock(&m_steppedClock);
        // The plug-in folder is one of this run's own and is set before the controller is created
        // or started, so the plug-ins in play are those a test installs itself.
        fs::create_directories(Root() / "plugins");
        qglSetPluginFolder((Root() / "plugins").c_str());
        m_hWnd = KwCreateMessageTarget(lm3dtest::RunName(u"QglRender").c_str(), u"",
                                       [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        // The frame is copied because the pointer belongs to the caller. The size is worked out in
        // size_t, four bytes a pixel. The lambda holds this, so the destructor has to take the
        // presenter away again.
        KwGLSetPresenter(m_hWnd, 640, 480, [this](const uint8_t* p, int w, int h) {
            ++m_nPresented;
            m_lastFrame.assign(p, p + size_t(w) * h * 4);
        });
        m_pRender = qglGetRender();
        m_p = static_cast<CqglRendCtrl*>(m_pRender);
    }
    ~QglRenderTest() override
    {
        // A null hLibrary marks a record made by InstallStream. The fake it points to was a local
        // of the test body and is already gone, so the record is deleted and its slot cleared
        // before qglDeleteRender runs.
        for (PluginRecord*& p : m_p->m_streamPlugins)
            if (p && !p->hLibrary) {
                delete p;
                p = nullptr;
            }
        // The scene is deleted through the controller and so has to go first. A test that loaded
        // none leaves the pointer null.
        if (m_pScene) m_pRender->DeleteScene(m_pScene);
        qglDeleteRender(m_pRender);
        // The presenter captures this fixture, so it is removed before the window and the fixture
        // go away.
        KwGLSetPresenter(m_hWnd, 640, 480, nullptr);
        DestroyWindow(m_hWnd);
        qglSetPluginFolder(nullptr);
    }
    // The controller is started here and not in the constructor because an ASSERT macro returns
    // from its function, which a constructor does not allow. A failure here also keeps the test
    // body from running. The text collected in m_debugger is printed with it.
    void SetUp() override
    {
        ASSERT_EQ(m_pRender->Start(m_hWnd, 640, 480, 640.0f / 480.0f, 1), 0) << m_debugger;
    }
    CqglScene* LoadScene()
    {
        const fs::path path = Root() / "frame.qgl";
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before the controller opens it.
        std::ofstream(path, std::ios::binary) << kScript;
        // Keeping the result in m_pScene hands the scene to the teardown. On a failed load it is
        // null, which the callers assert on.
        m_pScene = m_pRender->CreateSceneFromFile(path.c_str());
        return m_pScene;
    }
    // Channels count from 1 and the array from 0, so channel 21 fills slot 20. The old pointer in
    // the slot is overwritten without being freed, so use a channel once per test. The fake has to
    // outlive the calls the test makes.
    void InstallStream(CStreamFake* pFake, int nChannel = 1)
    {
        m_p->m_streamPlugins[nChannel - 1] = new PluginRecord {nullptr, pFake, nullptr, nullptr};
    }
    // One whole frame in the order the controller expects. The result of EndFrame is kept in
    // m_nEndResult, since the helper itself returns nothing.
    void Frame(int n)
    {
        m_pRender->BeginFrame();
        m_pRender->RenderCurrentSceneAtFrame(n);
        m_nEndResult = m_pRender->EndFrame();
    }
    // Plays the group; a caller holding the box's state sets its speed.
    void PlayMove()
    {
        ASSERT_EQ(m_pRender->PlayAnimationGroupByNameInCurrent("move"), 0);
        auto* pState = static_cast<QGL_ANIM_STATE*>(m_pScene->GetAnimationState(m_pRender->FindObject(m_pScene, "box")));
        ASSERT_NE(pState, nullptr);
        pState->fSpeed = 1;
    }
    float BoxX()
    {
        float m[16] = {};
        EXPECT_EQ(m_pRender->GetNodeMatrixInCurrent(m_pRender->FindObject(m_pScene, "box"), m), 0);
        // OpenGL matrices are stored by column, so element 12 is the translation along x.
        return m[12];
    }
    // The aspect the scene's camera projected with at its last draw.
    float ProjectedAspect()
    {
        float m[16] = {};
        m_pScene->GetProjectionMatrix(m);
        // A perspective matrix has the cotangent of half the field of view in m[5] and the same
        // value divided by the aspect in m[0], so the quotient is the aspect. A view scale other
        // than 1 would be mixed into it.
        return m[5] / m[0];
    }
    // The window's last presented pixel (x, y from the top left), BGRA.
    std::vector<int> Presented(int x, int y) const
    {
        const uint8_t* p = m_lastFrame.data() + (size_t(y) * 640 + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    CSteppedClock m_steppedClock;
    HWND m_hWnd = nullptr;
    CqglVirtualRender* m_pRender = nullptr;
    CqglRendCtrl* m_p = nullptr;
    // Set by LoadScene or by the test itself; the destructor deletes it.
    CqglScene* m_pScene = nullptr;
    int m_nPresented = 0;
    int m_nEndResult = 0;
    std::vector<uint8_t> m_lastFrame;
};

TEST_F(QglRenderTest, SmallOperationsFollowTheirContracts)
{
    CqglScene* pScene = m_pRender->CreateScene("ABC");
    char sz[16];
    std::memset(sz, 'x', sizeof sz);
    // The result counts the closing zero: "ABC" gives 4. With room for 3 bytes the text is cut to
    // "AB" and its zero, which gives 3.
    EXPECT_EQ(m_pRender->GetSceneCaption(pScene, sz, 10), 4);
    EXPECT_STREQ(sz, "ABC");
    std::memset(sz, 'x', sizeof sz);
    EXPECT_EQ(m_pRender->GetSceneCaption(pScene, sz, 3), 3);
    EXPECT_STREQ(sz, "AB");
    m_pRender->DeleteScene(pScene);

    // The cases build on each other. Channel 5 is stored as index 4; 0 and 33 lie outside 1 to 32,
    // are answered with -1 and leave that 4 in place; 32 is the highest accepted and gives 31.
    const struct { int nChannel, nResult, nIndex; } channels[] = {{5, 5, 4}, {0, -1, 4}, {33, -1, 4}, {32, 32, 31}};
    for (const auto& c : channels) {
        EXPECT_EQ(m_pRender->SelectOutputChannel(c.nChannel), c.nResult) << c.nChannel;
        EXPECT_EQ(m_p->m_nOutputChannel, c.nIndex) << c.nChannel;
    }
    // Each call returns what it stored. 8 and 0x10 are turned into 0, and since 0x10 comes after
    // 4, the last case shows that a refused mode clears the former one instead of keeping it.
    const struct { int nMode, nStored; } stereo[] = {{8, 0}, {9, 9}, {0, 0}, {4, 4}, {0x10, 0}};
    for (const auto& c : stereo) {
        EXPECT_EQ(m_pRender->SetStereoMode(c.nMode), c.nStored) << c.nMode;
        EXPECT_EQ(m_p->m_nStereoMode, c.nStored) << c.nMode;
    }
    // The result is the fade step of one frame: 4 frames give 1 / 4 = 0.25. Zero and negative
    // counts give 1, a fade done in a single frame, with no division by zero.
    EXPECT_EQ(m_pRender->SetFadeFrames(0), 1.0f);
    EXPECT_EQ(m_pRender->SetFadeFrames(-3), 1.0f);
    EXPECT_FLOAT_EQ(m_pRender->SetFadeFrames(4), 0.25f);

    m_p->m_nTextureRendererMode = 5;
    // With the automatic choice on, the names 5 and 6 are not taken over: the controller stores
    // its own pair, 2 and 0, and answers 1. With it off the same call stores 5 and 6 and answers
    // 0.
    m_pRender->SetAutomaticOutputTextures(1, 0);
    EXPECT_EQ(m_pRender->SetOutputTextures(5, 6), 1);
    EXPECT_EQ(m_p->m_nPresentTexture, 2u);
    EXPECT_EQ(m_p->m_nBeginTexture, 0u);
    m_pRender->SetAutomaticOutputTextures(0, 0);
    EXPECT_EQ(m_pRender->SetOutputTextures(5, 6), 0);
    EXPECT_EQ(m_p->m_nPresentTexture, 5u);
    EXPECT_EQ(m_p->m_nBeginTexture, 6u);

    int n = 0;
    EXPECT_EQ(m_pRender->ReservedCheck1(nullptr), -1);
    EXPECT_EQ(m_pRender->ReservedCheck6(&n), 0);
    // Components are cut to their low byte, not clamped: 0x180 becomes 0x80, which is returned,
    // and 0x1FF becomes 0xFF, stored as 1.0. 51 is stored as 51 / 255 = 0.2.
    EXPECT_EQ(m_pRender->SetBackgroundColor(0x1FF, 0, 51, 0x180), 0x80);
    EXPECT_FLOAT_EQ(m_p->m_background[0], 1.0f);
    EXPECT_FLOAT_EQ(m_p->m_background[2], 0.2f);
    // The flag is normalised, so 7 is kept and returned as 1.
    EXPECT_EQ(m_pRender->SetSecondStateSet(7), 1);
    EXPECT_EQ(m_p->m_bSecondSet, 1);
    EXPECT_EQ(m_pRender->SetSecondStateSet(0), 0);
    // Without a current scene.
    EXPECT_EQ(m_pRender->SetFirstCameraValue(1.0f, 0), -2);
    // The call by name reports the lack of a current scene as -2, the call by index as -1.
    EXPECT_EQ(m_pRender->PlayAnimationGroupByNameInCurrent("move"), -2);
    EXPECT_EQ(m_pRender->PlayAnimationGroupInCurrent(0, 0, 0), -1);
    EXPECT_EQ(m_pRender->GetNodeMatrixInCurrent(nullptr, nullptr), -1);
    EXPECT_EQ(m_pRender->GetCharacterCount(nullptr), 0);
    EXPECT_EQ(m_pRender->GetCamera(nullptr, 0), nullptr);
}

TEST_F(QglRenderTest, FormatMessageStopsAtTheBufferSize)
{
    // Nothing happens without a buffer.
    m_pRender->FormatMessage("%s", "lost");
    std::vector<char> buffer(4096, 'x');
    m_pRender->SetMessageBuffer(buffer.data());
    const std::string strLong(2000, 'a');
    m_pRender->FormatMessage("%s", strLong.c_str());
    // 511 characters and the closing zero fill 512 bytes. The buffer was filled with 'x', so an
    // 'x' still at index 512 shows that nothing was written past them.
    EXPECT_EQ(std::strlen(buffer.data()), 511u);
    EXPECT_EQ(buffer[512], 'x');
    m_pRender->FormatMessage("%d-%s", 12, "ab");
    EXPECT_STREQ(buffer.data(), "12-ab");
    EXPECT_EQ(m_pRender->SetMessage(strLong.c_str()), 0);
    // The controller's own message is shorter than the formatted one: 2000 characters are cut to
    // 255.
    EXPECT_EQ(std::strlen(m_pRender->GetMessage()), 255u);
}

TEST_F(QglRenderTest, ScriptSceneAndItsEntries)
{
    // A load that fails returns null, and the reason is then read with GetLastResult.
    EXPECT_EQ(m_pRender->CreateSceneFromFile((Root() / "none.qgl").c_str()), nullptr);
    EXPECT_EQ(m_pRender->GetLastResult(), QGL_ERR_LOAD_FILE);
    CqglScene* pScene = LoadScene();
    ASSERT_NE(pScene, nullptr) << m_debugger;
    EXPECT_EQ(pScene->m_pActiveStates, &pScene->m_statesA);
    EXPECT_EQ(m_pRender->GetImageCount(pScene), 1);
    QGL_IMAGE_ENTRY* pImage = m_pRender->GetImageEntry(pScene, 0);
    ASSERT_NE(pImage, nullptr);
    // The script names the image "img"; finding it as "IMG" shows that the lookup ignores case.
    EXPECT_EQ(m_pRender->FindImageEntry(pScene, "IMG"), pImage);
    EXPECT_EQ(m_pRender->GetImageWidth(pImage), 8);
    EXPECT_NE(m_pRender->GetImageTexture(pImage), 0u);
    EXPECT_EQ(m_pRender->GetImageEntry(pScene, 1), nullptr);
    // An external entry is listed but not one's own; an alias is.
    pImage->bExternal = 1;
    EXPECT_EQ(m_pRender->GetImageEntry(pScene, 0), nullptr);
    EXPECT_EQ(m_pRender->GetImageEntryAt(pScene, 0), pImage);
    pImage->bAlias = 1;
    pImage->nOffsetWidth = 3;
    EXPECT_EQ(m_pRender->GetImageEntry(pScene, 0), pImage);
    // For an alias the width comes from nOffsetWidth, here 3, and no longer from the 8 of the
    // image.
    EXPECT_EQ(m_pRender->GetImageWidth(pImage), 3);
    // The flags were changed by hand and are put back, so that the scene is torn down in the form
    // it was loaded in.
    pImage->bExternal = pImage->bAlias = 0;

    EXPECT_EQ(m_pRender->GetAnimationGroupCount(pScene), 1);
    EXPECT_STREQ(m_pRender->GetAnimationGroupCaption(pScene, 0), "Move");
    EXPECT_EQ(m_pRender->GetAnimationGroupCaption(pScene, 1), nullptr);
    EXPECT_EQ(m_pRender->GetCameraCount(pScene), 1);
    EXPECT_NE(m_pRender->GetCameraEntry(pScene, 0), nullptr);
    EXPECT_EQ(m_pRender->GetCameraEntry(pScene, 1), nullptr);
    EXPECT_NE(m_pRender->FindObject(pScene, "box"), nullptr);
    // The scene is checked before the node: no scene gives -2, a scene without a node gives -1.
    EXPECT_EQ(m_pRender->GetNodeMatrix(nullptr, nullptr, nullptr), -2);
    EXPECT_EQ(m_pRender->GetNodeMatrix(pScene, nullptr, nullptr), -1);

    // By-name group operations: missing groups and scenes.
    EXPECT_EQ(m_pRender->PlayAnimationGroupByName(pScene, "nothing"), -1);
    EXPECT_EQ(m_pRender->PlayAnimationGroupByName(nullptr, "move"), -2);
    EXPECT_EQ(m_pRender->PlayAnimationGroup(nullptr, 0, 0, 0), -1);
    EXPECT_EQ(m_pRender->CheckAnimationGroupByName(pScene, "move"), 0);
    EXPECT_EQ(m_pRender->AnimationGroupHook(pScene, 3), -1);
    // The state array follows the second set.
    m_pRender->SetSecondStateSet(1);
    EXPECT_EQ(m_pRender->PlayAnimationGroupByName(pScene, "move"), 0);
    EXPECT_EQ(pScene->m_pActiveStates, &pScene->m_statesB);
    m_pRender->SetSecondStateSet(0);
    EXPECT_EQ(m_pRender->PlayAnimationGroupPartByName(pScene, "move", 50), 0);
    EXPECT_EQ(pScene->m_pActiveStates, &pScene->m_statesA);
    // Half of 0..60: the state ends at 30.
    CqglVirtualObject* pBox = m_pRender->FindObject(pScene, "box");
    auto* pState = static_cast<QGL_ANIM_STATE*>(pScene->GetAnimationState(pBox));
    ASSERT_NE(pState, nullptr);
    EXPECT_EQ(pState->nEnd, 30);
    // The two numbers are percentages cut from the start and the end of 0..60: 10 percent moves
    // the start to 6, and -50 takes 30 frames off the end, leaving 30. The pointer fetched earlier
    // sees the change, so the state is updated in place.
    EXPECT_EQ(m_pRender->PlayAnimationGroupTrimmed(pScene, 0, 10, -50), 0);
    EXPECT_EQ(pState->nStart, 6);
    EXPECT_EQ(pState->nEnd, 30);
    // Trimmed now: the node is placed at once, without a frame.
    EXPECT_EQ(m_pRender->PlayAnimationGroupTrimmedNow(pScene, 0, 50, 0), 0);
    float m[16] = {};
    EXPECT_EQ(m_pRender->GetNodeMatrix(pScene, pBox, m), 0);
    // Half of the 60 frames are skipped, so the node stands at frame 30. The track runs from 0 to
    // 6 along x, which gives 6 * 30 / 60 = 3.
    EXPECT_NEAR(m[12], 3.0f, 1e-5);
}

TEST_F(QglRenderTest, PixelsDrawnAndReadBack)
{
    // A controller never started reads nothing.
    CqglVirtualRender* pIdle = qglGetRender();
    std::vector<uint8_t> pixels(size_t(640) * 480 * 4, 0);
    // A controller that was not started answers -2, while a started one answers -1 to a format it
    // does not know, here 3.
    EXPECT_EQ(pIdle->ReadPixels(1, pixels.data()), -2);
    qglDeleteRender(pIdle);
    EXPECT_EQ(m_pRender->ReadPixels(3, pixels.data()), -1);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    const uint8_t bgra[16] = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 100, 110, 120, 255};
    // Depth test, blending and texturing would change or drop the pixels, so they are off before
    // the drawing; the comparison below is byte for byte.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    m_pRender->DrawPixels(0, 0, 2, 2, bgra);
    ASSERT_EQ(m_pRender->ReadPixels(2, pixels.data()), 0);
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 8), std::vector<uint8_t>(bgra, bgra + 8));
    // A row of the window is 640 * 4 bytes, so the second row of the small image is found at that
    // offset. Rows come back in the order they were drawn in.
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + 640 * 4, pixels.begin() + 640 * 4 + 8),
              std::vector<uint8_t>(bgra + 8, bgra + 16));
    ASSERT_EQ(m_pRender->ReadPixels(1, pixels.data()), 0);
    // Format 1 swaps red and blue against format 2: the first pixel was given as 10, 20, 30 and
    // now begins with its red, 30.
    EXPECT_EQ(pixels[0], 30);
    EXPECT_EQ(pixels[2], 10);
}

TEST_F(QglRenderTest, CharacterSubSceneAnimatesItsEntryStates)
{
    const fs::path path = Root() / "chars.qgl";
    // The character "ch" shows the sub-scene "inner", whose group runs from 5 to 9, and "bare" has
    // none. The start of 5 differs from an untouched state's 0, so a played state can be told from
    // one left alone.
    std::ofstream(path, std::ios::binary)
        << "SubScene {inner}\n$Object x\n$AnimationGroups\nGroupName {g}\nCaption Inner\nChannel {x}\n"
           "StartFrame {5}\nEndFrame {9}\nEndSubScene {inner}\n$Character ch\nDefaultCharacter {inner}\n"
           "$Character bare\n";
    m_pScene = m_pRender->CreateSceneFromFile(path.c_str());
    ASSERT_NE(m_pScene, nullptr) << m_debugger;
    CqglVirtualCharacter* pCh = m_pRender->FindCharacter(m_pScene, "ch");
    CqglVirtualCharacter* pBare = m_pRender->FindCharacter(m_pScene, "bare");
    ASSERT_NE(pCh, nullptr);
    ASSERT_NE(pBare, nullptr);
    EXPECT_EQ(m_pRender->GetCharacterAnimationGroupCount(pCh), 1);
    EXPECT_STREQ(m_pRender->GetCharacterAnimationGroupCaption(pCh, 0), "Inner");
    EXPECT_EQ(m_pRender->GetCharacterAnimationGroupCount(pBare), 0);
    EXPECT_EQ(m_pRender->GetCharacterSubScene(pBare), nullptr);
    EXPECT_EQ(m_pRender->PlayCharacterAnimationGroup(pBare, 0), -1);
    QGL_CHARACTER_ENTRY* pEntry = m_pScene->CharacterEntryOf(pCh);
    ASSERT_NE(pEntry, nullptr);
    CqglScene* pSub = m_pRender->GetCharacterSubScene(pCh);
    ASSERT_NE(pSub, nullptr);
    EXPECT_EQ(pSub->m_pCharacterEntry, pEntry);
    EXPECT_EQ(m_pRender->GetSceneCharacterIndex(pSub), static_cast<CqglCharacter*>(pCh)->m_nIndex);
    // The character's own states move, in the set the flag selects.
    ASSERT_GT(pEntry->statesA.nCount, 0);
    ASSERT_GT(pEntry->statesB.nCount, 0);
    EXPECT_EQ(m_pRender->PlayCharacterAnimationGroup(pCh, 0), 0);
    EXPECT_EQ(pEntry->statesA.pStates[0].nStart, 5);
    // The second set still starts at 0, so the play call reached the first set alone.
    EXPECT_EQ(pEntry->statesB.pStates[0].nStart, 0);
    m_pRender->SetSecondStateSet(1);
    // Playing through the sub-scene itself also ends in the character's entry: its active states
    // become the entry's second set, not an array of the scene's own.
    EXPECT_EQ(m_pRender->PlayAnimationGroupByName(pSub, "g"), 0);
    EXPECT_EQ(pSub->m_pActiveStates, &pEntry->statesB);
    EXPECT_EQ(pEntry->statesB.pStates[0].nEnd, 9);
    m_pRender->SetSecondStateSet(0);
    // Another character shows the same sub-scene with states of its own.
    EXPECT_EQ(m_pRender->AttachCharacterSubScene(pBare, pCh), 0);
    EXPECT_EQ(pBare->GetSubScene(), pSub);
    EXPECT_EQ(m_pRender->AttachCharacterSubScene(pCh, m_pRender->FindCharacter(m_pScene, "nobody")), -1);
}

TEST_F(QglRenderTest, SixtyFramesPresentTheAnimatedScene)
{
    ASSERT_NE(LoadScene(), nullptr) << m_debugger;
    m_pRender->SetCurrentScene(m_pScene);
    EXPECT_EQ(m_pRender->GetCurrentScene(), m_pScene);
    EXPECT_EQ(m_pRender->SelectOutputChannel(1), 1);
    PlayMove();
    // A first round sets the frame-rate stamp of this run.
    m_steppedClock.m_nTicks = 1000000;
    std::vector<float> xs;
    for (int n = 1; n <= 60; ++n) {
        Frame(n);
        xs.push_back(BoxX());
    }
    EXPECT_EQ(m_nPresented, 60);
    // The node moves by the track: 0.1 a frame from frame 0.
    for (int i = 0; i < 60; ++i) EXPECT_NEAR(xs[size_t(i)], 0.1f * i, 1e-4) << i;
    // 59 more frames give no new rate; the 60th times 120 frames at 2 s.
    m_steppedClock.m_nTicks += 2000;
    const float fBefore = m_p->m_fFps;
    for (int n = 61; n < 120; ++n) Frame(n);
    EXPECT_EQ(m_p->m_fFps, fBefore);
    Frame(120);
    // 60 frames since the last stamp in 2000 ticks, or 2 seconds, make 30 a second.
    EXPECT_EQ(m_p->m_fFps, 30.0f);
    EXPECT_EQ(m_nEndResult, 0);
}

TEST_F(QglRenderTest, FadeScalesThePictureAtFrameEnd)
{
    m_pRender->SetBackgroundColor(200, 100, 50, 255);
    m_pRender->SetUseBackgroundColor(1);
    // Values are in the presenter's order, blue first, so the background 200, 100, 50 reads 50,
    // 100, 200. At 0.99 the picture is still unscaled. At 0.5 alpha is halved along with the
    // colours, 255 to about 127.
    const struct { float fLevel; std::vector<int> bgra; } cases[] = {
        {1.0f, {50, 100, 200, 255}},
        {0.99f, {50, 100, 200, 255}},
        {0.5f, {25, 50, 100, 127}},
        {0.0f, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        m_pRender->SetFadeLevel(c.fLevel);
        m_pRender->BeginFrame();
        m_pRender->EndFrame();
        const std::vector<int> got = Presented(320, 240);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[size_t(i)], c.bgra[size_t(i)], 1) << c.fLevel << " " << i;
    }
    // A fade out of 30 frames reaches 0 at the 30th and stays there.
    m_pRender->SetFadeLevel(1.0f);
    m_pRender->SetFadeFrames(30);
    m_pRender->FadeOut();
    // EndFrame alone moves the fade on, so no frame is begun here. After 29 steps of 1 / 30 the
    // level is about 0.033, above the 0.02 asked for.
    for (int n = 1; n <= 29; ++n) m_pRender->EndFrame();
    EXPECT_GT(m_p->m_fFadeLevel, 0.02f);
    m_pRender->EndFrame();
    // Thirty float steps of 1 / 30 need not add up to exactly 1, so a tiny rest is allowed here.
    // One more frame must bring the level to exactly 0.
    EXPECT_LE(m_p->m_fFadeLevel, 1e-6f);
    m_pRender->EndFrame();
    EXPECT_EQ(m_p->m_fFadeLevel, 0.0f);
    // Output index 3 neither counts nor fades.
    m_pRender->FadeIn();
    const int nCounter = m_p->m_nFrameCounter;
    m_pRender->SelectOutputChannel(4);
    m_pRender->EndFrame();
    EXPECT_EQ(m_p->m_fFadeLevel, 0.0f);
    EXPECT_EQ(m_p->m_nFrameCounter, nCounter);
}

TEST_F(QglRenderTest, BackgroundImageAndFrameHoldKeepTheAnimation)
{
    ASSERT_NE(LoadScene(), nullptr) << m_debugger;
    m_pRender->SetCurrentScene(m_pScene);
    PlayMove();
    Frame(1);
    Frame(2);
    const int nLast = m_pScene->m_nLastDrawnFrame;
    // The image replaces the scene: its first row at the top.
    const uint8_t bgra[16] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    m_pRender->SetBackgroundImage(2, 2, bgra);
    Frame(3);
    // The scene's last drawn frame has not moved on, so frame 3 was filled from the image without
    // drawing the scene.
    EXPECT_EQ(m_pScene->m_nLastDrawnFrame, nLast);
    // The 2 x 2 image covers 640 x 480, so each texel is 320 x 240 and these points are texel
    // centres, where smoothing between neighbours does not show.
    const struct { int x, y; std::vector<int> bgra; } texels[] = {
        {160, 120, {255, 0, 0, 255}}, {480, 120, {255, 0, 0, 255}}, {160, 360, {0, 0, 255, 255}}};
    for (const auto& t : texels)
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(Presented(t.x, t.y)[size_t(i)], t.bgra[size_t(i)], 2) << t.y;
    // A size of 0 without pixels takes the image away again, and the scene is drawn from the next
    // frame on.
    m_pRender->SetBackgroundImage(0, 0, nullptr);
    EXPECT_EQ(m_p->m_nBackgroundTexture, 0u);
    // Held frames draw one state whatever their numbers.
    m_pRender->SetFrameHold(1);
    Frame(10);
    // The first held frame gives the position that the later ones, 11 to 13, must repeat.
    const float x = BoxX();
    for (int n = 11; n < 14; ++n) {
        Frame(n);
        EXPECT_FLOAT_EQ(BoxX(), x) << n;
    }
    m_pRender->SetFrameHold(0);
    Frame(20);
    Frame(21);
    EXPECT_GT(BoxX(), x);
}

TEST_F(QglRenderTest, HighOutputIndexRendersWithTheViewport)
{
    ASSERT_NE(LoadScene(), nullptr) << m_debugger;
    m_pRender->SetCurrentScene(m_pScene);
    CStreamFake fake;
    fake.m_nMode = 0;
    InstallStream(&fake, 21);
    m_pRender->SelectOutputChannel(21);
    // Whoever drives a channel above 16 readies its projection and view.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    // This viewport has an aspect of 2, the window 1.33 and the fake 1.78. The 1.0 expected below
    // matches none of them, so it cannot come from a wrong source by chance.
    glViewport(0, 0, 200, 100);
    m_pRender->BeginFrame();
    // The stream mode is 1 on this channel although the plug-in answers 0.
    EXPECT_EQ(QglStreamMode(), 1);
    m_pRender->RenderCurrentSceneAtFrame(1);
    EXPECT_NEAR(ProjectedAspect(), 1.0f, 1e-5);
    // Channel 1 without a plug-in: the controller's own size and aspect.
    m_pRender->SelectOutputChannel(1);
    m_pRender->BeginFrame();
    m_pRender->RenderCurrentSceneAtFrame(2);
    EXPECT_NEAR(ProjectedAspect(), 640.0f / 480.0f, 1e-5);
    m_pRender->EndFrame();
}

TEST_F(QglRenderTest, StreamPluginTakesTheFrames)
{
    ASSERT_NE(LoadScene(), nullptr) << m_debugger;
    m_pRender->SetCurrentScene(m_pScene);
    CStreamFake fake;
    InstallStream(&fake);
    // 9 is the name handed to the plug-in when the frame is presented. It is just passed on, so no
    // such texture has to exist.
    m_pRender->SetOutputTextures(9, 0);
    Frame(1);
    EXPECT_EQ(m_nEndResult, 0);
    EXPECT_EQ(fake.m_presented, (std::vector<uint32_t> {9}));
    EXPECT_EQ(fake.m_nEndFrames, 1);
    EXPECT_EQ(m_nPresented, 0);
    // Rendered with what the plug-in publishes.
    EXPECT_NEAR(ProjectedAspect(), 16.0f / 9.0f, 1e-5);
    // A refused frame makes EndFrame answer -1, and OnEndFrame is not called for it: the count
    // stays at 1.
    fake.m_nPresentResult = 0;
    Frame(2);
    EXPECT_EQ(m_nEndResult, -1);
    EXPECT_EQ(fake.m_nEndFrames, 1);
    // Mode 0: the window is presented and the plug-in ends its frame.
    fake.m_nMode = 0;
    Frame(3);
    EXPECT_EQ(m_nEndResult, 0);
    EXPECT_EQ(m_nPresented, 1);
    EXPECT_EQ(fake.m_nEndFrames, 2);
}

TEST_F(QglRenderTest, CaptureRendersWithTheTargetAspect)
{
    ASSERT_NE(LoadScene(), nullptr) << m_debugger;
    m_pRender->SetCurrentScene(m_pScene);
    // Without a target no capture begins, and so there is none to end.
    EXPECT_EQ(m_pRender->BeginCapture(nullptr), -1);
    EXPECT_EQ(m_pRender->EndCapture(), -1);
    // The expected aspect is the target's, divided by 16:9 and multiplied by the factor: 1440 /
    // 1080 = 1.333, over 1.778, gives 0.75, and 1920 x 1080 with factor 2 gives 2.
    const struct { int w, h; float fFactor, fAspect; } cases[] = {
        {1920, 1080, 1.0f, 1.0f},
        {1440, 1080, 1.0f, 0.75f},
        {1920, 1080, 2.0f, 2.0f},
    };
    for (const auto& c : cases) {
        QGL_RENDER_TARGET* pTarget = m_pRender->CreateRenderTarget(c.w, c.h, c.fFactor, 0, 1, 1, 0, 0, 0, nullptr);
        ASSERT_NE(pTarget, nullptr);
        ASSERT_EQ(m_pRender->BeginCapture(pTarget), 0);
        Frame(1);
        EXPECT_NEAR(ProjectedAspect(), c.fAspect, 1e-5) << c.w;
        EXPECT_EQ(m_pRender->EndCapture(), 0);
        EXPECT_EQ(m_pRender->DeleteRenderTarget(pTarget), 0);
    }
    // Captured frames stay in their targets; the window's presenter was not called once.
    EXPECT_EQ(m_nPresented, 0);
}

TEST_F(QglRenderTest, ReadCaptureGivesStraightColour)
{
    std::vector<uint8_t> initial(16 * 8 * 4, 0);
    QGL_RENDER_TARGET* pTarget = m_pRender->CreateRenderTarget(16, 8, 1.0f, 0, 1, 1, 0, 0, 1, initial.data());
    ASSERT_NE(pTarget, nullptr);
    std::vector<uint8_t> pixels(16 * 8 * 4, 0);
    // The target exists but no capture has begun, so there is nothing to read.
    EXPECT_EQ(m_pRender->ReadCapture(pixels.data()), -1);
    // The premultiplied picture (64, 32, 16, 128), as the clear draws it.
    m_pRender->SetBackgroundColor(64, 32, 16, 128);
    m_pRender->SetUseBackgroundColor(1);
    ASSERT_EQ(m_pRender->BeginCapture(pTarget), 0);
    m_pRender->BeginFrame();
    m_pRender->EndFrame();
    ASSERT_EQ(m_pRender->ReadCapture(pixels.data()), 0);
    // Dividing by the alpha of 128 / 255 undoes the premultiplication: 64 becomes about 128, 32
    // about 64 and 16 about 32. They are listed blue first, and alpha itself is unchanged.
    const int expected[4] = {32, 64, 128, 128};
    // Byte offsets of the first pixel, of pixel 77 in the middle and of the last one, 127, of the
    // 16 * 8 = 128.
    for (int i : {0, 4 * 77, 4 * 127})
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(pixels[size_t(i + k)], expected[k], 1) << i << " " << k;
    // An untextured target reads the picture as drawn.
    m_pRender->EndCapture();
    QGL_RENDER_TARGET* pPlain = m_pRender->CreateRenderTarget(16, 8, 1.0f, 0, 1, 1, 0, 0, 0, nullptr);
    ASSERT_NE(pPlain, nullptr);
    m_pRender->BeginCapture(pPlain);
    m_pRender->BeginFrame();
    m_pRender->EndFrame();
    ASSERT_EQ(m_pRender->ReadCapture(pixels.data()), 0);
    const int premultiplied[4] = {16, 32, 64, 128};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(pixels[size_t(k)], premultiplied[k], 1) << k;
    m_pRender->EndCapture();
}

TEST_F(QglRenderTest, TransformsAndViewPlacement)
{
    ASSERT_NE(LoadScene(), nullptr) << m_debugger;
    m_pRender->SetCurrentScene(m_pScene);
    // A sprite turns about its pivot after its scale: the origin lands at
    // (14, 18), x at (0, 1) and y at (-2, 0).
    const uint8_t texel[4] = {255, 255, 255, 255};
    QGL_SPRITE* pSprite = m_pRender->CreateSprite(1, 1, texel, 1);
    ASSERT_NE(pSprite, nullptr);
    m_pRender->SetSpriteScale(pSprite, 2, 1);
    m_pRender->SetSpriteTransform(pSprite, 2, 0, 0, 0, 90);
    m_pRender->DrawSprite(pSprite, 10, 20);
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // The origin goes to (-2, 0) from the pivot, turns to (0, -2), returns to (2, -2), is scaled
    // to (4, -2) and drawn at (10, 20), which gives (14, 18). The scale thus acts on the turned
    // sprite. Elements 0 and 1 are the x axis, 4 and 5 the y axis, 12 and 13 the origin.
    const struct { int i; float v; } sprite[] = {{0, 0}, {1, 1}, {4, -2}, {5, 0}, {12, 14}, {13, 18}};
    for (const auto& c : sprite) EXPECT_NEAR(m[c.i], c.v, 1e-5) << c.i;
    m_pRender->DeleteSprite(pSprite);
    // An object's offset: translate, then rotate z, y, x, then scale.
    CqglVirtualObject* pBox = m_pRender->FindObject(m_pScene, "box");
    m_pRender->SetObjectTransform(pBox, 1, 2, 3, 0, 0, 90, 2, 1, 1);
    pBox->GetOffsetMatrix(m);
    // Here the scale acts first: x is doubled and then turned to (0, 2), while y becomes (-1, 0).
    // Rotating before scaling would give (0, 1) and (-2, 0).
    const struct { int i; float v; } offset[] = {{0, 0}, {1, 2}, {4, -1}, {5, 0}, {12, 1}, {13, 2}, {14, 3}};
    for (const auto& c : offset) EXPECT_NEAR(m[c.i], c.v, 1e-5) << c.i;
    // A missing object is accepted, and the call has to return without touching anything.
    m_pRender->SetObjectTransform(nullptr, 1, 2, 3, 0, 0, 90, 2, 1, 1);
    // The view scale and offset go onto the projection before the camera.
    m_pRender->SetViewScale(2, 1);
    m_pRender->SetViewOffset(0.25f, 0);
    m_pRender->MoveViewOffset(0.25f, 0);
    // SetViewOffset replaces the offset and MoveViewOffset adds to it: 0.25 + 0.25 = 0.5.
    EXPECT_EQ(m_p->m_viewOffset[0], 0.5f);
    Frame(1);
    m_pScene->GetProjectionMatrix(m);
    EXPECT_NEAR(m[0] / m[5], 2.0f / (640.0f / 480.0f), 1e-5);
    // The third column of a perspective matrix has -1 in its last row, so a shift by t appears
    // here as -t. The offset of 0.5 is doubled by the view scale, which makes 1.
    EXPECT_NEAR(m[8], -1.0f, 1e-5);
    // VR camera control keeps its switch and answers for camera 0.
    EXPECT_EQ(m_pRender->SetVRCameraControl(1), 0);
    EXPECT_EQ(m_p->m_bVRCameraControl, 1);
}

TEST_F(QglRenderTest, OutputsStartAndStopOnce)
{
    // StartOutput returns its running count, so a result of 0 from StartOutputs shows that the
    // plug-in's value is not passed on there.
    struct CCounting : CStreamFake {
        int StartOutput(int) override { return ++m_nStarts; }
        void StopOutput() override { ++m_nStops; }
        void Notify() override { ++m_nNotifies; }
        void SwitchOn(int) override { ++m_nSwitches; }
        int m_nStarts = 0, m_nStops = 0, m_nNotifies = 0, m_nSwitches = 0;
    } fake;
    InstallStream(&fake, 2);
    // Nothing was started yet, so the call succeeds but does not reach the plug-in.
    EXPECT_EQ(m_pRender->StopOutputs(), 0);
    EXPECT_EQ(fake.m_nStops, 0);
    EXPECT_EQ(m_pRender->StartOutputs(), 0);
    EXPECT_EQ(m_pRender->StartOutputs(), 0);
    EXPECT_EQ(fake.m_nStarts, 1);
    EXPECT_EQ(m_pRender->StopOutputs(), 0);
    EXPECT_EQ(m_pRender->StopOutputs(), 0);
    EXPECT_EQ(fake.m_nStops, 1);
    m_pRender->NotifyOutputs();
    EXPECT_EQ(fake.m_nNotifies, 1);
    // The switch goes to the current output channel's plug-in only.
    m_pRender->SwitchOutputOn(0, 0);
    EXPECT_EQ(m_p->m_bStream, 1);
    EXPECT_EQ(fake.m_nSwitches, 0);
    m_pRender->SelectOutputChannel(2);
    m_pRender->SwitchOutputOn(0, 0);
    EXPECT_EQ(fake.m_nSwitches, 1);
}

TEST_F(QglRenderTest, RecordFileAndItsRefusals)
{
    // The drive letter of a record path is mapped to a folder of that letter under the root, so
    // E:\rec has to exist here as e/rec.
    fs::create_directories(Root() / "e" / "rec");
    const fs::path file = Root() / "e" / "rec" / "take.qrc";
    // No record file has been set yet, so playback and recording are both refused.
    EXPECT_EQ(m_pRender->StartPlayback(1), -1);
    EXPECT_EQ(m_pRender->StartRecording(0), -1);
    ASSERT_EQ(m_pRender->SetRecordFile("E:\\rec\\take.qrc"), 0) << m_debugger;
    ASSERT_TRUE(fs::exists(file));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The file is created readable and writable by its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // This content shows later whether a call emptied the file.
    std::ofstream(file, std::ios::binary) << "kept";

    uint64_t cbFree = 0;
    // The lambda refers to cbFree, so the amount assigned below counts without setting the
    // function again.
    QglSetFreeBytesForTest([&](const std::string&, uint64_t* p) {
        *p = cbFree;
        return true;
    });
    // One frame takes 640 * 480 * 4 = 1228800 bytes, and 307200 bytes are held back. The space is
    // enough for exactly 99 frames.
    cbFree = 307200 + uint64_t(640) * 480 * 4 * 99;
    EXPECT_EQ(m_pRender->GetRecordableFrames(), 99u);
    // One frame too many is refused before anything is touched: the file keeps its content and the
    // limit stays at 60.
    EXPECT_EQ(m_pRender->StartRecording(100), -1);
    EXPECT_EQ(lm3dtest::ReadBytes(file), "kept");
    EXPECT_EQ(m_p->m_nFrameLimit, 60);
    ASSERT_EQ(m_pRender->StartRecording(99), 0);
    // An accepted start empties the file and takes over the new limit.
    EXPECT_EQ(lm3dtest::ReadBytes(file), "");
    EXPECT_EQ(m_p->m_nFrameLimit, 99);
    EXPECT_GE(m_p->m_hRecordFile, 0);
    // While a recording runs, neither a second one nor a playback can start.
    EXPECT_EQ(m_pRender->StartRecording(1), -1);
    EXPECT_EQ(m_pRender->StartPlayback(1), -1);
    EXPECT_EQ(m_pRender->StopRecording(), 0);
    // Playback without a stream plug-in on the channel.
    EXPECT_EQ(m_pRender->StartPlayback(3), -1);
    // The mode and the flag are set although the start answered -1, which is why StopPlayback is
    // called before the next attempt.
    EXPECT_EQ(m_p->m_nPlaybackMode, 3);
    EXPECT_EQ(m_p->m_bPlayback, 1);
    m_pRender->StopPlayback();
    CStreamFake fake;
    InstallStream(&fake);
    // With a plug-in on the channel its own result is returned, and it was asked to start with -1.
    EXPECT_EQ(m_pRender->StartPlayback(2), 77);
    EXPECT_EQ(fake.m_nStartValue, -1);
    EXPECT_GE(m_p->m_hRecordFile, 0);

    // A folder or a link at the path is never removed.
    const std::string strFailure = " ファイルの作成に失敗しました。";
    fs::create_directories(Root() / "e" / "rec" / "dir.qrc");
    fs::create_symlink(file, Root() / "e" / "rec" / "link.qrc");
    for (const char* pszPath : {"E:\\rec\\dir.qrc", "E:\\rec\\link.qrc", "E:\\missing\\take.qrc"}) {
        // The log is emptied for each path so that it can be compared with exactly one message.
        m_debugger.clear();
        EXPECT_EQ(m_pRender->SetRecordFile(pszPath), -1) << pszPath;
        EXPECT_EQ(m_debugger, std::string(pszPath) + strFailure) << pszPath;
        // After a refused path there is no record file left to use, not even the one set before.
        EXPECT_EQ(m_pRender->StartRecording(1), -1) << pszPath;
    }
    EXPECT_TRUE(fs::is_directory(Root() / "e" / "rec" / "dir.qrc"));
    EXPECT_TRUE(fs::is_symlink(Root() / "e" / "rec" / "link.qrc"));
}

TEST_F(QglRenderTest, CustomCamerasAndCameraPluginQueries)
{
    const intptr_t values[2] = {11, 22};
    QGL_CUSTOM_CAMERA* cameras[3] = {};
    for (QGL_CUSTOM_CAMERA*& p : cameras) {
        p = m_pRender->CreateCustomCamera(values);
        ASSERT_NE(p, nullptr);
    }
    EXPECT_EQ(m_pRender->GetCustomCameraCount(), 3);
    // The second value passed in ends up in nValueB, while nValue starts at 0.
    EXPECT_EQ(cameras[1]->nValueB, 22);
    EXPECT_EQ(cameras[1]->nValue, 0);
    EXPECT_EQ(m_pRender->GetCustomCamera(2), cameras[2]);
    EXPECT_EQ(m_pRender->GetCustomCamera(3), nullptr);
    EXPECT_EQ(m_pRender->GetCustomCamera(-1), nullptr);
    // Without a camera to assign to the call is refused; with one, the camera keeps a pointer to
    // the record itself.
    EXPECT_EQ(m_pRender->AssignCustomCamera(cameras[0], nullptr, 0), -1);
    ASSERT_NE(LoadScene(), nullptr);
    auto* pCamera = static_cast<CqglCamera*>(m_pRender->GetCamera(m_pScene, 0));
    EXPECT_EQ(m_pRender->AssignCustomCamera(cameras[0], pCamera, 0), 0);
    EXPECT_EQ(pCamera->m_pPluginRecord, cameras[0]);
    // The count runs to the first empty slot.
    delete m_p->m_cameras[1];
    m_p->m_cameras[1] = nullptr;
    EXPECT_EQ(m_pRender->GetCustomCameraCount(), 1);
    EXPECT_EQ(m_pRender->GetCustomCamera(2), nullptr);

    EXPECT_EQ(m_pRender->GetCameraPluginCount(), 0);
    EXPECT_EQ(m_pRender->GetCameraPluginHandle(0), nullptr);
    EXPECT_EQ(m_pRender->GetCameraPluginName(0), nullptr);
    int nUnknown = 0;
    // The address of a local stands for a handle the controller does not know; such a call answers
    // 0.
    EXPECT_EQ(m_pRender->CallCameraPlugin(&nUnknown, 1, 2), 0);
}

} // namespace
