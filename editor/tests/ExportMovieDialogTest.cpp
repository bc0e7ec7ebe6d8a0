// The movie export dialog run modally offscreen: its start from the
// application's remembered "Export" values, the fourteen OK checks in their
// order with the focus on the control concerned, the two MXF rules, and
// what a passing OK or a Cancel leaves remembered.

#include "editor/export/ExportMovieDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include <string>

#include "editor/app/CptDrawApp.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/KitTestSupport.h"

namespace {

// The buttons of a group have consecutive ids, and a remembered value counts from the first. File
// kind 3 is 2909 + 3 = 2912, and scan format 2 is 2915 + 2 = 2917.
constexpr UINT kTitle = 2903, kFolder = 2905, kTgaKind = 2909, kMxfKind = 2913, kForm30 = 2915, kFormTop = 2916;
constexpr UINT kForm60 = 2918, kTop = 2921, kEnd = 2925, kWait = 2938, kSizeSource = 2929, kSizeGiven = 2930;
constexpr UINT kWidth = 2932, kHeight = 2935, kHour = 2942, kMinute = 2944, kSecond = 2946, kFrame = 2948;

// Creates the application object anew for every test, because the dialog reads its starting values
// from there and a passing OK writes them back. The tests change single values before calling Run.
class ExportMovie : public testing::Test {
protected:
    void SetUp() override
    {
        EnsureKitApplication();
        // Messages are recorded in m_boxes instead of waiting for a user, which would block the
        // modal run.
        KwSetMessageBoxHost(&m_boxes);
        m_pApp = std::make_unique<CCptDrawApp>();
        // The dialog finds the application through GetCptDrawApp, so the values set below count
        // only if this is the same object.
        ASSERT_EQ(GetCptDrawApp(), m_pApp.get());
        // A set of values that passes every check.
        m_pApp->m_strExportFolder = u"/tmp/out";
        m_pApp->m_nExportExt = 0;
        m_pApp->m_nExportFormat = 0;
        // 1 selects the given size rather than the source size.
        m_pApp->m_nExportType = 1;
        m_pApp->m_nExportWidth = 1280;
        m_pApp->m_nExportHeight = 720;
    }
    void TearDown() override
    {
        m_pApp.reset();
        // The host is a member of this fixture, so its pointer must be withdrawn before the
        // fixture is destroyed.
        KwSetMessageBoxHost(nullptr);
    }

    // The dialog with the opener's title and size, run; act gets it shown.
    int Run(const std::function<void(CExportMovieDialog&)>& act, const char16_t* pszTitle = u"caption")
    {
        CExportMovieDialog dlg;
        dlg.m_strTitle = pszTitle;
        dlg.m_nWidth = 1280;
        dlg.m_nHeight = 720;
        // act runs while the dialog is modal. If it leaves the dialog open, the run ends with
        // IDCANCEL.
        const int nResult = RunBox(dlg, [&] { act(dlg); });
        m_last = dlg.m_strFolder;
        return nResult;
    }
    static void Type(CExportMovieDialog& d, UINT nID, const char16_t* pszText)
    {
        d.Item(nID)->SetWindowText(pszText);
    }
    // Goes straight to the command handler without mouse events. The Cancel test below clicks a
    // button with the mouse as well.
    static void Check(CExportMovieDialog& d, UINT nID) { d.OnCommand(nID); }
    static bool Checked(CExportMovieDialog& d, UINT nID)
    {
        return static_cast<CButton*>(d.Item(nID))->GetCheck() == BST_CHECKED;
    }
    // The control holding the focus is nID (an edit through its field).
    static bool HasFocus(CExportMovieDialog& d, UINT nID)
    {
        const QWidget* pFocus = QApplication::focusWidget();
        CWnd* pWnd = d.Item(nID);
        // An edit is a frame around an inner field, and it is that field which takes the focus;
        // comparing with the edit itself would fail.
        if (auto* pEdit = dynamic_cast<CCptDrawEdit*>(pWnd)) return pFocus == pEdit->GetField();
        return pFocus == pWnd;
    }
    // OK pressed; the messages it showed.
    std::vector<std::u16string> PressOk(CExportMovieDialog& d)
    {
        // Emptied first, so that the result holds the messages of this press alone and an empty
        // result means OK passed.
        m_boxes.m_texts.clear();
        d.OnCommand(IDOK);
        return m_boxes.m_texts;
    }

    std::unique_ptr<CCptDrawApp> m_pApp;
    CString m_last;
    CRecordedBoxes m_boxes;
};

TEST_F(ExportMovie, StartsFromTheRememberedValuesWithTheOpenersTitleAndSize)
{
    m_pApp->m_nExportExt = 3;
    m_pApp->m_nExportFormat = 2;
    m_pApp->m_nExportTop = 5;
    m_pApp->m_nExportTcSecond = 7;
    Run([&](CExportMovieDialog& d) {
        EXPECT_EQ(d.Item(kTitle)->GetWindowText(), CString(u"caption"));
        EXPECT_EQ(d.Item(kFolder)->GetWindowText(), CString(u"/tmp/out"));
        EXPECT_TRUE(Checked(d, 2912));
        EXPECT_TRUE(Checked(d, 2917));
        EXPECT_TRUE(Checked(d, kSizeGiven));
        EXPECT_EQ(d.Item(kTop)->GetWindowText(), CString(u"5"));
        EXPECT_EQ(d.Item(kWidth)->GetWindowText(), CString(u"1280"));
        // The time code is shown with two digits, so 7 becomes 07.
        EXPECT_EQ(d.Item(kSecond)->GetWindowText(), CString(u"07"));
        // The time code is only for MXF, which cannot be chosen.
        EXPECT_FALSE(d.Item(kSecond)->IsWindowEnabled());
        EXPECT_FALSE(d.Item(kMxfKind)->isVisible());
        // The spin buttons must start at the same numbers as their edits, or the first arrow press
        // would jump.
        EXPECT_EQ(d.Spin(2922)->GetPos32(), 5);
        EXPECT_EQ(d.Spin(2933)->GetPos32(), 1280);
    });
    // Outside its group a stored value checks no button of it.
    m_pApp->m_nExportExt = 7;
    Run([&](CExportMovieDialog& d) {
        // Counting on from the first button, 7 would be id 2916, which belongs to the scan
        // formats.
        for (UINT nID = kTgaKind; nID <= kMxfKind; ++nID) EXPECT_FALSE(Checked(d, nID)) << nID;
        EXPECT_EQ(PressOk(d), std::vector<std::u16string>{u"出力ファイル形式を指定してください。"});
        EXPECT_TRUE(HasFocus(d, kTgaKind));
    });
}

TEST_F(ExportMovie, OkChecksEachFieldInOrderAndFocusesTheFirstFailure)
{
    // Each case spoils the passing values set in SetUp and names the message and the control to be
    // focused. The first empties title and folder together and expects the title's message, which
    // shows the order of the two. Width 0 is refused even when the source size is chosen.
    const struct {
        const char* what;
        std::function<void(CExportMovieDialog&)> fnBreak;
        const char16_t* pszMessage;
        UINT nFocus;
    } cases[] = {
        {"no title", [](auto& d) { Type(d, kTitle, u""); Type(d, kFolder, u""); }, u"保存タイトルを指定してください。", kTitle},
        {"no folder", [](auto& d) { Type(d, kFolder, u""); }, u"保存フォルダを指定してください。", kFolder},
        {"no scan format", [](auto& d) { static_cast<CButton*>(d.Item(kForm30))->SetCheck(BST_UNCHECKED); },
         u"出力形式を指定してください。", kForm30},
        {"10000 frames before", [](auto& d) { Type(d, kTop, u"10000"); }, u"0 ～ 9999を指定してください。", kTop},
        {"10000 frames after", [](auto& d) { Type(d, kEnd, u"10000"); }, u"0 ～ 9999を指定してください。", kEnd},
        {"10000 take-wait frames", [](auto& d) { Type(d, kWait, u"10000"); }, u"0 ～ 9999を指定してください。", kWait},
        {"no size mode", [](auto& d) { static_cast<CButton*>(d.Item(kSizeGiven))->SetCheck(BST_UNCHECKED); },
         u"出力サイズを指定してください。", kSizeSource},
        {"width 0", [](auto& d) { Type(d, kWidth, u"0"); }, u"1 ～ 9999を指定してください。", kWidth},
        {"width 0 at the source size",
         [](auto& d) { Check(d, kSizeSource); Type(d, kWidth, u"0"); }, u"1 ～ 9999を指定してください。", kWidth},
        {"empty height", [](auto& d) { Type(d, kHeight, u""); }, u"1 ～ 9999を指定してください。", kHeight},
        {"100 hours", [](auto& d) { Type(d, kHour, u"100"); }, u"0 ～ 99を指定してください。", kHour},
        {"60 minutes", [](auto& d) { Type(d, kMinute, u"60"); }, u"0 ～ 59を指定してください。", kMinute},
        {"60 seconds", [](auto& d) { Type(d, kSecond, u"60"); }, u"0 ～ 59を指定してください。", kSecond},
        {"30 frames", [](auto& d) { Type(d, kFrame, u"30"); }, u"0 ～ 29を指定してください。", kFrame},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int nResult = Run([&](CExportMovieDialog& d) {
            c.fnBreak(d);
            // Exactly one message is expected, so the checks must stop at the first failure.
            EXPECT_EQ(PressOk(d), std::vector<std::u16string>{c.pszMessage});
            // The hidden, disabled time code cannot take the focus.
            if (c.nFocus < kHour) { EXPECT_TRUE(HasFocus(d, c.nFocus)); }
            EXPECT_TRUE(d.IsModalRunning());
        });
        // The refused OK left the dialog running, so the run ends as a cancel and not with IDOK.
        EXPECT_EQ(nResult, IDCANCEL);
    }
    // 1000 frames (past the spin's 999) and 59 s 29 f pass.
    const int nResult = Run([&](CExportMovieDialog& d) {
        // 1000 lies between the spin's limit of 999 and the field's limit of 9999. Typing may go
        // beyond what the arrows reach.
        Type(d, kTop, u"1000");
        Type(d, kSecond, u"59");
        Type(d, kFrame, u"29");
        EXPECT_TRUE(PressOk(d).empty());
    });
    EXPECT_EQ(nResult, IDOK);
    // A passing OK copies the fields back to the application.
    EXPECT_EQ(m_pApp->m_nExportTop, 1000);
    EXPECT_EQ(m_pApp->m_nExportTcFrame, 29);
}

TEST_F(ExportMovie, ARememberedTimeCodeOutsideItsRangeIsRefusedThoughHidden)
{
    // 30 is one past the last valid frame, 29. The file kind is still TGA here, so the field is
    // hidden, yet its value is checked.
    m_pApp->m_nExportTcFrame = 30;
    Run([&](CExportMovieDialog& d) {
        EXPECT_FALSE(d.Item(kFrame)->isVisible());
        EXPECT_EQ(PressOk(d), std::vector<std::u16string>{u"0 ～ 29を指定してください。"});
    });
}

TEST_F(ExportMovie, MxfTakesOnlyTopFieldFirstAndFullHd)
{
    // A remembered MXF checks the hidden button and enables the time code.
    m_pApp->m_nExportExt = 4;
    // Format 3 is 2915 + 3 = 2918, the button kForm60, which MXF does not accept.
    m_pApp->m_nExportFormat = 3;
    const int nFirst = Run([&](CExportMovieDialog& d) {
        EXPECT_TRUE(Checked(d, kMxfKind));
        EXPECT_TRUE(d.Item(kHour)->IsWindowEnabled());
        EXPECT_TRUE(Checked(d, kForm60));
        // This OK is refused but also moves the check to the top field button, so pressing OK
        // again gets past this rule.
        EXPECT_EQ(PressOk(d), std::vector<std::u16string>{u"MXFファイルはインタレーストップフィールドのみのサポートです。"});
        EXPECT_TRUE(Checked(d, kFormTop));
        EXPECT_FALSE(Checked(d, kForm60));
        EXPECT_TRUE(HasFocus(d, kFormTop));
        // The second OK passes that rule and meets the size.
        EXPECT_EQ(PressOk(d), std::vector<std::u16string>{u"MXFファイルは1920x1080のみのサポートです。"});
        // The size rule corrects its fields in the same way: 1280 x 720 becomes 1920 x 1080, and
        // the third OK passes without any typing.
        EXPECT_EQ(d.Item(kWidth)->GetWindowText(), CString(u"1920"));
        EXPECT_EQ(d.Item(kHeight)->GetWindowText(), CString(u"1080"));
        EXPECT_TRUE(HasFocus(d, kWidth));
        EXPECT_TRUE(PressOk(d).empty());
    });
    EXPECT_EQ(nFirst, IDOK);
    // The corrected values are the ones remembered: format 1 is 2916 - 2915, the top field button.
    EXPECT_EQ(m_pApp->m_nExportFormat, 1);
    EXPECT_EQ(m_pApp->m_nExportWidth, 1920);
    // At the source size any size passes.
    const int nSource = Run([&](CExportMovieDialog& d) {
        Check(d, kSizeSource);
        Type(d, kWidth, u"720");
        EXPECT_TRUE(PressOk(d).empty());
    });
    EXPECT_EQ(nSource, IDOK);
}

TEST_F(ExportMovie, CancelLeavesTheRememberedValuesAndOkKeepsThem)
{
    Run([&](CExportMovieDialog& d) {
        Type(d, kFolder, u"/elsewhere");
        Check(d, 2910);
        Type(d, kWait, u"12");
        // Folder, file kind and wait were changed above. The next run shows that none of them
        // reached the application.
        d.OnCommand(IDCANCEL);
    });
    EXPECT_EQ(m_pApp->m_strExportFolder, CString(u"/tmp/out"));
    Run([&](CExportMovieDialog& d) {
        EXPECT_EQ(d.Item(kFolder)->GetWindowText(), CString(u"/tmp/out"));
        EXPECT_TRUE(Checked(d, kTgaKind));
        EXPECT_EQ(d.Item(kWait)->GetWindowText(), CString(u"0"));
        Type(d, kWait, u"12");
        CWnd& tiff = *d.Item(2910);
        // Press and release on the same button make a click. It must also take the check from the
        // TGA button, as the kinds exclude one another.
        SendMouse(tiff, QEvent::MouseButtonPress, 4, 4, true);
        SendMouse(tiff, QEvent::MouseButtonRelease, 4, 4, false);
        EXPECT_FALSE(Checked(d, kTgaKind));
        EXPECT_TRUE(PressOk(d).empty());
    });
    EXPECT_EQ(m_pApp->m_nExportWait, 12);
    // Kind 1 is 2910 - 2909, the button clicked above.
    EXPECT_EQ(m_pApp->m_nExportExt, 1);
    // The title is kept for the process and starts the next dialog when the
    // opener gives none.
    CExportMovieDialog next;
    // This dialog is constructed but not run, so the values are already loaded by its constructor.
    EXPECT_EQ(next.m_strTitle, CString(u"caption"));
    EXPECT_EQ(next.m_nWait, 12);
}

TEST_F(ExportMovie, SpinArrowsStepFromTheTypedValueWithinTheirRange)
{
    Run([&](CExportMovieDialog& d) {
        // The spin must take up the typed 998 and not its own earlier position. Three presses
        // would lead to 1001, but it stops at 999.
        Type(d, kTop, u"998");
        CCptDrawSpinButtonCtrl* pSpin = d.Spin(2922);
        for (int i = 0; i < 3; ++i) SendMouse(*pSpin, QEvent::MouseButtonPress, 1, 1, true);
        EXPECT_EQ(d.Item(kTop)->GetWindowText(), CString(u"999"));
        // A press near the bottom edge steps down, one near the top edge steps up.
        SendMouse(*pSpin, QEvent::MouseButtonPress, 1, pSpin->height() - 1, true);
        EXPECT_EQ(d.Item(kTop)->GetWindowText(), CString(u"998"));
    });
}

} // namespace
