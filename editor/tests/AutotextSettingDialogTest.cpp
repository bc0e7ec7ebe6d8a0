// The autotext settings dialog over a working autotext whose data file the
// test writes: the two lists, double clicks on rows and on empty space,
// the item and target dialogs each row opens, and deleting.

#include "editor/autotext/AutotextSettingDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <unistd.h>

#include "editor/app/AppMenus.h"
#include "editor/autotext/AutotextSettingExdataDialog.h"
#include "editor/autotext/AutotextSettingTargetDialog.h"
#include "editor/autotext/AutotextSettingTargetPixDialog.h"
#include "editor/autotext/AutotextSettingTargetVisibleDialog.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/tests/AutotextTestSupport.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/KitTestSupport.h"
#include "editor/tests/ModalBoxFinder.h"

namespace {

// Which of the item and target dialogs showed next; each is cancelled.
enum class EShown { None, Exdata, Text, Pix, Visible, Menu };

// Holds an autotext with two data items and one text target, and a dialog that works directly on
// it. Run() shows the dialog and performs a test's actions inside it. Since an action may open a
// further dialog or a menu that blocks until it is closed, Watch() is called first: its timer
// notes in m_shown what came up and closes it, and the action then returns to the test.
class AutotextSettingDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterAppMenus();
        // The process id keeps test processes that run side by side from sharing, and deleting,
        // one folder.
        m_strDir = testing::TempDir() + "autotext-setting-" + std::to_string(::getpid());
        std::filesystem::create_directories(m_strDir);
        // One line with two cells: item n below reads column 1, which is 42, and item d reads
        // column 0, which is x. Neither item is given a value here, so what the lists show must
        // come from this file.
        std::ofstream(m_strDir + "/sheet.csv") << "x,42\r\n";
        AUTOTEXT_EXTDATA_DATA data;
        data.strName = u"n";
        data.strFilePath = CString((m_strDir + "/sheet.csv").c_str());
        data.dwKind = 1;
        data.nRow = 0;
        data.nColumn = 1;
        m_autotext.AddExdata(data);
        data.strName = u"d";
        data.nColumn = 0;
        m_autotext.AddExdata(data);
        AUTOTEXT_TARGET_DATA target;
        target.strObjectName = u"T1";
        target.dwType = 1;
        target.strTemplate = u"[n]円[d][n]";
        m_autotext.AddTarget(target);
        m_autotext.SetOpenMode(2);
        m_dlg.m_pAutotext = &m_autotext;
        m_dlg.AddCaptionTitle();
    }
    void TearDown() override { std::filesystem::remove_all(m_strDir); }

    // Runs the dialog with act; what showed inside is answered.
    void Run(const std::function<void()>& act) { RunBox(m_dlg, act); }
    // Starts watching for the next dialog or the pop-up menu.
    void Watch()
    {
        m_shown = EShown::None;
        m_menuCommands.clear();
        m_timer.setInterval(0);
        // Each call connects a new handler. Without dropping the previous one, older handlers
        // would run as well on the next timeout.
        QObject::disconnect(&m_timer, nullptr, nullptr, nullptr);
        // With an interval of 0 this runs on each pass of the event loop, including the nested
        // loop of the dialog or menu being waited for. A pop-up menu is looked for first, then the
        // dialogs one by one until one has been cancelled.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                m_shown = EShown::Menu;
                // The command ids are copied in menu order before the menu is closed, so a test
                // can compare them afterwards.
                for (QAction* pAction : pMenu->actions()) m_menuCommands.push_back(pAction->data().toUInt());
                pMenu->close();
            } else if (!Cancel<CAutotextSettingExdataDialog>(EShown::Exdata) &&
                       !Cancel<CAutotextSettingTargetPixDialog>(EShown::Pix) &&
                       !Cancel<CAutotextSettingTargetVisibleDialog>(EShown::Visible) &&
                       !Cancel<CAutotextSettingTargetDialog>(EShown::Text)) {
                // Nothing has come up yet, so the timer goes on. Once something was answered it
                // stops: one Watch() covers one dialog or menu.
                return;
            }
            m_timer.stop();
        });
        m_timer.start();
    }
    template <class Box>
    bool Cancel(EShown what)
    {
        auto* p = FindModalBox<Box>();
        // The box may be found before its modal loop runs or before it is on screen. It is then
        // left for a later timeout, so that the cancel ends a dialog that has really opened.
        if (p == nullptr || !p->IsModalRunning() || !p->isVisible()) return false;
        m_shown = what;
        p->EndDialog(IDCANCEL);
        return true;
    }
    // A double click at a client point of the list's rows area.
    static void DoubleClick(CAutotextSettingListCtrl& list, int y)
    {
        QTest::mouseDClick(&list, Qt::LeftButton, {}, QPoint(20, y));
    }
    // Gives a point five pixels under the last row. The list needs at least one row, and the last
    // one must be scrolled into view for the point to lie in the empty space on screen.
    static int BelowRows(CAutotextSettingListCtrl& list)
    {
        RECT rc {};
        list.GetItemRect(list.GetItemCount() - 1, &rc);
        return rc.bottom + 5;
    }
    static int OnRow(CAutotextSettingListCtrl& list, int nItem)
    {
        RECT rc {};
        list.GetItemRect(nItem, &rc);
        return (rc.top + rc.bottom) / 2;
    }
    static std::vector<std::u16string> Row(const CListCtrl& list, int nItem)
    {
        std::vector<std::u16string> row;
        for (int c = 0; c < 4; ++c) row.push_back(list.GetItemText(nItem, c).str());
        return row;
    }

    // The application exists before the dialog member is made.
    struct CKitFirst {
        // Members are built in the order they are declared, so m_kit has to stay above m_dlg and
        // m_timer.
        CKitFirst() { EnsureKitApplication(); }
    } m_kit;
    std::string m_strDir;
    // Declared before the dialog, which keeps a pointer to it, and so destroyed after it.
    CAutotext m_autotext;
    CAutotextSettingDialog m_dlg;
    QTimer m_timer;
    EShown m_shown = EShown::None;
    std::vector<UINT> m_menuCommands;
};

} // namespace

TEST_F(AutotextSettingDialogTest, OpeningReloadsTheDataAndFillsBothLists)
{
    Run([&] {
        const CHeaderCtrl* pHeader = m_dlg.m_listTarget.GetHeaderCtrl();
        ASSERT_NE(pHeader, nullptr);
        EXPECT_EQ(pHeader->GetItemCount(), 4);
        // Column widths follow the screen scale and are rounded: at a scale of 1.25, 170 becomes
        // 212.5 and then 213.
        EXPECT_EQ(m_dlg.m_listExdata.GetColumnWidth(1), static_cast<int>(std::lround(170 * g_dScaleX)));
        EXPECT_NE(m_dlg.m_listExdata.GetExtendedStyle() & LVS_EX_FULLROWSELECT, 0u);
        EXPECT_NE(m_dlg.m_listExdata.GetExtendedStyle() & LVS_EX_GRIDLINES, 0u);
        ASSERT_EQ(m_dlg.m_listExdata.GetItemCount(), 2);
        // The list shows the file name without its folder and counts from one: stored row 0 and
        // column 1 read as row 1, column 2.
        EXPECT_EQ(Row(m_dlg.m_listExdata, 0), (std::vector<std::u16string>{u"n", u"sheet.csv", u"1行2列目", u"42"}));
        EXPECT_EQ(Row(m_dlg.m_listExdata, 1), (std::vector<std::u16string>{u"d", u"sheet.csv", u"1行1列目", u"x"}));
        ASSERT_EQ(m_dlg.m_listTarget.GetItemCount(), 1);
        // The template [n]円[d][n] is shown with its values filled in. Item n occurs twice in it
        // but is named once in the last column.
        EXPECT_EQ(Row(m_dlg.m_listTarget, 0), (std::vector<std::u16string>{u"T1", u"文字列", u"42円x42", u"n, d"}));
        EXPECT_EQ(m_dlg.m_cmbOpenMode.GetCurSel(), 2);
        m_dlg.m_cmbOpenMode.SetCurSel(1);
        // Setting the selection from code does not announce a change, so the handler is called by
        // hand, as it would be after the operator's choice.
        m_dlg.OnOpenModeChange();
    });
    EXPECT_EQ(m_autotext.GetOpenMode(), 1);
}

// The names are read from the reference text of each type, in list order.
TEST_F(AutotextSettingDialogTest, TheTypeNameAndReferencedNamesFollowTheType)
{
    // Several cases also name an item in a field their type does not read, and that item must stay
    // out: the date has [n] in its template but d as its source, so only d is listed. In the first
    // case the expression has d before n, yet the result is "n, d", the order of the item list. An
    // unknown type shows ERR and takes its names from the template.
    const struct { const char* what; uint32_t dwType; const char16_t* pszTemplate; const char16_t* pszExt;
                   const char16_t* pszExt2; const char16_t* pszA; const char16_t* pszB; const char16_t* pszType;
                   const char16_t* pszNames; } cases[] = {
        {"number from its expression", 2, u"[d]+[n]", u"", u"", u"", u"", u"数値", u"n, d"},
        {"date from its source name", 3, u"[n]", u"d", u"", u"", u"", u"日時", u"d"},
        {"period from both sources", 4, u"", u"n", u"d", u"", u"", u"期間", u"n, d"},
        {"picture from its format", 5, u"C:\\[d].png", u"n", u"", u"", u"", u"画像ファイルパス", u"d"},
        {"visibility from both conditions", 6, u"[n]", u"", u"", u"[d]", u"1", u"表示切替", u"d"},
        {"unknown type", 9, u"[n]", u"", u"", u"", u"", u"ERR", u"n"},
    };
    for (const auto& c : cases) {
        AUTOTEXT_TARGET_DATA target;
        target.strObjectName = u"X";
        target.dwType = c.dwType;
        target.strTemplate = c.pszTemplate;
        target.strExtName = c.pszExt;
        target.strExtName2 = c.pszExt2;
        target.strVisibleA = c.pszA;
        target.strVisibleB = c.pszB;
        m_autotext.AddTarget(target);
    }
    Run([&] {
        ASSERT_EQ(m_dlg.m_listTarget.GetItemCount(), 1 + static_cast<int>(std::size(cases)));
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(cases[i].what);
            // Row 0 is the target T1 added by SetUp, so case i is found in row i + 1.
            const int nRow = static_cast<int>(i) + 1;
            EXPECT_EQ(m_dlg.m_listTarget.GetItemText(nRow, 1), CString(cases[i].pszType));
            EXPECT_EQ(m_dlg.m_listTarget.GetItemText(nRow, 3), CString(cases[i].pszNames));
        }
    });
}

TEST_F(AutotextSettingDialogTest, DoubleClicksOpenTheDialogOfTheRowOrAddOnEmptySpace)
{
    // With T1 of type 1 in front, these make seven rows. Types 1 to 4 and the unknown 9 open the
    // text dialog, 5 the picture one and 6 the visibility one.
    const uint32_t types[] = {2, 3, 4, 5, 6, 9};
    for (uint32_t dwType : types) {
        AUTOTEXT_TARGET_DATA target;
        target.strObjectName = u"X";
        target.dwType = dwType;
        m_autotext.AddTarget(target);
    }
    Run([&] {
        Watch();
        DoubleClick(m_dlg.m_listExdata, BelowRows(m_dlg.m_listExdata));
        EXPECT_EQ(m_shown, EShown::Exdata);
        Watch();
        DoubleClick(m_dlg.m_listExdata, OnRow(m_dlg.m_listExdata, 1));
        EXPECT_EQ(m_shown, EShown::Exdata);
        Watch();
        // Scrolls the last row into view, because the click point is worked out from where that
        // row is on screen.
        m_dlg.m_listTarget.EnsureVisible(m_dlg.m_listTarget.GetItemCount() - 1, FALSE);
        DoubleClick(m_dlg.m_listTarget, BelowRows(m_dlg.m_listTarget));
        EXPECT_EQ(m_shown, EShown::Menu);
        EXPECT_EQ(m_menuCommands, (std::vector<UINT>{41111, 41110, 41112}));

        const EShown expected[] = {EShown::Text, EShown::Text, EShown::Text, EShown::Text,
                                   EShown::Pix,  EShown::Visible, EShown::Text};
        for (int i = 0; i < static_cast<int>(std::size(expected)); ++i) {
            SCOPED_TRACE(i);
            m_dlg.m_listTarget.EnsureVisible(i, FALSE);
            Watch();
            DoubleClick(m_dlg.m_listTarget, OnRow(m_dlg.m_listTarget, i));
            EXPECT_EQ(m_shown, expected[i]);
        }
        // The watcher closed the menu without choosing, so its three commands are sent directly to
        // see which dialog each one opens.
        for (UINT nCommand : {41111u, 41110u, 41112u}) {
            Watch();
            m_dlg.OnCommand(nCommand);
            EXPECT_EQ(m_shown, nCommand == 41111 ? EShown::Text : nCommand == 41110 ? EShown::Pix : EShown::Visible);
        }
    });
    // Every dialog was cancelled: nothing was added or changed.
    EXPECT_EQ(m_autotext.GetExdataSize(), 2);
    EXPECT_EQ(m_autotext.GetTargetSize(), 7);
    EXPECT_EQ(m_autotext.GetTarget(0).strTemplate, CString(u"[n]円[d][n]"));
}

TEST_F(AutotextSettingDialogTest, DeletingAsksOnlyForASelectedRowAndKeepsTargetsOfADeletedItem)
{
    // A date target that no longer reads external data still names its
    // last source.
    AUTOTEXT_TARGET_DATA date;
    date.strObjectName = u"D1";
    date.dwType = 3;
    date.nTimeSource = 0;
    date.strExtName = u"d";
    m_autotext.AddTarget(date);
    CAutotextBoxCatcher boxes;
    Run([&] {
        EXPECT_EQ(m_dlg.m_listTarget.GetItemText(1, 3), CString(u"d"));
        // 9002 deletes the selected item and 9005 the selected target. With no row selected,
        // neither asks or removes anything.
        m_dlg.OnCommand(9002);
        m_dlg.OnCommand(9005);
        EXPECT_TRUE(boxes.m_texts.empty());

        m_dlg.m_listExdata.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        m_dlg.OnCommand(9002);
        ASSERT_EQ(m_dlg.m_listTarget.GetItemCount(), 2);
        // T1 stays although its template still contains [n]; the deleted item just drops out of
        // the names, leaving d.
        EXPECT_EQ(m_dlg.m_listTarget.GetItemText(0, 3), CString(u"d"));
        EXPECT_EQ(m_dlg.m_listExdata.GetItemCount(), 1);

        // Item d has moved up in the other list, but the targets kept their places, so row 1 is
        // still D1.
        m_dlg.m_listTarget.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        m_dlg.OnCommand(9005);
        EXPECT_EQ(m_dlg.m_listTarget.GetItemCount(), 1);
    });
    EXPECT_EQ(boxes.m_texts, (std::vector<std::u16string>{u"[n]を削除しますか?", u"[D1]を削除しますか?"}));
    // The low four bits of a message box type hold its set of buttons; the icon and default button
    // flags above them are masked off.
    for (UINT nType : boxes.m_types) EXPECT_EQ(nType & 0xF, static_cast<UINT>(MB_OKCANCEL));
    ASSERT_EQ(m_autotext.GetExdataSize(), 1);
    EXPECT_EQ(m_autotext.GetExdata(0).strName, CString(u"d"));
    ASSERT_EQ(m_autotext.GetTargetSize(), 1);
    EXPECT_EQ(m_autotext.GetTarget(0).strObjectName, CString(u"T1"));
}
