// The effect dialog and the caption settings dialog driven as the operator
// drives them (lists chosen with the mouse, boxes typed, cells clicked),
// and the caption settings reaching a real caption through the document's
// command.

#include "editor/styles/EffectDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "editor/app/AppStrings.h"
#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/layers/EffectPatternTable.h"
#include "editor/styles/GlobalEffectSettingDialog.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/DocTestFixture.h"
#include "editor/tests/ModalBoxFinder.h"
#include "editor/tests/StyleTestSupport.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"

namespace {

constexpr COLORREF kSlotCurrent = RGB(50, 110, 180);
constexpr COLORREF kSlotDark = RGB(40, 40, 40);

std::u16string ShownText(const CWnd& wnd) { return wnd.GetWindowText().str(); }

std::vector<std::u16string> ListEntries(const CComboBox& list)
{
    std::vector<std::u16string> out;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString str;
        list.GetLBText(i, str);
        out.push_back(str.str());
    }
    return out;
}

void TypeIntoBox(CCptDrawEdit& box, const char* pszText)
{
    auto* pLine = qobject_cast<QLineEdit*>(box.GetField());
    ASSERT_NE(pLine, nullptr);
    pLine->setFocus(Qt::MouseFocusReason);
    pLine->selectAll();
    QTest::keyClicks(pLine, QString::fromUtf8(pszText));
}

void ClickCentre(QWidget* p) { QTest::mouseClick(p, Qt::LeftButton, {}, p->rect().center()); }

struct CEffectRecord {
    int nDirection, nType, nPattern, nDir, nSpeed;
};

class EffectDialogs : public CDocCommandTest {
protected:
    // The kind lists of the caption settings come from the program's
    // string table, as start-up fills it.
    static void SetUpTestSuite() { RegisterAppStrings(); }
    void TearDown() override
    {
        CEffectDialog::SetDoModalHook(nullptr);
        CGlobalEffectSettingDialog::SetDoModalHook(nullptr);
        CDocCommandTest::TearDown();
    }
    // The effect dialog on the record; act runs once it shows.
    int OpenEffect(const CEffectRecord& e, const std::function<void(CEffectDialog&)>& act)
    {
        m_effect = std::make_unique<CEffectDialog>();
        m_effect->m_nDirection = e.nDirection;
        m_effect->m_nDefEffectSpeed = 25;
        m_effect->m_nEffectType = e.nType;
        m_effect->m_nEffectPattern = e.nPattern;
        m_effect->m_nEffectDir = e.nDir;
        m_effect->m_nEffectSpeed = e.nSpeed;
        m_effect->m_nAudioNo = 4;
        m_effect->m_nAudioDelay = 6;
        return RunBox(*m_effect, [&] { act(*m_effect); });
    }
    int OpenGlobal(const std::function<void(CGlobalEffectSettingDialog&)>& fill,
                   const std::function<void(CGlobalEffectSettingDialog&)>& act)
    {
        m_global = std::make_unique<CGlobalEffectSettingDialog>();
        m_global->m_nDefEffectSpeed = 25;
        fill(*m_global);
        return RunBox(*m_global, [&] { act(*m_global); });
    }
    // Settings lines of the editor, read as start-up reads them.
    void Settings(const std::u16string& strLines)
    {
        WriteIni(strLines);
        m_app->m_CptDrawIni.Initial();
    }
    static void OK(CKwTemplateDialog& dlg) { dlg.OnCommand(IDOK); }

    std::unique_ptr<CEffectDialog> m_effect;
    std::unique_ptr<CGlobalEffectSettingDialog> m_global;
};

// ---- the effect dialog ----

TEST_F(EffectDialogs, TheCurrentPatternsSlotIsHighlightedWithItsPicture)
{
    const struct {
        const char* what;
        int nType, nPattern, nSlot;
        bool bPicture;
    } cases[] = {
        {"3D DVE pattern 0: the first empty slot", 8, 0, 36, false},
        {"roll pattern 3: the third slot", 2, 3, 2, true},
        {"none", 0, 0, 0, true},
        {"roll pattern 5: no slot", 2, 5, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenEffect({0, c.nType, c.nPattern, 0, 0}, [&](CEffectDialog& d) {
            for (int i = 0; i < 50; ++i) {
                EXPECT_EQ(d.Cell(3560 + UINT(i)).m_crBack, i == c.nSlot ? kSlotCurrent : kSlotDark) << i;
                EXPECT_EQ(d.Cell(3510 + UINT(i)).m_crBack, i == c.nSlot ? kSlotCurrent : kSlotDark) << i;
                EXPECT_EQ(d.Cell(3560 + UINT(i)).m_nDrawFrame, 1);
            }
            EXPECT_EQ(d.Cell(3505).m_nPictureMode, c.bPicture ? 1 : 0);
        });
    }
    // The grid of the 3D DVE: 36 numbered slots, then blank ones.
    OpenEffect({0, 8, 0, 0, 0}, [](CEffectDialog& d) {
        EXPECT_EQ(ShownText(d.Cell(3560)), u"011");
        EXPECT_EQ(ShownText(d.Cell(3560 + 35)), u"094");
        EXPECT_EQ(d.Cell(3510 + 35).m_nPictureMode, 1);
        EXPECT_EQ(ShownText(d.Cell(3560 + 36)), u"");
        EXPECT_EQ(d.Cell(3510 + 36).m_nPictureMode, 0);
    });
}

TEST_F(EffectDialogs, NoneCanBeKeptButNotChosenForAnInEffect)
{
    const struct {
        int nDirection;
        int nAfter;
    } cases[] = {{0, 3}, {1, 3}, {2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nDirection);
        OpenEffect({c.nDirection, 3, 1, 0, 10}, [&](CEffectDialog& d) {
            CStyleTest::Choose(d.KindList(), 0);
            EXPECT_EQ(d.KindList().GetCurSel(), c.nAfter);
            EXPECT_EQ(d.m_nEffectType, c.nAfter);
        });
    }
    const int nResult = OpenEffect({0, 0, 0, 0, 0}, [](CEffectDialog& d) {
        EXPECT_EQ(ShownText(d.KindList()), u"なし");
        OK(d);
    });
    EXPECT_EQ(nResult, IDOK);
}

TEST_F(EffectDialogs, APatternTheKindDoesNotHaveIsRefusedAndNothingChanges)
{
    CMsgBoxAnswerer answer(IDOK);
    OpenEffect({0, 2, 1, 0, 10}, [](CEffectDialog& d) {
        TypeIntoBox(d.Box(3504), "5");
        EXPECT_EQ(d.m_nEffectPattern, 5);
        TypeIntoBox(d.Box(3509), "40");
        TypeIntoBox(d.Box(3611), "9");
        OK(d);
        EXPECT_TRUE(d.IsModalRunning());
        EXPECT_EQ(d.m_nEffectSpeed, 10);
        EXPECT_EQ(d.m_nAudioNo, 4);
        // 3 is the roll's third pattern.
        TypeIntoBox(d.Box(3504), "3");
        EXPECT_EQ(d.Cell(3562).m_crBack, kSlotCurrent);
        OK(d);
    });
    EXPECT_EQ(answer.m_texts, std::vector<std::u16string>{u"無効なエフェクトです"});
    EXPECT_EQ(m_effect->m_nEffectPattern, 3);
    EXPECT_EQ(m_effect->m_nEffectSpeed, 40);
    EXPECT_EQ(m_effect->m_nAudioNo, 9);
}

TEST_F(EffectDialogs, ChoosingAKindSetsItsFirstPatternAndItsSpeed)
{
    const struct {
        const char* what;
        int nFrom, nSpeed, nChosen, nPattern, nSpeedAfter;
        const char16_t* pszSpeed;
    } cases[] = {
        {"wipe to roll keeps the speed", 5, 12, 2, 1, 12, u"12fld"},
        {"to cut: no speed", 5, 12, 1, 0, 0, u"0fld"},
        {"cut to fade: the default", 1, 0, 4, 0, 25, u"25fld"},
        {"to 3D DVE", 1, 0, 8, 11, 25, u"25fld"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenEffect({0, c.nFrom, 3, 0, c.nSpeed}, [&](CEffectDialog& d) {
            CStyleTest::Choose(d.KindList(), c.nChosen);
            EXPECT_EQ(d.m_nEffectType, c.nChosen);
            EXPECT_EQ(d.m_nEffectPattern, c.nPattern);
            EXPECT_EQ(d.m_nEffectSpeed, c.nSpeedAfter);
            EXPECT_EQ(ShownText(d.Box(3509)), c.pszSpeed);
            EXPECT_EQ(d.Cell(3560).m_crBack, kSlotCurrent);
        });
    }
}

TEST_F(EffectDialogs, TheOptionListFollowsTheKindAndKeepsOnlyItsOwnOptions)
{
    const struct {
        const char* what;
        int nDirection, nType, nDir;
        std::vector<std::u16string> entries;
        int nSel, nDirAfter;
    } cases[] = {
        {"fade with 1", 0, 4, 1, {u"0:スーパー用", u"2:取りきり用"}, 0, 0},
        {"fade with 2", 0, 4, 2, {u"0:スーパー用", u"2:取りきり用"}, 1, 2},
        {"slide with 2", 0, 6, 2, {u"0:通常", u"1:レイヤー用", u"2:カット出力"}, 2, 2},
        {"roll with 1", 0, 2, 1, {u"0:リプレイス", u"1:オープンドア"}, 1, 1},
        {"3D DVE above its list", 0, 8, 7,
         {u"0:INのみ", u"1:OUT･IN･同時", u"2:OUT･INT順番", u"3:CUTOUT+IN", u"4:OUT+CUTIN"}, -1, 7},
        {"push", 0, 3, 1, {u"0:通常"}, 0, 0},
        {"an out-effect's roll", 2, 2, 1, {u"0:通常"}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenEffect({c.nDirection, c.nType, EffectFirstPattern(c.nType), c.nDir, 5}, [&](CEffectDialog& d) {
            EXPECT_EQ(ListEntries(d.OptionList()), c.entries);
            EXPECT_EQ(d.OptionList().GetCurSel(), c.nSel);
            EXPECT_EQ(d.m_nEffectDir, c.nDirAfter);
        });
    }
    // Choosing an entry takes its leading number; a new kind then rebuilds
    // the list.
    OpenEffect({0, 4, 0, 0, 5}, [](CEffectDialog& d) {
        CStyleTest::Choose(d.OptionList(), 1);
        EXPECT_EQ(d.m_nEffectDir, 2);
        CStyleTest::Choose(d.KindList(), 6);
        EXPECT_EQ(d.m_nEffectDir, 2);
        EXPECT_EQ(d.OptionList().GetCurSel(), 2);
        CStyleTest::Choose(d.KindList(), 2);
        EXPECT_EQ(d.m_nEffectDir, 0);
    });
}

TEST_F(EffectDialogs, AnOutEffectHasNoDelayAndOneOption)
{
    const int nResult = OpenEffect({2, 2, 1, 1, 5}, [](CEffectDialog& d) {
        EXPECT_FALSE(d.GetDlgItem(3612)->isVisible());
        EXPECT_FALSE(d.Box(3613).isVisible());
        EXPECT_TRUE(d.Box(3611).isVisible());
        EXPECT_EQ(ListEntries(d.OptionList()), std::vector<std::u16string>{u"0:通常"});
        EXPECT_EQ(ListEntries(d.KindList()).size(), 11u);
        OK(d);
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(m_effect->m_nEffectDir, 0);
}

TEST_F(EffectDialogs, TheSpeedUnitFollowsTheStartWaitMode)
{
    m_app->m_CptSystemIni.SetAnimeStartWaitMode2(3);
    const int nResult = OpenEffect({0, 2, 1, 0, 30}, [](CEffectDialog& d) {
        EXPECT_EQ(ShownText(d.Box(3509)), u"30PFrm");
        OK(d);
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(m_effect->m_nEffectSpeed, 30);
    EXPECT_EQ(m_effect->m_nAudioNo, 4);
    EXPECT_EQ(m_effect->m_nAudioDelay, 6);
}

TEST_F(EffectDialogs, ACellClickPutsItsNumberIntoThePatternBox)
{
    OpenEffect({0, 7, 0, 0, 5}, [](CEffectDialog& d) {
        ClickCentre(&d.Cell(3510 + 12));
        EXPECT_EQ(ShownText(d.Box(3504)), u"012");
        EXPECT_EQ(d.m_nEffectPattern, 12);
        EXPECT_EQ(d.Cell(3560 + 12).m_crBack, kSlotCurrent);
        // An empty slot empties the box, which reads as pattern 0.
        ClickCentre(&d.Cell(3560 + 20));
        EXPECT_EQ(ShownText(d.Box(3504)), u"");
        EXPECT_EQ(d.m_nEffectPattern, 0);
        EXPECT_EQ(d.Cell(3560).m_crBack, kSlotCurrent);
    });
}

TEST_F(EffectDialogs, ALayerCaptionsInEffectOffersTheLayerKind)
{
    OpenEffect({1, 2, 1, 0, 5}, [](CEffectDialog& d) {
        const auto entries = ListEntries(d.KindList());
        ASSERT_EQ(entries.size(), 13u);
        EXPECT_EQ(entries[11], u"");
        EXPECT_EQ(entries[12], u"レイヤー");
        CStyleTest::Choose(d.KindList(), 11);
        EXPECT_EQ(d.m_nEffectType, 2);
        CStyleTest::Choose(d.KindList(), 12);
        EXPECT_EQ(d.m_nEffectType, 12);
        EXPECT_EQ(d.m_nEffectSpeed, 0);
        EXPECT_EQ(d.Cell(3510).m_nPictureMode, 1);
    });
}

// ---- the caption settings dialog ----

TEST_F(EffectDialogs, TheCaptionKindIsNamedWithItsPicture)
{
    const struct {
        int nLayerMode, nFirstLayerKind;
        const char16_t* pszName;
        bool bPicture;
    } cases[] = {
        {1, 0, u" レイヤー", true},         {2, 0, u" 動画", true},       {3, 0, u" ３Ｄ", true},
        {4, 0, u" レコーダー", false},      {0, 1, u" 長尺ロール", true}, {0, 2, u" デジタルズーム", true},
        {0, 3, u" アニメ", true},           {0, 0, u" 静止画", true},     {7, 3, u" アニメ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nLayerMode * 10 + c.nFirstLayerKind);
        OpenGlobal(
            [&](CGlobalEffectSettingDialog& g) {
                g.m_nLayerMode = c.nLayerMode;
                g.m_nFirstLayerKind = c.nFirstLayerKind;
            },
            [&](CGlobalEffectSettingDialog& g) {
                EXPECT_EQ(ShownText(g.Label(8103)), c.pszName);
                EXPECT_EQ(g.Label(8103).m_crBack, kSlotDark);
                EXPECT_EQ(g.Label(8102).m_nPictureMode, c.bPicture ? 1 : 0);
                if (c.bPicture) {
                    EXPECT_FALSE(g.Label(8102).m_image1.IsNull());
                }
            });
    }
}

TEST_F(EffectDialogs, OkWithoutChangesKeepsTheEffectsAndAStoredKindTheListLacks)
{
    const struct {
        const char* what;
        int nLayerMode, nInType, nInPattern, nInDir, nInSpeed;
    } cases[] = {
        {"a roll", 0, 2, 3, 1, 12},
        // 11 is no entry of a plain caption's list.
        {"kind 11 in a plain caption", 0, 11, 0, 0, 0},
        {"a layer caption's layer kind", 1, 12, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int nResult = OpenGlobal(
            [&](CGlobalEffectSettingDialog& g) {
                g.m_nLayerMode = c.nLayerMode;
                g.m_nInEffectType = c.nInType;
                g.m_nInEffectPattern = c.nInPattern;
                g.m_nInEffectDir = c.nInDir;
                g.m_nInEffectSpeed = c.nInSpeed;
                g.m_nOutEffectType = 8;
                g.m_nOutEffectPattern = 94;
                g.m_nOutEffectDir = 3;
                g.m_nOutEffectSpeed = 17;
            },
            [](CGlobalEffectSettingDialog& g) {
                EXPECT_EQ(g.Label(8111).m_nPictureMode, 1);
                OK(g);
            });
        ASSERT_EQ(nResult, IDOK);
        const CGlobalEffectSettingDialog& g = *m_global;
        EXPECT_EQ(g.m_nInEffectType, c.nInType);
        EXPECT_EQ(g.m_nInEffectPattern, c.nInPattern);
        EXPECT_EQ(g.m_nInEffectDir, c.nInDir);
        EXPECT_EQ(g.m_nInEffectSpeed, c.nInSpeed);
        EXPECT_EQ(g.m_nOutEffectType, 8);
        EXPECT_EQ(g.m_nOutEffectPattern, 94);
        EXPECT_EQ(g.m_nOutEffectDir, 3);
        EXPECT_EQ(g.m_nOutEffectSpeed, 17);
    }
}

TEST_F(EffectDialogs, TheKindListsRefuseWhatTheirSideCannotHave)
{
    auto fill = [](int nLayerMode) {
        return [nLayerMode](CGlobalEffectSettingDialog& g) {
            g.m_nLayerMode = nLayerMode;
            g.m_nInEffectType = 5;
            g.m_nInEffectPattern = 2;
            g.m_nInEffectSpeed = 12;
            g.m_nOutEffectType = 3;
            g.m_nOutEffectPattern = 4;
            g.m_nOutEffectDir = 1;
            g.m_nOutEffectSpeed = 12;
        };
    };
    OpenGlobal(fill(0), [](CGlobalEffectSettingDialog& g) {
        EXPECT_EQ(ListEntries(g.List(8105)).size(), 11u);
        EXPECT_EQ(ListEntries(g.List(8105))[7], u"2DDVE");
        CStyleTest::Choose(g.List(8105), 0);
        EXPECT_EQ(g.List(8105).GetCurSel(), 5);
        EXPECT_EQ(g.m_nInEffectType, 5);
        // A kind is chosen afresh: first pattern, option 0, the default speed.
        CStyleTest::Choose(g.List(8105), 2);
        EXPECT_EQ(ShownText(g.Box(8108)), u"1");
        EXPECT_EQ(ShownText(g.Box(8116)), u"25");
        CStyleTest::Choose(g.List(8106), 0);
        EXPECT_EQ(g.m_nOutEffectType, 0);
        EXPECT_EQ(ShownText(g.Box(8117)), u"0");
        CStyleTest::Choose(g.List(8106), 2);
        EXPECT_EQ(ShownText(g.Box(8110)), u"1");
        EXPECT_EQ(ShownText(g.Box(8114)), u"0");
        EXPECT_EQ(ShownText(g.Box(8117)), u"25");
        EXPECT_EQ(g.Label(8111).m_nPictureMode, 1);
        CStyleTest::Choose(g.List(8106), 6);
        EXPECT_EQ(ShownText(g.Box(8117)), u"0");
        // A typed pattern the kind lacks shows no picture.
        TypeIntoBox(g.Box(8110), "7");
        EXPECT_EQ(g.m_nOutEffectPattern, 7);
        EXPECT_EQ(g.Label(8111).m_nPictureMode, 0);
    });
    OpenGlobal(fill(1), [](CGlobalEffectSettingDialog& g) {
        const auto entries = ListEntries(g.List(8105));
        ASSERT_EQ(entries.size(), 13u);
        EXPECT_EQ(entries[12], u"レイヤー");
        EXPECT_EQ(ListEntries(g.List(8106)).size(), 11u);
        CStyleTest::Choose(g.List(8105), 11);
        EXPECT_EQ(g.m_nInEffectType, 5);
        CStyleTest::Choose(g.List(8105), 12);
        EXPECT_EQ(g.m_nInEffectType, 12);
        EXPECT_EQ(ShownText(g.Box(8116)), u"0");
    });
}

TEST_F(EffectDialogs, SetStepsThroughTheCandidateTitles)
{
    OpenGlobal(
        [](CGlobalEffectSettingDialog& g) {
            g.m_strTitle = u"今の題";
            g.m_aItemStrings = {u"一", u"二", u"三"};
        },
        [](CGlobalEffectSettingDialog& g) {
            EXPECT_EQ(ShownText(g.Box(8126)), u"今の題");
            std::vector<std::u16string> shown;
            for (int i = 0; i < 4; ++i) {
                ClickCentre(g.GetDlgItem(8127));
                shown.push_back(ShownText(g.Box(8126)));
            }
            EXPECT_EQ(shown, (std::vector<std::u16string>{u"二", u"三", u"一", u"二"}));
            OK(g);
        });
    EXPECT_EQ(m_global->m_strTitle.str(), u"二");
    OpenGlobal([](CGlobalEffectSettingDialog& g) { g.m_strTitle = u"題"; },
               [](CGlobalEffectSettingDialog& g) {
                   ClickCentre(g.GetDlgItem(8127));
                   EXPECT_EQ(ShownText(g.Box(8126)), u"");
               });
}

TEST_F(EffectDialogs, TheChangeModesFollowTheOnAirStage)
{
    const struct {
        int nStage, nStored;
        std::vector<std::u16string> entries;
        int nSel, nAfter;
    } cases[] = {
        {0, 2, {u"0:チェンジ", u"1:黒味チェンジ", u"2:先頭フレーム"}, 2, 2},
        {1, 2, {u"0:クリアチェンジ", u"1:ＡＢチェンジ"}, -1, 0},
        {2, 1, {u"0:サムネイル", u"1:チェンジ", u"2:先頭フレーム"}, 1, 1},
        {3, 1, {}, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nStage);
        m_app->m_CptSystemIni.SetOAStageFlag(c.nStage);
        OpenGlobal(
            [&](CGlobalEffectSettingDialog& g) {
                g.m_nDirectPlay = c.nStored;
                g.m_nTitleDraw = 2;
            },
            [&](CGlobalEffectSettingDialog& g) {
                EXPECT_EQ(ListEntries(g.List(8123)), c.entries);
                EXPECT_EQ(g.List(8123).GetCurSel(), c.nSel);
                EXPECT_EQ(ShownText(g.List(8129)), u"2:表示しない");
                OK(g);
            });
        EXPECT_EQ(m_global->m_nDirectPlay, c.nAfter);
        EXPECT_EQ(m_global->m_nTitleDraw, 2);
    }
}

TEST_F(EffectDialogs, TheSoundRowsAndTheLegacySwitchNeedTheirSupport)
{
    const struct {
        const char16_t* pszLines;
        bool bSound, bLegacy;
    } cases[] = {
        {u"", false, false},
        {u"[SUPPORT]\r\nEnableXR7700=1\r\n", true, false},
        {u"[SUPPORT]\r\nEnableLegacy=1\r\n", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bSound ? "sound " : "") + (c.bLegacy ? "legacy" : ""));
        Settings(c.pszLines);
        OpenGlobal(
            [](CGlobalEffectSettingDialog& g) {
                g.m_nAudioNo = 3;
                g.m_nAudioDelay = 8;
                g.m_nDebugAudioDelay = 1;
            },
            [&](CGlobalEffectSettingDialog& g) {
                for (int nID = 8118; nID <= 8121; ++nID) EXPECT_EQ(g.GetDlgItem(nID)->isVisible(), c.bSound) << nID;
                EXPECT_EQ(g.Check().isVisible(), c.bLegacy);
                EXPECT_EQ(g.Check().GetCheck(), BST_CHECKED);
                EXPECT_TRUE(g.Box(8126).hasFocus());
                if (c.bSound) TypeIntoBox(g.Box(8121), "15");
                if (c.bLegacy) ClickCentre(&g.Check());
                OK(g);
            });
        EXPECT_EQ(m_global->m_nAudioNo, 3);
        EXPECT_EQ(m_global->m_nAudioDelay, c.bSound ? 15 : 8);
        EXPECT_EQ(m_global->m_nDebugAudioDelay, c.bLegacy ? 0 : 1);
    }
}

TEST_F(EffectDialogs, APictureOpensTheEffectDialogForItsSide)
{
    const struct {
        const char* what;
        int nLayerMode;
        UINT nPicture;
        int nDirection;
        size_t nKinds;
    } cases[] = {
        {"in, plain caption", 0, 8109, 0, 11},
        {"in, layer caption", 1, 8109, 1, 13},
        {"out", 1, 8111, 2, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTimer answer;
        answer.setInterval(0);
        bool bSeen = false;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* pBox = FindModalBox<CEffectDialog>();
            if (pBox == nullptr || !pBox->IsModalRunning() || !pBox->isVisible()) return;
            answer.stop();
            bSeen = true;
            EXPECT_EQ(pBox->m_nDirection, c.nDirection);
            EXPECT_EQ(pBox->m_nDefEffectSpeed, 25);
            EXPECT_EQ(pBox->m_strEffect2dv.str(), c.nDirection == 2 ? u"out.2dv" : u"in.2dv");
            EXPECT_EQ(ListEntries(pBox->KindList()).size(), c.nKinds);
            CStyleTest::Choose(pBox->KindList(), 5);
            TypeIntoBox(pBox->Box(3504), "3");
            TypeIntoBox(pBox->Box(3611), "21");
            pBox->OnCommand(IDOK);
        });
        answer.start();
        OpenGlobal(
            [&](CGlobalEffectSettingDialog& g) {
                g.m_nLayerMode = c.nLayerMode;
                g.m_nInEffectType = 2;
                g.m_nInEffectPattern = 1;
                g.m_strInEffect2dv = u"in.2dv";
                g.m_nOutEffectType = 2;
                g.m_nOutEffectPattern = 1;
                g.m_strOutEffect2dv = u"out.2dv";
                g.m_nAudioNo = 3;
            },
            [&](CGlobalEffectSettingDialog& g) {
                ClickCentre(&g.Label(c.nPicture));
                EXPECT_TRUE(bSeen);
                const bool bIn = c.nPicture == 8109;
                EXPECT_EQ(g.List(bIn ? 8105 : 8106).GetCurSel(), 5);
                EXPECT_EQ(ShownText(g.Box(bIn ? 8108 : 8110)), u"3");
                EXPECT_EQ(ShownText(g.Box(bIn ? 8116 : 8117)), u"25");
                EXPECT_EQ(ShownText(g.Box(8119)), bIn ? u"21" : u"3");
                EXPECT_EQ(g.m_bUpdating, 0);
            });
    }
}

// Through the document's command on a real caption.
TEST_F(EffectDialogs, TheCaptionSettingsReachTheCaptionAndOnlyAPlainCaptionsFirstLayer)
{
    for (const int nLayerMode : {0, 1}) {
        SCOPED_TRACE(nLayerMode);
        NewCaption();
        // The command first sets the kind from the caption itself: two
        // layers with steps make a layer caption.
        if (nLayerMode == 1) {
            Ctrl().AddLayer(CString());
            Ctrl().AddLayerStep(CLayerStep());
        }
        Layer().SetOutEffectType(4);
        Ctrl().SetDefaultEffectSpeed(20);
        QTimer answer;
        answer.setInterval(0);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* pBox = FindModalBox<CGlobalEffectSettingDialog>();
            if (pBox == nullptr || !pBox->IsModalRunning() || !pBox->isVisible()) return;
            answer.stop();
            CStyleTest::Choose(pBox->List(8106), 5);
            TypeIntoBox(pBox->Box(8126), "News 7");
            pBox->OnCommand(IDOK);
        });
        answer.start();
        Run(34242);
        EXPECT_EQ(Ctrl().GetLayerMode(), nLayerMode);
        EXPECT_EQ(Ctrl().GetGlobalOutEffectType(), 5);
        EXPECT_EQ(Ctrl().GetGlobalOutEffectPattern(), 1);
        EXPECT_EQ(Ctrl().GetGlobalOutEffectSpeed(), 20);
        EXPECT_EQ(Ctrl().GetTitle().str(), u"News 7");
        EXPECT_EQ(Layer().GetOutEffectType(), nLayerMode == 1 ? 4 : 5);
        EXPECT_EQ(Layer().GetOutEffectSpeed(), nLayerMode == 1 ? 0 : 20);
    }
}

} // namespace
