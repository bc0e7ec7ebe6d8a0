// The view's printing, its command log and the cross window: the caption's
// print picture fitted into the page inside the margins with a thin black
// border, a page number when there are several pages.

#include "editor/view/CptDrawView.h"

#include <QImage>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <memory>

#include "editor/app/CptDrawApp.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/frame/FrameKeyboard.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/KWRound.h"
#include "raster/KWFrameBuffer.h"

namespace {

// Prints the caption by turning a print command into painted pages on a QPrinter. OnPrintCommand
// opens a dialog or prints at once, and PrintCaption runs the job, both for the shared printer and
// for the one a preview hands in. The page rectangle, the current page and the page count travel
// in one CPrintInfo, so OnBeginPrinting has to set the count before OnPrint draws the first page.
// Command logging and the cross window test stand apart from this path.
constexpr UINT ID_FILE_PAGE_SETUP = 57606;
constexpr UINT ID_FILE_PRINT = 57607;
constexpr UINT ID_FILE_PRINT_DIRECT = 57608;
constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;
constexpr double kBorderMm = 0.5;

// The printer and its settings for the whole run, as the framework keeps
// the application's printer.
QPrinter& AppPrinter()
{
    // Built on the first call and kept until the program ends, so what one dialog sets on the
    // printer still holds for the next print command.
    static QPrinter s_printer(QPrinter::HighResolution);
    return s_printer;
}

// At 600 dpi a 20 mm margin is 20 * 600 / 25.4 = 472.4, so 472 device units, and the 0.5 mm border
// is 12.
int MmToDevice(double dMm, int nDpi) { return RoundHalfAway(dMm * nDpi / 25.4); }

}  // namespace

// ---- command log ----

BOOL CCptDrawView::OnCommand(WPARAM wParam, LPARAM)
{
    const UINT nID = LOWORD(static_cast<DWORD>(wParam));
    // The log call comes first and gets both halves of wParam; OnCmdMsg gets CN_COMMAND whatever
    // the high word holds.
    LogFrameCommand(nID, HIWORD(static_cast<DWORD>(wParam)));
    return OnCmdMsg(nID, CN_COMMAND, nullptr);
}

// ---- cross window ----

int CCptDrawView::CanShowCrossWindow(UINT nID)
{
    CCptDrawCommand* pCmd = GetCommand();
    if (pCmd == nullptr) return 0;
    CCptDrawObject* pObject = nullptr;
    const int nKind = pCmd->GetLayerCtrl()->GetActiveObjectType(&pObject);
    // Any other ID needs kind 1 or 1001; 35588 needs kind 1 and a text object whose GetEdit() is
    // nonzero. A pObject left null casts to null and so ends in 0.
    if (nID != 35588) return nKind == 1 || nKind == 1001 ? 1 : 0;
    auto* pText = dynamic_cast<CCptDrawText*>(pObject);
    return nKind == 1 && pText != nullptr && pText->GetEdit() != 0 ? 1 : 0;
}

// ---- printing ----

int CCptDrawView::GetPrintPageCount()
{
    const CCptDrawApp* pApp = GetCptDrawApp();
    CCptDrawCommand* pCmd = GetCommand();
    if (pApp == nullptr || pApp->m_nPrintScroll == 0 || pCmd == nullptr) return 1;
    // The lower bound of 1 keeps the page loop and the print dialog's range valid when the layers
    // report no pages.
    return std::max(1, pCmd->GetLayerCtrl()->GetPrintImagePageMax());
}

// Tries the full width first and goes to the full height only if that is too tall, so the
// proportions hold up to rounding. A 1920 x 1080 picture in a 1000 x 500 area first gives 1000 x
// 563, then 889 x 500, placed 55 units in from the left.
CRect CCptDrawView::FitPrintPicture(const CRect& rcArea, int w, int h)
{
    // The empty rectangle makes OnPrint draw nothing, and the test keeps zero out of the divisions
    // below.
    if (w <= 0 || h <= 0 || rcArea.Width() <= 0 || rcArea.Height() <= 0) return CRect(0, 0, 0, 0);
    int cx = rcArea.Width();
    int cy = RoundHalfAway(double(cx) * h / w);
    if (cy > rcArea.Height()) {
        cy = rcArea.Height();
        cx = RoundHalfAway(double(cy) * w / h);
    }
    const int x = rcArea.left + (rcArea.Width() - cx) / 2;
    const int y = rcArea.top + (rcArea.Height() - cy) / 2;
    return CRect(x, y, x + cx, y + cy);
}

void CCptDrawView::OnBeginPrinting(QPainter*, CPrintInfo* pInfo)
{
    pInfo->SetMaxPage(static_cast<UINT>(GetPrintPageCount()));
}

void CCptDrawView::OnPrint(QPainter* pDC, CPrintInfo* pInfo)
{
    CCptDrawDoc* pDoc = EditDoc();
    if (pDoc == nullptr) return;
    const int nLast = static_cast<int>(pInfo->GetMaxPage());
    const int nPage = static_cast<int>(pInfo->m_nCurPage);
    const CCptDrawApp* pApp = GetCptDrawApp();
    const int nMargins[4] = {pApp ? pApp->m_nPrintMarginLeft : 20, pApp ? pApp->m_nPrintMarginTop : 20,
                             pApp ? pApp->m_nPrintMarginRight : 20, pApp ? pApp->m_nPrintMarginBottom : 20};
    const int nDpi = pDC->device()->logicalDpiX();
    const CRect& rcPage = pInfo->m_rectDraw;
    const int nBorder = MmToDevice(kBorderMm, nDpi);
    // The border's thickness comes off as well, so the frame drawn around the picture still lies
    // inside the margins.
    const CRect rcArea(rcPage.left + MmToDevice(nMargins[0], nDpi) + nBorder,
                       rcPage.top + MmToDevice(nMargins[1], nDpi) + nBorder,
                       rcPage.right - MmToDevice(nMargins[2], nDpi) - nBorder,
                       rcPage.bottom - MmToDevice(nMargins[3], nDpi) - nBorder);
    CKWFrameBuffer picture;
    // A job of one page asks for page 0, a longer one for pages counted from 1. Returning here
    // leaves the sheet blank, without a page number.
    if (pDoc->RenderPrintImage(&picture, nLast > 1 ? nPage : 0) == 0 || picture.IsBuffer()) return;
    const int w = static_cast<int>(picture.GetWidth()), h = static_cast<int>(picture.GetHeight());
    const CRect rc = FitPrintPicture(rcArea, w, h);
    if (rc.Width() <= 0) return;
    // A solid black rectangle, wider than the picture by the border on each side; the picture
    // drawn over it leaves only the rim to be seen.
    pDC->fillRect(QRect(rc.left - nBorder, rc.top - nBorder, rc.Width() + 2 * nBorder, rc.Height() + 2 * nBorder),
                  Qt::black);
    // The key plays no part on paper. A print preview records the page and
    // draws it later, after the picture here is gone: the page gets its own
    // copy of the pixels.
    const QImage image = QImage(picture.GetBufferByte(), w, h, w * 4, QImage::Format_RGB32).copy();
    pDC->drawImage(QRect(rc.left, rc.top, rc.Width(), rc.Height()), image);
    if (nLast > 1) {
        pDC->setPen(Qt::black);
        // Placed against the whole page, not the area inside the margins, so it sits at the page's
        // bottom edge, as "2/3" for example.
        pDC->drawText(QRect(rcPage.left, rcPage.top, rcPage.Width(), rcPage.Height()),
                      Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
                      QStringLiteral("%1/%2").arg(nPage).arg(nLast));
    }
}

BOOL CCptDrawView::PrintCaption(QPrinter& printer)
{
    if (EditDoc() == nullptr) return FALSE;
    QPainter painter;
    if (!painter.begin(&printer)) return FALSE;
    CPrintInfo info;
    info.m_rectDraw = CRect(0, 0, painter.device()->width(), painter.device()->height());
    OnBeginPrinting(&painter, &info);
    for (UINT nPage = 1; nPage <= info.GetMaxPage(); ++nPage) {
        // QPainter::begin has already opened the first page; asking for a new one there would put
        // an empty sheet in front.
        if (nPage > 1) printer.newPage();
        info.m_nCurPage = nPage;
        OnPrint(&painter, &info);
    }
    painter.end();
    return TRUE;
}

void CCptDrawView::OnPrintCommand(UINT nID)
{
    QPrinter& printer = AppPrinter();
    switch (nID) {
    case ID_FILE_PAGE_SETUP: {
        QPageSetupDialog dlg(&printer, this);
        dlg.exec();
        break;
    }
    case ID_FILE_PRINT: {
        QPrintDialog dlg(&printer, this);
        dlg.setMinMax(1, GetPrintPageCount());
        if (dlg.exec() == QDialog::Accepted) PrintCaption(printer);
        break;
    }
    case ID_FILE_PRINT_DIRECT: PrintCaption(printer); break;
    case ID_FILE_PRINT_PREVIEW: {
        QPrintPreviewDialog dlg(&printer, this);
        // The preview passes its own printer whenever it needs the pages drawn, so the job is
        // rendered again from the document each time.
        QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { PrintCaption(*p); });
        dlg.exec();
        break;
    }
    default: break;
    }
}
