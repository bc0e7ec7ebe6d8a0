/*
 * Drives CQvsFile::CheckSave and asserts its answer (1 to go on, 0 to stop) together with what it
 * showed and logged. The fixture wires a real layer document to the checker, while a scripted host
 * takes the place of the message boxes. A test fills the document, queues answers, calls CheckSave
 * and then reads the recorded boxes and log lines. Reports leave the answer at 1, whereas refusals
 * and cancelled questions turn it to 0. Boxes and log are shared by the cases of a table, so the
 * loops that call CheckSave clear both before each case.
 */
#include "engine/scenestore/QvsFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/layers/LayerStep.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawSlide.h"
#include "engine/tests/QvsTestSupport.h"
#include "platform/MessageBox.h"

namespace {

// Answers the boxes from a script (OK once the script runs out) and keeps
// what was shown, with the number of log lines written before each box.
class CScriptedBoxes final : public IKwMessageBoxHost {
public:
    struct SHOWN {
        std::u16string strText;
        UINT nType;
        // Taken at the moment the box opens and counting lines of every level and source, so a 1
        // proves that exactly one line had been written before the user was asked.
        size_t nLogLinesBefore;
    };
    // Installs itself as the message box host, and the destructor sets the host to null instead of
    // restoring an earlier one, so two instances must not overlap. The log is held by reference
    // and has to outlive this object.
    explicit CScriptedBoxes(const CQvsLogLines& log) : m_log(log) { KwSetMessageBoxHost(this); }
    ~CScriptedBoxes() override { KwSetMessageBoxHost(nullptr); }
    int Show(const CString& strText, const CString&, UINT nType) override
    {
        // Recorded before the answer is chosen, so a box that falls back to IDOK because the
        // script is empty still shows up in m_shown.
        m_shown.push_back({strText.str(), nType, m_log.m_lines.size()});
        if (m_answers.empty()) return IDOK;
        const int n = m_answers.front();
        m_answers.pop_front();
        return n;
    }
    std::deque<int> m_answers;
    std::vector<SHOWN> m_shown;

private:
    const CQvsLogLines& m_log;
};

// The check's own lines: level 1, source "FILE".
std::vector<std::u16string> CheckLines(const CQvsLogLines& log)
{
    std::vector<std::u16string> v;
    for (const auto& l : log.m_lines) {
        if (l.nLevel != 1 || l.strSource != u"FILE") continue;
        // EXPECT and not ASSERT: the fatal macros return without a value, which does not compile
        // in a function that returns a vector. A wrong flush flag fails the test, but the line is
        // still collected.
        EXPECT_EQ(l.nFlush, 1);
        v.push_back(l.strMessage);
    }
    return v;
}

class QvsCheckSave : public ::testing::Test {
protected:
    QvsCheckSave() : m_boxes(m_log) {}
    void SetUp() override
    {
        m_doc.Create(1920, 1080, nullptr, 1);
        m_qvs.m_pLayerCtrl = &m_doc;
    }
    // The index counts from 0 while layer steps number the layers from 1, so Layer(2) is the layer
    // a step calls 3.
    CLayer& Layer(int i = 0) { return *m_doc.GetLayer(i); }
    // Puts an anime into the layer that takes part in the common time: a loop count of 0 means
    // endless. The 10 x 10 size keeps the zero-size report away, which would otherwise add a box
    // of its own to the ones a test counts. The layer's array receives the raw pointer, and the
    // test does not delete it.
    CCptDrawAnime* EndlessAnime(int nScenes, int nStartWait = 0, int nAnimeWait = 0, int nLayer = 0)
    {
        auto* p = new CCptDrawAnime;
        p->SetAnimeWidth(10), p->SetAnimeHeight(10);
        p->SetLoopCnt(0), p->SetSceneCnt(nScenes), p->SetStartWait(nStartWait), p->SetAnimeWait(nAnimeWait);
        Layer(nLayer).GetAnimeArray().push_back(p);
        return p;
    }
    void AddLayers(int nTotal)
    {
        while (m_doc.GetLayerCount() < nTotal) m_doc.AddLayer(CString());
    }
    // Both numbers are cut to 16 bits, as the step stores them, so test values must fit int16_t.
    // Plane 2 is left at 0, no layer, unless a test names one.
    void Step(int nLayer1, int nLayer2 = 0)
    {
        CLayerStep step;
        step.SetPlane1(int16_t(nLayer1), 1, 4);
        step.SetPlane2(int16_t(nLayer2), 0, 0);
        m_doc.AddLayerStep(step);
    }

    // The order of these members matters. m_boxes is built with a reference to m_log, and m_qvs
    // points at m_doc, so each is declared after what it refers to and is destroyed before it.
    CQvsLogLines m_log;
    CScriptedBoxes m_boxes;
    CLayerCtrl m_doc;
    CQvsFile m_qvs;
};

TEST_F(QvsCheckSave, AOneLayerCaptionWithNothingToReportPassesSilently)
{
    // The limit of 1 second switches the common-time check on, yet a document without endless
    // anime has a common time of 0 and no question follows.
    m_qvs.m_nAnimeCommonMultiple = 1;
    EXPECT_EQ(m_qvs.CheckSave(), 1);
    EXPECT_TRUE(m_boxes.m_shown.empty());
    EXPECT_TRUE(CheckLines(m_log).empty());

    // The same empty document has to pass in these layer modes too; no answer is queued, and an
    // unexpected box would be seen in m_shown.
    m_doc.SetLayerMode(2);
    EXPECT_EQ(m_qvs.CheckSave(), 1);
    m_doc.SetLayerMode(7);
    EXPECT_EQ(m_qvs.CheckSave(), 1);
    EXPECT_TRUE(m_boxes.m_shown.empty());
}

TEST_F(QvsCheckSave, SlideAndAnimeReportIsShownAndLogged)
{
    auto* pSlide = new CCptDrawSlide;
    Layer().GetSlideInArray().push_back(pSlide);   // no size
    auto* pAnime = new CCptDrawAnime;
    Layer().GetAnimeArray().push_back(pAnime);     // no size
    EXPECT_EQ(m_qvs.CheckSave(), 1);
    // The slide and anime sections are joined into a single box, with a line break between the
    // sections but none after the last line. The report is information only, so the answer stays
    // 1.
    const std::u16string strReport =
        u"[インスライド]\n1番目のスライドはサイズが０です。\nすべてのスライドが無効です。\n"
        u"[アニメ]\n1番目のアニメはサイズが０です。\nすべてのアニメが無効です。";
    ASSERT_EQ(m_boxes.m_shown.size(), 1u);
    EXPECT_EQ(m_boxes.m_shown[0].strText, strReport);
    EXPECT_EQ(m_boxes.m_shown[0].nType, MB_OK);
    // The log holds the same text on one line: the line breaks are dropped, not replaced by
    // spaces.
    std::u16string strLogged = strReport;
    std::erase(strLogged, u'\n');
    EXPECT_EQ(CheckLines(m_log), std::vector<std::u16string>{strLogged});
}

TEST_F(QvsCheckSave, CommonTimeOfEndlessAnime)
{
    // A frame's time is its start wait plus scene count times (anime wait + 1). For 5 scenes,
    // start 10 and wait 3, setting 3 gives 10 + 5 * 4 = 30. Setting 1 halves both waits, 3
    // becoming 1 in integer division, which gives 5 + 5 * 2 = 15. Setting 0 hands the choice to
    // m_nAnimeStartWaitMode, which affects the start wait alone: 25 or 30.
    const struct {
        const char* what;
        int nMode2, nMode;
        std::vector<std::vector<int>> frames;   // scene count, start wait, anime wait
        int T;
    } cases[] = {
        {"cycles 30 and 45", 2, 0, {{30, 0, 0}, {45, 0, 0}}, 90},
        {"start and wait halved", 1, 0, {{5, 10, 3}}, 5 + 2 * 5},
        {"start and wait as stored", 3, 0, {{5, 10, 3}}, 10 + 4 * 5},
        {"start halved by the other setting", 0, 0, {{5, 10, 3}}, 5 + 4 * 5},
        {"start as stored by the other setting", 0, 1, {{5, 10, 3}}, 10 + 4 * 5},
        {"later cycles halve the wait too", 1, 0, {{2, 0, 1}, {3, 0, 1}}, 6},
        {"no endless frame", 2, 0, {}, 0},
        {"cycles that never meet", 2, 0, {{1009, 0, 0}, {1013, 0, 0}}, INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_qvs.m_nAnimeStartWaitMode2 = c.nMode2;
        m_qvs.m_nAnimeStartWaitMode = c.nMode;
        // The unique_ptrs keep the objects alive for the call, and the second vector only lends
        // raw pointers in the type the method takes.
        std::vector<std::unique_ptr<CCptDrawAnime>> owned;
        std::vector<CCptDrawObject*> frames;
        for (const auto& f : c.frames) {
            owned.push_back(std::make_unique<CCptDrawAnime>());
            owned.back()->SetLoopCnt(0), owned.back()->SetSceneCnt(f[0]);
            owned.back()->SetStartWait(f[1]), owned.back()->SetAnimeWait(f[2]);
            frames.push_back(owned.back().get());
        }
        auto looping = std::make_unique<CCptDrawAnime>();   // counted loops take no part
        // If this cycle of 7777 were counted, every expected value in the table would change,
        // including the 0 of the case that has no endless frame.
        looping->SetLoopCnt(3), looping->SetSceneCnt(7777);
        frames.push_back(looping.get());
        EXPECT_EQ(m_qvs.CheckAnimeCommonMultiple(frames), c.T);
    }
}

TEST_F(QvsCheckSave, AnimeCommonTimeQuestion)
{
    // The common time is divided by 30 to get seconds: cycles 30 and 45 meet at 90, which is 3
    // seconds. That exceeds a limit of 2 but not one of 3, as the comparison is strict. Cycles
    // that never meet arrive as INT_MAX, and 2147483647 / 30 gives the 71582788 in the text. A
    // limit of 0 switches the question off, even for those.
    const struct {
        const char* what;
        std::vector<int> scenes;
        int nLimit;
        int nAnswer;
        const char16_t* pszQuestion;   // null: no question
        int nResult;
    } cases[] = {
        {"90 fields over 2 s, OK", {30, 45}, 2, IDOK,
         u"アニメ尺の最少公倍数が2秒(3秒)をオーバーしています。\nそのまま保存しますか？", 1},
        {"90 fields over 2 s, Cancel", {30, 45}, 2, IDCANCEL,
         u"アニメ尺の最少公倍数が2秒(3秒)をオーバーしています。\nそのまま保存しますか？", 0},
        {"90 fields within 3 s", {30, 45}, 3, IDOK, nullptr, 1},
        {"never meeting", {1009, 1013}, 3, IDOK,
         u"アニメ尺の最少公倍数が3秒(71582788秒)をオーバーしています。\nそのまま保存しますか？", 1},
        {"switched off", {1009, 1013}, 0, IDOK, nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Builds the document anew, so the anime of the previous case do not enter this case's
        // common time.
        m_doc.Create(1920, 1080, nullptr, 1);
        m_boxes.m_shown.clear();
        m_log.m_lines.clear();
        m_boxes.m_answers = {c.nAnswer};
        m_qvs.m_nAnimeStartWaitMode2 = 2;
        m_qvs.m_nAnimeCommonMultiple = c.nLimit;
        for (int n : c.scenes) EndlessAnime(n);
        EXPECT_EQ(m_qvs.CheckSave(), c.nResult);
        if (!c.pszQuestion) {
            EXPECT_TRUE(m_boxes.m_shown.empty());
            continue;
        }
        ASSERT_EQ(m_boxes.m_shown.size(), 1u);
        EXPECT_EQ(m_boxes.m_shown[0].strText, c.pszQuestion);
        EXPECT_EQ(m_boxes.m_shown[0].nType, MB_OKCANCEL);
        EXPECT_EQ(m_boxes.m_shown[0].nLogLinesBefore, 1u);   // logged before it is asked
    }
}

TEST_F(QvsCheckSave, RollOverTheDrawingLimitOnlyInforms)
{
    // Roll type 1 compares the width with m_nScrollHMax and type 2 the height with m_nScrollVMax.
    // A limit of 0 means no limit, and a size equal to the limit passes. The document is not
    // rebuilt between cases: the vertical case still has the width of 3840 from the one before,
    // which must not matter.
    const struct {
        const char* what;
        int nRollType;
        double dSize;
        int nHMax, nVMax;
        const char16_t* pszMessage;
    } cases[] = {
        {"horizontal over", 1, 4000, 3840, 65535,
         u"スクロールサイズが作画制限サイズ(3840pixel)をオーバーしています。\nこの素材を送出できない可能性があります。"},
        {"horizontal without a limit", 1, 4000, 0, 65535, nullptr},
        {"horizontal at the limit", 1, 3840, 3840, 65535, nullptr},
        {"vertical over", 2, 3000, 0, 2160,
         u"スクロールサイズが作画制限サイズ(2160pixel)をオーバーしています。\nこの素材を送出できない可能性があります。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_boxes.m_shown.clear();
        m_log.m_lines.clear();
        m_boxes.m_answers = {IDCANCEL};   // an OK box's answer changes nothing
        Layer().SetRollType(c.nRollType);
        c.nRollType == 1 ? Layer().SetWidth(c.dSize) : Layer().SetHeight(c.dSize);
        m_qvs.m_nScrollHMax = c.nHMax;
        m_qvs.m_nScrollVMax = c.nVMax;
        EXPECT_EQ(m_qvs.CheckSave(), 1);
        if (!c.pszMessage) {
            EXPECT_TRUE(m_boxes.m_shown.empty());
            continue;
        }
        ASSERT_EQ(m_boxes.m_shown.size(), 1u);
        EXPECT_EQ(m_boxes.m_shown[0].strText, c.pszMessage);
        EXPECT_EQ(m_boxes.m_shown[0].nType, MB_OK);
        std::u16string strLogged = c.pszMessage;
        std::erase(strLogged, u'\n');
        EXPECT_EQ(CheckLines(m_log), std::vector<std::u16string>{strLogged});
    }
}

TEST_F(QvsCheckSave, LayerStepCaptionRefusals)
{
    const std::u16string kNoSteps = u"レイヤーステップが設定されていません";
    const std::u16string kBadLayer = u"ステップに無効なレイヤーが指定されています";
    const std::u16string kBadThumb = u"無効なステップをサムネイルに指定しています";
    // Layer numbers and the thumbnail step both count from 1. With three layers 3 is valid and 4
    // is refused; with three steps thumbnail 3 is valid and 4 is refused. Thumbnail 0 means none
    // is chosen, and plane values 0 and 9999 are accepted without naming a layer.
    const struct {
        const char* what;
        std::vector<int> layers;   // plane-1 layer number of each step
        int nThumbnail;
        const std::u16string* pRefusal;
    } cases[] = {
        {"no steps", {}, 0, &kNoSteps},
        {"the last layer", {3}, 0, nullptr},
        {"past the last layer", {1, 4}, 0, &kBadLayer},
        {"a negative layer", {-1}, 0, &kBadLayer},
        {"the special plane", {9999, 0}, 0, nullptr},
        {"thumbnail past the steps", {1, 2, 3}, 4, &kBadThumb},
        {"thumbnail on the last step", {1, 2, 3}, 3, nullptr},
        {"no thumbnail", {1, 2, 3}, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_doc.Create(1920, 1080, nullptr, 1);
        AddLayers(3);
        m_doc.SetLayerMode(1);
        m_boxes.m_shown.clear();
        m_log.m_lines.clear();
        // The steps go in after the three layers exist and the mode is set; plane 2 stays 0, so a
        // refusal can come only from plane 1 or the thumbnail.
        for (int n : c.layers) Step(n);
        m_doc.SetLayerThumbnailStep(c.nThumbnail);
        EXPECT_EQ(m_qvs.CheckSave(), c.pRefusal ? 0 : 1);
        if (!c.pRefusal) {
            EXPECT_TRUE(m_boxes.m_shown.empty());
            continue;
        }
        ASSERT_EQ(m_boxes.m_shown.size(), 1u);
        EXPECT_EQ(m_boxes.m_shown[0].strText, *c.pRefusal);
        EXPECT_EQ(CheckLines(m_log), std::vector<std::u16string>{*c.pRefusal});
    }
}

TEST_F(QvsCheckSave, LayerStepCaptionChecksEveryLayer)
{
    AddLayers(3);
    m_doc.SetLayerMode(1);
    // Plane 1 shows layer 1 and plane 2 layer 3, so the objects added below to Layer(2) are
    // reached through the second plane.
    Step(1, 3);
    // The report of the third layer is shown but not logged; its anime
    // question is, and Cancel stops the save.
    Layer(2).GetSlideOutArray().push_back(new CCptDrawSlide);
    m_qvs.m_nAnimeStartWaitMode2 = 2;
    m_qvs.m_nAnimeCommonMultiple = 2;
    EndlessAnime(30, 0, 0, 2);
    EndlessAnime(45, 0, 0, 2);
    // Answers are taken in the order the boxes open: IDOK closes the slide report, IDCANCEL
    // answers the question about the 3 seconds that 30 and 45 need against a limit of 2.
    m_boxes.m_answers = {IDOK, IDCANCEL};
    EXPECT_EQ(m_qvs.CheckSave(), 0);
    ASSERT_EQ(m_boxes.m_shown.size(), 2u);
    EXPECT_EQ(m_boxes.m_shown[0].strText,
              u"[アウトスライド]\n1番目のスライドはサイズが０です。\nすべてのスライドが無効です。");
    EXPECT_EQ(m_boxes.m_shown[1].nType, MB_OKCANCEL);
    EXPECT_EQ(CheckLines(m_log).size(), 1u);
}

TEST_F(QvsCheckSave, SoundCountOfA3DCaption)
{
    // Ten sounds are still allowed and the eleventh brings the question. The IDCANCEL queued for
    // ten would turn the result to 0 if a question were asked after all.
    const struct {
        const char* what;
        int nSounds;
        int nAnswer;
        bool bAsked;
        int nResult;
    } cases[] = {
        {"ten sounds", 10, IDCANCEL, false, 1},
        {"eleven sounds, OK", 11, IDOK, true, 1},
        {"eleven sounds, Cancel", 11, IDCANCEL, true, 0},
    };
    const std::u16string kQuestion = u"音声ファイル数が最大数(10)をオーバーしています。\nそのまま保存しますか？";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_doc.Create(1920, 1080, nullptr, 1);
        m_doc.SetLayerMode(3);
        m_boxes.m_shown.clear();
        m_log.m_lines.clear();
        m_boxes.m_answers = {c.nAnswer};
        // Spread over the slots: every one of the hundred counts.
        for (int i = 0; i < c.nSounds; ++i) Layer().Set3DSoundPath(99 - 9 * i, u"D:\\sound.wav");
        EXPECT_EQ(m_qvs.CheckSave(), c.nResult);
        if (!c.bAsked) {
            EXPECT_TRUE(m_boxes.m_shown.empty());
            continue;
        }
        ASSERT_EQ(m_boxes.m_shown.size(), 1u);
        EXPECT_EQ(m_boxes.m_shown[0].strText, kQuestion);
        EXPECT_EQ(m_boxes.m_shown[0].nType, MB_OKCANCEL);
        EXPECT_EQ(m_boxes.m_shown[0].nLogLinesBefore, 1u);
        std::u16string strLogged = kQuestion;
        std::erase(strLogged, u'\n');
        EXPECT_EQ(CheckLines(m_log), std::vector<std::u16string>{strLogged});
    }
}

} // namespace
