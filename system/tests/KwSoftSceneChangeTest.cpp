// The software scene changes against the render library 2's own render
// control on Mesa: the same two pictures (different at every pixel, alpha
// included), one changing over the other, frame by frame.

#include "system/output/soft/KwSoftSceneChange.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DRender2/Render2SceneChangeGLSL.h"
#include "scene3d/tests/Render2CtrlFakes.h"

namespace {

class CSizedOwner : public r2test::CFakeOwner {
public:
    CSizedOwner(int w, int h) : w(w), h(h) {}
    int GetWidth() override { return w; }
    int GetHeight() override { return h; }
    int w, h;
};

// Pixels 0xAARRGGBB, top line first, each different from its neighbours
// in every channel.
std::vector<uint32_t> Picture(int w, int h, uint32_t nSeed)
{
    std::vector<uint32_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t b = (x * 7 + y * 3 + nSeed) & 0xFF, g = (x * 5 + y * 11 + nSeed * 3) & 0xFF;
            const uint32_t r = (x * 13 + y * 2 + nSeed * 5) & 0xFF, a = (x + y * 17 + nSeed * 7) & 0xFF;
            px[size_t(y) * w + x] = a << 24 | r << 16 | g << 8 | b;
        }
    return px;
}

// As the render loop holds a scene's frame: the picture's top line in the
// texture's last row.
GLuint FrameTexture(const std::vector<uint32_t>& px, int w, int h)
{
    std::vector<uint32_t> flipped(px.size());
    for (int y = 0; y < h; ++y)
        std::copy_n(&px[size_t(h - 1 - y) * w], w, &flipped[size_t(y) * w]);
    GLuint n = 0;
    glGenTextures(1, &n);
    glBindTexture(GL_TEXTURE_2D, n);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, flipped.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return n;
}

// The control's frame: framebuffer row 0 holds the picture's top line.
std::vector<uint32_t> ReadFrame(int w, int h)
{
    glFinish();
    std::vector<uint32_t> px(size_t(w) * h);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

int WorstChannel(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int w, std::string& where)
{
    int nWorst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int s = 0; s < 32; s += 8) {
            const int d = std::abs(int((a[i] >> s) & 0xFF) - int((b[i] >> s) & 0xFF));
            if (d <= nWorst) continue;
            nWorst = d;
            char sz[96];
            std::snprintf(sz, sizeof(sz), "at %d,%d: %08X against %08X", int(i % size_t(w)), int(i / size_t(w)),
                          unsigned(a[i]), unsigned(b[i]));
            where = sz;
        }
    return nWorst;
}

struct CKind {
    int nType, nDirection;
};

// Every frame of each change the software path draws, from its first (the
// countdown at its length) to the one after its end, at the frame size and
// length given; *pnFrames counts the frames compared.
void CompareWithTheLibrary(int w, int h, int nFrames, const std::vector<CKind>& kinds, const std::vector<int>& shown,
                           int* pnCompared)
{
    CKwGLTestContext gl(w, h);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    CSizedOwner owner(w, h);
    owner.nProgram = Create_SceneChange_GLSL();
    ASSERT_NE(owner.nProgram, 0u);
    CVyr3DR2_RenderCtrl_Entry ctrl(&owner, nullptr, w, h, -960, -540, 960, 540);
    owner.pCtrl = &ctrl;
    ctrl.Init();
    const std::vector<uint32_t> source = Picture(w, h, 1), below = Picture(w, h, 91);
    r2test::CPictureScene top(&owner, 0), under(&owner, 1);
    top.nTexture = FrameTexture(source, w, h);
    under.nTexture = FrameTexture(below, w, h);
    ctrl.AttachScene(&under, 1);
    ctrl.AttachScene(&top, 0);
    ctrl.SetSceneChangeFrame(&top, nFrames);

    // Without a change the source covers what is below: the frame's rows
    // read as the software path writes them.
    ctrl.DrawFrame();
    std::string where;
    ASSERT_EQ(WorstChannel(ReadFrame(w, h), source, w, where), 0) << where;

    for (const CKind& k : kinds) {
        ASSERT_TRUE(KwSoftDrawsSceneChange(k.nType, k.nDirection)) << k.nType;
        ctrl.SetSceneChangeEffect_Type(&top, k.nType);
        ctrl.SetSceneChangeEffect_Direction(&top, k.nDirection);
        ctrl.StartSceneChange(&top);
        for (int nFrame = 0; nFrame <= nFrames; ++nFrame) {
            ctrl.DrawFrame();
            if (std::find(shown.begin(), shown.end(), nFrame) == shown.end()) continue;
            std::vector<uint32_t> soft = below;
            const float fProgress = KwSoftSceneChangeProgress(nFrames - nFrame, nFrames);
            ASSERT_TRUE(KwSoftDrawSceneChange(source.data(), soft.data(), w, h, k.nType, k.nDirection, fProgress));
            EXPECT_LE(WorstChannel(ReadFrame(w, h), soft, w, where), 1)
                << "type " << k.nType << " direction " << k.nDirection << " frame " << nFrame << " of " << nFrames
                << " " << where;
            ++*pnCompared;
        }
        ctrl.ResetSceneChange(&top);
    }
    ctrl.Release();
    glDeleteTextures(1, &top.nTexture);
    glDeleteTextures(1, &under.nTexture);
}

TEST(KwSoftSceneChange, EveryFrameOfEachKindItDrawsIsTheRenderControlsPicture)
{
    // Seven frames put the moving edges between pixel centres at every
    // step; every direction of the kinds that have one.
    std::vector<CKind> kinds = {{0, 0}, {1, 0}, {2, 0}, {7, 0}, {8, 0}, {26, 3}, {26, 1}, {27, 4}, {27, 2},
                                {28, 4}, {28, 1}, {29, 3}, {29, 2}, {40, 0}};
    for (int nType = 3; nType <= 6; ++nType)
        for (int nDirection = 0; nDirection <= 4; ++nDirection) kinds.push_back({nType, nDirection});
    int nCompared = 0;
    CompareWithTheLibrary(480, 270, 7, kinds, {0, 1, 2, 3, 4, 5, 6, 7}, &nCompared);
    EXPECT_EQ(nCompared, int(kinds.size()) * 8);
}

TEST(KwSoftSceneChange, AFullFrameWipeOfTwoSecondsIsTheRenderControlsAtItsFirstMiddleAndLastFrames)
{
    int nCompared = 0;
    CompareWithTheLibrary(1920, 1080, 120, {{3, 4}, {5, 3}}, {0, 1, 60, 119, 120}, &nCompared);
    EXPECT_EQ(nCompared, 10);
}

} // namespace
