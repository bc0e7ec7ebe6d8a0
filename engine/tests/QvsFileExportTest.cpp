/*
 * Checks the pictures CQvsFile makes in memory: MakeExportImage for each kind of caption and
 * GetStepThumbnail for one layer step, plus the files Save3DTga writes from a 3D capture. Coloured
 * blocks are placed on known layers, and single pixels of the result tell which layer was drawn
 * and in what order. For 3D captions fakes stand in for scene and renderer, and the tests look at
 * the field number that reaches DoCapture. The checker borrows document, scene and renderer as
 * plain pointers, so they must stay alive for as long as it uses them.
 */
#include "engine/scenestore/QvsFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/layers/LayerStep.h"
#include "engine/tests/FakeLumora3DCommon.h"
#include "engine/tests/FakeLumora3DRender.h"
#include "engine/tests/LayerDocFixture.h"
#include "engine/tests/QvsTestSupport.h"
#include "raster/KWFrameBuffer.h"

namespace {

constexpr LONG kBlockType = 3;
// Pixels are ARGB with alpha in the top byte. The half-transparent blue reveals a layer drawn
// twice, which an opaque colour would hide.
constexpr DWORD kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kHalfBlue = 0x800000FF;

// Rows are taken as lying end to end with no padding, and nothing checks x and y, so tests confirm
// the picture's size first.
DWORD Pixel(const CKWFrameBuffer& fb, int x, int y) { return fb.GetBufferDWord()[size_t(y) * fb.GetWidth() + x]; }

class QvsFileExport : public ::testing::Test {
protected:
    void Open(double w, double h, int nLayers)
    {
        m_doc.Create(w, h, nullptr, 1);
        // Starts at 1 because a newly created document already has one layer; nLayers is the
        // total.
        for (int i = 1; i < nLayers; ++i) m_doc.AddLayer(CString());
        m_qvs.m_pLayerCtrl = &m_doc;
    }
    void Step(int16_t n1, int16_t n2)
    {
        CLayerStep step;
        step.SetPlane1LayerNo(n1);
        step.SetPlane2LayerNo(n2);
        m_doc.AddLayerStep(step);
    }
    CLayerCtrl m_doc;
    CQvsFile m_qvs;
};

TEST_F(QvsFileExport, LayerStepCaptionWithoutThumbnailStepExportsItsComposite)
{
    Open(720, 486, 1);
    m_doc.SetLayerMode(1);
    // No step is added and no thumbnail step chosen, so the export has to fall back to the
    // composed canvas.
    m_doc.GetLayer(0)->AddObject(Block(kBlockType, 0, 0, 20, 20, kRed));
    CKWFrameBuffer fb;
    EXPECT_EQ(m_qvs.MakeExportImage(&fb), 1);
    ASSERT_EQ(fb.GetWidth(), 720u);
    ASSERT_EQ(fb.GetHeight(), 486u);
    EXPECT_EQ(Pixel(fb, 5, 5), kRed);
}

// Layer 1 red, layer 2 green, layer 3 half-transparent blue, all in the
// same corner.
class QvsFileStep : public QvsFileExport {
protected:
    void SetUp() override
    {
        Open(720, 486, 3);
        m_doc.GetLayer(0)->AddObject(Block(kBlockType, 0, 0, 20, 20, kRed));
        m_doc.GetLayer(1)->AddObject(Block(kBlockType, 0, 0, 20, 20, kGreen));
        m_doc.GetLayer(2)->AddObject(Block(kBlockType, 0, 0, 20, 20, kHalfBlue));
    }
    // nStep counts from 0, unlike the thumbnail number of a document. nPlanes 0 draws both planes
    // and 2 draws plane 2 alone.
    DWORD Corner(int nStep, int nPlanes)
    {
        CKWFrameBuffer fb;
        m_qvs.GetStepThumbnail(&fb, nStep, nPlanes);
        EXPECT_EQ(fb.GetWidth(), 720u);
        // IsBuffer answers true when there are no pixels, the reverse of what the name suggests.
        // 0xDEAD is a value no test expects, so a missing picture fails the comparison instead of
        // reading through a null buffer.
        return fb.IsBuffer() ? 0xDEAD : Pixel(fb, 5, 5);
    }
};

TEST_F(QvsFileStep, AnEmptyPlaneShowsTheEarlierStepsPlane)
{
    // 9999 keeps what the plane showed before and 0 names no layer; in both cases the search goes
    // back step by step. With steps 1, 9999, 9999 it passes step 2 and ends at layer 1, red.
    const struct { const char* what; int16_t s1, s2; DWORD corner; } cases[] = {
        {"kept number shows step 2's layer", 2, 9999, kGreen},
        {"kept twice shows step 1's layer", 9999, 9999, kRed},
        {"none shows step 2's layer", 2, 0, kGreen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_doc.RemoveAllLayerStep();
        Step(1, 0);
        Step(c.s1, 0);
        Step(c.s2, 0);
        EXPECT_EQ(Corner(2, 0), c.corner);
    }
}

TEST_F(QvsFileStep, TheSamePlaneTwoLayerInConsecutiveStepsIsDrawnOnce)
{
    Step(0, 3);
    Step(0, 3);
    const DWORD once = Corner(0, 2);
    // One pass leaves the alpha near 0x80. A second pass of the same layer would raise it to about
    // 0xC0, since 128 + 128 * 127 / 255 is roughly 192.
    EXPECT_NEAR(int(once >> 24), 0x80, 2);
    EXPECT_EQ(Corner(1, 0), once);
    // Plane 1 lies over plane 2.
    m_doc.GetLayerStep(1).SetPlane1LayerNo(1);
    EXPECT_EQ(Corner(1, 0), kRed);
    EXPECT_EQ(Corner(1, 2), once);
}

TEST_F(QvsFileStep, AnOutEffectEndStateHidesThePlane)
{
    Step(1, 0);
    // The end state alone leaves the plane visible. It hides the plane once the layer also has an
    // out effect pattern, so the same step is read before and after the pattern is set.
    m_doc.GetLayerStep(0).SetPlane1EndState(6);
    EXPECT_EQ(Corner(0, 0), kRed);
    m_doc.GetLayer(0)->SetOutEffectPattern(3);
    EXPECT_EQ(Corner(0, 0), 0u);
}

// The roll of the first layer is filled from that layer, whatever layer is
// active, also with none.
TEST_F(QvsFileExport, HorizontalRollIsExportedWholeFromTheFirstLayer)
{
    for (int nActive : {0, 1, -1}) {
        SCOPED_TRACE(nActive);
        CLayerCtrl doc;
        doc.Create(1920, 1080, nullptr, 1);
        doc.AddLayer(CString());
        CLayer* pRoll = doc.GetLayer(0);
        pRoll->SetRollType(1);
        pRoll->SetWidth(3000);
        pRoll->AddObject(Block(kBlockType, 10, 10, 20, 20, kRed));
        pRoll->AddObject(Block(kBlockType, 2000, 10, 100, 20, kGreen));
        // Placed at column 580 of the second layer. If the part of the roll past 1920 were filled
        // from that layer, the block would turn up at 1920 + 580 = 2500, where pixel (2505, 505)
        // is expected to be empty.
        doc.GetLayer(1)->AddObject(Block(kBlockType, 2500 - 1920, 500, 20, 20, kHalfBlue));
        doc.SetActiveLayer(nActive);
        CQvsFile qvs;
        qvs.m_pLayerCtrl = &doc;
        CKWFrameBuffer fb;
        EXPECT_EQ(qvs.MakeExportImage(&fb), 1);
        ASSERT_EQ(fb.GetWidth(), 3000u);
        ASSERT_EQ(fb.GetHeight(), 1080u);
        // The controller composes nothing without an active layer; the roll's
        // continuation does not depend on one.
        if (nActive >= 0) { EXPECT_EQ(Pixel(fb, 15, 15), kRed); }
        EXPECT_EQ(Pixel(fb, 2050, 15), kGreen);
        EXPECT_EQ(Pixel(fb, 2505, 505), 0u);
    }
}

TEST_F(QvsFileExport, MovieCaptionNeedsAMovieFirst)
{
    Open(720, 486, 1);
    m_doc.SetLayerMode(2);
    CKWFrameBuffer fb;
    EXPECT_EQ(m_qvs.MakeExportImage(&fb), 0);
    // A block of kind 9 does not make the export succeed either, and the buffer is left without
    // pixels.
    m_doc.GetLayer(0)->AddObject(Block(9, 0, 0, 20, 20));
    EXPECT_EQ(m_qvs.MakeExportImage(&fb), 0);
    EXPECT_TRUE(fb.IsBuffer());
}

TEST_F(QvsFileExport, ThreeDCaptionWithoutCaptureFrameIsRenderedAtFrameZero)
{
    using ::testing::_;
    Open(1920, 1080, 1);
    m_doc.SetLayerMode(3);
    CKWFrameBuffer fb;
    EXPECT_EQ(m_qvs.MakeExportImage(&fb), 0);   // no scene object

    CNiceFakeLumora3DCommon scene;
    m_qvs.m_p3DCommon = &scene;
    // Without a capture frame the field passed on is -1.
    EXPECT_CALL(scene, DoCapture(_, _, 1920, 1080, -1, _, _, _, _)).Times(1);
    EXPECT_CALL(scene, Remove3DScene()).Times(::testing::AtLeast(1));
    EXPECT_EQ(m_qvs.MakeExportImage(&fb), 1);
    EXPECT_EQ(fb.GetWidth(), 1920u);

    // A capture frame is captured there: frame 5 is field 8.
    m_doc.GetLayer(0)->Set3DSceneCapFrame(5);
    // Frames count from 1 and have two fields each, so frame 5 becomes (5 - 1) * 2 = 8. Google
    // Mock tries the newest expectation first, so this one takes the second capture while the
    // earlier one keeps its single call.
    EXPECT_CALL(scene, DoCapture(_, _, 1920, 1080, 8, _, _, _, _)).Times(1);
    EXPECT_EQ(m_qvs.MakeExportImage(&fb), 1);
    m_qvs.m_p3DCommon = nullptr;   // the scene dies before the fixture
}

// Extended-3D keys without a capture frame: the scene is stepped for its
// frames, the key motion is attached after them and the picture is the
// frame after the last.
TEST_F(QvsFileExport, ThreeDCaptionWithKeysIsCapturedAfterItsKeyMotion)
{
    Open(1920, 1080, 1);
    m_doc.SetLayerMode(3);
    CLayer* pLayer = m_doc.GetLayer(0);
    pLayer->GetEx3D_Frame().push_back(CLayer::EX3D_FRAME{});
    pLayer->SetEx3D_StartWait(3);
    pLayer->SetEx3D_StopWait(4);
    // The renderer is built on the scene and declared after it, so it is destroyed first.
    CSceneWithRoot scene;
    CSteppedRender render(&scene);
    render.takeFrames = {20};
    m_qvs.m_p3DRender = &render;
    m_qvs.m_p3DCommon = &scene;
    CKWFrameBuffer fb;
    EXPECT_EQ(m_qvs.MakeExportImage(&fb), 1);
    // 20 frames + 3 + 4 waits = 27; frame 55 is field 108.
    EXPECT_EQ(scene.With("DoCapture"), std::vector<std::string>{"DoCapture((nil),1920,1080,108,0,-1,1,4)"});
    EXPECT_EQ(render.With("Switch3DScene").size(), 2u);
    EXPECT_EQ(scene.nFrameOffset, 6);   // the start wait, in fields
    EXPECT_EQ(scene.GetScene(), 0);
    m_qvs.m_p3DRender = nullptr;
    m_qvs.m_p3DCommon = nullptr;
}

} // namespace

namespace {

// Save3DTga gets the scene as an argument, so m_p3DCommon stays unset. The five names are those
// SaveImage gives the pictures of a full HD canvas.
TEST(QvsFile3DTga, TheCaptureIsSavedLikeACaptionPicture)
{
    using ::testing::_;
    CQvsFolder folder;
    CLayerCtrl doc;
    doc.Create(1920, 1080, nullptr, 1);
    CNiceFakeLumora3DCommon scene;
    EXPECT_CALL(scene, DoCapture(_, _, 1920, 1080, 4, _, _, _, _)).Times(1);
    CQvsFile qvs;
    qvs.m_pLayerCtrl = &doc;
    EXPECT_EQ(qvs.Save3DTga(folder.Store() + u"A", &scene, doc.GetLayer(0), 2, 3), 1);
    for (const char* name : {"A.tga", "A-HD.tga", "A.bmp", "A.jpg", "A.png"}) EXPECT_TRUE(folder.Exists(name)) << name;
}

} // namespace
