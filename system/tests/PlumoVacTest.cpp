/*
 * Checks CPlumoVac, a layer that holds a CKwVac front, passes calls on to it and logs them by kind
 * and level. A table made from PlumoVacOps.inc calls the layer's methods with empty arguments
 * while no front is held, and hand-written cases pin the exact text of chosen lines. PlumoVacAlone
 * works without a board, while PlumoVacBoard goes through a front on the virtual board to see
 * successes and refusals. Both read the log back through CLogLines, so a test sets the level and
 * clears earlier lines before it judges a call.
 */
#include "system/output/PlumoVac.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "board/front/KwVac.h"
#include "board/front/KwVacRows.h"
#include "board/tests/BoardLogFixture.h"
#include "board/tests/PrivateRoot.h"
#include "raster/KWFrameBuffer.h"
#include "system/tests/BoardLayerFixture.h"
#include "system/tests/OutputInterfaceTestSupport.h"

using ovrin::plumo::CPlumoVac;

namespace {

// A pointer as the log writes it.
std::string Hex(const void* p)
{
    char sz[32];
    // Sixteen digits with leading zeros, so a null pointer reads 0x0000000000000000 as in the
    // expected lines.
    std::snprintf(sz, sizeof sz, "0x%016llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
    return sz;
}

// A front whose end the test sees.
class CCountedVac : public CKwVac {
public:
    // The counter is held by reference and written in the destructor, so it must be declared
    // before the front that uses it.
    explicit CCountedVac(int& nDeleted) : m_nDeleted(nDeleted) {}
    ~CCountedVac() override { ++m_nDeleted; }

private:
    int& m_nDeleted;
};

class PlumoVacAlone : public ::testing::Test {
protected:
    // Level 4 lets the exits of successful calls through as well, which level 3 holds back.
    void SetUp() override { m_layer.SetLog(4, false); }
    std::vector<std::string> Lines() { return m_log.Of("CPlumoVac"); }

    // Declared before the layer and therefore destroyed after it, so the log capture is still
    // there while the layer ends.
    outputtest::CLogLines m_log;
    CPlumoVac m_layer;
};

// One row of the table as the test calls it: every argument zero or null;
// true when the result is the front's fail value.
struct CRow {
    const char* pszName;
    int nLog;    // 0 entry and exit, 1 exit, 2 exit gated as an entry, 3 none
    // The layer comes in as an argument, so the table can be built once, before any fixture
    // exists.
    std::function<bool(CPlumoVac&)> call;
    size_t nArgs;
};

// Takes the count from the type of the method pointer alone; nothing is called.
template <class R, class... A>
constexpr size_t Arity(R (CPlumoVac::*)(A...))
{
    return sizeof...(A);
}

// The arguments a line shows in its first parentheses; a four-value array
// in braces counts as one, and a null text shows as "(null)".
size_t ShownArgs(std::string strLine)
{
    // The closing bracket of "(null)" would end the count early: "X(1, (null), 2)" would give 2
    // instead of 3. The replacement has no brackets, so the search comes to an end.
    for (size_t p = strLine.find("(null)"); p != std::string::npos; p = strLine.find("(null)"))
        strLine.replace(p, 6, "null");
    const size_t nOpen = strLine.find('(');
    // Empty brackets must be caught here, because the count below starts at one and adds one for
    // each comma.
    if (nOpen == std::string::npos || strLine[nOpen + 1] == ')') return 0;
    size_t n = 1;
    int nDepth = 0;
    // For "GetComposeLayer(1, {1, 2, 3, 4})" the comma after the first 1 raises n to 2, and the
    // three commas inside the braces are passed over at depth 1. The bracket at depth 0 ends the
    // count before the result is reached.
    for (size_t i = nOpen + 1; i < strLine.size(); ++i) {
        const char c = strLine[i];
        if (c == '{') ++nDepth;
        else if (c == '}') --nDepth;
        else if (c == ')' && nDepth == 0) break;
        else if (c == ',' && nDepth == 0) ++n;
    }
    return n;
}

// A {}... makes one empty value for each parameter type: zero, false or null. The signature is
// deduced from the method pointer, so one template serves every row.
template <class R, class... A, class Fail>
bool CallEmpty(CPlumoVac& layer, R (CPlumoVac::*pfn)(A...), Fail fail)
{
    // A void result cannot be compared, so such a row counts as passed once the call returns, and
    // its log lines carry the check.
    if constexpr (std::is_void_v<R>) {
        (layer.*pfn)(A {}...);
        return true;
    } else {
        return (layer.*pfn)(A {}...) == fail();
    }
}

// These three names and the 3 that PV_PASS gives are the values of CRow::nLog, and the switch in
// the row test depends on them.
#define PV_BOTH 0
#define PV_EXIT 1
#define PV_GET 2
// The cast picks one overload by its signature. PARAMS comes with its own brackets, which keeps
// the commas of a parameter list inside one macro argument.
#define PV_ROW(R, NAME, PARAMS, LOG)                                                                         \
    CRow {#NAME, LOG,                                                                                        \
          [](CPlumoVac& layer) {                                                                             \
              return CallEmpty(layer, static_cast<R(CPlumoVac::*) PARAMS>(&CPlumoVac::NAME),                  \
                               [] { return KW_VAC_FAIL(NAME, R); });                                         \
          },                                                                                                 \
          Arity(static_cast<R(CPlumoVac::*) PARAMS>(&CPlumoVac::NAME))},
// The arguments and whatever follows the log kind are dropped, as CallEmpty makes its own values.
#define PV_OP(R, NAME, PARAMS, ARGS, LOG, ...) PV_ROW(R, NAME, PARAMS, LOG)
#define PV_PASS(R, NAME, PARAMS, ARGS) PV_ROW(R, NAME, PARAMS, 3)
// The included list expands to one CRow per entry, so a method added there is tested without a
// change here, apart from the count of rows asserted below.
const std::vector<CRow> s_rows = {
#include "system/output/PlumoVacOps.inc"
};
#undef PV_ROW
#undef PV_OP
#undef PV_PASS
#undef PV_BOTH
#undef PV_EXIT
#undef PV_GET

} // namespace

TEST_F(PlumoVacAlone, ACreatedFrontIsKeptAndOnlyALentOneReplaced)
{
    // The static form accepts a null layer and answers null.
    EXPECT_EQ(CPlumoVac::GetVac(nullptr), nullptr);
    EXPECT_EQ(m_layer.GetVac(), nullptr);
    ASSERT_TRUE(m_layer.CreateVac());
    CKwVac* pOwned = m_layer.GetVac();
    ASSERT_NE(pOwned, nullptr);
    // An owned front blocks both a second create and an attach. Each refusal is logged as an error
    // line that shows the front that stays.
    EXPECT_FALSE(m_layer.CreateVac());
    EXPECT_EQ(m_layer.GetVac(), pOwned);
    int nDeleted = 0;
    CCountedVac lent(nDeleted);
    EXPECT_FALSE(m_layer.AttachVac(&lent));
    EXPECT_EQ(CPlumoVac::GetVac(&m_layer), pOwned);
    EXPECT_EQ(Lines(), (std::vector<std::string> {
                           "0|CreateVac()",
                           "0|CreateVac() = true(" + Hex(pOwned) + ")",
                           "0|CreateVac()",
                           "2|CreateVac() = false(" + Hex(pOwned) + ")",
                           "0|AttachVac(" + Hex(&lent) + ")",
                           "2|AttachVac(" + Hex(&lent) + ") = false(" + Hex(pOwned) + ")",
                       }));
    m_layer.DestroyVac();
    EXPECT_EQ(m_layer.GetVac(), nullptr);

    // The earlier lines are dropped, so the checks on the last line below concern the lent fronts.
    m_log.Clear();
    ASSERT_TRUE(m_layer.AttachVac(&lent));
    CCountedVac second(nDeleted);
    // A lent front gives way to another lent one without a detach between them.
    EXPECT_TRUE(m_layer.AttachVac(&second));
    EXPECT_EQ(m_layer.GetVac(), &second);
    // Destroying the layer's hold on a lent front must forget it without deleting it: both fronts
    // are local objects, and the count stays at 0.
    m_layer.DestroyVac();
    EXPECT_EQ(nDeleted, 0);
    EXPECT_EQ(m_layer.GetVac(), nullptr);
    EXPECT_EQ(Lines().back(), "0|DestroyVac() = End");
    ASSERT_TRUE(m_layer.AttachVac(&lent));
    m_layer.DetachhVac();
    EXPECT_EQ(m_layer.GetVac(), nullptr);
    EXPECT_EQ(Lines().back(), "0|DetachhVac() = End");
    // After a detach even an owned front may come.
    EXPECT_TRUE(m_layer.CreateVac());
    {
        // The holder ends with a lent front still attached, so this scope covers the layer's
        // destructor as well.
        CPlumoVac holder;
        holder.AttachVac(&lent);
    }
    EXPECT_EQ(nDeleted, 0);
}

TEST_F(PlumoVacAlone, EveryRowWritesItsLinesByItsKindAndFailsWithoutAFront)
{
    // The count catches a row lost from or added to the list unnoticed; it has to be changed
    // together with the list.
    ASSERT_EQ(s_rows.size(), 92u);
    for (const CRow& row : s_rows) {
        SCOPED_TRACE(row.pszName);
        m_log.Clear();
        EXPECT_TRUE(row.call(m_layer));
        const std::vector<std::string> lines = Lines();
        // The bracket belongs to the name, so a method whose name merely begins with this one does
        // not match.
        const std::string strCall = std::string(row.pszName) + "(";
        // The count must hold for the entry and for the exit. A row that writes nothing skips this
        // loop and is checked in the default branch.
        for (const auto& line : lines) EXPECT_EQ(ShownArgs(line), row.nArgs) << line;
        switch (row.nLog) {
        case 0:
            ASSERT_EQ(lines.size(), 2u);
            // The two added characters are the level digit and the bar before the text.
            EXPECT_EQ(lines[0].substr(0, strCall.size() + 2), "0|" + strCall);
            // The exit repeats the entry, with the result after it except
            // where the row ends bare.
            EXPECT_EQ(lines[1].substr(0, lines[0].size()), "2|" + lines[0].substr(2));
            break;
        case 1:
        case 2:
            // Kinds 1 and 2 look the same here, since a failing call at level 4 writes its exit in
            // both. Their difference appears when a call succeeds at level 3.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].substr(0, strCall.size() + 2), "2|" + strCall);
            EXPECT_NE(lines[0].find(") = "), std::string::npos);
            break;
        default: EXPECT_TRUE(lines.empty());
        }
    }
}

TEST_F(PlumoVacAlone, WithoutAFrontTheFrontsFailValuesAndFailureLines)
{
    // Without a front these four values are left as they are, so the line for GetComposeLayer
    // shows the caller's own numbers.
    int32_t codes[4] = {1, 2, 3, 4};
    const int32_t layers[4] = {5, 6, 7, 8};
    const struct {
        // Results are turned into text so that integers, floats, pointers and void calls fit one
        // table. A false bool therefore reads "0" in the results although its log line may say
        // "false".
        std::function<std::string()> call;    // the result as text
        std::vector<std::string> lines;
    } cases[] = {
        {[&] { return std::to_string(m_layer.AddScrollData2(0, 1, nullptr, nullptr)); },
         {"0|AddScrollData2(0, 1, 0x0000000000000000, 0x0000000000000000)",
          "2|AddScrollData2(0, 1, 0x0000000000000000, 0x0000000000000000) = -1"}},
        {[&] { return std::to_string(m_layer.DeleteAllScroll2(3)); },
         {"0|DeleteAllScroll2(3)", "2|DeleteAllScroll2(3) = -1"}},
        {[&] { return std::to_string(m_layer.Sound_AudioSet(0, 1, 2, u"a.wav", 30, 1)); },
         {"0|Sound_AudioSet(0, 1, 2, a.wav, 30, 1)", "2|Sound_AudioSet(0, 1, 2, a.wav, 30, 1) = -2147467259"}},
        {[&] { return std::to_string(m_layer.Sound_GetAudioDuration(0, 1, 2)); },
         {"0|Sound_GetAudioDuration(0, 1, 2)", "2|Sound_GetAudioDuration(0, 1, 2) = 0"}},
        {[&] { return std::to_string(m_layer.Sound_SetAudioVolume(1, 0, 0.5f)); },
         {"0|Sound_SetAudioVolume(1, 0, 0.500000)", "2|Sound_SetAudioVolume(1, 0, 0.500000) = 0.000000"}},
        {[&] { return std::to_string(m_layer.ScrollChangeSpeed2(1, 2, 1.5f, 0)); },
         {"0|ScrollChangeSpeed2(1, 2, 1.500000, 0)", "2|ScrollChangeSpeed2(1, 2, 1.500000, 0) = false"}},
        {[&] { return std::to_string(m_layer.Set3DPBufMode(true)); },
         {"0|Set3DPBufMode(true)", "2|Set3DPBufMode(true)"}},
        {[&] { return std::to_string(m_layer.Set3DPBufFrameMode(false)); },
         {"0|Set3DPBufFrameMode(false)", "2|Set3DPBufFrameMode(false)"}},
        {[&] { return m_layer.SetRenderSize(0, 1920, 1080), std::string("void"); },
         {"0|SetRenderSize(0, 1920, 1080)", "2|SetRenderSize(0, 1920, 1080) = END"}},
        {[&] { return std::to_string(m_layer.SetImageBuffer(2, nullptr)); },
         {"2|SetImageBuffer(2, 0x0000000000000000) = 0"}},
        {[&] { return Hex(m_layer.BgCap_GetBuffer(1)); }, {"2|BgCap_GetBuffer(1) = 0x0000000000000000"}},
        {[&] { return std::to_string(m_layer.GetComposeLayer(1, codes)); },
         {"2|GetComposeLayer(1, {1, 2, 3, 4}) = false"}},
        {[&] { return std::to_string(m_layer.SetComposeLayer(1, layers)); },
         {"0|SetComposeLayer(1, {5, 6, 7, 8})", "2|SetComposeLayer(1, {5, 6, 7, 8}) = false"}},
        {[&] { return std::to_string(m_layer.GetGenlockSource()); }, {"2|GetGenlockSource() = 0"}},
        {[&] { return Hex(m_layer.GetDriverName()); }, {"2|GetDriverName() = (null)"}},
        {[&] { return std::to_string(m_layer.SetOutputNextSameOa(true)); },
         {"0|SetOutputNextSameOa(true)", "2|SetOutputNextSameOa(true) = 0"}},
        {[&] { return std::to_string(m_layer.GetSystemFrameCounter(0)); }, {}},
        {[&] {
             // The numbers run upwards without a repeat, so two arguments exchanged on the way
             // would show in the line. The colour is written as eight hexadecimal digits.
             return std::to_string(m_layer.SetSlideAll(0, 1, nullptr, 2, 3, nullptr, 4, 5, 6, nullptr, 7, 8, 9, 10, 11,
                                                       12, 13, 14, 15, 16, 17, 18, 19, 0x00FF8000u, 20));
         },
         {"0|SetSlideAll(0, 1, 0x0000000000000000, 2, 3, 0x0000000000000000, 4, 5, 6, 0x0000000000000000, 7, 8, 9, "
          "10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 00FF8000, 20)",
          "2|SetSlideAll(0, 1, 0x0000000000000000, 2, 3, 0x0000000000000000, 4, 5, 6, 0x0000000000000000, 7, 8, 9, "
          "10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 00FF8000, 20) = false"}},
    };
    const std::vector<std::string> results = {
        "-1", "-1", "-2147467259", "0", "0.000000", "0", "0", "0", "void",
        "0", Hex(nullptr), "0", "0", "0", Hex(nullptr), "0", "0", "0",
    };
    // Cases and results are paired by position, so unequal lengths must stop the test before the
    // loop indexes both.
    ASSERT_EQ(std::size(cases), results.size());
    for (size_t n = 0; n < results.size(); ++n) {
        SCOPED_TRACE(n);
        m_log.Clear();
        EXPECT_EQ(cases[n].call(), results[n]);
        EXPECT_EQ(Lines(), cases[n].lines);
    }
    // A front without a board answers the same values.
    CKwVac unready;
    ASSERT_TRUE(m_layer.AttachVac(&unready));
    EXPECT_EQ(m_layer.AddScrollData2(0, 1, nullptr, nullptr), -1);
    // 0x80004005 read as a signed 32-bit value is -2147467259, the number in the table above.
    EXPECT_EQ(m_layer.Sound_AudioSet(0, 1, 2, u"a.wav", 30, 1), int32_t(0x80004005u));
    EXPECT_FALSE(m_layer.CaptureFrame(0, nullptr));
    // The front is local and the layer belongs to the fixture, which lives longer; without the
    // detach the layer would keep a pointer to a dead front.
    m_layer.DetachhVac();
}

// The board front on the virtual board (one card).
class PlumoVacBoard : public CBoardLayerTest {
protected:
    std::vector<std::string> Lines() { return m_log.Of("CPlumoVac"); }

    outputtest::CLogLines m_log;
};

TEST_F(PlumoVacBoard, LevelsGateEntriesSuccessesAndFailures)
{
    // Level 4 shows entries and successful exits. Level 3 drops such exits, except the single line
    // of GetDriverName, which is gated as an entry. At level 2 calls that succeed write nothing.
    const struct {
        int nLevel;
        std::vector<std::string> lines;
    } cases[] = {
        {4, {"0|SetRenderSize(0, 1920, 1080)", "0|SetRenderSize(0, 1920, 1080) = END", "0|GetDriverName() = X.mio"}},
        {3, {"0|SetRenderSize(0, 1920, 1080)", "0|GetDriverName() = X.mio"}},
        {2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nLevel);
        m_layer.SetLog(c.nLevel, false);
        m_log.Clear();
        m_layer.SetRenderSize(0, 1920, 1080);
        EXPECT_EQ(std::u16string(m_layer.GetDriverName()), u"X.mio");
        // Per-frame reads stay silent at every level.
        m_layer.GetSystemFrameCounter(0);
        m_layer.GetTimeClockMili(0);
        EXPECT_EQ(Lines(), c.lines);
    }
    // A sound the board refuses (it keeps ten a channel): its exit is an
    // error line from level 3.
    for (const int nLevel : {3, 4}) {
        SCOPED_TRACE(nLevel);
        m_layer.SetLog(nLevel, false);
        m_log.Clear();
        // The sounds of a channel are numbered 0 to 9, so 10 is the first one refused.
        const int32_t nResult = m_layer.Sound_AudioSet(0, 0, 10, u"x.wav", 0, 1);
        ASSERT_NE(nResult, 0);
        EXPECT_EQ(Lines(), (std::vector<std::string> {"0|Sound_AudioSet(0, 0, 10, x.wav, 0, 1)",
                                                      "2|Sound_AudioSet(0, 0, 10, x.wav, 0, 1) = " +
                                                          std::to_string(nResult)}));
    }
}

TEST_F(PlumoVacBoard, ResultsAndOutParametersPassThroughUnchanged)
{
    m_layer.SetLog(4, false);
    const int32_t set[4] = {3, 2, 1, 0};
    ASSERT_TRUE(m_layer.SetComposeLayer(0, set));
    // The start values differ from those set, so a call that wrote nothing back would be seen.
    int32_t got[4] = {-1, -1, -1, -1};
    m_log.Clear();
    ASSERT_TRUE(m_layer.GetComposeLayer(0, got));
    EXPECT_EQ(std::vector<int32_t>(got, got + 4), std::vector<int32_t>(set, set + 4));
    // The braces hold the values read, not the -1 passed in, which shows that the line is written
    // after the front has filled the array.
    EXPECT_EQ(Lines(), (std::vector<std::string> {"0|GetComposeLayer(0, {3, 2, 1, 0}) = true"}));
    uint64_t nCounter = 99;
    // The layer is compared with its own front called directly. These calls agree only while the
    // counter stands still between them.
    EXPECT_EQ(m_layer.GetSystemFrameCounter(0, &nCounter), m_layer.GetVac()->GetSystemFrameCounter(0, &nCounter));
    EXPECT_EQ(m_layer.GetSystemFrameCounter(0), nCounter);
}
