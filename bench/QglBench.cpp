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

#include "platform/gl/KwGLTestContext.h"
#include "platform/tests/RunProgramSupport.h"
#include "scene3d/QGLSys4_6_64/render/QglCapabilities.h"
#include "scene3d/QGLSys4_6_64/render/QglImage.h"
#include "scene3d/QGLSys4_6_64/render/QglMovieTexture.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"
#include "scene3d/QGLSys4_6_64/scene/QglAttribute.h"
#include "scene3d/QGLSys4_6_64/scene/QglNodes.h"
#include "scene3d/QGLSys4_6_64/scene/QglScene.h"

namespace {

constexpr int kW = 1920, kH = 1080, kFrames = 120;

std::string MovieFile()
{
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
        UpdateMovieTexture(pMovie.get(), nFrame = (nFrame + 1) % kFrames);
        glFinish();
    }
    state.counters["decoded"] = double(pMovie->m_nDecodedForTest.load());
    CloseMovieTexture(pMovie.get());
    glDeleteTextures(1, &nTexture);
    QglSetNonPowerOfTwoForTest(0);
}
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
    glTexImage2D(GL_TEXTURE_2D, 0, 4, kW, kH, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    uint8_t n = 0;
    for (auto _ : state) {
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
    p[0] = float(n % 20) * 4 - 38;
    p[1] = float(n / 20) * 4 - 18;
    p[2] = 0;
}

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
            attributes[n % kAttributes]->AddMember(pShape);
        }
        for (int i = 0; i < scene.m_nObjects; ++i)
            scene.m_pObjects[i].pNextSibling = i + 1 < scene.m_nObjects ? &scene.m_pObjects[i + 1] : nullptr;
        scene.m_pRoot = &scene.m_pObjects[0];
        scene.BuildStateArrays();
        scene.SetActiveStates(&scene.m_statesA);
        for (int i = 0; i < scene.m_statesA.nCount; ++i) {
            QGL_ANIM_STATE& s = scene.m_statesA.pStates[i];
            s.nEnd = 100;
            s.nAction = QGL_ACTION_LOOP;
            s.fSpeed = 1;
        }
        for (auto _ : state) {
            StartFrame(ctrl);
            scene.AdvanceFrame();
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
            for (int n = a; n < kNodes; n += kAttributes) {
                float p[3];
                GridPosition(n, p);
                glPushMatrix();
                glTranslatef(p[0], p[1], p[2]);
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

} // namespace

BENCHMARK_MAIN();
