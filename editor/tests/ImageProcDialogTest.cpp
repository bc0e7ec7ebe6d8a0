// The image processing dialog as the picture page's 5760 opens it through
// the document, offscreen, on a picture object of a caption: the first
// state from the picture's trim, typed crops limited on the way in, Enter,
// the preview, and what OK commits (the engine's journal shows it).

#include "editor/tools/ImageProcDialog.h"

#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/styles/StyleSizeField.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/DocEditFixture.h"
#include "editor/tests/KitTestSupport.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"

namespace {

// Opens the image processing dialog on a picture with known pixels, works it with Qt mouse and key
// events, and checks its fields, its result and preview buffers and the engine calls that OK
// makes. Picture embeds the pattern, Open installs a modal hook and starts the dialog through the
// document, and the hook runs the test's own steps while the dialog shows. The journal and the
// undo state are read after the dialog has closed. The last test builds the dialog directly and
// needs no document. Grey is what the preview shows round the picture and behind transparent
// pixels.
constexpr DWORD s_dwGrey = 0xFF808080u;

// Opaque, and different for each pixel of a 64 x 48 picture: two pixels could be equal only if
// they were 131 columns apart. A shifted or swapped copy therefore shows. Pixel (1, 0) is 7, pixel
// (0, 1) is 131 and pixel (63, 47) is 6598, below the alpha byte.
DWORD PatternPixel(LONG x, LONG y) { return 0xFF000000u | static_cast<DWORD>((x * 7 + y * 131) & 0xFFFFFF); }

class ImageProcDialog : public DocEdit {
protected:
    void SetUp() override
    {
        DocEdit::SetUp();
        CCashCollection* pCash = CDrawInfo::GetCashCollection();
        // The collection is shared through CDrawInfo and outlives the test, so its folder is
        // remembered before it is pointed into the test's own folder.
        m_strOldCash = pCash->GetCashFolder();
        ASSERT_EQ(pCash->SetCashFolder(CString((m_strRoot + "/cache").c_str())), 1);
    }
    void TearDown() override
    {
        // The hook refers to local variables of Open and must not stay installed for a later test.
        CImageProcDialog::SetDoModalHook(nullptr);
        // The name is empty when SetUp did not get as far as reading it; nothing is put back then.
        if (!m_strOldCash.IsEmpty()) CDrawInfo::GetCashCollection()->SetCashFolder(m_strOldCash);
        DocEdit::TearDown();
    }
    // An embedded picture of w x h pattern pixels at (x, y), the one
    // selected object, its first trim given.
    CCptDrawPicture* Picture(LONG w, LONG h, double x = 100, double y = 100, int nTrimLeft = 0)
    {
        CKWFrameBuffer fb(w, h, 0);
        for (LONG j = 0; j < h; ++j)
            for (LONG i = 0; i < w; ++i) fb.GetBufferDWord()[j * w + i] = PatternPixel(i, j);
        EXPECT_EQ(Engine().AddNewPixEmb({x, y}, &fb, u"pic", 0), 1);
        // A trim of 0 makes no engine call, so the picture counts as untrimmed when the dialog
        // opens.
        if (nTrimLeft != 0) {
            EXPECT_EQ(Engine().TrimActivePictureOrg(nTrimLeft, 0, 0, 0), 1);
        }
        auto* pPicture = static_cast<CCptDrawPicture*>(Ctrl().GetOneActiveObject());
        EXPECT_NE(pPicture, nullptr);
        // Placed after the set-up calls so that Journal() lists just what the dialog causes, not
        // the embedding or the first trim.
        Mark();
        return pPicture;
    }
    // Runs the document's image processing; act runs once the dialog
    // shows. The dialog's end code, or -1 when no dialog showed.
    int Open(const std::function<void(CImageProcDialog&)>& act, int* pnEdited = nullptr)
    {
        // Stays -1 if EditPictureImage returns without reaching the hook, which tells "no dialog"
        // from a dialog's end code.
        int nResult = -1;
        CImageProcDialog::SetDoModalHook([&](CImageProcDialog& d) {
            d.show();
            nResult = RunBox(d, [&] { act(d); });
            return nResult;
        });
        // The hook runs inside this call, so act has finished and nResult is set when it returns.
        const int nEdited = m_doc->EditPictureImage();
        if (pnEdited != nullptr) *pnEdited = nEdited;
        CImageProcDialog::SetDoModalHook(nullptr);
        return nResult;
    }
    static QLineEdit* Field(CImageProcDialog& d, int nValue)
    {
        return qobject_cast<QLineEdit*>(d.ValueEdit(nValue).GetField());
    }
    static std::u16string Text(CImageProcDialog& d, int nValue) { return d.ValueEdit(nValue).GetWindowText().str(); }
    // Typed over the whole text, as after a click into the edit.
    static void Type(CImageProcDialog& d, int nValue, const char* psz)
    {
        QLineEdit* pField = Field(d, nValue);
        // Focus first, then select all: the first key then replaces the old text, and each key
        // goes through the edit's own input handling.
        pField->setFocus(Qt::MouseFocusReason);
        pField->selectAll();
        QTest::keyClicks(pField, psz);
    }
    static void Click(CImageProcDialog& d, UINT nID) { QTest::mouseClick(&d.Button(nID), Qt::LeftButton); }
    static bool Checked(CImageProcDialog& d, UINT nID) { return d.Button(nID).GetCheck() == BST_CHECKED; }
    static bool FadeEnabled(CImageProcDialog& d)
    {
        bool bAll = true, bAny = false;
        // All and any are collected together. They agree only when every control has the same
        // state, so one fade control left behind fails the check in the helper itself.
        auto take = [&](bool b) { bAll = bAll && b; bAny = bAny || b; };
        for (UINT nID = 8518; nID <= 8520; ++nID) take(d.Button(nID).IsWindowEnabled() != FALSE);
        for (int v = CImageProcDialog::FadeLeft; v <= CImageProcDialog::FadeBottom; ++v) {
            take(d.ValueEdit(v).IsWindowEnabled() != FALSE);
            take(d.ValueSpin(v).IsWindowEnabled() != FALSE);
        }
        EXPECT_EQ(bAll, bAny) << "the fade controls go together";
        return bAll;
    }
    // The result and preview as the next paint leaves them.
    static void Paint(CImageProcDialog& d) { RenderWidget(d); }

    CString m_strOldCash;
};

} // namespace

TEST_F(ImageProcDialog, PictureWithoutTrimOpensPlainAndOkReplacesItByAnIdenticalCopy)
{
    CCptDrawPicture* pPicture = Picture(64, 48);
    int nEdited = -1;
    const int nResult = Open(
        [&](CImageProcDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("画像加工"));
            EXPECT_FALSE(Checked(d, 8502));
            EXPECT_TRUE(Checked(d, 8518));
            EXPECT_FALSE(Checked(d, 8519) || Checked(d, 8520) || Checked(d, 8521));
            EXPECT_FALSE(d.Button(8521).isVisibleTo(&d));
            EXPECT_FALSE(d.Button(8521).IsWindowEnabled());
            EXPECT_FALSE(d.PreviewArea().isVisibleTo(&d));
            EXPECT_TRUE(FadeEnabled(d));
            for (int v = 0; v < CImageProcDialog::ValueCount; ++v) {
                SCOPED_TRACE(v);
                EXPECT_EQ(Text(d, v), u"0px");
                EXPECT_EQ(Field(d, v)->selectedText(), QStringLiteral("0px"));
                EXPECT_EQ(Field(d, v)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
                EXPECT_FALSE(d.ValueEdit(v).IsInputMethodAttached());
                // LEFT and RIGHT count columns, TOP and BOTTOM lines.
                EXPECT_EQ(d.ValueSpin(v).GetLower(), 0);
                // One less than the picture's size: 63 for the 64 columns and 47 for the 48 lines.
                // Values alternate between horizontal and vertical, so an even index means
                // columns.
                EXPECT_EQ(d.ValueSpin(v).GetUpper(), v % 2 == 0 ? 63 : 47);
            }
            Click(d, IDOK);
        },
        &nEdited);
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(nEdited, 1);
    const std::u16string strLine = LastJournal();
    // The call name and the two closing zeros are compared; the arguments between them are left
    // open.
    EXPECT_EQ(strLine.substr(0, 21), u"UpdateActivePicture( ");
    EXPECT_EQ(strLine.substr(strLine.size() - 8), u", 0, 0 )");
    EXPECT_EQ(Label(), u"静止画プロパティ変更");
    // Asked for again because OK replaces the picture, so the pointer from before the dialog must
    // not be used any more.
    pPicture = static_cast<CCptDrawPicture*>(Ctrl().GetOneActiveObject());
    CKWFrameBuffer* pNow = pPicture->GetOrgFrameBuffer();
    ASSERT_EQ(pNow->GetWH(), CSize(64, 48));
    for (LONG y = 0; y < 48; ++y)
        for (LONG x = 0; x < 64; ++x) ASSERT_EQ(pNow->GetBufferDWord()[y * 64 + x], PatternPixel(x, y)) << x << "," << y;
}

// A picture that already has a trim opens with 8502 checked, which switches the fade controls off.
// OK then passes on the four trim values, the old 10 and the typed 5, and does not write new
// pixels.
TEST_F(ImageProcDialog, TrimmedPictureOpensKeepingTheSourceAndOkOnlyTrims)
{
    Picture(64, 48, 100, 100, 10);
    const int nResult = Open([&](CImageProcDialog& d) {
        EXPECT_TRUE(Checked(d, 8502));
        EXPECT_FALSE(FadeEnabled(d));
        EXPECT_EQ(Text(d, CImageProcDialog::CropLeft), u"10px");
        Type(d, CImageProcDialog::CropTop, "5");
        Click(d, IDOK);
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(Journal(), std::vector<std::u16string>{u"TrimActivePictureOrg( 10, 5, 0, 0 )"});
    EXPECT_TRUE(Snapshot());
}

TEST_F(ImageProcDialog, TypedNumbersAreLimitedUntilEnterShowsThemAndOnlyDigitsGoIn)
{
    Picture(640, 48);
    const int nResult = Open([&](CImageProcDialog& d) {
        Type(d, CImageProcDialog::CropLeft, "99999");
        // The member is limited to 639, one less than the width of 640, while the field keeps the
        // typed text until Enter.
        EXPECT_EQ(d.m_nTrimLeft, 639);
        EXPECT_EQ(Text(d, CImageProcDialog::CropLeft), u"99999");
        Type(d, CImageProcDialog::CropBottom, "5x0");
        // The x is refused while typing, leaving 50, which the 48 lines limit to 47.
        EXPECT_EQ(Text(d, CImageProcDialog::CropBottom), u"50");
        EXPECT_EQ(d.m_nTrimBottom, 47);
        // Fade widths are taken as typed.
        Type(d, CImageProcDialog::FadeRight, "99999");
        EXPECT_EQ(d.m_nFadeRight, 99999);
        // Enter writes the stored values back into the fields with their unit, and the limited
        // numbers become visible.
        QTest::keyClick(Field(d, CImageProcDialog::FadeRight), Qt::Key_Return);
        EXPECT_TRUE(d.isVisible()) << "Enter does not end the dialog";
        EXPECT_EQ(Text(d, CImageProcDialog::CropLeft), u"639px");
        EXPECT_EQ(Text(d, CImageProcDialog::CropBottom), u"47px");
        EXPECT_EQ(Text(d, CImageProcDialog::FadeRight), u"99999px");
        // The arrows step from the shown number inside the spin's range.
        d.ValueSpin(CImageProcDialog::CropTop).SetPos32(0);
        // The point lies near the top of the spin, on the arrow that counts up. The step writes a
        // bare 1, without px.
        QTest::mouseClick(&d.ValueSpin(CImageProcDialog::CropTop), Qt::LeftButton, {}, QPoint(3, 2));
        EXPECT_EQ(Text(d, CImageProcDialog::CropTop), u"1");
        EXPECT_EQ(d.m_nTrimTop, 1);
    });
    // The steps end without pressing a button, so the dialog closes as cancelled and nothing
    // reaches the engine.
    EXPECT_EQ(nResult, IDCANCEL);
    EXPECT_TRUE(Journal().empty());
}

TEST_F(ImageProcDialog, CropThatLeavesNothingShowsGreyAndCommitsNoUndoStep)
{
    Picture(640, 48);
    int nEdited = -1;
    const int nResult = Open(
        [&](CImageProcDialog& d) {
            // Each value is within its own limit of 639, but 400 + 300 is more than the 640
            // columns.
            Type(d, CImageProcDialog::CropLeft, "400");
            Type(d, CImageProcDialog::CropRight, "300");
            Paint(d);
            // IsBuffer is true when there is no buffer: the empty crop leaves no result, while the
            // preview, whose pixels are read next, has one.
            EXPECT_TRUE(d.m_fbResult.IsBuffer());
            ASSERT_FALSE(d.m_fbPreview.IsBuffer());
            const DWORD* p = d.m_fbPreview.GetBufferDWord();
            EXPECT_TRUE(std::all_of(p, p + d.m_fbPreview.GetWidth() * d.m_fbPreview.GetHeight(),
                                    [](DWORD dw) { return dw == s_dwGrey; }));
            Click(d, IDOK);
        },
        &nEdited);
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(LastJournal().substr(0, 21), u"UpdateActivePicture( ");
    // The engine is called all the same, but no undo step follows and the document stays
    // unmodified.
    EXPECT_FALSE(Snapshot());
    EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(ImageProcDialog, CropToTheAreaTakesTheImageOutsideTheCaption)
{
    const struct { const char* what; double x; int nLeft; } cases[] = {
        {"inside the caption", 100, 0},
        {"30 pixels off the left edge", -30, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh caption for each case keeps the picture of the case before out of it.
        NewCaption();
        Picture(64, 48, c.x, 100);
        Open([&](CImageProcDialog& d) {
            // The 7 must be gone after the click, which shows that 8534 sets all four sides anew.
            // At x = -30 the 64 columns cover -30 to 34, so 30 of them lie outside on the left and
            // none on the right.
            Type(d, CImageProcDialog::CropTop, "7");
            Click(d, 8534);
            EXPECT_EQ(d.m_nTrimLeft, c.nLeft);
            EXPECT_EQ(d.m_nTrimTop, 0);
            EXPECT_EQ(d.m_nTrimRight, 0);
            EXPECT_EQ(d.m_nTrimBottom, 0);
            EXPECT_EQ(Text(d, CImageProcDialog::CropTop), u"0px");
        });
    }
}

TEST_F(ImageProcDialog, KeepingTheSourceTakesTheFadeOutOfThePreview)
{
    Picture(64, 48);
    Open([&](CImageProcDialog& d) {
        Click(d, 8520);
        EXPECT_TRUE(Checked(d, 8520));
        EXPECT_FALSE(Checked(d, 8518));
        EXPECT_EQ(d.m_nFadeKind, 2);
        for (int v = CImageProcDialog::FadeLeft; v <= CImageProcDialog::FadeBottom; ++v) Type(d, v, "20");
        Paint(d);
        ASSERT_EQ(d.m_fbResult.GetWH(), CSize(64, 48));
        EXPECT_EQ(d.m_fbResult.GetBufferDWord()[0] >> 24, 0u);
        EXPECT_EQ(d.m_fbResult.GetBufferDWord()[24 * 64 + 32] >> 24, 255u);
        // The preview's first picture pixel: the transparent corner shows grey.
        const LONG cx = static_cast<LONG>(d.m_fbPreview.GetWidth()), cy = static_cast<LONG>(d.m_fbPreview.GetHeight());
        // The same fit as the preview's: the area's width less 20, the height in the ratio 48 to
        // 64, then centred. The rounding must match for x0 and y0 to hit the first picture pixel.
        const LONG w = cx - 20, h = w * 48 / 64;
        const LONG x0 = (cx - w) / 2, y0 = (cy - h) / 2;
        EXPECT_EQ(d.m_fbPreview.GetBufferDWord()[y0 * cx + x0], s_dwGrey);

        Click(d, 8502);
        EXPECT_EQ(d.m_bKeepSource, 1);
        EXPECT_FALSE(FadeEnabled(d));
        EXPECT_TRUE(Checked(d, 8520)) << "the kind stays for later";
        Paint(d);
        // Without the fade the corner is the source pixel again, opaque black, which cannot be
        // mistaken for the grey behind it.
        EXPECT_EQ(d.m_fbResult.GetBufferDWord()[0], PatternPixel(0, 0));
        EXPECT_NE(d.m_fbPreview.GetBufferDWord()[y0 * cx + x0], s_dwGrey);
    });
}

TEST(ImageProcPreview, FullHdPictureFitsA400By300AreaLessTwentyAndCentres)
{
    // Qt needs its application object before the first widget is built.
    EnsureKitApplication();
    CImageProcDialog d;
    d.m_fbImage.CreateFrameBuffer(1920, 1080, 0);
    d.m_fbImage.ClearCol(0xFFFF0000u);
    RunBox(d, [&] {
        d.PreviewArea().resize(400, 300);
        // The image was put in directly and the area resized by hand, so the flag is set to have
        // the next paint build the preview again.
        d.m_bDirty = 1;
        RenderWidget(d);
        ASSERT_EQ(d.m_fbPreview.GetWH(), CSize(400, 300));
        // Red over 380 x 213 from (10, 43); grey round it.
        const auto at = [&](LONG x, LONG y) { return d.m_fbPreview.GetBufferDWord()[y * 400 + x]; };
        const struct { LONG x, y; DWORD dw; } pixels[] = {
            {10, 43, 0xFFFF0000u}, {389, 255, 0xFFFF0000u}, {200, 150, 0xFFFF0000u},
            {9, 43, s_dwGrey},     {10, 42, s_dwGrey},      {390, 255, s_dwGrey},   {389, 256, s_dwGrey},
        };
        for (const auto& p : pixels) EXPECT_EQ(at(p.x, p.y), p.dw) << p.x << "," << p.y;
        // The preview is drawn where the hidden area lies.
        const QImage shot = RenderWidget(d);
        // The area's position inside the dialog turns preview coordinates into coordinates of the
        // whole picture of the dialog.
        const QPoint o = d.PreviewArea().pos();
        EXPECT_EQ(PixelAt(shot, o.x() + 200, o.y() + 150), RGB(255, 0, 0));
        EXPECT_EQ(PixelAt(shot, o.x() + 2, o.y() + 2), RGB(128, 128, 128));
    });
}
