// The 3D scene settings dialog run modally offscreen over layers built
// here, the recording scene in place of the render library: what reaches
// the scene for each setting, the preview painted from the scene's
// capture, and, through the document's command, what the layer keeps.

#include "editor/styles/3DSceneDialog.h"

#include <QTest>

#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/DocTestFixture.h"
#include "editor/tests/KitTestSupport.h"
#include "editor/tests/ModalBoxFinder.h"
#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/tests/FakeLumora3DCommon.h"

namespace {

using ::testing::_;

// One recorded call: k is the scene layer it named, x and y the values as passed. The defaulted
// equality compares floats exactly, which works because the expected values, such as -61 or 490,
// have exact float forms.
struct CSceneCentre {
    int k;
    float x, y;
    bool operator==(const CSceneCentre&) const = default;
};

// The scene as the dialog drives it: every centre, distance and light it
// was given, a unit scale of 1000 (halved and doubled), and a capture of
// one colour.
class CSceneRecorder : public CNiceFakeLumora3DCommon {
public:
    // Sets default actions, not expectations, so the number of calls is left open and the tests
    // judge the recorded lists afterwards. A test may replace a single action, as the one with the
    // missing scene layer does for GetLayer.
    CSceneRecorder()
    {
        // A texture handed over to be freed is the scene object's to free.
        ON_CALL(*this, SetTexture(_, _, _, _))
            .WillByDefault([](int, VYR3D_TEXTURE_HEADER*, void* p, MemReleaseMode m) {
                if (m == MemReleaseMode_Free) Lumora3DCommonFree(p);
                return 0;
            });
        ON_CALL(*this, SetLayerPersCenter(_, _, _)).WillByDefault([this](int k, float x, float y) {
            m_centres.push_back({k, x, y});
            return 1;
        });
        ON_CALL(*this, SetLayerCameraZDistance(_, _)).WillByDefault([this](int k, float z) {
            m_distances.push_back({k, z, 0});
            return 1;
        });
        ON_CALL(*this, GetDefaultCameraZDistance(_)).WillByDefault([](int nSign) {
            // Three different results, so that a test can tell from the distance alone which sign
            // the dialog asked for.
            return nSign < 0 ? 500.0f : nSign > 0 ? 2000.0f : 1000.0f;
        });
        ON_CALL(*this, SetBaseLight(_)).WillByDefault([this](VYR3D_LIGHT_INFO* p) {
            m_lights.push_back(*p);
            return 1;
        });
        ON_CALL(*this, DoCapture(_, _, _, _, _, _, _, _, _))
            .WillByDefault([this](void* pPixels, HWND, int w, int h, int nField, int, int, int, int) {
                m_captures.push_back({w, h, nField});
                auto* p = static_cast<DWORD*>(pPixels);
                // Writes w * h whole pixels, so the buffer handed in must hold that many DWORDs.
                for (int i = 0; i < w * h; ++i) p[i] = m_dwCapture;
                return 1;
            });
    }
    // Drops what was sent so far, typically while the dialog opened, so that later checks see the
    // edits that follow. The captures are kept.
    void Clear()
    {
        m_centres.clear();
        m_distances.clear();
        m_lights.clear();
    }
    std::vector<CSceneCentre> m_centres;
    std::vector<CSceneCentre> m_distances;   // k and the distance in x
    std::vector<VYR3D_LIGHT_INFO> m_lights;
    struct CCapture {
        int w, h, nField;
    };
    std::vector<CCapture> m_captures;
    // Alpha 0x80 over full red. Blended on black this gives red 255 * 128 / 255 = 128, the 0x80
    // the preview test looks for.
    DWORD m_dwCapture = 0x80FF0000u;
};

// A layer of the size with objects at the rectangles (x, y, w, h).
void FillLayer(CLayer& layer, double w, double h, const std::vector<RECT>& objects)
{
    layer.SetBaseWidth(w);
    layer.SetBaseHeight(h);
    for (const RECT& rc : objects) {
        auto* p = new CCptDrawObject;
        p->SetX(rc.left);
        p->SetY(rc.top);
        // The RECT's right and bottom carry width and height, not edges: {960, 540, 100, 60} is an
        // object 100 wide and 60 high with its centre at (1010, 570).
        p->SetWidth(rc.right);
        p->SetHeight(rc.bottom);
        layer.AddObject(p);
    }
}

void SceneClick(QWidget& w) { QTest::mouseClick(&w, Qt::LeftButton, {}, w.rect().center()); }

class SceneDialog : public ::testing::Test {
protected:
    void SetUp() override { EnsureKitApplication(); }
    // Opens the dialog on the layer and the recording scene, runs act.
    void Open(const std::function<void(C3DSceneDialog&)>& act)
    {
        // Each call makes a new dialog, but m_scene and m_layer live as long as the test, so
        // recordings pile up over several calls unless the test clears them.
        C3DSceneDialog dlg;
        dlg.m_p3DCommon = &m_scene;
        dlg.m_pLayer = &m_layer;
        // Runs before the dialog is shown, so the values it sets are there when the controls are
        // filled from the members.
        if (m_fnFill) m_fnFill(dlg);
        RunBox(dlg, [&] { act(dlg); });
    }
    CSceneRecorder m_scene;
    CLayer m_layer;
    std::function<void(C3DSceneDialog&)> m_fnFill;
};

} // namespace

TEST_F(SceneDialog, TheCentreIsScaledToTheSceneUnitsOfTheLayerSize)
{
    // The factor is 1920 / w, which equals 1080 / h in these rows. At 3840 wide, 100 becomes 50;
    // at 960 wide, -30.5 becomes -61 and 12 becomes 24.
    const struct { double w, h; float x, y, sx, sy; } cases[] = {
        {1920, 1080, 100, 50, 100, 50},
        {3840, 2160, 100, 50, 50, 25},
        {960, 540, -30.5f, 12, -61, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        CLayer layer;
        FillLayer(layer, c.w, c.h, {{0, 0, 10, 10}});
        CSceneRecorder scene;
        C3DSceneDialog dlg;
        dlg.m_p3DCommon = &scene;
        dlg.m_pLayer = &layer;
        dlg.m_fPersCenterX = c.x;
        dlg.m_fPersCenterY = c.y;
        RunBox(dlg, [&] {
            // The spins and sliders span the layer about its centre.
            EXPECT_EQ(dlg.m_slX.GetRangeMin(), int(-c.w / 2));
            EXPECT_EQ(dlg.m_slY.GetRangeMax(), int(c.h / 2));
            EXPECT_EQ(dlg.m_spX.GetUpper(), int(c.w / 2));
            EXPECT_EQ(dlg.m_slX.GetPageSize(), 60);
            EXPECT_EQ(dlg.m_slY.GetPageSize(), 30);
            EXPECT_EQ(dlg.m_slX.GetLineSize(), 10);
            // The slider holds whole numbers: -30.5 is cut towards zero and shows as -30, while
            // the centre sent to the scene keeps its fraction.
            EXPECT_EQ(dlg.m_slX.GetPos(), int(c.x));
        });
        // The layer has one object and the whole run sends one centre. A control that echoed its
        // initial value back would add a second and fail here.
        ASSERT_EQ(scene.m_centres.size(), 1u);
        EXPECT_EQ(scene.m_centres[0], (CSceneCentre{0, c.sx, c.sy}));
    }
}

TEST_F(SceneDialog, TopObjectCentresGoToTheirSceneLayersInReverseWithTheVerticalAxisUp)
{
    // Object 1's scene layer (1) is missing.
    ON_CALL(m_scene, GetLayer(1)).WillByDefault(::testing::Return(0));
    // Object i of three belongs to scene layer 2 - i, so the objects map to layers 2, 1 and 0.
    FillLayer(m_layer, 1920, 1080, {{0, 0, 200, 100}, {500, 500, 10, 10}, {960, 540, 100, 60}});
    m_fnFill = [](C3DSceneDialog& d) {
        d.m_nPersMode = 1;
        // Has no effect while each object uses its own centre; it is set so that the switch to the
        // single centre below has a value to show.
        d.m_fPersCenterX = 480;
    };
    Open([&](C3DSceneDialog& dlg) {
        EXPECT_EQ(dlg.m_rdPersMode[1].GetCheck(), BST_CHECKED);
        // Object centres are measured from the layer's centre (960, 540) with y upwards. The
        // first, at (100, 50), gives 100 - 960 = -860 and 540 - 50 = 490; the last, at (1010,
        // 570), gives 50 and -30. Layer 1 is absent and gets no call.
        EXPECT_EQ(m_scene.m_centres, (std::vector<CSceneCentre>{{2, -860, 490}, {0, 50, -30}}));
        // Back to one centre for the whole scene: every layer gets it.
        m_scene.Clear();
        SceneClick(dlg.m_rdPersMode[0]);
        EXPECT_EQ(dlg.m_rdPersMode[1].GetCheck(), BST_UNCHECKED);
        EXPECT_EQ(dlg.m_nPersMode, 0);
        // The missing layer 1 is passed over in this mode too.
        EXPECT_EQ(m_scene.m_centres, (std::vector<CSceneCentre>{{2, 480, 0}, {0, 480, 0}}));
    });
}

TEST_F(SceneDialog, DistanceModesUseTheUnitScaleOrTheTypedValue)
{
    FillLayer(m_layer, 1920, 1080, {{0, 0, 10, 10}});
    // The modes start at -1 and the radios at 0, so the radio is the mode plus one. The unlisted
    // mode 7 opens like mode 0, with the second radio and distance 1000.
    const struct { int nMode; int nRadio; float fExpected; } cases[] = {
        {-1, 0, 500}, {0, 1, 1000}, {1, 2, 2000}, {2, 3, 123.25f}, {7, 1, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nMode);
        m_scene.m_distances.clear();
        m_fnFill = [&](C3DSceneDialog& d) {
            d.m_nCameraZDistanceMode = c.nMode;
            d.m_fCameraZDistanceValue = 123.25f;
        };
        Open([&](C3DSceneDialog& dlg) {
            for (int i = 0; i < 4; ++i) EXPECT_EQ(dlg.m_rdDistance[i].GetCheck(), i == c.nRadio ? BST_CHECKED : BST_UNCHECKED);
            // The typed value is shown in every mode, also where the distance sent does not come
            // from it.
            EXPECT_EQ(EditFieldText(dlg.m_edDistance), "123.25");
        });
        // Opening sends a single distance for the one object. The list is emptied before each case
        // because the recorder outlives the dialogs.
        ASSERT_EQ(m_scene.m_distances.size(), 1u);
        EXPECT_EQ(m_scene.m_distances[0].x, c.fExpected);
    }
    // The numeric choice then a typed value.
    m_fnFill = nullptr;
    m_scene.m_distances.clear();
    Open([&](C3DSceneDialog& dlg) {
        SceneClick(dlg.m_rdDistance[3]);
        TypeInEdit(dlg.m_edDistance, "42.5");
        EXPECT_EQ(dlg.m_nCameraZDistanceMode, 2);
        EXPECT_EQ(dlg.m_rdDistance[1].GetCheck(), BST_UNCHECKED);
    });
    ASSERT_FALSE(m_scene.m_distances.empty());
    // The last call is the one that counts, since choosing the radio and typing may each send a
    // distance of their own.
    EXPECT_EQ(m_scene.m_distances.back().x, 42.5f);
}

TEST_F(SceneDialog, EachLightEditSendsTheWholeRecordInItsOrder)
{
    // A layer without objects is enough here: the light is sent for the scene, not per object.
    FillLayer(m_layer, 1920, 1080, {});
    m_fnFill = [](C3DSceneDialog& d) {
        d.m_LightInfo.LightType = 2;
        // Walks the record's floats from Diffuse[0] on as one run, giving float i the value i +
        // 0.5. This relies on the light floats lying back to back in the order of the edits; a
        // field moved or inserted in the record shifts the expected values below.
        float* p = &d.m_LightInfo.Diffuse[0];
        for (int i = 0; i < C3DSceneDialog::s_nLightEdits; ++i) p[i] = 0.5f + i;
        // Replaces the 22.5 the loop gave the last float with a value of six decimals, so that the
        // rounding to four becomes visible.
        d.m_LightInfo.SpotCutoff = 1.234567f;
    };
    Open([&](C3DSceneDialog& dlg) {
        EXPECT_EQ(dlg.m_rdLightType[2].GetCheck(), BST_CHECKED);
        // Four decimals at most, in record order: diffuse R first, the
        // cut-off last.
        EXPECT_EQ(EditFieldText(dlg.m_edLight[0]), "0.5");
        EXPECT_EQ(dlg.m_edLight[0].GetDlgCtrlID(), 3927);
        EXPECT_EQ(EditFieldText(dlg.m_edLight[21]), "21.5");
        EXPECT_EQ(dlg.m_edLight[21].GetDlgCtrlID(), 3974);
        EXPECT_EQ(EditFieldText(dlg.m_edLight[22]), "1.2346");
        m_scene.Clear();
        // Quadratic attenuation, then the point light.
        TypeInEdit(dlg.m_edLight[17], "0.125");
        SceneClick(dlg.m_rdLightType[1]);
    });
    ASSERT_FALSE(m_scene.m_lights.empty());
    // The last record came from the click on the light type, yet it must also hold the 0.125 typed
    // before it, as each change sends the full record.
    const VYR3D_LIGHT_INFO& l = m_scene.m_lights.back();
    EXPECT_EQ(l.LightType, 1);
    EXPECT_EQ(l.QuadraticAttenuation, 0.125f);
    EXPECT_EQ(l.Diffuse[0], 0.5f);
    // A float's value tells its place: 7.5 is index 7, 14.5 index 14, 18.5 index 18 and 21.5 index
    // 21.
    EXPECT_EQ(l.Ambient[3], 7.5f);
    EXPECT_EQ(l.Position[2], 14.5f);
    EXPECT_EQ(l.SpotDirection[0], 18.5f);
    EXPECT_EQ(l.SpotExponent, 21.5f);
    // The cut-off went through its edit's four decimals.
    EXPECT_EQ(l.SpotCutoff, 1.2346f);
}

TEST_F(SceneDialog, ThePreviewShowsTheCaptureOverBlackWithTheCrossAtTheCentre)
{
    FillLayer(m_layer, 1920, 1080, {{0, 0, 10, 10}});
    m_fnFill = [](C3DSceneDialog& d) {
        d.m_fPersCenterX = 480;
        d.m_fPersCenterY = -135;
        d.m_nCapFrame = 3;
    };
    Open([&](C3DSceneDialog& dlg) {
        const CRect rc = dlg.GetPreviewRect();
        // A failed ASSERT leaves this lambda only, not the test body.
        ASSERT_FALSE(rc.IsRectEmpty());
        // The static stays hidden and the dialog paints the picture itself, so the pixels are read
        // from a rendering of the whole dialog.
        EXPECT_FALSE(dlg.m_stPreview.isVisible());
        const QImage image = RenderWidget(dlg);
        ASSERT_FALSE(m_scene.m_captures.empty());
        // The capture has the 16:9 shape of the 1920 by 1080 layer; the scene is asked for field 4
        // where m_nCapFrame is 3.
        EXPECT_EQ(m_scene.m_captures.back().w, 576);
        EXPECT_EQ(m_scene.m_captures.back().h, 324);
        EXPECT_EQ(m_scene.m_captures.back().nField, 4);
        const int wr = rc.Width(), hr = rc.Height();
        // Repeats the dialog's rounding, a cut towards zero after scaling. In a rectangle 576
        // wide, 480 gives 144, plus half the width is 432 from the left. In one 324 high, -135
        // gives -40, so the line lies at 162 + 40 = 202, below the middle.
        const int x = rc.left + static_cast<int>(wr / 1920.0 * 480) + wr / 2;
        const int y = rc.top + hr / 2 - static_cast<int>(hr / 1080.0 * -135);
        // Half-transparent red shown opaque over black.
        EXPECT_EQ(PixelAt(image, rc.left + 2, rc.top + 2), RGB(0x80, 0, 0));
        // The vertical line is opaque red from the top row to the bottom one. The pixel to its
        // left still shows the capture, so the line does not spread that way.
        EXPECT_EQ(PixelAt(image, x, rc.top + 2), RGB(255, 0, 0));
        EXPECT_EQ(PixelAt(image, x, rc.bottom - 1), RGB(255, 0, 0));
        EXPECT_EQ(PixelAt(image, x - 1, rc.top + 2), RGB(0x80, 0, 0));
        EXPECT_EQ(PixelAt(image, rc.left, y), RGB(255, 0, 0));
        EXPECT_EQ(PixelAt(image, rc.right - 1, y), RGB(255, 0, 0));
        // The row under the horizontal line is capture again.
        EXPECT_EQ(PixelAt(image, rc.left + 2, y + 1), RGB(0x80, 0, 0));
    });
}

TEST_F(SceneDialog, WithoutASceneThePreviewStaysEmpty)
{
    EnsureKitApplication();
    CLayer layer;
    FillLayer(layer, 1920, 1080, {{0, 0, 10, 10}});
    C3DSceneDialog dlg;
    dlg.m_pLayer = &layer;
    RunBox(dlg, [&] {
        const CRect rc = dlg.GetPreviewRect();
        const QImage image = RenderWidget(dlg);
        // A pixel near the dialog's corner supplies the background colour, so the check does not
        // fix a particular value. Every pixel of the preview rectangle must match it.
        const COLORREF crBack = PixelAt(image, 1, 1);
        EXPECT_EQ(CountColour(image, QRect(rc.left, rc.top, rc.Width(), rc.Height()), crBack), rc.Width() * rc.Height());
        // Nothing to drive: typing changes the members only.
        TypeInEdit(dlg.m_edX, "12");
        EXPECT_EQ(dlg.m_fPersCenterX, 12.0f);
    });
}

// ---- through the document's command --------------------------------------------------------------

namespace {

// Runs the dialog through the document's command, which takes its scene from a static pointer
// instead of a member the test fills in.
class SceneCommand : public CDocCommandTest {
protected:
    void SetUp() override
    {
        CDocCommandTest::SetUp();
        CCptDrawCommand::s_p3DCommon = &m_scene;
        NewCaption();
        Layer().SetLayerMode(2);
        Layer().Set3DScenePersMode(0);
        // Gives the layer an object, without which no centre or distance would be sent for the
        // tests to read.
        Rect(100, 100, 200, 100);
    }
    void TearDown() override
    {
        CDocCommandTest::TearDown();
        // The recorder dies with the fixture, so the static pointer must not outlive it. It is
        // cleared after the base teardown, which can still reach the scene.
        CCptDrawCommand::s_p3DCommon = nullptr;
    }
    // Runs the command with the real dialog; act runs once it shows.
    void RunScene(const std::function<void(C3DSceneDialog&)>& act, int nAnswer)
    {
        // The checks in act run inside a callback. Without this flag a command that never opened
        // the dialog would pass with none of them made.
        bool bShown = false;
        // The callback has to be in place before Run, which does not return until the modal dialog
        // has ended.
        WhenShown<C3DSceneDialog>([&](C3DSceneDialog& dlg) {
            bShown = true;
            act(dlg);
            // Comes after act returns, so a failed ASSERT in act still closes the dialog and the
            // test does not hang.
            dlg.EndDialog(nAnswer);
        });
        Mark();
        Run(34225);
        EXPECT_TRUE(bShown);
    }
    CSceneRecorder m_scene;
};

} // namespace

TEST_F(SceneCommand, CancelKeepsTheLayerWhileTheSceneFollowedEveryChange)
{
    Layer().Set3DScenePersCenterX(10);
    Layer().Set3DSceneCameraZDistanceMode(0);
    const VYR3D_LIGHT_INFO stored = Layer().Get3DSceneLightInfo();
    RunScene(
        [&](C3DSceneDialog& dlg) {
            // Forgets the calls made while opening, so that the last entries below stem from the
            // three edits.
            m_scene.Clear();
            TypeInEdit(dlg.m_edX, "300");
            SceneClick(dlg.m_rdDistance[2]);
            TypeInEdit(dlg.m_edLight[0], "0.25");
        },
        IDCANCEL);
    ASSERT_FALSE(m_scene.m_centres.empty());
    EXPECT_EQ(m_scene.m_centres.back().x, 300.0f);
    // The third radio is mode 1, for which the recorder answers 2000.
    EXPECT_EQ(m_scene.m_distances.back().x, 2000.0f);
    EXPECT_EQ(m_scene.m_lights.back().Diffuse[0], 0.25f);
    EXPECT_EQ(Layer().Get3DScenePersCenterX(), 10.0f);
    EXPECT_EQ(Layer().Get3DSceneCameraZDistanceMode(), 0);
    const VYR3D_LIGHT_INFO after = Layer().Get3DSceneLightInfo();
    // Compares the whole record byte by byte, so a change in a field the test never touched is
    // noticed as well.
    EXPECT_EQ(std::memcmp(&after, &stored, sizeof stored), 0);
    EXPECT_FALSE(Snapshot());

    // The same edit answered with OK does reach the layer, which shows that the cancelled run was
    // kept out by its answer and not by an edit that failed to arrive.
    RunScene([&](C3DSceneDialog& dlg) { TypeInEdit(dlg.m_edX, "300"); }, IDOK);
    EXPECT_EQ(Layer().Get3DScenePersCenterX(), 300.0f);
    EXPECT_EQ(Label(), u"レイヤープロパティ変更");
}

TEST_F(SceneCommand, StandbyShowsThreeStatesAndSortModesOutsideTheListOpenAsTheFirst)
{
    // Frame 1 is checked, 2 unchecked and anything else the third state. A click leads from the
    // third state to unchecked and from unchecked to checked. Left alone, the third state stores
    // the old value again, here 0.
    const struct { const char* what; int nStored; int nShown; int nClicks; int nAfter; } standby[] = {
        {"other value, left", 0, BST_INDETERMINATE, 0, 0},
        {"other value, to unchecked", 0, BST_INDETERMINATE, 1, 2},
        {"frame 2, to checked", 2, BST_UNCHECKED, 1, 1},
        {"frame 1, left", 1, BST_CHECKED, 0, 1},
    };
    for (const auto& c : standby) {
        SCOPED_TRACE(c.what);
        Layer().Set3DStandbyFrame(c.nStored);
        RunScene(
            [&](C3DSceneDialog& dlg) {
                EXPECT_EQ(dlg.m_chStandby.GetCheck(), c.nShown);
                for (int i = 0; i < c.nClicks; ++i) SceneClick(dlg.m_chStandby);
            },
            IDOK);
        EXPECT_EQ(Layer().Get3DStandbyFrame(), c.nAfter);
    }
    // One value below the list and one above it. The box stores its index plus one, so both open
    // at index 0 and OK stores 1 although nothing was touched.
    for (int nSort : {0, 7}) {
        SCOPED_TRACE(nSort);
        Layer().Set3DSortMode(nSort);
        RunScene(
            [&](C3DSceneDialog& dlg) {
                ASSERT_EQ(dlg.m_cbSortMode.GetCount(), 5);
                EXPECT_EQ(dlg.m_cbSortMode.GetCurSel(), 0);
                CString str;
                dlg.m_cbSortMode.GetLBText(0, str);
                EXPECT_EQ(str.str(), u"1:グループ内ソート(旧半透明優先)");
            },
            IDOK);
        EXPECT_EQ(Layer().Get3DSortMode(), 1);
    }
}

TEST_F(SceneCommand, TheXSliderWritesAWholeNumberIntoTheEdit)
{
    Layer().Set3DScenePersCenterX(12.5f);
    RunScene(
        [&](C3DSceneDialog& dlg) {
            EXPECT_EQ(EditFieldText(dlg.m_edX), "12.5");
            dlg.m_slX.setFocus(Qt::MouseFocusReason);
            QTest::keyClick(&dlg.m_slX, Qt::Key_Right);
            // The slider can hold only whole numbers, so 12.5 stands at 12, and one key step of 10
            // makes 22. The fraction is lost once the slider moves; until then the edit keeps it.
            EXPECT_EQ(EditFieldText(dlg.m_edX), "22");
            EXPECT_EQ(dlg.m_fPersCenterX, 22.0f);
            EXPECT_EQ(m_scene.m_centres.back().x, 22.0f);
        },
        IDOK);
    EXPECT_EQ(Layer().Get3DScenePersCenterX(), 22.0f);
}

TEST_F(SceneCommand, TheLoadTimingShowsOnlyWithLegacySupport)
{
    for (int bLegacy : {0, 1}) {
        SCOPED_TRACE(bLegacy);
        WriteIni(bLegacy ? u"[SUPPORT]\r\nEnableLegacy=1\r\n" : u"");
        // The settings are read again here, after the file is written; in the other order the
        // dialog would see the previous round's value.
        m_app->m_CptDrawIni.Initial();
        Layer().Set3DPreLoad(2);
        RunScene(
            [&](C3DSceneDialog& dlg) {
                EXPECT_EQ(dlg.m_cbPreLoad.isVisible(), bLegacy == 1);
                EXPECT_EQ(dlg.m_stPreLoad.isVisible(), bLegacy == 1);
                EXPECT_EQ(dlg.m_cbPreLoad.GetCurSel(), 2);
            },
            IDOK);
        // The stored 2 survives OK even while the box is hidden, because the hidden box is still
        // filled and read back.
        EXPECT_EQ(Layer().Get3DPreLoad(), 2);
    }
}
