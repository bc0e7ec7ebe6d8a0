// The front over the recording stand-in of the board library: what the
// front hands over, where the virtual board would show nothing of it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/front/KwVac.h"
#include "board/tests/KwMioRecorder.h"
#include "board/tests/KwVacTestRows.h"

namespace {

using CArgs = std::vector<std::string>;
// The cast to int32_t makes the value negative before it widens: kEFail is -1986424833, whereas
// the unsigned literal alone would widen to 2308542463. The answers are 64-bit, so the sign has to
// be right here.
constexpr int64_t kEFail = static_cast<int32_t>(0x89998fffu);

} // namespace

// Each test starts with m_vac holding one live library object and an empty call list. The recorder
// is shared by all library objects, so a test sets answers in it, calls the front, then reads
// names and arguments back from the same place.
class KwVacRecorded : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Answers and calls left by an earlier test go first; the answer for Initialize must be
        // set after this, or the reset would wipe it.
        KwMioRecorder() = CKwMioRecorder {};
        KwMioRecorder().answers["Initialize"] = 1;
        ASSERT_TRUE(m_vac.Initialize(eKwGraphicBoardXmio, 6));
        EXPECT_EQ(Calls(), std::vector<std::string> {"Initialize"});
        EXPECT_EQ(Last().args, CArgs {"6"});
        // From here a second Initialize fails unless a test sets the answer again, and the cleared
        // list lets tests compare Calls() exactly, without the fixture's own call.
        Answer("Initialize", 0);
        KwMioRecorder().calls.clear();
    }
    void TearDown() override
    {
        // m_vac is destroyed only after TearDown, so the object has to be released by hand before
        // the live count can be checked for zero.
        m_vac.Relese();
        EXPECT_EQ(KwMioRecorder().nLive, 0);
    }
    // The key is the library's name for the operation, not the front's, and the value is 64-bit so
    // that it can also carry a pointer.
    static void Answer(const std::string& name, int64_t nValue) { KwMioRecorder().answers[name] = nValue; }
    // Needs at least one recorded call, since back() on an empty vector is undefined. The
    // reference goes stale when the list is cleared or grows.
    static const CKwMioCall& Last() { return KwMioRecorder().calls.back(); }
    static std::vector<std::string> Calls()
    {
        std::vector<std::string> names;
        for (const CKwMioCall& c : KwMioRecorder().calls) names.push_back(c.strName);
        return names;
    }

    CKwVac m_vac;
};

// Every operation reaches the library's operation of its name, except the
// front's own names, which reach the library's operation they stand for.
TEST_F(KwVacRecorded, EveryOperationReachesItsLibraryOperation)
{
    // Front names missing here must reach a library operation of the same name. The delay setters
    // list two calls, and their order counts.
    const struct { const char* pszFront; std::vector<std::string> calls; } renamed[] = {
        {"GetGenlockSource", {"GetCurrentGenlockSource"}},
        {"SetGenlockSource", {"SetCurrentGenlockSource"}},
        {"GetGenlockHdeleyMax", {"GetHzRangeMax"}},
        {"GetGenlockHdeley", {"GetHzDelayRangeCur"}},
        {"SetGenlockHdeley", {"SetCurHzDelay", "SetDefHzDelay"}},
        {"GetGenlockVdeleyMax", {"GetVtRangeMax"}},
        {"GetGenlockVdeley", {"GetVtDelayRangeCur"}},
        {"SetGenlockVdeley", {"SetCurVtDelay", "SetDefVtDelay"}},
        {"IsGenlockLocked", {"IsCurrentGenlockSourceLocked"}},
        {"GetSaeOutputStatus", {"GetSaveOutputStatus"}},
    };
    for (const CFrontRow& row : FrontRows()) {
        SCOPED_TRACE(row.pszName);
        KwMioRecorder().calls.clear();
        // The row serves only to make the call; its result is dropped, as this test looks at what
        // was recorded.
        row.fnAnswersFail(m_vac);
        std::vector<std::string> expected = {row.pszName};
        for (const auto& r : renamed)
            if (std::string(r.pszFront) == row.pszName) expected = r.calls;
        // The whole list is compared, so an extra, missing or reordered library call fails the
        // row.
        EXPECT_EQ(Calls(), expected);
    }
    EXPECT_EQ(KwMioRecorder().nLive, 1);
}

TEST_F(KwVacRecorded, ArgumentsGoInTheirOrderAndResultsComeBack)
{
    // Just a non-null address for the recorder to note as "ptr". No picture lies behind it, so it
    // must never be read as one.
    CKWFrameBuffer* pPicture = reinterpret_cast<CKWFrameBuffer*>(&m_vac);
    Answer("CopyGfbOut", 1);
    // The numbers all differ, so two swapped arguments would show in the recorded list.
    EXPECT_TRUE(m_vac.CopyGfbOut(1, 2, pPicture, 3, 4, 5, 6, 7, 8, 9));
    EXPECT_EQ(Last().args, (CArgs {"1", "2", "ptr", "3", "4", "5", "6", "7", "8", "9"}));
    // Operations the library does not carry out get their arguments too.
    Answer("Set3DActChara", 5);
    EXPECT_EQ(m_vac.Set3DActChara(1, 2, 3, 4, 5, 6, 7, 0.5f, 9, 10, 11), 5);
    EXPECT_EQ(Last().args, (CArgs {"1", "2", "3", "4", "5", "6", "7", "0.500000", "9", "10", "11"}));
    m_vac.DveSetMatrixTablePlay(3, 1, nullptr, 4, 5);
    EXPECT_EQ(Last().args, (CArgs {"3", "1", "null", "4", "5"}));
    Answer("GetPlayTime", 1234);
    EXPECT_EQ(m_vac.GetPlayTime(2), 1234u);
    Answer("AddScrollData2", 0);
    EXPECT_EQ(m_vac.AddScrollData2(0, 1, nullptr, nullptr), 0);
    // The answer goes under the library's spelling, while the call below uses the front's; the 7
    // comes back only if the two are joined.
    Answer("GetSaveOutputStatus", 7);
    EXPECT_EQ(m_vac.GetSaeOutputStatus(3), 7);
    EXPECT_EQ(Last().args, CArgs {"3"});
}

TEST_F(KwVacRecorded, TheShortLoopingMovieHasNoLoopPoints)
{
    Answer("MovieSetLoop", 1);
    EXPECT_TRUE(m_vac.MovieSetLoop(1, 10, u"a.avi", 4, 5, 6, 7));
    EXPECT_EQ(Calls(), std::vector<std::string> {"MovieSetLoop"});
    // The form without loop points reaches the same nine-argument operation, with 0 and 0 filled
    // in at the end.
    EXPECT_EQ(Last().args, (CArgs {"1", "10", "ptr", "4", "5", "6", "7", "0", "0"}));
    EXPECT_TRUE(m_vac.MovieSetLoop(1, 10, u"a.avi", 4, 5, 6, 7, 8, 9));
    EXPECT_EQ(Last().args, (CArgs {"1", "10", "ptr", "4", "5", "6", "7", "8", "9"}));
}

TEST_F(KwVacRecorded, GenlockSettersAnswerFromTheDefaultValue)
{
    // The default's answer alone decides, and only 0 counts as success: a failed current value
    // with default 0 gives true, while current 0 with default 1 gives false.
    const struct { int64_t nCur, nDef; bool bResult; } cases[] = {
        {kEFail, 0, true}, {0, kEFail, false}, {0, 0, true}, {0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nCur * 10 + c.nDef);
        KwMioRecorder().calls.clear();
        Answer("SetCurHzDelay", c.nCur);
        Answer("SetDefHzDelay", c.nDef);
        Answer("SetCurVtDelay", c.nCur);
        Answer("SetDefVtDelay", c.nDef);
        // 0x10005 is 65541, which does not fit in 16 bits; a delay cut to 16 bits would be
        // recorded as 5.
        EXPECT_EQ(m_vac.SetGenlockHdeley(0x10005), c.bResult);
        EXPECT_EQ(m_vac.SetGenlockVdeley(0x7), c.bResult);
        // The default is set even when setting the current value failed, as in the first case.
        EXPECT_EQ(Calls(), (std::vector<std::string> {"SetCurHzDelay", "SetDefHzDelay", "SetCurVtDelay",
                                                      "SetDefVtDelay"}));
        const auto& calls = KwMioRecorder().calls;
        EXPECT_EQ(calls[0].args, CArgs {"65541"});
        EXPECT_EQ(calls[1].args, CArgs {"65541"});
        EXPECT_EQ(calls[3].args, CArgs {"7"});
    }
    for (const int64_t nAnswer : {int64_t {0}, int64_t {1}, kEFail}) {
        Answer("SetCurrentGenlockSource", nAnswer);
        EXPECT_EQ(m_vac.SetGenlockSource(2), nAnswer == 0);
    }
    // The lock is the library's answer itself.
    for (const bool bLocked : {false, true}) {
        // Here true travels as 1 and means locked, the reverse of the setters above, where 1 is a
        // failure.
        Answer("IsCurrentGenlockSourceLocked", bLocked);
        EXPECT_EQ(m_vac.IsGenlockLocked(), bLocked);
    }
    Answer("GetHzRangeMax", 2200);
    Answer("GetVtDelayRangeCur", -1);
    EXPECT_EQ(m_vac.GetGenlockHdeleyMax(), 2200);
    EXPECT_EQ(m_vac.GetGenlockVdeley(), -1);
}

TEST_F(KwVacRecorded, NameGettersHandBackACopy)
{
    char16_t szName[] = u"Trig";
    Answer("Get3DActTrigName", reinterpret_cast<intptr_t>(szName));
    Answer("Get3DActTexName", reinterpret_cast<intptr_t>(szName));
    const CString strTrig = m_vac.Get3DActTrigName(1, 2);
    const CString strTex = m_vac.Get3DActTexName(1, 2);
    // The library's buffer changes after both getters have returned; a result still pointing into
    // it would read "Xrig".
    szName[0] = u'X';
    EXPECT_EQ(strTrig, CString(u"Trig"));
    EXPECT_EQ(strTex, CString(u"Trig"));
    Answer("Get3DActTexName", 0);
    EXPECT_EQ(m_vac.Get3DActTexName(1, 2).GetLength(), 0);    // no text from the library
}

TEST_F(KwVacRecorded, SetupAndInitializeTakeTheLibrarysText)
{
    KwMioRecorder().strLastError = u"board text";
    EXPECT_FALSE(m_vac.Setup(1, 3, u"KW"));
    EXPECT_EQ(Last().args, (CArgs {"1", "3", "ptr"}));
    EXPECT_EQ(std::u16string(m_vac.GetLastError()), u"board text");
    KwMioRecorder().calls.clear();
    // Mode 4 is refused before the library is asked, so no call is recorded and the text is the
    // front's own.
    EXPECT_FALSE(m_vac.Setup(4, 0, u"KW"));
    EXPECT_TRUE(KwMioRecorder().calls.empty());
    EXPECT_EQ(std::u16string(m_vac.GetLastError()), u"VideoMode(HD/SD) Error");
    Answer("Setup", 1);
    EXPECT_TRUE(m_vac.Setup(2, 0, nullptr));
    // A Setup that succeeds leaves the earlier error text standing.
    EXPECT_EQ(std::u16string(m_vac.GetLastError()), u"VideoMode(HD/SD) Error");

    // A second front whose library object fails: the object goes, with
    // its text, or an empty one when it gave none.
    for (const bool bNoText : {false, true}) {
        KwMioRecorder().bNoText = bNoText;
        KwMioRecorder().calls.clear();
        CKwVac vac;
        EXPECT_FALSE(vac.Initialize(eKwGraphicBoardXmio, 3));
        // Initialize still answers 0 from SetUp, so the new object is destroyed at once. The text
        // is read after that, and the one object left alive is the fixture's.
        EXPECT_EQ(Calls(), (std::vector<std::string> {"Initialize", "~CKwMio"}));
        EXPECT_EQ(std::u16string(vac.GetLastError()), bNoText ? u"" : u"board text");
        EXPECT_EQ(KwMioRecorder().nLive, 1);
        EXPECT_FALSE(vac.Play(0, 0));
    }
}

TEST_F(KwVacRecorded, TheBoardCheckUsesAnObjectOfItsOwn)
{
    Answer("Initialize", 1);
    EXPECT_TRUE(m_vac.CheckGraphicBoardXmio());
    EXPECT_EQ(Calls(), (std::vector<std::string> {"Initialize", "~CKwMio"}));
    EXPECT_EQ(Last().strName, "~CKwMio");
    // The check initializes its own object with 0, not with the 6 that the fixture gave m_vac.
    EXPECT_EQ(KwMioRecorder().calls[0].args, CArgs {"0"});
    EXPECT_EQ(KwMioRecorder().nLive, 1);
    Answer("Initialize", 0);
    EXPECT_EQ(m_vac.CheckGraphicBoardDefault(), eKwGraphicBoardNone);
    Answer("Play", 1);
    EXPECT_TRUE(m_vac.Play(0, 0));    // the front's own object stays

    // The front's object goes with the front.
    {
        // The inner front is never released by hand: its destructor must bring the count from 2
        // back to 1.
        KwMioRecorder().answers["Initialize"] = 1;
        CKwVac vac;
        ASSERT_TRUE(vac.Initialize(eKwGraphicBoardXmio, 0));
        EXPECT_EQ(KwMioRecorder().nLive, 2);
    }
    EXPECT_EQ(KwMioRecorder().nLive, 1);
}
