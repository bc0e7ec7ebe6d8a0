/*
 * Drives the CKwMio facade against a virtual machine and checks its answers, the boards it builds,
 * their log lines and the pictures they put out. A test writes the machine file and the registry
 * values first, then calls Initialize, which builds the boards, and then Setup, which gives their
 * channels sessions; most channel operations fail before that. The fixture makes the facade on
 * first use and remakes it after a reset, so a case can start from a new one. A table generated
 * from the export definitions feeds two tests, one calling the rows and one comparing their source
 * text.
 */
#include "board/core/KwMio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "board/core/MioSession.h"
#include "board/core/MioThread.h"
#include "board/core/MioTpInputOutput.h"
#include "board/tests/BoardLogFixture.h"
#include "platform/tests/FilesTestSupport.h"
#include "raster/KWFrameBuffer.h"
#include "outside/vboard/VbConnectors.h"
#include "outside/vboard/VbFaults.h"
#include "outside/vboard/VbGenlock.h"

namespace {

std::string Text(const char16_t* psz) { return psz ? kw::Utf16ToUtf8(psz) : std::string("(null)"); }

// The ASSERT leaves this helper alone, so a caller goes on after a failed key creation, though the
// test is marked as failed.
void SetValue(HKEY hRoot, const char16_t* pszKey, const char16_t* pszValue, const std::u16string& text)
{
    HKEY hKey = nullptr;
    ASSERT_EQ(RegCreateKeyEx(hRoot, pszKey, 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr), ERROR_SUCCESS);
    // REG_SZ data is measured in bytes and includes the terminator: "S-A" has 3 characters and is
    // stored as (3 + 1) * 2 = 8 bytes.
    RegSetValueEx(hKey, pszValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                  static_cast<DWORD>((text.size() + 1) * 2));
    RegCloseKey(hKey);
}

// Two cards: card 0 and card 1 of the given type, name, serial and counts.
std::string Card(int n, int nType, const char* pszName, const char* pszSerial, int nIn, int nOut)
{
    // The text ends with a newline, so sections can be joined one after another behind the
    // [Machine] section.
    return "[Card" + std::to_string(n) + "]\nType=" + std::to_string(nType) + "\nName=" + pszName + "\nSerial="
           + pszSerial + "\nSdiInputs=" + std::to_string(nIn) + "\nSdiOutputs=" + std::to_string(nOut) + "\n";
}

std::vector<int32_t> InputMasks(const std::vector<INPUT_PORT_ST>& inputs)
{
    std::vector<int32_t> masks;
    // The order of the records is kept, so a comparison with a list also checks the order in which
    // the inputs were built.
    for (const auto& in : inputs) masks.push_back(in.connector);
    return masks;
}

// Calls a facade member with every argument value-initialised (channel 0,
// null pointers) and compares with the row's fail value.
template <class R, class... A, class F>
bool ReturnsFail(CKwMio& mio, R (CKwMio::*pfn)(A...), F fnFail)
{
    // A void operation has nothing to compare; its row passes once the call has returned.
    if constexpr (std::is_void_v<R>) {
        (mio.*pfn)(std::remove_cvref_t<A> {}...);
        return true;
    } else {
        // The arguments are temporaries, so a row whose parameter is a non-const lvalue reference
        // would not compile here. The fail value comes from a callable that returns the row's own
        // result type, so both sides are compared in that type.
        return (mio.*pfn)(std::remove_cvref_t<A> {}...) == fnFail();
    }
}

struct CExportRow {
    // The strings are the source text of the row, not its values: a fail value of KW_MIO_EFAIL is
    // held as the text "KW_MIO_EFAIL". The function pointer is what evaluates it.
    const char* pszName;
    const char* pszRouting;
    bool (*fnFails)(CKwMio&);
    const char* pszResult;
    const char* pszFail;
};

// The static_cast names the row's exact signature. It picks the right overload where a name has
// several, and stops the build when the facade's member and the row disagree. The lambda captures
// nothing, which lets it convert to the plain function pointer of CExportRow. A void row has an
// empty fail text, so its inner lambda becomes a bare return.
const CExportRow s_exportRows[] = {
#define KW_MIO_EXPORT(routing, result, name, params, args, fail)                                                    \
    {#name, #routing, [](CKwMio& m) {                                                                                \
         return ReturnsFail(m, static_cast<result(CKwMio::*) params>(&CKwMio::name), []() -> result { return fail; }); \
     }, #result, #fail},
#include "board/core/KwMioExports.def"
#undef KW_MIO_EXPORT
};

} // namespace

// Facades on the virtual machine with a private registry: the thread log
// writes to the debugger output only, sleeps return at once, and the test
// ends with the facade gone before the machine is checked.
class KwMio : public CBoardLogTest {
protected:
    void SetUp() override
    {
        CBoardLogTest::SetUp();
        std::string szTemplate = ::testing::TempDir() + "kwmio-test-XXXXXX";
        // mkdtemp replaces the X characters in place, which is why it gets the string's own
        // buffer, and the path is copied to m_strRoot after that.
        ASSERT_NE(mkdtemp(szTemplate.data()), nullptr);
        m_strRoot = szTemplate;
        // Both variables are changed before the registry value below is written, so that code
        // reading them from then on sees the temporary folder and not the user's own.
        SaveEnv("KW_ROOT", m_strRoot + "/root");
        SaveEnv("XDG_CONFIG_HOME", m_strRoot + "/config");
        SetValue(HKEY_LOCAL_MACHINE, u"SOFTWARE\\OVRIN\\KwXMio", u"LogMode", u"1");
    }
    void TearDown() override
    {
        // The facade goes first, while the test's environment and folder are still there for
        // whatever its destructor does. The base fixture comes last because its checks expect the
        // facade to be gone.
        m_pMio.reset();
        // Entries are put back in the order they were saved, so a variable is to be saved once per
        // test: a second entry would hold the test's own value and be written last. A variable
        // that was not set before is removed, not set to an empty text.
        for (auto& [name, value] : m_saved) {
            if (value.first) setenv(name.c_str(), value.second.c_str(), 1);
            else unsetenv(name.c_str());
        }
        std::filesystem::remove_all(m_strRoot);
        CBoardLogTest::TearDown();
    }
    void SaveEnv(const std::string& name, const std::string& value)
    {
        const char* pszOld = std::getenv(name.c_str());
        // The old value is copied before setenv, which may invalidate the pointer from getenv. The
        // flag keeps an unset variable apart from one that is set but empty.
        m_saved.push_back({name, {pszOld != nullptr, pszOld ? pszOld : ""}});
        setenv(name.c_str(), value.c_str(), 1);
    }
    void Assign(const char16_t* pszValue, const std::u16string& text, bool b4K = false)
    {
        // HD and 4K assignments live under separate keys, so a value written for one is not seen
        // under the other. The tests write them before Initialize, where the boards are assigned.
        SetValue(HKEY_CURRENT_USER, b4K ? u"SOFTWARE\\OVRIN\\KwMio4k" : u"SOFTWARE\\OVRIN\\KwMio", pszValue, text);
    }
    CKwMio& Mio()
    {
        // Made on first use, so a test can prepare the machine first. After m_pMio.reset() the
        // next call builds a new facade, and references or board pointers taken from the old one
        // no longer hold.
        if (!m_pMio) m_pMio = std::make_unique<CKwMio>();
        return *m_pMio;
    }
    bool Logged(const std::string& s) { return m_debug.Has(s); }
    static std::string Serial(const CMioBase* p)
    {
        // A missing board or one without cards gives an empty text, so that a comparison fails
        // with a message where an access would crash.
        return p && !p->m_cards.empty() ? std::string(p->m_cards[0].description.szSerialNumber) : std::string();
    }

    std::string m_strRoot;
    // Name, then whether the variable was set, then its old value.
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> m_saved;
    std::unique_ptr<CKwMio> m_pMio;
};

TEST_F(KwMio, ModeFlagsAndTheirLogLines)
{
    // With no cards Initialize answers false, yet it has logged the mode flags by then. That lets
    // the flags be checked without any board.
    UseMachineFile("[Machine]\nCardCount=0\n");
    const struct { int32_t nMode; const char *psz4K, *pszArgb, *pszSimul; } cases[] = {
        {7, "HD", "ARGB", "Single"},       // unknown modes keep a new facade's flags
        {1, "HD", "ARGB", "Single"},
        {3, "4K UHD", "YUAYUV", "Simul"},
        {5, "4K UHD", "YUAYUV", "Single"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nMode);
        // The log is cleared before the old facade goes, so the mode line of the case before
        // cannot satisfy this one. Lines from the old facade's destruction may still be in the
        // log.
        m_debug.Clear();
        m_pMio.reset();
        EXPECT_FALSE(Mio().Initialize(c.nMode));
        EXPECT_TRUE(Logged(MioLine(u"CKwMio::Initialize(%d)", c.nMode)));
        const std::string strLine = std::string("InitializeMode[") + c.psz4K + "][" + c.pszArgb + "][" + c.pszSimul + "]";
        EXPECT_TRUE(Logged(strLine));
        // There is no board to ask, so the facade answers null, which Text turns into "(null)".
        // The driver name does not depend on a board.
        EXPECT_EQ(Text(Mio().GetLastError()), "(null)");
        EXPECT_EQ(Text(Mio().GetDriverName()), "X.mio");
    }
    m_debug.Clear();
    m_pMio.reset();
    EXPECT_TRUE(Logged("KwXMio End"));
}

TEST_F(KwMio, EveryExportFailsWithoutItsBoard)
{
    // A new facade has no board; one with boards that were never set up
    // lets the boards fail on their missing sessions.
    for (const bool bBoards : {false, true}) {
        SCOPED_TRACE(bBoards);
        m_pMio.reset();
        if (bBoards) {
            Assign(u"AssignBoardCount", u"2");
            // Initialize without Setup: the boards exist, but their channels have no sessions.
            // That is the state the second round needs.
            ASSERT_TRUE(Mio().Initialize(0));
            ASSERT_NE(Mio().m_pBoards[1], nullptr);
        }
        // Board-0 rows hand board 0 their arguments as they are, so only
        // the channel rows meet the board's checks. The sound player's
        // board object answers E_FAIL where the facade answers its own
        // fail value.
        const std::vector<std::string> boardEFail = {"Sound_AudioSet", "Sound_AudioClear", "Sound_AudioClearAll",
                                                     "Sound_GetAudioPlayMode", "Sound_GetAudioDuration",
                                                     "LiveDveEnable", "LiveDveDesable", "LiveDveStop"};
        for (const auto& row : s_exportRows) {
            const bool bEFail = std::find(boardEFail.begin(), boardEFail.end(), row.pszName) != boardEFail.end();
            // Without boards the whole table is called. With boards two groups are left out: the
            // B0 rows, and the names listed above, whose E_FAIL answers are checked one by one
            // below.
            if (!bBoards || (std::string(row.pszRouting) != "B0" && !bEFail)) {
                EXPECT_TRUE(row.fnFails(Mio())) << row.pszName;
            }
        }
        if (bBoards) {
            EXPECT_EQ(Mio().LiveDveEnable(1, 0, 0, 0, 960, 540), E_FAIL);
            EXPECT_EQ(Mio().LiveDveStop(3, 1, true), E_FAIL);
            EXPECT_EQ(Mio().Sound_AudioSet(0, 0, 0, u"x.wav", 0, 0), E_FAIL);
            EXPECT_EQ(Mio().Sound_AudioClear(1, 0, 0), E_FAIL);
            EXPECT_EQ(Mio().Sound_AudioClearAll(2), E_FAIL);
            EXPECT_EQ(Mio().Sound_GetAudioPlayMode(3, 0, 0), E_FAIL);
            // The result is 64 bits wide and unsigned. E_FAIL is the negative 32-bit value
            // 0x80004005, so widening it fills the upper half with ones.
            EXPECT_EQ(Mio().Sound_GetAudioDuration(0, 0, 0), 0xFFFFFFFF80004005u);
            // Two boards carry channels 0 to 3. Channel 5 is turned away by the facade itself, so
            // the answer is the facade's fail value and not the board's E_FAIL.
            EXPECT_EQ(Mio().Sound_AudioSet(5, 0, 0, u"x.wav", 0, 0), KW_MIO_EFAIL);
        }
        EXPECT_EQ(Text(Mio().GetLastError()), bBoards ? "Screen Initial Error" : "(null)");
        // Three results exist: KW_MIO_EFAIL without board 0, 1 with a board whose session is
        // missing, and 0 once Setup has run, as a later test shows.
        EXPECT_EQ(Mio().SetOutputNextSameOa(true), bBoards ? 1 : KW_MIO_EFAIL);
        EXPECT_FALSE(Mio().NextOaCopy(1, 3));
        if (!bBoards) { EXPECT_FALSE(Mio().Setup(1, 0, u"KW")); }
    }
}

TEST_F(KwMio, ChannelChecksMapToBoardsTowardZero)
{
    Assign(u"AssignBoardCount", u"2");
    ASSERT_TRUE(Mio().Initialize(0));
    ASSERT_TRUE(Mio().m_pBoards[0] && Mio().m_pBoards[1]);
    // The board is the channel divided by 2, rounded toward zero, and the mapped channel is the
    // remainder. So 3 gives board 1, channel 1, while -1 gives board 0 with channel -1 and passes
    // this check; the board has to refuse it. For 4 and -2 the quotients 2 and -1 name no board:
    // the answer is -1 and the channel keeps its value.
    const struct { int32_t nChannel, nBoard, nMapped; } cases[] = {
        {0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {3, 1, 1}, {-1, 0, -1}, {4, -1, 4}, {-2, -1, -2}, {-3, -1, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nChannel);
        // The last board is first set to the one not expected, so an accepted channel has to
        // change it and a refused one must leave it alone.
        Mio().m_nLastBoard = 1 - std::max(c.nBoard, 0);
        const int32_t nBefore = Mio().m_nLastBoard;
        int32_t n = c.nChannel;
        EXPECT_EQ(Mio()._CheckBoardNo(n), c.nBoard);
        EXPECT_EQ(n, c.nMapped);
        EXPECT_EQ(Mio().m_nLastBoard, c.nBoard < 0 ? nBefore : c.nBoard);
    }
    // Channels checked together must lie on one board. Here 0 and 1 belong to board 0 and 2
    // belongs to board 1, so both calls fail, wherever the odd one stands in the list.
    int32_t a = 0, b = 2, c = 1;
    EXPECT_EQ(Mio()._CheckBoardNo(a, b), -1);
    EXPECT_EQ(Mio()._CheckBoardNo(a, c, b), -1);
    EXPECT_EQ(a, 0);
    // All three lie on board 1, and each is rewritten to its number on that board: 2 becomes 0 and
    // 3 becomes 1.
    a = 2, b = 3, c = 3;
    EXPECT_EQ(Mio()._CheckBoardNo(a, b, c), 1);
    EXPECT_EQ(std::vector<int32_t>({a, b, c}), std::vector<int32_t>({0, 1, 1}));

    ASSERT_TRUE(Mio().Setup(1, 0, u"KW"));
    // Marking the boards' error texts makes GetLastError show which board the facade used last.
    Mio().m_pBoards[0]->SetLastError(u"board 0");
    Mio().m_pBoards[1]->SetLastError(u"board 1");
    EXPECT_TRUE(Mio().PlaneDispOn(3, 1));
    EXPECT_TRUE(Mio().GetPlaneDispStatus(3, 1));
    // Channel 1 has the same number on board 0 as channel 3 has on board 1. The plane was switched
    // on for channel 3, so this must stay false, and the call makes board 0 the last one used.
    EXPECT_FALSE(Mio().GetPlaneDispStatus(1, 1));
    EXPECT_FALSE(Mio().PlaneDispOn(4, 0));
    EXPECT_FALSE(Mio().Play(-2, 0));
    // The calls with channels 4 and -2 were refused before a board was chosen, so board 0 from the
    // status call above is still the one asked.
    EXPECT_EQ(Text(Mio().GetLastError()), "board 0");
    // The first and third arguments are the channels. 0 and 2 lie on different boards and the copy
    // is refused; 3 and 2 share board 1, which then becomes the last board.
    EXPECT_FALSE(Mio().ScreenCopy(0, 1, 2, 0));
    EXPECT_TRUE(Mio().ScreenCopy(3, 1, 2, 0));
    EXPECT_EQ(Text(Mio().GetLastError()), "board 1");
    // Channel -1 gets past the facade to board 0, as in the table above. The board refuses it and
    // replaces the text "board 0" with its own message.
    EXPECT_FALSE(Mio().Play(-1, 0));
    EXPECT_EQ(Text(Mio().GetLastError()), "Screen Channnel Error");

    // Frame-state settings land on the channel's own frame state.
    EXPECT_TRUE(Mio().SetTchStopModeControl(3, true));
    // Channel 2 is the neighbour on the same board and channel 1 has the same number on the other
    // board, so the two checks that follow would catch a setting stored per board or under the
    // mapped number alone.
    EXPECT_TRUE(Mio().GetTchStopModeControl(3));
    EXPECT_FALSE(Mio().GetTchStopModeControl(2));
    EXPECT_FALSE(Mio().GetTchStopModeControl(1));
    EXPECT_EQ(Mio().GetOpenGlVideoBufferCount(1), 4);
    // There are four buffers, with valid indexes 0 to 3; index 4 is the first outside and gives
    // null.
    EXPECT_EQ(Mio().GetOpenGlBufferCriticalSection(1, 4), nullptr);
    EXPECT_NE(Mio().GetOpenGlBufferCriticalSection(1, 3), nullptr);
    EXPECT_EQ(Mio().SetOutputNextSameOa(true), 0);
    EXPECT_TRUE(Mio().GetOutputNextSameOa());
    // The operation takes no channel and goes to board 0, so board 1 keeps its setting.
    EXPECT_TRUE(Mio().m_pBoards[0]->GetSession(0)->GetMioThread()->GetOutputNextSameOa());
    EXPECT_FALSE(Mio().m_pBoards[1]->GetSession(0)->GetMioThread()->GetOutputNextSameOa());
    Mio().SetOutputNextSameOa(false);

    // NEXT's plane 3 onto OA's plane 1, on board 0 only.
    CKWFrameBuffer picture(8, 8, 1);
    picture.ClearCol(0xFF336699u);
    // The picture is placed on channel 1 and then read back from channel 0, so it can get there
    // only through NextOaCopy.
    ASSERT_TRUE(Mio().CopyGfbOut(1, 3, &picture, 0, 0, 8, 8, 0, 0, 0));
    ASSERT_TRUE(Mio().NextOaCopy(1, 3));
    CKWFrameBuffer out;
    ASSERT_TRUE(Mio().GetGfbOut(0, 1, &out));
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(out.GetBufferByte())[0], 0xFF336699u);
    // Channel 2 is the first channel of board 1. Its plane 1 still holds 0, which shows that the
    // copy stayed on board 0.
    ASSERT_TRUE(Mio().GetGfbOut(2, 1, &out));
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(out.GetBufferByte())[0], 0u);
}

TEST_F(KwMio, SetupPicksEachChannelsVideoType)
{
    // The first mode serves channel 0 and the second serves channel 1. Where the second is 0 or 9,
    // channel 1 follows the first: {4, 9} gives 3840 for both, while {4, 2} gives 3840 and 1920.
    // The width of a plane's picture shows which type a channel took.
    const struct { int32_t nVideo, nSecond; uint32_t nWidth0, nWidth1; } cases[] = {
        {1, 0, 1920, 1920}, {2, 0, 1920, 1920}, {1, 4, 1920, 3840}, {4, 2, 3840, 1920}, {4, 9, 3840, 3840},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nVideo * 10 + c.nSecond);
        m_pMio.reset();
        ASSERT_TRUE(Mio().Initialize(0));
        // Must come before Setup, which starts the session threads unless this flag is off. The
        // array can hold null for a board that was not made.
        for (CMioBase* p : Mio().m_pBoards)
            if (p) p->m_bSessionThreads = false;
        ASSERT_TRUE(Mio().Setup(c.nVideo, c.nSecond, u"KW"));
        CKWFrameBuffer out0, out1;
        ASSERT_TRUE(Mio().GetGfbOut(0, 0, &out0));
        ASSERT_TRUE(Mio().GetGfbOut(1, 0, &out1));
        EXPECT_EQ(out0.GetWidth(), c.nWidth0);
        EXPECT_EQ(out1.GetWidth(), c.nWidth1);
    }
    EXPECT_EQ(Mio().SetStreamingCount(1), Mio().m_pBoards[0]->m_nStreamingCount);
    // The answer follows the argument here, so the false that comes back for false is not to be
    // read as a failure.
    EXPECT_TRUE(Mio().SetDviBufInpMode(true));
    EXPECT_FALSE(Mio().SetDviBufInpMode(false));
    // The flag is set by hand, so that the 0 afterwards proves that the refused call still wrote
    // it.
    Mio().m_pBoards[0]->m_bStereo = 1;
    EXPECT_FALSE(Mio().SetStereo3DMode(true, 3));
    EXPECT_EQ(Mio().m_pBoards[0]->m_bStereo, 0);
}

TEST_F(KwMio, ConnectorCountsOnlyForCardsFound)
{
    UseMachineFile("[Machine]\nCardCount=1\n" + Card(0, 44, "XMIO5/X2 A", "S-A", 3, 9));
    // For a card that was not found the call answers false and leaves the caller's variables
    // alone, so 77 and 88 must come back. Initialize has not been called: the facade looks up the
    // cards when asked.
    const struct { uint32_t nCard; bool bOk; uint32_t nIn, nOut; } cases[] = {
        {0, true, 3, 9}, {1, false, 77, 88}, {2, false, 77, 88},
    };
    for (const auto& c : cases) {
        uint32_t nIn = 77, nOut = 88;
        EXPECT_EQ(Mio().GetConnectorCount(c.nCard, nIn, nOut), c.bOk) << c.nCard;
        EXPECT_EQ(nIn, c.nIn);
        EXPECT_EQ(nOut, c.nOut);
    }
    EXPECT_EQ(Mio().GetBoardCount(), 1u);
    EXPECT_EQ(Text(Mio().m_strSerials[0].GetString()), "S-A");
    EXPECT_EQ(Mio().m_nCardModels[0], 6);
    // The count is taken once per facade.
    UseMachineFile("[Machine]\nCardCount=0\n");
    // The machine file now has no cards, yet the facade still answers 1, so a change of cards
    // needs a new facade.
    EXPECT_EQ(Mio().GetBoardCount(), 1u);
}

TEST_F(KwMio, PortTypeTextsKeepOnlyRoleCodes)
{
    // An empty or non-numeric item counts as 0, and a number is read up to its first other
    // character, so "20abc" gives 20. Unknown codes such as 8, 12 and -1 are dropped without
    // leaving a gap, which moves later items forward: "3,8,5" becomes 3, 5. An empty text gives an
    // empty list, not a single 0.
    const struct { const char16_t *pszText; std::vector<int32_t> want; } cases[] = {
        {u"3,5,,4", {3, 5, 0, 4}},
        {u"3,8,5", {3, 5}},
        {u"12,x,-1,25,10, 7,20abc", {0, 25, 10, 7, 20}},
        {u"", {}},
    };
    for (const auto& c : cases) {
        const CString texts[2] = {c.pszText, u"7"};
        // The lists start with an old value to show that parsing replaces their content.
        std::vector<int32_t> lists[2] = {{99}, {99}};
        EXPECT_TRUE(CKwMio::ParsePortTypes(texts, lists));
        EXPECT_EQ(lists[0], c.want) << Text(c.pszText);
        EXPECT_EQ(lists[1], std::vector<int32_t>({7}));
    }
    std::vector<int32_t> lists[2] = {{1}, {2}};
    // Null in place of the texts empties both lists.
    CKwMio::ParsePortTypes(nullptr, lists);
    EXPECT_TRUE(lists[0].empty() && lists[1].empty());
}

TEST_F(KwMio, DefaultListsByModelAndConnectors)
{
    // The list depends on the model, the connector counts and the 4K flag. Model 6 needs twelve
    // connectors in all: 3 + 9 gets a list, while 2 + 9 = 11 does not and the text stays as it
    // was. The same holds for model 1, which has no default list here.
    const struct { int32_t nModel, nIn, nOut, b4K; const char16_t* pszWant; } cases[] = {
        {2, 4, 4, 0, u"7,3,1,5,7,4,1,6"},
        {4, 2, 6, 0, u"7,3,7,5,8,4,8,6,3,8,4,8"},
        {6, 3, 9, 0, u"7,7,1,3,6,5,4,3,6,5,4,3"},
        {6, 3, 9, 1, u"24,25,1,0,0,0,0,0,23,22,21,20"},
        {6, 2, 9, 0, u"kept"},     // not twelve connectors
        {1, 4, 4, 0, u"kept"},
    };
    for (const auto& c : cases) {
        // A facade of its own for each case, with the fields set by hand, so no cards need to be
        // looked up. Only entry 1 is filled, which is why the text of entry 0 must stay "kept".
        CKwMio mio;
        mio.m_nCardModels[1] = c.nModel;
        mio.m_nInputConnectors[1] = c.nIn;
        mio.m_nOutputConnectors[1] = c.nOut;
        mio.m_b4K = c.b4K;
        CString texts[2] = {u"kept", u"kept"};
        // The answer is 1 even where no text was changed, so it does not tell whether a default
        // was found.
        EXPECT_EQ(mio._SetPortTypesDefault(texts), 1);
        EXPECT_EQ(Text(texts[1].GetString()), Text(c.pszWant));
        EXPECT_EQ(Text(texts[0].GetString()), "kept");
    }
}

TEST_F(KwMio, PortRecordsFromRoleLists)
{
    CKwMio& mio = Mio();
    const int32_t totals[2] = {8, 0};
    // Inputs and outputs are numbered apart, one bit per connector. Among the input codes 7, 1, 7,
    // 1 the two 7s take bits 1 and 4. The output codes 3, 5, 4, 6 take bits 1, 2, 4 and 8. Codes 3
    // and 4 are fill and key of the primary output, 5 and 6 those of the second.
    const CString defaults[2] = {u"7,3,1,5,7,4,1,6", u""};
    int32_t nAssign = -1;
    CMioPortRecords records[2];
    ASSERT_TRUE(mio.BuildPortAssignment(totals, &nAssign, records, false, defaults, 0));
    EXPECT_EQ(nAssign, 0);
    EXPECT_EQ(InputMasks(records[0].inputs), std::vector<int32_t>({1, 4}));
    ASSERT_EQ(records[0].outputs.size(), 2u);
    EXPECT_TRUE(records[0].outputs[0].primary);
    EXPECT_EQ(records[0].outputs[0].fill, 1);
    EXPECT_EQ(records[0].outputs[0].key, 4);
    EXPECT_FALSE(records[0].outputs[1].primary);
    EXPECT_EQ(records[0].outputs[1].fill, 2);
    EXPECT_EQ(records[0].outputs[1].key, 8);
    EXPECT_TRUE(records[1].inputs.empty() && records[1].outputs.empty());

    // Further fills pair with keys of their rank; a key-only channel has
    // no record.
    const CString more[2] = {u"3,3,4,3,6", u""};
    const int32_t five[2] = {5, 0};
    ASSERT_TRUE(mio.BuildPortAssignment(five, &nAssign, records, false, more, 0));
    ASSERT_EQ(records[0].outputs.size(), 1u);
    using Pairs = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(records[0].outputs[0].more, Pairs({{2, 0}, {8, 0}}));
    EXPECT_EQ(records[0].outputs[0].key, 4);

    // A first board without connectors fails the call, even though the second one has eight.
    const int32_t none[2] = {0, 8};
    EXPECT_FALSE(mio.BuildPortAssignment(none, &nAssign, records, false, defaults, 0));
    EXPECT_EQ(nAssign, 0);
}

TEST_F(KwMio, AModelSixCardIn4KUsesItsDefaultList)
{
    // The default card: XMIO5/X2 with 2 inputs and 10 outputs.
    ASSERT_TRUE(Mio().Initialize(5));
    CMioBase* pBoard = Mio().m_pBoards[0];
    ASSERT_NE(pBoard, nullptr);
    EXPECT_EQ(Mio().m_pBoards[1], nullptr);
    // In 4K the second input is the key input that goes with the first, and both are marked as
    // UHD.
    ASSERT_EQ(pBoard->m_inputPorts.size(), 2u);
    EXPECT_EQ(pBoard->m_inputPorts[0].connector, 1);
    EXPECT_TRUE(pBoard->m_inputPorts[0].uhd && !pBoard->m_inputPorts[0].keyInput);
    EXPECT_EQ(pBoard->m_inputPorts[1].connector, 2);
    EXPECT_TRUE(pBoard->m_inputPorts[1].uhd && pBoard->m_inputPorts[1].keyInput);
    ASSERT_EQ(pBoard->m_outputPorts.size(), 2u);
    const OUTPUT_PORT_ST& oa = pBoard->m_outputPorts[0];
    // UHD roles have fields of their own, so the HD fill and key stay 0. The four roles sit on the
    // last four of the ten outputs, bits 6 to 9: fill 512 and key 256 for the first record, 128
    // and 64 for the second.
    EXPECT_EQ(std::vector<int32_t>({oa.fill, oa.key, oa.uhdFill, oa.uhdKey}), std::vector<int32_t>({0, 0, 512, 256}));
    const OUTPUT_PORT_ST& next = pBoard->m_outputPorts[1];
    EXPECT_EQ(std::vector<int32_t>({next.uhdFill, next.uhdKey}), std::vector<int32_t>({128, 64}));
    EXPECT_EQ(pBoard->m_b4K, 1);
    EXPECT_EQ(pBoard->m_bArgb, 0);
    EXPECT_EQ(pBoard->m_b3DPBufFrameMode, 1);
    EXPECT_EQ(pBoard->m_n3DPBufSelect, 1);
    EXPECT_EQ(pBoard->m_nPBuf2SurfaceKind, 1);
    // The virtual clock notes the sleeps asked for. Initialize asks for the 2000 wait once, not
    // once per board or card.
    EXPECT_EQ(std::count(m_clock.m_sleeps.begin(), m_clock.m_sleeps.end(), 2000u), 1);
}

TEST_F(KwMio, TwoBoardsOnOneCardTakeBothAssignedLists)
{
    // Both lists describe the same twelve connectors. In the first, codes 3 and 5 fall on output
    // bits 1 and 4. In the second, four zeros pass over bits 1 to 8, so code 3 falls on 16 and
    // code 6 on 128. A zero must therefore stay in the list, as it holds a connector's place. Code
    // 10 makes the second input a key input.
    Assign(u"AssignBoardCount", u"2");
    Assign(u"AssignMode1", u"7,7,3,4,5,6,0,0,0,0,0,0");
    Assign(u"AssignMode2", u"7,10,0,0,0,0,3,4,5,6,0,0");
    ASSERT_TRUE(Mio().Initialize(0));
    ASSERT_TRUE(Mio().m_pBoards[0] && Mio().m_pBoards[1]);
    EXPECT_EQ(Mio().m_pBoards[0]->m_outputPorts.at(0).fill, 1);
    EXPECT_EQ(Mio().m_pBoards[0]->m_outputPorts.at(1).fill, 4);
    EXPECT_EQ(Mio().m_pBoards[1]->m_outputPorts.at(0).fill, 16);
    EXPECT_EQ(Mio().m_pBoards[1]->m_outputPorts.at(1).key, 128);
    EXPECT_TRUE(Mio().m_pBoards[1]->m_inputPorts.at(1).keyInput);
    // The boards share one card but have their own index.
    EXPECT_EQ(Mio().m_pBoards[1]->m_nBoardIndex, 1);
    EXPECT_EQ(Serial(Mio().m_pBoards[1]), "VB0001");
}

TEST_F(KwMio, AssignedSerialsCanReverseTheCards)
{
    UseMachineFile("[Machine]\nCardCount=2\n" + Card(0, 44, "XMIO5/X2 A", "S-A", 2, 10)
                   + Card(1, 44, "XMIO5/X2 B", "S-B", 4, 8));
    // Card 0 is S-A and card 1 is S-B, and the serials ask for the opposite order. The mode lists
    // follow the board number and not the card's place, so the first list is for S-B with 4 inputs
    // and 8 outputs. In the second, six zeros after the two inputs put code 3 on output bit 64.
    Assign(u"AssignBoardCount", u"2");
    Assign(u"AssignSerial1", u"S-B");
    Assign(u"AssignSerial2", u"S-A");
    Assign(u"AssignMode1", u"7,7,7,7,3,4,0,0,0,0,0,0");
    Assign(u"AssignMode2", u"7,7,0,0,0,0,0,0,3,4,0,0");
    ASSERT_TRUE(Mio().Initialize(1));
    EXPECT_TRUE(Logged("MIO3 BordAssign Reverse SerialsNo"));
    EXPECT_TRUE(Logged("MIO3 BordAssign Reverse"));
    ASSERT_TRUE(Mio().m_pBoards[0] && Mio().m_pBoards[1]);
    EXPECT_EQ(Serial(Mio().m_pBoards[0]), "S-B");
    EXPECT_EQ(Mio().m_pBoards[0]->m_outputPorts.at(0).fill, 1);
    EXPECT_EQ(Mio().m_pBoards[0]->m_inputPorts.size(), 4u);
    EXPECT_EQ(Serial(Mio().m_pBoards[1]), "S-A");
    EXPECT_EQ(Mio().m_pBoards[1]->m_outputPorts.at(0).fill, 64);
    // The facade's own card data is swapped together with the boards: card number 0 now means S-B
    // in the counts and in the serials.
    uint32_t nIn = 0, nOut = 0;
    ASSERT_TRUE(Mio().GetConnectorCount(0, nIn, nOut));
    EXPECT_EQ(std::vector<uint32_t>({nIn, nOut}), std::vector<uint32_t>({4, 8}));
    EXPECT_EQ(Text(Mio().m_strSerials[0].GetString()), "S-B");
}

TEST_F(KwMio, TwelveGCardsGetNoBoard)
{
    const std::string strTwelveG = Card(0, 40, "Xmio3/12G Q", "S-Q", 4, 4);
    // The first case has a usable second card, which has to move up to board 0. The other two must
    // end without a board: one has nothing but a 12G card, the other asks for mode 2 on a card
    // that is not an X2.
    const struct { const char* what; std::string strFile; int32_t nMode; bool bOk; } cases[] = {
        {"12G first, then a card", "[Machine]\nCardCount=2\n" + strTwelveG + Card(1, 44, "XMIO5/X2 B", "S-B", 2, 10), 1,
         true},
        {"only a 12G card", "[Machine]\nCardCount=1\n" + strTwelveG, 0, false},
        {"Simul without an X2 card", "[Machine]\nCardCount=1\n" + Card(0, 40, "Xmio3/ C", "S-C", 4, 8), 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_pMio.reset();
        // The log and the list of sleeps outlive the facade, so both are emptied after the old one
        // has gone; otherwise the counts below would include earlier cases.
        m_debug.Clear();
        m_clock.m_sleeps.clear();
        UseMachineFile(c.strFile);
        // A true answer means a board object to drive.
        EXPECT_EQ(Mio().Initialize(c.nMode), c.bOk);
        EXPECT_EQ(Mio().m_pBoards[0] != nullptr, c.bOk);
        EXPECT_EQ(Mio().m_pBoards[1], nullptr);
        // Mode 2 without an X2 card fails before the 2000 wait, so an empty list of sleeps shows
        // how early it gave up. The log lines checked below belong to the 12G cases.
        if (c.nMode == 2) {
            EXPECT_TRUE(m_clock.m_sleeps.empty());
            continue;
        }
        EXPECT_TRUE(Logged("MIO3/12G Bord OFF"));
        EXPECT_EQ(std::count(m_clock.m_sleeps.begin(), m_clock.m_sleeps.end(), 2000u), 1);
        if (!c.bOk) continue;
        EXPECT_TRUE(Logged("MIO3 BordAssign Reverse MIO3/12G Bord OFF"));
        // The serials and connector counts move with the card, so index 0 describes S-B, the card
        // in use, and the 12G card goes to index 1.
        EXPECT_EQ(Serial(Mio().m_pBoards[0]), "S-B");
        EXPECT_EQ(Text(Mio().m_strSerials[0].GetString()), "S-B");
        EXPECT_EQ(Text(Mio().m_strSerials[1].GetString()), "S-Q");
        uint32_t nIn = 0, nOut = 0;
        ASSERT_TRUE(Mio().GetConnectorCount(0, nIn, nOut));
        EXPECT_EQ(std::vector<uint32_t>({nIn, nOut}), std::vector<uint32_t>({2, 10}));
    }
}

TEST_F(KwMio, SimulPutsAnHdAndA4KBoardOnTheX2Card)
{
    // No board count is assigned here; mode 2 by itself makes two boards. Board 0 is HD and board
    // 1 is 4K, and the frame mode flag is set on the 4K one alone.
    ASSERT_TRUE(Mio().Initialize(2));
    ASSERT_TRUE(Mio().m_pBoards[0] && Mio().m_pBoards[1]);
    EXPECT_EQ(Mio().m_pBoards[0]->m_b4K, 0);
    EXPECT_EQ(Mio().m_pBoards[1]->m_b4K, 1);
    EXPECT_EQ(Mio().m_pBoards[1]->m_b3DPBufFrameMode, 1);
    EXPECT_EQ(Mio().m_pBoards[0]->m_b3DPBufFrameMode, 0);
    EXPECT_EQ(Mio().m_pBoards[0]->m_bSimul, 1);
}

// The front's road: a picture copied into plane 0 of channel 0 and played
// goes out on the OA fill connector.
TEST_F(KwMio, APictureInPlaneZeroGoesOnAir)
{
    ASSERT_TRUE(Mio().Initialize(0));
    CMioBase* pBoard = Mio().m_pBoards[0];
    ASSERT_NE(pBoard, nullptr);
    // With the session threads off the copying is done by the loop below, step by step, so the
    // result does not depend on thread timing. This has to be set before Setup.
    pBoard->m_bSessionThreads = false;
    ASSERT_TRUE(Mio().Setup(1, 0, u"KW"));
    CKWFrameBuffer picture(1920, 1080, 1);
    picture.ClearCol(0xFF2060A0u);
    ASSERT_TRUE(Mio().CopyGfbOut(0, 0, &picture, 0, 0, 1920, 1080, 0, 0, 0));
    ASSERT_TRUE(Mio().Play(0, 0));
    CMioSession* pSession = pBoard->GetSession(0);
    // One copy step, then two units of the virtual clock: twelve units in all, which carry the
    // output past the start-up frames. The frame asked for below is the one for unit 8.
    for (int n = 0; n < 6; ++n) {
        pSession->CopyStep();
        Clock()->StepUnits(2);
    }
    IMvSdiVideoOutputConnector* pFill = nullptr;
    // The connector is found by the fill bit of the board's own output record, so the check
    // follows the assignment instead of a fixed connector number.
    ASSERT_EQ(pSession->m_pInputOutput->GetSdiOutputConnectorByBit(pBoard->m_outputPorts.at(0).fill, &pFill),
              MV_NOERROR);
    CVbOutputFrame frame;
    ASSERT_EQ(VbGetOutputFrame(pFill, CVirtualClock::UnitStart(8, 60000, 1001), &frame, 5000), MV_NOERROR);
    ASSERT_TRUE(frame.pPicture);
    // Row 540, column 960 is the middle of the 1920 x 1080 picture.
    EXPECT_EQ(frame.pPicture->Row(540)[960], 0xFF2060A0u);
    Clock()->StepUnits(4);
}

// Destruction stops each board's running sessions and joins their
// threads; the fixture then finds every pool full and every engine object
// gone.
TEST_F(KwMio, DestructionJoinsTheRunningThreads)
{
    Assign(u"AssignBoardCount", u"2");
    ASSERT_TRUE(Mio().Initialize(0));
    ASSERT_TRUE(Mio().Setup(1, 0, u"KW"));
    // Here the session threads are left on. The last channel of the last board is checked, so that
    // the destructor has running threads to stop.
    ASSERT_TRUE(Mio().m_pBoards[1]->GetSession(1)->IsCopyThreadRunning());
    ASSERT_TRUE(Mio().Play(0, 0));
    // Waiting for a sync shows that output is really running before the facade is destroyed.
    ASSERT_EQ(Mio().GetVSyncHandle(0)->Wait(2000), WAIT_OBJECT_0);
    // Cleared just before the reset, so that the counts below cover the destruction alone.
    m_debug.Clear();
    m_pMio.reset();
    const std::vector<std::string> lines = m_debug.Lines();
    // Two boards with two sessions each make four copy threads, and each must log its end.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "(Ext CopyThread)"), 4);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "~CMioBase End"), 2);
    ASSERT_FALSE(lines.empty());
    // The facade's line comes after those of its boards, so the boards are gone before the facade
    // reports its own end.
    EXPECT_EQ(lines.back(), "KwXMio End");
}

// Every row belongs to its family's routing and, where it reaches a board,
// fails with the value of its result type; the families finished so far
// are there whole.
TEST_F(KwMio, ExportRowsKeepTheirFamiliesRouting)
{
    struct CFamily {
        std::vector<std::string> names;
        std::string strRoutings;    // the routings the family's rows may take
        bool bWhole;                // every name has its row
    };
    const std::vector<CFamily> families = {
        {{"ScreenClear", "ScreenCopy", "GetComposeLayer", "SetComposeLayer", "GetPlaneDispStatus", "PlaneDispOn",
          "PlaneDispOff", "GetGfbOut", "CopyGfbOut", "NextOaCopy", "Play", "PlayBuffer", "Stop", "StopClear", "Pause",
          "Scrub", "GetPlayMode", "GetPlayTime", "GetSystemFrameCounter", "GetSystemFieldCounter", "GetTimeMili",
          "GetTimeNano", "GetTimeClockMili", "GetTimeClockNano", "GetVSyncHandle", "GetVSyncHandleField",
          "GetVSyncHandleWatch", "GetExtDviBufInpHandle", "GetPrePlay", "SetPrePlay", "SetBackgroundBlack",
          "SetVSyncPlayModeField"},
         "C C2 B0", true},
        {{"GetLiveInputChannel", "SetLiveInputChannel", "GeGetDelayCount", "SetDelayCount", "GetOpenGlDirectOutput",
          "SetOpenGlDirectOutput", "GetOpenGlFieldCounter", "GetOpenGlVideoBufferNowIdx", "SetOpenGlBufferDisable",
          "GetOpenGlBufferEnable", "GetOpenGlBufferCriticalSection", "GetOpenGlVideoBuffer",
          "GetOpenGlVideoBufferCount", "GetOpenGlInputVideo", "SetOpenGlInputVideo", "GetTchStopModeControl",
          "SetTchStopModeControl", "GetTchLayerControl", "SetTchLayerControl", "GetInternalSuperMode",
          "SetInternalSuperMode", "SetInternalSuperModeKey", "GetLogCounter", "GetTestCopySurfaceTime",
          "GetOutputNextSameOa", "SetOutputNextSameOa"},
         "C B0", true},
        {{"GetResolutionType", "SetGenlockResolutionInfo", "GetGenlockResolutionInfo", "GetGenlockResolution",
          "IsCurrentGenlockSourceLocked", "GetCurrentGenlockSource", "SetCurrentGenlockSource", "GetVtDelayRangeDef",
          "GetHzDelayRangeDef", "GetVtRangeMax", "GetHzRangeMax"},
         "B0", true},
        {{"SetDefVtDelay", "SetDefHzDelay", "SetCurVtDelay", "SetCurHzDelay"}, "BH", true},
        {{"GetAesEbuOutputPair", "SetAesEbuOutputPair", "GetAesEbuOutputMute", "SetAesEbuOutputMute",
          "GetEmbeddedAudioOutputBitsPerSample", "SetEmbeddedAudioOutputBitsPerSample",
          "GetEmbeddedAudioOutputInsertAll", "SetEmbeddedAudioOutputInsertAll", "GetEmbeddedAudioOutputMute",
          "SetEmbeddedAudioOutputMute", "Sound_GetAesEbuOutputPair", "Sound_SetAesEbuOutputPair",
          "Sound_GetAesEbuOutputMute", "Sound_SetAesEbuOutputMute", "Sound_GetEmbeddedAudioOutputBitsPerSample",
          "Sound_SetEmbeddedAudioOutputBitsPerSample", "Sound_GetEmbeddedAudioOutputInsertAll",
          "Sound_SetEmbeddedAudioOutputInsertAll", "Sound_GetEmbeddedAudioOutputMute",
          "Sound_SetEmbeddedAudioOutputMute", "DviBufInpThread_GetBufferSize", "DviBufInpThread_SetBufferSize",
          "DviBufInpThread_LoopStart", "DviBufInpThread_LoopStop", "Dvi_AddRenderCount", "Dvi_DecRenderCount",
          "Dvi_GetRenderCount"},
         "C", true},
        {{"Sound_AudioSet", "Sound_AudioClear", "Sound_AudioClearAll", "Sound_AudioPlay", "Sound_AudioNowPlay",
          "Sound_AudioPlayFrameCount", "Sound_AudioStop", "Sound_AudioChangeStartDeley", "Sound_AudioEnable",
          "Sound_AudioGetEnable", "Sound_GetAudioPlayMode", "Sound_GetAudioDuration", "Sound_SetAudioVolume",
          "Sound_GetAudioVolume", "Sound_SetAudioVolumeDefault", "Sound_SetAudioVolumeMute",
          "AudioDirect_ClearAudioBuffer", "AudioDirect_SetAudioBuffer", "AudioDirect_GetSampleCount_NextFrame",
          "AudioDirect_GetParam", "AudioDirect_SetParam", "AudioDirect_GetPlayMode", "AudioDirect_SetPlayMode",
          "AudioDirect_GetEnable", "AudioDirect_SetEnable", "AudioDirect_GetBufferMax", "AudioDirect_SetBufferMax"},
         "C", true},
        {{"DveGetMatrix", "DveSetMatrix", "DveSetMatrixStruct", "DveSetMatrixDefault", "DveSetMatrixScale",
          "DveSetMatrixRotate", "DveSetMatrixTranslate", "DveSetMatrixTablePlay", "DvePlayFrameCount", "DveNowPlay",
          "DveChangeStartDeley", "DveGetEnable", "DveSetEnable", "DveClear", "DveAllClear", "DveGetPlayMode",
          "DveGetStartFrameTime", "DveGetFrameCount"},
         "CK", true},
        {{"DveGetMatrixScale", "DveGetMatrixRotate", "DveGetMatrixTranslate", "DveGetDefaultMatrix", "Init3DPreview",
          "Open3DPreview", "Close3DPreview", "Play3DPreview", "Stop3DPreview", "Get3DPreviewFrame", "Set3DActAll",
          "Set3DActChara", "Set3DActTransAll", "Set3DActTransPlane", "Set3DActTransGfb", "Set3DActTransScreen",
          "Set3DActTex", "Get3DActTexCount", "Get3DActTexName", "Set3DActTrig", "Reset3DActTrig", "Release3DActTrig",
          "Release3DActTrigAll", "Get3DActTrigCount", "Get3DActTrigName", "Get3DActEnable", "Set3DActEnable",
          "Set3DActEnableAll", "Get3DActQglNo", "Get3DActPlayMode", "Get3DActPlayModeNo", "Clear3DActNo",
          "Clear3DActAll", "SetSaveOutputDir", "StartSaveOutput", "EndSaveOutput", "GetSaveOutputStatus",
          "SetQglLoadDir", "LoadQglScene", "ReleaseQglScene", "ReleaseQglSceneAll", "Test001"},
         "N", true},
        {{"SetScroll2", "DeleteScroll2", "DeleteAllScroll2", "AddScrollData2", "DelScrollData2", "ClearScrollData2",
          "StartScroll2", "StopScroll2", "ScrollStartAll2", "ScrollStopAll2", "ScrollGetPlayMode2",
          "ScrollGetFrameCount2", "ScrollGetStartFrameTime2", "ScrollGetScrollInfo2", "ScrollGetScrollInfoSerial2",
          "ScrollGetScrollCount2", "ScrollGetSpeed2", "ScrollChangeSpeed2", "ScrollGetSubpixcelMode2",
          "ScrollSetSubpixcelMode2", "ScrollGetDispInterval2", "ScrollSetDispInterval2", "ScrollGetScrollMode2",
          "ScrollSetScrollMode2", "ScrollChangeStartDeley2", "ScrollNowPlay2", "ScrollPlayFrameCount2",
          "ScrollChangeTarget2", "ScrollSetKeymask2", "ScrollGetKeymaskEnable2", "ScrollDelKeymask2",
          "ScrollGetStartDispEvent2", "ScrollGetEndDispEvent2", "ScrollGetAddEnableEvent2", "ScrollGetDebugPtr2",
          "RollSet", "RollPlay", "RollStop", "RollClear", "RollNowPlay", "RollPlayFrameCount", "GetFrameCount",
          "RollGetPlayMode", "Roll3Set", "Roll3Play", "Roll3Stop", "Roll3Clear", "Roll3NowPlay", "Roll3PlayFrameCount",
          "Roll3GetFrameCount", "Roll3GetPlayMode", "Roll3SetRollSpeedPixel", "Roll3AddRollSpeedPixel",
          "Roll3SubRollSpeedPixel", "Roll3GetRollSpeedPixcel"},
         "C", true},
        {{"SetSlideGfb", "SetSlideScreen", "SetSlidePlane", "SlideEnable", "SlideEnableAll", "SlideGetEnable",
          "SlidePlayFrameCount", "SlideNowPlay", "SlideChangeStartDeley", "SlideChangeTarget", "SlideSetKeymask",
          "SlideDelKeymask", "SlideGetKeymaskEnable", "SlideGetPlayModeNo", "SlideGetPlayMode", "SlideClearNo",
          "SlideClearAll", "GfbRollSetup", "GfbRollStart", "GfbRollStop", "GfbRollGetPlayMode",
          "GfbRollGetFieldCount", "GfbRollGetStepSize", "FullFadeSet", "FullFadeClearNo", "FullFadeClearAll",
          "FullFadeSetStartPosition", "FullFadePlayFrameCount", "FullFadeNowPlay", "FullFadeChangeStartDeley",
          "FullFadeChangeTarget", "FullFadeGetStartFrameTiem", "FullFadeGetStartDeley", "FullFadeGetPlayModeNo",
          "FullFadeGetPlayMode", "FullSlideSet", "FullSlideEnable", "FullSlideGetEnable", "FullSlideClear",
          "FullSlideAllClear", "FullSlideGetStartFrameTime", "FullSlideGetFrameCount", "FullSlideGetPlayMode"},
         "C C2", true},
    };
    // Returns a pointer into families, or null for a name on no list. Should a name stand on two
    // lists, the first one decides.
    const auto familyOf = [&](const std::string& name) -> const CFamily* {
        for (const CFamily& f : families)
            for (const std::string& n : f.names)
                if (n == name) return &f;
        return nullptr;
    };
    // The fail value of a result type, for the rows that reach a board.
    const auto failOf = [](const std::string& result) -> std::string {
        if (result == "bool") return "false";
        if (result == "LONG") return "KW_MIO_EFAIL";
        if (result == "float" || result == "double") return "0.0";
        if (result.back() == '*') return "nullptr";
        if (result == "void") return "";
        return "0";
    };
    std::vector<std::string> seen;
    for (const auto& row : s_exportRows) {
        SCOPED_TRACE(row.pszName);
        // Noted before the family lookup, so rows without a family are recorded as well.
        seen.push_back(row.pszName);
        const CFamily* pFamily = familyOf(row.pszName);
        if (!pFamily) continue;    // a family whose list joins this test with its rows
        // The blanks on both sides make this a search for a whole word. Without them "C" would be
        // found inside "C2" or "CK".
        EXPECT_NE((" " + pFamily->strRoutings + " ").find(std::string(" ") + row.pszRouting + " "), std::string::npos);
        // Rows routed N or CK leave the loop before their fail value is compared. N rows answer
        // without a board and may have fixed results that their type does not suggest, such as the
        // 1 of Get3DActPlayMode.
        const std::string strRouting = row.pszRouting;
        // Every long fails with the library's general failure; so does the
        // frame state's one int setter that the front reads as a long.
        if (strRouting == "N" || strRouting == "CK") continue;
        if (std::string(row.pszName) == "SetOutputNextSameOa") EXPECT_STREQ(row.pszFail, "KW_MIO_EFAIL");
        else EXPECT_EQ(row.pszFail, failOf(row.pszResult));
    }
    // The loop above goes from rows to lists; this one goes back from lists to rows, so a row
    // removed from the table, or a name misspelt in a list, is noticed.
    for (const CFamily& f : families) {
        if (!f.bWhole) continue;
        for (const std::string& n : f.names) EXPECT_NE(std::find(seen.begin(), seen.end(), n), seen.end()) << n;
    }
}

TEST_F(KwMio, GenlockResolutionRecordsInTheBoardsCodes)
{
    EXPECT_EQ(Mio().GetResolutionType(720, 486, 0), 0);    // no board 0 yet
    EXPECT_EQ(Mio().GetVtRangeMax(), 0);
    EXPECT_EQ(Mio().GetVtDelayRangeCur(), 0);
    EXPECT_EQ(Mio().SetCurrentGenlockSource(1), KW_MIO_EFAIL);
    UseMachineFile("[Machine]\nCardCount=1\n[Card0]\nGenlockResolution=1280,720,8,2,9,3\n");
    ASSERT_TRUE(Mio().Initialize(0));

    // Size and scan code together give the type: 1920 x 1080 gives 4, 5 or 6 for scan codes 1, 3
    // and 4, and 0 for 2. A size that is not known gives 0 as well, the same answer as without a
    // board.
    const struct { LONG nWidth, nHeight; int32_t nScan, nType; } types[] = {
        {720, 486, 0, 1}, {720, 576, 0, 2}, {1280, 720, 3, 3}, {1920, 1080, 1, 4}, {1920, 1080, 3, 5},
        {1920, 1080, 4, 6}, {1920, 1080, 2, 0}, {3840, 2160, 9, 7}, {640, 480, 3, 0},
    };
    for (const auto& t : types) EXPECT_EQ(Mio().GetResolutionType(t.nWidth, t.nHeight, t.nScan), t.nType) << t.nWidth;

    // Before anything is stored the call must fail and leave its outputs alone: seven values of -5
    // add up to -35.
    LONG nDepth = -5, nWidth = -5, nHeight = -5;
    int32_t nSize = -5, nAspect = -5, nRate = -5, nScan = -5;
    EXPECT_FALSE(Mio().GetGenlockResolutionInfo(&nDepth, &nWidth, &nHeight, &nSize, &nAspect, &nRate, &nScan));
    EXPECT_EQ(nDepth + nWidth + nHeight + nSize + nAspect + nRate + nScan, -35);

    // The facade's codes differ from the board's: aspect 3, rate 10 and scan 5 are stored as 6, 13
    // and 6, and translated back when read. The size argument 5 is not used: the record holds 28,
    // the bytes of its seven 32-bit fields, and 28 comes back.
    EXPECT_TRUE(Mio().SetGenlockResolutionInfo(10, 1920, 1080, 5, 3, 10, 5));
    // A reference to the board's own record, so the checks further down see later changes without
    // fetching it again.
    const SMvResolutionInfo& r = Mio().m_pBoards[0]->m_genlockResolution;
    EXPECT_EQ(std::vector<uint32_t>({r.size, r.ulComponentBitCount, r.ulWidth, r.ulHeight, r.eAspectRatio,
                                     r.eFrameRate, r.eScanMode}),
              std::vector<uint32_t>({28, 10, 1920, 1080, 6, 13, 6}));
    ASSERT_TRUE(Mio().GetGenlockResolutionInfo(&nDepth, &nWidth, &nHeight, &nSize, &nAspect, &nRate, &nScan));
    EXPECT_EQ(std::vector<int32_t>({nDepth, nWidth, nHeight, nSize, nAspect, nRate, nScan}),
              std::vector<int32_t>({10, 1920, 1080, 28, 3, 10, 5}));

    // Codes neither side knows go as 0 and come back as 0.
    for (const int32_t nBadRate : {0, 11}) {
        EXPECT_TRUE(Mio().SetGenlockResolutionInfo(8, 1920, 1080, 0, 2, nBadRate, 3));
        EXPECT_EQ(r.eFrameRate, 0u);
        ASSERT_TRUE(Mio().GetGenlockResolutionInfo(&nDepth, &nWidth, &nHeight, &nSize, &nAspect, &nRate, &nScan));
        EXPECT_EQ(nRate, 0);
    }

    // A failing read of the card's settings: the store is kept, the read
    // from the card leaves the record as it was.
    VbInjectFault("genlock.settings", 1, MV_E_NOT_FOUND);
    EXPECT_FALSE(Mio().SetGenlockResolutionInfo(10, 3840, 2160, 0, 2, 8, 3));
    EXPECT_EQ(r.ulWidth, 3840u);
    // The fault is set again for this second read. The read after it runs without a new fault and
    // succeeds.
    VbInjectFault("genlock.settings", 1, MV_E_NOT_FOUND);
    EXPECT_FALSE(Mio().GetGenlockResolution());
    EXPECT_EQ(r.ulWidth, 3840u);
    // The card's own reference mode.
    ASSERT_TRUE(Mio().GetGenlockResolution());
    // These are the values of the machine file as they stand: the record keeps the board's codes,
    // and translation takes place only in the Info calls.
    EXPECT_EQ(std::vector<uint32_t>({r.ulWidth, r.ulHeight, r.eFrameRate, r.eScanMode}),
              std::vector<uint32_t>({1280, 720, 9, 3}));
    VbClearFaults();
}

TEST_F(KwMio, GenlockSourceAndDelaysFailAndTheLockIsTheCardsState)
{
    Assign(u"AssignBoardCount", u"2");
    UseMachineFile("[Machine]\nCardCount=1\n[Card0]\nGenlock=unlocked\n");
    ASSERT_TRUE(Mio().Initialize(0));
    ASSERT_TRUE(Mio().m_pBoards[0] && Mio().m_pBoards[1]);
    EXPECT_FALSE(Mio().IsCurrentGenlockSourceLocked());
    // The card's state changes after Initialize, and the next call already sees it, so the lock is
    // read from the card at the time of the question.
    ASSERT_EQ(VbSetGenlockState(0, keMvGenlockStateLocked, keMvTerminationSwitchOff), MV_NOERROR);
    EXPECT_TRUE(Mio().IsCurrentGenlockSourceLocked());
    EXPECT_EQ(Mio().m_pBoards[0]->m_genlockState.size, 76u);
    // A failed read counts as not locked, although the card is locked at this point.
    VbInjectFault("genlock.status", 1, MV_E_FAIL);
    EXPECT_FALSE(Mio().IsCurrentGenlockSourceLocked());
    VbClearFaults();

    EXPECT_EQ(Mio().SetCurrentGenlockSource(2), KW_MIO_EFAIL);
    EXPECT_EQ(Mio().GetCurrentGenlockSource(), 0);
    // The values differ in their upper 16 bits: 0, 1, 2 and all ones. The setters fail for each of
    // them, with both boards present.
    for (const int32_t nValue : {0x5, 0x10005, 0x20000, -1}) {
        SCOPED_TRACE(nValue);
        EXPECT_EQ(Mio().SetCurVtDelay(nValue), KW_MIO_EFAIL);
        EXPECT_EQ(Mio().SetDefHzDelay(nValue), KW_MIO_EFAIL);
    }
    // With a board the answer is -1; without one the current vertical range was 0, as the test
    // before shows. A caller can tell the two apart.
    EXPECT_EQ(Mio().GetVtDelayRangeDef(), -1);
    EXPECT_EQ(Mio().GetHzDelayRangeCur(), -1);
    EXPECT_EQ(Mio().GetVtRangeMax(), 1125);
    EXPECT_EQ(Mio().GetHzRangeMax(), 2200);
}

TEST_F(KwMio, AudioOutputSettingsAnswerTrueAndChangeNothing)
{
    ASSERT_TRUE(Mio().Initialize(0));
    CMioBase* pBoard = Mio().m_pBoards[0];
    ASSERT_NE(pBoard, nullptr);
    // Before Setup the channels have no session.
    EXPECT_FALSE(Mio().GetEmbeddedAudioOutputMute(1, nullptr));
    EXPECT_EQ(Text(Mio().GetLastError()), "Screen Initial Error");

    pBoard->m_bSessionThreads = false;
    ASSERT_TRUE(Mio().Setup(1, 0, u"KW"));
    pBoard->SetLastError(u"before");
    EXPECT_TRUE(Mio().SetAesEbuOutputMute(0, 0, true));
    bool bMute = false;
    int32_t nBits = 7;
    // The getters answer true without writing to their outputs. So bMute stays false although mute
    // was just switched on, and nBits keeps its 7. A caller has to set these variables before the
    // call.
    EXPECT_TRUE(Mio().GetAesEbuOutputMute(0, 0, &bMute));
    EXPECT_TRUE(Mio().Sound_GetEmbeddedAudioOutputBitsPerSample(1, &nBits));
    EXPECT_FALSE(bMute);
    EXPECT_EQ(nBits, 7);
    // Channel 5 is refused by the facade and touches no board. Channel -1 goes on to board 0,
    // whose refusal leaves the error text checked next.
    EXPECT_FALSE(Mio().Sound_SetEmbeddedAudioOutputBitsPerSample(5, 16));
    EXPECT_FALSE(Mio().SetEmbeddedAudioOutputInsertAll(-1, true));
    EXPECT_EQ(Text(Mio().GetLastError()), "Screen Channnel Error");
}

TEST_F(KwMio, OperationsWithoutEffectKeepTheirFixedResults)
{
    // Before Initialize the rows without a board answer all the same.
    const char16_t* pszName = Mio().Get3DActTexName(0, 0);
    ASSERT_NE(pszName, nullptr);
    EXPECT_EQ(pszName[0], u'\0');
    // The same pointer for other arguments shows that the empty text is shared and not made per
    // call, so a caller must not free it.
    EXPECT_EQ(Mio().Get3DActTrigName(1, 2), pszName);
    uint8_t buffer[16];
    // The pattern shows whether anything is written. One call answers true and the other false,
    // and after both all 16 bytes are unchanged, so a true answer does not mean that a picture was
    // delivered.
    std::memset(buffer, 0xA5, sizeof buffer);
    EXPECT_TRUE(Mio().Get3DPreviewFrame(0, 0, 0, buffer));
    EXPECT_FALSE(Mio().DveGetMatrixScale(1.f, 2.f, 3.f, buffer));
    EXPECT_EQ(std::count(buffer, buffer + sizeof buffer, 0xA5), 16);
    EXPECT_EQ(Mio().Set3DActTransGfb(0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, u"", 0.f, 0, 0, 0), 0);
    EXPECT_EQ(Mio().Get3DActPlayMode(0), 1);

    Assign(u"AssignBoardCount", u"2");
    // The facade used so far was never initialised; a new one is made after the board count is
    // assigned.
    m_pMio.reset();
    ASSERT_TRUE(Mio().Initialize(0));
    CMioBase* pBoard0 = Mio().m_pBoards[0];
    pBoard0->m_bSessionThreads = false;
    Mio().m_pBoards[1]->m_bSessionThreads = false;
    ASSERT_TRUE(Mio().Setup(1, 0, u"KW"));
    pBoard0->SetLastError(u"board 0");
    Mio().m_pBoards[1]->SetLastError(u"board 1");
    // False, but without an error text of its own: the mark set on board 0 is still there.
    EXPECT_FALSE(Mio().DviBufInpThread_LoopStart(0));
    EXPECT_EQ(Text(Mio().GetLastError()), "board 0");
    EXPECT_FALSE(Mio().DviBufInpThread_LoopStart(5));
    EXPECT_EQ(Mio().Dvi_GetRenderCount(1), 0);
    // The matrix player checks the channel only, and so names its board.
    EXPECT_FALSE(Mio().DveSetEnable(2, 0, true));
    EXPECT_EQ(Text(Mio().GetLastError()), "board 1");
    EXPECT_FALSE(Mio().DveSetEnable(4, 0, true));
    // Channel 4 is refused before a board is chosen, so board 1 from the call for channel 2
    // remains the last one.
    EXPECT_EQ(Text(Mio().GetLastError()), "board 1");
    Mio().Test001();
}
