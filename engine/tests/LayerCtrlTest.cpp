/*
 * Exercises CLayerCtrl, which holds a document's layers: their order and titles, the selection,
 * object creation, the scene interface, text queries and composed pictures. The usual case builds
 * a small document with MakeDocument, changes it through the controller, then reads the result
 * back from the controller or from the layers and objects it hands out. Layers are numbered from 0
 * with the front one first. Object ids such as 5000 are relative to the active layer, while an
 * absolute id is (layer + 1) * 10000 + 5000, so 25000 is the first object of layer 1. Tests that
 * select objects write these ids straight into GetActiveObjectArray.
 */
#include "engine/layers/LayerCtrl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerStep.h"
#include "engine/objects/CptDraw3D.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawLogo.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawSlide.h"
#include "engine/objects/CptDrawText.h"
#include "engine/tests/FakeLumora3DCommon.h"
#include "system/tests/VyrTestClock.h"

namespace {

using ::testing::Return;

// A document of n layers at 1920 x 1080, the first one active.
void MakeDocument(CLayerCtrl& ctrl, int nLayers, double w = 1920, double h = 1080)
{
    // Create makes the first layer itself, so the loop starts at 1: for nLayers 4 it adds three
    // more. With nLayers 0 the document is left without a layer.
    ctrl.Create(w, h, nullptr, nLayers > 0 ? 1 : 0);
    for (int i = 1; i < nLayers; ++i) ctrl.AddLayer(CString());
}

// The rectangle comes from new and is not deleted by the tests that pass it to AddObject with an
// active layer, because the document then holds it.
CCptDrawRect* NewRect(LONG x, LONG y, LONG w, LONG h)
{
    auto* p = new CCptDrawRect;
    p->SetX(x);
    p->SetY(y);
    p->SetWidth(w);
    p->SetHeight(h);
    return p;
}

// An object whose picture is one solid colour over its rectangle.
class CSolidObject final : public CCptDrawObject {
public:
    // The colour is only stored here. Nothing is drawn until Create runs, so a test can still
    // change m_dwColor before that.
    CSolidObject(LONG w, LONG h, DWORD dwColor) : m_dwColor(dwColor)
    {
        // 4 is the type code of a rectangle, so code that branches on the type treats this object
        // as one.
        m_nType = 4;
        SetWidth(w);
        SetHeight(h);
    }
    int Create() override
    {
        // The old buffer goes first, since Create runs again whenever a test has reset the created
        // flag to force a redraw.
        GetFrameBuffer()->DeleteFrameBuffer();
        GetFrameBuffer()->CreateFrameBuffer(GetWidth(), GetHeight(), 1);
        GetFrameBuffer()->ClearCol(m_dwColor);
        // Marks the picture as current. FrontAndBackPictures sets this back to 0 to have the
        // object drawn in its new colour.
        SetCreated(1);
        return 1;
    }
    // Public so that a test can change it between two compositions. A new value shows only after
    // the next Create.
    DWORD m_dwColor;
};

// A group whose member selection the test sets directly.
class CSelectableGroup final : public CCptDrawGroup {
public:
    using CCptDrawGroup::m_aActiveObject;
};

// Pixels lie row by row, so (1, 1) in a 64-wide buffer is element 65. There is no range check: pFb
// must not be null, and x and y must lie inside the buffer.
DWORD PixelAt(CKWFrameBuffer* pFb, int x, int y) { return pFb->GetBufferDWord()[y * pFb->GetWidth() + x]; }

}  // namespace

// ---- layers -----------------------------------------------------------------

TEST(LayerCtrl, CreateStartsADocumentWithDefaults)
{
    CLayerCtrl ctrl;
    EXPECT_EQ(ctrl.GetActiveLayer(), -1);
    EXPECT_EQ(ctrl.GetDefaultEffectSpeed(), 30);
    EXPECT_EQ(ctrl.GetLastWindowPosX(), -1);
    // State is deliberately dirtied before Create, so the zeros and empty strings expected below
    // prove a reset and not merely untouched initial values.
    ctrl.SetLayerMode(3);
    ctrl.SetScreenTagName(9, u"tag");
    ctrl.SetTitleCounter(CLayerCtrl::TitleRect, 7);
    ctrl.GetAutoText()->AddTarget(AUTOTEXT_TARGET_DATA{});
    ctrl.GetAutoText()->SetOpenMode(2);
    ctrl.SetAutoTextUpdateOa(5);

    EXPECT_EQ(ctrl.Create(1920, 1080, nullptr, 1), 1);
    EXPECT_EQ(ctrl.GetLayerCount(), 1);
    EXPECT_EQ(ctrl.GetActiveLayer(), 0);
    EXPECT_EQ(ctrl.GetLayer(0)->GetTitle(), u"レイヤー1");
    EXPECT_EQ(ctrl.GetLayerMode(), 0);
    EXPECT_EQ(ctrl.GetScreenTagName(9), u"");
    EXPECT_EQ(ctrl.GetTitleCounter(CLayerCtrl::TitleRect), 0);
    EXPECT_EQ(ctrl.GetAutoText()->GetTargetSize(), 0);
    EXPECT_EQ(ctrl.GetAutoText()->GetOpenMode(), 0);
    EXPECT_EQ(ctrl.GetAutoTextUpdateOa(), 0);
    // A new document starts with the whole picture and both sides marked as changed, so the first
    // request for a side has to compose it.
    EXPECT_EQ(ctrl.GetInvalidate(), 1);
    EXPECT_EQ(ctrl.GetFrontInvalid(), 1);
    EXPECT_EQ(ctrl.GetBackInvalid(), 1);
    // Screen tag names are numbered 0 to 9. 10 is the first number out of range and throws instead
    // of giving an empty name.
    EXPECT_THROW(ctrl.GetScreenTagName(10), std::invalid_argument);
}

// Starts without layers so that the defaults are in place before the first layer is made. A layer
// receives the values that hold when it is added.
TEST(LayerCtrl, NewLayersCopyTheDocumentDefaults)
{
    CLayerCtrl ctrl;
    ctrl.Create(1280, 720, nullptr, 0);
    ctrl.SetDefaultEffectSpeed(12);
    ctrl.SetInitInEffectType(3);
    ctrl.SetInitOutEffectSpeed(9);
    ctrl.SetInitRollQuality(0);
    ctrl.AddLayer(u"Title");
    CLayer* pLayer = ctrl.GetLayer(0);
    EXPECT_EQ(pLayer->GetTitle(), u"Title");
    EXPECT_EQ(pLayer->GetDefEffectSpeed(), 12);
    EXPECT_EQ(pLayer->GetInEffectType(), 3);
    EXPECT_EQ(pLayer->GetOutEffectSpeed(), 9);
    EXPECT_EQ(pLayer->GetRollQuality(), 0);
    EXPECT_EQ(pLayer->GetBaseWidth(), 1280);
    EXPECT_EQ(pLayer->GetBaseHeight(), 720);
}

// The search for a free number begins at the layer count plus one, not at the lowest gap. With
// three layers it tries 4 first, even in the first case, where renaming the third layer has freed
// number 3.
TEST(LayerCtrl, AddLayerTakesTheNextFreeDefaultTitle)
{
    const struct { const char* what; const char16_t* taken; const char16_t* expected; } cases[] = {
        {"plain", u"Other", u"レイヤー4"},
        {"4 taken", u"レイヤー4", u"レイヤー5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLayerCtrl ctrl;
        MakeDocument(ctrl, 3);
        ctrl.GetLayer(2)->SetTitle(c.taken);
        EXPECT_EQ(ctrl.AddLayer(CString()), 3);
        EXPECT_EQ(ctrl.GetLayer(3)->GetTitle(), c.expected);
    }
}

// Only a title of the default form, the item name followed by digits, is replaced, and only when
// another layer bears it. The search starts at n and takes the first free number.
TEST(LayerCtrl, SetNewLayerTitleKeepsOperatorTitles)
{
    CLayerCtrl ctrl;
    MakeDocument(ctrl, 2);
    // Renaming layer 0 frees number 1. That is why the taken default title with number 2 turns
    // into number 1 in the table below.
    ctrl.GetLayer(0)->SetTitle(u"Shared");
    const struct { const char* what; const char16_t* title; int n; const char16_t* expected; } cases[] = {
        {"free form shared", u"Shared", 1, u"Shared"},
        {"default taken", u"レイヤー2", 1, u"レイヤー1"},
        {"default free", u"レイヤー9", 1, u"レイヤー9"},
        {"leading part taken", u"レイ", 1, u"レイ"},
        {"digits after other text", u"レイ5", 1, u"レイ5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // This layer is not part of the document, so its own title cannot count as taken.
        CLayer layer(1920, 1080, nullptr, c.title, 1920, 1080);
        EXPECT_EQ(ctrl.SetNewLayerTitle(&layer, c.n), 1);
        EXPECT_EQ(layer.GetTitle(), c.expected);
    }

    // "レイヤー1" and "レイヤー2" taken, n 1: the first free is 3.
    ctrl.GetLayer(0)->SetTitle(u"レイヤー1");
    CLayer layer(1920, 1080, nullptr, u"レイヤー1", 1920, 1080);
    ctrl.SetNewLayerTitle(&layer, 1);
    EXPECT_EQ(layer.GetTitle(), u"レイヤー3");
    // An empty title stays empty unless another layer bears it.
    CLayer empty(1920, 1080, nullptr, u"", 1920, 1080);
    ctrl.SetNewLayerTitle(&empty, 1);
    EXPECT_EQ(empty.GetTitle(), u"");
    ctrl.GetLayer(1)->SetTitle(u"");
    ctrl.SetNewLayerTitle(&empty, 1);
    // Layer 0 still bears number 1, while layer 1 gave up number 2 when its title was emptied, so
    // 2 is the first free number.
    EXPECT_EQ(empty.GetTitle(), u"レイヤー2");
}

// Keeps the original pointers so that positions are checked by identity. Up means towards number
// 0, and the M variants go all the way to the end. The active number is expected to follow the
// moved layer p[1] through the whole chain.
TEST(LayerCtrl, LayerOrderOperationsAnswerAndFollowTheActiveLayer)
{
    CLayerCtrl ctrl;
    MakeDocument(ctrl, 4);
    CLayer* p[4];
    for (int i = 0; i < 4; ++i) p[i] = ctrl.GetLayer(i);

    // A move that has nowhere to go answers -1, whereas a layer number outside the document
    // throws.
    EXPECT_EQ(ctrl.LayerUp(0), -1);
    EXPECT_EQ(ctrl.LayerMUp(0), -1);
    EXPECT_EQ(ctrl.LayerDown(3), -1);
    EXPECT_EQ(ctrl.LayerMDown(3), -1);
    EXPECT_THROW(ctrl.LayerUp(4), std::invalid_argument);
    EXPECT_THROW(ctrl.LayerMDown(-1), std::invalid_argument);

    ctrl.SetActiveLayer(1);
    // The order becomes p0, p2, p3, p1. The answer is 0 and not the new number 3, unlike the
    // single step LayerUp(3) below, which answers its new number 2.
    EXPECT_EQ(ctrl.LayerMDown(1), 0);  // p1 to the back, active with it
    EXPECT_EQ(ctrl.GetLayer(3), p[1]);
    EXPECT_EQ(ctrl.GetActiveLayer(), 3);
    EXPECT_EQ(ctrl.LayerUp(3), 2);
    EXPECT_EQ(ctrl.GetActiveLayer(), 2);
    EXPECT_EQ(ctrl.LayerMUp(2), 0);
    EXPECT_EQ(ctrl.GetLayer(0), p[1]);
    EXPECT_EQ(ctrl.GetActiveLayer(), 0);
    EXPECT_EQ(ctrl.LayerDown(0), 1);
    EXPECT_EQ(ctrl.GetActiveLayer(), 1);
    EXPECT_EQ(ctrl.LayerMove(1, 3), 1);
    EXPECT_EQ(ctrl.GetActiveLayer(), 3);
    EXPECT_EQ(ctrl.GetLayer(3), p[1]);
    // LayerMove answers 1 or 0. A target equal to the layer count is refused with 0 and does not
    // throw.
    EXPECT_EQ(ctrl.LayerMove(0, 4), 0);
}

// Covers both overloads: one makes the layer from a title, the other takes over an existing layer.
// Both put it at the given number and move the later layers back.
TEST(LayerCtrl, InsertLayerPlacesTheLayer)
{
    CLayerCtrl ctrl;
    MakeDocument(ctrl, 2);
    ctrl.InsertLayer(CString(), 0);
    EXPECT_EQ(ctrl.GetLayer(0)->GetTitle(), u"レイヤー3");
    auto* pLayer = new CLayer(1920, 1080, nullptr, u"レイヤー1", 1920, 1080);
    EXPECT_EQ(ctrl.InsertLayer(pLayer, 1), 1);
    EXPECT_EQ(ctrl.GetLayer(1), pLayer);
    // Numbers 1, 2 and 3 are in use at this point, so the clashing default title becomes number 4.
    EXPECT_EQ(pLayer->GetTitle(), u"レイヤー4");
    EXPECT_EQ(pLayer->GetDefEffectSpeed(), 30);
    EXPECT_THROW(ctrl.InsertLayer(CString(), 9), std::invalid_argument);
    // The refused insertion at 9 must leave the document as it was: two first layers plus two
    // inserted ones.
    EXPECT_EQ(ctrl.GetLayerCount(), 4);
}

// With layer 1 active, a change to layer 0 spoils only the front picture and one to layer 2 only
// the back picture. A change to the active layer itself spoils neither, yet the document as a
// whole is marked in all three cases.
TEST(LayerCtrl, ALayerChangeMarksTheSideOfTheActiveLayer)
{
    const struct { int layer, front, back; } cases[] = {{0, 1, 0}, {1, 0, 0}, {2, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        CLayerCtrl ctrl;
        MakeDocument(ctrl, 3);
        ctrl.SetActiveLayer(1);
        // MakeDocument leaves the flags raised, so they are lowered first. Otherwise the expected
        // zeros could not show up.
        ctrl.SetInvalidate(0);
        ctrl.SetFrontInvalid(0);
        ctrl.SetBackInvalid(0);
        ctrl.SetLayerShow(c.layer, 0);
        EXPECT_EQ(ctrl.GetLayerShow(c.layer), 0);
        EXPECT_EQ(ctrl.GetInvalidate(), 1);
        EXPECT_EQ(ctrl.GetFrontInvalid(), c.front);
        EXPECT_EQ(ctrl.GetBackInvalid(), c.back);
    }
    // A controller on which Create has not run has no layer 0, so even that number throws.
    CLayerCtrl ctrl;
    EXPECT_THROW(ctrl.SetLayerShow(0, 1), std::invalid_argument);
}

// The active number is kept as a number, not tied to a layer: after layer 0 of four goes, number 2
// stays active but now means the former layer 3. It drops only when it would pass the end, as from
// 2 to 1 with two layers left.
TEST(LayerCtrl, DeleteLayerKeepsTheActiveNumberInRange)
{
    CLayerCtrl ctrl;
    MakeDocument(ctrl, 4);
    CLayer* pThird = ctrl.GetLayer(3);
    ctrl.SetActiveLayer(2);
    // Puts something in the selection so that the zero count after the deletion shows it was
    // cleared. Its relative ids would otherwise point into another layer.
    ctrl.GetActiveObjectArray() = {5000};
    EXPECT_EQ(ctrl.DeleteLayer(0), 1);  // in front: the number stays
    EXPECT_EQ(ctrl.GetActiveLayer(), 2);
    EXPECT_EQ(ctrl.GetLayer(2), pThird);
    EXPECT_EQ(ctrl.GetActiveObjectCnt(), 0);
    EXPECT_EQ(ctrl.DeleteLayer(2), 1);  // the active last one
    EXPECT_EQ(ctrl.GetActiveLayer(), 1);
    EXPECT_EQ(ctrl.DeleteLayer(5), 0);
    EXPECT_EQ(ctrl.DeleteLayer(-1), 0);
    ctrl.DeleteLayer(0);
    ctrl.DeleteLayer(0);
    // With the last layer gone there is no valid number, so the active one is back at -1.
    EXPECT_EQ(ctrl.GetActiveLayer(), -1);
}

// A selection survives a change of layer only when one of its ids lies in the new active layer.
// Relative ids must then become absolute, since their meaning depends on the active layer.
TEST(LayerCtrl, SetActiveLayerKeepsOrDropsTheSelection)
{
    CLayerCtrl ctrl;
    MakeDocument(ctrl, 2);
    ctrl.AddObject(NewRect(0, 0, 10, 10));
    ctrl.SetActiveLayer(1);
    ctrl.AddObject(NewRect(0, 0, 10, 10));
    ctrl.SetActiveLayer(0);
    auto& ids = ctrl.GetActiveObjectArray();
    // 5000 means layer 0 here because that layer is active. 2 * 10000 + 5000 names the object in
    // layer 1 by its absolute id.
    ids = {5000, 2 * 10000 + 5000};

    ctrl.SetActiveLayer(1);  // one id lies in layer 1: all kept, made absolute
    EXPECT_EQ(ids, (std::vector<UINT>{15000, 25000}));
    EXPECT_EQ(ctrl.GetActiveLayer(), 1);

    // Nothing in this selection belongs to layer 0, so activating that layer empties it.
    ids = {5000};  // relative to layer 1
    ctrl.SetActiveLayer(0);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(ctrl.GetActiveLayer(), 0);
}

// Passing -1 steps through the cycle: roll 1, roll 2, zoom, cut, then roll 1 again. Zoom and cut
// both answer 0, so the answer alone does not tell them apart, and the test reads GetZoomType and
// GetCutType as well.
TEST(LayerCtrl, ActiveLayerRollChangeCyclesTheModes)
{
    CLayerCtrl ctrl;
    EXPECT_EQ(ctrl.ActiveLayerRollChange(-1), -1);  // no active layer
    EXPECT_EQ(ctrl.ActiveLayerRollAdd(5), -1);
    EXPECT_EQ(ctrl.ActiveLayerRollCut(5), -1);
    MakeDocument(ctrl, 1);
    CLayer* pLayer = ctrl.GetLayer(0);

    EXPECT_EQ(ctrl.ActiveLayerRollChange(-1), 1);
    EXPECT_EQ(pLayer->GetRollDir(), 0);
    EXPECT_EQ(ctrl.ActiveLayerRollChange(-1), 2);
    EXPECT_EQ(pLayer->GetRollDir(), 1);
    EXPECT_EQ(ctrl.ActiveLayerRollChange(-1), 0);
    EXPECT_EQ(pLayer->GetZoomType(), 1);
    EXPECT_EQ(ctrl.ActiveLayerRollChange(-1), 0);  // zoom layer: to cut
    EXPECT_EQ(pLayer->GetZoomType(), 0);
    EXPECT_EQ(pLayer->GetCutType(), 1);
    EXPECT_EQ(ctrl.ActiveLayerRollChange(-1), 1);
    EXPECT_EQ(pLayer->GetCutType(), 0);
    EXPECT_EQ(ctrl.ActiveLayerRollChange(9), 1);   // unknown code keeps the mode
    EXPECT_EQ(ctrl.ActiveLayerRollChange(0), 0);

    // A roll mode is set again before the length changes. Cut sets the width to 3000, Add
    // lengthens it by 40 to 3040, and the height stays 1080.
    ctrl.ActiveLayerRollChange(1);
    ctrl.ActiveLayerRollCut(3000);
    ctrl.ActiveLayerRollAdd(40);
    EXPECT_EQ(pLayer->GetWidth(), 3040);
    EXPECT_EQ(ctrl.GetActiveLayerWidth(), 3040);
    EXPECT_EQ(ctrl.GetActiveLayerHeight(), 1080);
}

// The id is the local time down to the millisecond followed by the layer number in two digits.
// Once made it is kept, so moving the clock to 2027 does not alter it.
TEST(LayerCtrl, GetLayerIDIsMadeOnceFromTheLocalTime)
{
    CVyrTestClock clock;
    clock.Set(2026, 12, 17, 9, 5, 7, 42);
    CLayerCtrl ctrl;
    MakeDocument(ctrl, 2);
    EXPECT_EQ(ctrl.GetLayerID(1), u"2026/12/17 09:05:07.042 01");
    clock.Set(2027, 1, 1, 0, 0, 0, 0);
    EXPECT_EQ(ctrl.GetLayerID(1), u"2026/12/17 09:05:07.042 01");
    // Layer number 2 does not exist in a document of two layers, and the answer is an empty string
    // instead of an exception.
    EXPECT_EQ(ctrl.GetLayerID(2), u"");
    EXPECT_EQ(ctrl.SearchLayerID(u"2026/12/17 09:05:07.042 01"), 1);
    EXPECT_EQ(ctrl.SearchLayerID(u""), -1);
    EXPECT_EQ(ctrl.SearchLayerID(nullptr), -1);
    // This is the id layer 0 would get if it were made now. Layer 0 has not been asked for one,
    // and searching must not create it as a side effect.
    EXPECT_EQ(ctrl.SearchLayerID(u"2027/01/01 00:00:00.000 00"), -1);  // not made by the search
}

// Halving needs both layer mode 1 and the halve argument, and it cuts to a whole number: 31
// becomes 15. The force argument doubles type 2 from 31 to 62 but leaves type 7 alone, and type 1
// is not halved even in mode 1.
TEST(LayerCtrl, ChangeLayerEffectSpeed)
{
    const struct { int mode, halve, speed, type, force, expected; } cases[] = {
        {1, 1, 31, 3, 0, 15}, {0, 1, 31, 3, 0, 31}, {0, 0, 31, 7, 1, 31},
        {0, 0, 31, 2, 1, 62}, {1, 1, 31, 1, 0, 31},
    };
    CLayerCtrl ctrl;
    for (const auto& c : cases) {
        ctrl.SetLayerMode(c.mode);
        EXPECT_EQ(ctrl.ChangeLayerEffectSpeed(c.halve, c.speed, c.type, c.force), c.expected);
    }
}

// Ids tell the lists apart: in-slides start at 1000, anime at 3000, objects at 5000 and out-slides
// at 7000. The second object gets 5001.
TEST(LayerCtrl, ObjectAdditionsNeedAnActiveLayer)
{
    CLayerCtrl ctrl;
    ctrl.Create(1920, 1080, nullptr, 0);
    // An object on the stack is possible only because the addition is refused. Had the controller
    // taken it, the object would be released by the wrong owner.
    CCptDrawRect rect;  // stays the caller's
    EXPECT_EQ(ctrl.AddObject(&rect), 0);
    EXPECT_EQ(ctrl.GetOneActiveObject(), nullptr);

    ctrl.AddLayer(CString());
    ctrl.SetActiveLayer(0);
    EXPECT_EQ(ctrl.AddObject(NewRect(0, 0, 4, 4)), 5000);
    EXPECT_EQ(ctrl.AddObject(NewRect(0, 0, 4, 4)), 5001);
    auto* pIn = new CCptDrawSlide;
    // The flag is set wrongly on purpose. AddInSlide has to bring it back to 0, and AddOutSlide
    // sets it to 1, so the list decides the direction and not the caller.
    pIn->SetSlideFlag(1);
    EXPECT_EQ(ctrl.AddInSlide(pIn), 1000);
    EXPECT_EQ(pIn->GetSlideFlag(), 0);
    EXPECT_EQ(ctrl.GetLayer(0)->GetInEffectType(), 6);
    auto* pOut = new CCptDrawSlide;
    EXPECT_EQ(ctrl.AddOutSlide(pOut), 7000);
    EXPECT_EQ(pOut->GetSlideFlag(), 1);
    EXPECT_EQ(ctrl.GetLayer(0)->GetOutEffectType(), 6);
    EXPECT_EQ(ctrl.AddAnime(new CCptDrawObject), 3000);
}

// One local step is added twice, and a change made through GetLayerStep must reach the stored
// element, so that call has to hand out a reference. Destroy empties the array.
TEST(LayerCtrl, LayerStepArray)
{
    CLayerCtrl ctrl;
    CLayerStep step;
    step.SetPlane1(2, 1, 0);
    EXPECT_EQ(ctrl.AddLayerStep(step), 0);
    EXPECT_EQ(ctrl.AddLayerStep(step), 1);
    ctrl.GetLayerStep(1).SetTakeWait(5);
    EXPECT_EQ(ctrl.GetLayerStepArray()[1].GetTakeWait(), 5);
    EXPECT_THROW(ctrl.GetLayerStep(2), std::invalid_argument);
    ctrl.Destroy();
    EXPECT_EQ(ctrl.GetLayerStepSize(), 0);
}

// ---- the scene interface ----------------------------------------------------

TEST(LayerCtrl, Set3DCommonPreparesTheEffectPlaneScene)
{
    // Declared before ctrl and therefore destroyed after it, so the pointer held by the controller
    // stays valid for the controller's whole life.
    CNiceFakeLumora3DCommon scene;
    CLayerCtrl ctrl;
    ctrl.Set3DCommon(&scene);
    EXPECT_EQ(ctrl.Get3DCommon(), &scene);
    ctrl.Create(1920, 1080, nullptr, 1);  // a held interface is kept, not prepared again
    EXPECT_EQ(ctrl.Get3DCommon(), &scene);
    // The exact list also proves that preparation ran once. A second run in Create would add the
    // same four calls again.
    EXPECT_EQ(scene.Calls(), (std::vector<std::string>{"MakeNewScene()", "GetLayer(0)",
                                                       "AddObject(1,Object_Plain_2DEffect,)", "SwapCurrentScene(9)"}));
}

// No scene is passed in, so Create has to obtain one from the library. The scene it prepares is
// swapped away, which leaves the root empty while slot 9 is filled.
TEST(LayerCtrl, TheLibrarysSceneObjectIsPreparedWithItsSceneStored)
{
    CLayerCtrl ctrl;
    EXPECT_EQ(ctrl.Create(1920, 1080, nullptr, 1), 1);
    CLumora3DCommon* pScene = ctrl.Get3DCommon();
    ASSERT_NE(pScene, nullptr);
    // The prepared scene went to stored scene 9; none is current.
    EXPECT_NE(pScene->GetStoredScene(9), nullptr);
    EXPECT_EQ(pScene->GetRoot(), nullptr);
}

// The box is measured from the canvas centre and a 720 x 486 canvas is stretched to 1920 x 1080:
// half of 720 is 360, and 360 * 1920 / 720 gives 960. The 3840 canvas keeps its units: a clip from
// 960 to 2880 around centre 1920 also gives -960 to 960.
TEST(LayerCtrl, EffectClipBoxIsCentredAndScaledToHD)
{
    const struct { int cw, ch; } canvases[] = {{1920, 1080}, {720, 486}, {3840, 2160}};
    for (const auto& c : canvases) {
        SCOPED_TRACE(c.cw);
        CNiceFakeLumora3DCommon scene;
        CCptDrawObject clip;
        clip.SetWidth(c.cw == 3840 ? 1920 : c.cw);
        clip.SetHeight(c.cw == 3840 ? 1080 : c.ch);
        if (c.cw == 3840) {  // not scaled: a quarter-size clip in the middle
            clip.SetX(960);
            clip.SetY(540);
        }
        EXPECT_CALL(scene, Set2DEffectBoundingBox(12, -960.0f, -540.0f, 960.0f, 540.0f)).WillOnce(Return(1));
        EXPECT_EQ(SetAfterEffects2DEffectBox(&scene, 12, &clip, c.cw, c.ch), 1);
    }
    CCptDrawObject clip;
    // Without a scene the function answers 0 and must not touch the pointer.
    EXPECT_EQ(SetAfterEffects2DEffectBox(nullptr, 12, &clip, 1920, 1080), 0);
}

// ---- new objects and titles -------------------------------------------------

TEST(LayerCtrl, NewObjectSimpleMakesEveryKnownKind)
{
    // Slides have type 11 but are requested by 97 and 98, while code 11 itself yields no object.
    // Codes without an object are expected to read as type 0.
    const struct { int code; LONG type; } cases[] = {
        {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}, {12, 12},
        {14, 14}, {16, 16}, {17, 17}, {18, 18}, {19, 19}, {20, 20}, {21, 21}, {81, 81}, {97, 11}, {98, 11},
        {11, 0}, {13, 0}, {15, 0}, {22, 0}, {80, 0}, {0, 0},
    };
    CLayerCtrl ctrl;
    MakeDocument(ctrl, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The object is not added to a layer, so the test owns it and the unique_ptr releases it.
        std::unique_ptr<CCptDrawObject> p(ctrl.NewObjectSimple(c.code));
        EXPECT_EQ(CCptDrawObject::GetType(p.get()), c.type);
    }
}

// A new title is the prefix plus a counter per kind, raised until no object of that kind bears the
// result. The counter does not fall back, so a number it has passed is not given out again.
TEST(LayerCtrl, NewObjectTitlesAreUniqueWithinTheirKind)
{
    CLayerCtrl ctrl;
    MakeDocument(ctrl, 1);
    // Without item names the counter rises and the title stays empty.
    std::unique_ptr<CCptDrawObject> pPlain(ctrl.NewObject(4));
    EXPECT_EQ(pPlain->GetTagName(), u"");
    EXPECT_EQ(ctrl.GetTitleCounter(CLayerCtrl::TitleRect), 1);

    ctrl.SetTitlePrefix(CLayerCtrl::TitleRect, u"Rect");
    ctrl.SetTitlePrefix(CLayerCtrl::TitleGroup, u"Group");
    ctrl.SetTitlePrefix(CLayerCtrl::TitleEllipse, u"Ellipse");
    CCptDrawRect* pRect2 = NewRect(0, 0, 4, 4);
    pRect2->SetTagName(u"Rect2");
    ctrl.AddObject(pRect2);
    auto* pEllipse = new CCptDrawEllipse;
    pEllipse->SetTagName(u"Rect3");  // another kind: does not count
    ctrl.AddObject(pEllipse);

    // The counter stands at 1 after the untitled object, so 2 is tried first. Rect2 is taken and
    // the ellipse's Rect3 belongs to another kind, which leaves Rect3.
    CCptDrawObject* p3 = ctrl.NewObject(4);
    EXPECT_EQ(p3->GetTagName(), u"Rect3");
    ctrl.AddObject(p3);
    std::unique_ptr<CCptDrawObject> p4(ctrl.NewObject(4));
    EXPECT_EQ(p4->GetTagName(), u"Rect4");

    // A title inside a group counts; titles given by the operator stay.
    auto* pGroup = new CCptDrawGroup;
    pGroup->SetTagName(u"Group007");
    auto* pInner = new CCptDrawRect;
    pInner->SetTagName(u"Rect5");
    pGroup->AddGroup(pInner);
    ctrl.AddObject(pGroup);
    // p4 was not added to the document, so Rect4 is free there, yet the counter has passed it.
    // Rect5 sits inside the group, hence Rect6.
    std::unique_ptr<CCptDrawObject> p5(ctrl.NewObject(4));
    EXPECT_EQ(p5->GetTagName(), u"Rect6");

    CCptDrawLogo logo;
    logo.SetTagName(u"Logo-A");
    ctrl.CheckObjectTitle(&logo);
    EXPECT_EQ(logo.GetTagName(), u"Logo-A");
    CCptDrawGroup pasted;
    pasted.SetTagName(u"Group007");
    ctrl.CheckObjectTitle(&pasted);
    // Group007 counts as a default title despite its leading zeros and is already in the document.
    // The group counter has not been used so far, so the replacement is number 1.
    EXPECT_EQ(pasted.GetTagName(), u"Group1");
    CCptDrawRect custom;
    custom.SetTagName(u"Rect2b");
    ctrl.CheckObjectTitle(&custom);
    EXPECT_EQ(custom.GetTagName(), u"Rect2b");
}

// In-slides and out-slides have separate prefixes and separate lists. NewObjectSimple already
// assigns the title: Out1 and In1 are taken, so both kinds continue with 2.
TEST(LayerCtrl, SlideTitlesAreCheckedInTheirOwnList)
{
    CLayerCtrl ctrl;
    MakeDocument(ctrl, 1);
    ctrl.SetTitlePrefix(CLayerCtrl::TitleSlideIn, u"In");
    ctrl.SetTitlePrefix(CLayerCtrl::TitleSlideOut, u"Out");
    auto* pOut = new CCptDrawSlide;
    pOut->SetTagName(u"Out1");
    ctrl.AddOutSlide(pOut);
    auto* pIn = new CCptDrawSlide;
    pIn->SetTagName(u"In1");
    ctrl.AddInSlide(pIn);
    std::unique_ptr<CCptDrawObject> pNewOut(ctrl.NewObjectSimple(98));
    EXPECT_EQ(pNewOut->GetTagName(), u"Out2");
    std::unique_ptr<CCptDrawObject> pNewIn(ctrl.NewObjectSimple(97));
    EXPECT_EQ(pNewIn->GetTagName(), u"In2");
    // The second argument picks the list to search. Out1 is found with 2, the out-slides, and not
    // with 1 or 4.
    EXPECT_EQ(ctrl.FindObjectTitle(u"Out1", 2, 11), 1);
    EXPECT_EQ(ctrl.FindObjectTitle(u"Out1", 1, 11), 0);
    EXPECT_EQ(ctrl.FindObjectTitle(u"Out1", 4, 11), 0);
}

// A default title is the item name, in the same case, followed by nothing but digits. No digits at
// all is accepted too, so the bare name Rect qualifies.
TEST(LayerCtrl, IsTitleTempName)
{
    const struct { const char16_t* title; const char16_t* item; int expected; } cases[] = {
        {u"Rect12", u"Rect", 1}, {u"Rect", u"Rect", 1}, {u"rect1", u"Rect", 0},
        {u"Rect1a", u"Rect", 0}, {u"Rec", u"Rect", 0},  {u"Rect-1", u"Rect", 0},
    };
    // The title is cast to a plain pointer because a narrow stream cannot print char16_t text. A
    // failure message therefore shows an address and not the title.
    for (const auto& c : cases)
        EXPECT_EQ(CLayerCtrl::IsTitleTempName(c.title, c.item), c.expected) << static_cast<const void*>(c.title);
}

// Different defaults are set for figures and pictures so that a mix-up would show: code 2 must
// take pen size 7 and code 9 pen size 8.
TEST(LayerCtrl, NewObjectAppliesTheDocumentDefaults)
{
    CLayerCtrl ctrl;
    MakeDocument(ctrl, 1);
    ctrl.GetDefaultInfoFigure()->SetPenSize(7);
    ctrl.GetDefaultInfoPicture()->SetPenSize(8);

    std::unique_ptr<CCptDrawObject> pLine(ctrl.NewObject(2));
    EXPECT_EQ(pLine->GetPenSize(), 7);
    EXPECT_EQ(pLine->GetVisible(), 1);
    EXPECT_EQ(pLine->GetLock(), 0);
    std::unique_ptr<CCptDrawObject> pPicture(ctrl.NewObject(9));
    EXPECT_EQ(pPicture->GetPenSize(), 8);
    std::unique_ptr<CCptDrawObject> pMovie(ctrl.NewObject(17));
    ASSERT_NE(pMovie, nullptr);
    EXPECT_EQ(pMovie->GetTagName(), u"");
    EXPECT_EQ(ctrl.NewObject(22), nullptr);

    std::unique_ptr<CCptDrawObject> p3D(ctrl.NewObject(16));
    // Code 16 makes a CCptDraw3D, which the cast relies on. Its base width comes from the
    // document's 1920.
    EXPECT_EQ(static_cast<CCptDraw3D*>(p3D.get())->GetBaseWidth(), 1920);

    std::unique_ptr<CCptDrawObject> pLogo(ctrl.NewObject(81));
    EXPECT_EQ(pLogo->GetDecorate(0).nKind, 1);
    EXPECT_EQ(pLogo->GetDecorate(1).nKind, 0);

    std::unique_ptr<CCptDrawObject> pText(ctrl.NewObject(1));
    EXPECT_EQ(pText->GetAspectMode(), 1);
    // The setting is read when an object is made, so only the text created after this line gets
    // aspect mode 0.
    ctrl.SetAspect1125(1);
    std::unique_ptr<CCptDrawObject> pText2(ctrl.NewObject(1));
    EXPECT_EQ(pText2->GetAspectMode(), 0);
}

// An open group stands for its selected members. With none selected it stands for itself, with one
// GetOneActiveObject answers that member, and with two there is no single object and the answer is
// null.
TEST(LayerCtrl, SelectionResolvesIntoOpenGroups)
{
    CLayerCtrl ctrl;
    MakeDocument(ctrl, 2);
    ctrl.AddObject(NewRect(0, 0, 4, 4));
    auto* pGroup = new CSelectableGroup;
    auto* pA = NewRect(0, 0, 4, 4);
    auto* pB = NewRect(0, 0, 4, 4);
    pGroup->AddGroup(pA);
    pGroup->AddGroup(pB);
    pGroup->SetOpen(1);
    ctrl.SetActiveLayer(1);
    ctrl.AddObject(pGroup);
    ctrl.SetActiveLayer(0);
    auto& ids = ctrl.GetActiveObjectArray();

    ids = {5000};
    CLayer* pLayer = nullptr;
    EXPECT_EQ(ctrl.GetActiveObject(0, &pLayer), ctrl.GetLayer(0)->GetObjectW(5000));
    EXPECT_EQ(pLayer, ctrl.GetLayer(0));
    EXPECT_EQ(ctrl.GetOneActiveObject(), ctrl.GetLayer(0)->GetObjectW(5000));
    EXPECT_EQ(ctrl.GetActiveObject(1), nullptr);

    ids = {25000};  // the open group without a member selection: itself
    EXPECT_EQ(ctrl.GetOneActiveObject(), pGroup);
    std::vector<CCptDrawObject*> list;
    EXPECT_EQ(ctrl.GetActiveObjectList(0, 0, list), 1);
    EXPECT_EQ(list, (std::vector<CCptDrawObject*>{pGroup}));

    ctrl.SetActiveLayer(1);
    ids = {25000};
    pGroup->m_aActiveObject = {1};
    EXPECT_EQ(ctrl.GetOneActiveObject(), pB);
    // Members come back in the order of selection and not of their place in the group, hence pB
    // before pA in the lists below.
    pGroup->m_aActiveObject = {1, 0};
    EXPECT_EQ(ctrl.GetOneActiveObject(), nullptr);
    ids = {5000, 15000};  // layer 1's group (relative) and layer 0's rect
    // With 2 as the first argument the list holds only the two members from layer 1. With 0 the
    // rectangle of layer 0 joins them, which makes three.
    EXPECT_EQ(ctrl.GetActiveObjectList(2, 0, list), 1);
    EXPECT_EQ(list, (std::vector<CCptDrawObject*>{pB, pA}));
    EXPECT_EQ(ctrl.GetActiveObjectList(0, 0, list), 1);
    EXPECT_EQ(list.size(), 3u);
    pGroup->Set3DTexture(1);
    // Once the group is marked as a 3D texture, passing 1 as the second argument makes the same
    // selection answer 0.
    EXPECT_EQ(ctrl.GetActiveObjectList(0, 1, list), 0);

    ctrl.UnSelectAllObject();
    EXPECT_EQ(ctrl.GetActiveObjectCnt(), 0);
}

// ---- document-wide queries --------------------------------------------------

TEST(LayerCtrl, ItemStrings)
{
    CLayerCtrl ctrl;
    MakeDocument(ctrl, 1);
    // Code 1 creates a CCptDrawText, so the downcast holds. The same applies to the two later
    // texts.
    auto* pText = static_cast<CCptDrawText*>(ctrl.NewObject(1));
    pText->AddText(u"A\nB");
    ctrl.AddObject(pText);
    // The queries treat a line break differently: a slash in the joined string, a carriage return
    // and line feed in the first string, and only the first line in the array.
    EXPECT_EQ(ctrl.GetItemStringAll(), u"A/B");
    EXPECT_EQ(ctrl.GetItemFirstString(), u"A\r\nB");
    std::vector<CString> aStrings;
    ctrl.GetItemStringArray(aStrings, 0);
    EXPECT_EQ(aStrings, (std::vector<CString>{u"A"}));

    CLayerCtrl pictures;
    MakeDocument(pictures, 1);
    auto* pPicture = new CCptDrawPicture;
    pPicture->SetFilePathOnly(u"D:\\Caption\\images\\logo01.png");
    pictures.AddObject(pPicture);
    // A picture contributes its file name without folder and extension.
    EXPECT_EQ(pictures.GetItemStringAll(), u"logo01");

    auto* pX = static_cast<CCptDrawText*>(ctrl.NewObject(1));
    pX->AddText(u"X");
    auto* pY = static_cast<CCptDrawText*>(ctrl.NewObject(1));
    pY->AddText(u"Y");
    ctrl.AddObject(pX);
    ctrl.AddObject(pY);
    ctrl.GetActiveObjectArray() = {5001, 5002};
    // Of the two selected texts the one added later is answered. With an empty selection the call
    // falls back to the first string of the document.
    EXPECT_EQ(ctrl.GetItemSelectFirstString(), u"Y");
    ctrl.GetActiveObjectArray().clear();
    EXPECT_EQ(ctrl.GetItemSelectFirstString(), u"A\r\nB");
    // Objects are joined from the last added to the first, while the lines inside one text keep
    // their order: Y, X, then A and B.
    EXPECT_EQ(ctrl.GetItemStringAll2(1), u"Y/X/A/B");
}

// The slide sits in the earlier layer and was added first, yet the rectangle in layer 1 wins.
// Ordinary objects of the whole document are thus searched before slides, and tags are compared
// with regard to case.
TEST(LayerCtrl, GetObjectForTagSearchesListsInOrder)
{
    CLayerCtrl ctrl;
    MakeDocument(ctrl, 2);
    auto* pIn = new CCptDrawSlide;
    pIn->SetTagName(u"T");
    ctrl.AddInSlide(pIn);
    ctrl.SetActiveLayer(1);
    CCptDrawRect* pRect = NewRect(0, 0, 4, 4);
    pRect->SetTagName(u"T");
    ctrl.AddObject(pRect);
    EXPECT_EQ(ctrl.GetObjectForTag(u"T"), pRect);
    EXPECT_EQ(ctrl.GetObjectForTag(u"t"), nullptr);
}

// The expected values fit mode * width / 3840 cut to a whole number: 4 * 1920 / 3840 gives 2, and
// 4 * 720 / 3840 is 0.75 and gives 0. The document keeps the unscaled mode, while groups and their
// members get the scaled one.
TEST(LayerCtrl, ChangeDraftModeScalesWithTheCanvas)
{
    const struct { double width; int mode, expected; } cases[] = {
        {1920, 4, 2}, {720, 4, 0}, {3840, 4, 4}, {7680, 2, 4}, {1920, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        CLayerCtrl ctrl;
        MakeDocument(ctrl, 1, c.width, 1080);
        auto* pGroup = new CCptDrawGroup;
        auto* pMember = NewRect(0, 0, 4, 4);
        pGroup->AddGroup(pMember);
        ctrl.AddObject(pGroup);
        ctrl.ChangeDraftMode(c.mode);
        EXPECT_EQ(ctrl.GetDraftMode(), c.mode);
        EXPECT_EQ(pGroup->GetDraftMode(), c.expected);
        EXPECT_EQ(pMember->GetDraftMode(), c.expected);
    }
}

// The movie lies inside a group, so the search has to descend into members. A hit marks both the
// document and the layer as changed, and a miss must leave the document's flag alone.
TEST(LayerCtrl, ReloadMovieObjectFindsMoviesByPathIgnoringCase)
{
    CLayerCtrl ctrl;
    MakeDocument(ctrl, 1);
    auto* pMovie = static_cast<CCptDrawMovie2*>(ctrl.NewObject(17));
    pMovie->SetMoviePath(u"D:\\Movies\\Clip.mov");
    auto* pGroup = new CCptDrawGroup;
    pGroup->AddGroup(pMovie);
    ctrl.AddObject(pGroup);
    // Group, document and layer are put into an unchanged state first, so a flag raised later can
    // only come from the reload.
    pGroup->SetCreated(1);
    ctrl.SetInvalidate(0);
    ctrl.GetLayer(0)->SetObjectInvalid(0);

    EXPECT_EQ(ctrl.ReloadMovieObject(u"d:\\movies\\other.mov"), 0);
    EXPECT_EQ(ctrl.GetInvalidate(), 0);
    EXPECT_EQ(ctrl.ReloadMovieObject(u"d:\\movies\\clip.MOV"), 1);
    EXPECT_EQ(ctrl.GetInvalidate(), 1);
    EXPECT_EQ(ctrl.GetLayer(0)->GetObjectInvalid(), 1);
}

// Checks the composed pictures of the layers before and behind the active one, when they are
// cached, and how the view position and the margin act on them. A side without layers gives null.
TEST(LayerCtrl, FrontAndBackPictures)
{
    CLayerCtrl ctrl;
    MakeDocument(ctrl, 3, 64, 32);
    EXPECT_EQ(ctrl.GetFront2(0, 0, 0), nullptr);  // the first layer is active
    auto* pBack = new CSolidObject(8, 8, 0xFF00FF00);
    ctrl.GetLayer(2)->AddObject(pBack);
    ctrl.SetActiveLayer(1);

    CKWFrameBuffer* pFb = ctrl.GetBack2(0, 0, 0);
    ASSERT_NE(pFb, nullptr);
    EXPECT_EQ(pFb->GetWidth(), 64u);
    EXPECT_EQ(PixelAt(pFb, 1, 1), 0xFF00FF00u);
    // The object covers 8 x 8 pixels from the corner, so (20, 20) lies outside it and must stay
    // fully empty.
    EXPECT_EQ(PixelAt(pFb, 20, 20), 0u);
    EXPECT_EQ(ctrl.GetBackInvalid(), 0);

    // Unchanged document: the cached picture, without composing again.
    pBack->m_dwColor = 0xFFFF0000;
    pBack->SetCreated(0);
    // Marking only the layer does not raise the document's back flag, and that flag decides
    // whether the cached picture is reused.
    ctrl.GetLayer(2)->InvalidateObject();
    EXPECT_EQ(ctrl.GetBack2(0, 0, 0), pFb);
    EXPECT_EQ(PixelAt(pFb, 1, 1), 0xFF00FF00u);
    ctrl.Invalidate();
    ctrl.GetBack2(0, 0, 0);
    // pFb was fetched before the recomposition. Finding the new colour through it shows that the
    // same buffer is filled again and not replaced.
    EXPECT_EQ(PixelAt(pFb, 1, 1), 0xFFFF0000u);

    // The view position stops at the layer's end: a 64-wide layer seen
    // from x 40 is seen from 0; from -4 the picture moves right.
    const struct { int x; DWORD expected; } views[] = {{-4, 0u}, {40, 0xFFFF0000u}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.x);
        // Without this the picture cached for the previous view could be returned, and the
        // position under test would have no effect.
        ctrl.Invalidate();
        EXPECT_EQ(PixelAt(ctrl.GetBack2(v.x, 0, 0), 1, 1), v.expected);
    }

    ctrl.SetActiveLayer(2);
    EXPECT_EQ(ctrl.GetBack2(0, 0, 0), nullptr);
    CKWFrameBuffer* pFront = ctrl.GetFront2(0, 0, 1);
    ASSERT_NE(pFront, nullptr);
    // The third argument asks for the margin, which turns the 64-wide canvas into a 128-wide
    // picture.
    EXPECT_EQ(pFront->GetWidth(), 128u);  // doubled with the margin
    EXPECT_EQ(ctrl.GetFrontInvalid(), 0);
}
