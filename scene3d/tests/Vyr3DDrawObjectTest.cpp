/*
 * Drives CVyr3DDrawObject through CTestDrawable, a subclass whose Draw stores its arguments and
 * the GL stencil state it finds. The tests call the base class from outside, with stencil framing,
 * mesh making over a tree and capture of the modelview matrix against a marker table, then compare
 * the records, matrices and times with tables of expected values. Each test creates its GL context
 * before anything else, since the stencil, matrix and mesh steps work on the current context. GL
 * state outlives a single table row, so a test that alters it sets it again for the next row or
 * expects it back unchanged.
 */
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DDrawObject.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstring>
#include <vector>

#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"

namespace {

// The stencil state GL holds while a drawable draws.
struct StencilState {
    GLboolean bTest = GL_FALSE;
    GLint nFunc = 0, nRef = -1;
    GLuint nMask = 0;
};

// The value mask is read through a signed integer because glGetIntegerv writes GLint, and is cast
// back to unsigned afterwards.
StencilState ReadStencil()
{
    StencilState s;
    s.bTest = glIsEnabled(GL_STENCIL_TEST);
    glGetIntegerv(GL_STENCIL_FUNC, &s.nFunc);
    glGetIntegerv(GL_STENCIL_REF, &s.nRef);
    GLint nMask = 0;
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &nMask);
    s.nMask = static_cast<GLuint>(nMask);
    return s;
}

// A drawable that only records its draws.
class CTestDrawable : public CVyr3DDrawObject {
public:
    using CVyr3DDrawObject::CVyr3DDrawObject;
    int Draw(int nPass, DrawContext* pContext) override
    {
        // The stencil state has to be read here, inside the draw: by the time DrawWithStencil
        // returns, a non-zero mode has switched the stencil test off again.
        m_draws.push_back({nPass, pContext, ReadStencil()});
        // An unusual result, so the test can tell that DrawWithStencil hands back the value of
        // Draw and not a plain 0 or 1.
        return 7;
    }
    int SetTexture(const TextureSourceInfo*, void*, int) override { return 1; }
    void GetTextureInfo(TextureSourceInfo*) override {}
    int HasCutOutParts() override { return 0; }
    int HasStencilMaskParts() override { return 0; }
    int IsTranslucent() override { return 0; }
    int HasOpaque() override { return 1; }
    void SetStencil(int nMode) override { m_nStencil = nMode; }
    int GetStencil() override { return m_nStencil; }

    struct Seen { int nPass; DrawContext* pContext; StencilState stencil; };
    std::vector<Seen> m_draws;
    int m_nStencil = 0;
};

} // namespace

TEST(Vyr3DDrawObject, StencilModeFramesTheDraw)
{
    CKwGLTestContext gl(4, 4);
    ASSERT_TRUE(gl.IsValid());
    // A stencil set-up of the layer's own, which mode 0 must leave alone.
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_LESS, 3, 0x0F);
    const struct { const char* what; int nMode; GLboolean bDuring; GLint nFunc, nRef; GLuint nMask; GLboolean bAfter; } cases[] = {
        {"mode 0 untouched", 0, GL_TRUE, GL_LESS, 3, 0x0Fu, GL_TRUE},
        {"positive: where 0", 5, GL_TRUE, GL_EQUAL, 0, ~0u, GL_FALSE},
        {"negative: where not 0", -1, GL_TRUE, GL_NOTEQUAL, 0, ~0u, GL_FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for every row, because a row with a non-zero mode ends with the stencil test
        // disabled and would spoil the starting state of the next.
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_LESS, 3, 0x0F);
        CTestDrawable drawable;
        drawable.SetStencil(c.nMode);
        DrawContext context;
        EXPECT_EQ(drawable.DrawWithStencil(1, &context), 7);
        ASSERT_EQ(drawable.m_draws.size(), 1u);
        EXPECT_EQ(drawable.m_draws[0].nPass, 1);
        EXPECT_EQ(drawable.m_draws[0].pContext, &context);
        const StencilState& s = drawable.m_draws[0].stencil;
        EXPECT_EQ(s.bTest, c.bDuring);
        EXPECT_EQ(s.nFunc, c.nFunc);
        EXPECT_EQ(s.nRef, c.nRef);
        // GL reads an all-ones mask back clamped to a signed int; the low
        // bits tell the masks apart.
        EXPECT_EQ(s.nMask & 0xFFu, c.nMask & 0xFFu);
        EXPECT_EQ(glIsEnabled(GL_STENCIL_TEST), c.bAfter);
    }
    glDisable(GL_STENCIL_TEST);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(Vyr3DDrawObject, ProgressIsReportedEverySixtyFourthDrawable)
{
    CKwGLTestContext gl(4, 4);
    ASSERT_TRUE(gl.IsValid());
    CVyr3DObject root;
    // 128 is twice 64, so the callback is due exactly twice; a call for each drawable would give
    // 128. The root is a plain CVyr3DObject and does not add to the count.
    for (int i = 0; i < 128; ++i) ASSERT_EQ(root.AttachChild(new CTestDrawable, 0), 1);
    int nCalls = 0;
    MakeMeshContext context;
    // A lambda without captures converts to a plain function pointer, so the counter has to travel
    // through pProgressUser.
    context.pfnProgress = [](void* p) { ++*static_cast<int*>(p); };
    context.pProgressUser = &nCalls;
    ASSERT_EQ(root.MakeMesh(nullptr, 0, &context), 1);
    EXPECT_EQ(context.nObjectCount, 128);
    EXPECT_EQ(nCalls, 2);
    // Without a callback the drawables are only counted.
    MakeMeshContext silent;
    // A fresh context starts its own count, and the second make walks the whole tree again
    // although its meshes are already made.
    ASSERT_EQ(root.MakeMesh(nullptr, 0, &silent), 1);
    EXPECT_EQ(silent.nObjectCount, 128);
    EXPECT_EQ(root.DestroyMesh(), 1);
    EXPECT_EQ(root.IsMeshMade(), 0);
}

namespace {

void Translation(float* m, float x, float y, float z)
{
    // GL matrices are stored column by column, so the translation sits in elements 12 to 14.
    const float id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    std::memcpy(m, id, sizeof id);
}

} // namespace

TEST(Vyr3DDrawObject, CaptureTakesTheMarkerMatrixOrTheViewInForce)
{
    CKwGLTestContext gl(4, 4);
    ASSERT_TRUE(gl.IsValid());
    ArTrackingEntry entries[2];
    entries[0].nMarkerID = 1;
    Translation(entries[0].afMatrix, 100, 200, 300);
    entries[1].nMarkerID = 3;
    Translation(entries[1].afMatrix, 10, 20, 30);
    // A view in force that a tracked object replaces and others build on.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(-1, -2, -3);

    // Marker 3 is the second entry, so a table that claims one entry hides it even though the
    // array still holds it. On a match the 0.4 scale lands on the diagonal, while the translation
    // stays 10, 20, 30 and is not multiplied.
    const struct { const char* what; int32_t nMarker; int nEntries; float fScale; float t[3]; } cases[] = {
        {"second entry matches", 3, 2, 0.4f, {10, 20, 30}},
        {"no entry of the marker", 3, 1, 1.0f, {-1, -2, -3}},
        {"no marker", -1, 2, 1.0f, {-1, -2, -3}},
        {"empty table", 3, 0, 1.0f, {-1, -2, -3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTestDrawable object;
        object.SetAR_ID(c.nMarker);
        auto* pChild = new CTestDrawable;
        ASSERT_EQ(object.AttachChild(pChild, 0), 1);
        const ArTrackingTable table {c.nEntries, 0, entries};
        object.CaptureModelView(const_cast<ArTrackingTable*>(&table));
        float world[16], child[16], after[16];
        object.GetWorldMatrix(world);
        pChild->GetWorldMatrix(child);
        glGetFloatv(GL_MODELVIEW_MATRIX, after);
        const float expected[16] = {c.fScale, 0, 0, 0, 0, c.fScale, 0, 0, 0, 0, c.fScale, 0, c.t[0], c.t[1], c.t[2], 1};
        for (int i = 0; i < 16; ++i) {
            EXPECT_FLOAT_EQ(world[i], expected[i]) << i;
            // The child builds on its parent and the view comes back.
            EXPECT_FLOAT_EQ(child[i], expected[i]) << i;
        }
        // The capture must leave GL's own matrix as it was. After a match, a matrix left behind
        // would show 10 and 30 here instead of -1 and -3.
        EXPECT_FLOAT_EQ(after[12], -1.0f);
        EXPECT_FLOAT_EQ(after[14], -3.0f);
    }
    glLoadIdentity();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(Vyr3DDrawObject, LostMarkersStartOverWhenTheTableAsks)
{
    CKwGLTestContext gl(4, 4);
    ASSERT_TRUE(gl.IsValid());
    ArTrackingEntry entry;
    entry.nMarkerID = 1;
    Translation(entry.afMatrix, 0, 0, 0);
    // The time goes back to 0 when two things hold together: the object has a marker that the
    // table lacks, and the table's reset flag is set. The other rows each break one of these.
    const struct { const char* what; int32_t nMarker; int bReset; float fTime; } cases[] = {
        {"lost marker, reset asked", 3, 1, 0.0f},
        {"lost marker, no reset", 3, 0, 5.0f},
        {"tracked marker", 1, 1, 5.0f},
        {"no marker", -1, 1, 5.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTestDrawable object;
        object.SetAR_ID(c.nMarker);
        auto* pChild = new CTestDrawable;
        ASSERT_EQ(object.AttachChild(pChild, 0), 1);
        // The child is expected to read 5 as well in the rows without a reset, so this call has to
        // carry the time down to it before the capture.
        object.SetTime(5.0f, 1);
        const ArTrackingTable table {1, c.bReset, &entry};
        object.CaptureModelView(const_cast<ArTrackingTable*>(&table));
        EXPECT_FLOAT_EQ(object.GetTime(), c.fTime);
        // The reset reaches the subtree.
        EXPECT_FLOAT_EQ(pChild->GetTime(), c.fTime);
    }
}
