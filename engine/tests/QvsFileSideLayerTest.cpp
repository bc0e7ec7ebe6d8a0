/*
 * Checks the take count CQvsFile works out from a caption's layer steps, and the fixed-size layer
 * record it fills from a document. A take test builds the document with MakeLayers, writes the
 * event files its layers need, adds the steps and then asks Takes, which reads files and steps
 * together. A plane walks the chain of states 0, 2, 1, 4, 3, 5, 7, 6 and pays for slides and anime
 * on the way, so the expected totals are written as sums of those charges.
 */
#include "engine/scenestore/QvsFile.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/layers/LayerCtrl.h"
#include "engine/layers/LayerStep.h"
#include "engine/tests/QvsTestSupport.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrRecords.h"

namespace {

// A layer-step document with its per-layer event files in a private folder.
class QvsLayerTakes : public ::testing::Test {
protected:
    // The table tests call this again for each case on the same document, so their totals hold
    // only because Create drops the layers and steps of the case before.
    void MakeLayers(int n)
    {
        m_doc.Create(1920, 1080, nullptr, 0);
        for (int i = 0; i < n; ++i) m_doc.AddLayer(CString());
        m_doc.SetLayerMode(1);
        m_qvs.m_pLayerCtrl = &m_doc;
    }
    // The values a save writes into "Lay%02d.DAT": overlay mode, in value
    // (1000 for an endless anime plus the in-slide takes), out value.
    void LayerFile(int i, int nOverlay, int nIn, int nOut)
    {
        VYR_EVENT_INFO_W ev;
        std::memset(&ev, 0, sizeof(ev));
        ev.GlobalOverlayMode = nOverlay;
        ev.TakeCount = nIn;
        ev.OutTakeCount = nOut;
        CString strPath;
        strPath.Format(u"%sLay%02d.DAT", m_folder.Store().GetString(), i);
        // A failed ASSERT leaves only this helper, not the test that called it; the count that
        // follows would then treat the layer's values as zeros.
        ASSERT_EQ(CVyrFiles::SaveEventInfo(strPath.GetString(), &ev), 1);
    }
    // Planes name layers from 1 while LayerFile counts from 0, so layer 1 reads Lay00.DAT. Layer 0
    // means the plane is not used.
    void Step(int nTakeType, int nLayer1, int nStart1, int nEnd1, int nLayer2 = 0, int nStart2 = 0, int nEnd2 = 0)
    {
        CLayerStep step;
        step.SetTakeType(int16_t(nTakeType));
        step.SetPlane1(int16_t(nLayer1), int16_t(nStart1), int16_t(nEnd1));
        step.SetPlane2(int16_t(nLayer2), int16_t(nStart2), int16_t(nEnd2));
        m_doc.AddLayerStep(step);
    }
    int Takes() { return m_qvs.CalcLayerTakeCount(m_folder.Store()); }

    CQvsFolder m_folder;
    CLayerCtrl m_doc;
    CQvsFile m_qvs;
};

TEST_F(QvsLayerTakes, OneTakePerStepThatStartsWithOne)
{
    MakeLayers(1);
    LayerFile(0, 1, 3, 2);
    Step(1, 0, 0, 0);
    Step(1, 0, 0, 0);
    Step(1, 9999, 1, 6);   // a special plane costs nothing
    EXPECT_EQ(Takes(), 3);
}

TEST_F(QvsLayerTakes, PlaneRunsAddInSlidesAnimeAndOutSlides)
{
    // The leading 1 in the sums is the opening take, which the first step brings even with take
    // type 0. With 1002 and 3 the full walk gives 1 + 2 in-slides + 1 anime + 3 out-slides = 7.
    const struct {
        const char* what;
        int nIn, nOut, nEnd, nLoopTakeCount, bLastStep;
        int nTakes;
    } cases[] = {
        // 0 -> 2 -> 1 -> 4 (+2 in-slides) -> 3 (+1 anime) -> 5 -> 7 (+3 out-slides) -> 6
        {"the whole chain", 1002, 3, 6, 0, 1, 1 + 2 + 1 + 3},
        {"endless anime to state 3", 1000, 0, 3, 0, 1, 2},
        {"endless anime in the last step, loops kept to one take", 1000, 0, 3, 1, 1, 1},
        {"endless anime before the last step", 1000, 0, 3, 1, 0, 2},
        {"in-slides only up to state 4", 2, 5, 4, 0, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeLayers(1);
        LayerFile(0, 1, c.nIn, c.nOut);
        m_qvs.m_nLoopTakeCount = c.nLoopTakeCount;
        Step(0, 1, 0, c.nEnd);
        // This step names no layer and adds no take; it is there so that the step before it is no
        // longer the last.
        if (!c.bLastStep) Step(0, 0, 0, 0);
        EXPECT_EQ(Takes(), c.nTakes);
    }
}

TEST_F(QvsLayerTakes, BothPlanesAddTheLargerOfTheirTakes)
{
    MakeLayers(2);
    LayerFile(0, 1, 2, 0);
    LayerFile(1, 1, 5, 0);
    Step(0, 1, 0, 4, 2, 0, 4);
    EXPECT_EQ(Takes(), 1 + 5);
}

TEST_F(QvsLayerTakes, EntryChargesTheInTakesOnce)
{
    // A plane that starts at state 1 has its first in take covered by the step itself: 3 gives 3 -
    // 1 = 2 more, 1000 gives 1 - 1 = 0, and 1002 gives 2 + 1 - 1 = 2.
    const struct {
        const char* what;
        int nIn, nEnd;
        int nTakes;
    } cases[] = {
        {"three in-slide takes, past the in-slides", 3, 3, 1 + 2},
        {"end state 2 enters without a charge", 3, 2, 1},
        {"an endless anime is one take, not a thousand", 1000, 3, 1},
        {"an endless anime with two in-slide takes", 1002, 3, 1 + 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeLayers(1);
        LayerFile(0, 1, c.nIn, 0);
        Step(0, 1, 1, c.nEnd);
        EXPECT_EQ(Takes(), c.nTakes);
    }
}

// The last layer of the caption enters a plane like the others: the count
// does not depend on where the layer stands.
TEST_F(QvsLayerTakes, TheLastLayerEntersAPlane)
{
    for (int nLayer : {1, 2}) {
        SCOPED_TRACE(nLayer);
        MakeLayers(2);
        LayerFile(0, 1, 3, 0);
        LayerFile(1, 1, 3, 0);
        Step(0, nLayer, 1, 3);
        EXPECT_EQ(Takes(), 3);
    }
}

TEST_F(QvsLayerTakes, UnreachableEndStatesStopAtTheEndOfTheChain)
{
    const struct {
        const char* what;
        int nEndFirst, nEndSecond;
        int nTakes;
    } cases[] = {
        {"an end state off the chain", 9, 0, 1 + 2 + 1},
        {"an end state behind the plane's state", 4, 2, 1 + 2 + 1},   // second step: from 4 on to 6
        {"end state 0 once the plane has left 0", 4, 0, 1 + 2 + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeLayers(1);
        LayerFile(0, 1, 2, 1);
        Step(0, 1, 0, c.nEndFirst);
        // A zero second end state has two meanings here: no second step in the first row, a step
        // to state 0 in the last. The first row is told apart by its 9.
        if (c.nEndSecond) Step(0, 1, 0, c.nEndSecond);
        else if (c.nEndFirst != 9) Step(0, 1, 5, 0);
        EXPECT_EQ(Takes(), c.nTakes);
    }
}

TEST_F(QvsLayerTakes, UnreadableLayerFilesCountAsZeros)
{
    // No event file is written. Entering at state 1 with zero in takes must not charge minus one,
    // so the two steps still give 2.
    MakeLayers(1);
    Step(1, 1, 1, 6);
    Step(1, 1, 0, 6);
    EXPECT_EQ(Takes(), 2);
}

TEST(QvsLayerInfo, StepsAndLayersClampedTo99)
{
    CLayerCtrl doc;
    doc.Create(1920, 1080, nullptr, 0);
    for (int i = 0; i < 120; ++i) doc.AddLayer(CString());
    doc.SetLayerWaitType(2);
    for (int i = 0; i < 150; ++i) {
        CLayerStep step;
        step.SetTakeType(1);
        // The wait equals the step's index, so 98 in slot 98 shows that the first 99 steps are
        // kept in order.
        step.SetTakeWait(int16_t(i));
        step.SetPlane1(int16_t(i % 7), 1, 4);
        step.SetPlane2(9999, 2, 6);
        doc.AddLayerStep(step);
    }
    VYR_LAYER_INFO info;
    std::memset(&info, 0, sizeof(info));
    CQvsFile::MakeLayerInfo(&info, &doc);
    EXPECT_EQ(info.LayerStepSize, 99);
    EXPECT_EQ(info.LayerCount, 99);
    EXPECT_EQ(info.LayerWaitType, 2);
    const VYR_LAYER_STEP_INFO& last = info.Step[98];
    EXPECT_EQ(last.TakeType, 1);
    EXPECT_EQ(last.TakeWait, 98);
    EXPECT_EQ(last.Plane1LayerNo, 98 % 7);
    EXPECT_EQ(last.Plane2LayerNo, 9999);
    EXPECT_EQ(last.Plane1EndState, 4);
    EXPECT_EQ(last.Plane2StartState, 2);
    VYR_LAYER_STEP_INFO zero;
    std::memset(&zero, 0, sizeof(zero));
    EXPECT_EQ(std::memcmp(&info.Step[99], &zero, sizeof(zero)), 0);
    EXPECT_EQ(std::memcmp(info.Tag, "\0\0\0\0\0\0\0\0\0\0\0\0", 12), 0);   // the signature is the writer's
}

} // namespace
