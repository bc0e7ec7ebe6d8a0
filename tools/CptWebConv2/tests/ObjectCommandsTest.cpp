/*
 * Runs the object commands of a channel and reads their effect back from the engine's objects, the
 * render order and the journal. CFields lays out a command's body, Packet puts the header in
 * front, and the fixture's Run checks the packet and calls the handler directly, so most tests
 * need no server thread. SetUp builds the same small caption for each test and then clears the
 * render list and the layer marks, so that what a test sees comes from its own commands. A second
 * fixture adds picture files and an image cache folder for the texture commands. The last test
 * instead starts the server and sends packets to two channels, using promises to hold one render
 * while the other channel works.
 */
#include "tools/CptWebConv2/ObjectCommands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <string>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawText.h"
#include "engine/scenestore/CashCollection.h"
#include "tools/CptWebConv2/ObjectBrushes.h"
#include "tools/CptWebConv2/ServerChannels.h"
#include "tools/CptWebConv2/tests/ObjectTestSupport.h"

namespace {

using namespace std::chrono_literals;

using cptwebconv2test::CFields;

std::vector<uint8_t> Packet(int nChannel, int nCommand, const std::vector<uint8_t>& st)
{
    std::vector<uint8_t> p(12);
    // The length counts the channel, the command and the body but not itself: a body of 1044 bytes
    // gives 1052 in a packet of 1056.
    const int32_t h[3] = {int32_t(st.size() + 8), nChannel, nCommand};
    std::memcpy(p.data(), h, 12);
    p.insert(p.end(), st.begin(), st.end());
    return p;
}

class CLines : public IJournalList {
public:
    int GetCount() const override { return int(lines.size()); }
    void DeleteFirst() override { lines.erase(lines.begin()); }
    // Cuts the first 24 bytes of a line, so that the expected texts can begin with the command's
    // own words. A line shorter than that would make substr throw.
    void Append(const CString& s) override { lines.push_back(s.ToUtf8().substr(24)); }
    std::vector<std::string> lines;
};

uint32_t Solid(const _KWK_BRUSH& b)
{
    // The first byte goes to the top, so a colour sent as 0x800000FF compares equal to bytes 0x80,
    // 0, 0, 0xFF.
    return uint32_t(b.solid[0]) << 24 | uint32_t(b.solid[1]) << 16 | uint32_t(b.solid[2]) << 8 | b.solid[3];
}

// Objects that count their renders in the order they happen.
template <typename T>
class CCounted : public T {
public:
    // Keeps a reference to the caller's list, which must therefore outlive any render of the
    // object.
    CCounted(std::vector<std::string>& order, std::string name) : m_order(order), m_name(std::move(name)) {}
    int Create() override
    {
        // Noted on entry, so the list shows the order in which renders begin.
        m_order.push_back(m_name);
        return T::Create();
    }
    int Resize(tagDBLRECT before, tagDBLRECT after, int nFlag) override
    {
        // Only the last resize is kept. The rectangles are stored before the base class acts on
        // them, so they are what the command asked for.
        m_before = before, m_after = after;
        return T::Resize(before, after, nFlag);
    }
    tagDBLRECT m_before{}, m_after{};

private:
    std::vector<std::string>& m_order;
    std::string m_name;
};

// Channel 1's caption, read back from the engine's objects:
//   rect     a rectangle at 100,50 - 300,150
//   textOff  "abc", whole-object fill and decoration off
//   textOn   "abc", whole-object fill and decoration on
//   row      a group [ price (a rectangle), other (a rectangle) ]
//   locked   a locked rectangle
//   ".x"     a rectangle whose tag begins with a dot
class ObjectCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folder.
        m_root = std::filesystem::temp_directory_path() /
                 ("cptwebconv2-objects-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_root);
        CCptWebConv2Settings settings;
        // The one permitted root. The texture test relies on a path outside it being refused for
        // the cache.
        settings.roots = {m_root.string()};
        m_journal.SetWindowReady(true);
        m_server = std::make_unique<CCptWebConv2Channels>(m_journal, settings);
        RegisterObjectHandlers(*m_server);
        CCptDrawCommand& engine = m_server->Engine(1);
        engine.OpenNew();
        m_pLayer = engine.GetLayerCtrl()->GetLayer(0);
        ASSERT_NE(m_pLayer, nullptr);
        m_pRect = Rect("rect", u"rect", 100, 50, 300, 150);
        m_pLayer->AddObject(m_pRect);
        // Text adds its object to the layer itself, while Rect only makes one, so that a rectangle
        // can go into a group instead.
        m_pTextOff = Text("textOff", u"textOff", 0);
        m_pTextOn = Text("textOn", u"textOn", 1);
        m_pGroup = new CCounted<CCptDrawGroup>(m_order, "row");
        m_pGroup->SetTagName(u"row");
        m_pMember = Rect("price", u"price", 10, 10, 40, 40);
        m_pGroup->AddGroup(m_pMember);
        m_pGroup->AddGroup(Rect("other", u"other", 50, 10, 80, 40));
        m_pLayer->AddObject(m_pGroup);
        m_pLocked = Rect("locked", u"locked", 10, 100, 60, 140);
        m_pLocked->SetLock(1);
        m_pLayer->AddObject(m_pLocked);
        m_pDotted = Rect(".x", u".x", 10, 160, 30, 170);
        m_pLayer->AddObject(m_pDotted);
        // The first render of everything happens here and is then wiped from m_order along with
        // the layer's marks. Otherwise the tests would count the set-up's own renders and find the
        // layer already marked.
        for (CCptDrawObject* p : m_pLayer->GetObjectsArray()) p->Create();
        m_order.clear();
        m_pLayer->SetObjectInvalid(0), m_pLayer->SetAnimeInvalid(0), m_pLayer->SetSlideInvalid(0);
    }
    void TearDown() override
    {
        // The server goes before its folder is removed. The error_code form below keeps a failed
        // removal from throwing out of the teardown.
        m_server.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    CCounted<CCptDrawRect>* Rect(const char* pszName, const char16_t* pszTag, double l, double t, double r, double b)
    {
        auto* p = new CCounted<CCptDrawRect>(m_order, pszName);
        p->SetTagName(pszTag);
        p->SetLeft(l), p->SetTop(t), p->SetRight(r), p->SetBottom(b);
        return p;
    }
    CCptDrawText* Text(const char* pszName, const char16_t* pszTag, int bOn)
    {
        auto* p = new CCounted<CCptDrawText>(m_order, pszName);
        p->SetTagName(pszTag);
        // Typed one character at a time, which gives the text three character records. The loops
        // over 0 to 2 in the tests rest on this.
        for (char16_t ch : std::u16string(u"abc")) p->OnChar(ch, 1);
        // One switch value for both fill and decoration: 0 sends the colour and decoration
        // commands to the characters, 1 to the object's own record.
        p->SetFillOn(bOn);
        p->SetDecorateOn(bOn);
        m_pLayer->AddObject(p);
        return p;
    }

    // Checks the packet as a channel does and runs it on channel 1's engine.
    int Run(int nCommand, const CFields& fields)
    {
        const std::vector<uint8_t> p = Packet(1, nCommand, fields.Get());
        CCheckedPacket checked;
        // The packet has to pass the same check as one from a client. These commands must also be
        // marked as sending no reply, so the result is taken from the handler's return value.
        CheckCommandPacket(p.data(), p.size(), checked);
        EXPECT_EQ(checked.nResult, 0);
        EXPECT_FALSE(checked.bReply);
        return m_server->RunHandler(1, 1, nCommand, checked);
    }
    std::vector<std::string> Lines()
    {
        // Each call hands over the lines written since the last one, as the swap leaves m_lines
        // empty. Tests also call it without using the result, to drop lines they don't care about.
        m_journal.Drain(m_lines, 1 << 30);
        std::vector<std::string> lines;
        lines.swap(m_lines.lines);
        return lines;
    }
    bool LayerMarked() const
    {
        // All four must be set. One mark left out by a command is enough to make this false.
        return m_pLayer->GetObjectInvalid() && m_pLayer->GetAnimeInvalid() && m_pLayer->GetSlideInvalid() &&
               m_pLayer->IsInvalidate();
    }

    std::filesystem::path m_root;
    CCptWebConv2Journal m_journal;
    CLines m_lines;
    std::unique_ptr<CCptWebConv2Channels> m_server;
    CLayer* m_pLayer = nullptr;
    // Shared by all the CCounted objects of the caption, so the names of different objects stand
    // in one common order.
    std::vector<std::string> m_order;
    // These pointers lead into channel 1's caption, with m_pMember inside the group. They are of
    // no use once TearDown has reset m_server.
    CCptDrawRect* m_pRect = nullptr;
    CCptDrawText* m_pTextOff = nullptr;
    CCptDrawText* m_pTextOn = nullptr;
    CCptDrawGroup* m_pGroup = nullptr;
    CCptDrawRect* m_pMember = nullptr;
    CCptDrawRect* m_pLocked = nullptr;
    CCptDrawRect* m_pDotted = nullptr;
};

std::string Describe(const tagDBLRECT& r)
{
    char sz[96];
    // %g writes whole numbers without a decimal point, which lets the expected texts read "150 80
    // 250 120".
    std::snprintf(sz, sizeof sz, "%g %g %g %g", r.left, r.top, r.right, r.bottom);
    return sz;
}

_KWK_DECORATE Decoration(int nKind, int nSize)
{
    _KWK_DECORATE d;
    // The reset comes first so that the fields not set below hold the engine's own defaults and
    // not stray memory.
    CDrawInfo::InitDecorate(&d);
    d.nKind = nKind;
    d.nSizeX = nSize;
    return d;
}

// The frame's lookup, render order, layer marking and result lines, shown
// through the visibility command.
TEST_F(ObjectCommands, FrameLooksUpChangesRendersAndJournals)
{
    // A name without a leading dot renders the object and then its enclosing group, innermost
    // first. Results are 0 for found and 2 for not found, and a step into something that isn't a
    // group is reported by that object's name.
    const struct {
        const char16_t* tag;
        int result;
        const char* order;       // renders, in order
        const char* resultLine;
    } cases[] = {
        {u"row.price", 0, "price row", "成功"},
        {u"price", 0, "price row", "成功"},
        {u".price", 0, "price", "成功"},   // one name: enclosing groups are not entries
        {u".x", 2, "", "失敗(該当オブジェクトなし)タグ[ x ]が見つかりません。"},
        {u".", 2, "", "失敗(該当オブジェクトなし)"},   // a path of no elements
        {u"rect.price", 2, "", "失敗(該当オブジェクトなし)グループオブジェクト以外[ rect ]"},
        {u"row.none", 2, "", "失敗(該当オブジェクトなし)タグ[ none ]が見つかりません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.tag).ToUtf8());
        // Shown again for each case, because a successful case before it has hidden the member.
        m_pMember->SetVisible(1);
        m_order.clear();
        m_pLayer->SetObjectInvalid(0), m_pLayer->SetAnimeInvalid(0), m_pLayer->SetSlideInvalid(0);
        EXPECT_EQ(Run(12, CFields(526, c.tag).Int(522, 0)), c.result);
        std::string order;
        for (const std::string& name : m_order) order += (order.empty() ? "" : " ") + name;
        EXPECT_EQ(order, c.order);
        // The command sends 0, so a found member ends hidden and a missed one keeps its 1. The
        // group around it keeps its own visibility even when it is rendered again.
        EXPECT_EQ(m_pMember->GetVisible(), c.result == 0 ? 0 : 1);
        EXPECT_EQ(m_pGroup->GetVisible(), 1);
        // A failed lookup must not mark the layer, since nothing in it has changed.
        EXPECT_EQ(LayerMarked(), c.result == 0);
        const std::vector<std::string> lines = Lines();
        // One line for the command and its arguments, one for the result, in that order.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "オブジェクト表示切り替え[ch=1][tag=" + CString(c.tag).ToUtf8() + "][value=0]");
        EXPECT_EQ(lines[1], c.resultLine);
    }
    // ".x" names the object whose tag is "x", not the one tagged ".x".
    m_pDotted->SetTagName2(u"x");
    EXPECT_EQ(Run(12, CFields(526, u".x").Int(522, 7)), 0);
    EXPECT_EQ(m_pDotted->GetVisible(), 7);   // stored as given
}

// An object whose render gives it a 101 x 41 frame buffer where it stands.
class CSizedBlock : public CCptDrawObject {
public:
    int Create() override
    {
        // Odd on purpose: halving 101 and 41 shows which way the centre anchor rounds.
        m_nWidth = 101, m_nHeight = 41, m_nCreated = 1;
        ++m_nCreates;
        // Overwritten by each render, so it tells of the last one. It stays at -1 while there has
        // been none.
        m_nEcoAtCreate = GetEcoMode();
        return 1;
    }
    int m_nCreates = 0;
    int m_nEcoAtCreate = -1;
};

TEST_F(ObjectCommands, MovePlacesTheFrameBufferByAnchor)
{
    auto* pBlock = new CSizedBlock;
    pBlock->SetTagName(u"block");
    m_pLayer->AddObject(pBlock);
    const LONG x0 = 20, y0 = 10;
    const struct {
        const char* what;
        int opt, x, y;
        // The expected corner of a 101 x 41 buffer. The centre at 0,0 gives 0 - 50 and 0 - 20, as
        // the halves are cut to whole numbers. Bottom-left at 10,100 gives a top of 100 - 41 = 59,
        // and top-right at 200,5 a left of 200 - 101 = 99. An unknown anchor puts the corner at
        // 0,0 and still succeeds.
        LONG left, top;
    } cases[] = {
        {"relative by nothing", 5, 0, 0, x0, y0},
        {"relative", 5, 7, -3, x0 + 7, y0 - 3},
        {"top-left", 1, 40, 30, 40, 30},
        {"centre of odd width", 0, 0, 0, -50, -20},
        {"bottom-left", 2, 10, 100, 10, 59},
        {"top-right", 3, 200, 5, 99, 5},
        {"bottom-right", 4, 200, 100, 99, 59},
        {"unknown anchor 6", 6, 40, 30, 0, 0},
        {"unknown anchor -1", -1, 40, 30, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pBlock->Move(x0, y0, 0, 0);
        // With the size at 0, an anchor that needs it comes out right only if the command renders
        // the block first. Otherwise the centre case would stay at 0,0 and not reach -50,-20.
        pBlock->SetWidth(0), pBlock->SetHeight(0);   // the size comes from a render
        EXPECT_EQ(Run(13, CFields(534, u"block").Int(522, c.opt).Int(526, c.x).Int(530, c.y)), 0);
        EXPECT_EQ(pBlock->GetFbX(), c.left);
        EXPECT_EQ(pBlock->GetFbY(), c.top);
    }
    // Nothing has drained the journal before, so the first line is that of the first case.
    EXPECT_EQ(Lines().front(), "オブジェクト移動[ch=1][tag=block][opt=5][x=0][y=0]");

    // A rectangle's frame buffer lands on the point, rendered as it is drawn.
    for (int opt : {1, 0}) {
        EXPECT_EQ(Run(13, CFields(534, u"rect").Int(522, opt).Int(526, 240).Int(530, 130)), 0);
        const RECT r = m_pRect->GetRect();
        // Option 1 puts the corner on 240,130 and option 0 the middle. The halves are again cut to
        // whole numbers.
        EXPECT_EQ(opt == 1 ? r.left : r.left + (r.right - r.left) / 2, 240) << opt;
        EXPECT_EQ(opt == 1 ? r.top : r.top + (r.bottom - r.top) / 2, 130) << opt;
    }

    // A locked object stays, and the command still succeeds.
    const RECT before = m_pLocked->GetRect();
    // Both an absolute and a relative move are tried, and both must leave the lock in force.
    for (int opt : {1, 5}) {
        EXPECT_EQ(Run(13, CFields(534, u"locked").Int(522, opt).Int(526, 3).Int(530, 4)), 0);
        EXPECT_EQ(m_pLocked->GetFbX(), before.left);
        EXPECT_EQ(m_pLocked->GetFbY(), before.top);
    }
}

TEST_F(ObjectCommands, ResizeKeepsTheAnchor)
{
    // The frame buffer of this rectangle spans 100,50 - 300,150.
    m_pRect->SetLeft(101), m_pRect->SetTop(51);
    const struct {
        const char* what;
        int opt, w, h;
        // Worked from 100,50 - 300,150, whose centre is 200,100. A size of 101 x 41 takes the
        // whole halves 50 and 20 off the centre, giving 150,80, and adds the full size for
        // 251,121. Option 7 matches no anchor, so the size asked for is ignored and the rectangle
        // stays as it was.
        const char* after;
    } cases[] = {
        {"centre", 0, 100, 40, "150 80 250 120"},
        {"top-left", 1, 100, 40, "100 50 200 90"},
        {"bottom-left", 2, 100, 40, "100 110 200 150"},
        {"top-right", 3, 100, 40, "200 50 300 90"},
        {"bottom-right", 4, 100, 40, "200 110 300 150"},
        {"centre, odd halves", 0, 101, 41, "150 80 251 121"},
        {"no anchor", 7, 10, 10, "100 50 300 150"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has to start from the same rectangle, as the one before has resized it.
        m_pRect->SetLeft(101), m_pRect->SetTop(51), m_pRect->SetRight(300), m_pRect->SetBottom(150);
        m_pRect->SetVisible(0);   // rendered even when hidden
        m_order.clear();
        EXPECT_EQ(Run(14, CFields(534, u"rect").Int(522, c.opt).Int(526, c.w).Int(530, c.h)), 0);
        // The cast holds because Rect made this object as a CCounted, although the member only
        // keeps the base type.
        auto* pRect = static_cast<CCounted<CCptDrawRect>*>(m_pRect);
        EXPECT_EQ(Describe(pRect->m_before), "100 50 300 150");
        EXPECT_EQ(Describe(pRect->m_after), c.after);
        // Two renders within one command, even though the object is hidden.
        EXPECT_EQ(m_order, (std::vector<std::string>{"rect", "rect"}));
    }
    EXPECT_EQ(Lines().front(), "オブジェクトリサイズ[ch=1][tag=rect][opt=0][w=100][h=40]");
}

TEST_F(ObjectCommands, FaceColourGoesToTheObjectOrEveryCharacter)
{
    // Remembered to show later that colouring the characters leaves the text's own face alone.
    const uint32_t dwTextFace = Solid(m_pTextOff->GetFace());
    EXPECT_EQ(Run(15, CFields(526, u"rect").Int(522, 0xFF0000FF)), 0);
    EXPECT_EQ(m_pRect->GetFace().nKind, 3);
    EXPECT_EQ(Solid(m_pRect->GetFace()), 0xFF0000FFu);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"オブジェクト表面色変更[ch=1][tag=rect][value=0xFF0000FF]", "成功"}));

    // With the whole-object fill off, the colour goes to each of the three characters and not to
    // the object.
    EXPECT_EQ(Run(15, CFields(526, u"textOff").Int(522, 0x800000FF)), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Solid(m_pTextOff->GetTextDrawInfo(i)->GetFace()), 0x800000FFu) << i;
    EXPECT_EQ(Solid(m_pTextOff->GetFace()), dwTextFace);
    EXPECT_EQ(m_pTextOff->GetEdit(), 0);

    // The reverse case: with the fill on, the object's own face takes the colour and the
    // characters keep theirs.
    EXPECT_EQ(Run(15, CFields(526, u"textOn").Int(522, 0xFF00FF00)), 0);
    EXPECT_EQ(Solid(m_pTextOn->GetFace()), 0xFF00FF00u);
    for (int i = 0; i < 3; ++i) EXPECT_NE(Solid(m_pTextOn->GetTextDrawInfo(i)->GetFace()), 0xFF00FF00u) << i;
}

TEST_F(ObjectCommands, DecorationRecordsFromTheirFields)
{
    const struct {
        const char* what;
        int type, opt, size1, size2, opt1, opt2, opt3;
        // An edge of sizes 4 and 4 stores the second size as 0, while 4 and 6 stores both. The 9s
        // are options that the kind does not use and must not turn up in the record. A shadow
        // keeps only the first option, a board all three, and kind 7 keeps the type and both sizes
        // but no option.
        _KWK_DECORATE expected;   // the fields the command writes
    } cases[] = {
        {"edge of equal sizes", 1, 2, 4, 4, 9, 9, 9, {1, {}, 2, 4, 0, 0, 0, 0, 0, 0, 0}},
        {"edge of two sizes", 1, 2, 4, 6, 9, 9, 9, {1, {}, 2, 4, 6, 1, 0, 0, 0, 0, 0}},
        {"shadow", 2, 1, 5, 3, 45, 9, 9, {2, {}, 1, 5, 3, 45, 0, 0, 0, 0, 0}},
        {"board", 3, 0, 8, 6, 12, -2, 3, {3, {}, 0, 8, 6, 0, 12, 0, 0, -2, 3}},
        {"other kind", 7, 1, 2, 3, 4, 5, 6, {7, {}, 1, 2, 3, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Run(16, CFields(554, u"rect")
                              .Int(522, 0)
                              .Int(526, c.type)
                              .Int(530, c.opt)
                              .Int(534, c.size1)
                              .Int(538, c.size2)
                              .Int(542, c.opt1)
                              .Int(546, c.opt2)
                              .Int(550, c.opt3)),
                  0);
        // The mode at 522 is 0, so each case replaces the one before and the count stays at one.
        ASSERT_EQ(m_pRect->GetDecorateCnt(), 1);
        const _KWK_DECORATE d = m_pRect->GetDecorate(0);
        const _KWK_DECORATE& e = c.expected;
        EXPECT_EQ(d.nKind, e.nKind);
        EXPECT_EQ(d.nType, e.nType);
        EXPECT_EQ(d.nSizeX, e.nSizeX);
        EXPECT_EQ(d.nSizeY, e.nSizeY);
        EXPECT_EQ(d.nSizeOption, e.nSizeOption);
        EXPECT_EQ(d.nRound, e.nRound);
        EXPECT_EQ(d.nOffsetX, e.nOffsetX);
        EXPECT_EQ(d.nOffsetY, e.nOffsetY);
        EXPECT_EQ(Solid(d.brush), 0xFF000000u);   // the reset record's brush
    }
    EXPECT_EQ(Lines().front(), "オブジェクト装飾変更[ch=1][tag=rect][mode=0][type=1][opt=2][size1=4][size2=4]"
                               "[opt1=9][opt2=9][opt3=9]");
}

TEST_F(ObjectCommands, DecorationsAddedColouredAndNumbered)
{
    // Sends one size for both size fields and leaves the type option and the other options out.
    auto add = [&](const char16_t* tag, int mode, int type, int size) {
        return Run(16, CFields(554, tag).Int(522, mode).Int(526, type).Int(534, size).Int(538, size));
    };
    // Mode 1 adds after the used slots; text with its decoration off takes
    // it on every character, with it on on its own record.
    EXPECT_EQ(add(u"rect", 1, 1, 2), 0);
    EXPECT_EQ(add(u"rect", 1, 2, 3), 0);
    EXPECT_EQ(m_pRect->GetDecorateCnt(), 2);
    EXPECT_EQ(m_pRect->GetDecorate(1).nSizeX, 3);
    EXPECT_EQ(add(u"textOff", 1, 1, 5), 0);
    EXPECT_EQ(m_pTextOff->GetDecorateCnt(), 0);
    // The decoration went to the characters, so the object's own count above stays 0. For textOn
    // below it is the other way round.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m_pTextOff->GetTextDrawInfo(i)->GetDecorate(0).nSizeX, 5) << i;
    EXPECT_EQ(add(u"textOn", 1, 1, 5), 0);
    EXPECT_EQ(m_pTextOn->GetDecorateCnt(), 1);
    EXPECT_EQ(m_pTextOn->GetTextDrawInfo(0)->GetDecorateCnt(), 0);

    // Twelve decorations: mode 1 changes nothing and, alone, answers 2;
    // mode 0 starts again from one.
    for (int i = 0; i < CDrawInfo::DecorateMax; ++i) {
        // Sizes 10 to 21 mark the slots, so the 21 in slot 11 proves that the refused addition
        // overwrote nothing.
        const _KWK_DECORATE d = Decoration(1, 10 + i);
        m_pLocked->SetDecorate(&d, i);
    }
    Lines();
    EXPECT_EQ(add(u"locked", 1, 2, 1), 2);
    EXPECT_EQ(Lines().back(), "失敗(該当オブジェクトなし)");
    EXPECT_EQ(m_pLocked->GetDecorate(11).nSizeX, 21);
    EXPECT_EQ(add(u"locked", 0, 2, 1), 0);
    EXPECT_EQ(m_pLocked->GetDecorateCnt(), 1);

    // Decoration colour: a used slot's brush only.
    EXPECT_EQ(Run(17, CFields(530, u"rect").Int(522, 1).Int(526, 0xFF112233)), 0);
    EXPECT_EQ(Solid(m_pRect->GetDecorate(1).brush), 0xFF112233u);
    // The size set earlier is still there, and slot 0 keeps its black brush: the command changes a
    // single brush and nothing else of the record.
    EXPECT_EQ(m_pRect->GetDecorate(1).nSizeX, 3);
    EXPECT_EQ(Solid(m_pRect->GetDecorate(0).brush), 0xFF000000u);
    EXPECT_EQ(Run(17, CFields(530, u"textOff").Int(522, 0).Int(526, 0xFF445566)), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Solid(m_pTextOff->GetTextDrawInfo(i)->GetDecorate(0).brush), 0xFF445566u);
    Lines();
    // The member is found but has no decoration yet, so slot 0 is unused and the answer is 3, not
    // the 2 of a failed lookup.
    EXPECT_EQ(Run(17, CFields(530, u"row.price").Int(522, 0).Int(526, 0xFF112233)), 3);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"オブジェクト装飾色変更[ch=1][tag=row.price][no=0][color=0xFF112233]",
                                                 "失敗"}));
    // The rectangle uses slots 0 and 1, so 2 is the first number that must be refused.
    EXPECT_EQ(Run(17, CFields(530, u"rect").Int(522, 2).Int(526, 0xFF112233)), 3);

    // By number: kind 0 removes and closes the gap; outside 0 to 11 is refused.
    for (int i = 0; i < 3; ++i) {
        // Sizes 20, 21 and 22 tell the slots apart: once number 1 is removed, 20 and 22 must stand
        // side by side.
        const _KWK_DECORATE d = Decoration(1, 20 + i);
        m_pMember->SetDecorate(&d, i);
    }
    auto numbered = [&](const char16_t* tag, int no, int type, int size) {
        // The second size is one more than the first, so the two can't be mixed up unseen: size 8
        // must come back as 9 in nSizeY.
        return Run(42, CFields(554, tag).Int(522, no).Int(526, type).Int(534, size).Int(538, size + 1));
    };
    EXPECT_EQ(numbered(u"price", 1, 0, 0), 0);
    ASSERT_EQ(m_pMember->GetDecorateCnt(), 2);
    EXPECT_EQ(m_pMember->GetDecorate(0).nSizeX, 20);
    EXPECT_EQ(m_pMember->GetDecorate(1).nSizeX, 22);
    EXPECT_EQ(numbered(u"price", 9, 3, 7), 0);   // past the used slots: appended
    ASSERT_EQ(m_pMember->GetDecorateCnt(), 3);
    EXPECT_EQ(m_pMember->GetDecorate(2).nKind, 3);
    EXPECT_EQ(numbered(u"price", 0, 2, 8), 0);   // replaced in place
    EXPECT_EQ(m_pMember->GetDecorate(0).nKind, 2);
    EXPECT_EQ(m_pMember->GetDecorate(0).nSizeY, 9);
    // The first number past either end of the range. The count of 3 shows that neither is treated
    // as an append, although 9 was.
    for (int no : {12, -1}) {
        SCOPED_TRACE(no);
        Lines();
        EXPECT_EQ(numbered(u"price", no, 1, 1), 3);
        EXPECT_EQ(m_pMember->GetDecorateCnt(), 3);
        EXPECT_EQ(Lines().back(), "失敗(無効な引数)");
    }
    // A text's own slots, whatever its decoration switch.
    EXPECT_EQ(numbered(u"textOff", 0, 1, 4), 0);
    EXPECT_EQ(m_pTextOff->GetDecorateCnt(), 1);
    // The characters keep the size 5 given to them earlier, so the numbered command reached only
    // the object's own slot.
    EXPECT_EQ(m_pTextOff->GetTextDrawInfo(0)->GetDecorate(0).nSizeX, 5);
    EXPECT_EQ(numbered(u"nothing", 0, 1, 4), 2);
}

// A client's decoration past the bound of a draw file's is refused before
// the lookup: the engine would widen the object's raster by it on every
// side (a shadow of 12 000 asked for over a gigabyte).
TEST_F(ObjectCommands, DecorationsPastTheDrawFileBoundAreRefused)
{
    const struct {
        const char* pszWhat;
        // The last two cases keep the other sizes at 4, so a single field past the bound is enough
        // for a refusal. The negative case shows that the bound holds in both directions.
        int nCode, nType, nSize1, nSize2, nOpt2;
    } cases[] = {
        {"added shadow", 16, 2, 12000, 12000, 0},
        {"added edge, negative", 16, 1, -7681, -7681, 0},
        {"numbered, second size", 42, 2, 4, 7681, 0},
        {"numbered board, its offset", 42, 3, 4, 4, 100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        Lines();
        // Mode or number 0 at 522, the fields from 526 on.
        EXPECT_EQ(Run(c.nCode, CFields(554, u"rect").Int(526, c.nType).Int(534, c.nSize1).Int(538, c.nSize2).Int(
                                   546, c.nOpt2)),
                  3);
        EXPECT_EQ(Lines().back(), "失敗(無効な引数)");
        // Checked after each case, so no refused decoration is left behind for the next one to
        // hide.
        EXPECT_EQ(m_pRect->GetDecorateCnt(), 0);
    }
}

CFields Gradient(size_t cb, const char16_t* tag, int count, std::initializer_list<std::pair<uint32_t, int>> stops,
                 int move, int xpar, int ypar)
{
    CFields f(cb, tag);
    f.Int(522, count);
    size_t at = 526;
    // A stop is a colour and a position of four bytes each. Sixteen of them fill 526 to 653, which
    // is why the next field lies at 654. The count is passed on its own and need not match the
    // stops given.
    for (const auto& [color, pos] : stops) f.Int(at, color).Int(at + 4, pos), at += 8;
    f.Int(654, move).Int(658, xpar).Int(662, ypar).Int(666, 4);
    return f;
}

TEST_F(ObjectCommands, GradientsOnFacesAndDecorations)
{
    // Two of the values are larger than a byte, and only their low byte reaches the brush:
    // position 0x164 (356) becomes 0x64, which is 100, and the centre 0x119 (281) becomes 0x19,
    // which is 25. The journal shows them as sent.
    const CFields face = Gradient(670, u"rect", 2, {{0xFFFF0000, 0}, {0xFF0000FF, 0x164}}, 1, 0x119, 75);
    auto expectBrush = [](const _KWK_BRUSH& b, bool bCentre) {
        EXPECT_EQ(b.nKind, 0);
        EXPECT_EQ(b.nColorCnt, 2);
        EXPECT_EQ((std::vector<int>{b.color[0].a, b.color[0].r, b.color[0].g, b.color[0].b, b.color[0].nPos}),
                  (std::vector<int>{255, 255, 0, 0, 0}));
        EXPECT_EQ((std::vector<int>{b.color[1].a, b.color[1].r, b.color[1].g, b.color[1].b, b.color[1].nPos}),
                  (std::vector<int>{255, 0, 0, 255, 100}));
        // Without a moved centre the brush must read mode 0 and 50, 50, whatever percentages were
        // sent.
        EXPECT_EQ(b.nGradMode, bCentre ? 1 : 0);
        EXPECT_EQ(b.nGradXper, bCentre ? 25 : 50);
        EXPECT_EQ(b.nGradYper, bCentre ? 75 : 50);
    };
    EXPECT_EQ(Run(36, face), 0);
    expectBrush(m_pRect->GetFace(), true);
    EXPECT_EQ(Lines().front(), "オブジェクトのグラデーション色変更[ch=1][tag=rect][count=2]"
                               "[[color=0xFFFF0000][pos=0]][[color=0xFF0000FF][pos=356]]"
                               "[centerMove=1][centerXpar=281][centerYpar=75][pattern=4]");
    EXPECT_EQ(Run(36, Gradient(670, u"textOff", 2, {{0xFFFF0000, 0}, {0xFF0000FF, 100}}, 1, 25, 75)), 0);
    for (int i = 0; i < 3; ++i) expectBrush(m_pTextOff->GetTextDrawInfo(i)->GetFace(), true);
    // The text's own face stays solid, because its whole-object fill is off.
    EXPECT_EQ(m_pTextOff->GetFace().nKind, 3);

    // A count the 16 stops cannot hold changes nothing.
    for (int count : {17, -1}) {
        // One count above the sixteen stops and one below zero. Both must be refused before any
        // stop is read, leaving the member's face solid.
        SCOPED_TRACE(count);
        Lines();
        EXPECT_EQ(Run(36, Gradient(670, u"row.price", count, {}, 0, 0, 0)), 3);
        EXPECT_EQ(m_pMember->GetFace().nKind, 3);
        EXPECT_EQ(Lines().back(), "失敗");
        // The journal list shows 400 characters of a line: the tail itself
        // lists at most the 16 stops there are.
        CGradientFields fields;
        fields.nCount = count;
        const std::string tail = FormatGradientTail(fields).ToUtf8();
        size_t nGroups = 0;
        for (size_t at = tail.find("[[color"); at != std::string::npos; at = tail.find("[[color", at + 1)) ++nGroups;
        // For 17 the tail stops at the sixteen stops there are, and for -1 it lists none.
        EXPECT_EQ(nGroups, count < 0 ? 0u : 16u);
    }

    // A decoration's gradient: always the object's own used slot, centre
    // not moved.
    const _KWK_DECORATE d = Decoration(1, 4);
    m_pRect->SetDecorate(&d, 0);
    m_pTextOff->SetDecorate(&d, 0);
    auto decoration = [](const char16_t* tag, int index) {
        CFields f = Gradient(674, tag, 2, {{0xFFFF0000, 0}, {0xFF0000FF, 100}}, 1, 25, 75);
        f.Int(670, index);
        return f;
    };
    EXPECT_EQ(Run(43, decoration(u"rect", 0)), 0);
    // The command does send a moved centre of 25, 75, yet the brush must show the unmoved one.
    expectBrush(m_pRect->GetDecorate(0).brush, false);
    EXPECT_EQ(m_pRect->GetDecorate(0).nSizeX, 4);
    // The text has its decoration switch off, but unlike the texture command this one still works
    // on the object's own slot.
    EXPECT_EQ(Run(43, decoration(u"textOff", 0)), 0);
    expectBrush(m_pTextOff->GetDecorate(0).brush, false);
    EXPECT_EQ(Lines().front(), "オブジェクトの装飾グラデーション色変更[ch=1][tag=rect][index=0][count=2]"
                               "[[color=0xFFFF0000][pos=0]][[color=0xFF0000FF][pos=100]]"
                               "[centerMove=1][centerXpar=25][centerYpar=75][pattern=4]");
    // Only slot 0 is in use, so index 1 is refused and the count shows that no slot was added.
    EXPECT_EQ(Run(43, decoration(u"rect", 1)), 3);
    EXPECT_EQ(m_pRect->GetDecorateCnt(), 1);
    EXPECT_EQ(Lines().back(), "失敗");
}

// Textures reach the image cache of this test's own folder.
class ObjectTextures : public ObjectCommands {
protected:
    void SetUp() override
    {
        ObjectCommands::SetUp();
        m_pCash = CDrawInfo::GetCashCollection();
        // The cache collection does not belong to this fixture, so its folder is kept here and put
        // back in TearDown.
        m_strOldCash = m_pCash->GetCashFolder();
        ASSERT_EQ(m_pCash->SetCashFolder(CString((m_root / "cash").string())), 1);
        m_strPicture = WritePicture(m_root / "tex.png");
        // A neighbour whose path begins with the whole text of the root's path. A check that
        // merely compared the beginnings of the two texts would take it for a folder inside the
        // root.
        m_outside = m_root.string() + "-outside";
        std::filesystem::create_directories(m_outside);
        m_strOutside = WritePicture(m_outside / "tex.png");
    }
    static std::string WritePicture(const std::filesystem::path& path)
    {
        // One opaque red pixel.
        static const unsigned char s_png[] = {
            0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
            0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
            0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF,
            0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete when its path is returned.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(s_png), sizeof s_png);
        return path.string();
    }
    void TearDown() override
    {
        // Emptied and pointed back before the base class removes m_root, because the cache folder
        // lies inside it.
        m_pCash->ClearCash();
        if (!m_strOldCash.IsEmpty()) m_pCash->SetCashFolder(m_strOldCash);
        std::error_code ec;
        std::filesystem::remove_all(m_outside, ec);
        ObjectCommands::TearDown();
    }
    CFields Texture(size_t cb, const char16_t* tag, const std::string& path, int flag)
    {
        CFields f(cb, tag);
        // The path lies at 522 and the cache flag at 1044. The values after it are all different,
        // so two swapped fields would show in the brush.
        f.Text(522, CString(path).str()).Int(1044, flag).Int(1048, 2).Int(1052, -10).Int(1056, 20).Int(1060, 30);
        f.Int(1064, 1);
        return f;
    }
    CCashCollection* m_pCash = nullptr;
    CString m_strOldCash;
    std::string m_strPicture;
    std::filesystem::path m_outside;
    std::string m_strOutside;
};

TEST_F(ObjectTextures, TextureBrushWithAndWithoutTheCache)
{
    EXPECT_EQ(Run(37, Texture(1068, u"rect", m_strPicture, 0)), 0);
    _KWK_BRUSH b = m_pRect->GetFace();
    EXPECT_EQ(b.nKind, 1);
    EXPECT_EQ(CString(b.szTextureFile).ToUtf8(), m_strPicture);
    // With the flag at 0 the brush keeps the path alone: no cache name, and nothing added to the
    // collection.
    EXPECT_EQ(b.szCashName[0], u'\0');
    EXPECT_EQ((std::vector<int>{b.nTextureType, b.nTextureHsbH, b.nTextureHsbS, b.nTextureHsbB, b.nTextureKey}),
              (std::vector<int>{2, -10, 20, 30, 1}));
    EXPECT_EQ(m_pCash->CashArrayGetSize(), 0);
    EXPECT_EQ(Lines().front(), "オブジェクトのテクスチャ変更[ch=1][tag=rect][path=" + m_strPicture +
                                   "][flag=0][mode=2][hsbH=-10][hsbS=20][hsbB=30][key=1]");

    EXPECT_EQ(Run(37, Texture(1068, u"rect", m_strPicture, 1)), 0);
    b = m_pRect->GetFace();
    ASSERT_EQ(m_pCash->CashArrayGetSize(), 1);
    // With the flag at 1 the brush carries the name under which the collection holds its copy.
    EXPECT_EQ(CString(b.szCashName), m_pCash->CashArrayGetAtID(0));
    EXPECT_FALSE(CString(b.szCashName).IsEmpty());

    // The cache copies nothing from outside the roots.
    Lines();
    EXPECT_EQ(Run(37, Texture(1068, u"textOff", m_strOutside, 1)), 3);
    EXPECT_EQ(m_pCash->CashArrayGetSize(), 1);
    EXPECT_EQ(m_pTextOff->GetTextDrawInfo(0)->GetFace().nKind, 3);
    const std::vector<std::string> lines = Lines();
    // The refused path gets a line of its own between the command and its result. The face checked
    // above is still solid, so the refusal came before any change.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "パスが許可されたフォルダの外[" + m_strOutside + "]");
    EXPECT_EQ(lines[2], "失敗");
    // Only stored, a path outside is no copy.
    EXPECT_EQ(Run(37, Texture(1068, u"textOff", m_strOutside, 0)), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m_pTextOff->GetTextDrawInfo(i)->GetFace().nKind, 1);
}

TEST_F(ObjectTextures, DecorationTextureByIndex)
{
    // A text with its decoration off: that decoration of every character,
    // faces as they were.
    EXPECT_EQ(Run(16, CFields(554, u"textOff").Int(522, 0).Int(526, 1).Int(534, 3).Int(538, 3)), 0);
    EXPECT_EQ(Run(16, CFields(554, u"textOff").Int(522, 1).Int(526, 2).Int(534, 3).Int(538, 3)), 0);
    const uint32_t dwFace = Solid(m_pTextOff->GetTextDrawInfo(0)->GetFace());
    CFields f = Texture(1072, u"textOff", m_strPicture, 1);
    // The index sits right behind the fields that both texture commands share, hence the body of
    // 1072 bytes and not 1068.
    f.Int(1068, 1);
    EXPECT_EQ(Run(44, f), 0);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CDrawInfo* p = m_pTextOff->GetTextDrawInfo(i);
        EXPECT_EQ(p->GetDecorate(1).brush.nKind, 1);
        EXPECT_EQ(p->GetDecorate(1).nKind, 2);
        EXPECT_EQ(p->GetDecorate(0).brush.nKind, 3);
        EXPECT_EQ(p->GetFace().nKind, 3);
        EXPECT_EQ(Solid(p->GetFace()), dwFace);
    }
    // The two commands that set up the decorations wrote two lines each, so this one's line has
    // index 4.
    EXPECT_EQ(Lines()[4], "オブジェクトの装飾テクスチャ変更[ch=1][tag=textOff][index=1][path=" + m_strPicture +
                               "][flag=1][mode=2][hsbH=-10][hsbS=20][hsbB=30][key=1]");
    // Each character has two decorations, so 2 is the first unused index. It is refused, and the
    // count stays at two.
    f.Int(1068, 2);
    EXPECT_EQ(Run(44, f), 3);
    EXPECT_EQ(m_pTextOff->GetTextDrawInfo(0)->GetDecorateCnt(), 2);
    EXPECT_EQ(Lines().back(), "失敗");
}

class CReplies : public IServerConnection {
public:
    void Send(const uint8_t* p, size_t cb) override
    {
        // The result is the second number of a reply. Starting from zeros and copying no more than
        // cb bytes keeps a short reply from being read past its end.
        int32_t v[2] = {};
        std::memcpy(v, p, std::min(cb, sizeof v));
        std::lock_guard lock(m_mutex);
        m_replies.push_back(v[1]);
        m_cv.notify_all();
    }
    CString GetPeerText() const override { return u"127.0.0.1"; }
    // The next reply, or -999 when none came within the bound.
    int Wait()
    {
        std::unique_lock lock(m_mutex);
        // The condition is tested before waiting, so a reply that came earlier is not missed.
        // Replies are handed out in the order they arrived.
        if (!m_cv.wait_for(lock, 10s, [&] { return m_nTaken < m_replies.size(); })) return -999;
        return m_replies[m_nTaken++];
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<int> m_replies;   // guarded by m_mutex
    size_t m_nTaken = 0;
};

// Holds its first render outside eco mode until it is let go.
class CHeldBlock : public CSizedBlock {
public:
    int Create() override
    {
        if (GetEcoMode() == 0 && !m_bHeld) {
            // Set before the promise is used, because a second set_value would throw. Later
            // renders outside eco mode pass straight through.
            m_bHeld = true;
            inside.set_value();
            // Bounded, so that a test that gives up early can't leave the render waiting for good.
            release.wait_for(10s);
        }
        return CSizedBlock::Create();
    }
    std::promise<void> inside;
    std::shared_future<void> release;
    bool m_bHeld = false;
};

// Reports whether its first render built it.
class CWatchedRect : public CCptDrawRect {
public:
    int Create() override
    {
        const int n = CCptDrawRect::Create();
        // Asked after the base class has rendered, so the value tells whether that render really
        // built the object. Only the first render reports, as a promise can be set just once.
        if (!m_bReported) m_bReported = true, built.set_value(IsCreated());
        return n;
    }
    std::promise<int> built;
    bool m_bReported = false;
};

// The server runs in eco mode; a move renders its object outside it while
// another channel renders a caption whose object must stay unbuilt.
TEST_F(ObjectCommands, MoveLeavesEcoModeOnOtherChannels)
{
    // The mode is process-wide state, so the destructor turns it off even when an ASSERT leaves
    // the test early.
    struct SEcoMode {
        SEcoMode() { CDrawInfo::SetEcoMode(1); }
        ~SEcoMode() { CDrawInfo::SetEcoMode(0); }
    } eco;
    auto* pHeld = new CHeldBlock;
    pHeld->SetTagName(u"mover");
    pHeld->SetEnableCreate(0);
    std::promise<void> release;
    pHeld->release = release.get_future().share();
    m_pLayer->AddObject(pHeld);
    CCptDrawCommand& engine2 = m_server->Engine(2);
    engine2.OpenNew();
    auto* pIdle = new CWatchedRect;
    pIdle->SetTagName(u"idle");
    pIdle->SetLeft(10), pIdle->SetTop(10), pIdle->SetRight(50), pIdle->SetBottom(40);
    pIdle->SetEnableCreate(0);
    engine2.GetLayerCtrl()->GetLayer(0)->AddObject(pIdle);
    // Both futures are taken before the server starts, while no other thread touches the two
    // objects.
    std::future<int> built = pIdle->built.get_future();
    std::future<void> inside = pHeld->inside.get_future();

    ASSERT_TRUE(m_server->Start().empty());
    auto a = std::make_shared<CReplies>();
    std::vector<uint8_t> connect(8);
    connect[4] = 1;   // keep the captions
    for (int ch : {1, 2}) {
        m_server->Receive(a, Packet(ch, 0, connect));
        ASSERT_EQ(a->Wait(), 0);
    }
    m_server->Receive(a, Packet(1, 13, CFields(534, u"mover").Int(522, 1).Int(526, 30).Int(530, 20).Get()));
    // From here channel 1 is known to be inside its render outside eco mode, and it stays there
    // until release is set. Without this wait the second command might run too early to prove
    // anything.
    ASSERT_EQ(inside.wait_for(10s), std::future_status::ready);
    m_server->Receive(a, Packet(2, 12, CFields(526, u"idle").Int(522, 1).Get()));
    ASSERT_EQ(built.wait_for(10s), std::future_status::ready);
    // 0 means unbuilt: channel 2 still rendered in eco mode although channel 1 was outside it at
    // that moment.
    EXPECT_EQ(built.get(), 0);
    release.set_value();

    // A command with a reply after the move shows channel 1 done.
    m_server->Receive(a, Packet(1, 22, std::vector<uint8_t>(1044)));
    // The move sends no reply of its own, so the held block is only read once this later command
    // has answered.
    EXPECT_EQ(a->Wait(), 0);
    EXPECT_EQ(pHeld->GetFbX(), 30);
    EXPECT_EQ(pHeld->GetFbY(), 20);
    EXPECT_EQ(pHeld->m_nEcoAtCreate, 1);   // the frame's own render is back in eco mode
    EXPECT_EQ(CDrawInfo::GetEcoMode(), 1);
    // Stopped by hand so that the channels have ended before eco's destructor changes the mode.
    m_server->Stop();
}

} // namespace
