/*
 * Checks what a command object takes from the class's statics when it is built, and what it later
 * passes on to the files it initializes. Most tests follow one pattern: set statics, construct a
 * CCptDrawCommand, then read the result from its layer controller or from a file object. The
 * statics are shared by the whole process, so the tests restore or clear what they change, often
 * before the first check. The last test leaves the command object aside and checks how journal and
 * log lines are formatted.
 */
#include "engine/command/CptDrawCommand.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/command/CptDrawJournal.h"
#include "engine/command/EngineLog.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawText.h"
#include "engine/scenestore/QvsFile.h"
#include "engine/tests/FakeLumora3DCommon.h"
#include "engine/tests/LogLines.h"

namespace {

// Puts an int static back when the test ends.
class CKeep {
public:
    // Remembers the value at construction, so it must be created before the test assigns the
    // static. The destructor also runs when an ASSERT leaves the test early. Copying is disabled
    // because a second holder would write an old value back at a time of its own.
    explicit CKeep(int& r) : m_r(r), m_n(r) {}
    ~CKeep() { m_r = m_n; }
    CKeep(const CKeep&) = delete;
    CKeep& operator=(const CKeep&) = delete;

private:
    int& m_r;
    int m_n;
};

TEST(CptDrawCommand, TheSceneObjectIsAttachedAsTheControllerDoesIt)
{
    {
        CCptDrawCommand cmd;
        EXPECT_EQ(cmd.GetLayerCtrl()->Get3DCommon(), nullptr);
        EXPECT_EQ(cmd.GetLayerCtrl()->Get3DVideoDummy(), CCptDrawCommand::GetDummpyInputVideo());
    }
    CNiceFakeLumora3DCommon scene;
    // The pointer is read during construction: the command above was built without it and has no
    // scene, the one below gets this scene.
    CCptDrawCommand::s_p3DCommon = &scene;
    {
        CCptDrawCommand cmd;
        EXPECT_EQ(cmd.GetLayerCtrl()->Get3DCommon(), &scene);
    }
    // Cleared because scene is a local object, and a command built by a later test would otherwise
    // be given a dangling pointer.
    CCptDrawCommand::s_p3DCommon = nullptr;
    // Read after the command is gone, so the list covers its whole life: the four calls, in this
    // order, and none added by its destructor.
    EXPECT_EQ(scene.Calls(), (std::vector<std::string>{"MakeNewScene()", "GetLayer(0)",
                                                       "AddObject(1,Object_Plain_2DEffect,)", "SwapCurrentScene(9)"}));
}

TEST(CptDrawCommand, ConstructionCopiesTheEffectDefaultsAndKindNames)
{
    CKeep k1(CCptDrawCommand::s_EffectDefaultSpeed), k2(CCptDrawCommand::s_EffectInType),
        k3(CCptDrawCommand::s_EffectOutSpeed);
    CCptDrawCommand::s_EffectDefaultSpeed = 45;
    CCptDrawCommand::s_EffectInType = 3;
    CCptDrawCommand::s_EffectOutSpeed = 12;
    CCptDrawCommand::s_itemName_Text = u"テキスト";
    CCptDrawCommand::s_itemName_Logo = u"Logo";
    CCptDrawCommand cmd;
    // Emptied before the checks, which shows that the controller keeps its own copy of the names.
    CCptDrawCommand::s_itemName_Text.Empty();
    CCptDrawCommand::s_itemName_Logo.Empty();
    CLayerCtrl* pCtrl = cmd.GetLayerCtrl();
    EXPECT_EQ(pCtrl->GetDefaultEffectSpeed(), 45);
    EXPECT_EQ(pCtrl->GetInitInEffectType(), 3);
    EXPECT_EQ(pCtrl->GetInitOutEffectSpeed(), 12);
    EXPECT_EQ(pCtrl->GetTitlePrefix(CLayerCtrl::TitleText), u"テキスト");
    EXPECT_EQ(pCtrl->GetTitlePrefix(CLayerCtrl::TitleLogo), u"Logo");
    EXPECT_EQ(cmd.GetScale(), 1.0);
}

TEST(CptDrawCommand, LiveObjectsAreListedInOrderOfConstruction)
{
    // Other command objects may already be on the list, so all positions below count from this
    // size.
    const size_t nBefore = CCptDrawCommand::s_List.size();
    auto* a = new CCptDrawCommand;
    auto* b = new CCptDrawCommand;
    auto* c = new CCptDrawCommand;
    ASSERT_EQ(CCptDrawCommand::s_List.size(), nBefore + 3);
    EXPECT_EQ(CCptDrawCommand::s_List[nBefore], a);
    EXPECT_EQ(CCptDrawCommand::s_List[nBefore + 2], c);
    // Taking out the middle one must close the gap without changing the order: a, then c.
    delete b;
    EXPECT_EQ(std::vector<CCptDrawCommand*>(CCptDrawCommand::s_List.begin() + nBefore, CCptDrawCommand::s_List.end()),
              (std::vector<CCptDrawCommand*>{a, c}));
    // An object taken off the list by hand leaves the list as it is when it
    // goes.
    CCptDrawCommand::s_List.pop_back();
    // c is no longer listed here. Its destructor has to search for itself and find nothing;
    // removing the last entry blindly would drop a.
    delete c;
    EXPECT_EQ(CCptDrawCommand::s_List.size(), nBefore + 1);
    EXPECT_EQ(CCptDrawCommand::s_List.back(), a);
    delete a;
    EXPECT_EQ(CCptDrawCommand::s_List.size(), nBefore);
}

TEST(CptDrawCommand, DraftModeBecomesTheDefaultOfLaterObjects)
{
    CKeep keep(CCptDrawCommand::s_DefaultDraftMode);
    CCptDrawCommand first;
    // Reset first, so that a nonzero value afterwards can only come from SetDraftMode.
    first.GetLayerCtrl()->SetInvalidate(0);
    // Sets the mode of this object and the static default together; the object built afterwards
    // picks up 3 from the static.
    first.SetDraftMode(3);
    EXPECT_EQ(first.GetDraftMode(), 3);
    EXPECT_NE(first.GetLayerCtrl()->GetInvalidate(), 0);
    CCptDrawCommand later;
    EXPECT_EQ(later.GetDraftMode(), 3);
    EXPECT_EQ(CCptDrawCommand::GetDefaultDraftMode(), 3);
}

TEST(CptDrawCommand, SetClickModeTouchesOnlyTheFirstByte)
{
    const tagCLICK_MODE saved = CCptDrawCommand::s_clickMode;
    // The bytes after the first mix zeros and ones, so clearing or filling them would show up in
    // the comparison.
    const BYTE start[19] = {2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 1};
    std::memcpy(&CCptDrawCommand::s_clickMode, start, sizeof start);
    CCptDrawCommand::SetClickMode(3);
    BYTE now[19];
    std::memcpy(now, &CCptDrawCommand::s_clickMode, sizeof now);
    // Put back before any check. GetClickMode() is therefore compared with the saved mode, while
    // the 3 is looked for in the copy taken above.
    CCptDrawCommand::s_clickMode = saved;
    EXPECT_EQ(now[0], 3);
    EXPECT_EQ(CCptDrawCommand::GetClickMode(), saved.ClickMode);
    EXPECT_EQ(std::memcmp(now + 1, start + 1, 18), 0);
}

TEST(CptDrawCommand, VideoTypeOfTheCanvasWidth)
{
    CKeep keep(CCptDrawCommand::s_DefaultFormat);
    // The fallback for a width that is not in the table: 1000 gets 4. A fraction does not cause
    // the fallback, as 1920.7 gets 2 just like 1920.
    CCptDrawCommand::s_DefaultFormat = 4;
    const struct { double dWidth; int nCode; } cases[] = {
        {720, 0}, {864, 1}, {1920, 2}, {1280, 3}, {3840, 4}, {7680, 5}, {1000, 4}, {1920.7, 2},
    };
    CCptDrawCommand cmd;
    for (const auto& c : cases) {
        // One command serves all the widths, so the width must be read when InitializeQvoFile is
        // called, not at construction.
        cmd.GetLayerCtrl()->SetBaseWidth(c.dWidth);
        CQvoFile qvo;
        cmd.InitializeQvoFile(&qvo);
        EXPECT_EQ(qvo.GetVideoMode(), c.nCode) << c.dWidth;
        EXPECT_EQ(qvo.GetChangeMode(), 1);
    }
}

TEST(CptDrawCommand, InitializeQvsFileCopiesEachStaticToItsMember)
{
    using C = CCptDrawCommand;
    // Pairs the address of a static with a pointer to the member that must receive it, so one loop
    // can set all the statics and another can check all the members.
    struct Case { int* pStatic; int CQvsFile::*pMember; };
    const Case cases[] = {
        {&C::s_NtscFlag, &CQvsFile::m_bNtscFilter},           {&C::s_NtscWhiteLevel, &CQvsFile::m_nNtscWhite},
        {&C::s_NtscBlackLevel, &CQvsFile::m_nNtscBlack},      {&C::s_NtscUpperLevel, &CQvsFile::m_nNtscUpper},
        {&C::s_NtscLowerLevel, &CQvsFile::m_nNtscLower},      {&C::s_FilterFlicker, &CQvsFile::m_nFlickerCount},
        {&C::s_FilterKey0, &CQvsFile::m_bKey0Filter},         {&C::s_SaveTiff, &CQvsFile::m_bSaveTif},
        {&C::s_OpenSelectReset, &CQvsFile::m_nOpenSelectReset}, {&C::s_ScrollDiv, &CQvsFile::m_bRollDivide},
        {&C::s_AnimeStartWaitMode, &CQvsFile::m_nAnimeStartWaitMode},
        {&C::s_AnimeStartWaitMode2, &CQvsFile::m_nAnimeStartWaitMode2},
        {&C::s_ScrollHMax, &CQvsFile::m_nScrollHMax},         {&C::s_ScrollVMax, &CQvsFile::m_nScrollVMax},
        {&C::s_LoopTakeCount, &CQvsFile::m_nLoopTakeCount},
        {&C::s_AnimeCommonMultiple, &CQvsFile::m_nAnimeCommonMultiple},
        {&C::s_SaveBandLimit, &CQvsFile::m_nBandLimit},
    };
    std::vector<int> saved;
    // Each static gets a number of its own, so a swapped pair is noticed: s_NtscWhiteLevel, second
    // in the table, is set to 1001 and m_nNtscWhite must read 1001.
    int n = 1000;
    for (const Case& c : cases) {
        saved.push_back(*c.pStatic);
        *c.pStatic = n++;
    }
    C::s_PreRenderMovieFolder = u"movie";
    C::s_PreRenderContImageLocalFolder = u"local";
    C::s_PreRenderContImageServerFolder = u"server";
    CCptDrawCommand cmd;
    cmd.SetEditFlag(5);
    CQvsFile qvs;
    cmd.InitializeQvsFile(&qvs);
    // The file already has its values, so the statics can go back before the checks.
    for (size_t i = 0; i < std::size(cases); ++i) *cases[i].pStatic = saved[i];
    C::s_PreRenderMovieFolder.Empty();
    C::s_PreRenderContImageLocalFolder.Empty();
    C::s_PreRenderContImageServerFolder.Empty();
    // Restarts the count; the table is walked in the same order, so each member meets the number
    // its static was given.
    n = 1000;
    for (const Case& c : cases) EXPECT_EQ(qvs.*c.pMember, n++) << (&c - cases);
    EXPECT_EQ(qvs.m_strPreviewFolder, u"movie");
    EXPECT_EQ(qvs.m_strContImageCopyFolder, u"local");
    EXPECT_EQ(qvs.m_strContImageFolder, u"server");
    // The file gets the controller itself, not a copy. qvs is declared after cmd and is thus
    // destroyed first.
    EXPECT_EQ(qvs.m_pLayerCtrl, cmd.GetLayerCtrl());
    EXPECT_EQ(qvs.m_pfb3DVideo, C::GetDummpyInputVideo());
    EXPECT_EQ(qvs.m_nEditFlag, 5);
    EXPECT_EQ(qvs.m_QvoFile.GetChangeMode(), 1);
}

TEST(CptDrawCommand, DefaultTextTakesTextAttributesOnlyFromATextTemplate)
{
    CKeep keep(CCptDrawCommand::s_TextCompComp);
    CCptDrawCommand::s_TextCompComp = 1;
    CCptDrawText text;
    text.SetTabWidth(7);
    // Hidden and locked on purpose: the default text must come out visible and unlocked all the
    // same.
    text.SetVisible(0);
    text.SetLock(1);
    CCptDrawPicture picture;
    // The tab width without a template, taken from a temporary command. It must differ from 7, or
    // the picture case could not show that its template was ignored.
    const LONG nTabBefore = CCptDrawCommand().GetLayerCtrl()->GetDefaultText()->GetTabWidth();
    ASSERT_NE(nTabBefore, 7);
    const struct { CCptDrawObject* pTemplate; LONG nTab; } cases[] = {{&text, 7}, {&picture, nTabBefore}};
    for (const auto& c : cases) {
        CCptDrawCommand::SetDefaultTxt(c.pTemplate);
        CCptDrawCommand cmd;
        // The template is needed only during construction; clearing it here keeps the static from
        // pointing at a local object after the test.
        CCptDrawCommand::SetDefaultTxt(nullptr);
        CCptDrawText* pDefault = cmd.GetLayerCtrl()->GetDefaultText();
        EXPECT_EQ(pDefault->GetTabWidth(), c.nTab);
        EXPECT_EQ(pDefault->GetVisible(), 1);
        EXPECT_EQ(pDefault->GetLock(), 0);
        EXPECT_EQ(pDefault->GetCompositeCompare(), 1);
        EXPECT_EQ(pDefault->Get3DBugFix(), 2);
        EXPECT_EQ(pDefault->Get3DTexBugFix(), 1);
    }
}

TEST(CptDrawCommand, JournalLines)
{
    CLogLines log;
    int n = 0;
    // The journal keeps only the low 32 bits: 0x1234ABCDEF01 is written as 0xABCDEF01.
    const void* p = reinterpret_cast<const void*>(uintptr_t(0x1234ABCDEF01ull));
    CptDrawJournal(u"Open(%s, %s, %d)", JournalBool(2), JournalBool(0), 7);
    CptDrawJournal(u"Ptr(0x%08X)", JournalPtr(p));
    // Control characters in an argument each become one space, so "a", CR, LF, "b" turns into "a",
    // two spaces, "b", and 0x7F is replaced too. The line break in the format itself is kept.
    CptDrawJournal(u"Text(%s)\r\n", u"a\r\nb\tc\x7f");
    AddEngineLog(2, 1, u"Cash", u"%d", 5);
    (void)n;
    EXPECT_EQ(log.lines, (std::vector<std::u16string>{u"Command|Open(TRUE, FALSE, 7)|001", u"Command|Ptr(0xABCDEF01)|001",
                                                      u"Command|Text(a  b c )\r\n|001", u"Cash|5|210"}));
}

} // namespace
