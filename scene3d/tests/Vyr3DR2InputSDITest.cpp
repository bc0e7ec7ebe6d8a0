// The SDI input texture: an upload through its unpack buffer, the field
// doubling of its input program, alpha and orientation, what a disabled
// input or a null frame leaves, and the fixed-pipeline copy without
// shaders, read back from its output texture on Mesa.

#include "scene3d/Lumora3DRender2/Vyr3DR2_InputSDI.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"

namespace {

// Each test uploads synthetic BGRA frames whose rows carry their own number, draws them through
// the input object and reads its output texture back, so a pixel tells which source row landed
// there. Create must come before an upload, and the field a draw shows depends on how many draws
// followed the last accepted upload. The fixture owns the context and one input, which the tests
// release while that context is still alive.
constexpr int kW = 4;
constexpr int kH = 1080;

// Every row tells its number in blue and green; red and alpha are the
// same in every pixel.
std::vector<uint8_t> RowFrame(uint8_t nRed = 0x40, uint8_t nAlpha = 0x80)
{
    std::vector<uint8_t> f(size_t(kW) * kH * 4);
    for (int r = 0; r < kH; ++r)
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = &f[(size_t(r) * kW + x) * 4];
            // The row number needs two bytes because kH exceeds 255: row 1079 is stored as blue 55
            // and green 4, and 4 * 256 + 55 gives 1079 back.
            p[0] = uint8_t(r & 0xFF);
            p[1] = uint8_t(r >> 8);
            p[2] = nRed;
            p[3] = nAlpha;
        }
    return f;
}

class InputSdiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.IsValid());
        LoadGlExtensions();
    }
    // Runs before the members are destroyed, so the context still exists. The last test has
    // released m_input itself by then, so ReleaseGL has to accept a second call.
    void TearDown() override { m_input.ReleaseGL(); }

    // The output texture, row 0 first.
    std::vector<uint8_t> Output()
    {
        glFinish();
        std::vector<uint8_t> out(size_t(kW) * kH * 4);
        glBindTexture(GL_TEXTURE_2D, m_input.GetTexture());
        // BGRA matches the byte order RowFrame writes, so the bytes compare directly. Four-byte
        // pixels also keep each row aligned, so the default pack alignment adds no padding to the
        // buffer.
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, out.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return out;
    }
    // Decodes the row number from the first pixel of output row r only; the shift binds tighter
    // than the or.
    static int RowOf(const std::vector<uint8_t>& out, int r) { return out[size_t(r) * kW * 4] | out[size_t(r) * kW * 4 + 1] << 8; }

    // Declared before m_input so that it is destroyed after it.
    CKwGLTestContext m_gl {8, 8};
    CInputSDI m_input;
};

TEST_F(InputSdiTest, FieldsAlphaAndOrientationOfTheDrawnInput)
{
    const struct {
        const char* what;
        int nMode, nDraws, bBottomUp, bAlpha;
        // Maps an output row to the frame row it should show. The clamps cover the edges: with
        // even lines shown, row 1 takes row 2, but row 1079 has no row 1080 below and keeps its
        // own.
        int (*source)(int r);
        int nAlpha;
    } cases[] = {
        {"mode 2, first draw: even lines, each odd one repeats the line below", 2, 1, 0, 0,
         [](int r) { return r % 2 == 0 ? r : std::min(r + 1, kH - 1); }, 255},
        {"mode 2, second draw: odd lines, each even one repeats the line above", 2, 2, 0, 0,
         [](int r) { return r % 2 == 1 ? r : std::max(r - 1, 0); }, 255},
        {"mode 1, first draw: the odd field", 1, 1, 0, 0, [](int r) { return r % 2 == 1 ? r : std::max(r - 1, 0); },
         255},
        {"mode 1, second draw: the even field", 1, 2, 0, 0,
         [](int r) { return r % 2 == 0 ? r : std::min(r + 1, kH - 1); }, 255},
        {"mode 0: the upload unchanged, alpha 1", 0, 1, 0, 0, [](int r) { return r; }, 255},
        {"mode 0 with alpha on: the frame's own alpha", 0, 1, 0, 1, [](int r) { return r; }, 0x80},
        {"bottom-up frame: its last row is the top line", 0, 1, 1, 0, [](int r) { return kH - 1 - r; }, 255},
        {"bottom-up, mode 2: the fields of the frame's rows", 2, 1, 1, 0,
         [](int r) {
             const int m = kH - 1 - r;
             return m % 2 == 0 ? m : std::min(m + 1, kH - 1);
         },
         255},
    };
    m_input.Create(kW, kH);
    // Without a program the input falls back to a plain copy, and the field cases below would fail
    // for the wrong reason.
    ASSERT_NE(m_input.m_nProgram, 0u);
    const std::vector<uint8_t> frame = RowFrame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The upload restarts the field order, so a case does not inherit the draw count of the
        // one before it.
        m_input.Upload(frame.data());
        for (int i = 0; i < c.nDraws; ++i) m_input.DrawInput(c.bAlpha, c.nMode, c.bBottomUp);
        const std::vector<uint8_t> out = Output();
        int nWrong = 0, nFirst = -1;
        // Mismatches are counted over the whole picture and reported once with the first bad row,
        // instead of up to 1080 separate failures.
        for (int r = 0; r < kH; ++r)
            if (RowOf(out, r) != c.source(r) || out[size_t(r) * kW * 4 + 2] != 0x40 ||
                out[size_t(r) * kW * 4 + 3] != c.nAlpha) {
                if (nFirst < 0) nFirst = r;
                ++nWrong;
            }
        EXPECT_EQ(nWrong, 0) << "first wrong row " << nFirst << " shows row " << (nFirst >= 0 ? RowOf(out, nFirst) : -1);
    }
    // The lines the cases name, spelled out.
    m_input.Upload(frame.data());
    m_input.DrawInput(0, 2, 0);
    std::vector<uint8_t> out = Output();
    EXPECT_EQ(RowOf(out, 1), 2);
    EXPECT_EQ(RowOf(out, 1079), 1079);
    // No upload in between, so this is the second draw and shows the odd field: row 2 repeats row
    // 1, and row 0 has nothing above it and stays.
    m_input.DrawInput(0, 2, 0);
    out = Output();
    EXPECT_EQ(RowOf(out, 2), 1);
    EXPECT_EQ(RowOf(out, 0), 0);
}

TEST_F(InputSdiTest, NullFramesAndDisabledInputsKeepTheLastPicture)
{
    m_input.Create(kW, kH);
    const std::vector<uint8_t> first = RowFrame(0x40), second = RowFrame(0x90);
    m_input.Upload(first.data());
    // Mode 0 doubles no lines but still counts as the first draw after the upload, which is why
    // the next mode 2 draw shows the odd field.
    m_input.DrawInput(0, 0, 0);
    ASSERT_EQ(Output()[2], 0x40);

    // A null frame from the board: the upload stays, and the field order
    // runs on from it.
    m_input.Upload(nullptr);
    m_input.DrawInput(0, 2, 0);
    std::vector<uint8_t> out = Output();
    EXPECT_EQ(out[2], 0x40);
    EXPECT_EQ(RowOf(out, 2), 1) << "the second draw after the upload shows the odd field";

    // Disabled: neither uploaded nor drawn.
    m_input.m_bEnabled = 0;
    m_input.Upload(second.data());
    // Had this draw run, mode 0 would have put row 2 back on row 2; the output still showing row 1
    // there proves it was skipped.
    m_input.DrawInput(0, 0, 0);
    out = Output();
    EXPECT_EQ(out[2], 0x40);
    EXPECT_EQ(RowOf(out, 2), 1);

    // Enabled again, a new upload starts the field order afresh.
    m_input.m_bEnabled = 1;
    m_input.Upload(second.data());
    // Row 1 showing row 2 means the even field, the first draw's; an order carried on from before
    // could leave row 1 showing itself.
    m_input.DrawInput(0, 2, 0);
    out = Output();
    EXPECT_EQ(out[2], 0x90);
    EXPECT_EQ(RowOf(out, 1), 2);
}

TEST_F(InputSdiTest, DrawingLeavesTheCallersFramebufferBound)
{
    // The render loop draws the output into its own framebuffer object
    // right after the inputs, without binding it again.
    const auto& gl = Lm3dGl();
    GLuint nFbo = 0, nColour = 0;
    glGenTextures(1, &nColour);
    glBindTexture(GL_TEXTURE_2D, nColour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 8, 8, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    gl.glGenFramebuffersEXT(1, &nFbo);
    gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, nFbo);
    gl.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, nColour, 0);
    // The size 8 differs from both kW and kH, so a viewport left at the input's size would be
    // noticed below.
    glViewport(0, 0, 8, 8);

    // Create also runs with the caller's framebuffer bound, so it has to preserve that binding
    // just as the draw does.
    m_input.Create(kW, kH);
    // The frame is a temporary that dies at the end of this statement, so Upload must have taken
    // the pixels before it returns.
    m_input.Upload(RowFrame().data());
    m_input.DrawInput(0, 0, 0);
    GLint nBound = 0, anViewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &nBound);
    glGetIntegerv(GL_VIEWPORT, anViewport);
    EXPECT_EQ(GLuint(nBound), nFbo);
    EXPECT_EQ(anViewport[2], 8);
    EXPECT_EQ(anViewport[3], 8);
    EXPECT_EQ(RowOf(Output(), 7), 7);

    gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    gl.glDeleteFramebuffersEXT(1, &nFbo);
    glDeleteTextures(1, &nColour);
}

TEST_F(InputSdiTest, BuildsItsProgramWithItsLinesAndCopiesPlainlyWithoutOne)
{
    std::vector<std::string> lines;
    KwSetDebugOutputSink([&](const std::string& s) { lines.push_back(s); });
    m_input.Create(kW, kH);
    // The sink holds a reference to the local lines vector, so it is removed before the vector can
    // go out of scope.
    KwSetDebugOutputSink({});
    EXPECT_NE(m_input.m_nProgram, 0u);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "\nCInputSDI::Create_InterlaceGLSLフラグメントシェーダーコンパイル\n"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "CInputSDI::Create_InterlaceGLSLバーテックスシェーダーコンパイル\n"),
              lines.end());
    // Made zero-filled and cleared.
    const std::vector<uint8_t> out = Output();
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0; }));
    // The names are copied first because ReleaseGL zeroes the members, and glIsTexture needs the
    // old names to show that the textures were really deleted.
    const GLuint nUpload = m_input.m_nUploadTexture, nOutput = m_input.GetTexture();
    m_input.ReleaseGL();
    EXPECT_EQ(m_input.GetTexture(), 0u);
    EXPECT_EQ(m_input.m_nUploadBuffer, 0u);
    EXPECT_EQ(m_input.m_nProgram, 0u);
    EXPECT_FALSE(glIsTexture(nUpload));
    EXPECT_FALSE(glIsTexture(nOutput));

    // Without shading-language programs the fixed pipeline copies the
    // upload: no field doubling, the frame's own alpha.
    LM3D_GL_ENTRY_POINTS& table = Lm3dGl();
    const auto pfnCreate = table.glCreateProgram;
    // The entry point table is shared, so the pointer is null only while plain is created and is
    // put back before any expectation runs.
    table.glCreateProgram = nullptr;
    CInputSDI plain;
    plain.Create(kW, kH);
    table.glCreateProgram = pfnCreate;
    EXPECT_EQ(plain.m_nProgram, 0u);
    plain.Upload(RowFrame().data());
    // Asks for field doubling and alpha off, yet the copy must equal the frame byte for byte: row
    // 1 stays row 1 and alpha stays 0x80 rather than 255.
    plain.DrawInput(0, 2, 0);
    glFinish();
    std::vector<uint8_t> copy(size_t(kW) * kH * 4);
    glBindTexture(GL_TEXTURE_2D, plain.GetTexture());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, copy.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(copy, RowFrame());
    // TearDown knows only the fixture's input, so this local one is released here while the
    // context is alive.
    plain.ReleaseGL();
}

} // namespace
