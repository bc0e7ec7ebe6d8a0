// The layer commands on documents built here with the real controller:
// kinds refused after their journal line, movie layers, mode changes, roll
// lengths, the last layer kept, commands without an active layer, and the
// cropping dialog's answer deciding whether the record goes back.
#include "engine/command/CptDrawCommand.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/scenestore/QvsFileSide.h"
#include "engine/tests/LayerDocFixture.h"
#include "engine/tests/LogLines.h"

namespace {

// The cropping dialog's stand-in: records the speed it was given, edits it
// and answers as told.
struct FakeCropping {
    // The dialog hook is a bare function pointer with no object behind it, so its state is static
    // and carries over from test to test; a test sets the fields it depends on before it runs the
    // command.
    static inline int s_nAnswer = 0;
    static inline int s_nSeenSpeed = -1;
    static inline int s_nCalls = 0;
    static int Dialog(VYR_EX3D_INFO* pInfo, void*)
    {
        ++s_nCalls;
        s_nSeenSpeed = pInfo->Speed;
        // Edited whatever the answer will be, so a refusal that still wrote the record back would
        // show up as 77 on the layer.
        pInfo->Speed = 77;
        return s_nAnswer;
    }
};

std::vector<std::u16string> Journal(const CLogLines& log) { return CommandJournal(log); }

class CommandLayer : public ::testing::Test {
protected:
    // The fractional size lets the movie layer tests tell truncation from rounding: 1919.7 by
    // 1080.9 must come out as 1919 by 1080, not 1920 by 1081.
    void SetUp() override { MakeDocument(doc, 1, 1919.7, 1080.9); }
    // The limits and the standby frame are static members of the command class and outlive the
    // fixture, so a test that changes them would otherwise leak into the next one.
    void TearDown() override
    {
        CCptDrawCommand::s_ScrollHMax = 0;
        CCptDrawCommand::s_ScrollVMax = 0;
        CCptDrawCommand::s_3DStandbyFrame = 2;
    }
    // Looked up again on each call, because MakeDocument and the layer commands change which layer
    // is active.
    CLayer* Active() { return doc.GetActiveLayerPtr(); }
    CCptDrawCommand cmd;
    // Refers to the controller inside cmd, so cmd has to stay declared above it: members are
    // initialised in declaration order.
    CLayerCtrl& doc = *cmd.GetLayerCtrl();
};

} // namespace

TEST_F(CommandLayer, AddLayerByKind)
{
    // Differs from the 2 that TearDown restores, so reading 7 from the new layer proves that it
    // took the static value.
    CCptDrawCommand::s_3DStandbyFrame = 7;
    const struct {
        const char* what;
        int nKind;
        int nResult, nLayers, nMode;
        std::u16string line;
    } cases[] = {
        {"kind 3 refused", 3, 0, 1, -1, u"AddLayer( 3, D:\\m.avi )"},
        {"negative kind refused as unsigned", -1, 0, 1, -1, u"AddLayer( -1, D:\\m.avi )"},
        {"2D layer, path ignored", 0, 1, 2, 0, u"AddLayer( 0, D:\\m.avi )"},
        {"3D layer with the standby frame", 2, 1, 2, 2, u"AddLayer( 2, D:\\m.avi )"},
        {"movie layer", 1, 1, 2, 1, u"AddLayer( 1, D:\\m.avi )"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh one-layer document per row keeps the expected numbers simple: a successful add
        // gives two layers and makes index 1 active.
        MakeDocument(doc, 1, 1919.7, 1080.9);
        CLogLines log;
        EXPECT_EQ(cmd.AddLayer(c.nKind, u"D:\\m.avi"), c.nResult);
        // Comparing the whole list demands exactly one journal line, for the refused kinds as
        // well.
        EXPECT_EQ(Journal(log), std::vector<std::u16string>{c.line});
        ASSERT_EQ(doc.GetLayerCount(), c.nLayers);
        if (c.nResult == 0) continue;
        ASSERT_EQ(doc.GetActiveLayer(), 1);
        CLayer* pLayer = Active();
        EXPECT_EQ(pLayer->GetTitle(), CString(u"レイヤー2"));
        EXPECT_EQ(pLayer->GetLayerMode(), c.nMode);
        if (c.nMode == 2) {
            EXPECT_EQ(pLayer->Get3DStandbyFrame(), 7);
        }
        // For the 2D and 3D kinds the path is journaled but puts no object on the layer.
        if (c.nMode != 1) {
            EXPECT_EQ(pLayer->GetObjectMax(), 0);
            EXPECT_EQ(doc.GetActiveObjectCnt(), 0);
            continue;
        }
        ASSERT_EQ(pLayer->GetObjectMax(), 1);
        // Object ids start at 5000, so this asks for the first object; the cast gives null if it
        // is of another class.
        auto* pMovie = dynamic_cast<CCptDrawMovie*>(pLayer->GetObjectW(5000));
        ASSERT_NE(pMovie, nullptr);
        EXPECT_EQ(pMovie->GetMoviePath(), CString(u"D:\\m.avi"));
        EXPECT_EQ(pMovie->GetMovieWidth(), 1919u);
        EXPECT_EQ(pMovie->GetMovieHeight(), 1080u);
        // The new movie is also left as the sole selected object.
        EXPECT_EQ(doc.GetActiveObjectArray(), std::vector<UINT>{5000});
        EXPECT_EQ(pLayer->GetObjectInvalid(), 1);
    }
}

TEST_F(CommandLayer, ChangeMovieCaptoLeavesOneMovieLayerSelected)
{
    // Four layers, with a selected block on the third, give the command both layers and a
    // selection to clear away.
    MakeDocument(doc, 4);
    doc.GetLayer(2)->AddObject(Block(4, 0, 0, 10, 10));
    doc.SetActiveLayer(2);
    doc.SelectObject(UINT(5000), 0);
    EXPECT_EQ(cmd.ChangeMovieCapto(u"E:\\clip.mov"), 1);
    ASSERT_EQ(doc.GetLayerCount(), 1);
    EXPECT_EQ(doc.GetActiveLayer(), 0);
    CLayer* pLayer = doc.GetLayer(0);
    EXPECT_EQ(pLayer->GetLayerMode(), 1);
    ASSERT_EQ(pLayer->GetObjectMax(), 1);
    auto* pMovie = dynamic_cast<CCptDrawMovie*>(pLayer->GetObjectW(5000));
    ASSERT_NE(pMovie, nullptr);
    EXPECT_EQ(pMovie->GetMoviePath(), CString(u"E:\\clip.mov"));
    // The id equals that of the block selected before, since numbering restarts on the new layer;
    // the cast above is what shows that it now means the movie.
    EXPECT_EQ(doc.GetActiveObjectArray(), std::vector<UINT>{5000});
    // The document's own layer mode is a separate value from the layer's: it reads 2 here while
    // the layer reads 1.
    EXPECT_EQ(doc.GetLayerMode(), 2);
}

TEST_F(CommandLayer, SetActiveLayerModeRules)
{
    CCptDrawCommand::s_3DStandbyFrame = 9;
    // nResult doubles as the expected value of both change flags, so a refused change must leave
    // the layer and the document unflagged.
    const struct {
        const char* what;
        int nFrom, nTo, nResult, nAfter;
    } cases[] = {
        {"2D to 3D", 0, 2, 1, 2},
        {"3D to 2D", 2, 0, 1, 0},
        {"no layer becomes a movie layer", 0, 1, 0, 0},
        {"a movie layer keeps its mode", 1, 0, 0, 1},
        {"the same mode", 2, 2, 0, 2},
        {"above 2", 0, 3, 0, 0},
        {"negative, unsigned", 0, -1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDocument(doc, 1);
        // Set on the layer itself rather than through the command, which refuses to enter mode 1
        // and so could not build the movie row.
        Active()->SetLayerMode(c.nFrom);
        // Both flags are cleared after the set-up, so one found set below was raised by the
        // command.
        Active()->SetObjectInvalid(0);
        doc.SetInvalidate(0);
        EXPECT_EQ(cmd.SetActiveLayerMode(c.nTo), c.nResult);
        EXPECT_EQ(Active()->GetLayerMode(), c.nAfter);
        EXPECT_EQ(Active()->GetObjectInvalid(), c.nResult);
        EXPECT_EQ(doc.GetInvalidate(), c.nResult);
        // Entering 3D also hands the layer the static standby frame, here 9 instead of the usual
        // 2.
        if (c.nResult && c.nTo == 2) {
            EXPECT_EQ(Active()->Get3DStandbyFrame(), 9);
        }
    }
}

TEST_F(CommandLayer, ScrollLengthCappedAndStoredByRollType)
{
    // In the last two columns -1 means untouched. A cap of 0 means no cap, so 5000 stays 5000,
    // while a cap of 4000 cuts it to 4000. The vertical row has a horizontal cap of 100 that must
    // not be applied: 5000 becomes 4500.
    const struct {
        const char* what;
        int nRollType, nHMax, nVMax, nLength;
        double dWidth, dHeight;
    } cases[] = {
        {"horizontal over the cap", 1, 4000, 0, 5000, 4000, -1},
        {"horizontal without a cap", 1, 0, 0, 5000, 5000, -1},
        {"horizontal under the cap", 1, 4000, 0, 3000, 3000, -1},
        {"vertical over its cap", 2, 100, 4500, 5000, -1, 4500},
        {"no roll stores nothing", 0, 10, 10, 5000, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDocument(doc, 1);
        CCptDrawCommand::s_ScrollHMax = c.nHMax;
        CCptDrawCommand::s_ScrollVMax = c.nVMax;
        Active()->SetRollType(c.nRollType);
        // Both sides start from a value no row passes in, so a length stored on the wrong side is
        // noticed.
        Active()->SetWidth(-1);
        Active()->SetHeight(-1);
        Active()->SetObjectInvalid(0);
        // The result is 1 in every row, including roll type 0, where no length is stored.
        EXPECT_EQ(cmd.SetActiveLayerScrollLength(c.nLength), 1);
        // The roll type is set before each reading, so width is read under type 1 and height under
        // type 2 whichever type the row stored its length with.
        Active()->SetRollType(1);
        EXPECT_EQ(Active()->GetWidth(), c.dWidth);
        Active()->SetRollType(2);
        EXPECT_EQ(Active()->GetHeight(), c.dHeight);
        EXPECT_EQ(Active()->GetObjectInvalid(), 1);  // also when nothing was stored
    }
}

TEST_F(CommandLayer, SelectAndDeleteKeepTheirLimits)
{
    MakeDocument(doc, 1);
    CLayer* pOnly = doc.GetLayer(0);
    // A result of 0 here means that nothing changed.
    EXPECT_EQ(cmd.SelectLayer(pOnly), 0);  // already active
    // The document has to keep one layer, so deleting is refused by index and through the active
    // layer alike.
    EXPECT_EQ(cmd.DeleteLayer(0), 0);
    EXPECT_EQ(cmd.DeleteActiveLayer(), 0);
    EXPECT_EQ(doc.GetLayerCount(), 1);

    MakeDocument(doc, 2);
    // Built outside the document, to check that SelectLayer accepts just the layers the controller
    // holds.
    CLayer stranger;
    EXPECT_EQ(cmd.SelectLayer(&stranger), 0);
    EXPECT_EQ(cmd.SelectLayer(doc.GetLayer(1)), 1);
    EXPECT_EQ(doc.GetActiveLayer(), 1);
    // Index 5 lies beyond the two layers and is refused, although a deletion would be allowed at
    // this point.
    EXPECT_EQ(cmd.DeleteLayer(5), 0);
    EXPECT_EQ(cmd.DeleteActiveLayer(), 1);
    EXPECT_EQ(doc.GetLayerCount(), 1);
}

TEST_F(CommandLayer, OrderCommandsDeselectAndReportTheEnds)
{
    // The middle of three layers can move either way, and the selected block shows whether the
    // move drops the selection.
    MakeDocument(doc, 3);
    doc.GetLayer(1)->AddObject(Block(4, 0, 0, 10, 10));
    doc.SetActiveLayer(1);
    doc.SelectObject(UINT(5000), 0);
    // The pointer identifies the layer while its index changes: 1, then 0, then 2, then 0 again.
    CLayer* pMoved = Active();
    EXPECT_EQ(cmd.MoveActiveLayerFront(), 1);
    EXPECT_EQ(doc.GetActiveObjectCnt(), 0);
    EXPECT_EQ(doc.GetLayer(0), pMoved);
    EXPECT_EQ(cmd.MoveActiveLayerForward(), 0);  // already first
    // Front is index 0 and back is the last index, 2 here; Forward and Backward step towards those
    // ends and answer 0 when already there.
    EXPECT_EQ(cmd.MoveActiveLayerBack(), 1);
    EXPECT_EQ(doc.GetLayer(2), pMoved);
    EXPECT_EQ(cmd.MoveActiveLayerBackward(), 0);  // already last
    // This one takes a target index, so the layer goes from 2 straight to 0.
    EXPECT_EQ(cmd.MoveActiveLayer(0), 1);
    EXPECT_EQ(doc.GetLayer(0), pMoved);
}

TEST_F(CommandLayer, SettersStoreWithoutChangeFlags)
{
    CLayer* p = Active();
    // Flags cleared first, so the zeros checked after the five setters show that none of them
    // raised a flag.
    p->SetObjectInvalid(0);
    doc.SetInvalidate(0);
    EXPECT_EQ(cmd.SetActiveLayerInEffect(1, 2, 3, 4, u"a.2dv", u"b.3dv"), 1);
    EXPECT_EQ(cmd.SetActiveLayerOutEffect(5, 6, 7, 8, u"c.2dv", u"d.3dv"), 1);
    EXPECT_EQ(cmd.SetActiveLayerScrollInfo(11, 12, 13, 14, 15, 16), 1);
    EXPECT_EQ(cmd.SetActiveLayerZoomInfo(21, 22, 23, 24, 25, 26, 27, 28, 29, 30), 1);
    EXPECT_EQ(cmd.RenameActiveLayer(u"レイヤー1"), 1);  // no uniqueness check
    // The getters stand in the order of the command arguments, and the numbers are all different,
    // so two swapped parameters would show. In the zoom call the stop rectangle (23 to 26) comes
    // before the start rectangle (27 to 30).
    const std::vector<int> got = {
        p->GetInEffectType(),  p->GetInEffectPattern(),  p->GetInEffectDir(),  p->GetInEffectSpeed(),
        p->GetOutEffectType(), p->GetOutEffectPattern(), p->GetOutEffectDir(), p->GetOutEffectSpeed(),
        p->GetRollStep(),      p->GetRollDir(),          p->GetRollStartMode(), p->GetRollTiming(),
        p->GetRollWait(),      p->GetRollQuality(),      p->GetZoomSpeed(),    p->GetZoomDelay(),
        p->GetZoomStopX(),     p->GetZoomStopY(),        p->GetZoomStopW(),    p->GetZoomStopH(),
        p->GetZoomStartX(),    p->GetZoomStartY(),       p->GetZoomStartW(),   p->GetZoomStartH()};
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 21, 22, 23, 24, 25, 26, 27, 28,
                                     29, 30}));
    EXPECT_EQ(p->GetInEffect2dv(), CString(u"a.2dv"));
    EXPECT_EQ(p->GetOutEffect3dv(), CString(u"d.3dv"));
    EXPECT_EQ(p->GetObjectInvalid(), 0);
    EXPECT_EQ(doc.GetInvalidate(), 0);

    // Visibility does mark the document as changed, unlike the setters above.
    EXPECT_EQ(cmd.SetActiveLayerVisible(0), 1);
    EXPECT_EQ(p->GetShow(), 0);
    EXPECT_EQ(doc.GetInvalidate(), 1);
    EXPECT_EQ(cmd.SetActiveLayer2DMode(5), 0);
    EXPECT_EQ(cmd.SetActiveLayer2DMode(-1), 0);
}

TEST_F(CommandLayer, WithoutAnActiveLayerEachCommandJournalsAndRefuses)
{
    MakeDocument(doc, 2);
    // Two layers exist but none is active, so DeleteActiveLayer is refused for want of an active
    // layer and not because it would remove the last one.
    doc.SetActiveLayer(-1);
    const struct {
        std::u16string line;
        std::function<int()> run;
    } cases[] = {
        {u"DeleteActiveLayer()", [&] { return cmd.DeleteActiveLayer(); }},
        {u"RenameActiveLayer( x )", [&] { return cmd.RenameActiveLayer(u"x"); }},
        {u"SetActiveLayerVisible( TRUE )", [&] { return cmd.SetActiveLayerVisible(1); }},
        {u"MoveActiveLayer( 1 )", [&] { return cmd.MoveActiveLayer(1); }},
        {u"MoveActiveLayerFront()", [&] { return cmd.MoveActiveLayerFront(); }},
        {u"MoveActiveLayerForward()", [&] { return cmd.MoveActiveLayerForward(); }},
        {u"MoveActiveLayerBackward()", [&] { return cmd.MoveActiveLayerBackward(); }},
        {u"MoveActiveLayerBack()", [&] { return cmd.MoveActiveLayerBack(); }},
        {u"SetActiveLayerMode( 2 )", [&] { return cmd.SetActiveLayerMode(2); }},
        {u"SetActiveLayer2DMode( 1 )", [&] { return cmd.SetActiveLayer2DMode(1); }},
        {u"SetActiveLayerInEffect( 1, 2, 3, 4, a, b )",
         [&] { return cmd.SetActiveLayerInEffect(1, 2, 3, 4, u"a", u"b"); }},
        {u"SetActiveLayerOutEffect( 1, 2, 3, 4, a, b )",
         [&] { return cmd.SetActiveLayerOutEffect(1, 2, 3, 4, u"a", u"b"); }},
        {u"SetActiveLayerScrollLength( 5000 )", [&] { return cmd.SetActiveLayerScrollLength(5000); }},
        {u"SetActiveLayerScrollInfo( 1, 2, 3, 4, 5, 6 )", [&] { return cmd.SetActiveLayerScrollInfo(1, 2, 3, 4, 5, 6); }},
        {u"SetActiveLayerZoomInfo( 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 )",
         [&] { return cmd.SetActiveLayerZoomInfo(1, 2, 3, 4, 5, 6, 7, 8, 9, 10); }},
        {u"SetLayer3DMotion( m.mtn )", [&] { return cmd.SetLayer3DMotion(u"m.mtn"); }},
        {u"SetLayerEx3D()", [&] { return cmd.SetLayer3DExpand(); }},
    };
    for (const auto& c : cases) {
        // Narrowing character by character is enough because the journal lines in this table are
        // plain ASCII.
        SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
        // A new log per row holds that row's line alone, and the comparison below also rejects a
        // second line.
        CLogLines log;
        EXPECT_EQ(c.run(), 0);
        EXPECT_EQ(Journal(log), std::vector<std::u16string>{c.line});
        EXPECT_EQ(doc.GetLayerCount(), 2);
    }
}

TEST_F(CommandLayer, JournalLinesOfTheRemainingCommands)
{
    // The rows share one document and run in order: ChangeMovieCapto leaves a single layer, so
    // DeleteLayer(3) names a layer that does not exist and must still be journaled.
    MakeDocument(doc, 2);
    const struct {
        std::u16string line;
        std::function<int()> run;
    } cases[] = {
        {u"ChangeMovieCapto( m.avi )", [&] { return cmd.ChangeMovieCapto(u"m.avi"); }},
        {u"DeleteLayer(3)", [&] { return cmd.DeleteLayer(3); }},
        {u"SetAllLayerVisible( FALSE )", [&] { return cmd.SetAllLayerVisible(0); }},
        {u"SetLayer3DScene()", [&] { return cmd.SetLayer3DScene(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
        CLogLines log;
        // The result is ignored on purpose; just the journal line matters here.
        c.run();
        EXPECT_EQ(Journal(log), std::vector<std::u16string>{c.line});
    }
    // Choosing a layer and applying autotext leave no line.
    CLogLines log;
    cmd.SelectLayer(doc.GetLayer(0));
    int nMissing = 0;
    cmd.ApplyAutoText(0, nMissing);
    EXPECT_TRUE(Journal(log).empty());
}

TEST_F(CommandLayer, CroppingDialogAnswerDecidesTheWriteBack)
{
    // The dialog is registered statically and TearDown does not touch it, so the test takes it out
    // again at the end.
    CCptDrawCommand::SetCroppingDialog(&FakeCropping::Dialog);
    for (int nAnswer : {1, 0}) {
        SCOPED_TRACE(nAnswer);
        MakeDocument(doc, 1);
        Active()->SetLayerMode(2);
        Active()->SetEx3D_Speed(5);
        FakeCropping::s_nAnswer = nAnswer;
        // Reset to a value the layer does not hold, so the 5 checked below must come from this
        // run.
        FakeCropping::s_nSeenSpeed = -1;
        CLogLines log;
        EXPECT_EQ(cmd.SetLayer3DExpand(), nAnswer);
        EXPECT_EQ(FakeCropping::s_nSeenSpeed, 5);  // filled from the layer
        // Answer 1 copies the edited record back and gives 77; answer 0 drops the edit and leaves
        // 5.
        EXPECT_EQ(Active()->GetEx3D_Speed(), nAnswer ? 77 : 5);
        EXPECT_EQ(Journal(log), std::vector<std::u16string>{u"SetLayerEx3D()"});
    }
    CCptDrawCommand::SetCroppingDialog(nullptr);
}

TEST_F(CommandLayer, MissingCroppingLibraryRefusesAndLogsOnce)
{
    CCptDrawCommand::SetCroppingDialog(nullptr);
    // Earlier tests may have left calls counted, and the check below needs to start from zero.
    FakeCropping::s_nCalls = 0;
    Active()->SetEx3D_Speed(5);
    CLogLines log;
    EXPECT_EQ(cmd.SetLayer3DExpand(), 0);
    EXPECT_EQ(cmd.SetLayer3DExpand(), 0);
    EXPECT_EQ(FakeCropping::s_nCalls, 0);
    EXPECT_EQ(Active()->GetEx3D_Speed(), 5);
    int nLibraryLines = 0;
    for (const std::u16string& l : log.lines)
        if (l.find(u"libCptDrawCtrl.so") != std::u16string::npos) ++nLibraryLines;
    // Counted over both calls. No line at all passes too: the check limits repetition and does not
    // demand the message.
    EXPECT_LE(nLibraryLines, 1);
}
