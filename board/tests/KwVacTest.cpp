#include "board/front/KwVac.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "board/core/KwMio.h"
#include "board/tests/BoardLogFixture.h"
#include "board/tests/KwVacTestRows.h"
#include "board/tests/MovieTestFiles.h"
#include "board/tests/PrivateRoot.h"
#include "platform/tests/FilesTestSupport.h"
#include "platform/CodePage.h"
#include "raster/KWFrameBuffer.h"
#include "outside/vboard/VbGenlock.h"

namespace {

std::string Text(const char16_t* psz) { return psz ? kw::Utf16ToUtf8(psz) : std::string("(null)"); }

// The front's operations as its tables declare them, a name once per form.
std::vector<std::string> FrontOperations()
{
    std::vector<std::string> names = {"Setup"};
    for (const CFrontRow& row : FrontRows()) names.push_back(row.pszName);
    return names;
}

} // namespace

// Fronts on the virtual machine (one card unless a test writes another)
// with a private registry; the fronts of a test go before the machine is
// checked.
class KwVac : public CBoardLogTest {
protected:
    void SetUp() override
    {
        CBoardLogTest::SetUp();
        m_root.Open();
    }
    void TearDown() override
    {
        g_pfnKwVacNewMio = m_pfnNewMio;
        m_root.Close();
        CBoardLogTest::TearDown();
    }
    static void UseNoBoard()
    {
        setenv("KW_VBOARD", "none", 1);
        VbLoadMachine("");
        unsetenv("KW_VBOARD");
    }
    // Every operation with its fail value, the texts left as they were.
    static void ExpectEveryOperationFails(CKwVac& vac)
    {
        const std::string strLast = Text(vac.GetLastError()), strNext = Text(vac.GetLastErrorNext());
        for (const CFrontRow& row : FrontRows()) EXPECT_TRUE(row.fnAnswersFail(vac)) << row.pszName;
        EXPECT_EQ(Text(vac.GetLastError()), strLast);
        EXPECT_EQ(Text(vac.GetLastErrorNext()), strNext);
    }

    CPrivateRoot m_root;
    KwVacNewMioFn m_pfnNewMio = g_pfnKwVacNewMio;
};

// A missed or doubled row of the tables changes the list of operations.
TEST(KwVacTable, FamiliesHoldEveryOperationOnce)
{
    size_t nTotal = 0;
    std::vector<std::string> expected;
    for (const CFrontFamily& f : FrontFamilies()) {
        EXPECT_EQ(f.names.size(), f.nCount) << f.pszName;
        nTotal += f.nCount;
        expected.insert(expected.end(), f.names.begin(), f.names.end());
    }
    EXPECT_EQ(FrontFamilies().size(), 27u);
    EXPECT_EQ(nTotal, 410u);

    // The board library's checked SetImageBuffer, which is told the
    // image's size, comes through beside the unchecked one.
    std::vector<std::string> actual = FrontOperations();
    EXPECT_EQ(std::count(actual.begin(), actual.end(), "SetImageBuffer"), 2);
    actual.erase(std::find(actual.begin(), actual.end(), "SetImageBuffer"));

    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
    std::vector<std::string> missing, extra;
    std::set_difference(expected.begin(), expected.end(), actual.begin(), actual.end(), std::back_inserter(missing));
    std::set_difference(actual.begin(), actual.end(), expected.begin(), expected.end(), std::back_inserter(extra));
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
    EXPECT_TRUE(extra.empty()) << ::testing::PrintToString(extra);
    EXPECT_EQ(actual.size(), 410u);
}

TEST_F(KwVac, WithoutABoardEveryOperationAnswersItsFailValue)
{
    CKwVac vac;
    ExpectEveryOperationFails(vac);
    EXPECT_FALSE(vac.Initialize(eKwGraphicBoardTR52, 0));    // a text to keep
    ExpectEveryOperationFails(vac);
    ASSERT_TRUE(vac.Initialize(eKwGraphicBoardXmio, 0));
    EXPECT_TRUE(vac.Relese());
    ExpectEveryOperationFails(vac);
    EXPECT_EQ(vac.Get3DActTexName(0, 0).GetLength(), 0);
}

TEST_F(KwVac, InitializeRefusesWhatItCannotServe)
{
    CKwVac vac;
    EXPECT_EQ(Text(vac.GetLastError()), "");
    EXPECT_EQ(Text(vac.GetLastErrorNext()), "");
    const struct { int32_t nType; const char* pszText; } refused[] = {
        {2, "TR52 未対応"}, {3, "DigiSuite 未対応"}, {0, "不明なボードID"}, {7, "不明なボードID"}, {-1, "不明なボードID"},
    };
    std::string strBefore;
    for (const auto& r : refused) {
        SCOPED_TRACE(r.nType);
        EXPECT_FALSE(vac.Initialize(static_cast<EKwGraphicBoard>(r.nType), 0));
        EXPECT_EQ(Text(vac.GetLastError()), r.pszText);
        EXPECT_EQ(Text(vac.GetLastErrorNext()), strBefore);
        strBefore = r.pszText;
    }

    ASSERT_TRUE(vac.Initialize(eKwGraphicBoardXmio, 0));
    ASSERT_TRUE(vac.Setup(1, 0, u"KW"));
    ASSERT_TRUE(vac.Play(0, 0));
    EXPECT_FALSE(vac.Initialize(eKwGraphicBoardXmio, 0));
    EXPECT_EQ(Text(vac.GetLastError()), "既に初期化されています。");
    EXPECT_EQ(Text(vac.GetLastErrorNext()), "不明なボードID");
    EXPECT_EQ(vac.GetPlayMode(0), 2);    // the first board object still plays
}

TEST_F(KwVac, ABoardObjectThatFailsIsNotKept)
{
    UseMachineFile("[Machine]\nCardCount=0\n");
    CKwVac vac;
    EXPECT_FALSE(vac.Initialize(eKwGraphicBoardXmio, 0));
    EXPECT_EQ(Text(vac.GetLastError()), "");    // the library names no board
    EXPECT_FALSE(vac.Initialize(eKwGraphicBoardXmio, 0));
    EXPECT_EQ(Text(vac.GetLastError()), "");    // not "already initialised"
    EXPECT_FALSE(vac.Setup(1, 0, u"KW"));

    g_pfnKwVacNewMio = []() -> CKwMio* { return nullptr; };
    EXPECT_FALSE(vac.Initialize(eKwGraphicBoardXmio, 0));
    EXPECT_EQ(Text(vac.GetLastError()), "KwMio メモリ確保失敗");
    EXPECT_FALSE(vac.CheckGraphicBoardXmio());
}

TEST_F(KwVac, SetupChecksTheVideoModeFirst)
{
    CKwVac vac;
    EXPECT_FALSE(vac.Setup(1, 0, u"KW"));
    EXPECT_EQ(Text(vac.GetLastError()), "");
    for (const int32_t nMode : {3, 0, -1}) {
        EXPECT_FALSE(vac.Setup(nMode, 0, u"KW"));
        EXPECT_EQ(Text(vac.GetLastError()), "VideoMode(HD/SD) Error");
    }
    ASSERT_TRUE(vac.Initialize(eKwGraphicBoardXmio, 0));
    EXPECT_FALSE(vac.Setup(4, 4, u"KW"));    // the board's 4K mode is not the front's
    EXPECT_TRUE(vac.Setup(2, 0, u"KW"));
}

TEST_F(KwVac, AReadyFrontReachesTheBoard)
{
    UseMachineFile("[Machine]\nCardCount=1\n[Card0]\nGenlock=unlocked\n");
    CKwVac vac;
    ASSERT_TRUE(vac.Initialize(eKwGraphicBoardXmio, 0));
    ASSERT_TRUE(vac.Setup(1, 0, u"KW"));
    EXPECT_TRUE(vac.Play(0, 0));
    EXPECT_EQ(vac.GetPlayMode(0), 2);

    CKWFrameBuffer picture(8, 8, 1);
    picture.ClearCol(0xFF336699u);
    ASSERT_TRUE(vac.CopyGfbOut(0, 2, &picture, 0, 0, 8, 8, 4, 4, 0));
    CKWFrameBuffer out;
    ASSERT_TRUE(vac.GetGfbOut(0, 2, &out));
    const uint32_t* pPixels = reinterpret_cast<const uint32_t*>(out.GetBufferByte());
    EXPECT_EQ(pPixels[4 * out.GetWidth() + 4], 0xFF336699u);
    EXPECT_EQ(pPixels[0], 0u);
    EXPECT_FALSE(vac.GetGfbOut(0, 4, &out));    // the board's own refusal
    EXPECT_EQ(Text(vac.GetLastError()), "");    // recorded by the board, not the front

    // A sound clip of two seconds, and the board's own refusals.
    ASSERT_TRUE(MovieTestFiles().m_bOk);
    const std::u16string strSound = MovieTestFiles().Wide("s48.wav");
    EXPECT_EQ(vac.Sound_AudioSet(0, 1, 9, strSound.c_str(), 0, 0), 0);
    EXPECT_EQ(vac.Sound_GetAudioDuration(0, 1, 9), 59u);    // whole frames at 29.97 a second
    EXPECT_EQ(vac.Sound_AudioSet(0, 2, 0, strSound.c_str(), 0, 0), KW_MIO_EFAIL);
    EXPECT_EQ(vac.LiveDveEnable(0, 2, 0, 0, 960, 540), E_FAIL);
    EXPECT_FALSE(vac.LiveDveGetEnable(0, 0));

    // The lock as the board reports it.
    EXPECT_FALSE(vac.IsGenlockLocked());
    ASSERT_EQ(VbSetGenlockState(0, keMvGenlockStateLocked, keMvTerminationSwitchOff), MV_NOERROR);
    EXPECT_TRUE(vac.IsGenlockLocked());
    // The board hands out no genlock control: the source and delays fail.
    EXPECT_FALSE(vac.SetGenlockSource(1));
    EXPECT_FALSE(vac.SetGenlockHdeley(5));
    EXPECT_EQ(vac.GetGenlockHdeleyMax(), 2200);
    EXPECT_EQ(vac.GetGenlockVdeleyMax(), 1125);
}

TEST_F(KwVac, BoardChecksLeaveTheFrontAlone)
{
    CKwVac vac;
    EXPECT_EQ(Text(vac.GetDriverName()), "X.mio");
    EXPECT_TRUE(vac.Relese());
    EXPECT_TRUE(vac.Relese());
    EXPECT_FALSE(vac.CheckGraphicBoardTR52());
    EXPECT_FALSE(vac.CheckGraphicBoardDigiSuite());
    EXPECT_EQ(vac.CheckGraphicBoardDefault(), eKwGraphicBoardXmio);
    EXPECT_EQ(vac.GetPlayMode(0), 0);
    ASSERT_TRUE(vac.Initialize(eKwGraphicBoardXmio, 0));
    EXPECT_TRUE(vac.CheckGraphicBoardXmio());    // a second board object beside the front's
    ASSERT_TRUE(vac.Setup(1, 0, u"KW"));
    EXPECT_TRUE(vac.Relese());
    EXPECT_TRUE(vac.Relese());

    UseNoBoard();
    EXPECT_EQ(vac.CheckGraphicBoardDefault(), eKwGraphicBoardNone);
    EXPECT_EQ(Text(vac.GetLastError()), "");
    EXPECT_EQ(Text(vac.GetDriverName()), "X.mio");
}
