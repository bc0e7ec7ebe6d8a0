// A 1920 x 1080 movie texture bound once per frame, as a display attribute
// binds it: the upload of the frame on show and the request of the next,
// while the reader thread decodes the movie (MPEG-4 Part 2, written by
// FFmpeg at the start). Beside it, in the same run, the plain
// glTexSubImage2D of a 1920 x 1080 BGRA picture into a texture of that
// size: the bind should cost no more than 1.2 times the plain upload.
//
// A scene of 200 nodes, each with a textured square, under 10 display
// attributes: one frame step and one draw into a 1920 x 1080 pbuffer.
// Beside it, the same display lists and textures called directly with the
// same colour and key passes: the scene should cost no more than 1.5 times
// that.
//
// The playout path: a controller started on a 1920 x 1080 window renders a
// scene of two textured quads and a 20-character 3D text through
// BeginFrame, RenderCurrentSceneAtFrame and EndFrame and reads the frame
// back with ReadPixels. Beside it, the same scene's display lists and
// textures drawn directly with the same read-back: the controller's frame
// should cost no more than 1.5 times that. Both report their time as a
// fraction of the 16.68 ms frame period.

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/QglBenchScript.h"
#include "platform/FontSetup.h"
#include "platform/MessageTarget.h"
#include "platform/gl/KwGLTestContext.h"
#include "platform/gl/KwPlatformGL.h"
#include "platform/tests/RunProgramSupport.h"
#include "scene3d/QGLSys4_6_64/plugins/QglPlugins.h"
#include "scene3d/QGLSys4_6_64/render/QglCapabilities.h"
#include "scene3d/QGLSys4_6_64/render/QglFont3D.h"
#include "scene3d/QGLSys4_6_64/render/QglImage.h"
#include "scene3d/QGLSys4_6_64/render/QglMovieTexture.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"
#include "scene3d/QGLSys4_6_64/scene/QglAttribute.h"
#include "scene3d/QGLSys4_6_64/scene/QglNodes.h"
#include "scene3d/QGLSys4_6_64/scene/QglScene.h"

namespace {

// Times three pieces of the rendering path, each against a twin that does the same GL work by
// direct calls, so the gap within a pair is what the library adds. The two scene benchmarks share
// StartFrame, GridPosition, SquareList and PatternTexture, and the two playout ones share
// CPlayoutFrame, which keeps the pictures alike. Each benchmark builds its context or controller
// before its first GL call and skips with an error when that set-up fails. A change to one half of
// a pair has to be made in the other, or the ratio loses its meaning.
constexpr int kW = 1920, kH = 1080, kFrames = 120;

std::string MovieFile()
{
    // The static runs the encoder once per process. The library may call a benchmark function
    // several times to settle its iteration count, and those calls get the stored path, or the
    // stored empty string after a failure.
    static const std::string s_strPath = [] {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qgl-bench";
        std::filesystem::create_directories(dir);
        const std::string strPath = (dir / "movie1080.avi").string();
        const kwtest::CRunResult r = kwtest::RunProgram(
            "/usr/bin/ffmpeg",
            {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=1920x1080:rate=30",
             "-frames:v", std::to_string(kFrames), "-c:v", "mpeg4", "-q:v", "4", strPath},
            (dir / "ffmpeg.out").string());
        return r.bEnded && r.dwExit == 0 ? strPath : std::string();
    }();
    return s_strPath;
}

void BM_QglMovieBind1080(benchmark::State& state)
{
    // 16 x 16 is enough, since the loop only uploads a texture and draws nothing. Declared before
    // pMovie, the context is also destroyed after it.
    CKwGLTestContext gl(16, 16);
    const std::string strMovie = MovieFile();
    if (!gl.IsValid() || strMovie.empty()) {
        state.SkipWithError("no GL context or no movie");
        return;
    }
    QglSetNonPowerOfTwoForTest(1);
    GLuint nTexture = 0;
    glGenTextures(1, &nTexture);
    auto pMovie = std::make_unique<CqglMovieTexture>(nTexture);
    if (OpenMovieTexture(pMovie.get(), strMovie.c_str()) != 0) {
        state.SkipWithError("the movie does not open");
        return;
    }
    int nFrame = 0;
    for (auto _ : state) {
        // The number is advanced before use, so the binds ask for 1, 2, ... 119, 0, 1: in playing
        // order, with the jump from the last frame back to the first inside the time.
        UpdateMovieTexture(pMovie.get(), nFrame = (nFrame + 1) % kFrames);
        // GL may queue the upload and return at once; waiting here puts the finished transfer into
        // each iteration.
        glFinish();
    }
    state.counters["decoded"] = double(pMovie->m_nDecodedForTest.load());
    CloseMovieTexture(pMovie.get());
    glDeleteTextures(1, &nTexture);
    QglSetNonPowerOfTwoForTest(0);
}
// Real time, because decoding runs on the reader thread: this thread's CPU time would leave out
// any waiting for it.
BENCHMARK(BM_QglMovieBind1080)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QglDirectTexSubImage1080(benchmark::State& state)
{
    CKwGLTestContext gl(16, 16);
    if (!gl.IsValid()) {
        state.SkipWithError("no GL context");
        return;
    }
    std::vector<uint8_t> pixels(size_t(kW) * kH * 4, 0x80);
    GLuint nTexture = 0;
    glGenTextures(1, &nTexture);
    glBindTexture(GL_TEXTURE_2D, nTexture);
    // A null pointer allocates the texture without filling it, so the loop measures only the copy
    // into existing storage. The internal format 4 is the old component-count form of RGBA.
    glTexImage2D(GL_TEXTURE_2D, 0, 4, kW, kH, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    uint8_t n = 0;
    for (auto _ : state) {
        // Changes one byte per pass, so no upload carries the same picture as the one before. The
        // counter wraps from 255 to 0, which is still a change.
        pixels[0] = ++n;
        glBindTexture(GL_TEXTURE_2D, nTexture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kW, kH, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        glFinish();
    }
    glDeleteTextures(1, &nTexture);
}
BENCHMARK(BM_QglDirectTexSubImage1080)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kNodes = 200, kAttributes = 10, kTextureSide = 64;

// Node n's place on a 20 x 10 grid in front of a camera at z = 60.
void GridPosition(int n, float* p)
{
    // Columns run from -38 to 38 and rows from -18 to 18, centred on the origin: node 0 is at
    // (-38, -18), and node 199 has column 19 and row 9, so (38, 18). With a step of 4 and squares
    // 3 wide, neighbours stay 1 apart.
    p[0] = float(n % 20) * 4 - 38;
    p[1] = float(n / 20) * 4 - 18;
    p[2] = 0;
}

// Compiles a 3 x 3 square about the origin, facing +z, without drawing it. The list sets no
// texture, material or position, so whatever the caller has set applies; the caller also owns the
// returned list.
GLuint SquareList()
{
    const GLuint n = glGenLists(1);
    glNewList(n, GL_COMPILE);
    glNormal3f(0, 0, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(-1.5f, -1.5f, 0);
    glTexCoord2f(1, 0);
    glVertex3f(1.5f, -1.5f, 0);
    glTexCoord2f(1, 1);
    glVertex3f(1.5f, 1.5f, 0);
    glTexCoord2f(0, 1);
    glVertex3f(-1.5f, 1.5f, 0);
    glEnd();
    glEndList();
    return n;
}

// Seeds 0 to 9 start at different bytes, so the ten textures differ: byte 40 with seed 1 is 280 +
// 31 = 311, stored as 55. The new texture is left bound, and the caller owns its name.
GLuint PatternTexture(int nSeed)
{
    std::vector<uint8_t> texels(size_t(kTextureSide) * kTextureSide * 4);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t(i * 7 + size_t(nSeed) * 31);
    GLuint n = 0;
    glGenTextures(1, &n);
    glBindTexture(GL_TEXTURE_2D, n);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, kTextureSide, kTextureSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return n;
}

// Both scene benchmarks start their timed frame here, so the state reset and clear weigh equally.
// The colour mask must be opened before glClear, which obeys it: the lists-only loop ends with
// only alpha writable, and red, green and blue would otherwise keep the last frame. The projection
// is left as identity for gluPerspective to multiply.
void StartFrame(CqglRendCtrl& ctrl)
{
    ctrl.ApplyDefaultGLState();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void BM_QglSceneDraw1080(benchmark::State& state)
{
    CKwGLTestContext gl(kW, kH);
    if (!gl.IsValid()) {
        state.SkipWithError("no GL context");
        return;
    }
    CqglRendCtrl ctrl;
    ctrl.m_nWidth = kW;
    ctrl.m_nHeight = kH;
    {
        CqglScene scene(&ctrl, GL_RGBA);
        CqglCamera* pCamera = scene.NewCamera("camera");
        pCamera->m_pNode->m_position[2] = 60;
        scene.m_pCurrentCamera = pCamera;
        // Full scene ambient with the white material ambient below gives full brightness without a
        // light, matching the white light model and materials of the lists-only twin.
        scene.m_ambient[0] = scene.m_ambient[1] = scene.m_ambient[2] = scene.m_ambient[3] = 1;
        CqglAttribute* attributes[kAttributes];
        for (int a = 0; a < kAttributes; ++a) {
            attributes[a] = scene.NewAttribute(("material" + std::to_string(a)).c_str());
            attributes[a]->m_nPolygonMode = QGL_POLYGON_FILL;
            attributes[a]->m_nDoubleSided = 256;
            for (int i = 0; i < 3; ++i) attributes[a]->m_ambient[i] = attributes[a]->m_diffuse[i] = 1;
            CqglImage* pImage = scene.NewImage(("texture" + std::to_string(a)).c_str());
            pImage->m_nTexture = PatternTexture(a);
            pImage->m_nWidth = pImage->m_nHeight = kTextureSide;
            attributes[a]->m_maps[QGL_MAP_TEXTURE] = pImage;
        }
        for (int n = 0; n < kNodes; ++n) {
            CqglObject* pNode = scene.NewObject(("node" + std::to_string(n)).c_str());
            GridPosition(n, pNode->m_position);
            CqglShape* pShape = scene.NewShape(("shape" + std::to_string(n)).c_str());
            pShape->m_pNode = pNode;
            pShape->m_nList = SquareList();
            // Node n goes to attribute n % 10, so each attribute holds 20 shapes. The lists-only
            // loop steps through the nodes in the same grouping.
            attributes[n % kAttributes]->AddMember(pShape);
        }
        // Links all objects into one flat row of siblings ending in null, with object 0 as the
        // root. It must follow the last NewObject, as it uses the final count and the objects'
        // addresses.
        for (int i = 0; i < scene.m_nObjects; ++i)
            scene.m_pObjects[i].pNextSibling = i + 1 < scene.m_nObjects ? &scene.m_pObjects[i + 1] : nullptr;
        scene.m_pRoot = &scene.m_pObjects[0];
        scene.BuildStateArrays();
        scene.SetActiveStates(&scene.m_statesA);
        // Gives every animation state a looping range and speed 1, so AdvanceFrame keeps having
        // states to move however many iterations are run.
        for (int i = 0; i < scene.m_statesA.nCount; ++i) {
            QGL_ANIM_STATE& s = scene.m_statesA.pStates[i];
            s.nEnd = 100;
            s.nAction = QGL_ACTION_LOOP;
            s.fSpeed = 1;
        }
        for (auto _ : state) {
            StartFrame(ctrl);
            scene.AdvanceFrame();
            // The cast comes before the division; in integers 1920 / 1080 would be 1 instead of
            // about 1.78.
            scene.Render(kW, kH, float(kW) / kH);
            glFinish();
        }
    }
}
BENCHMARK(BM_QglSceneDraw1080)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QglListsOnly1080(benchmark::State& state)
{
    CKwGLTestContext gl(kW, kH);
    if (!gl.IsValid()) {
        state.SkipWithError("no GL context");
        return;
    }
    CqglRendCtrl ctrl;
    ctrl.m_nWidth = kW;
    ctrl.m_nHeight = kH;
    GLuint textures[kAttributes], lists[kNodes];
    for (int a = 0; a < kAttributes; ++a) textures[a] = PatternTexture(a);
    for (int n = 0; n < kNodes; ++n) lists[n] = SquareList();
    const float white[4] = {1, 1, 1, 1};
    for (auto _ : state) {
        StartFrame(ctrl);
        glMatrixMode(GL_PROJECTION);
        // At distance 60 a 45 degree view reaches about 24.9 up and 44.2 sideways. The grid's
        // outer edges are at 19.5 and 39.5, so all 200 squares are in the picture.
        gluPerspective(45, float(kW) / kH, 2, 3.4e38);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, 0, 60, 0, 0, 59, 0, 1, 0);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, white);
        for (int a = 0; a < kAttributes; ++a) {
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, textures[a]);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, white);
            glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
            // Attribute 3 draws nodes 3, 13, ... 193, so one texture bind serves 20 nodes. With
            // three calls per node, a frame makes 600 list calls.
            for (int n = a; n < kNodes; n += kAttributes) {
                float p[3];
                GridPosition(n, p);
                glPushMatrix();
                glTranslatef(p[0], p[1], p[2]);
                // Two colour passes with alpha protected, first with the source-alpha blend
                // function and then with plain replacement, followed by a key pass that writes
                // alpha alone and adds to what is there.
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glCallList(lists[n]);
                glBlendFunc(GL_ONE, GL_ZERO);
                glCallList(lists[n]);
                glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
                glBlendFunc(GL_ONE, GL_ONE);
                glCallList(lists[n]);
                glPopMatrix();
            }
            glDisable(GL_TEXTURE_2D);
        }
        glFinish();
    }
    for (int n = 0; n < kNodes; ++n) glDeleteLists(lists[n], 1);
    glDeleteTextures(kAttributes, textures);
}
BENCHMARK(BM_QglListsOnly1080)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the playout frame ---------------------------------------------------------

constexpr double kFramePeriodMs = 16.68;


// A controller on a 1920 x 1080 window with the scene current and its
// group playing; null members when something is missing.
struct CPlayoutFrame {
    // Each failed step returns early instead of throwing, so the object counts as built and its
    // destructor still releases whatever was made. Callers need to test pScene only.
    CPlayoutFrame()
    {
        KwFontSetup(KW_SOURCE_DATA_DIR);
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qgl-bench";
        std::filesystem::create_directories(dir / "plugins");
        qglSetPluginFolder((dir / "plugins").c_str());
        hWnd = KwCreateMessageTarget(u"QglBenchFrame", u"", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        KwGLSetPresenter(hWnd, kW, kH, nullptr);
        pRender = qglGetRender();
        if (!pRender || pRender->Start(hWnd, kW, kH, float(kW) / kH, 1) != 0) return;
        const std::string strScript = (dir / "frame.qgl").string();
        FILE* pFile = std::fopen(strScript.c_str(), "wb");
        if (!pFile) return;
        std::fputs(kQglBenchFrameScript, pFile);
        std::fclose(pFile);
        pScene = pRender->CreateSceneFromFile(strScript.c_str());
        if (!pScene) return;
        // Shapes are numbered in the script's object order: 0 is quad1, 1 is quad2 and 2 is label,
        // which receives the 20-character text.
        CqglVirtualShape* pLabel = pRender->GetShape(pScene, 2);
        if (!pLabel ||
            pRender->CreateFont3D(pLabel, "Arial", 0, 0.4f, 0.4f, 0.4f, 0.2f, 0, "ABCDEFGHIJ0123456789") != 0) {
            // Clearing the pointer marks the set-up as failed and keeps the destructor from
            // deleting the scene a second time.
            pRender->DeleteScene(pScene);
            pScene = nullptr;
            return;
        }
        // The scene must be current first, because the next call looks for the group by name in
        // the current scene.
        pRender->SetCurrentScene(pScene);
        pRender->PlayAnimationGroupByNameInCurrent("move");
        auto* pState = static_cast<QGL_ANIM_STATE*>(
            pScene->GetAnimationState(pRender->FindObject(pScene, "quad1")));
        if (pState) pState->fSpeed = 1;
        // Sized once here, 8,294,400 bytes, so no allocation falls into the timed read-back.
        pixels.resize(size_t(kW) * kH * 4);
    }
    // Takes things down in reverse: the scene through its controller, then the controller, then
    // the window it was started on.
    ~CPlayoutFrame()
    {
        if (pRender) {
            if (pScene) pRender->DeleteScene(pScene);
            qglDeleteRender(pRender);
        }
        KwGLSetPresenter(hWnd, kW, kH, nullptr);
        DestroyWindow(hWnd);
        qglSetPluginFolder(nullptr);
    }
    // The time of one frame as a fraction of the frame period.
    static void Report(benchmark::State& state)
    {
        // The rate flag gives period x iterations / time, and the invert flag turns it over into
        // time per frame / period. 1000 frames in 4.17 s give 4.17 / 16.68 = 0.25.
        state.counters["of_frame_period"] =
            benchmark::Counter(kFramePeriodMs / 1000.0,
                               benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

    HWND hWnd = nullptr;
    CqglVirtualRender* pRender = nullptr;
    CqglScene* pScene = nullptr;
    std::vector<uint8_t> pixels;
};

void BM_QglFrame1080(benchmark::State& state)
{
    CPlayoutFrame f;
    if (!f.pScene) {
        state.SkipWithError("no controller or no scene");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        f.pRender->SelectOutputChannel(1);
        f.pRender->BeginFrame();
        f.pRender->RenderCurrentSceneAtFrame(++n);
        f.pRender->EndFrame();
        f.pRender->ReadPixels(2, f.pixels.data());
    }
    f.Report(state);
}
BENCHMARK(BM_QglFrame1080)->Unit(benchmark::kMillisecond)->UseRealTime();

// Builds the same CPlayoutFrame but uses it only for its lists, textures, font and read-back; the
// controller's own frame calls are replaced by direct GL.
void BM_QglFrameListsOnly1080(benchmark::State& state)
{
    CPlayoutFrame f;
    if (!f.pScene) {
        state.SkipWithError("no controller or no scene");
        return;
    }
    auto* pCtrl = static_cast<CqglRendCtrl*>(f.pRender);
    GLuint quads[2] = {static_cast<CqglShape*>(f.pRender->GetShape(f.pScene, 0))->m_nList,
                       static_cast<CqglShape*>(f.pRender->GetShape(f.pScene, 1))->m_nList};
    const GLuint textures[2] = {f.pRender->GetImageTexture(f.pRender->GetImageEntry(f.pScene, 0)),
                                f.pRender->GetImageTexture(f.pRender->GetImageEntry(f.pScene, 1))};
    auto* pFont = static_cast<CqglFont3D*>(static_cast<CqglShape*>(f.pRender->GetShape(f.pScene, 2))->m_pPlugin);
    const float white[4] = {1, 1, 1, 1};
    int n = 0;
    for (auto _ : state) {
        // BeginFrame is not called here, so the context has to be made current by hand before the
        // direct GL calls.
        pCtrl->MakeCurrent();
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45, float(kW) / kH, 1, 3.4e38);
        glMatrixMode(GL_MODELVIEW);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, white);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, white);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        // Follows the script's key frames for quad1, from x = -2 to -1 over 100 frames: pass 1
        // gives -1.99, pass 50 gives -1.5 and pass 100 is back at -2. The second quad stays at 2.
        const float xs[2] = {-2 + float(++n % 100) / 100, 2};
        for (int i = 0; i < 2; ++i) {
            glLoadIdentity();
            glTranslatef(xs[i], 0, -8);
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, textures[i]);
            glCallList(quads[i]);
        }
        glDisable(GL_TEXTURE_2D);
        glLoadIdentity();
        glTranslatef(0, -2.5f, -8);
        // GL applies the last matrix call to the vertices first, so the glyphs are shifted by the
        // offset in unscaled units, then scaled, then moved to the label's place. Swapping the
        // calls would scale the offset differently.
        glScalef(pFont->m_scale[0], pFont->m_scale[1], pFont->m_scale[2]);
        glTranslatef(pFont->m_offset[0], pFont->m_offset[1], pFont->m_offset[2]);
        for (int k = 0; k < pFont->m_nLists; ++k) glCallList(pFont->m_nFirstList + GLuint(k));
        glFinish();
        f.pRender->ReadPixels(2, f.pixels.data());
    }
    f.Report(state);
}
BENCHMARK(BM_QglFrameListsOnly1080)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Stands outside the unnamed namespace because it defines main, which must be global.
BENCHMARK_MAIN();
