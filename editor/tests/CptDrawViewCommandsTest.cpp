// The canvas view's commands on a real caption, offscreen: zoom and base
// zoom, the display filter and background choices with their output
// refresh, the clipboard with its paste steps and the edit-field route,
// the roll-length commands and the text boxes.

#include "editor/view/CptDrawView.h"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <gtest/gtest.h>

#include "editor/app/CptDrawAppMain.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/frame/MainFrame.h"
#include "editor/tests/AppTestSupport.h"
#include "editor/tests/KitTestSupport.h"
#include "platform/qt/CommonCtrls.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawObject.h"

namespace {

// A frame that counts the preview refreshes the background commands ask for.
class CCountingFrame : public CMainFrame {
public:
    // Both overrides only count and leave out the base class's work, so a test sees that a refresh
    // was asked for without an output being driven.
    void UpdatePreviewMonitor() override { ++m_nBackgroundSends; }
    void SendPreviewToMonitor(BOOL) override { ++m_nPictureSends; }
    int m_nBackgroundSends = 0;
    int m_nPictureSends = 0;
};

// s_pfnChoosePicture is a plain function pointer and cannot carry state, so the fake's answer and
// its call count live in globals. SetUp clears only the count; a test sets g_bChooseOk before it
// relies on it.
int g_nChooseCalls = 0;
BOOL g_bChooseOk = FALSE;
CString g_strChosen;
BOOL FakeChoose(CString& strPath)
{
    ++g_nChooseCalls;
    if (g_bChooseOk) strPath = g_strChosen;
    return g_bChooseOk;
}

class ViewCommands : public CAppTest {
protected:
    // The application is started first, the frame becomes its main window, and the picture chooser
    // is replaced before the document and view exist. The view is then attached, sized, shown and
    // told of the opened document by hand, and pending events are run so that they do not arrive
    // in the middle of a test.
    void SetUp() override
    {
        CAppTest::SetUp();
        EnsureKitApplication();
        m_app = std::make_unique<CCptDrawAppMain>();
        StartApp(*m_app);
        m_frame = std::make_unique<CCountingFrame>();
        m_app->m_pMainWnd = m_frame.get();
        m_pfnOldChoose = CCptDrawView::s_pfnChoosePicture;
        CCptDrawView::s_pfnChoosePicture = FakeChoose;
        g_nChooseCalls = 0;
        CCptDrawCommand::s_DefaultFormat = 2;
        m_doc = std::make_unique<CCptDrawDoc>();
        m_doc->OnNewDocument();
        m_view = std::make_unique<CCptDrawView>();
        m_doc->AddView(m_view.get());
        m_view->resize(1000, 700);
        m_view->show();
        m_view->OnUpdate(nullptr, HINT_DOC_OPENED, nullptr);
        QApplication::processEvents();
    }
    // The objects go in the reverse of their creation, view before document and frame before
    // application. The chooser is a static member that outlives the fixture, so it is put back for
    // later tests.
    void TearDown() override
    {
        CCptDrawView::s_pfnChoosePicture = m_pfnOldChoose;
        m_view.reset();
        m_doc.reset();
        m_frame.reset();
        m_app.reset();
        CAppTest::TearDown();
    }
    void Command(UINT nID) { m_view->OnCmdMsg(nID, CN_COMMAND, nullptr); }
    CCmdUI State(UINT nID)
    {
        CCmdUI ui;
        ui.m_nID = nID;
        m_view->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui);
        return ui;
    }
    CCptDrawCommand& Cmd() { return *m_doc->GetCommand(); }
    CLayerCtrl& Lc() { return *Cmd().GetLayerCtrl(); }
    RECT SelectedRect() { return Lc().GetOneActiveObject() ? Lc().GetOneActiveObject()->GetRect() : RECT{-1, -1, -1, -1}; }

    std::unique_ptr<CCptDrawAppMain> m_app;
    std::unique_ptr<CCountingFrame> m_frame;
    std::unique_ptr<CCptDrawDoc> m_doc;
    std::unique_ptr<CCptDrawView> m_view;
    BOOL (*m_pfnOldChoose)(CString&) = nullptr;
};

}  // namespace

TEST_F(ViewCommands, ZoomStepsStopAtTheLimitsAndBaseZoomReachesTheNextCaption)
{
    // At 4.0 and 0.1 a further step must leave the zoom as it is. Each case sets its own start, so
    // the rows do not depend on one another. The document's zoom and the command object's scale
    // are two values that have to move together.
    const struct { const char* what; double start; UINT nID; double zoom; } cases[] = {
        {"in at the top", 4.0, 33826, 4.0},
        {"out at the bottom", 0.1, 33828, 0.1},
        {"in", 1.0, 33826, 1.1},
        {"actual size", 0.3, 33827, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_doc->SetZoom(c.start);
        Command(c.nID);
        EXPECT_DOUBLE_EQ(m_doc->m_dZoom, c.zoom);
        EXPECT_DOUBLE_EQ(Cmd().GetScale(), c.zoom);
    }

    for (const auto& base : {std::pair<UINT, double>{33816, 0.4}, {33814, 0.5}}) {
        SCOPED_TRACE(base.second);
        Command(base.first);
        EXPECT_DOUBLE_EQ(m_doc->m_dZoom, base.second);
        // Steps off the base zoom first, so that 33825 has something to undo: 0.4 goes up a step
        // and comes back to 0.4.
        Command(33826);
        Command(33825);
        EXPECT_DOUBLE_EQ(m_doc->m_dZoom, base.second);
        // A second document shows that the base zoom is kept outside the document it was chosen
        // in.
        CCptDrawDoc next;
        next.OnNewDocument();
        EXPECT_DOUBLE_EQ(next.m_dZoom, base.second);
    }
    // The 4K entry keeps its own value.
    EXPECT_DOUBLE_EQ(EditorAppState().display.s_dBaseZoom[4], 0.25);

    Command(33829);
    // The smaller ratio decides, so that the whole 1920 x 1080 caption fits. A canvas area of 960
    // x 700 gives 0.5 and 0.648, hence 0.5.
    const double dFit = std::min(double(m_view->m_rcCanvas.Width()) / 1920.0, double(m_view->m_rcCanvas.Height()) / 1080.0);
    EXPECT_NEAR(m_doc->m_dZoom, std::clamp(dFit, 0.1, 4.0), 0.02);
}

TEST_F(ViewCommands, DisplayFilterAndBackgroundChoices)
{
    // The rows run in sequence on one document: 33841 switches filter 1 on, off and on again,
    // 33843 goes straight from 1 to 2, and 33842 clears it.
    const struct { UINT nID; int filter; } filters[] = {{33841, 1}, {33841, 0}, {33841, 1}, {33843, 2}, {33842, 0}};
    for (const auto& f : filters) {
        Command(f.nID);
        EXPECT_EQ(m_doc->m_nDisplayFilter, f.filter) << f.nID;
        // 33842 is the entry for no filter, so it is checked at 0; in the second row 33841 is back
        // at 0 and must be unchecked.
        EXPECT_EQ(State(f.nID).m_nCheck, f.filter != 0 || f.nID == 33842 ? 1 : 0) << f.nID;
    }

    // 格子 stays on the canvas; 黒 also refreshes the output.
    m_doc->m_nBackground = 1;
    m_doc->m_bBackgroundDirty = 0;
    Command(33873);
    EXPECT_EQ(m_doc->m_nBackground, 5);
    EXPECT_EQ(m_doc->m_bBackgroundDirty, 1);
    EXPECT_EQ(EditorAppState().display.nBackground, 5);
    EXPECT_EQ(m_frame->m_nBackgroundSends, 0);
    // The picture count is compared with this value, since earlier commands may already have
    // raised it.
    const int nPictures = m_frame->m_nPictureSends;
    Command(33874);
    EXPECT_EQ(m_doc->m_nBackground, 1);
    EXPECT_EQ(m_frame->m_nBackgroundSends, 1);
    EXPECT_EQ(m_frame->m_nPictureSends, nPictures + 1);

    // The picture: cancelled keeps the kind; the same file in other letter
    // case keeps the picture clean but still switches to it.
    g_bChooseOk = FALSE;
    Command(33878);
    EXPECT_EQ(g_nChooseCalls, 1);
    EXPECT_EQ(m_doc->m_nBackground, 1);
    g_bChooseOk = TRUE;
    g_strChosen = u"D:\\Back\\Studio.PNG";
    Command(33878);
    EXPECT_EQ(m_doc->m_nBackground, 6);
    EXPECT_EQ(m_doc->m_strBackgroundPicture, CString(u"D:\\Back\\Studio.PNG"));
    m_doc->m_bBackgroundDirty = 0;
    Command(33874);
    m_doc->m_bBackgroundDirty = 0;
    g_strChosen = u"d:\\back\\studio.png";
    Command(33878);
    EXPECT_EQ(m_doc->m_nBackground, 6);
    // The first spelling is kept: paths are compared without regard to letter case, and an equal
    // one is not written again.
    EXPECT_EQ(m_doc->m_strBackgroundPicture, CString(u"D:\\Back\\Studio.PNG"));
    EXPECT_EQ(State(33878).m_nCheck, 1);

    // A guide switch writes its default and marks the overlay.
    m_doc->m_bOverlayDirty = 0;
    const int nCentre = m_doc->m_bShowCenterMark;
    Command(33890);
    EXPECT_EQ(m_doc->m_bShowCenterMark, !nCentre);
    EXPECT_EQ(EditorAppState().display.nShowCenterMark, !nCentre);
    EXPECT_EQ(m_doc->m_bOverlayDirty, 1);
}

TEST_F(ViewCommands, PastesStepFromTheCopyAndCutResetsTheCount)
{
    m_app->m_nPasteMoveCountX = 10;
    m_app->m_nPasteMoveCountY = 5;
    ASSERT_NE(Cmd().AddNewRect({100, 100}, {200, 160}, 0), 0);
    const RECT r0 = SelectedRect();
    // Scrolled away: the canvas-sized layer ignores where the view is.
    m_doc->SetZoom(2.0);
    m_view->LayoutCanvas(0);
    m_view->OnHScroll(7);
    Command(57634);
    EXPECT_EQ(m_doc->m_nPasteCount, 1);
    // After a copy the count is 1, and each paste moves by the count times the step, then raises
    // it: left by 10, 20, 30 and top by 5, 10, 15, with the count ending at 4.
    for (int n = 1; n <= 3; ++n) {
        Command(57637);
        const RECT r = SelectedRect();
        EXPECT_EQ(r.left, r0.left + 10 * n) << n;
        EXPECT_EQ(r.top, r0.top + 5 * n) << n;
    }
    EXPECT_EQ(m_doc->m_nPasteCount, 4);

    // After a cut the first paste lands where the cut one was.
    const RECT rCut = SelectedRect();
    Command(57635);
    // A cut starts the count at 0 where a copy starts it at 1, so the first paste moves by 0 x 10
    // and the second by 1 x 10.
    EXPECT_EQ(m_doc->m_nPasteCount, 0);
    EXPECT_EQ(Lc().GetActiveObjectCnt(), 0);
    Command(57637);
    EXPECT_EQ(SelectedRect().left, rCut.left);
    Command(57637);
    EXPECT_EQ(SelectedRect().left, rCut.left + 10);

    // A cut that finds nothing still resets the count.
    Cmd().DeselectAllObject();
    Command(57635);
    EXPECT_EQ(m_doc->m_nPasteCount, 0);
}

TEST_F(ViewCommands, CutInAFocusedEditFieldStaysThere)
{
    ASSERT_NE(Cmd().AddNewRect({100, 100}, {200, 160}, 0), 0);
    // A cut on the canvas would reset this, so the 3 surviving shows that the command went to the
    // field and not to the caption.
    m_doc->m_nPasteCount = 3;
    QLineEdit field;
    field.setText(QStringLiteral("abc"));
    field.show();
    field.activateWindow();
    field.setFocus();
    field.selectAll();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &field);
    Command(57635);
    EXPECT_TRUE(field.text().isEmpty());
    EXPECT_EQ(Lc().GetActiveObjectCnt(), 1);
    EXPECT_EQ(m_doc->m_nPasteCount, 3);
}

TEST_F(ViewCommands, RollCommandsNeedARollOnA2DLayer)
{
    EXPECT_FALSE(State(34194).m_bEnabled);
    // The command is sent although its entry is disabled: the handler has to refuse by itself,
    // because a greyed entry does not stop a direct command.
    const int nLength = Lc().GetActiveLayerPtr()->GetHeight();
    Command(34194);
    EXPECT_EQ(Lc().GetActiveLayerPtr()->GetHeight(), nLength);

    ASSERT_EQ(Cmd().SetActiveLayer2DMode(2), 1);
    ASSERT_EQ(Cmd().SetActiveLayerScrollLength(4000), 1);
    m_view->OnUpdate(nullptr, HINT_LAYER_SELECTED, nullptr);
    EXPECT_TRUE(State(34194).m_bEnabled);
    Command(34193);
    EXPECT_EQ(Lc().GetActiveLayerPtr()->GetHeight(), 4000 + 1080);

    // The layer leaves 2D here, so the entry is disabled again and the handler does nothing: the
    // length stays at the 5080 that one step of 1080 gave it.
    ASSERT_EQ(Cmd().SetActiveLayerMode(2), 1);
    EXPECT_FALSE(State(34193).m_bEnabled);
    Command(34193);
    EXPECT_EQ(Lc().GetActiveLayerPtr()->GetHeight(), 4000 + 1080);
}

TEST_F(ViewCommands, TextBoxesSetTheActiveText)
{
    ASSERT_NE(Cmd().AddNewText({100, 100}, {100, 100}, 0), 0);
    m_view->OnTextBox(35385, u"13");
    // 1080 x 13 / 320 = 43.875
    EXPECT_TRUE(Logged(u"SetActiveTextSize( 44, FALSE )"));
    m_log.clear();
    m_view->OnTextBox(35328, u"----------");
    EXPECT_TRUE(m_log.empty());

    // The command of the main window's box reads the box's text.
    auto* pBox = new CComboBox(m_frame.get(), CBS_DROPDOWN);
    // The control id equals the command id, which ties the command to this box under the main
    // window. The 60 is taken as it is, without the scaling that turned 13 into 44 above.
    pBox->SetDlgCtrlID(35344);
    pBox->AddString(u"60");
    pBox->SetCurSel(0);
    Command(35344);
    EXPECT_TRUE(Logged(u"SetActiveTextSize( 60, FALSE )"));
}

TEST(ViewPrinting, PictureFitsTheAreaByItsProportion)
{
    const CRect area(100, 200, 1100, 800);   // 1000 x 600
    // Wide: 1000 x 1080 / 1920 = 562.5 becomes 563, and (600 - 563) / 2 = 18 puts the top at 218
    // and the bottom at 781. Tall: 600 x 1080 / 1920 = 337.5 becomes 338, and (1000 - 338) / 2 =
    // 331 gives 431 to 769. A zero width gives an empty rectangle.
    const struct { const char* what; int w, h; CRect fitted; } cases[] = {
        {"wide: full width", 1920, 1080, CRect(100, 218, 1100, 781)},
        {"tall: full height", 1080, 1920, CRect(431, 200, 769, 800)},
        {"square: full height", 500, 500, CRect(300, 200, 900, 800)},
        {"no picture", 0, 100, CRect(0, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CCptDrawView::FitPrintPicture(area, c.w, c.h), c.fitted);
    }
}

TEST_F(ViewCommands, PrintsOnePageOrEveryPageOfARoll)
{
    // Prints to a PDF and counts its page objects in the raw bytes. The search text also matches
    // the page tree's "/Type /Pages", so each hit is compared over 12 characters to leave those
    // out.
    auto pages = [this](const std::string& strName) {
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const std::string strPath = m_strRoot + "/" + strName;
        printer.setOutputFileName(QString::fromStdString(strPath));
        EXPECT_TRUE(m_view->PrintCaption(printer));
        const std::string pdf = ReadBytes(strPath);
        int n = 0;
        for (size_t i = pdf.find("/Type /Page"); i != std::string::npos; i = pdf.find("/Type /Page", i + 1))
            if (pdf.compare(i, 12, "/Type /Pages") != 0) ++n;
        return n;
    };
    EXPECT_EQ(m_view->GetPrintPageCount(), 1);
    EXPECT_EQ(pages("one.pdf"), 1);

    ASSERT_EQ(Cmd().SetActiveLayer2DMode(2), 1);
    ASSERT_EQ(Cmd().SetActiveLayerScrollLength(3 * 1080), 1);
    m_app->m_nPrintScroll = 1;
    ASSERT_EQ(Lc().GetPrintImagePageMax(), 3);
    EXPECT_EQ(m_view->GetPrintPageCount(), 3);
    EXPECT_EQ(pages("roll.pdf"), 3);
}

// The print preview records each page and draws it later, when the print
// job's own pictures are long gone.
TEST_F(ViewCommands, ThePrintPreviewDrawsTheCaptionAfterThePrintJob)
{
    m_doc->m_nBackground = 4;
    m_doc->m_clrBackground = 0xFFFF0000u;
    // As the program's printer.
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewWidget preview(&printer);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, &preview,
                     [this](QPrinter* p) { EXPECT_TRUE(m_view->PrintCaption(*p)); });
    preview.resize(800, 600);
    preview.show();
    preview.updatePreview();
    QApplication::processEvents();
    // Whatever was freed since is taken again before the page is drawn.
    std::vector<std::vector<char>> others;
    // Each block is 1920 x 1080 x 4 = 8294400 bytes, the size of a full picture at four bytes a
    // pixel, filled with 0x5A. If a recorded page still pointed at freed pixels, it would be
    // likely to show this filler instead of the red background.
    for (int i = 0; i < 8; ++i) others.emplace_back(1920 * 1080 * 4, char(0x5A));
    const QImage shown = preview.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int nRed = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) == qRgb(255, 0, 0)) ++nRed;
    EXPECT_GT(nRed, 1000);
}

TEST_F(ViewCommands, AcceleratorCommandIsLoggedByNameWithItsMark)
{
    m_log.clear();
    // The high word of wParam is 1 for an accelerator and 0 for a menu, so the two calls differ
    // only in where the command came from.
    m_view->OnCommand(MAKEWPARAM(33826, 1), 0);
    m_view->OnCommand(MAKEWPARAM(33826, 0), 0);
    std::vector<std::u16string> lines;
    // Keeps only entries with level 0, type 1 and no source, so that other logging done by the
    // command does not upset the count of two.
    for (const auto& l : m_log)
        if (l.level == 0 && l.type == 1 && l.source.empty()) lines.push_back(l.message);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(u"(ACC)"), std::u16string::npos);
    EXPECT_EQ(lines[0], lines[1] + u"(ACC)");
    EXPECT_EQ(lines[1].find(u"cmd:"), std::u16string::npos);
}

TEST_F(ViewCommands, DropsOfTemplatesAndLogos)
{
    auto data = [](const char* pszFormat, QByteArray block) {
        auto* p = new QMimeData;
        p->setData(QString::fromLatin1(pszFormat), block);
        return std::unique_ptr<QMimeData>(p);
    };
    // The id 7 as four bytes, lowest first. The length is passed because the zero bytes would
    // otherwise end the string after the 7.
    const QByteArray id7("\x07\x00\x00\x00", 4);
    const auto tmpl = data("application/x-ovrin-wyl-template", id7);
    const auto logo = data("application/x-ovrin-wyl-logo", id7);
    const auto shortLogo = data("application/x-ovrin-wyl-logo", QByteArray("\x07\x00", 2));
    const CRect& cv = m_view->m_rcCanvas;
    const CPoint outside(cv.left - 5, cv.top - 5);

    // A template anywhere, also off the canvas.
    EXPECT_EQ(m_view->GetDropEffect(tmpl.get(), 0, outside), 1u);
    EXPECT_EQ(m_view->GetDropEffect(logo.get(), 0, outside), 0u);
    EXPECT_EQ(m_view->GetDropEffect(shortLogo.get(), 0, CPoint(cv.left + 2, cv.top + 2)), 0u);
    int nId = 0;
    // Two bytes are too few for an id, so this call fails; nId is compared only after the call
    // that succeeds.
    EXPECT_FALSE(CCptDrawView::GetDroppedItemId(shortLogo.get(), nId));
    EXPECT_TRUE(CCptDrawView::GetDroppedItemId(logo.get(), nId));
    EXPECT_EQ(nId, 7);

    // A logo away from any logo clears the selection and, with no logo left
    // to the template, nothing drops.
    ASSERT_NE(Cmd().AddNewRect({100, 100}, {200, 160}, 0), 0);
    ASSERT_EQ(Lc().GetActiveObjectCnt(), 1);
    const CPoint empty = m_view->CanvasToClientPoint(500, 900);
    // Asking for the effect is not a pure query: for a logo over an empty spot it also drops the
    // selection.
    EXPECT_EQ(m_view->GetDropEffect(logo.get(), 0, empty), 0u);
    EXPECT_EQ(Lc().GetActiveObjectCnt(), 0);
    // With room for a logo the same drop is taken.
    CCptDrawView::s_pfnTemplateLogoLimit = [](CCptDrawDoc&) { return 1; };
    // The limit is now 1 and the caption holds no logo, so one fits. The hook is static and would
    // stay at 1 for later tests, so it is set to 0 straight after.
    EXPECT_EQ(m_view->GetDropEffect(logo.get(), 0, empty), 1u);
    CCptDrawView::s_pfnTemplateLogoLimit = [](CCptDrawDoc&) { return 0; };
    EXPECT_EQ(Lc().GetActiveObjectCnt(), 0);

    // The drop target's answers: a drag entering and moving gets the drop
    // effect; a drop hands the item to the catalogue pane, and data
    // without an item is left to the framework.
    EXPECT_EQ(m_view->OnDragEnter(tmpl.get(), 0, outside), 1u);
    EXPECT_EQ(m_view->OnDragOver(logo.get(), 0, outside), 0u);
    m_log.clear();
    EXPECT_TRUE(m_view->OnDrop(tmpl.get(), 1, outside));
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_EQ(m_log.front().message, u"OnItemClicked( 7 )");
    EXPECT_FALSE(m_view->OnDrop(shortLogo.get(), 1, outside));
}

TEST_F(ViewCommands, ZoomBoxTakesOnlyPositiveZooms)
{
    QApplication::processEvents();
    auto* pBox = dynamic_cast<CComboBox*>(m_view->GetStatusControl(1027));
    ASSERT_NE(pBox, nullptr);
    pBox->AddString(u"0 %");
    // The order counts: item 6 sets 4.0, the added "0 %" at item 7 must leave it there, and item 1
    // then shows that the box still works.
    const struct { int item; double zoom; } cases[] = {{6, 4.0}, {7, 4.0}, {1, 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        pBox->SetCurSel(c.item);
        m_view->OnStatusNotify(1027, CBN_SELCHANGE);
        EXPECT_DOUBLE_EQ(m_doc->m_dZoom, c.zoom);
    }
    auto* pPercent = dynamic_cast<CButton*>(m_view->GetStatusControl(1018));
    ASSERT_NE(pPercent, nullptr);
    pPercent->SetCheck(1);
    m_view->OnStatusNotify(1018, BN_CLICKED);
    EXPECT_EQ(EditorAppState().display.nCheck1018, 1);
}

TEST_F(ViewCommands, PicturesChosenTogetherEndSelectedInOneUndoStep)
{
    const QString strDir = QString::fromStdString(m_strRoot);
    for (const char* pszName : {"a.png", "b.png"}) {
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(strDir + "/" + QString::fromLatin1(pszName)));
    }
    m_doc->AddUndo(19969);
    const size_t nUndo = m_doc->m_undoFiles.size();
    // The hook fills in and accepts the dialog once it shows, so the command returns without a
    // user. Quoted names are how a Qt file dialog takes several files at once. accept() is
    // protected in QFileDialog but public in QDialog, hence the cast.
    KwSetFileDialogShownHook([strDir](CCptDrawFileDialog& dlg) {
        dlg.GetFileDialog().setDirectory(strDir);
        dlg.GetFileDialog().selectFile(QStringLiteral("\"a.png\" \"b.png\""));
        static_cast<QDialog&>(dlg.GetFileDialog()).accept();
    });
    m_view->SetTool(33288);
    Command(33286);
    // The hook is not tied to this fixture, so it is cleared before it can act on a later dialog.
    KwSetFileDialogShownHook(nullptr);
    EXPECT_EQ(Lc().GetActiveLayerPtr()->GetObjectMax(), 2);
    EXPECT_EQ(Lc().GetActiveObjectCnt(), 2);
    // Two pictures but one snapshot: an undo step for each would give nUndo + 2.
    EXPECT_EQ(m_doc->m_undoFiles.size(), nUndo + 1);
    EXPECT_EQ(m_doc->m_nSnapshotLabelId, 19985u);
    EXPECT_EQ(m_view->GetTool(), 33281);
}
