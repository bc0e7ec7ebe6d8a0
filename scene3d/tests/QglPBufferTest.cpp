// The rendering controller's P-buffers on Mesa: their own contexts drawing
// into framebuffer objects, pictures shared as textures or resolved.
#include "scene3d/QGLSys4_6_64/render/QglPBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/tests/QglTestSupport.h"

namespace {

// glFinish waits until the clear is complete, so the picture is ready when a test switches to
// another context and samples it there.
void ClearTo(float r, float g, float b)
{
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glFinish();
}

// Compares blue, green and red and leaves the alpha byte out. An empty vector gives false, so a
// read that returned no pixels cannot pass.
bool AllBgra(const std::vector<uint8_t>& v, uint8_t b, uint8_t g, uint8_t r)
{
    for (size_t i = 0; i + 3 < v.size(); i += 4)
        if (v[i] != b || v[i + 1] != g || v[i + 2] != r) return false;
    return !v.empty();
}

} // namespace

TEST(QglPBuffer, TextureBufferPaintsAQuadInTheCallersContext)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    std::string strDebug;
    // The sink holds strDebug by reference, so it is taken out again before the string goes out of
    // scope.
    KwSetDebugOutputSink([&](const std::string& s) { strDebug += s; });
    CqglPBuffer pb(32, 24, static_cast<int32_t>(0xC0000000u));
    ASSERT_EQ(pb.Create(1), 1);
    EXPECT_EQ(KwGLGetCurrentContext(), gl.Context());           // the caller's stays current
    EXPECT_FALSE(pb.IsMultisampled());
    EXPECT_NE(pb.GetTexture(), 0u);
    EXPECT_EQ(pb.m_nWidth, 32);
    EXPECT_EQ(pb.m_nHeight, 24);
    ASSERT_EQ(pb.MakeCurrent(), 1);
    ClearTo(0.0f, 1.0f, 0.0f);
    // Texture binding and enable flags belong to the current context, so the switch comes before
    // them. The buffer's texture name is usable here although it was drawn in the buffer's own
    // context.
    ASSERT_TRUE(KwGLMakeCurrent(gl.Surface(), gl.Context()));
    glViewport(0, 0, 16, 16);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, pb.GetTexture());
    // GL_REPLACE takes the texel colour as it is, without mixing in the current vertex colour, so
    // the pixels can be compared exactly.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    qgltest::DrawTexturedQuad();
    glDisable(GL_TEXTURE_2D);
    const std::vector<uint8_t> pixels = gl.ReadBGRA();
    // gtest evaluates the streamed part only when the check fails, so the picture is saved for a
    // failing run alone.
    EXPECT_TRUE(AllBgra(pixels, 0, 255, 0)) << (CKwGLTestContext::SavePng("qgl-pbuffer-quad.png", pixels, 16, 16), "");
    pb.Destroy();
    EXPECT_EQ(pb.m_hRC, nullptr);
    KwSetDebugOutputSink(nullptr);
    EXPECT_EQ(strDebug, "Pbufferを作成しました。\nPbufferを削除しました。\n");
}

TEST(QglPBuffer, ModesGiveSamplesStencilAndTheirSizes)
{
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    GLint nMax = 0;
    // The last row asks for a width of 100000 and expects it cut to this limit, while its height
    // of 2 stays.
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &nMax);
    const struct { const char* what; int32_t w, h, mode, samples; int wantW, wantSamples, wantStencil; } cases[] = {
        {"multisampled, 4 samples", 20, 10, 0x40000000, 4, 20, 4, 0},
        {"stencil 8", 20, 10, 0x20, 0, 20, 0, 8},
        {"double buffer only", 20, 10, 0x2, 0, 20, 0, 0},
        {"wider than the driver's maximum", 100000, 2, 0, 0, nMax, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CqglPBuffer pb(c.w, c.h, c.mode, c.samples);
        ASSERT_EQ(pb.Create(1), 1);
        EXPECT_EQ(pb.m_nWidth, c.wantW);
        EXPECT_EQ(pb.m_nHeight, c.h);
        if (c.wantSamples) {
            EXPECT_EQ(pb.m_nSamples, c.wantSamples);
        }
        ASSERT_EQ(pb.MakeCurrent(), 1);
        // Starts at -1 so that a query that writes nothing cannot pass for 0 stencil bits.
        GLint nStencil = -1;
        glGetIntegerv(GL_STENCIL_BITS, &nStencil);
        EXPECT_EQ(nStencil, c.wantStencil);
        // c.w is the requested width, not the one granted, so reading the widest row back would
        // reach past the buffer's edge.
        if (c.w <= 20) {
            // A multisampled picture reads back through its resolve.
            ClearTo(1.0f, 0.0f, 0.0f);
            pb.BindForRead();
            std::vector<uint8_t> pixels(static_cast<size_t>(c.w) * c.h * 4);
            glReadPixels(0, 0, c.w, c.h, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
            EXPECT_TRUE(AllBgra(pixels, 0, 0, 255));
        }
        // pb is destroyed at the end of each round, so its context is no longer current by then.
        ASSERT_TRUE(KwGLMakeCurrent(gl.Surface(), gl.Context()));
    }
}

TEST(QglPBuffer, AFailedCreationLeavesNoHandles)
{
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    std::string strDebug;
    KwSetDebugOutputSink([&](const std::string& s) { strDebug += s; });
    // Makes the next creation fail. It is set back to 0 straight after Create, so that later
    // buffers can be made.
    QglFailPbufferCreationForTest(1);
    CqglPBuffer pb(16, 16, 0x40000000, 4);
    EXPECT_EQ(pb.Create(1), 0);
    QglFailPbufferCreationForTest(0);
    KwSetDebugOutputSink(nullptr);
    EXPECT_EQ(pb.m_hPBuffer, 0u);
    EXPECT_EQ(pb.m_hRC, nullptr);
    EXPECT_EQ(KwGLGetCurrentContext(), gl.Context());
    EXPECT_EQ(strDebug, "error:  ERROR_NO_SYSTEM_RESOURCES\n");
    // Without a context the call answers 0, and the caller's context is not replaced.
    EXPECT_EQ(pb.MakeCurrent(), 0);
}
