// The input boxes, run modally offscreen: the test acts once a box shows,
// answers the message boxes it raises, and reads the members afterwards.

#include "editor/controls/InputBoxes.h"
#include "editor/controls/CptDrawMsgBox.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/KitTestSupport.h"

#include <QCalendarWidget>
#include <QApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Presses OK on the box; the texts of the message boxes this raises are
// collected (each answered with OK).
std::vector<std::u16string> PressOk(CKwTemplateDialog& dlg)
{
    CMsgBoxAnswerer answerer(IDOK);
    dlg.OnCommand(IDOK);
    return answerer.m_texts;
}

class InputBoxesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureKitApplication();
        SetLayoutUnits(96, 96);
    }
};

} // namespace

TEST(NumberSpin, RangeIsTheIntegersInsideTheValueRange)
{
    struct Row {
        double dMin, dMax;
        int nLower, nUpper;
    } rows[] = {
        {0.5, 10.5, 1, 10},
        {-10.5, -0.5, -10, -1},
        {-999999, 999999, -999999, 999999},
        {1, 2, 1, 2},
        {-1e12, 1e12, INT32_MIN, INT32_MAX},
    };
    for (const Row& r : rows) {
        int nLower = 0, nUpper = 0;
        NumberSpinRange(r.dMin, r.dMax, nLower, nUpper);
        EXPECT_EQ(nLower, r.nLower) << r.dMin;
        EXPECT_EQ(nUpper, r.nUpper) << r.dMax;
    }
}

TEST_F(InputBoxesTest, NumberBoxesCheckTextAndRange)
{
    struct Row {
        bool bTwo;
        const char16_t* pszText;
        bool bAccepted;
        const char16_t* pszMessage;
    } rows[] = {
        {false, u"999999", true, nullptr},
        {false, u"-2.5", true, nullptr},
        {false, u"1000000", false, u"-999999 から 999999 までの数値を入力してください。"},
        {false, u"12abc", false, u"数値を入力してください。"},
        {false, u"", false, u"数値を入力してください。"},
        {true, u"99999", true, nullptr},
        {true, u"100000", false, u"-99999 から 99999 までの数値を入力してください。"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(QString::fromUtf16(r.pszText).toStdString());
        std::vector<std::u16string> texts;
        double dValue = 0;
        int nResult = 0;
        if (r.bTwo) {
            CNumber2Input dlg;
            nResult = RunBox(dlg, [&] {
                dlg.m_edValue[0].SetWindowText(CString(r.pszText));
                texts = PressOk(dlg);
            });
            dValue = dlg.m_dValue[0];
        } else {
            CNumberInput dlg;
            dlg.m_dValue = 7;
            nResult = RunBox(dlg, [&] {
                EXPECT_EQ(dlg.m_edValue.GetWindowText(), CString(u"7"));
                dlg.m_edValue.SetWindowText(CString(r.pszText));
                texts = PressOk(dlg);
            });
            dValue = dlg.m_dValue;
        }
        if (r.bAccepted) {
            EXPECT_EQ(nResult, IDOK);
            EXPECT_TRUE(texts.empty());
            EXPECT_EQ(dValue, QString::fromUtf16(r.pszText).toDouble());
        } else {
            EXPECT_EQ(nResult, IDCANCEL);
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0], std::u16string(r.pszMessage));
        }
    }
}

TEST_F(InputBoxesTest, NumberBoxDefaultButtonAndSpinRange)
{
    CNumberInput dlg;
    dlg.m_dMin = 0.5;
    dlg.m_dMax = 10.5;
    dlg.m_bShowDefault = 1;
    dlg.m_nDefault = -3;
    RunBox(dlg, [&] {
        EXPECT_EQ(dlg.m_row.nLower, 1);
        EXPECT_EQ(dlg.m_row.nUpper, 10);
        EXPECT_FALSE(dlg.m_edValue.IsInputMethodAttached());
        EXPECT_TRUE(dlg.m_btnDefault.isVisible());
        dlg.m_btnDefault.PostNotify(BN_CLICKED);
        QApplication::processEvents();
        EXPECT_EQ(dlg.m_edValue.GetWindowText(), CString(u"-3"));

        // The arrows step from the edit's number inside the spin range and
        // write the integer back.
        struct Step {
            const char16_t* pszBefore;
            int nKey;
            const char16_t* pszAfter;
        } steps[] = {{u"10", Qt::Key_Up, u"10"}, {u"10", Qt::Key_Down, u"9"}, {u"3.7", Qt::Key_Down, u"2"},
                     {u"-3", Qt::Key_Up, u"2"}};
        for (const Step& st : steps) {
            dlg.m_edValue.SetWindowText(CString(st.pszBefore));
            QKeyEvent press(QEvent::KeyPress, st.nKey, Qt::NoModifier);
            QApplication::sendEvent(dlg.m_edValue.GetField(), &press);
            EXPECT_EQ(dlg.m_edValue.GetWindowText(), CString(st.pszAfter)) << st.nKey;
        }
        dlg.m_edValue.SetWindowText(CString(u"5"));
        SendMouse(dlg.m_spin, QEvent::MouseButtonPress, 2, 1, true);
        SendMouse(dlg.m_spin, QEvent::MouseButtonRelease, 2, 1, false);
        QApplication::processEvents();
        EXPECT_EQ(dlg.m_edValue.GetWindowText(), CString(u"6"));
    });
}

TEST_F(InputBoxesTest, TextBoxChecksFileNameThenShiftJis)
{
    const char16_t* kName = u"ファイル名には不正な文字を使用しています。";
    const char16_t* kSjis = u"使用出来ない文字が含まれています。Shift_JISで利用可能な文字のみ使用してください。";
    struct Row {
        int bCheck;
        const char16_t* pszText;
        const char16_t* pszMessage;
    } rows[] = {
        {1, u"con", kName},   {1, u"a:b", kName}, {1, u"a\U0001F600", kSjis}, {1, u"表示ファイル", nullptr},
        {0, u"con", nullptr}, {0, u"a:b", nullptr}, {0, u"a\U0001F600", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(QString::fromUtf16(r.pszText).toStdString());
        CTextInput dlg;
        dlg.m_bCheckFileName = r.bCheck;
        dlg.m_bCheckShiftJIS = 1;
        dlg.m_strCaption = u"題";
        std::vector<std::u16string> texts;
        int nStart = -1, nEnd = -1;
        const int nResult = RunBox(dlg, [&] {
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("題"));
            dlg.m_edText.SetWindowText(CString(r.pszText));
            texts = PressOk(dlg);
            dlg.m_edText.GetSel(nStart, nEnd);
        });
        EXPECT_EQ(dlg.m_strText, CString(r.pszText));
        if (r.pszMessage == nullptr) {
            EXPECT_EQ(nResult, IDOK);
            EXPECT_TRUE(texts.empty());
        } else {
            EXPECT_EQ(nResult, IDCANCEL);
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0], std::u16string(r.pszMessage));
            EXPECT_EQ(nStart, 0);
            EXPECT_EQ(nEnd, CString(r.pszText).GetLength());
        }
    }
}

TEST_F(InputBoxesTest, RadioRowsSkipEmptyItemsAndTheFirstShownIsOn)
{
    const int mx = g_nMarginX, my = g_nMarginY, cw = g_nCellWidth, rh = g_nRowHeight;
    struct Row {
        const char16_t* items[4];
        int nFirstRowItem;   // index of the item on the first row, -1 none
        int nRows;
        int nResult;
    } rows[] = {
        {{u"a", u"", u"c", u""}, 0, 2, 10},
        {{u"", u"b", u"c", u"d"}, 1, 3, 20},
        {{u"", u"", u"", u""}, -1, 0, -1},
    };
    for (const Row& r : rows) {
        CRadioInput dlg;
        for (int i = 0; i < 4; ++i) {
            dlg.m_strItem[i] = r.items[i];
            dlg.m_nValue[i] = 10 * (i + 1);
        }
        const int nResult = RunBox(dlg, [&] {
            const int yFirst = rh + 3 * my;
            if (r.nFirstRowItem >= 0) {
                EXPECT_EQ(dlg.m_radio[r.nFirstRowItem].geometry(), QRect(2 * mx, yFirst, 8 * cw - mx, rh));
                EXPECT_EQ(dlg.m_radio[r.nFirstRowItem].GetCheck(), BST_CHECKED);
            }
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(dlg.m_radio[i].isVisible(), r.items[i][0] != 0) << i;
            const int yButtons = yFirst + r.nRows * (rh + my);
            EXPECT_EQ(dlg.m_btnOK.geometry(), QRect(2 * mx, yButtons, 4 * cw, rh));
            EXPECT_EQ(dlg.m_btnCancel.geometry(), QRect(4 * cw + 3 * mx, yButtons, 4 * cw, rh));
            EXPECT_EQ(dlg.size(), QSize(8 * cw + 5 * mx, yButtons + rh + 2 * my));
            dlg.OnCommand(IDOK);
        });
        EXPECT_EQ(nResult, IDOK);
        EXPECT_EQ(dlg.m_nResult, r.nResult);
    }
}

TEST_F(InputBoxesTest, ListPrefixSearchStartsAfterTheFirstItem)
{
    const CStringArray items = {u"Abc", u"x", u"abd", u"y"};
    CListInput dlg;
    dlg.m_pItems = &items;
    dlg.m_strSelect = u"aB";
    const int nResult = RunBox(dlg, [&] {
        EXPECT_EQ(dlg.m_list.GetCurSel(), 2);
        dlg.OnCommand(IDOK);
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(dlg.m_nSelect, 2);
    EXPECT_EQ(dlg.m_strSelect, CString(u"abd"));

    // Only the first matches: the search wraps round to it.
    CListInput wrap;
    wrap.m_pItems = &items;
    wrap.m_strSelect = u"ABC";
    RunBox(wrap, [&] { EXPECT_EQ(wrap.m_list.GetCurSel(), 0); });
}

TEST_F(InputBoxesTest, OkWithoutSelection)
{
    const CStringArray items = {u"a", u"b"};
    CListInput list;
    list.m_pItems = &items;
    std::vector<std::u16string> listTexts;
    EXPECT_EQ(RunBox(list, [&] { listTexts = PressOk(list); }), IDCANCEL);
    EXPECT_TRUE(listTexts.empty());

    CSelectInput select;
    select.m_arrItems = items;
    std::vector<std::u16string> texts;
    EXPECT_EQ(RunBox(select, [&] { texts = PressOk(select); }), IDCANCEL);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], std::u16string(u"選択されていません"));

    CSelectInput chosen;
    chosen.m_arrItems = items;
    chosen.m_nSelect = 1;
    EXPECT_EQ(RunBox(chosen, [&] { chosen.OnCommand(IDOK); }), IDOK);
    EXPECT_EQ(chosen.m_nSelect, 1);
}

TEST(DateTimePickerFormat, LettersMapToTheToolkits)
{
    const std::pair<const char16_t*, const char*> rows[] = {
        {u"HH:mm", "HH:mm"},
        {u"yyyy'年'M'月'd'日'", "yyyy'年'M'月'd'日'"},
        {u"yyy/MM/dd ddd", "yyyy/MM/dd ddd"},
        {u"hh:mm tt", "hh:mm AP"},
        {u"H時m分s秒", "H時m分s秒"},
    };
    for (const auto& [in, out] : rows)
        EXPECT_EQ(DateTimePickerFormatToQt(CString(in)), QString::fromUtf8(out)) << out;
}

TEST_F(InputBoxesTest, DateTimeKeepsSecondsOnlyWhenTheTimeFormatShowsThem)
{
    const QDateTime start(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::LocalTime);
    const std::pair<const char16_t*, int> rows[] = {{u"HH:mm", 0}, {u"", 9}, {u"HH:mm:ss", 9}};
    for (const auto& [pszFormat, nSeconds] : rows) {
        CDateTimeInput dlg;
        dlg.m_time = start.toSecsSinceEpoch();
        dlg.m_strTimeFormat = pszFormat;
        const int nResult = RunBox(dlg, [&] {
            EXPECT_EQ(dlg.m_pDate->minimumDate(), QDate(1970, 1, 1));
            // Japanese day names in the month calendar whatever the locale.
            ASSERT_NE(dlg.m_pDate->calendarWidget(), nullptr);
            EXPECT_EQ(dlg.m_pDate->calendarWidget()->locale().dayName(1, QLocale::ShortFormat), u"月"_qs);
            dlg.m_pDate->setDate(QDate(2025, 1, 2));
            dlg.OnCommand(IDOK);
        });
        EXPECT_EQ(nResult, IDOK);
        const QDateTime got = QDateTime::fromSecsSinceEpoch(dlg.m_time);
        EXPECT_EQ(got.date(), QDate(2025, 1, 2));
        EXPECT_EQ(got.time(), QTime(7, 8, nSeconds)) << QString::fromUtf16(pszFormat).toStdString();
    }
}

TEST_F(InputBoxesTest, TagListDoubleClickCopiesTheFirstSelectedName)
{
    CTagListInput dlg;
    dlg.m_strText = u"old";
    dlg.m_arrTagName = {u"T1", u"T2", u"T3"};
    dlg.m_arrTagComment = {u"c1", u"c2", u"c3"};
    const int nResult = RunBox(dlg, [&] {
        EXPECT_EQ(dlg.m_stComment.GetWindowText(), CString(u"新しいタイトルを入力してください"));
        EXPECT_NE(dlg.m_list.GetExtendedStyle() & LVS_EX_FULLROWSELECT, 0u);
        EXPECT_EQ(dlg.m_list.GetItemText(1, 1), CString(u"c2"));
        dlg.OnDblClkList();   // nothing selected: unchanged
        EXPECT_EQ(dlg.m_edText.GetWindowText(), CString(u"old"));
        dlg.m_list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
        dlg.m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        dlg.OnDblClkList();
        dlg.OnCommand(IDOK);
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(dlg.m_strText, CString(u"T2"));
}

TEST_F(InputBoxesTest, TextOutputFillsItsClientAlsoModeless)
{
    QWidget owner;
    CTextOutput view(&owner);
    view.m_strText = u"line1\r\nline2";
    ASSERT_TRUE(view.CreateDlg(nullptr));
    view.show();
    EXPECT_EQ(view.m_edText.GetWindowText(), CString(u"line1\r\nline2"));
    EXPECT_EQ(view.m_edText.geometry(), view.rect());
    view.resize(400, 300);
    QApplication::processEvents();
    EXPECT_EQ(view.m_edText.geometry(), QRect(0, 0, 400, 300));
}
