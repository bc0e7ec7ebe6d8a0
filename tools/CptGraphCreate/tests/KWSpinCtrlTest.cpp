// The spin control through real clicks on its buttons and keys in its edit.
#include <gtest/gtest.h>

#include <QTest>

#include "programme/controls/KWButton.h"
#include "programme/controls/KWEdit.h"
#include "tools/CptGraphCreate/KWSpinCtrl.h"
#include "tools/CptGraphCreate/tests/GraphUiTestSupport.h"

namespace {

// Gives each test a fresh control with the range 0 to 10, laid out and shown, so that clicks land
// on real buttons and no value carries over from an earlier test.
class CSpinTest : public graphui::CUiTest {
protected:
    void SetUp() override
    {
        m_pSpin = new CKWSpinCtrl(&m_parent);
        m_pSpin->CreateDlg(&m_parent);
        m_pSpin->setGeometry(10, 10, 80, 24);
        m_pSpin->SetDefaultLayout();
        m_pSpin->m_nMinimum = 0;
        m_pSpin->m_nMaximum = 10;
        m_parent.show();
        m_pSpin->show();
    }
    // Sets the member first and then has the control show it, so the edit and m_strValue agree
    // before a test types anything.
    void Show(const char16_t* pszValue)
    {
        m_pSpin->m_strValue = pszValue;
        m_pSpin->ShowValue();
    }
    void Click(CKWButton* pButton) { QTest::mouseClick(pButton, Qt::LeftButton, {}, QPoint(5, 5)); }
    CString Text() const { return m_pSpin->GetEdit()->GetWindowText(); }

    graphui::CRecordingParent m_parent;
    CKWSpinCtrl* m_pSpin = nullptr;
};

} // namespace

TEST_F(CSpinTest, ButtonsStepWithinTheBoundsFromTheLastDigitsOnlyText)
{
    // Each row starts from a shown value and may overwrite the edit before one click. For "-2"
    // typed over 4, a down click gives 3: the text is refused as a whole and the step starts from
    // 4, not from -2 or 2.
    const struct {
        const char* what;
        const char16_t* value;
        const char16_t* typed;   // null: the value as shown
        bool up;
        const char16_t* shown;
    } cases[] = {
        {"up at the maximum", u"10", nullptr, true, u"10"},
        {"down at the minimum", u"0", nullptr, false, u"0"},
        {"up", u"3", nullptr, true, u"4"},
        {"typed digits count", u"3", u"7", false, u"6"},
        {"letters fall back to the previous value", u"4", u"abc", true, u"5"},
        {"a minus sign is not digits", u"4", u"-2", false, u"3"},
        {"empty reads as 0", u"", nullptr, true, u"1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Show(c.value);
        if (c.typed != nullptr) m_pSpin->GetEdit()->SetWindowText(c.typed);
        Click(c.up ? m_pSpin->GetUpButton() : m_pSpin->GetDownButton());
        EXPECT_EQ(Text(), CString(c.shown));
        // The step has to reach the member as well as the edit, so both are compared.
        EXPECT_EQ(m_pSpin->m_strValue, CString(c.shown));
    }
    EXPECT_EQ(m_pSpin->GetUpButton()->GetText(), CString(u"▲"));
    EXPECT_EQ(m_pSpin->GetDownButton()->GetText(), CString(u"▼"));
}

TEST_F(CSpinTest, DigitsAndTheTextAsTyped)
{
    // The empty text passes as digits, which fits the step from empty to 1 above. The last refused
    // text is a full-width digit: only the ASCII digits count.
    for (const char16_t* psz : {u"", u"0", u"0123456789"}) EXPECT_TRUE(CKWSpinCtrl::IsDigits(psz));
    for (const char16_t* psz : {u"-1", u"3a", u" 1", u"１"}) EXPECT_FALSE(CKWSpinCtrl::IsDigits(psz));
    Show(u"2");
    m_pSpin->GetEdit()->SetWindowText(u"x9");
    EXPECT_EQ(m_pSpin->GetText(), CString(u"x9")) << "taken unchecked";
    EXPECT_EQ(m_pSpin->m_strValue, CString(u"x9"));
}

TEST_F(CSpinTest, EnterChecksTheTextOnlyWhenAskedAndEscapeIsSwallowed)
{
    graphui::CBoxes boxes;
    QWidget* pField = m_pSpin->GetEdit()->GetField();
    pField->setFocus();
    // sendEvent delivers before it returns, so the boxes can be counted on the next line, and it
    // does not take ownership, so the event may live on the stack.
    const auto press = [&](int nKey) {
        QKeyEvent event(QEvent::KeyPress, nKey, Qt::NoModifier);
        return QCoreApplication::sendEvent(pField, &event);
    };
    m_pSpin->GetEdit()->SetWindowText(u"3a");
    press(Qt::Key_Return);
    EXPECT_TRUE(boxes.m_shown.empty()) << "no check without the flag";
    m_pSpin->m_bCheckOnEnter = 1;
    press(Qt::Key_Return);
    // A fatal check, as the lines below index the first element.
    ASSERT_EQ(boxes.m_shown.size(), 1u);
    EXPECT_EQ(boxes.m_shown[0].first, "数値で入力して下さい");
    EXPECT_EQ(boxes.m_shown[0].second & MB_ICONERROR, MB_ICONERROR);
    EXPECT_EQ(boxes.m_captions[0], "");
    m_pSpin->GetEdit()->SetWindowText(u"3");
    press(Qt::Key_Return);
    press(Qt::Key_Escape);
    // The count still includes the box for "3a": neither Enter on valid digits nor Escape added
    // another, and Escape left the text alone.
    EXPECT_EQ(boxes.m_shown.size(), 1u);
    EXPECT_EQ(Text(), CString(u"3"));
}
