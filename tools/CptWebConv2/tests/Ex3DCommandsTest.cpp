// Commands 25 and 26 on a channel's caption, and the merge of the frame
// list with the examples it must reproduce.
#include "tools/CptWebConv2/Ex3DCommands.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/command/CptDrawCommand.h"
#include "engine/layers/LayerCtrl.h"
#include "tools/CptWebConv2/tests/FilingTestSupport.h"

namespace {

using filingtest::CFilingTest;
using CFrame = CLayer::EX3D_FRAME;

// The last argument goes into skip, the mark that Show prints after "a" and that the merge sets to
// 1 on frames it has added. x is derived from pos, so position 5 gives 50.
CFrame Frame(int pos, const char16_t* tag, int take, int added = 0)
{
    CFrame f;
    f.pos = pos, f.tag = tag, f.take = take, f.skip = added;
    f.x = pos * 10;
    return f;
}

// x is left out of the text, so a comparison covers position, tag, take, mark and order, but not
// coordinates.
std::string Show(const std::vector<CFrame>& list)
{
    std::string s;
    for (const auto& f : list)
        s += "[" + std::to_string(f.pos) + " " + f.tag.ToUtf8() + " t" + std::to_string(f.take) + " a" +
             std::to_string(f.skip) + "]";
    return s;
}

TEST(Ex3DMerge, ExamplesAndRepetition)
{
    // In the first case A sits at 2 with take 1 and is requested at 5. The frame at 2 stays but
    // loses its tag and take, and the new frame at 5 gets both plus the mark. In the third case
    // the marked frames at 1 and 3 go before E is placed at 3, so A's take goes with them.
    const struct {
        const char* what;
        std::vector<CFrame> list, request;
        const char* expected;
    } cases[] = {
        {"the take follows its tag", {Frame(1, u"X", 0), Frame(2, u"A", 1)}, {Frame(5, u"A", 0)},
         "[1 X t0 a0][2  t0 a0][5 A t1 a1]"},
        {"a placeholder keeps its take first", {Frame(1, u"A", 1), Frame(2, u"", 0)},
         {Frame(2, u"B", 0), Frame(5, u"A", 0)}, "[1  t1 a0][2 B t0 a0][5 A t0 a1]"},
        {"frames an earlier merge added go first", {Frame(1, u"A", 1, 1), Frame(3, u"C", 0, 1), Frame(4, u"D", 0)},
         {Frame(3, u"E", 0)}, "[3 E t0 a1][4 D t0 a0]"},
        {"sorted by position", {Frame(9, u"N", 0)}, {Frame(4, u"M", 0), Frame(1, u"L", 0)},
         "[1 L t0 a1][4 M t0 a1][9 N t0 a0]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CFrame> list = c.list;
        MergeEx3DFrames(list, c.request);
        EXPECT_EQ(Show(list), c.expected);
    }
    // The same merge again removes what the first added and adds it anew.
    std::vector<CFrame> list = {Frame(1, u"X", 0), Frame(2, u"A", 1)};
    // A holds take 1 at position 5 after this merge, so the repeat must carry the take over from
    // the very frame it removes.
    MergeEx3DFrames(list, {Frame(5, u"A", 0), Frame(7, u"B", 0)});
    const std::string first = Show(list);
    MergeEx3DFrames(list, {Frame(5, u"A", 0), Frame(7, u"B", 0)});
    EXPECT_EQ(Show(list), first);
}

class Ex3DCommands : public CFilingTest {
protected:
    // A newly opened caption is refused by both commands until its layer 0 is in mode 2, which is
    // why the 2D test calls OpenNew alone.
    CLayer* Make3D()
    {
        CCptDrawCommand& engine = Server().Engine(1);
        engine.OpenNew();
        CLayer* pLayer = engine.GetLayerCtrl()->GetLayer(0);
        pLayer->SetLayerMode(2);
        return pLayer;
    }
    // Lays the head out as consecutive 4-byte integers, followed by nFrames frames. The frame
    // count is not written into the head: a caller repeats it as the ninth head value and again as
    // the count given to Run. A head longer than the record would run into the frames.
    static std::vector<uint8_t> SetRecord(std::initializer_list<int32_t> head, int nFrames)
    {
        std::vector<uint8_t> st(sizeof(EX3D_SET_RECORD) + size_t(nFrames) * sizeof(EX3D_SET_FRAME));
        std::memcpy(st.data(), head.begin(), head.size() * 4);
        for (int i = 0; i < nFrames; ++i) {
            EX3D_SET_FRAME f{};
            // Frame 1 gets x 2 and take 1, frame 2 gets x 3 and take 0, so a shifted or swapped
            // frame shows.
            f.pos = i, f.x = i + 1, f.rotate = 1.5f, f.take = i % 2;
            f.tag[0] = u'T';
            std::memcpy(st.data() + sizeof(EX3D_SET_RECORD) + size_t(i) * sizeof f, &f, sizeof f);
        }
        return st;
    }
};

TEST_F(Ex3DCommands, SetJournalsEveryFrameAppliesAtMost600AndKeepsWhatItIsNotGiven)
{
    CLayer* pLayer = Make3D();
    // These values differ from those in the request, so a kept setting can be told from an applied
    // one.
    pLayer->SetEx3D_SpeedMode(3);
    pLayer->SetEx3D_Speed(4);
    pLayer->SetEx3D_StartWait(7);
    pLayer->SetEx3D_IsSmooth(1);
    filingtest::CLogAndPauses log(false);
    // speed_mode -1 keeps both speeds, -1 waits and lock keep theirs.
    EXPECT_EQ(Run(1, 26, SetRecord({-1, 5, -1, 9, 0, -1, 1, 0, 700}, 700), 700), 0);
    std::vector<std::string> lines;
    for (const auto& l : log.Lines())
        if (l.source == "Command") lines.push_back(l.text);
    ASSERT_EQ(lines.size(), 2u);
    size_t nGroups = 0;
    // Stepping at past each hit keeps find from returning the same group for ever.
    for (size_t at = 0; (at = lines[0].find("[[pos=", at)) != std::string::npos; ++at) ++nGroups;
    EXPECT_EQ(nGroups, 700u);
    // rfind with start 0 can match at the very beginning only, which makes this a prefix test; the
    // other 699 groups follow it.
    EXPECT_EQ(lines[0].rfind("拡張３D情報の設定[ch=1][speed_mode=-1][speed=5][start_wait=-1][stop_wait=9][opt=0][lock=-1]"
                             "[frame=1][take_inherit=0][count=700][[pos=0][x=1][y=0][w=0][h=0][rotate=1.500000][take=0][tag=T]]",
                             0),
              0u);
    EXPECT_EQ(lines[1], "成功");
    // Of the 700 frames sent, positions 0 to 599 are stored, although the journal line lists them
    // all.
    EXPECT_EQ(pLayer->GetEx3D_Frame_Size(), 600);
    EXPECT_EQ(pLayer->GetEx3D_Frame_Data(599).pos, 599);
    EXPECT_EQ(pLayer->GetEx3D_Frame_Data(1).take, 1);
    EXPECT_EQ(pLayer->GetEx3D_SpeedMode(), 3);
    EXPECT_EQ(pLayer->GetEx3D_Speed(), 4);
    EXPECT_EQ(pLayer->GetEx3D_StartWait(), 7);
    EXPECT_EQ(pLayer->GetEx3D_StopWait(), 9);
    EXPECT_EQ(pLayer->GetEx3D_IsSmooth(), 1);
    // frame 0 leaves the list alone.
    EXPECT_EQ(Run(1, 26, SetRecord({2, 5, 0, 0, 0, 1, 0, 0, 1}, 1), 1), 0);
    EXPECT_EQ(pLayer->GetEx3D_Frame_Size(), 600);
    EXPECT_EQ(pLayer->GetEx3D_SpeedMode(), 2);
    EXPECT_EQ(pLayer->GetEx3D_Speed(), 5);
    EXPECT_EQ(pLayer->GetEx3D_IsLock(), 1);
}

TEST_F(Ex3DCommands, CommandsRefuseA2DCaptionAndReadReportsAMissingOrBadFile)
{
    filingtest::CLogAndPauses log(true);
    Server().Engine(1).OpenNew();
    std::vector<uint8_t> st(522);
    PutText(st, 0, u"D:\\Store\\missing.ex3");
    Journal();
    EXPECT_EQ(Run(1, 25, st), 1);
    EXPECT_EQ(Journal().back(), "失敗(拡張３D情報無効)");
    EXPECT_EQ(log.Count("Sleep("), 0);   // the file was not looked at
    EXPECT_EQ(Run(1, 26, SetRecord({0, 0, 0, 0, 0, 0, 0, 0, 0}, 0), 0), 1);

    Make3D();
    EXPECT_EQ(Run(1, 25, st), 2);
    EXPECT_EQ(Journal().back(), "失敗(拡張３D情報ファイルなし)");
    // The count covers the whole life of the log. The refused runs added no pause, so both belong
    // to this one.
    EXPECT_EQ(log.Count("Sleep(250)"), 2);   // three looks
    // Five bytes are enough for the file to be found but not to be read, so the result changes
    // from 2 to 3.
    WriteAll(m_strRoot + "/D/Store/bad.ex3", "short");
    PutText(st, 0, u"D:\\Store\\bad.ex3");
    EXPECT_EQ(Run(1, 25, st), 3);
    EXPECT_EQ(Journal().back(), "失敗(拡張３D情報ファイルなし) ");
}

} // namespace
