// The print setup dialog: the margins as typed, stepped and confirmed,
// the background type with its colour and picture choosers, and the
// preview brush of each type.

#include "editor/export/PrintSetup2Dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>

#include <cstring>
#include <memory>

#include "editor/controls/BrushPreviewStatic.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/KitTestSupport.h"
#include "engine/objects/DrawInfo.h"
#include "platform/CodePage.h"
#include "platform/qt/CommonCtrls.h"

namespace {

// The colour and picture choosers answer as the test says.
class CScriptedPrintSetup : public CPrintSetup2Dialog {
public:
    // Both outputs are written even when the answer is IDCANCEL, so the cancel case also shows
    // that the dialog drops them: m_crChosen was handed back, yet crBackColor must stay
    // 0xFF000000. The counter tells that the chooser was really asked.
    int ChooseColor(DWORD& crColor, int& nMode) override
    {
        ++m_nColorAsked;
        crColor = m_crChosen;
        nMode = m_nModeBack;
        return m_nColorAnswer;
    }
    int ChoosePicture(CString& strPath) override
    {
        strPath = u"/pictures/back.png";
        return m_nPictureAnswer;
    }
    using CPrintSetup2Dialog::OnOK;
    int m_nColorAsked = 0;
    int m_nColorAnswer = IDOK;
    // The top byte is zero, so an opaque result of 0xFF123456 can only come from the dialog
    // filling that byte in.
    DWORD m_crChosen = 0x00123456;
    int m_nModeBack = 1;
    int m_nPictureAnswer = IDOK;
};

class PrintSetup : public testing::Test {
protected:
    // The values go in before CreateDlg because the controls take their first texts from them:
    // nTop of 20 is read back as "20mm" without any further call. A failed ASSERT here keeps the
    // test body from running on a dialog that was not made.
    void SetUp() override
    {
        EnsureKitApplication();
        m_pDlg = std::make_unique<CScriptedPrintSetup>();
        Dlg().m_values.nTop = 20;
        Dlg().m_values.nBottom = 20;
        Dlg().m_values.nLeft = 20;
        Dlg().m_values.nRight = 20;
        Dlg().m_values.crBackColor = 0xFF000000;
        ASSERT_TRUE(Dlg().CreateDlg(nullptr));
    }
    CString Text(UINT nID) const
    {
        CString str;
        Dlg().Item(nID)->GetWindowText(str);
        return str;
    }
    CComboBox& Combo() const { return *static_cast<CComboBox*>(Dlg().Item(IDC_PRINT_BACK_TYPE)); }
    // Sets the selection and then calls the change handler itself, as a user's pick would lead to
    // both. The selection must come first, since the handler is given no type.
    void Choose(int nType)
    {
        Combo().SetCurSel(nType);
        Dlg().OnSelChangeType();
    }
    CScriptedPrintSetup& Dlg() const { return *m_pDlg; }
    // Made once the application is there.
    std::unique_ptr<CScriptedPrintSetup> m_pDlg;
};

TEST_F(PrintSetup, AMarginLeftIsReadAsItsLeadingNumberAndClamped)
{
    EXPECT_EQ(Text(IDC_PRINT_MARGIN_TOP), CString(u"20mm"));
    const struct {
        const char16_t* pszTyped;
        const char16_t* pszShown;
    } cases[] = {
        {u"12abc", u"12mm"}, {u"", u"0mm"}, {u"-5", u"0mm"}, {u"123456", u"9999mm"}, {u"7mm", u"7mm"},
    };
    // The handler is called directly, so no window has to be shown or lose focus. Digits are read
    // up to the first other character, "12abc" giving 12; no digits give 0; and the number is held
    // between 0 and 9999, so "-5" gives 0 and "123456" gives 9999.
    for (const auto& c : cases) {
        SCOPED_TRACE(kw::Utf16ToUtf8(c.pszTyped));
        Dlg().Item(IDC_PRINT_MARGIN_LEFT)->SetWindowText(c.pszTyped);
        Dlg().OnKillFocusMargin(IDC_PRINT_MARGIN_LEFT);
        EXPECT_EQ(Text(IDC_PRINT_MARGIN_LEFT), CString(c.pszShown));
    }
    // Written back selected and with the input method off.
    auto* pEdit = static_cast<CEdit*>(Dlg().Item(IDC_PRINT_MARGIN_LEFT));
    // The loop's last row leaves "7mm" in the field, so the selection must run from 0 to 3. A row
    // added after it changes the expected end.
    int nStart = -1, nEnd = -1;
    pEdit->GetSel(nStart, nEnd);
    EXPECT_EQ(nStart, 0);
    EXPECT_EQ(nEnd, 3);   // "7mm"
    EXPECT_FALSE(pEdit->IsInputMethodAttached());
}

TEST_F(PrintSetup, ArrowsAndTheWheelStepWithinTheRange)
{
    // The dialog is shown and the field focused before any key or wheel event is sent;
    // processEvents lets the pending show and focus events arrive first.
    Dlg().show();
    auto* pEdit = static_cast<CEdit*>(Dlg().Item(IDC_PRINT_MARGIN_TOP));
    pEdit->GetField()->setFocus();
    QApplication::processEvents();
    auto key = [&](int nKey) {
        QKeyEvent press(QEvent::KeyPress, nKey, Qt::NoModifier);
        QApplication::sendEvent(pEdit->GetField(), &press);
    };
    // The delta is the vertical angle in eighths of a degree, where 120 is one notch of a common
    // wheel. A turn of 40, a third of a notch, must still make one full step, and a positive value
    // counts up.
    auto wheel = [&](int nDelta) {
        QWheelEvent w(QPointF(2, 2), QPointF(2, 2), QPoint(), QPoint(0, nDelta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(pEdit->GetField(), &w);
    };
    // A key of 0 marks a wheel row. The rows at 9999 and 0 show that a step past either end leaves
    // the margin as it was.
    const struct {
        const char16_t* pszStart;
        int nKey, nWheel;
        const char16_t* pszShown;
    } cases[] = {
        {u"9999mm", Qt::Key_Up, 0, u"9999mm"}, {u"0mm", Qt::Key_Down, 0, u"0mm"},
        {u"20mm", Qt::Key_Up, 0, u"21mm"},     {u"20mm", Qt::Key_Down, 0, u"19mm"},
        // A fine wheel's small turn counts by its direction.
        {u"20mm", 0, 40, u"21mm"},             {u"20mm", 0, -40, u"19mm"},
        {u"20mm", 0, 120, u"21mm"},            {u"0mm", 0, -120, u"0mm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kw::Utf16ToUtf8(c.pszShown));
        // Every row sets its own start text, so steps do not add up from one row to the next.
        pEdit->SetWindowText(c.pszStart);
        if (c.nKey != 0) key(c.nKey);
        else wheel(c.nWheel);
        EXPECT_EQ(Text(IDC_PRINT_MARGIN_TOP), CString(c.pszShown));
    }
}

TEST_F(PrintSetup, OkClampsTheMarginsAsLeavingThemDoes)
{
    Dlg().Item(IDC_PRINT_MARGIN_BOTTOM)->SetWindowText(u"123456");
    Dlg().Item(IDC_PRINT_MARGIN_RIGHT)->SetWindowText(u"-3");
    Dlg().Item(IDC_PRINT_MARGIN_TOP)->SetWindowText(u"15mm");
    static_cast<CButton*>(Dlg().Item(IDC_PRINT_SCROLL))->SetCheck(BST_CHECKED);
    // No field was left through its handler, so OnOK has to read and clamp the typed texts by
    // itself. The left margin was not touched and keeps its 20.
    Dlg().OnOK();
    EXPECT_EQ(Dlg().m_values.nBottom, 9999);
    EXPECT_EQ(Dlg().m_values.nRight, 0);
    EXPECT_EQ(Dlg().m_values.nTop, 15);
    EXPECT_EQ(Dlg().m_values.nLeft, 20);
    EXPECT_EQ(Dlg().m_values.nScroll, 1);
}

TEST_F(PrintSetup, TheChoosersDecideTheTypeAndThePreviewShowsIt)
{
    // A cancelled colour puts the previous type back.
    Choose(2);
    // Type 4 asks for a colour. Type 2 was picked just before, so a cancel has to bring back 2 in
    // both the combo box and m_values.
    Dlg().m_nColorAnswer = IDCANCEL;
    Choose(4);
    EXPECT_EQ(Dlg().m_nColorAsked, 1);
    EXPECT_EQ(Combo().GetCurSel(), 2);
    EXPECT_EQ(Dlg().m_values.nBackType, 2);
    EXPECT_EQ(Dlg().m_values.crBackColor, 0xFF000000u);
    // A chosen colour is opaque unless the dialog came back with its mode
    // cleared.
    Dlg().m_nColorAnswer = IDOK;
    Choose(4);
    EXPECT_EQ(Dlg().m_values.crBackColor, 0xFF123456u);
    Dlg().m_nModeBack = 0;
    // Type 4 is already selected here, and picking it again still asks for a colour. With the mode
    // at 0 the top byte stays zero.
    Choose(4);
    EXPECT_EQ(Dlg().m_values.crBackColor, 0x00123456u);
    Dlg().m_nPictureAnswer = IDCANCEL;
    Choose(6);
    EXPECT_EQ(Combo().GetCurSel(), 4);
    EXPECT_EQ(Dlg().m_values.nBackType, 4);

    Dlg().m_values.crBackColor = 0xFF102030;
    Dlg().m_nPictureAnswer = IDOK;
    // Types with a fixed preview colour. Type 4 is left out because its colour comes from
    // m_values.
    const struct {
        int nType;
        DWORD dwSolid;
    } solids[] = {{0, 0xFF000000}, {1, 0xFF000000}, {2, 0xFFFFFFFF}, {3, 0xFF808080}, {5, 0}};
    for (const auto& s : solids) {
        SCOPED_TRACE(s.nType);
        Choose(s.nType);
        // The brushes are compared byte by byte, so the expected one takes the same route,
        // InitBrush first and then the colour.
        _KWK_BRUSH expected;
        CDrawInfo::InitBrush(&expected, 0);
        CDrawInfo::SetBrushMonochrome(&expected, s.dwSolid);
        EXPECT_EQ(std::memcmp(&Dlg().Preview().GetBrush(), &expected, sizeof expected), 0);
    }
    // The type is set by hand because Choose(4) would ask the chooser and overwrite 0xFF102030
    // with m_crChosen.
    Dlg().m_values.nBackType = 4;
    Dlg().UpdatePreview();
    _KWK_BRUSH coloured;
    CDrawInfo::InitBrush(&coloured, 0);
    CDrawInfo::SetBrushMonochrome(&coloured, 0xFF102030);
    EXPECT_EQ(std::memcmp(&Dlg().Preview().GetBrush(), &coloured, sizeof coloured), 0);
    // An accepted picture has to reach two places: the texture file of the preview brush and
    // strBackPath in the values.
    Choose(6);
    const _KWK_BRUSH& picture = Dlg().Preview().GetBrush();
    EXPECT_EQ(picture.nKind, 1);
    EXPECT_EQ(picture.nTextureType, 2);
    EXPECT_EQ(std::u16string(picture.szTextureFile), u"/pictures/back.png");
    EXPECT_EQ(Dlg().m_values.strBackPath, CString(u"/pictures/back.png"));
}

}  // namespace
