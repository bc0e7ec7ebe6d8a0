// The light filter details dialog run modally offscreen: what each kind
// of light lets the operator edit, typed and stepped values held to their
// ranges with their units, and the colour chosen in the colour dialog.

#include "editor/styles/FilterLightDialog.h"

#include <QTest>

#include <cstring>

#include <gtest/gtest.h>

#include "editor/controls/CptDrawColorDialog.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/KitTestSupport.h"
#include "editor/tests/ModalBoxFinder.h"

namespace {

// A click on the upper (up) or the lower half of a spin.
void LightStep(CCptDrawSpinButtonCtrl& spin, bool bUp)
{
    // The product is taken before the division by 4, so a spin 20 high is clicked at y 5 for up
    // and y 15 for down.
    QTest::mouseClick(&spin, Qt::LeftButton, {}, QPoint(spin.width() / 2, spin.height() * (bUp ? 1 : 3) / 4));
}

// Called before the dialog runs. The five numbers all differ, so a field showing another field's
// value fails the test.
void FillLight(CFilterLightDialog& dlg, int nMode)
{
    dlg.m_nMode = nMode;
    dlg.m_dLightWidth = 12.5;
    dlg.m_dFadeWidth = 30;
    // Slightly off a whole degree, so the edit's rounding is tested too: it must show "-45°".
    dlg.m_dSlope = -45.000038;
    dlg.m_dStartHeight = 10;
    dlg.m_dEndHeight = 90;
    // 0xFF00FF80 is too large for a positive int and is stored as a negative one; casting back to
    // DWORD gives the same bits.
    dlg.m_nColor = static_cast<int>(0xFF00FF80u);
}

} // namespace

// Modes 1, 2 and 3 fill the edits and the swatch. With 0 and 7 the texts stay empty and the swatch
// unset, yet the fields stay enabled.
TEST(FilterLightDialog, EachKindShowsAndEnablesItsValues)
{
    EnsureKitApplication();
    const struct {
        int nMode;
        const char* texts[5];
        bool bEnabled[5];
        bool bSwatch;
    } cases[] = {
        {1, {"12.5%", "30%", "-45°", "", ""}, {true, true, true, false, false}, true},
        {2, {"12.5%", "30%", "-45°", "10%", "90%"}, {true, true, true, true, true}, true},
        {3, {"12.5%", "30%", "-45°", "10%", "90%"}, {false, false, false, false, false}, true},
        {0, {"", "", "", "", ""}, {true, true, true, true, true}, false},
        {7, {"", "", "", "", ""}, {true, true, true, true, true}, false},
    };
    // A preview that was never given a colour; a dialog brush with the same bytes as this one
    // counts as unset.
    const CBrushPreviewStatic fresh;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nMode);
        CFilterLightDialog dlg;
        FillLight(dlg, c.nMode);
        RunBox(dlg, [&] {
            EXPECT_EQ(dlg.windowTitle(), QString::fromUtf16(u"ライティング設定"));
            // The case tables hold five entries, so s_nFields must not grow past five without
            // them.
            for (int i = 0; i < CFilterLightDialog::s_nFields; ++i) {
                EXPECT_EQ(EditFieldText(dlg.m_edField[i]), QString::fromUtf8(c.texts[i])) << i;
                EXPECT_EQ(dlg.m_edField[i].IsWindowEnabled() != FALSE, c.bEnabled[i]) << i;
                EXPECT_EQ(dlg.m_spField[i].IsWindowEnabled() != FALSE, c.bEnabled[i]) << i;
            }
            EXPECT_EQ(dlg.m_stField[1].GetWindowText().str(), u"光の減衰幅 : ");
            const bool bSet = std::memcmp(&dlg.m_pvColor.GetBrush(), &fresh.GetBrush(), sizeof(_KWK_BRUSH)) != 0;
            EXPECT_EQ(bSet, c.bSwatch);
            dlg.EndDialog(IDOK);
        });
        // Shown or not, the values go back as they came.
        EXPECT_EQ(dlg.m_dStartHeight, 10);
        EXPECT_EQ(dlg.m_dEndHeight, 90);
    }
}

TEST(FilterLightDialog, TypedValuesAreHeldToTheirRangesWhenTheFocusLeaves)
{
    EnsureKitApplication();
    // The cases share one dialog and run in order. Field 2 comes twice, so its later value,
    // 30.123456, is the one left at the end.
    const struct { int nField; const char* pszTyped; const char* pszShown; double dValue; } cases[] = {
        {0, "150", "100%", 100},
        {2, "-120", "-90°", -90},
        {2, "30.123456", "30.1235°", 30.123456},
        {3, "", "0%", 0},
        {4, "-5", "0%", 0},
        {1, "nan", "0%", 0},
    };
    CFilterLightDialog dlg;
    // Mode 2 enables all five fields, so each can be typed into.
    FillLight(dlg, 2);
    RunBox(dlg, [&] {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.pszTyped);
            TypeInEdit(dlg.m_edField[c.nField], c.pszTyped);
            // Focus moves to OK without pressing it: the typed text is taken, and the dialog stays
            // open for the next case.
            dlg.m_btOK.setFocus(Qt::MouseFocusReason);
            EXPECT_EQ(EditFieldText(dlg.m_edField[c.nField]), QString::fromUtf8(c.pszShown));
        }
        dlg.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.m_dLightWidth, 100);
    // The edit shows only 30.1235, but the stored value keeps all its digits.
    EXPECT_EQ(dlg.m_dSlope, 30.123456);
    EXPECT_EQ(dlg.m_dStartHeight, 0);
    EXPECT_EQ(dlg.m_dEndHeight, 0);
    EXPECT_EQ(dlg.m_dFadeWidth, 0);
}

TEST(FilterLightDialog, SpinsStepFromTheEditsNumberWithinTheLimits)
{
    EnsureKitApplication();
    CFilterLightDialog dlg;
    FillLight(dlg, 2);
    dlg.m_dLightWidth = 100;
    dlg.m_dSlope = 89.5;
    RunBox(dlg, [&] {
        CCptDrawEdit& slope = dlg.m_edField[2];
        // An empty slope steps from 0 either way.
        slope.SetWindowText(CString());
        // The slope was stored as 89.5, so a step from the stored number would end at 90; 1° shows
        // that the empty edit is what counts.
        LightStep(dlg.m_spField[2], true);
        EXPECT_EQ(EditFieldText(slope), "1°");
        // The member is already updated here, while the dialog is still open.
        EXPECT_EQ(dlg.m_dSlope, 1);
        slope.SetWindowText(CString());
        LightStep(dlg.m_spField[2], false);
        EXPECT_EQ(EditFieldText(slope), "-1°");
        // At the limits the value stays.
        LightStep(dlg.m_spField[0], true);
        EXPECT_EQ(EditFieldText(dlg.m_edField[0]), "100%");
        slope.SetWindowText(u"89.5°");
        // 89.5 + 1 would be 90.5, which is held to 90; the degree sign in the text does not stop
        // it being read.
        LightStep(dlg.m_spField[2], true);
        EXPECT_EQ(EditFieldText(slope), "90°");
        EXPECT_EQ(dlg.m_dSlope, 90);
        // A step from a typed value takes the typed text.
        slope.SetWindowText(u"-3.25");
        // -3.25 - 1 gives -4.25: the fraction is kept, and the unit is added though none was
        // typed.
        LightStep(dlg.m_spField[2], false);
        EXPECT_EQ(EditFieldText(slope), "-4.25°");
        dlg.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.m_dSlope, -4.25);
    EXPECT_EQ(dlg.m_dLightWidth, 100);
}

TEST(FilterLightDialog, APlaneLightStillTakesANewColourWithItsKey)
{
    EnsureKitApplication();
    CFilterLightDialog dlg;
    // Mode 3 disables all the number fields, but the swatch must still answer a click.
    FillLight(dlg, 3);
    DWORD dwOpened = 0;
    // Neither 0 nor 1, so the check for 0 below also proves that the colour dialog opened.
    int bOpenedNoAlpha = -1;
    const int nResult = RunBox(dlg, [&] {
        // Set up before the click, which opens the colour dialog.
        WhenShown<CCptDrawColorDialog>([&](CCptDrawColorDialog& color) {
            dwOpened = color.m_crColor;
            bOpenedNoAlpha = color.m_bNoAlpha;
            color.m_crColor = 0x40123456u;
            color.EndDialog(IDOK);
        });
        QTest::mouseClick(&dlg.m_pvColor, Qt::LeftButton, {}, dlg.m_pvColor.rect().center());
        // The brush holds the colour with its highest byte first, so 0x40123456 becomes 40 12 34
        // 56.
        const BYTE shown[4] = {0x40, 0x12, 0x34, 0x56};
        EXPECT_EQ(std::memcmp(dlg.m_pvColor.GetBrush().solid, shown, 4), 0);
        dlg.EndDialog(IDOK);
    });
    EXPECT_EQ(nResult, IDOK);
    // The colour dialog opens with its key controls on the stored colour.
    EXPECT_EQ(dwOpened, 0xFF00FF80u);
    EXPECT_EQ(bOpenedNoAlpha, 0);
    // All four bytes are replaced, the top one going from 0xFF to 0x40.
    EXPECT_EQ(static_cast<DWORD>(dlg.m_nColor), 0x40123456u);
    EXPECT_EQ(dlg.m_dLightWidth, 12.5);
}
