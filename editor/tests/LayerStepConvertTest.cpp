// The caption's layer steps into the step grid and back, the record the
// grid becomes, and the store into a layer controller.

#include "editor/layers/LayerStepDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "editor/tests/LayerStepTestSupport.h"
#include "engine/layers/LayerStep.h"

namespace {

// One step in short form, in the order take type, wait, then layer number, start state and end
// state for plane 1 and again for plane 2. In the cases below a layer that comes in and stays runs
// from state 1 to 5, and an out-effect is state 6.
struct STEP {
    int16_t nTake, nWait, nNo1, nStart1, nEnd1, nNo2, nStart2, nEnd2;
};

// Fields of the record that STEP does not have stay zero through the empty initializer.
VYR_LAYER_STEP_INFO Info(const STEP& s)
{
    VYR_LAYER_STEP_INFO info{};
    info.TakeType = s.nTake;
    info.TakeWait = s.nWait;
    info.Plane1LayerNo = s.nNo1;
    info.Plane1StartState = s.nStart1;
    info.Plane1EndState = s.nEnd1;
    info.Plane2LayerNo = s.nNo2;
    info.Plane2StartState = s.nStart2;
    info.Plane2EndState = s.nEnd2;
    return info;
}

// Reads back just the steps counted by LayerStepSize; entries of the record beyond that are not
// looked at.
std::vector<STEP> Steps(const VYR_LAYER_INFO& info)
{
    std::vector<STEP> steps;
    for (int j = 0; j < info.LayerStepSize; ++j) {
        const VYR_LAYER_STEP_INFO& s = info.Step[j];
        steps.push_back({s.TakeType, s.TakeWait, s.Plane1LayerNo, s.Plane1StartState, s.Plane1EndState, s.Plane2LayerNo,
                         s.Plane2StartState, s.Plane2EndState});
    }
    return steps;
}

// Comparing the bytes works because STEP is eight int16_t members with no padding between them. A
// member of another size could add padding bytes with undefined content and make equal steps
// differ.
bool operator==(const STEP& a, const STEP& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Lets a failed comparison print a step in readable form, for example {0,0 | 1:1-5 | 0:0-0} for
// layer 1 coming in on plane 1 with nothing on plane 2.
std::ostream& operator<<(std::ostream& os, const STEP& s)
{
    return os << "{" << s.nTake << "," << s.nWait << " | " << s.nNo1 << ":" << s.nStart1 << "-" << s.nEnd1 << " | "
              << s.nNo2 << ":" << s.nStart2 << "-" << s.nEnd2 << "}";
}

// Open puts short steps into the dialog and turns them into grid columns; Store turns the grid
// back into a record. Tests can go through both or write the grid directly and use Store alone.
class LayerStepConvert : public CLayerStepTest {
protected:
    void SetUp() override
    {
        CLayerStepTest::SetUp();
        AddLayers(4);
        // Layer 2 has an out-effect and no action, layer 4 an action and no
        // out-effect; 1 and 3 neither.
        GiveOut(Layer(2));
        GiveAction(Layer(4));
        // IDs L1 to L4 match the layer numbers, which count from 1. The digit is built from a
        // single character, so this works up to layer 9.
        for (int i = 1; i <= 4; ++i) Layer(i).SetLayerID((u"L" + std::u16string(1, char16_t(u'0' + i))).c_str());
    }
    // Replaces the dialog's steps and converts them. The thumbnail step counts from 0, with -1 for
    // none. The wait type is set to 1, which Store is expected to give back.
    void Open(const std::vector<STEP>& steps, int nThumbnailStep = -1)
    {
        m_dlg.m_aSteps.clear();
        for (const STEP& s : steps) m_dlg.m_aSteps.push_back(Info(s));
        m_dlg.m_nStepCount = static_cast<int>(steps.size());
        m_dlg.m_nWaitType = 1;
        m_dlg.m_nThumbnailStep = nThumbnailStep;
        // StepsToGrid returns how many steps did not fit into the grid.
        m_nDropped = m_dlg.StepsToGrid();
    }
    // Gives the conversion a zeroed record, one overlay entry of 0 per layer, and a thumbnail of
    // -1. The value the caller had in nThumbnailStep is overwritten first and has no influence.
    VYR_LAYER_INFO Store(int& nThumbnailStep)
    {
        VYR_LAYER_INFO info{};
        m_overlay.assign(static_cast<size_t>(m_layers.GetLayerCount()), 0);
        nThumbnailStep = -1;
        m_dlg.GridToSteps(info, m_overlay, nThumbnailStep);
        return info;
    }
    int m_nDropped = 0;
    // The overlay mode found for each layer by the last Store. Index 0 belongs to layer 1.
    std::vector<int> m_overlay;
};

TEST_F(LayerStepConvert, StepsBecomeColumnsAndComeBack)
{
    const struct {
        const char* what;
        std::vector<STEP> steps;
        const char *p1, *p2;
        // Three cases do not return what went in: the out-effect is split into a step of its own,
        // steps without a phase vanish, and an out-effect of a layer beyond the list is lost, so
        // its 1 to 6 comes back as 1 to 5.
        std::vector<STEP> back;
    } cases[] = {
        {"one step in to stay",
         {{0, 0, 1, 1, 5, 0, 0, 0}}, "1I 1S", "",
         {{0, 0, 1, 1, 5, 0, 0, 0}}},
        {"three columns, plane 2 going out; the out-effect starts a step of its own",
         {{0, 0, 1, 1, 5, 2, 1, 6}}, "1I 1S 1S", "2I 2S 2O",
         {{0, 0, 1, 1, 5, 2, 1, 5}, {0, 0, 1, 5, 5, 2, 6, 6}}},
        {"a manual take: the staying layer carries on across it",
         {{0, 0, 1, 1, 5, 0, 0, 0}, {1, 0, 1, 5, 5, 2, 1, 5}}, "1I 1S 1S 1S", "B B 2I 2S",
         {{0, 0, 1, 1, 5, 0, 0, 0}, {1, 0, 1, 5, 5, 2, 1, 5}}},
        {"an in-effect spanning a take",
         {{0, 0, 1, 1, 2, 0, 0, 0}, {1, 0, 1, 2, 1, 2, 1, 1}}, "1I 1I", "B 2I",
         {{0, 0, 1, 1, 2, 0, 0, 0}, {1, 0, 1, 2, 1, 2, 1, 1}}},
        {"an automatic take keeps its wait",
         {{0, 0, 1, 1, 5, 0, 0, 0}, {2, 45, 3, 1, 5, 0, 0, 0}}, "1I 1S 3I 3S", "",
         {{0, 0, 1, 1, 5, 0, 0, 0}, {2, 45, 3, 1, 5, 0, 0, 0}}},
        {"an action running into a take ends in its own step",
         {{0, 0, 4, 1, 3, 0, 0, 0}, {1, 0, 4, 5, 5, 1, 1, 5}}, "4I 4A 4S 4S", "B B 1I 1S",
         {{0, 0, 4, 1, 3, 0, 0, 0}, {1, 0, 4, 5, 5, 1, 1, 5}}},
        {"no phase for a cleared start or a state past the last",
         {{0, 0, 1, 0, 5, 0, 0, 0}, {0, 0, 1, 8, 8, 0, 0, 0}}, "", "",
         {}},
        {"a layer beyond the list shows in and stay only",
         {{0, 0, 7, 1, 6, 0, 0, 0}}, "7I 7S", "",
         {{0, 0, 7, 1, 5, 0, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.steps);
        EXPECT_EQ(m_nDropped, 0);
        EXPECT_EQ(Plane(0), c.p1);
        EXPECT_EQ(Plane(1), c.p2);
        int nThumb = 0;
        const VYR_LAYER_INFO info = Store(nThumb);
        EXPECT_EQ(Steps(info), c.back);
        EXPECT_EQ(info.LayerWaitType, 1);
        // No case here puts a mark in the grid, so no layer may get an overlay mode.
        EXPECT_EQ(m_overlay, std::vector<int>(4, 0));
    }
}

TEST_F(LayerStepConvert, ALayerEnteringUnderAMarkIsOverlaid)
{
    // Layer 3 comes in over layer 1's stay, as the record's overlay mode
    // says; the mark shows it on the gap and brings it back.
    Layer(3).SetOverlayMode(2);
    // The step with layer number 9999 gives no column, so the grid ends with layer 3's stay. The
    // thumbnail is put on step 1, the one in which layer 3 comes in.
    Open({{0, 0, 1, 1, 5, 0, 0, 0}, {1, 0, 3, 1, 5, 0, 0, 0}, {1, 0, 9999, 0, 0, 0, 0, 0}}, 1);
    EXPECT_EQ(Plane(0), "1I 1S 3I 3S");
    // Column 1 is the last column before layer 3 enters, and the value 1 stands for plane 1.
    EXPECT_EQ(Col(1).nMark, 1);
    // Step 0 takes columns 0 and 1, so step 1 starts at column 2. Store turns that column back
    // into step 1.
    EXPECT_EQ(Grid().m_nThumbnailColumn, 2);
    int nThumb = -1;
    const VYR_LAYER_INFO info = Store(nThumb);
    EXPECT_EQ(m_overlay, (std::vector<int>{0, 0, 2, 0}));
    EXPECT_EQ(nThumb, 1);
    EXPECT_EQ(Steps(info), (std::vector<STEP>{{0, 0, 1, 1, 5, 0, 0, 0}, {1, 0, 3, 1, 5, 0, 0, 0}}));

    // A mark after the last column clears its plane in a step of its own.
    Col(3).nMark = 1;
    const VYR_LAYER_INFO cleared = Store(nThumb);
    ASSERT_EQ(cleared.LayerStepSize, 3);
    // A cleared plane is written as layer number 9999 with both states 0, in a step with take type
    // 0.
    EXPECT_EQ(Steps(cleared)[2], (STEP{0, 0, 9999, 0, 0, 0, 0, 0}));
}

// Each step here needs one column, so the first 99 fill columns 0 to 98 and the hundredth is
// dropped. StepsToGrid has to report the loss.
TEST_F(LayerStepConvert, StepsBeyondNinetyNineColumnsAreDroppedAndCounted)
{
    std::vector<STEP> steps;
    // Alternating layers 1 and 3 keeps neighbouring columns different. The cast is needed because
    // the conditional yields an int, which a braced list does not narrow to int16_t.
    for (int s = 0; s < 100; ++s) steps.push_back({1, 0, int16_t(s % 2 == 0 ? 1 : 3), 1, 1, 0, 0, 0});
    Open(steps, 99);
    EXPECT_EQ(m_nDropped, 1);
    EXPECT_EQ(Grid().GetLastUsedColumn(), 98);
    // The thumbnail stood on the dropped step.
    EXPECT_EQ(Grid().m_nThumbnailColumn, -1);
    int nThumb = 0;
    const VYR_LAYER_INFO info = Store(nThumb);
    EXPECT_EQ(info.LayerStepSize, 99);
    EXPECT_EQ(nThumb, -1);
}

// The grid can hold a wait of 40000, but the record's field has 16 bits. Store must hold it at
// 32767 instead of letting it turn negative.
TEST_F(LayerStepConvert, WaitsBeyondSixteenBitsAreHeldAtTheLongest)
{
    SetGrid("1I 1S 3I 3S", "");
    // Column 2 is where layer 3 comes in, so its take starts the second step, and the wait is
    // found in Step[1].
    Col(2).nTakeType = 2;
    Col(2).nTakeWait = 40000;
    int nThumb = 0;
    const VYR_LAYER_INFO info = Store(nThumb);
    ASSERT_EQ(info.LayerStepSize, 2);
    EXPECT_EQ(info.Step[1].TakeWait, 32767);
}

// Compares the record byte by byte with an image built by hand. A moved field, or a value in a
// place that should be empty, fails here even if reading the fields by name would still work.
TEST_F(LayerStepConvert, RecordHasEveryFieldAtItsOffsetAndTheRestZero)
{
    SetGrid("1I 1S 1S 1S", "B B 2I 2S");
    Col(2).nTakeType = 2;
    Col(2).nTakeWait = 45;
    Grid().m_nWaitType = 1;
    int nThumb = 0;
    const VYR_LAYER_INFO info = Store(nThumb);

    unsigned char expected[sizeof(VYR_LAYER_INFO)] = {};
    // Writes a 16-bit value with its low byte first: 45 gives the bytes 45 and 0.
    auto put = [&](size_t nOffset, int16_t n) {
        expected[nOffset] = static_cast<unsigned char>(n & 0xFF);
        expected[nOffset + 1] = static_cast<unsigned char>((n >> 8) & 0xFF);
    };
    // The counts and the wait type stand ahead of the steps. Step 0 starts at 48 and step 1 at 76,
    // so a step takes 28 bytes. Within it the planes alternate: numbers at 8 and 10, start states
    // at 12 and 14, end states at 16 and 18.
    put(16, 2);   // steps
    put(18, 0);   // the layer count is not the grid's to give
    put(20, 1);   // wait type
    // Step 0: plane 1 layer 1 from in-effect to stay; plane 2 nothing.
    put(48 + 8, 1);
    put(48 + 12, 1);
    put(48 + 16, 5);
    // Step 1: automatic after 45 frames; layer 1 stays, layer 2 comes in.
    put(76 + 0, 2);
    put(76 + 2, 45);
    put(76 + 8, 1);
    put(76 + 10, 2);
    put(76 + 12, 5);
    put(76 + 14, 1);
    put(76 + 16, 5);
    put(76 + 18, 5);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&info);
    // With no difference mismatch returns the end, so the distance equals the size of the record.
    // Otherwise the distance is the offset of the first wrong byte, and the failure message shows
    // it.
    const auto* pDiffer = std::mismatch(bytes, bytes + sizeof expected, expected).first;
    EXPECT_EQ(pDiffer - bytes, static_cast<std::ptrdiff_t>(sizeof expected)) << "first differing byte";
}

// Follows AddStep from the grid to the controller: steps with layer IDs, thumbnail, wait type,
// overlay modes, layer mode and global effects. The second half repeats it with an empty grid,
// where the stored steps have to go.
TEST_F(LayerStepConvert, AddStepStoresStepsModesAndGlobalEffects)
{
    // The global in-effect gets a type and file names first, so that it can be seen being
    // replaced. With steps stored, the type must become 12 and both names must be empty.
    m_layers.SetGlobalInEffectType(4);
    m_layers.SetGlobalInEffect2dv(u"in.2dv");
    m_layers.SetGlobalInEffect3dv(u"in.3dv");
    // The grid has no mark, so AddStep must set this mode back to 0.
    Layer(1).SetOverlayMode(2);
    m_dlg.m_OutEffect = {4, 1, 2, 30, u"out.2dv", u"out.3dv"};
    SetGrid("1I 1S 1S 1S", "B B 2I 2S");
    Col(2).nTakeType = 1;
    // Column 2 starts the second step. The controller counts the thumbnail step from 1 and uses 0
    // for none, so 2 is stored, whereas GridToSteps counts the same step as 1.
    Grid().m_nThumbnailColumn = 2;
    Grid().m_nWaitType = 1;
    CLayerStepCtrl::AddStep(m_dlg, &m_layers);

    ASSERT_EQ(m_layers.GetLayerStepSize(), 2);
    const CLayerStep& s1 = m_layers.GetLayerStep(1);
    EXPECT_EQ(s1.GetTakeType(), 1);
    EXPECT_EQ(s1.GetLayerNo(0), 1);
    EXPECT_EQ(s1.GetLayerID(0), u"L1");
    EXPECT_EQ(s1.GetLayerID(1), u"L2");
    // Plane 2 is blank in the first step, so it gets no layer ID.
    EXPECT_EQ(m_layers.GetLayerStep(0).GetLayerID(1), u"");
    EXPECT_EQ(m_layers.GetLayerThumbnailStep(), 2);
    EXPECT_EQ(m_layers.GetLayerWaitType(), 1);
    EXPECT_EQ(Layer(1).GetOverlayMode(), 0);
    EXPECT_EQ(m_layers.GetLayerMode(), 1);
    EXPECT_EQ(m_layers.GetGlobalInEffectType(), 12);
    EXPECT_EQ(m_layers.GetGlobalInEffectPattern(), 0);
    EXPECT_EQ(m_layers.GetGlobalInEffect2dv(), u"");
    EXPECT_EQ(m_layers.GetGlobalInEffect3dv(), u"");
    EXPECT_EQ(m_layers.GetGlobalOutEffectType(), 4);
    EXPECT_EQ(m_layers.GetGlobalOutEffectSpeed(), 30);
    EXPECT_EQ(m_layers.GetGlobalOutEffect2dv(), u"out.2dv");
    EXPECT_EQ(m_layers.GetGlobalOutEffect3dv(), u"out.3dv");

    // No steps left: the layer mode goes back, the global in-effect stays.
    const struct { const char* what; int nLayers, nFirstMode, nLayerMode; } cases[] = {
        {"several layers", 3, 2, 0}, {"one 3D layer", 1, 2, 3}, {"one 2D layer", 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLayerCtrl layers;
        for (int i = 0; i < c.nLayers; ++i) layers.AddLayer(CString());
        layers.GetLayer(0)->SetLayerMode(c.nFirstMode);
        layers.SetGlobalInEffectType(4);
        // Gives the controller a step that must be removed; without it a size of 0 would prove
        // nothing.
        layers.AddLayerStep(CLayerStep());
        SetGrid("", "");
        CLayerStepCtrl::AddStep(m_dlg, &layers);
        EXPECT_EQ(layers.GetLayerStepSize(), 0);
        // Without steps the mode depends on the number of layers and on the first one. A single
        // layer in mode 2 gives 3, a single one in mode 0 gives 0, and three layers give 0 even if
        // the first is in mode 2.
        EXPECT_EQ(layers.GetLayerMode(), c.nLayerMode);
        EXPECT_EQ(layers.GetGlobalInEffectType(), 4);
        EXPECT_EQ(layers.GetLayerThumbnailStep(), 0);
    }
}

} // namespace
