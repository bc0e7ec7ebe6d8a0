// The property panel's members on documents built here with the real
// controller: the value decoding and journal line, the one attribute each
// id reaches (everything else read back unchanged), locks, ruby numbers,
// single-object kinds and the ratio-keeping ids.
#include "engine/command/CptDrawCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawLogo.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/objects/CptDrawText.h"
#include "engine/objects/CptDrawTimer.h"
#include "engine/objects/CptDrawVideo.h"
#include "engine/primitives/DrawRuby.h"
#include "engine/tests/CptDrawTextFixture.h"
#include "engine/tests/LayerDocFixture.h"
#include "engine/tests/LogLines.h"

namespace {

class CommandProperty : public CptDrawTextFixture {
protected:
    void SetUp() override
    {
        // Overriding SetUp hides the text fixture's own, so it is called by hand before the
        // document is built.
        CptDrawTextFixture::SetUp();
        MakeDocument(doc, 1);
    }
    // Adds the object to the layer and selects it alone (bAdd: beside the
    // selection).
    template <typename T>
    T* Add(T* p, bool bAdd = false)
    {
        doc.GetLayer(0)->AddObject(p);
        // Ids follow the position on the layer: the first object gets 5000, the second 5001.
        const UINT id = UINT(5000 + doc.GetLayer(0)->GetObjectMax() - 1);
        // The selection array is edited directly. Without bAdd the new object replaces the
        // selection, so a test can add a second object and address it alone.
        if (!bAdd) doc.GetActiveObjectArray().clear();
        doc.GetActiveObjectArray().push_back(id);
        return p;
    }
    CCptDrawText* AddText(const std::u16string& s)
    {
        auto* t = new CCptDrawText;
        TypeText(*t, s);
        // Typing comes first, then edit mode ends, then the position is set and Create runs; the
        // bold test below builds its text in the same order.
        t->SetEdit(0);
        t->SetBasePos(100, 200);
        t->Create();
        return Add(t);
    }
    static std::vector<std::u16string> Journal(const CLogLines& log) { return CommandJournal(log); }
    // The text attributes the tests read back, so one id changing another
    // attribute shows.
    static std::vector<double> Snapshot(CCptDrawText* t)
    {
        // The positions matter: the text id table refers to them by index, with 0 for direction, 1
        // for mirror, 5 for slant, and 6 and 7 for the width and height percentages. A new
        // attribute belongs at the end.
        return {double(t->GetDir()),         double(t->GetMirror()),        double(t->GetJustified()),
                double(t->GetLineSpace()),   t->GetRotationAngle(),         t->GetDistortX(),
                t->GetCaretFontWidthPer(),   t->GetCaretFontHeightPer(),    double(t->GetCaretFontBold()),
                double(t->GetCaretFontProp()), double(t->GetFittingMode()), t->GetTextBoxLeft(),
                t->GetTextBoxRight(),        double(t->GetVisible()),       double(t->GetCopyMode())};
    }
    CCptDrawCommand cmd;
    CLayerCtrl& doc = *cmd.GetLayerCtrl();
};

// One field per kind of value, so a table row can state a kind and fill in the field that kind
// reads.
struct Value {
    int nKind;
    int n = 0;
    double d = 0;
    std::u16string s {};
    uint64_t q = 0;
    // Returns an address inside this object, so the Value must outlive the call that receives it.
    // It is not const, which is why the loops copy their rows out of the const tables.
    void* Ptr()
    {
        // Kinds 1 and 2 share the int; kinds 3, 4 and 5 take the double, the UTF-16 text and the
        // 64-bit number.
        switch (nKind) {
        case 3: return &d;
        case 4: return s.data();
        case 5: return &q;
        default: return &n;
        }
    }
};

} // namespace

// One value is read two ways. With kind 1, 5 reads as BOOL 5 but as int 1; with kind 2, 3 reads as
// BOOL 1 and int 3. The text "12abc" is not TRUE, so its BOOL is 0 while its int is 12. For kind
// 5, 4294967303 is 2^32 + 7 and its low half gives 7, though the journal keeps the full number.
TEST_F(CommandProperty, EachKindDecodesIntoTheReadingsAndItsJournalLine)
{
    // Common id 1 takes the BOOL reading (Visible), id 3 the int reading
    // (CopyMode).
    const struct {
        const char* what;
        Value v;
        int nVisible, nCopyMode;
        std::u16string line;  // of the id-3 call
    } cases[] = {
        {"kind 1 passes its int unchanged as BOOL", {1, 5}, 5, 1, u"SetActivePropertyCommon(3, 1, TRUE)"},
        {"kind 2 normalises the BOOL reading", {2, 3}, 1, 3, u"SetActivePropertyCommon(3, 2, 3)"},
        {"kind 3 below a half", {3, 0, 0.4}, 0, 0, u"SetActivePropertyCommon(3, 3, 0.400000)"},
        {"kind 3 halves away from zero", {3, 0, -2.5}, 1, -3, u"SetActivePropertyCommon(3, 3, -2.500000)"},
        {"kind 4 TRUE ignoring case", {4, 0, 0, u"true"}, 1, 0, u"SetActivePropertyCommon(3, 4, \"true\")"},
        {"kind 4 leading digits", {4, 0, 0, u"12abc"}, 0, 12, u"SetActivePropertyCommon(3, 4, \"12abc\")"},
        {"kind 4 quotes doubled", {4, 0, 0, u"7\"x"}, 0, 7, u"SetActivePropertyCommon(3, 4, \"7\"\"x\")"},
        {"kind 5 low 32 bits", {5, 0, 0, u"", (uint64_t(1) << 32) + 7}, 1, 7,
         u"SetActivePropertyCommon(3, 5, 4294967303)"},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        MakeDocument(doc, 1);
        CTestBlock* b = Add(Block(4, 0, 0, 10, 10));
        CLogLines log;
        // The same value goes through both ids. The id-3 call comes second, so its journal line is
        // lines[1].
        cmd.SetActivePropertyCommon(1, c.v.nKind, c.v.Ptr());
        cmd.SetActivePropertyCommon(3, c.v.nKind, c.v.Ptr());
        EXPECT_EQ(b->GetVisible(), c.nVisible);
        EXPECT_EQ(b->GetCopyMode(), c.nCopyMode);
        const auto lines = Journal(log);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], c.line);
    }
}

TEST_F(CommandProperty, KindsZeroAndOutsideTheTable)
{
    CTestBlock* b = Add(Block(4, 0, 0, 10, 10));
    // A start value other than 0 and 9 separates the three outcomes: untouched stays 4, kind 0
    // gives 0, and a stray write of n would give 9.
    b->SetCopyMode(4);
    CLogLines log;
    int n = 9;
    EXPECT_EQ(cmd.SetActivePropertyCommon(3, 7, &n), 0);
    EXPECT_EQ(cmd.SetActivePropertyCommon(3, -1, &n), 0);
    EXPECT_EQ(b->GetCopyMode(), 4);
    // Kind 0 carries no value, so a null pointer is accepted, the property becomes 0, and the
    // journal line ends after the kind.
    cmd.SetActivePropertyCommon(3, 0, nullptr);
    EXPECT_EQ(b->GetCopyMode(), 0);
    const auto lines = Journal(log);
    ASSERT_EQ(lines.size(), 3u);
    char buf[64];
    // The journal's pointer form: sixteen upper-case hex digits.
    std::snprintf(buf, sizeof buf, "SetActivePropertyCommon(3, 7, %016llX)",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&n)));
    EXPECT_EQ(lines[0], std::u16string(buf, buf + std::strlen(buf)));
    EXPECT_EQ(lines[2], u"SetActivePropertyCommon(3, 0)");
}

TEST_F(CommandProperty, CommonWithNothingSelectedAnswersZero)
{
    // No object has been added, so the selection is empty.
    int n = 1;
    EXPECT_EQ(cmd.SetActivePropertyCommon(1, 2, &n), 0);
}

TEST_F(CommandProperty, TextIdsReachOneAttributeEach)
{
    const struct {
        const char* what;
        int nID;
        Value v;
        // A row names the one position expected to change; the other positions must read back as
        // they were before the call.
        size_t nIndex;  // into Snapshot
        double dExpected;
    } cases[] = {
        {"direction from the int reading", 4, {1, 1}, 0, 1},
        {"mirror from a normalised BOOL", 6, {2, 3}, 1, 1},
        {"one value, both percentages (width)", 33, {3, 0, 80.0}, 6, 80},
        {"one value, both percentages (height)", 33, {3, 0, 80.0}, 7, 80},
        {"slant in degrees", 17, {3, 0, 45.0}, 5, 0.99999867},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        MakeDocument(doc, 1);
        CCptDrawText* t = AddText(u"AB");
        // Taken before the command, then patched with the expected change, so the loop below
        // checks the whole list rather than one value.
        std::vector<double> expected = Snapshot(t);
        expected[c.nIndex] = c.dExpected;
        // Id 33 writes width and height together, so both positions are patched whichever of the
        // two the row names.
        if (c.nID == 33) expected[6] = expected[7] = c.dExpected;
        cmd.SetActivePropertyText(c.nID, c.v.nKind, c.v.Ptr());
        const std::vector<double> got = Snapshot(t);
        // The slant is stored as a tangent. The expected 0.99999867 is tan(45 * 3.14159 / 180),
        // about 1.3e-6 below 1, so with this tolerance an exact 1 would fail.
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-6) << i;
    }
}

TEST_F(CommandProperty, FontNameSetsProportionalFromTheAutoList)
{
    const std::string path = ::testing::TempDir() + "autoprop.txt";
    // The temporary stream is destroyed at the end of this statement, which closes and flushes the
    // file before it is loaded.
    std::ofstream(path) << "Prop Font\r\n";
    // The font list is static and outlives the test, hence the second load at the end.
    CCptDrawCommand::s_fonts.LoadAutoPropFontList(CString(path.c_str()));
    std::remove(path.c_str());
    for (const auto& [name, prop] : {std::pair<std::u16string, int>{u"Prop Font", 1}, {u"Plain Font", 0}}) {
        MakeDocument(doc, 1);
        CCptDrawText* t = AddText(u"AB");
        CLogLines log;
        // The command takes a non-const pointer, so the text is passed from a copy that may be
        // written to.
        std::u16string s = name;
        cmd.SetActivePropertyText(9, 4, s.data());
        EXPECT_EQ(std::u16string(t->GetCaretFontName()), name);
        EXPECT_EQ(t->GetCaretFontProp(), prop);
        EXPECT_EQ(Journal(log).at(0), u"SetActivePropertyText(9, 4, \"" + name + u"\")");
    }
    CCptDrawCommand::s_fonts.LoadAutoPropFontList(u"");
}

TEST_F(CommandProperty, BoxWidthKeepsTheEdgeOfTheTargetsBoxType)
{
    // The box starts at 100 to 300 and is given a width of 400. Type 1 keeps the left edge (100 to
    // 500), type 5 keeps the centre at 200 (0 to 400), and type 9 keeps the right edge (-100 to
    // 300).
    const struct {
        int nType;
        double dLeft, dRight;
    } cases[] = {{1, 100, 500}, {5, 0, 400}, {9, -100, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nType);
        MakeDocument(doc, 1);
        CCptDrawText* t = AddText(u"AB");
        t->SetTextBoxType(c.nType);
        t->SetTextBoxLeft(100), t->SetTextBoxRight(300), t->SetTextBoxTop(10), t->SetTextBoxBottom(60);
        double d = 400;
        cmd.SetActivePropertyFitting(18, 3, &d);
        EXPECT_DOUBLE_EQ(t->GetTextBoxLeft(), c.dLeft);
        EXPECT_DOUBLE_EQ(t->GetTextBoxRight(), c.dRight);
        // The width id must leave the vertical edges alone.
        EXPECT_DOUBLE_EQ(t->GetTextBoxTop(), 10);
        EXPECT_DOUBLE_EQ(t->GetTextBoxBottom(), 60);
    }
}

TEST_F(CommandProperty, RubyNumbersAddressTheDefaultsAndRuns)
{
    CCptDrawText* t = AddText(u"ABCD");
    ASSERT_EQ(t->AddRuby(0, 1, u"a"), 1);
    ASSERT_EQ(t->AddRuby(2, 3, u"c"), 1);
    ASSERT_EQ(t->GetRubyCount(), 2);
    // The defaults and both runs start at 0.5, so a changed one stands out from one that was left
    // alone.
    t->SetRubyDefaultAutoFontSize(0.5);
    t->GetDrawRuby(0)->SetAutoFontSize(0.5);
    t->GetDrawRuby(1)->SetAutoFontSize(0.5);
    // Number 0 addresses the text's ruby defaults and number k addresses run k - 1, so this list
    // reaches the defaults and the second run and passes over the first. The 1.5 passed in reads
    // back as 1.0.
    std::vector<UINT> numbers = {0, 2};
    double d = 1.5;
    cmd.SetActivePropertyRuby(numbers, 4, 3, &d);
    EXPECT_EQ(t->GetRubyDefaultAutoFontSize(), 1.0);
    EXPECT_EQ(t->GetDrawRuby(0)->GetAutoFontSize(), 0.5);
    EXPECT_EQ(t->GetDrawRuby(1)->GetAutoFontSize(), 1.0);

    // An empty list is journaled and changes nothing.
    std::vector<UINT> none;
    CLogLines log;
    EXPECT_EQ(cmd.SetActivePropertyRuby(none, 4, 3, &d), 0);
    EXPECT_EQ(Journal(log).size(), 1u);

    // A number beyond the runs stops the list without an exception; the
    // runs before it keep their change.
    std::vector<UINT> beyond = {1, 5, 2};
    int n = 7;
    // Starts at -1 so that the 0 below is known to come from the call.
    int nResult = -1;
    EXPECT_NO_THROW(nResult = cmd.SetActivePropertyRuby(beyond, 1, 2, &n));
    EXPECT_EQ(nResult, 0);
    EXPECT_EQ(t->GetDrawRuby(0)->GetPosition(), 7);
    EXPECT_NE(t->GetDrawRuby(1)->GetPosition(), 7);
}

TEST_F(CommandProperty, LockTwoKeepsEveryMemberOff)
{
    CCptDrawText* t = AddText(u"AB");
    // Gives number 1 a real run to address, so the refusal below comes from the lock and not from
    // a missing run.
    ASSERT_EQ(t->AddRuby(0, 1, u"a"), 1);
    t->SetLock(2);
    const std::vector<double> before = Snapshot(t);
    const double dRubySize = t->GetDrawRuby(0)->GetAutoFontSize();
    int n = 1;
    double d = 0.25;
    std::vector<UINT> numbers = {0, 1};
    cmd.SetActivePropertyText(4, 2, &n);
    cmd.SetActivePropertyText(33, 3, &d);
    cmd.SetActivePropertyFitting(1, 2, &n);
    EXPECT_EQ(cmd.SetActivePropertyRuby(numbers, 4, 3, &d), 0);
    cmd.SetActivePropertyCommon(3, 2, &n);
    EXPECT_EQ(Snapshot(t), before);
    EXPECT_EQ(t->GetDrawRuby(0)->GetAutoFontSize(), dRubySize);

    MakeDocument(doc, 1);
    auto* timer = Add(new CCptDrawTextTimer);
    timer->SetLock(2);
    const int nDay = timer->GetDispDay(0);
    // The opposite of the current state, so a write that slipped past the lock would show whatever
    // the timer starts with.
    int nFlip = nDay ? 0 : 1;
    EXPECT_EQ(cmd.SetActivePropertyTimer(10, 2, &nFlip), 0);
    EXPECT_EQ(timer->GetDispDay(0), nDay);
    // Added without bAdd, so the logo replaces the timer as the selection.
    auto* logo = Add(new CCptDrawLogo);
    logo->SetLock(2);
    // The object's own setters still work under lock 2, as the 100 read back below shows; it is
    // the property command that respects the lock.
    logo->SetLogoW(100), logo->SetLogoH(100);
    d = 525;
    EXPECT_EQ(cmd.SetActivePropertyLogo(5, 3, &d), 0);
    EXPECT_EQ(logo->GetLogoW(), 100);
}

TEST_F(CommandProperty, TimerDigitsTakeTheBoolReadingInTheirOrder)
{
    auto* t = Add(new CCptDrawTextTimer);
    int n = 5;
    // Compared with what RenewActiveObject itself answers, so the test does not fix a number for
    // the result.
    EXPECT_EQ(cmd.SetActivePropertyTimer(10, 2, &n), doc.RenewActiveObject(1));
    EXPECT_EQ(t->GetDispDay(0), 1);
    // Same digit and same 5, but kind 1 passes it unchanged where kind 2 made it 1.
    cmd.SetActivePropertyTimer(10, 1, &n);
    EXPECT_EQ(t->GetDispDay(0), 5);
    n = 1;
    // The ids run against the digit index: id 10 reaches digit 0 and id 8 reaches digit 2.
    cmd.SetActivePropertyTimer(8, 2, &n);
    EXPECT_EQ(t->GetDispDay(2), 1);
    cmd.SetActivePropertyTimer(11, 2, &n);
    EXPECT_EQ(t->GetDispDayUnit(), 1);
    cmd.SetActivePropertyTimer(24, 2, &n);  // millisecond has no unit flag
    EXPECT_EQ(t->GetDispMillisecond(2), 1);
    cmd.SetActivePropertyTimer(27, 2, &n);
    EXPECT_EQ(t->GetZeroDay(2), 1);
    // The period start keeps the full 64 bits; cut to the int reading, this value would be 7.
    uint64_t q = (uint64_t(1) << 32) + 7;
    cmd.SetActivePropertyTimer(6, 5, &q);
    EXPECT_EQ(t->GetDispPeriodStart(), q);
}

TEST_F(CommandProperty, LogoWidthFollowsTheReferenceAspect)
{
    auto* l = Add(new CCptDrawLogo);
    // A square start shows that the present shape is not used: keeping 1:1 would give a height of
    // 525, but 110 is expected, from a fixed 525 to 110 proportion.
    l->SetLogoW(100), l->SetLogoH(100);
    double d = 525.0;
    cmd.SetActivePropertyLogo(5, 3, &d);
    EXPECT_DOUBLE_EQ(l->GetLogoW(), 525);
    EXPECT_DOUBLE_EQ(l->GetLogoH(), 110);
}

TEST_F(CommandProperty, UnlistedAndRatioIdsWithNothingToDivideByChangeNothing)
{
    auto* v = Add(new CCptDrawVideo);
    v->SetVideoWidth(30), v->SetVideoHeight(40);
    double d = 77;
    // An id outside the table changes neither size, yet the call still answers with the result of
    // a renewal.
    EXPECT_EQ(cmd.SetActivePropertyVideo(99, 3, &d), doc.RenewActiveObject(0));
    EXPECT_EQ(v->GetVideoWidth(), 30);
    EXPECT_EQ(v->GetVideoHeight(), 40);

    MakeDocument(doc, 1);
    auto* t = Add(new CCptDrawTextTimer);
    // Keeping the ratio means dividing by the old width. With a width of 0 that is impossible, so
    // both scales stay as they are.
    t->SetScaleW(0), t->SetScaleH(50);
    EXPECT_EQ(cmd.SetActivePropertyTxtTimer(8, 3, &d), doc.RenewActiveObject(1));
    EXPECT_EQ(t->GetScaleW(), 0);
    EXPECT_EQ(t->GetScaleH(), 50);
    // With a width to divide by, 20 becomes 77 and the height follows in proportion: 50 * 77 / 20
    // = 192.5.
    t->SetScaleW(20);
    cmd.SetActivePropertyTxtTimer(8, 3, &d);
    EXPECT_DOUBLE_EQ(t->GetScaleW(), 77);
    EXPECT_DOUBLE_EQ(t->GetScaleH(), 50 * 77 / 20.0);
}

TEST_F(CommandProperty, SingleObjectMembersRefuseSeveralObjects)
{
    auto* a = Add(new CCptDrawMovie);
    // Added beside the first movie, so two objects are selected.
    auto* b = Add(new CCptDrawMovie, true);
    const int nLoop = a->GetMovieLoopCnt();
    // Taken relative to the current count, so the new value differs from it whatever the default
    // is.
    int n = nLoop + 3;
    EXPECT_EQ(cmd.SetActivePropertyMovie(1, 2, &n), 0);
    EXPECT_EQ(a->GetMovieLoopCnt(), nLoop);
    EXPECT_EQ(b->GetMovieLoopCnt(), nLoop);
    // Deselects the second movie. The same call now succeeds, which shows that the number of
    // selected objects was the cause of the refusal.
    doc.GetActiveObjectArray().pop_back();
    cmd.SetActivePropertyMovie(1, 2, &n);
    EXPECT_EQ(a->GetMovieLoopCnt(), nLoop + 3);
}

TEST_F(CommandProperty, PolyIdTwoAddsAVertex)
{
    auto* p = new CCptDrawPolyline;
    // Three vertices to start with, so a successful insertion makes four.
    for (const CDblPoint& pt : {CDblPoint{0, 0}, CDblPoint{10, 0}, CDblPoint{20, 20}}) p->Add(pt);
    p->SetSelect(2);
    p->Create();
    Add(p);
    int n = 0;
    EXPECT_EQ(cmd.SetActivePropertyPoly(2, 0, &n), 1);
    EXPECT_EQ(p->GetSize(), 4);
    p->SetLock(2);
    // Under lock 2 the command answers 0 and the vertex count stays at four.
    EXPECT_EQ(cmd.SetActivePropertyPoly(2, 0, &n), 0);
    EXPECT_EQ(p->GetSize(), 4);
}

namespace {

// The drawn text: its size, its pixels and how much of it is inked.
struct CDrawnText {
    DWORD nWidth = 0, nHeight = 0;
    std::vector<DWORD> pixels;
    // Counts pixels whose top byte is not zero, so a faintly covered edge pixel weighs as much as
    // a solid one.
    size_t Ink() const
    {
        return size_t(std::count_if(pixels.begin(), pixels.end(), [](DWORD c) { return (c >> 24) != 0; }));
    }
    // Compares width, height and pixels. Two empty pictures would be equal, so the test first
    // makes sure that the plain one has ink.
    bool operator==(const CDrawnText&) const = default;
};

// Copies the pixels out, so a picture can still be compared after later commands have redrawn the
// text.
CDrawnText Drawn(CCptDrawText* t)
{
    CKWFrameBuffer* pFb = t->GetFrameBuffer();
    CDrawnText d;
    d.nWidth = pFb->GetWidth();
    d.nHeight = pFb->GetHeight();
    // Without a buffer the pixel list stays empty and Ink gives 0.
    if (pFb->GetBufferDWord() != nullptr)
        d.pixels.assign(pFb->GetBufferDWord(), pFb->GetBufferDWord() + size_t(d.nWidth) * d.nHeight);
    return d;
}

} // namespace

// The bold check of the property page on a selected text, both ways and
// from every start (plain, bold as a whole, typed bold at the caret), with
// and without sub-pixel drawing: bold draws with more ink, and taking it
// off gives back the plain picture byte for byte.
TEST_F(CommandProperty, BoldCheckRedrawsTheTextBoldAndPlainAgain)
{
    // TypedBold sets bold before the letters are typed, BoldWhole after editing has ended.
    enum class EStart { Plain, BoldWhole, TypedBold };
    // A face drawn bold by emboldening its outlines and one with a bold
    // face of its own.
    for (const std::u16string& strFont : {std::u16string(u"ＭＳ Ｐゴシック"), std::u16string(u"DejaVu Sans")})
        for (const int nDrawMode : {1, 0})
            for (const EStart eStart : {EStart::Plain, EStart::BoldWhole, EStart::TypedBold}) {
                SCOPED_TRACE(CString(strFont.c_str()).ToUtf8() + " draw mode " + std::to_string(nDrawMode) +
                             " start " + std::to_string(int(eStart)));
                std::u16string strName = strFont;
                // The plain picture: the same letters typed plain.
                MakeDocument(doc, 1);
                CCptDrawText* pPlain = AddText(u"KWKW");
                pPlain->SetTextDrawMode(nDrawMode);
                // AddText has already created the text, so the face is set through the font
                // command, whereas the text under test gets its face before typing.
                cmd.SetActivePropertyText(9, 4, strName.data());
                const CDrawnText plain = Drawn(pPlain);
                ASSERT_GT(plain.Ink(), 0u);

                MakeDocument(doc, 1);
                auto* t = new CCptDrawText;
                t->SetTextDrawMode(nDrawMode);
                t->SetCaretFontName(strName.c_str());
                if (eStart == EStart::TypedBold) t->SetCaretFontBold(1);
                TypeText(*t, u"KWKW");
                t->SetEdit(0);
                t->SetBasePos(100, 200);
                if (eStart == EStart::BoldWhole) t->SetCaretFontBold(1);
                t->Create();
                Add(t);
                if (eStart == EStart::Plain) {
                    // Confirms that the two ways of building the text give the same picture;
                    // otherwise the comparisons with plain below would prove nothing.
                    ASSERT_TRUE(Drawn(t) == plain);
                }
                // The first step reverses the starting state. From a plain start the second step
                // sets bold again, which must not change the picture; from a bold start the steps
                // simply alternate.
                const int steps[] = {eStart == EStart::Plain ? 1 : 0, 1, 0, 1, 0};
                std::optional<CDrawnText> bold;
                for (const int nBold : steps) {
                    SCOPED_TRACE(nBold);
                    Value v{2, nBold};
                    cmd.SetActivePropertyText(1, v.nKind, v.Ptr());
                    EXPECT_EQ(t->GetCaretFontBold(), nBold);
                    const CDrawnText now = Drawn(t);
                    if (nBold == 0) {
                        EXPECT_TRUE(now == plain) << now.Ink() << " inked, plain " << plain.Ink();
                        continue;
                    }
                    EXPECT_GT(now.Ink(), plain.Ink());
                    // Bold must look the same each time it comes back, so emboldening that added
                    // up from step to step would fail here.
                    if (bold) {
                        EXPECT_TRUE(now == *bold);
                    }
                    bold = now;
                }
            }
}
