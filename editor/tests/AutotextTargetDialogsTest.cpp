// The text, picture and visibility target dialogs driven as the operator
// drives them, over a working autotext with the clock fixed in Japan.

#include "editor/autotext/AutotextSettingTargetDialog.h"
#include "editor/autotext/AutotextSettingTargetPixDialog.h"
#include "editor/autotext/AutotextSettingTargetVisibleDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <set>
#include <string>

#include "editor/controls/InputBoxes.h"
#include "editor/tests/AutotextTestSupport.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/KitTestSupport.h"
#include "editor/tests/ModalBoxFinder.h"
#include "system/tests/VyrTestClock.h"

namespace {

// Japan's local time, no daylight saving; the clock stands at
// 2024-03-05 12:30:00.
class AutotextTargetDialogs : public testing::Test {
protected:
    void SetUp() override
    {
        EnsureKitApplication();
        if (const char* pszTz = std::getenv("TZ")) m_strOldTz = pszTz;
        setenv("TZ", "Asia/Tokyo", 1);
        tzset();
        m_clock.Set(2024, 3, 5, 12, 30, 0, 0);
        AUTOTEXT_EXTDATA_DATA data;
        data.strName = u"d";
        data.strValue = u"2024/03/01 08:15";
        m_autotext.AddExdata(data);
        data.strName = u"n";
        data.strValue = u"1234";
        m_autotext.AddExdata(data);
        m_objects = {{u"テロップタイトル", 0}, {u"T1", 1}, {u"P1", 9}, {u"T1", 1}, {u"P2", 9}, {u"P1", 9}};
    }
    void TearDown() override
    {
        if (m_strOldTz)
            setenv("TZ", m_strOldTz->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    template <class Dlg>
    void Attach(Dlg& dlg)
    {
        dlg.m_pAutotext = &m_autotext;
        dlg.m_pTargetObjects = &m_objects;
    }
    static std::vector<std::u16string> Items(const CComboBox& combo)
    {
        std::vector<std::u16string> items;
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString str;
            combo.GetLBText(i, str);
            items.push_back(str.str());
        }
        return items;
    }
    static QLineEdit& Line(CCptDrawEdit& edit) { return *qobject_cast<QLineEdit*>(edit.GetField()); }
    // Answers the next modal box of that type with act, once it shows.
    template <class Box>
    static void AnswerBox(QTimer& timer, std::function<void(Box&)> act)
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&timer, act] {
            auto* p = FindModalBox<Box>();
            if (p == nullptr || !p->IsModalRunning() || !p->isVisible()) return;
            timer.stop();
            act(*p);
        });
        timer.start();
    }

    std::optional<std::string> m_strOldTz;
    CVyrTestClock m_clock;
    CAutotext m_autotext;
    std::vector<AUTOTEXT_TARGET_OBJECT> m_objects;
};

constexpr int64_t kNoon30 = 1709609400;   // 2024-03-05 12:30:00 in Japan

} // namespace

TEST_F(AutotextTargetDialogs, NewTargetShowsObjectAndTypeAndOkChecksInOrder)
{
    CAutotextBoxCatcher answerer;
    CAutotextSettingTargetDialog dlg;
    Attach(dlg);
    const int nResult = RunBox(dlg, [&] {
        std::set<int> shown;
        for (QWidget* p : dlg.findChildren<QWidget*>())
            if (auto* pWnd = dynamic_cast<CWnd*>(p); pWnd != nullptr && pWnd->parentWidget() == &dlg &&
                                                     !pWnd->isHidden())
                shown.insert(pWnd->GetDlgCtrlID());
        EXPECT_EQ(shown, (std::set<int>{9201, 9202, 9203, 9204, IDOK, IDCANCEL}));
        EXPECT_EQ(Items(dlg.m_cmbObject), (std::vector<std::u16string>{u"テロップタイトル", u"T1", u"P1", u"P2"}));
        EXPECT_EQ(Items(dlg.m_cmbType), (std::vector<std::u16string>{u"文字列", u"数値", u"日付", u"期間"}));

        dlg.OnCommand(IDOK);
        dlg.m_cmbObject.SetWindowText(u"どこにもない");
        dlg.OnCommand(IDOK);
        dlg.m_cmbType.SetCurSel(0);
        dlg.OnTypeChange();
        EXPECT_FALSE(dlg.GetControl(9206)->isHidden());
        EXPECT_TRUE(dlg.GetControl(9213)->isHidden());
        dlg.OnCommand(IDOK);
        dlg.m_edFormat.SetWindowText(u"[n]円");
        EXPECT_EQ(dlg.m_edResult.GetWindowText(), CString(u"1234円"));
        dlg.OnCommand(IDOK);
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(answerer.m_texts, (std::vector<std::u16string>{u"変更対象を選択してください。", u"種類を選択してください。",
                                                             u"フォーマットを選択してください。"}));
    EXPECT_EQ(dlg.m_target.strObjectName, CString(u"どこにもない"));
    EXPECT_EQ(dlg.m_target.dwType, 1u);
}

TEST_F(AutotextTargetDialogs, ControlsFollowTheType)
{
    const struct { uint32_t dwType; std::vector<int> shown, hidden; } cases[] = {
        {2, {9206, 9213, 9216, 9229, 9233, 9208}, {9234, 9238, 9245, 9244, 9243}},
        {3, {9206, 9234, 9235, 9238, 9242}, {9213, 9245, 9244, 9243}},
        {4, {9206, 9234, 9245, 9246}, {9213, 9238, 9236, 9244, 9243}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dwType);
        CAutotextSettingTargetDialog dlg;
        Attach(dlg);
        dlg.m_target.dwType = c.dwType;
        RunBox(dlg, [&] {
            for (int nID : c.shown) EXPECT_FALSE(dlg.GetControl(nID)->isHidden()) << nID;
            for (int nID : c.hidden) EXPECT_TRUE(dlg.GetControl(nID)->isHidden()) << nID;
        });
    }
}

TEST_F(AutotextTargetDialogs, DateSourcesAndTheirDisplays)
{
    CAutotextSettingTargetDialog dlg;
    Attach(dlg);
    dlg.m_target.strTemplate = u"hh:mm";
    RunBox(dlg, [&] {
        dlg.m_cmbType.SetCurSel(2);
        dlg.OnTypeChange();
        EXPECT_EQ(dlg.m_cmbSource.GetCurSel(), 0);
        EXPECT_EQ(dlg.m_edSource.GetWindowText(), CString(u"2024/03/05 12:30"));
        EXPECT_EQ(dlg.m_edResult.GetWindowText(), CString(u"12:30"));
        EXPECT_EQ(dlg.m_listInsert.GetCount(), 22);

        // A given time, cancelled: the current time stays selected.
        QTimer cancel;
        AnswerBox<CDateTimeInput>(cancel, [](CDateTimeInput& box) {
            EXPECT_EQ(box.m_strTimeFormat, CString(u"HH:mm"));
            box.EndDialog(IDCANCEL);
        });
        dlg.m_cmbSource.SetCurSel(1);
        dlg.OnSourceChange(0);
        EXPECT_EQ(dlg.m_cmbSource.GetCurSel(), 0);
        EXPECT_EQ(dlg.m_target.nTimeSource, 0);

        // External data: the current name is preselected, the choice kept.
        dlg.m_target.strExtName = u"n";
        QTimer choose;
        int nPreselected = -2;
        AnswerBox<CSelectInput>(choose, [&](CSelectInput& box) {
            nPreselected = box.m_list.GetCurSel();
            box.m_list.SetCurSel(0);
            box.OnCommand(IDOK);
        });
        dlg.m_cmbSource.SetCurSel(3);
        dlg.OnSourceChange(0);
        EXPECT_EQ(nPreselected, 1);
        EXPECT_EQ(dlg.m_target.nTimeSource, 2);
        EXPECT_EQ(dlg.m_target.strExtName, CString(u"d"));
        EXPECT_EQ(dlg.m_edSource.GetWindowText(), CString(u"[d] 2024/03/01 08:15"));
        EXPECT_EQ(dlg.m_edResult.GetWindowText(), CString(u"08:15"));

        // Back to the current time: the format goes, the name stays.
        dlg.m_cmbSource.SetCurSel(0);
        dlg.OnSourceChange(0);
        EXPECT_EQ(dlg.m_target.nTimeSource, 0);
        EXPECT_TRUE(dlg.m_target.strExtFormat.IsEmpty());
        EXPECT_EQ(dlg.m_target.strExtName, CString(u"d"));
        EXPECT_EQ(dlg.m_edResult.GetWindowText(), CString(u"12:30"));
    });
}

TEST_F(AutotextTargetDialogs, ResultsOfTheStoredSettings)
{
    const auto date = [](const char16_t* pszFormat, int32_t nSecondOffset) {
        AUTOTEXT_TARGET_DATA t;
        t.dwType = 3;
        t.strTemplate = pszFormat;
        t.nTimeSource = 1;
        t.tmTime = kNoon30 + 7;
        t.nSecondOffset = nSecondOffset;
        return t;
    };
    AUTOTEXT_TARGET_DATA number;
    number.dwType = 2;
    number.strTemplate = u"[n]";
    number.nRoundMode = 1;
    number.nRoundDigits = -2;
    AUTOTEXT_TARGET_DATA forward;
    forward.dwType = 4;
    forward.strTemplate = u"D h:mm";
    forward.nTimeSource = 1;
    forward.tmTime = kNoon30;
    forward.nTimeSource2 = 1;
    forward.tmTime2 = kNoon30 + 86400 + 3600 + 120;
    AUTOTEXT_TARGET_DATA reversed = forward;
    std::swap(reversed.tmTime, reversed.tmTime2);
    const struct { const char* what; AUTOTEXT_TARGET_DATA target; const char16_t* pszResult; } cases[] = {
        {"hidden seconds offset", date(u"ss", 30), u"37"},
        {"twelve-hour clock at half past noon", date(u"hh AM/PM", 0), u"00 PM"},
        {"twenty-four-hour clock", date(u"hh", 0), u"12"},
        {"literal text is not protected", date(u"Sales", 0), u"Sale7"},
        {"rounding at hundreds", number, u"1200"},
        {"period", forward, u"1 1:02"},
        {"reversed period", reversed, u"1 1:02"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CAutotextSettingTargetDialog dlg;
        Attach(dlg);
        dlg.m_target = c.target;
        RunBox(dlg, [&] { EXPECT_EQ(dlg.m_edResult.GetWindowText(), CString(c.pszResult)); });
    }
}

TEST_F(AutotextTargetDialogs, NumberFieldsAreReadTogetherAsTheyAreTyped)
{
    CAutotextSettingTargetDialog dlg;
    Attach(dlg);
    dlg.m_target.dwType = 2;
    dlg.m_target.strTemplate = u"[n]*1000";
    RunBox(dlg, [&] {
        EXPECT_EQ(dlg.m_edRoundDigits.GetWindowText(), CString(u"0"));
        dlg.m_edGroupSize.SetWindowText(u"3");
        dlg.m_edGroupSeparator.SetWindowText(u",");
        dlg.m_edPrefix.SetWindowText(u"¥");
        dlg.m_edRoundDigits.SetWindowText(u"-4x");
        dlg.m_cmbRoundMode.SetCurSel(3);
        dlg.OnFieldChange();
    });
    EXPECT_EQ(dlg.m_target.nRoundDigits, -4);
    EXPECT_EQ(dlg.m_target.nRoundMode, 3);
    EXPECT_EQ(dlg.m_target.chGroupSeparator, u',');
    EXPECT_EQ(dlg.m_target.strResult, CString(u"¥1,230,000"));
}

TEST_F(AutotextTargetDialogs, DoubleClickInsertsAtTheCaretAndUndoTakesItBack)
{
    CAutotextSettingTargetDialog dlg;
    Attach(dlg);
    dlg.m_target.dwType = 3;
    dlg.m_target.strTemplate = u"/MM";
    dlg.m_target.nTimeSource = 1;
    dlg.m_target.tmTime = kNoon30;
    RunBox(dlg, [&] {
        EXPECT_EQ(dlg.m_edFormat.m_nSelectAllOnClick, 0);
        Line(dlg.m_edFormat).setCursorPosition(0);
        dlg.m_listInsert.SetCurSel(1);
        RECT rc;
        dlg.m_listInsert.GetItemRect(1, &rc);
        SendMouse(dlg.m_listInsert, QEvent::MouseButtonDblClick, 5, (rc.top + rc.bottom) / 2, true);
        EXPECT_EQ(dlg.m_edFormat.GetWindowText(), CString(u"YYYY/MM"));
        EXPECT_EQ(dlg.m_edResult.GetWindowText(), CString(u"2024/03"));
        Line(dlg.m_edFormat).undo();
        EXPECT_EQ(dlg.m_edResult.GetWindowText(), CString(u"/03"));
    });
}

TEST_F(AutotextTargetDialogs, PictureTargetOffersPicturesAndInsertsNames)
{
    CAutotextBoxCatcher answerer;
    CAutotextSettingTargetPixDialog dlg;
    Attach(dlg);
    const int nResult = RunBox(dlg, [&] {
        EXPECT_EQ(Items(dlg.m_cmbObject), (std::vector<std::u16string>{u"P1", u"P2"}));
        EXPECT_EQ(dlg.m_listInsert.GetCount(), 2);
        dlg.m_cmbObject.SetWindowText(u"T1");
        dlg.OnCommand(IDOK);
        dlg.m_edFormat.SetWindowText(u"C:\\pic\\a.png");
        EXPECT_EQ(dlg.m_edResult.GetWindowText(), CString(u"C:\\pic\\a.png"));
        Line(dlg.m_edFormat).setCursorPosition(7);
        dlg.m_listInsert.SetCurSel(1);
        dlg.OnInsert();
        EXPECT_EQ(dlg.m_edResult.GetWindowText(), CString(u"C:\\pic\\1234a.png"));
        dlg.OnCommand(IDOK);
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(answerer.m_texts, std::vector<std::u16string>{u"フォーマットを選択してください。"});
    EXPECT_EQ(dlg.m_target.dwType, 5u);
    EXPECT_EQ(dlg.m_target.strObjectName, CString(u"T1"));
    EXPECT_EQ(dlg.m_target.strTemplate, CString(u"C:\\pic\\[n]a.png"));
}

TEST_F(AutotextTargetDialogs, VisibilityResults)
{
    const struct { const char16_t* a; const char16_t* b; int nMode; const char16_t* pszResult; } cases[] = {
        {u"[n]", u"1234", 0, u"表示する"},
        {u"[n]", u"1234", 1, u"表示しない"},
        {u"A", u"a", 0, u"表示しない"},
        {u"A", u"a", 1, u"表示する"},
        {u"x", u"x ", 0, u"表示しない"},
        {u"", u"", 0, u"表示する"},
    };
    CAutotextBoxCatcher answerer;
    for (const auto& c : cases) {
        CAutotextSettingTargetVisibleDialog dlg;
        Attach(dlg);
        const int nResult = RunBox(dlg, [&] {
            dlg.m_edLeft.SetWindowText(c.a);
            dlg.m_edRight.SetWindowText(c.b);
            dlg.m_cmbMode.SetCurSel(c.nMode);
            dlg.OnFieldChange();
            EXPECT_EQ(dlg.m_edResult.GetWindowText(), CString(c.pszResult));
            dlg.m_cmbObject.SetWindowText(u"T1");
            dlg.OnCommand(IDOK);
        });
        EXPECT_EQ(nResult, IDOK);
        EXPECT_EQ(dlg.m_target.dwType, 6u);
    }
    EXPECT_TRUE(answerer.m_texts.empty());
    CAutotextSettingTargetVisibleDialog dlg;
    Attach(dlg);
    RunBox(dlg, [&] {
        EXPECT_EQ(Items(dlg.m_cmbObject), (std::vector<std::u16string>{u"T1", u"P1", u"P2"}));
        EXPECT_EQ(Items(dlg.m_cmbMode), (std::vector<std::u16string>{u"表示する", u"表示しない"}));
    });
}

TEST_F(AutotextTargetDialogs, DraggingANameIntoTheConditionTexts)
{
    CAutotextSettingTargetVisibleDialog dlg;
    Attach(dlg);
    RunBox(dlg, [&] {
        RECT rc;
        dlg.m_listInsert.GetItemRect(1, &rc);
        const QPoint ptItem = dlg.m_listInsert.GetViewport()->mapTo(&dlg.m_listInsert,
                                                                    QPoint(5, (rc.top + rc.bottom) / 2));
        const auto drop = [&](QWidget* pOver, QPoint ptOver) {
            SendMouse(dlg.m_listInsert, QEvent::MouseButtonPress, ptItem.x(), ptItem.y(), true);
            EXPECT_EQ(dlg.m_bDragging, 1);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
            // The list holds the mouse while the button is down: the release
            // comes to it, wherever it is.
            const QPoint ptGlobal = pOver->mapToGlobal(ptOver);
            const QPoint ptList = dlg.m_listInsert.mapFromGlobal(ptGlobal);
            SendMouse(dlg.m_listInsert, QEvent::MouseButtonRelease, ptList.x(), ptList.y(), false);
            EXPECT_EQ(dlg.m_bDragging, 0);
            EXPECT_EQ(dlg.m_nDragIndex, -1);
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        };
        const struct { const char* what; QWidget* pOver; QPoint pt; const char16_t* left; const char16_t* right; } cases[] = {
            {"over the list", &dlg.m_listInsert, ptItem, u"", u""},
            {"over the result", &dlg.m_edResult, QPoint(3, 3), u"", u""},
            {"over empty space", &dlg, QPoint(2, dlg.height() - 2), u"", u""},
            {"over the right text", &dlg.m_edRight, QPoint(3, 3), u"", u"[n]"},
            {"over the left text", &dlg.m_edLeft, QPoint(3, 3), u"[n]", u"[n]"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            drop(c.pOver, c.pt);
            EXPECT_EQ(dlg.m_edLeft.GetWindowText(), CString(c.left));
            EXPECT_EQ(dlg.m_edRight.GetWindowText(), CString(c.right));
        }
        EXPECT_EQ(dlg.m_edResult.GetWindowText(), CString(u"表示する"));

        // Below the last item nothing is dragged.
        const QPoint ptBelow = dlg.m_listInsert.GetViewport()->mapTo(&dlg.m_listInsert,
                                                                     QPoint(5, rc.bottom + (rc.bottom - rc.top) + 2));
        SendMouse(dlg.m_listInsert, QEvent::MouseButtonPress, ptBelow.x(), ptBelow.y(), true);
        EXPECT_EQ(dlg.m_bDragging, 0);
        SendMouse(dlg.m_listInsert, QEvent::MouseButtonRelease, ptBelow.x(), ptBelow.y(), false);
    });
}
