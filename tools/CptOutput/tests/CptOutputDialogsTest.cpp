// The output program's windows under the offscreen platform: the painted
// progress bar, the input dialog's checks, sample name, enabling and 16:9
// link, the progress dialog over a real run with its cancel question and
// its deaf keys, and the preview dialog's keys, buttons and unreadable
// record. The display suite tries them on a real screen.
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/tests/KitTestSupport.h"
#include "platform/MessageBox.h"
#include "platform/WinPath.h"
#include "platform/tests/FilesTestSupport.h"
#include "raster/KWTargaImage.h"
#include "system/base/VyrFiles.h"
#include "system/output/soft/KwSoftRender.h"
#include "system/playout/ui/VyrPreviewDlg.h"
#include "tools/CptOutput/CptDrawProgressCtrl.h"
#include "tools/CptOutput/CptOutputDialogBoxes.h"
#include "tools/CptOutput/CptOutputDlgV2.h"
#include "tools/CptOutput/CptOutputInput.h"
#include "tools/CptOutput/CptOutputWorker.h"
#include "tools/CptOutput/InputDlg.h"
#include "tools/CptOutput/PreviewDlgV2.h"

namespace {

// Stands in for the message box: it notes the text and type of each question and returns a set
// answer at once, so a test never waits for someone to press a button.
class CAskedBoxes : public IKwMessageBoxHost {
public:
    int Show(const CString& strText, const CString&, UINT nType) override
    {
        m_texts.push_back(strText);
        m_types.push_back(nType);
        if (m_fnOnShow) m_fnOnShow();
        return m_nAnswer;
    }
    int m_nAnswer = IDOK;
    std::function<void()> m_fnOnShow;
    std::vector<CString> m_texts;
    std::vector<UINT> m_types;
};

// Runs fn on the event loop once the modal dialog is up.
void WhenShown(std::function<void()> fn) { QTimer::singleShot(0, qApp, std::move(fn)); }

// Sends a whole keystroke straight to one widget, whichever widget has the focus. sendEvent
// returns only after the event is handled, so a test can check the effect on its next line. A key
// the widget ignores goes on to its parent, which lets the dialog's own key handling be tried
// through a button.
void SendKey(QWidget* pWidget, int nKey)
{
    QKeyEvent press(QEvent::KeyPress, nKey, Qt::NoModifier);
    QApplication::sendEvent(pWidget, &press);
    QKeyEvent release(QEvent::KeyRelease, nKey, Qt::NoModifier);
    QApplication::sendEvent(pWidget, &release);
}

// Gives each test the Qt application its widgets need and the recording box as message box host.
// The host is a member of the fixture, so TearDown takes it out again before the fixture is
// destroyed.
class CptOutputDialog : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        EnsureKitApplication();
        KwSetMessageBoxHost(&m_boxes);
    }
    void TearDown() override
    {
        KwSetMessageBoxHost(nullptr);
        CTempRootTest::TearDown();
    }
    CAskedBoxes m_boxes;
};

} // namespace

// ---- progress bar ----

TEST(CptDrawProgressCtrl, FortySegmentsLitByPosition)
{
    EnsureKitApplication();
    CCptDrawProgressCtrl bar;
    // 239 pixels hold forty segments of 5 with a gap of 1 between neighbours: 40 * 5 + 39 = 239.
    bar.resize(239, 8);
    // The lit count is the position's share of forty: 30 of 120 gives 10. Position 1 of 100 would
    // be 0.4 of a segment and still lights one, so a run that has begun shows. A range with equal
    // ends lights none and must not lead to a division by zero.
    const struct { int lower, upper, pos, lit; } cases[] = {
        {0, 100, 50, 20}, {0, 100, 100, 40}, {0, 100, 1, 1}, {0, 100, 0, 0}, {0, 0, 0, 0}, {5, 5, 3, 0}, {0, 120, 30, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pos);
        bar.SetRange32(c.lower, c.upper);
        bar.SetPos(c.pos);
        const QImage image = RenderWidget(bar);
        // The runs of each green along the middle row.
        std::vector<int> bright, dark;
        // No RGB value equals this, so the first pixel starts a run instead of extending one.
        COLORREF crLast = 0xFFFFFFFF;
        for (int x = 0; x < 239; ++x) {
            const COLORREF cr = PixelAt(image, x, 4);
            for (auto [crRun, pRuns] : {std::pair{RGB(0, 255, 0), &bright}, std::pair{RGB(0, 128, 0), &dark}}) {
                if (cr != crRun) continue;
                // A pixel of the same green as its left neighbour lengthens the run, and a gap
                // ends it. Segments that touched would merge into one run and fail both the count
                // of forty and the width of 5.
                if (cr == crLast) {
                    ++pRuns->back();
                } else {
                    pRuns->push_back(1);
                }
            }
            if (cr != RGB(0, 255, 0) && cr != RGB(0, 128, 0)) {
                EXPECT_EQ(cr, RGB(0x55, 0x55, 0x55)) << x;
            }
            crLast = cr;
        }
        EXPECT_EQ(int(bright.size()), c.lit);
        EXPECT_EQ(int(bright.size() + dark.size()), 40);
        for (int n : bright) {
            EXPECT_EQ(n, 5);
        }
        for (int n : dark) {
            EXPECT_EQ(n, 5);
        }
    }
}

// ---- input dialog ----

TEST(CptOutputInput, SampleNames)
{
    CCptOutputInputValues base;
    // The folder ends in two separators on purpose: the sample must show exactly one before the
    // name.
    base.outputFolder = u"D:\\out\\\\";
    base.outputFName = u"cap";
    base.nDigitChoice = 2;
    base.outputStart = 10;
    base.nWidthPixel = 1920;
    base.nHeightPixel = 1080;
    base.formatMode = 1;
    // Digit choice 2 is five digits, so 10 is written 00010, and choice 5 makes it 00000010. File
    // mode 1 shows the name with a V at its end, after the number where there is one. A movie has
    // no number, so without a name it has nothing left to be called and the sample reads ERROR.
    // The last rows each spoil one value that a name cannot be built without.
    const struct { const char* what; std::function<void(CCptOutputInputValues&)> fn; const char16_t* sample; } cases[] = {
        {"rule 0", [](auto&) {}, u"D:\\out\\cap00010.tga"},
        {"separate key", [](auto& v) { v.fileMode = 1; }, u"D:\\out\\cap00010V.tga"},
        {"rule set", [](auto& v) { v.nNameRule = 1; }, u"D:\\out\\00010cap.tga"},
        {"eight digits", [](auto& v) { v.nDigitChoice = 5; v.nExtChoice = 2; }, u"D:\\out\\cap00000010.bmp"},
        {"movie", [](auto& v) { v.nExtChoice = 6; v.fileMode = 1; }, u"D:\\out\\capV.mxf"},
        {"movie without a name", [](auto& v) { v.nExtChoice = 4; v.outputFName = u""; }, u"ERROR"},
        {"no folder", [](auto& v) { v.outputFolder = u""; }, u"ERROR"},
        {"no digits", [](auto& v) { v.nDigitChoice = -1; }, u"ERROR"},
        {"no format", [](auto& v) { v.formatMode = -1; }, u"ERROR"},
        {"number out of range", [](auto& v) { v.outputStart = 1000000; }, u"ERROR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCptOutputInputValues v = base;
        c.fn(v);
        EXPECT_EQ(InputSampleName(v), CString(c.sample));
    }
}

// OK's checks in their order: the first failure's message and the control
// that takes the focus.
TEST(CptOutputInput, ChecksOfOk)
{
    CCptOutputInputValues good;
    good.src = u"C:\\a\\b.dat";
    good.outputFolder = u"D:\\out";
    good.outputFName = u"cap";
    good.nWidthPixel = 1920;
    good.nHeightPixel = 1080;
    // Rows with two faults fix the order of the checks: a missing mode is reported before the
    // missing source, and a wait of 1000000 before both fields are looked at. A null message means
    // the values pass. Preview (mode 1) skips the output fields, so an empty folder and no digits
    // are accepted. In percent mode the MXF size is not judged here, so width choice 5 passes,
    // while 960 typed in pixels is refused, with the focus on the format.
    const struct { const char* what; std::function<void(CCptOutputInputValues&)> fn; const char16_t* message; UINT focus; } cases[] = {
        {"no mode", [](auto& v) { v.mode = -1; v.src = u""; }, u"モードを選択してください。", IDC_IN_MODE},
        {"no source", [](auto& v) { v.src = u""; }, u"Lumora DAT ファイルパスを入力してください。", IDC_IN_SRC},
        {"bad source", [](auto& v) { v.src = u"C:\\a?.dat"; }, u"Lumora DAT ファイルパスに不正な文字が入力されています。", IDC_IN_SRC},
        {"no folder", [](auto& v) { v.outputFolder = u""; }, u"出力フォルダを入力してください。", IDC_IN_FOLDER},
        {"bad folder", [](auto& v) { v.outputFolder = u"D:\\o|t"; }, u"出力フォルダに不正な文字が入力されています。", IDC_IN_FOLDER},
        {"bad name", [](auto& v) { v.outputFName = u"a:b"; }, u"出力ファイル名に不正な文字が入力されています。", IDC_IN_NAME},
        {"no digits", [](auto& v) { v.nDigitChoice = -1; }, u"出力連番桁を選択してください。", IDC_IN_DIGIT},
        {"no extension", [](auto& v) { v.nExtChoice = -1; }, u"出力拡張子を選択してください。", IDC_IN_EXT},
        {"no file setting", [](auto& v) { v.fileMode = -1; }, u"出力ファイル設定を選択してください。", IDC_IN_FILEMODE},
        {"no format", [](auto& v) { v.formatMode = -1; }, u"出力フォーマット設定を選択してください。", IDC_IN_FORMAT},
        {"no width", [](auto& v) { v.nWidthChoice = -1; }, u"出力サイズ 横幅を選択してください。", IDC_IN_WIDTH_PCT},
        {"no height", [](auto& v) { v.nHeightChoice = -1; }, u"出力サイズ 縦幅を選択してください。", IDC_IN_HEIGHT_PCT},
        {"blanks over the total", [](auto& v) { v.optTotal = 10; v.optTopBlank = 5; v.optBottomBlank = 5; },
         u"追加黒味が総枚数をオーバーしています。", IDC_IN_TOTAL},
        {"range first", [](auto& v) { v.optWait = 1000000; v.src = u""; }, u"0 から 999999 までの整数を入力してください。",
         IDC_IN_WAIT},
        {"preview needs only a source", [](auto& v) { v.mode = 1; v.outputFolder = u""; v.nDigitChoice = -1; }, nullptr, 0},
        {"a total one over the blanks", [](auto& v) { v.optTotal = 11; v.optTopBlank = 5; v.optBottomBlank = 5; }, nullptr, 0},
        // The kind's own conditions: MXF writes 30i top field first, the
        // RGB or the K channels, at 1920 x 1080 only.
        {"MXF progressive", [](auto& v) { v.nExtChoice = 6; v.formatMode = 1; },
         u"この出力形式では書き出せない設定です。\n.mxf: the kind writes 1920 x 1080, the RGB or the K channels at 30i top "
         u"field first only (1920 x 1080, channels 0, rate bits 0x000)",
         IDC_IN_FORMAT},
        {"MXF of the fill channels", [](auto& v) { v.nExtChoice = 6; v.formatMode = 2; v.fileMode = 1; },
         u"この出力形式では書き出せない設定です。\n.mxf: the kind writes 1920 x 1080, the RGB or the K channels at 30i top "
         u"field first only (1920 x 1080, channels 2, rate bits 0x200)",
         IDC_IN_FORMAT},
        {"MXF smaller in pixels", [](auto& v) { v.nExtChoice = 6; v.formatMode = 2; v.nSizeRadio = 1; v.nWidthPixel = 960; },
         u"この出力形式では書き出せない設定です。\n.mxf: the kind writes 1920 x 1080, the RGB or the K channels at 30i top "
         u"field first only (960 x 1080, channels 0, rate bits 0x200)",
         IDC_IN_FORMAT},
        {"MXF at 30i", [](auto& v) { v.nExtChoice = 6; v.formatMode = 2; }, nullptr, 0},
        {"MXF in percent, the size left to the output", [](auto& v) { v.nExtChoice = 6; v.formatMode = 2; v.nWidthChoice = 5; },
         nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCptOutputInputValues v = good;
        c.fn(v);
        CInputCheck check;
        EXPECT_EQ(CheckInputValues(v, check), c.message == nullptr);
        // Accepted values leave no message or focus to compare.
        if (c.message == nullptr) continue;
        EXPECT_EQ(check.strMessage, CString(c.message));
        EXPECT_EQ(check.nFocus, c.focus);
    }
}

TEST_F(CptOutputDialog, InputDialogSampleEnablingAndLink)
{
    // The values are set before CreateDlg because the controls are filled from them there; the
    // sample is already right without a call to UpdateSample. No modal loop runs, so the test can
    // drive the controls line by line.
    CInputDlg dlg;
    dlg.m_values.src = u"C:\\a\\b.dat";
    dlg.m_values.outputFolder = u"D:\\out";
    dlg.m_values.outputFName = u"cap";
    dlg.m_values.nDigitChoice = 2;
    dlg.m_values.outputStart = 10;
    ASSERT_TRUE(dlg.CreateDlg(nullptr));
    EXPECT_EQ(dlg.Item(IDC_IN_SAMPLE)->GetWindowText(), CString(u"D:\\out\\cap00010.tga"));

    // A movie without a name: no sample, and no digits or first number.
    dlg.Item(IDC_IN_NAME)->SetWindowText(u"");
    auto* pExt = static_cast<CComboBox*>(dlg.Item(IDC_IN_EXT));
    // Entry 4 is ".mov", a movie; entry 1, chosen below, is ".jpg", which is numbered, so the
    // digit field comes back.
    pExt->SetCurSel(4);
    dlg.UpdateSample();
    EXPECT_EQ(dlg.Item(IDC_IN_SAMPLE)->GetWindowText(), CString(u"ERROR"));
    EXPECT_FALSE(dlg.Item(IDC_IN_DIGIT)->IsWindowEnabled());
    EXPECT_FALSE(dlg.Item(IDC_IN_START)->IsWindowEnabled());
    pExt->SetCurSel(1);
    dlg.UpdateSample();
    EXPECT_TRUE(dlg.Item(IDC_IN_DIGIT)->IsWindowEnabled());

    // The hidden 16:9 link, typed either way.
    dlg.Item(IDC_IN_WIDTH_PX)->SetWindowText(u"1280");
    EXPECT_EQ(dlg.Item(IDC_IN_HEIGHT_PX)->GetWindowText(), CString(u"720"));
    dlg.Item(IDC_IN_HEIGHT_PX)->SetWindowText(u"1080");
    EXPECT_EQ(dlg.Item(IDC_IN_WIDTH_PX)->GetWindowText(), CString(u"1920"));
    static_cast<CComboBox*>(dlg.Item(IDC_IN_WIDTH_PCT))->SetCurSel(3);
    dlg.OnWidthChoice();
    EXPECT_EQ(static_cast<CComboBox*>(dlg.Item(IDC_IN_HEIGHT_PCT))->GetCurSel(), 3);

    // Preview mode: the output fields off, the format on; a count keeps
    // the format off but the options.
    dlg.OnCommand(1008);
    EXPECT_FALSE(dlg.Item(IDC_IN_FOLDER)->IsWindowEnabled());
    EXPECT_FALSE(dlg.Item(IDC_IN_PIXEL)->IsWindowEnabled());
    EXPECT_TRUE(dlg.Item(IDC_IN_TOTAL)->IsWindowEnabled());
    EXPECT_FALSE(dlg.Item(IDC_IN_FORMAT)->IsWindowEnabled());
    dlg.OnCommand(1009);
    EXPECT_TRUE(dlg.Item(IDC_IN_FORMAT)->IsWindowEnabled());
    EXPECT_FALSE(dlg.Item(IDC_IN_TOTAL)->IsWindowEnabled());
}

// The formats the chosen kind cannot write are greyed as the extension,
// the file setting, the size or the mode change: MXF writes 30i top field
// first only, of the RGB or the K channels at 1920 x 1080; a count writes
// no file, so every format stays.
TEST_F(CptOutputDialog, InputDialogGreysTheFormatsTheKindCannotWrite)
{
    CInputDlg dlg;
    dlg.m_values.mode = 0;
    dlg.m_values.src = u"C:\\a\\b.dat";
    dlg.m_values.outputFolder = u"D:\\out";
    dlg.m_values.outputFName = u"cap";
    ASSERT_TRUE(dlg.CreateDlg(nullptr));
    // Gives the four format buttons as a string, format 0 first, so "0010" means that only format
    // 2 can be chosen. It relies on their IDs following one another.
    const auto enabled = [&] {
        std::string str;
        for (UINT f = 0; f < 4; ++f) str += dlg.Item(IDC_IN_FORMAT + f)->IsWindowEnabled() ? '1' : '0';
        return str;
    };
    // The rows run in order on one dialog, so each sets all five controls and leaves nothing over
    // from the row before. File mode 1 with MXF greys all four formats, because fill and key files
    // are not among the channels it writes. With the same MXF, mode 2 leaves all four on and mode
    // 1 turns them all off.
    const struct { const char* what; int ext, fileMode, sizeRadio, width, mode; const char* formats; } cases[] = {
        {"TGA", 0, 0, 0, 1920, 0, "1111"},
        {"MXF", 6, 0, 0, 1920, 0, "0010"},
        {"MXF of the key only", 6, 2, 0, 1920, 0, "0010"},
        {"MXF of fill and key files", 6, 1, 0, 1920, 0, "0000"},
        {"MXF at 1920 pixels", 6, 0, 1, 1920, 0, "0010"},
        {"MXF at 960 pixels", 6, 0, 1, 960, 0, "0000"},
        {"MXF counted", 6, 0, 0, 1920, 2, "1111"},
        {"MXF previewed", 6, 0, 0, 1920, 1, "0000"},
        {"back to TGA", 0, 0, 0, 1920, 0, "1111"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        static_cast<CComboBox*>(dlg.Item(IDC_IN_EXT))->SetCurSel(c.ext);
        dlg.OnCommand(IDC_IN_FILEMODE + UINT(c.fileMode));
        dlg.OnCommand(IDC_IN_PERCENT + UINT(c.sizeRadio));
        CString strWidth;
        strWidth.Format(u"%d", c.width);
        // With the link on, a width of 960 would pull the height to 540; unlinked, the row changes
        // the width alone.
        static_cast<CButton*>(dlg.Item(IDC_IN_LINK))->SetCheck(BST_UNCHECKED);
        dlg.Item(IDC_IN_WIDTH_PX)->SetWindowText(strWidth);
        // The mode comes last, so the formats are read with the whole row in place.
        dlg.OnCommand(IDC_IN_MODE + UINT(c.mode));
        EXPECT_EQ(enabled(), c.formats);
    }
}

TEST_F(CptOutputDialog, InputDialogOkKeepsItOpenOnAFailure)
{
    CInputDlg dlg;
    dlg.m_values.src = u"C:\\a\\b.dat";
    dlg.m_values.outputFName = u"cap";
    dlg.m_values.nWidthPixel = 1920;
    dlg.m_values.nHeightPixel = 1080;
    bool bStillOpen = false;
    QWidget* pFocus = nullptr;
    // Queued before DoModal, which blocks, and run by the dialog's own event loop. The first OK
    // must fail on the empty folder; the folder is then filled in so that the second OK ends the
    // loop and DoModal returns.
    WhenShown([&] {
        dlg.OnCommand(IDOK);
        bStillOpen = dlg.IsModalRunning();
        // Asks the window which of its children holds the focus, which works even if the offscreen
        // window was never made active.
        pFocus = dlg.window()->focusWidget();
        dlg.Item(IDC_IN_FOLDER)->SetWindowText(u"D:\\out");
        dlg.OnCommand(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(bStillOpen);
    // Exactly one message: the first OK asked for the folder, the second found nothing wrong.
    EXPECT_EQ(m_boxes.m_texts, std::vector<CString>{u"出力フォルダを入力してください。"});
    // The focus belongs to the edit field inside the drawn control, not to the control itself.
    EXPECT_EQ(pFocus, static_cast<CCptDrawEdit*>(dlg.Item(IDC_IN_FOLDER))->GetField());
    EXPECT_EQ(dlg.m_values.outputFolder, CString(u"D:\\out"));
    EXPECT_EQ(dlg.m_values.formatMode, 1);
}

// ---- progress dialog ----

namespace {

// Prepares a caption that the worker can really put out: a full HD picture and the event record
// beside it, drawn by the software renderer with no render library. The renderer and the retry
// setting are global, so TearDown puts them back for the tests that follow.
class CptOutputRunDialog : public CptOutputDialog {
protected:
    void SetUp() override
    {
        CptOutputDialog::SetUp();
        // Without retries a file that is missing fails at once instead of after waits.
        CVyrFiles::SetRetry(0, 0);
        KwSetLumora3DRenderLibrary(nullptr, nullptr);
        CKwSoftRender::Register();
        std::filesystem::create_directories(kw::MapPath(CString(u"C:\\cap")));
        CKWFrameBuffer fb(1920, 1080, 1);
        fb.ClearCol(0xFF204060);
        // SaveImage reports success with 0 and SaveEventInfo, below, with 1.
        ASSERT_EQ(CKWTargaImage().SaveImage(u"C:\\cap\\X001-HD.TGA", &fb, 0), 0);
        VYR_EVENT_INFO_W event;
        // Clearing the record first also ends the file name, because the copy below writes its
        // letters without a closing zero.
        std::memset(&event, 0, sizeof event);
        const std::u16string name = u"A001.TGA";
        std::copy(name.begin(), name.end(), event.FileName);
        event.Use = 1;
        event.SizeCode = 2;
        ASSERT_EQ(CVyrFiles::SaveEventInfo(u"C:\\cap\\X001.dat", &event), 1);
    }
    void TearDown() override
    {
        KwSetSoftOutputRenderer(nullptr);
        CVyrFiles::SetRetry(3, 200);
        CptOutputDialog::TearDown();
    }
    static CCptOutputSettings Settings()
    {
        CCptOutputSettings s;
        s.window = 3;
        s.src = u"C:\\cap\\X001.dat";
        s.outputFolder = u"D:\\out";
        s.outputFName = u"cap";
        s.outputDigit = 5;
        s.outputExt = u".tga";
        s.formatMode = 1;
        s.sizeMode = 1;
        // 192 x 108 is a tenth of the picture on each side, which keeps 400 stills quick to write.
        s.widthScale = 192;
        s.heightScale = 108;
        // A long run of small stills, so that the dialog is seen at work.
        s.optTotal = 400;
        return s;
    }
};

} // namespace

// The keys do nothing; the cancel button asks with Cancel as the default,
// a declined question lets the run go on, a confirmed one ends it with 6.
TEST_F(CptOutputRunDialog, CancelAsksAndKeysDoNothing)
{
    // The declined question comes first and must let the run reach its full 400 frames; the
    // confirmed one must stop it. Texts and types are cleared because the same box host serves
    // both rounds.
    for (int nAnswer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(nAnswer);
        m_boxes.m_texts.clear();
        m_boxes.m_types.clear();
        m_boxes.m_nAnswer = nAnswer;
        CCptOutputDlgV2 dlg(Settings());
        std::function<void()> poll;
        // Looks every 5 ms until the worker is writing, since cancelling is to be tried in the
        // middle of the output. The function is declared before it is assigned so that it can hand
        // itself to the next timer, and it gives up if the dialog has already closed.
        poll = [&] {
            if (!dlg.IsModalRunning()) return;
            if (dlg.GetWorker()->GetState() != CCptOutputWorker::stateWrite) {
                QTimer::singleShot(5, qApp, poll);
                return;
            }
            // The keys go to the cancel button itself, the place where Enter or Escape would most
            // easily set it off.
            for (int nKey : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter})
                SendKey(dlg.Item(CCptOutputDlgV2::IDC_CANCEL), nKey);
            EXPECT_TRUE(m_boxes.m_texts.empty()) << "no key asks";
            dlg.OnCommand(CCptOutputDlgV2::IDC_CANCEL);
        };
        WhenShown(poll);
        // DoModal returns IDOK for both answers; only GetResult tells a cancelled run, 6, from a
        // finished one, 0.
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(m_boxes.m_texts, std::vector<CString>{u"キャンセルしますか?"});
        ASSERT_EQ(m_boxes.m_types.size(), 1u);
        // With the second button as the default, an Enter pressed without thought lets the run go
        // on.
        EXPECT_EQ(m_boxes.m_types[0], UINT(MB_OKCANCEL | kMbDefButton2));
        EXPECT_EQ(dlg.GetResult(), nAnswer == IDOK ? 6 : 0);
        if (nAnswer == IDCANCEL) {
            EXPECT_EQ(dlg.GetTotal(), 400);
        }
        // The video is disconnected however the run ended, finished or cancelled.
        EXPECT_EQ(dlg.GetWorker()->GetVideo().IsConnected(), 0);
        if (nAnswer == IDOK) {
            EXPECT_EQ(dlg.Item(CCptOutputDlgV2::IDC_STAGE)->GetWindowText(), CString(u"出力中"));
        }
    }
}

// Nothing here presses a button, so the dialog has to close by itself when the record cannot be
// loaded. The result 2 is the only sign of the failure: no message box may appear, as it would
// hold up a run that nobody watches.
TEST_F(CptOutputRunDialog, AnUnreadableRecordClosesWithTwo)
{
    CCptOutputSettings s = Settings();
    s.src = u"C:\\cap\\none.dat";
    CCptOutputQtDialogs dialogs;
    const ICptOutputDialogs::OUTPUT_RESULT result = dialogs.RunOutput(s);
    EXPECT_EQ(result.nResult, 2);
    EXPECT_TRUE(m_boxes.m_texts.empty());
}

// ---- preview dialog ----

TEST_F(CptOutputRunDialog, PreviewKeysButtonsAndAnUnreadableRecord)
{
    // No callback is queued for this one: if the dialog stayed open on a missing record, DoModal
    // would not return.
    CPreviewDlgV2 missing(u"C:\\cap\\none.dat", 0);
    EXPECT_EQ(missing.DoModal(), IDOK) << "closed at once";

    CPreviewDlgV2 dlg(u"C:\\cap\\X001.dat", 0x00336699);
    bool bAfterKeys = false;
    int nInterval = 0;
    WhenShown([&] {
        for (int nKey : {Qt::Key_Escape, Qt::Key_Return}) SendKey(dlg.Item(CPreviewDlgV2::IDC_TAKE), nKey);
        // The keys were sent to a button above; this one goes to the dialog itself, so both ways
        // in are tried.
        SendKey(&dlg, Qt::Key_Escape);
        bAfterKeys = dlg.IsModalRunning();
        // Calls the timer's work by hand, so the buttons match the preview's state now and not up
        // to 50 ms later.
        dlg.OnTimer();
        nInterval = dlg.TimerInterval();
        CVyrPreviewDlg* p = dlg.GetPreview();
        // Pairs each button with the preview's own answer for it. The test fixes no state of its
        // own, only that the dialog passes the preview's on.
        const struct { UINT nID; int bEnable; } states[] = {
            {CPreviewDlgV2::IDC_TOP, p->GetEnableButtonTop()},   {CPreviewDlgV2::IDC_TAKE, p->GetEnableButtonTake()},
            {CPreviewDlgV2::IDC_STOP, p->GetEnableButtonStop()}, {CPreviewDlgV2::IDC_CLEAR, p->GetEnableButtonClear()},
            {CPreviewDlgV2::IDC_PAUSE, p->GetEnableButtonPauseStart()},
        };
        for (const auto& s : states) EXPECT_EQ(dlg.Item(s.nID)->IsWindowEnabled() != FALSE, s.bEnable != 0) << s.nID;
        // The start button is shown or hidden where the others are enabled or greyed. isVisibleTo
        // asks whether it would show within the dialog, whatever the state of the dialog's own
        // window.
        EXPECT_EQ(dlg.Item(CPreviewDlgV2::IDC_START)->isVisibleTo(&dlg), p->GetEnableButtonPauseStop() != 0);
        // Ends with IDCANCEL so that this close cannot be taken for the IDOK of a dialog that
        // closed by itself.
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(bAfterKeys) << "Enter and Escape do not close it";
    EXPECT_EQ(nInterval, 50);
    VYR_EVENT_INFO_W event;
    // The expected count is worked out from the saved record, read again here, so the label is
    // compared with the file's content and not with a fixed number.
    ASSERT_EQ(CVyrFiles::LoadEventInfo(u"C:\\cap\\X001.dat", &event), 1);
    CString strCount;
    strCount.Format(u"テイク回数：%d", CVyrFiles::CalcEventInfoTakeCount(&event, 1));
    EXPECT_EQ(dlg.Item(CPreviewDlgV2::IDC_TAKECOUNT)->GetWindowText(), strCount);
    EXPECT_EQ(dlg.GetPreview()->width(), 640);
}
