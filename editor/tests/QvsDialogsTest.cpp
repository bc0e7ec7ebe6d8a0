// The scene-store list and the open and save form, driven as the operator
// drives them, over a store the test writes with the system's own record
// and picture writers.

#include "editor/scenestore/QvsDlg.h"
#include "editor/scenestore/QvsListDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/app/AppStrings.h"
#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/EditorShared.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/styles/EffectDialog.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/ImmutableFile.h"
#include "editor/tests/DocTestFixture.h"
#include "platform/WinPath.h"
#include "platform/qt/QtMessagePump.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWTargaImage.h"
#include "system/base/VyrFiles.h"

namespace {

// Ends in a backslash, as the area letter is appended to it directly.
constexpr const char16_t* kStore = u"D:\\store\\";

std::u16string Shown(const CWnd& wnd) { return wnd.GetWindowText().str(); }

// Replaces the whole text by key presses, as an operator would: everything is selected first, and
// for an empty text Delete does the clearing. A failed ASSERT leaves only this helper, not the
// test that called it.
void TypeInto(CCptDrawEdit& box, const char* pszText)
{
    auto* pLine = qobject_cast<QLineEdit*>(box.GetField());
    ASSERT_NE(pLine, nullptr);
    pLine->setFocus(Qt::MouseFocusReason);
    pLine->selectAll();
    if (*pszText == 0) QTest::keyClick(pLine, Qt::Key_Delete);
    else QTest::keyClicks(pLine, QString::fromUtf8(pszText));
}


// Tests fill this by position, so the order of the fields matters: 2, 3, 40, 1, 5, 2, 1 after the
// file name are the in type, pattern, speed and direction, the out type and pattern, and
// DirectPlay.
struct CStoredCaption {
    char16_t cArea;
    int nAddress;
    const char16_t* pszTitle;
    const char16_t* pszFileName;
    int nInType = 0, nInPattern = 0, nInSpeed = 0, nInDir = 0;
    int nOutType = 0, nOutPattern = 0;
    int nDirectPlay = 0;
};

// The dialogs are members, not locals of RunList and RunForm, so a test can still read their
// fields and pictures after the box has closed.
class QvsDialogs : public CDocCommandTest {
protected:
    static void SetUpTestSuite() { RegisterAppStrings(); }
    void SetUp() override
    {
        CDocCommandTest::SetUp();
        // The pictures arrive from their loader as posted messages.
        m_pPump = std::make_unique<CKwQtMessagePump>();
    }
    void TearDown() override
    {
        // The hooks are set on the classes and refer to locals of a test, and the label lists
        // belong to the whole application; left as they are, they would reach the next test.
        CEffectDialog::SetDoModalHook(nullptr);
        CQvsListDialog::SetDoModalHook(nullptr);
        EditorAppState().labelKeys.clear();
        EditorAppState().labelTexts.clear();
        // The dialogs go before the pump that brings their pictures, and all of them before the
        // base class takes the rest down.
        m_form.reset();
        m_list.reset();
        m_pPump.reset();
        CDocCommandTest::TearDown();
    }
    void Settings(const std::u16string& strLines)
    {
        // Initial reads the file into the application's settings, so the file has to be written
        // first. Call this before the dialog is made.
        WriteIni(strLines);
        m_app->m_CptDrawIni.Initial();
    }
    // The record and picture of one address, as a save leaves them.
    CString Store(const CStoredCaption& c)
    {
        // Address 52 of area A becomes D:\store\A\052\A052, to which .dat and .tga are added.
        CString strBase;
        strBase.Format(u"%s%c\\%03d\\%c%03d", kStore, c.cArea, c.nAddress, c.cArea, c.nAddress);
        CString strFolder;
        strFolder.Format(u"%s%c\\%03d", kStore, c.cArea, c.nAddress);
        std::filesystem::create_directories(kw::MapPath(strFolder));
        VYR_EVENT_INFO_W info;
        // Zeroed because the copies below bring no closing null and the values a test does not
        // give are to be 0. Title and name must be shorter than their fields, as std::copy checks
        // no length.
        std::memset(&info, 0, sizeof(info));
        std::u16string title(c.pszTitle), name(c.pszFileName);
        std::copy(title.begin(), title.end(), info.Title);
        std::copy(name.begin(), name.end(), info.FileName);
        info.Use = 1;
        info.SizeCode = 2;
        info.InEffect.Type = c.nInType;
        info.InEffect.Pattern = c.nInPattern;
        info.InEffect.Speed = c.nInSpeed;
        info.InEffect.Dir = c.nInDir;
        info.OutEffect.Type = c.nOutType;
        info.OutEffect.Pattern = c.nOutPattern;
        info.DirectPlay = c.nDirectPlay;
        // The two writers report success in opposite ways: this one by a value other than 0,
        // SaveImage by 0.
        EXPECT_NE(CVyrFiles::SaveEventInfo((strBase + u".dat").GetString(), &info), 0);
        CKWFrameBuffer fb;
        fb.CreateFrameBuffer(32, 18, 1);
        CKWTargaImage tga;
        EXPECT_EQ(tga.SaveImage((strBase + u".tga").GetString(), &fb, 0), 0);
        return strBase;
    }
    int RunList(const std::function<void(CQvsListDialog&)>& fill, const std::function<void(CQvsListDialog&)>& act)
    {
        // fill runs before the box opens and act while it is up; the return is the box's result.
        // Waiting events are let through first, so act sees the cells after what was posted on
        // opening.
        m_list = std::make_unique<CQvsListDialog>();
        m_list->m_strQvsFolder = kStore;
        fill(*m_list);
        return RunBox(*m_list, [&] {
            QApplication::processEvents();
            act(*m_list);
        });
    }
    int RunForm(const std::function<void(CQvsDlg&)>& fill, const std::function<void(CQvsDlg&)>& act)
    {
        m_form = std::make_unique<CQvsDlg>();
        m_form->m_strQvsFolder = kStore;
        // 25 is the speed the effect tests expect wherever the default one is taken.
        m_form->m_nDefEffectSpeed = 25;
        fill(*m_form);
        return RunBox(*m_form, [&] { act(*m_form); });
    }
    static void AreaPages(CQvsListDialog& l, char16_t c)
    {
        // Pages are 50 addresses apart: for area A the labels are A000, A050, A100 and so on.
        for (int p = 0; p < QVS_LIST_PAGES; ++p) l.m_strPageLabel[size_t(p)].Format(u"%c%03d", c, p * 50);
    }

    std::unique_ptr<CQvsListDialog> m_list;
    std::unique_ptr<CQvsDlg> m_form;
    std::unique_ptr<CKwQtMessagePump> m_pPump;
};

// ---- the list ----

TEST_F(QvsDialogs, OnlyFourCharacterLabelsOfferAPage)
{
    // A page runs from its label's number over 50 addresses, so a100 gives a100 - a149. The three
    // characters of a20 and the five of a2000 make no page, and like an empty label they leave the
    // button blank and disabled.
    RunList(
        [](CQvsListDialog& l) {
            l.m_strPageLabel[0] = u"a100";
            l.m_strPageLabel[1] = u"a150";
            l.m_strPageLabel[2] = u"a20";
            l.m_strPageLabel[3] = u"a2000";
        },
        [](CQvsListDialog& l) {
            EXPECT_EQ(Shown(l.PageButton(0)), u"a100 - a149");
            EXPECT_EQ(Shown(l.PageButton(1)), u"a150 - a199");
            EXPECT_TRUE(l.PageButton(0).isEnabled() && l.PageButton(1).isEnabled());
            for (int p = 2; p < QVS_LIST_PAGES; ++p) {
                EXPECT_EQ(Shown(l.PageButton(p)), u"") << p;
                EXPECT_FALSE(l.PageButton(p).isEnabled()) << p;
            }
        });
}

TEST_F(QvsDialogs, ACellGivesItsAddressAndPathAndAnotherPageClearsIt)
{
    // Page 1 starts at A050, so address 52 is its cell 2 and cell 7 is address 57.
    Store({u'A', 52, u"ニュース", u"A052.qvo"});
    CMsgBoxAnswerer boxes(IDOK);
    const int nResult = RunList([](CQvsListDialog& l) { AreaPages(l, u'A'); l.m_nInitPage = 1; },
                                [&](CQvsListDialog& l) {
                                    EXPECT_EQ(l.GetCurrentPage(), 1);
                                    EXPECT_EQ(Shown(l.Label(2)), u" A052 - ニュース");
                                    EXPECT_TRUE(l.Picture(2).GetLoadPath().str().ends_with(u"A\\052\\A052.tga"));
                                    EXPECT_EQ(l.Picture(2).GetDispOption(), 1);
                                    EXPECT_EQ(l.Picture(2).GetDispOption(), 1);
                                    EXPECT_EQ(Shown(l.Label(3)), u"");
                                    // Nothing is stored at 57, yet the cell can be chosen, and its
                                    // path is made from the address alone.
                                    QTest::mouseClick(&l.Label(7), Qt::LeftButton);
                                    EXPECT_EQ(l.m_nSelectAddress, 57);
                                    EXPECT_EQ(l.m_strSelectPath.str(), u"D:\\store\\A\\057\\A057.qvo");
                                    EXPECT_EQ(l.Label(7).m_crBack, RGB(50, 110, 180));
                                    // Going to another page drops the choice, so the OK below is
                                    // refused with a message and the list does not end with IDOK.
                                    QTest::mouseClick(&l.PageButton(0), Qt::LeftButton);
                                    EXPECT_EQ(l.GetSelectCell(), -1);
                                    EXPECT_EQ(l.m_nSelectAddress, -1);
                                    EXPECT_EQ(l.Label(7).m_crBack, RGB(40, 40, 40));
                                    l.OnCommand(IDOK);
                                });
    EXPECT_EQ(nResult, IDCANCEL);
    EXPECT_EQ(boxes.m_texts, std::vector<std::u16string>{u"テロップを選択して下さい"});
}

TEST_F(QvsDialogs, EmptyCellsAreChosenOnlyWhileTheSwitchIsOff)
{
    Store({u'a', 101, u"天気", u"a101.qvo"});
    for (const BOOL bDisable : {FALSE, TRUE}) {
        SCOPED_TRACE(bDisable);
        RunList(
            [&](CQvsListDialog& l) {
                // Cell 0 is address 100 and empty, cell 1 is address 101 and stored.
                l.m_strPageLabel[0] = u"a100";
                l.m_bDisableEmpty = bDisable;
            },
            [&](CQvsListDialog& l) {
                EXPECT_TRUE(l.Label(1).isEnabled());
                EXPECT_EQ(l.Label(0).isEnabled(), !bDisable);
                EXPECT_EQ(l.Picture(0).isEnabled(), !bDisable);
                // A disabled label does not take the click, so the address stays at -1.
                QTest::mouseClick(&l.Label(0), Qt::LeftButton);
                EXPECT_EQ(l.m_nSelectAddress, bDisable ? -1 : 100);
            });
        // The picture comes from its loader once the event loop runs again.
        m_list->Picture(1).WaitLoad();
        QApplication::processEvents(QEventLoop::AllEvents, 100);
        EXPECT_TRUE(m_list->Picture(1).HasImage());
        EXPECT_FALSE(m_list->Picture(0).HasImage());
    }
}

TEST_F(QvsDialogs, TheInitialCellIsSelectedAndADoubleClickConfirms)
{
    int nSeen = -1;
    const int nResult = RunList(
        [](CQvsListDialog& l) {
            AreaPages(l, u'B');
            // Page 3 starts at 3 x 50 = 150, so cell 4 is B154 and the double click on cell 9
            // gives B159.
            l.m_nInitPage = 3;
            l.m_nInitCell = 4;
        },
        [&](CQvsListDialog& l) {
            // Kept now, because the double click replaces it.
            nSeen = l.m_nSelectAddress;
            QTest::mouseDClick(&l.Picture(9), Qt::LeftButton);
        });
    EXPECT_EQ(nSeen, 154);
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(m_list->m_nSelectAddress, 159);
    EXPECT_EQ(m_list->m_strSelectPath.str(), u"D:\\store\\B\\159\\B159.qvo");
}

TEST_F(QvsDialogs, TheListSizeFollowsTheScreen)
{
    const struct { double dpi; int cx, cy; } cases[] = {{96, 902, 487}, {144, 1398, 747}};
    // The expected sizes count on a border one pixel wide.
    ASSERT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        // The units outlast the dialog, so they are set back to 96 after the loop. The expected
        // sizes do not simply scale: 902 x 1.5 would be 1353, not 1398.
        SetLayoutUnits(c.dpi, c.dpi);
        QSize size;
        RunList([](CQvsListDialog&) {}, [&](CQvsListDialog& l) { size = l.size(); });
        EXPECT_EQ(size, QSize(c.cx, c.cy));
    }
    SetLayoutUnits(96, 96);
}

// ---- the form ----

TEST_F(QvsDialogs, ShortcutTextsNameOneLetterWithItsModifiers)
{
    // Letter case does not matter, in the modifiers or in the key. What is not a single letter
    // gives key 0 but keeps its modifiers, as in CTRL+F2 and Shift+.
    const struct { const char16_t* psz; UINT nKey; bool bCtrl, bShift, bAlt; } cases[] = {
        {u"Ctrl+Shift+S", 'S', true, true, false}, {u"ctrl+shift+s", 'S', true, true, false},
        {u"ALT+x", 'X', false, false, true},       {u"CTRL+F2", 0, true, false, false},
        {u"", 0, false, false, false},             {u"Shift+", 0, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.psz).ToUtf8());
        const QVS_SHORTCUT sc = ParseQvsShortcut(c.psz);
        EXPECT_EQ(sc.nKey, c.nKey);
        EXPECT_EQ(sc.bCtrl, c.bCtrl);
        EXPECT_EQ(sc.bShift, c.bShift);
        EXPECT_EQ(sc.bAlt, c.bAlt);
    }
}

TEST_F(QvsDialogs, TheModesSetHeaderAreaAndWhatCanBeEdited)
{
    // Keys and texts go by pairs: プレイリスト is to be shown as ラインナップ, and the headers of modes 6 and
    // 7 take the replacement.
    EditorAppState().labelKeys = {CString(u"プレイリスト")};
    EditorAppState().labelTexts = {CString(u"ラインナップ")};
    const struct {
        int nMode;
        const char16_t* pszHeader;
        COLORREF cr;
        // The list of 26 holds the capital letters. In the list of 70 the small letters take 0 to
        // 25, so the item at 26 is the first kana.
        int nAreas;
        const char16_t* pszFirstArea;
        // The index 2 put in is kept by modes 0 to 3 and 5, but modes 4, 6 and 7 clear it to -1.
        // OK is accepted there even without an area.
        int nAreaAfter;
        // The area can be changed in modes 0 to 2 only; the effects are locked just in the opening
        // modes 0 and 3.
        bool bAreaEdit, bEffectsEdit, bAccepted;
    } cases[] = {
        {0, u"QVS 開く", RGB(255, 255, 128), 26, u"A", 2, true, false, true},
        {1, u"QVS 新規保存", RGB(255, 128, 128), 26, u"A", 2, true, true, true},
        {2, u"QVS 上書保存", RGB(255, 128, 64), 26, u"A", 2, true, true, true},
        {3, u"スケジュール 開く", RGB(255, 255, 128), 70, u"a", 2, false, false, true},
        {4, u"スケジュール 新規保存", RGB(128, 255, 255), 70, u"a", -1, false, true, true},
        {5, u"スケジュール 上書保存", RGB(255, 255, 128), 70, u"a", 2, false, true, true},
        {6, u"ラインナップ 追加保存", RGB(255, 255, 96), 70, u"a", -1, false, true, true},
        {7, u"ラインナップ 挿入保存", RGB(255, 255, 160), 70, u"a", -1, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nMode);
        const int nResult = RunForm(
            [&](CQvsDlg& d) {
                d.m_nMode = c.nMode;
                d.m_nAreaIndex = 2;
                d.m_nAddress = 5;
            },
            [&](CQvsDlg& d) {
                EXPECT_EQ(Shown(d.Label(1601)), c.pszHeader);
                EXPECT_EQ(d.Label(1601).m_crText, c.cr);
                EXPECT_EQ(d.List(1611).GetCount(), c.nAreas);
                CString strFirst;
                d.List(1611).GetLBText(0, strFirst);
                EXPECT_EQ(strFirst.str(), c.pszFirstArea);
                if (c.nAreas == 70) {
                    d.List(1611).GetLBText(26, strFirst);
                    EXPECT_EQ(strFirst.str(), u"ｱ");
                }
                EXPECT_EQ(d.List(1611).GetCurSel(), c.nAreaAfter);
                EXPECT_EQ(d.List(1611).isEnabled(), c.bAreaEdit);
                EXPECT_EQ(d.GetDlgItem(1615)->isEnabled(), c.bAreaEdit);
                EXPECT_EQ(d.Box(1618).isEnabled(), c.bEffectsEdit);
                EXPECT_EQ(d.List(1622).isEnabled(), c.bEffectsEdit);
                EXPECT_EQ(d.Box(1634).isEnabled(), c.bEffectsEdit);
                EXPECT_EQ(d.CaptionPicture().isVisible(), c.bEffectsEdit);
                d.OnCommand(IDOK);
            });
        EXPECT_EQ(nResult == IDOK, c.bAccepted);
        EXPECT_EQ(m_form->m_nAreaIndex, c.nAreaAfter);
    }
}

TEST_F(QvsDialogs, AreaAndAddressAreCheckedOnOk)
{
    // A null text leaves the address as the form had it, which is refused. An edit that was filled
    // and then emptied counts as address 0 and is accepted.
    const struct { const char* what; int nArea; const char* pszTyped; const char16_t* pszMessage; } cases[] = {
        {"no area", -1, "5", u"無効なエリアです。"},
        {"no address", 0, nullptr, u"無効なアドレスです。"},
        {"12 typed then deleted", 0, "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMsgBoxAnswerer boxes(IDOK);
        const int nResult = RunForm(
            [&](CQvsDlg& d) {
                d.m_nMode = 1;
                d.m_nAreaIndex = c.nArea;
            },
            [&](CQvsDlg& d) {
                if (c.pszTyped != nullptr) {
                    TypeInto(d.Box(1613), "12");
                    // The address follows the typing, without leaving the edit.
                    EXPECT_EQ(d.m_nAddress, 12);
                    TypeInto(d.Box(1613), c.pszTyped);
                }
                d.OnCommand(IDOK);
            });
            if (c.pszMessage == nullptr) {
            EXPECT_EQ(nResult, IDOK);
            EXPECT_EQ(m_form->m_nAddress, 0);
            EXPECT_TRUE(boxes.m_texts.empty());
        } else {
            EXPECT_EQ(nResult, IDCANCEL);
            EXPECT_EQ(boxes.m_texts, std::vector<std::u16string>{c.pszMessage});
        }
    }
}

TEST_F(QvsDialogs, ChosenKindsTakeTheirFirstPatternAndSpeed)
{
    RunForm(
        [](CQvsDlg& d) {
            d.m_nMode = 1;
            d.m_nAreaIndex = 0;
            d.m_nAddress = 1;
            d.m_nInEffectType = 4;
            d.m_nOutEffectType = 1;
        },
        [](CQvsDlg& d) {
            // SetCurSel only moves the list, so the handler is called by hand. Item 0 is not taken
            // here: the list returns to 4, the type the form had.
            d.List(1622).SetCurSel(0);
            d.OnSelchangeInEffect();
            EXPECT_EQ(d.List(1622).GetCurSel(), 4);
            EXPECT_EQ(d.m_nInEffectType, 4);
            // A new type brings its own first values: in type 6 starts at speed 0, out type 2 at
            // pattern 1 and the default speed 25.
            d.List(1622).SetCurSel(6);
            d.OnSelchangeInEffect();
            EXPECT_EQ(Shown(d.Box(1633)), u"0");
            d.List(1623).SetCurSel(2);
            d.OnSelchangeOutEffect();
            EXPECT_EQ(Shown(d.Box(1627)), u"1");
            EXPECT_EQ(Shown(d.Box(1631)), u"0");
            EXPECT_EQ(Shown(d.Box(1634)), u"25");
            d.OnCommand(IDOK);
        });
    EXPECT_EQ(m_form->m_nInEffectType, 6);
    EXPECT_EQ(m_form->m_nOutEffectType, 2);
    EXPECT_EQ(m_form->m_nOutEffectPattern, 1);
    EXPECT_EQ(m_form->m_nOutEffectSpeed, 25);
}

TEST_F(QvsDialogs, AReadOnlyAddressIsMarkedAndRefused)
{
    const CString strBase = Store({u'C', 7, u"株価", u"C007.qvo"});
    const std::string strDat = kw::MapPath(strBase + u".dat");
    std::filesystem::permissions(strDat, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    // A user who may write any file still may not write an immutable one.
    CImmutableFile immutable(strDat);
    // Where neither the permission nor the immutable flag holds the user back, the address would
    // not count as read-only, so the test is skipped rather than failed.
    if (::access(strDat.c_str(), W_OK) == 0) GTEST_SKIP() << "this user may write any file here";
    CMsgBoxAnswerer boxes(IDOK);
    const int nResult = RunForm(
        [](CQvsDlg& d) {
            d.m_nMode = 2;
            // Index 2 is area C, so with address 7 the form points at the record made above.
            d.m_nAreaIndex = 2;
            d.m_nAddress = 7;
        },
        [](CQvsDlg& d) {
            EXPECT_TRUE(d.GetDlgItem(1641)->isVisible());
            d.OnCommand(IDOK);
        });
    EXPECT_EQ(nResult, IDCANCEL);
    EXPECT_EQ(boxes.m_texts, std::vector<std::u16string>{u"指定したアドレスは読み取り専用です。"});
}

TEST_F(QvsDialogs, AnOpeningModeShowsWhatTheAddressHolds)
{
    Store({u'A', 12, u"ロール字幕", u"A012.SCD", 2, 3, 40, 1, 5, 2, 1});
    RunForm(
        [](CQvsDlg& d) {
            d.m_nMode = 0;
            d.m_nAreaIndex = 0;
            d.m_nAddress = 12;
            // The stored title takes the place of this one, in the edit and, after OK, in the
            // member.
            d.m_strTitle = u"given";
        },
        [](CQvsDlg& d) {
            EXPECT_EQ(Shown(d.Box(1618)), u"ロール字幕");
            EXPECT_EQ(d.List(1622).GetCurSel(), 2);
            EXPECT_EQ(Shown(d.Box(1625)), u"3");
            EXPECT_EQ(Shown(d.Box(1633)), u"40");
            EXPECT_EQ(Shown(d.Box(1630)), u"1");
            EXPECT_EQ(d.List(1623).GetCurSel(), 5);
            EXPECT_EQ(d.List(1645).GetCurSel(), 1);
            EXPECT_EQ(d.GetKindIcon(), 21123u);
            EXPECT_TRUE(d.StoredPicture().GetLoadPath().str().ends_with(u"A\\012\\A012.tga"));
            d.OnCommand(IDOK);
        });
    EXPECT_EQ(m_form->m_nLayerMode, 0);
    EXPECT_EQ(m_form->m_nFirstLayerKind, 1);
    EXPECT_EQ(m_form->m_strTitle.str(), u"ロール字幕");
    // The picture comes from its loader once the event loop runs again.
    m_form->StoredPicture().WaitLoad();
    QApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_TRUE(m_form->StoredPicture().HasImage());
}

TEST_F(QvsDialogs, TheEffectDialogGetsEachSideAndItsAnswerIsShown)
{
    Settings(u"[SUPPORT]\r\nEnableXR7700=1\r\n");
    std::vector<std::vector<int>> received;
    // The hook runs in place of the box: it notes what the dialog was given, changes its fields as
    // an operator would and answers OK.
    CEffectDialog::SetDoModalHook([&](CEffectDialog& e) {
        received.push_back({e.m_nDirection, e.m_nEffectType, e.m_nEffectPattern, e.m_nEffectDir, e.m_nEffectSpeed,
                            e.m_nAudioNo, e.m_nAudioDelay, e.m_nDefEffectSpeed});
        e.m_nEffectType = 5;
        e.m_nEffectPattern = 3;
        e.m_nEffectSpeed = 11;
        e.m_nAudioNo = 8;
        return IDOK;
    });
    RunForm(
        [](CQvsDlg& d) {
            d.m_nMode = 1;
            d.m_nLayerMode = 1;
            d.m_nInEffectType = 2;
            d.m_nInEffectPattern = 1;
            d.m_nOutEffectType = 3;
            d.m_nOutEffectPattern = 2;
            d.m_nAudioNo = 4;
            d.m_nAudioDelay = 6;
        },
        [](CQvsDlg& d) {
            // Typed and not yet applied by anything else, the 30 has to reach the dialog as the
            // speed of the in side.
            TypeInto(d.Box(1633), "30");
            QTest::mouseClick(&d.Label(1626), Qt::LeftButton);
            EXPECT_EQ(d.List(1622).GetCurSel(), 5);
            EXPECT_EQ(Shown(d.Box(1625)), u"3");
            EXPECT_EQ(Shown(d.Box(1636)), u"8");
            QTest::mouseClick(&d.Label(1628), Qt::LeftButton);
            EXPECT_EQ(d.List(1623).GetCurSel(), 5);
            EXPECT_EQ(Shown(d.Box(1634)), u"11");
        });
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], (std::vector<int>{1, 2, 1, 0, 30, 4, 6, 25}));
    // The out side is given no audio: number and delay are 0, although the form was filled with 4
    // and 6 and shows 8 by then.
    EXPECT_EQ(received[1], (std::vector<int>{2, 3, 2, 0, 0, 0, 0, 25}));
}

TEST_F(QvsDialogs, TheTitleCandidatesCycleAndAutoTitleReplaces)
{
    // With AutoTitleSet=2 the first candidate replaces the given title at once. F1 moves to the
    // next one and, after the third, back to the first.
    Settings(u"AutoTitleSet=2\r\n");
    std::vector<std::u16string> shown;
    RunForm(
        [](CQvsDlg& d) {
            d.m_nMode = 1;
            d.m_strTitle = u"given";
            d.m_aItemStrings = {CString(u"一"), CString(u"二"), CString(u"三")};
        },
        [&](CQvsDlg& d) {
            shown.push_back(Shown(d.Box(1618)));
            for (int i = 0; i < 3; ++i) {
                QTest::keyClick(d.Box(1618).GetField(), Qt::Key_F1);
                QApplication::processEvents();
                shown.push_back(Shown(d.Box(1618)));
            }
        });
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"一", u"二", u"三", u"一"}));
}

TEST_F(QvsDialogs, KeysFollowTheOkModeTheShortcutsAndTheRankAccelerators)
{
    Settings(u"QvsSaveDlgShortcutOK=Ctrl+Shift+S\r\nQvsDialogOKMode=2\r\n");
    RunForm([](CQvsDlg& d) { d.m_nMode = 1; },
            [](CQvsDlg& d) {
                // In OK mode 2 Enter alone is swallowed and Ctrl+Enter is let through. The
                // shortcut needs its exact modifiers: with an extra Alt or without Ctrl, S is no
                // match.
                const struct { UINT nKey; bool bCtrl, bShift, bAlt, bSwallowed; } cases[] = {
                    {0x0D, false, false, false, true}, {0x0D, true, false, false, false},
                    {'S', true, true, true, false},    {'S', false, true, false, false},
                    {'T', true, true, false, false},
                };
                for (const auto& c : cases)
                    EXPECT_EQ(d.PreTranslateKey(c.nKey, c.bCtrl, c.bShift, c.bAlt), c.bSwallowed) << c.nKey;
            });
    for (const int nOKMode : {0, 1}) {
        SCOPED_TRACE(nOKMode);
        CString str;
        str.Format(u"QvsDialogOKMode=%d\r\n", nOKMode);
        Settings(str.str());
        RunForm([](CQvsDlg& d) { d.m_nMode = 1; },
                [&](CQvsDlg& d) {
                    // Mode 0 swallows Enter with or without Ctrl, mode 1 neither.
                    EXPECT_EQ(d.PreTranslateKey(0x0D, false, false, false), nOKMode == 0);
                    EXPECT_EQ(d.PreTranslateKey(0x0D, true, false, false), nOKMode == 0);
                });
    }
    // One key press chooses the rank and confirms.
    Settings(u"QvsSaveDlgShortcutOK=Ctrl+Shift+S\r\n");
    const int nResult = RunForm(
        [](CQvsDlg& d) {
            d.m_nMode = 1;
            d.m_nAreaIndex = 0;
            d.m_nAddress = 3;
            d.m_nWorkSpecUse = 1;
            // 0x08 is the Ctrl flag of an accelerator, so this entry means Ctrl+A; its index 3 is
            // the rank that it sets. The entry after it, all zero, names no key.
            d.m_accRank[3] = {0x08, 'A', 0};
            d.m_accRank[4] = {0x00, 0, 0};
        },
        [](CQvsDlg& d) {
            // The key goes to the title edit, where Ctrl+A would select the text, so it has to be
            // caught before the edit gets it.
            QTest::keyClick(d.Box(1618).GetField(), Qt::Key_A, Qt::ControlModifier);
            QApplication::processEvents();
        });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(m_form->m_nRank, 3);
}

TEST_F(QvsDialogs, TheListAndTheArrowsSetTheAddress)
{
    std::vector<std::u16string> labels;
    int nPage = -1, nCell = -1;
    // Runs in place of the list box and keeps what the form passed in: twenty labels 50 apart,
    // D000 to D950. Address 407 lies on page 400 / 50 = 8, at cell 7.
    CQvsListDialog::SetDoModalHook([&](CQvsListDialog& l) {
        for (const CString& s : l.m_strPageLabel) labels.push_back(s.str());
        nPage = l.m_nInitPage;
        nCell = l.m_nInitCell;
        l.m_nSelectAddress = 123;
        return IDOK;
    });
    RunForm(
        [](CQvsDlg& d) {
            d.m_nMode = 1;
            d.m_nAreaIndex = 3;
            d.m_nAddress = 407;
        },
        [](CQvsDlg& d) {
            d.OnCommand(1615);
            EXPECT_EQ(Shown(d.Box(1613)), u"123");
            // The arrows step the address the edit shows.
            QWidget* pSpin = d.GetDlgItem(1614);
            // A click just below the top edge meets the upper arrow, so the address goes up from
            // 123 to 124, counting from what the list gave.
            QTest::mouseClick(pSpin, Qt::LeftButton, {}, QPoint(pSpin->width() / 2, 1));
            QApplication::processEvents();
            EXPECT_EQ(Shown(d.Box(1613)), u"124");
            d.OnCommand(IDOK);
        });
    ASSERT_EQ(labels.size(), 20u);
    EXPECT_EQ(labels[0], u"D000");
    EXPECT_EQ(labels[19], u"D950");
    EXPECT_EQ(nPage, 8);
    EXPECT_EQ(nCell, 7);
    EXPECT_EQ(m_form->m_nAddress, 124);
}

} // namespace
