/*
 * Draws one page of the palette as a scrolling grid or list and turns mouse and menu actions into
 * changes of the shared page table. Painting runs from UpdateLayout through BuildImage, which
 * renders the page into m_image, and the painter then copies that image at the scroll offset. Hit
 * testing reads the layout members left by the last paint, so a change to the entries must go
 * through ResetLayout to be shown. Left presses start a drag that ends on the trash button, on a
 * style target or nowhere, while a right click records the entry for later commands. Commands
 * enter through OnCmdMsg, and edits to entries or pages are saved through Done or Tabs.
 */
#include "editor/palettes/ColorPalettePage.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

#include "editor/app/CptDrawApp.h"
#include "editor/controls/CptDrawColorDialog.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/EditorShared.h"
#include "editor/controls/InputBoxes.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/controls/ScrollCodes.h"
#include "editor/document/FrameBufferImage.h"
#include "editor/frame/MainFrame.h"
#include "editor/palettes/ColorPaletteApply.h"
#include "editor/palettes/ColorPalettePane.h"
#include "editor/styles/GradationDialog.h"
#include "editor/tools/TextureDialog.h"
#include "engine/objects/DrawInfo.h"
#include "engine/primitives/KWFillMap.h"
#include "engine/primitives/KWFillter.h"
#include "platform/KeyState.h"
#include "platform/qt/DocView.h"
#include "platform/qt/Menu.h"
#include "raster/ImgFileLT.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWGrayBitmap.h"

namespace {

constexpr UINT kColorPaletteScrollId = 7401;
constexpr UINT kColorPaletteMenu = 160;
constexpr int kLabelTimerMs = 100;
constexpr UINT kColorPaletteVkEscape = 27;
constexpr const char16_t* kPageNamePrompt = u"ページの名前を入力してください。";
constexpr const char16_t* kCcpFilter = u"CptDraw Color Palette Files (*.ccp)|*.ccp|All Files (*.*)|*.*||";
// The swatch sizes of 37410 to 37417.
constexpr int s_anSwatchSizes[8] = {12, 16, 20, 24, 30, 36, 42, 48};

int64_t RoundWide(double d) { return static_cast<int64_t>(std::round(d)); }

// A table file may name any swatch size; the menu offers 12 to 48. Sizes
// are kept to what a screen can show before anything is allocated by them.
constexpr int64_t kMaxSwatchSide = 1024;

// The clamp comes before the scaling, so the result can exceed 1024 on a scaled screen: 36 at a
// scale of 1.5 gives 54, and a stored 5000 gives 1024 * 1.5 = 1536. Negative sizes become 0, which
// the layout code treats as having no cell.
int ScaledSwatchSide(int64_t n, double dScale)
{
    return static_cast<int>(RoundWide(static_cast<double>(std::clamp<int64_t>(n, 0, kMaxSwatchSide)) * dScale));
}

QColor Gdi(COLORREF cr) { return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr)); }

// A stored count may be anything, but the point arrays hold 16 elements, so loops over them for
// drawing take their bound from here.
int SwatchPoints(int32_t nCount) { return std::clamp<int32_t>(nCount, 0, 16); }

int64_t EntryCount(const _CPP_PAGE& page)
{
    int64_t n = 0;
    for (const _CPP_GROUP_DATA& g : page.groups) n += static_cast<int64_t>(g.entries.size());
    return n;
}

// A gradient through the engine's fill map into the whole of fb.
void FillGradient(CKWFrameBuffer& fb, const _CPP_GRADIENT& g, const DWORD* pColors, const BYTE* pPos, int nCount)
{
    // One point has nothing to blend with, so its colour fills the buffer directly. Callers pass
    // at least one point, as pColors[0] is read here without a check when nCount is 1.
    if (nCount == 1) {
        fb.ClearCol(pColors[0] | 0xFF000000u);
        return;
    }
    CKWFillMap map;
    map.SetGradMap(g.nGradationKind, g.nCenterMode, g.nCenterX, g.nCenterY);
    for (int i = 0; i < nCount; ++i) map.GradAdd(pColors[i] | 0xFF000000u, pPos[i]);
    CKWGrayBitmap gray;
    if (gray.Create(static_cast<int>(fb.GetWidth()), static_cast<int>(fb.GetHeight())) != 0) return;
    // The grey bitmap is the mask of the fill; 255 everywhere lets the gradient cover the whole
    // buffer. If the mask can't be created, the buffer keeps what the caller cleared it to.
    std::fill_n(gray.m_pData, gray.m_dwSize, BYTE(255));
    map.Fill(&fb, &gray, 0, 0, 0);
}

void MakeTexture(CKWFrameBuffer& fb, const _CPP_TEXTURE& t)
{
    // Black goes in first, so a missing path, a failed load or a failed resize still leaves a
    // defined picture. It also shows around a texture that does not cover the swatch.
    fb.ClearCol(0xFF000000u);
    const LONG w = static_cast<LONG>(fb.GetWidth()), h = static_cast<LONG>(fb.GetHeight());
    CImgFileLT img;
    if (t.szPath[0] == u'\0' || img.LoadImg(t.szPath) != 0) return;
    LONG iw = w, ih = h;
    // Placement 0 shrinks the picture to two thirds and centres it: a width of 36 gives 24, drawn
    // from x = 6. Placement 1 halves it for a two by two tiling; an odd width of 35 rounds up to
    // 18, so the tiles leave no gap at the edge. Other values fill the whole swatch.
    if (t.nPlacement == 0) iw = static_cast<LONG>(RoundWide(w * 2.0 / 3)), ih = static_cast<LONG>(RoundWide(h * 2.0 / 3));
    else if (t.nPlacement == 1) iw = static_cast<LONG>(RoundWide(w / 2.0)), ih = static_cast<LONG>(RoundWide(h / 2.0));
    if (iw < 1 || ih < 1) return;
    CKWFrameBuffer* pResized = img.GetResizeImg(iw, ih);
    CKWFrameBuffer part;
    // The filters below change pixels in place, so they work on this copy and not on the picture
    // held by the loader.
    if (pResized == nullptr || part.CreateFrameBuffer(iw, ih, 1) != 0 ||
        part.FbCopy(pResized, 0, 0, iw, ih, 0, 0, 0) != 0)
        return;
    if (t.nHue != 0 || t.nSaturation != 0 || t.nBrightness != 0)
        CKWFillter::ConvertHsbImage(&part, t.nHue, t.nSaturation, t.nBrightness);
    const int nPixels = static_cast<int>(iw * ih);
    if (t.nTransparency != 0) {
        // Maps -100..100 to an alpha factor of 0..255: -100 gives 0, 50 gives 191 and 100 gives
        // 255. A result outside a byte falls back to 255, and a value of 0 skips the step
        // altogether.
        const int c = static_cast<int>((t.nTransparency + 100) * 255 / 200.0 + 0.5);
        CKWFillter::ChangeAlphaCoefficient(part.GetBufferDWord(), nPixels, c >= 0 && c <= 255 ? BYTE(c) : BYTE(255));
    }
    CKWFillter::ConvertSelfKey(part.GetBufferDWord(), nPixels);
    if (t.nPlacement == 0) {
        fb.FbCopy(&part, 0, 0, iw, ih, static_cast<LONG>(RoundWide(w / 6.0)), static_cast<LONG>(RoundWide(h / 6.0)), 0);
    } else if (t.nPlacement == 1) {
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) fb.FbCopy(&part, 0, 0, iw, ih, c * iw, r * ih, 0);
    } else {
        fb.FbCopy(&part, 0, 0, iw, ih, 0, 0, 0);
    }
}

_KWK_BRUSH BrushOfKind(int nKind)
{
    _KWK_BRUSH b;
    CDrawInfo::InitBrush(&b, 0);
    b.nKind = nKind;
    return b;
}

// The fill dialog on a copy of b; after OK, b is the dialog's fill.
template <class Dlg>
bool EditFill(_KWK_BRUSH& b, QWidget* pParent)
{
    // On cancel b is left as it was, so callers can return at once without restoring anything.
    Dlg dlg(&b, pParent);
    if (dlg.DoModal() != IDOK) return false;
    b = dlg.m_brWork;
    return true;
}

// The frame whose style pane takes the drops: the program's main window.
CMainFrame* StyleFrame()
{
    // The current main window may be something other than the frame, in which case the
    // application's own main window is tried. The result can be null, and callers check for it.
    if (auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) return pFrame;
    CWinAppEx* pApp = AfxGetApp();
    return pApp != nullptr ? dynamic_cast<CMainFrame*>(pApp->m_pMainWnd) : nullptr;
}

bool StyleDropTarget(POINT pt, int& nTarget)
{
    CMainFrame* pFrame = StyleFrame();
    return pFrame != nullptr && FindStyleDropTarget(pFrame->m_wndStylePane, pt, nTarget);
}

} // namespace

CColorPalettePage::CColorPalettePage(QWidget* pParent)
    : CDialogEx(272, CSize(100, 80), u"Meiryo UI", 9, pParent), m_sbScroll(nullptr, SBS_VERT)
{
    // The timer runs once per start, and ShowEntryLabel starts it again while there is a label to
    // show. Reading the global cursor position lets it notice that the pointer has left the page,
    // where no further mouse move would arrive to clear the status text.
    m_labelTimer.setSingleShot(true);
    QObject::connect(&m_labelTimer, &QTimer::timeout, [this] {
        const QPoint pt = QCursor::pos();
        ShowEntryLabel(POINT{pt.x(), pt.y()});
    });
}

CColorPalettePage::~CColorPalettePage() = default;

BOOL CColorPalettePage::OnInitDialog()
{
    // A page that has a parent but still carries window flags is turned into a plain child widget,
    // so that it sits inside its parent instead of opening as a window of its own.
    if (parentWidget() != nullptr && isWindow()) setWindowFlags(Qt::Widget);
    CDialogEx::OnInitDialog();
    m_sbScroll.setParent(this);
    m_sbScroll.SetDlgCtrlID(int(kColorPaletteScrollId));
    m_sbScroll.SetNotifyHandler([this](CWnd*, UINT nCode) { OnScroll(nCode); });
    m_sbScroll.show();
    setMouseTracking(true);
    return TRUE;
}

// Returns null without a table or with an index outside it, which happens when the last page is
// gone. The pointer leads into the vector, so it must not be used after pages are added, removed
// or reloaded.
_CPP_PAGE* CColorPalettePage::CurrentPage() const
{
    if (m_pPages == nullptr || m_nCurrentPage < 0 || m_nCurrentPage >= static_cast<int64_t>(m_pPages->size()))
        return nullptr;
    return &(*m_pPages)[static_cast<size_t>(m_nCurrentPage)];
}

int CColorPalettePage::SwatchWidth() const
{
    const _CPP_PAGE* p = CurrentPage();
    return p != nullptr ? ScaledSwatchSide(p->cx, g_dScaleX) : 0;
}

int CColorPalettePage::SwatchHeight() const
{
    const _CPP_PAGE* p = CurrentPage();
    return p != nullptr ? ScaledSwatchSide(p->cy, g_dScaleY) : 0;
}

// ---- layout and image ----

void CColorPalettePage::ResetLayout()
{
    // With the stored layout zeroed, the next UpdateLayout finds a difference and the image is
    // built again. This is needed even when the sizes stay equal, as after a colour edit, because
    // UpdateLayout compares sizes and not content.
    m_nColumns = m_nRows = m_nCellWidth = m_nCellHeight = m_nImageWidth = m_nImageHeight = 0;
    update();
}

// Returns TRUE when a value of the layout has changed, which is the caller's signal to rebuild the
// image. The scroll bar's width is taken off first, so cells never run under it.
BOOL CColorPalettePage::UpdateLayout()
{
    const _CPP_PAGE* pPage = CurrentPage();
    if (pPage == nullptr) return FALSE;
    const int64_t W = std::max(0, width() - g_nHScrollHeight), H = std::max(0, height());
    const int64_t sw = SwatchWidth(), sh = SwatchHeight();
    int64_t nColumns = 1, nRows = 0, nCellWidth = sw;
    if (pPage->nDisp == 1) {
        nCellWidth = W;
        nRows = EntryCount(*pPage);
    } else {
        // u is how many swatches fit across. With W = 200 and swatches of 36, u is 5, so groups of
        // 7 and 3 take 2 + 1 rows. A view narrower than one swatch falls back to a single column.
        const int64_t u = sw > 0 ? W / sw : 0;
        if (u <= 0) {
            nRows = EntryCount(*pPage);
        } else {
            int64_t nLargest = 0;
            bool bFills = false;
            for (const _CPP_GROUP_DATA& g : pPage->groups) {
                const auto n = static_cast<int64_t>(g.entries.size());
                if (n == 0) continue;
                nRows += (n - 1) / u + 1;
                nLargest = std::max(nLargest, n);
                bFills = bFills || n >= u;
            }
            // If no group fills a row, the widest group sets the column count: groups of 2 and 3
            // with room for 5 give 3 columns. Each group then still fits in one row, so the rows
            // counted with u stay right. A page without entries gets 0 columns, which code
            // dividing by m_nColumns must rule out first.
            nColumns = bFills ? u : nLargest;
        }
    }
    const int64_t nCellHeight = sh;
    const int64_t nImageWidth = std::max(nColumns * nCellWidth, W);
    // The remainder of the view height is added so that the last scroll position still covers the
    // view. With H = 100, cells of 36 and 5 rows, the height is 180 + 28 = 208; two rows fit, so
    // the last position is 3, and 208 - 3 * 36 leaves exactly 100.
    const int64_t nImageHeight =
        nRows * nCellHeight < H || nCellHeight <= 0 ? H : nRows * nCellHeight + H % nCellHeight;
    if (nColumns == m_nColumns && nRows == m_nRows && nCellWidth == m_nCellWidth && nCellHeight == m_nCellHeight &&
        nImageWidth == m_nImageWidth && nImageHeight == m_nImageHeight)
        return FALSE;
    m_nColumns = nColumns, m_nRows = nRows, m_nCellWidth = nCellWidth, m_nCellHeight = nCellHeight;
    m_nImageWidth = nImageWidth, m_nImageHeight = nImageHeight;
    return TRUE;
}

QImage CColorPalettePage::MakeSwatchImage(const _CPP_DATA& e, int sw, int sh)
{
    CKWFrameBuffer fb;
    // The picture is one pixel smaller than the swatch each way, which leaves the cell's
    // background visible as a line on the right and at the bottom. Below 2 pixels nothing would
    // remain, and the null image returned here is skipped when drawing.
    if (sw < 2 || sh < 2 || fb.CreateFrameBuffer(sw - 1, sh - 1, 1) != 0) return QImage();
    fb.ClearCol(0xFF000000u);
    DWORD colors[16] = {};
    BYTE pos[16] = {};
    if (e.nKind == _CPP_DATA::KindGradient) {
        const int n = SwatchPoints(e.gradient.nCount);
        for (int i = 0; i < n; ++i) {
            const _CPP_GRADIENT_POINT& p = e.gradient.point[i];
            colors[i] = DWORD(p.r) << 16 | DWORD(p.g) << 8 | p.b;
            pos[i] = p.nPos;
        }
        if (n > 0) FillGradient(fb, e.gradient, colors, pos, n);
    } else if (e.nKind == _CPP_DATA::KindKeyGradient) {
        const _CPP_KEY_GRADIENT& k = e.keyGradient;
        // Only the placement fields matter in this temporary, because FillGradient receives the
        // points and their count separately. Each level is spread over the three channels, so 128
        // becomes the grey 0x808080.
        const _CPP_GRADIENT g{0, {}, k.nCenterMode, k.nCenterX, k.nCenterY, k.nGradationKind};
        const int n = SwatchPoints(k.nCount);
        for (int i = 0; i < n; ++i) {
            colors[i] = k.point[i].nLevel * 0x010101u;
            pos[i] = k.point[i].nPos;
        }
        if (n > 0) FillGradient(fb, g, colors, pos, n);
    } else if (e.nKind == _CPP_DATA::KindTexture) {
        MakeTexture(fb, e.texture);
    }
    // The copy owns its pixels and stays valid after the local frame buffer is destroyed on
    // return.
    return FrameBufferImage(fb).copy();
}

void CColorPalettePage::DrawEntry(QPainter& painter, _CPP_DATA& e, int x, int y, int sw, int sh)
{
    const int cw = static_cast<int>(m_nCellWidth), ch = static_cast<int>(m_nCellHeight);
    // The whole cell is filled first and the swatch is drawn over it, so the fill survives as a
    // thin border that tells the kinds apart. These constants are in GDI order, with blue in the
    // high byte: 0x500000 is a dark blue and 0x0000A0 a red.
    switch (e.nKind) {
    case _CPP_DATA::KindColor:
    case _CPP_DATA::KindGradient: painter.fillRect(x, y, cw, ch, Gdi(0x500000)); break;
    case _CPP_DATA::KindKey:
    case _CPP_DATA::KindKeyGradient: painter.fillRect(x, y, cw, ch, Gdi(0x0000A0)); break;
    case _CPP_DATA::KindTexture: painter.fillRect(x, y, cw, ch, Gdi(0x000000)); break;
    default: break;
    }
    const bool bPicture = e.nKind == _CPP_DATA::KindGradient || e.nKind == _CPP_DATA::KindKeyGradient ||
                          e.nKind == _CPP_DATA::KindTexture;
    // The picture is made on first need and kept in the entry, with no record of the size it was
    // made for. Whoever changes the swatch size or the entry's data must drop it, or the old
    // picture is drawn. A null pixmap is cached as well, so a failure is not retried on each
    // build.
    if (bPicture && !e.pSwatch) e.pSwatch = std::make_unique<QPixmap>(QPixmap::fromImage(MakeSwatchImage(e, sw, sh)));
    if (e.nKind == _CPP_DATA::KindColor) painter.fillRect(x, y, sw - 1, sh - 1, Gdi(e.crColor));
    else if (e.nKind == _CPP_DATA::KindKey) painter.fillRect(x, y, sw - 1, sh - 1, Gdi(e.nKey * 0x010101u));
    else if (bPicture && !e.pSwatch->isNull()) painter.drawPixmap(x, y, *e.pSwatch);
    const _CPP_PAGE* pPage = CurrentPage();
    // In the grid the swatch is the whole cell. The rest of this method writes the name beside the
    // swatch in the list form, cut with an ellipsis to the width left.
    if (pPage == nullptr || pPage->nDisp != 1) return;
    const QRect rcRest(x + sw, y, std::max(0, cw - 1 - sw), std::max(0, ch - 1));
    painter.fillRect(rcRest, palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    const QRect rcText = rcRest.adjusted(1, 0, 0, 0);
    const QString strName = QString::fromUtf16(e.szName);
    painter.drawText(rcText, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                     painter.fontMetrics().elidedText(strName, Qt::ElideRight, rcText.width()));
}

void CColorPalettePage::BuildImage()
{
    _CPP_PAGE* pPage = CurrentPage();
    if (pPage == nullptr || m_nImageWidth <= 0 || m_nImageHeight <= 0) {
        m_image = QImage();
        return;
    }
    m_image = QImage(static_cast<int>(m_nImageWidth), static_cast<int>(m_nImageHeight), QImage::Format_RGB32);
    m_image.fill(Gdi(0x555555));
    QPainter painter(&m_image);
    painter.setFont(font());
    const int sw = SwatchWidth(), sh = SwatchHeight();
    int64_t r = 0;
    // Each group starts on a new row and an empty group takes none. UpdateLayout, RowsBefore and
    // HitTest count rows by the same rule, so a change to it must be made in all four places.
    for (_CPP_GROUP_DATA& g : pPage->groups) {
        int64_t c = 0;
        for (_CPP_DATA& e : g.entries) {
            if (c >= m_nColumns) c = 0, ++r;
            DrawEntry(painter, e, static_cast<int>(c * m_nCellWidth), static_cast<int>(r * m_nCellHeight), sw, sh);
            ++c;
        }
        if (!g.entries.empty()) ++r;
    }
}

// Counts the grid rows taken by the groups ahead of nGroup. With 5 columns and groups of 7, 0 and
// 3, the third group (index 2) starts at row 2.
int64_t CColorPalettePage::RowsBefore(int nGroup) const
{
    const _CPP_PAGE* pPage = CurrentPage();
    int64_t nRows = 0;
    if (pPage == nullptr || m_nColumns <= 0) return 0;
    for (int i = 0; i < nGroup && i < static_cast<int>(pPage->groups.size()); ++i) {
        const auto n = static_cast<int64_t>(pPage->groups[static_cast<size_t>(i)].entries.size());
        if (n > 0) nRows += (n - 1) / m_nColumns + 1;
    }
    return nRows;
}

void CColorPalettePage::OnPaint()
{
    QPainter painter(this);
    if (CurrentPage() == nullptr) return;
    if (UpdateLayout()) BuildImage();
    const int sh = SwatchHeight();
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    si.nMax = static_cast<int>(std::max<int64_t>(m_nRows - 1, 0));
    si.nPage = sh > 0 ? static_cast<UINT>(height() / sh) : 0;
    m_sbScroll.SetScrollInfo(&si);
    // The position is read after the new range is set, since a shorter page may pull it back. It
    // counts rows, not pixels, and is multiplied by the cell height wherever it is used.
    const int nPos = m_sbScroll.GetScrollPos();
    if (!m_image.isNull()) painter.drawImage(0, static_cast<int>(-nPos * m_nCellHeight), m_image);
    if (!m_bDragging || m_nColumns <= 0 || m_nDragIndex < 0) return;
    const int x = static_cast<int>((m_nDragIndex % m_nColumns) * m_nCellWidth);
    // The cell's row within its group is added to the rows ahead of the group and the scroll
    // position is taken off, which gives a place in the view. The frame is painted over the image
    // instead of into it, so ending a drag needs a repaint but no rebuild.
    const int y = static_cast<int>((RowsBefore(m_nDragGroup) + m_nDragIndex / m_nColumns - nPos) * m_nCellHeight);
    painter.setPen(Gdi(0x50FF7D));
    const int l = x - 1, t = y - 1, rr = x - 1 + static_cast<int>(m_nCellWidth),
              b = y - 1 + static_cast<int>(m_nCellHeight);
    painter.drawLine(l, t, rr, t);
    painter.drawLine(rr, t, rr, b);
    painter.drawLine(rr, b, l, b);
    painter.drawLine(l, b, l, t);
}

void CColorPalettePage::resizeEvent(QResizeEvent* pEvent)
{
    CDialogEx::resizeEvent(pEvent);
    m_sbScroll.setGeometry(width() - g_nHScrollHeight, 0, g_nHScrollHeight, height());
}

// ---- hit test and label ----

BOOL CColorPalettePage::HitTest(POINT ptScreen, int& nGroup, int& nIndex) const
{
    // Both indices are -1 unless TRUE is returned, and callers rely on this. Between ResetLayout
    // and the next paint the column count is 0, so nothing is hit.
    nGroup = nIndex = -1;
    const QPoint pt = mapFromGlobal(QPoint(ptScreen.x, ptScreen.y));
    const _CPP_PAGE* pPage = CurrentPage();
    if (!rect().contains(pt) || pPage == nullptr || m_nColumns <= 0 || m_nRows <= 0 || m_nCellWidth <= 0 ||
        m_nCellHeight <= 0)
        return FALSE;
    const int64_t c = pt.x() / m_nCellWidth;
    const int64_t r = m_sbScroll.GetScrollPos() + pt.y() / m_nCellHeight;
    if (c >= m_nColumns) return FALSE;
    // n numbers the cells row by row, and each group passed takes its full rows off it. With 5
    // columns and groups of 7 and 3, row 2, column 1 is 11; less 10 it is entry 1 of the second
    // group. Row 1, column 3 is 8, and less 10 it turns negative: the blank tail of the first
    // group, so no hit.
    int64_t n = r * m_nColumns + c;
    for (size_t g = 0; g < pPage->groups.size(); ++g) {
        const auto nEntries = static_cast<int64_t>(pPage->groups[g].entries.size());
        if (n < nEntries) {
            nGroup = static_cast<int>(g), nIndex = static_cast<int>(n);
            return TRUE;
        }
        if (nEntries > 0) n -= ((nEntries - 1) / m_nColumns + 1) * m_nColumns;
        if (n < 0) return FALSE;
    }
    return FALSE;
}

CString CColorPalettePage::GetEntryLabel(const _CPP_DATA& e)
{
    CString str;
    switch (e.nKind) {
    case _CPP_DATA::KindColor:
        str.Format(u"%s (R:%d,G:%d,B%d)", e.szName, GetRValue(e.crColor), GetGValue(e.crColor), GetBValue(e.crColor));
        break;
    // The level is shown with its share of 255, so 128 reads as "128(50%)".
    case _CPP_DATA::KindKey: str.Format(u"%s %d(%0.0f%%)", e.szName, int(e.nKey), e.nKey * 100 / 255.0); break;
    case _CPP_DATA::KindGradient: str.Format(u"%s %d色グラデーション", e.szName, int(e.gradient.nCount)); break;
    case _CPP_DATA::KindKeyGradient:
        str.Format(u"%s %d色キーグラデーション", e.szName, int(e.keyGradient.nCount));
        break;
    case _CPP_DATA::KindTexture: {
        const char16_t* pszPlace = e.texture.nPlacement == 0 ? u"C" : e.texture.nPlacement == 1 ? u"T" : u"F";
        // A stored path keeps its Windows form: both separators count.
        QString strPath = QString::fromUtf16(e.texture.szPath);
        strPath.replace(u'\\', u'/');
        const QFileInfo info(strPath);
        const QString strExt = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
        // The base name keeps inner dots and the suffix is the last part, so "sky.v2.png" is shown
        // whole without its folder. The temporary strings behind c_str() live until the Format
        // call ends, which is why they are made within it.
        str.Format(u"%s %s%s", pszPlace, info.completeBaseName().toStdU16String().c_str(),
                   strExt.toStdU16String().c_str());
        break;
    }
    default: break;
    }
    return str;
}

void CColorPalettePage::ShowEntryLabel(POINT ptScreen)
{
    int g = -1, i = -1;
    CString str;
    if (HitTest(ptScreen, g, i)) str = GetEntryLabel(CurrentPage()->groups[size_t(g)].entries[size_t(i)]);
    if (m_pPane != nullptr) m_pPane->m_stStatus.SetWindowText(str);
    // An empty label clears the status text and lets the timer run out, so nothing polls while the
    // pointer is off the entries.
    if (!str.IsEmpty()) m_labelTimer.start(kLabelTimerMs);
}

// ---- mouse ----

QPoint CColorPalettePage::ToScreen(CPoint point) const { return mapToGlobal(QPoint(point.x, point.y)); }

// Tested in screen coordinates because the button belongs to the pane, outside this widget. A
// hidden button takes no drops.
BOOL CColorPalettePage::OverTrash(POINT ptScreen) const
{
    if (m_pPane == nullptr || !m_pPane->m_btTrash.isVisible()) return FALSE;
    const CCptDrawButton& b = m_pPane->m_btTrash;
    return QRect(b.mapToGlobal(QPoint(0, 0)), b.size()).contains(QPoint(ptScreen.x, ptScreen.y));
}

void CColorPalettePage::OnMouseMove(UINT nFlags, CPoint point)
{
    (void)nFlags;
    const QPoint q = ToScreen(point);
    const POINT pt{q.x(), q.y()};
    if (!m_bDragging) {
        ShowEntryLabel(pt);
        return;
    }
    int g = -1, i = -1;
    // Over the cell being dragged the cursor keeps its last shape. Elsewhere it shows whether a
    // drop would do something, by the same two tests that OnLButtonUp makes.
    if (HitTest(pt, g, i) && g == m_nDragGroup && i == m_nDragIndex) return;
    int nTarget = 0;
    setCursor(OverTrash(pt) || StyleDropTarget(pt, nTarget) ? Qt::PointingHandCursor
                                                                          : Qt::ForbiddenCursor);
}

// Fixes the entry under the pointer as the dragged one and returns false, with the drag state
// untouched, if there is none. The mouse is not grabbed here, since the double click needs the
// indices but no drag.
bool CColorPalettePage::BeginDrag(CPoint point)
{
    const QPoint q = ToScreen(point);
    int g = -1, i = -1;
    if (!HitTest(POINT{q.x(), q.y()}, g, i)) return false;
    m_labelTimer.stop();
    setCursor(Qt::PointingHandCursor);
    m_nDragGroup = g, m_nDragIndex = i;
    m_bDragging = 1;
    return true;
}

void CColorPalettePage::OnLButtonDown(UINT nFlags, CPoint point)
{
    (void)nFlags;
    m_sbScroll.setFocus();
    if (!BeginDrag(point)) return;
    // With the grab, moves and the release reach this page even when the pointer is over the style
    // pane or the trash button.
    grabMouse();
    update();
    if (m_pPane != nullptr) m_pPane->OnUpdateCmdUI(nullptr);
}

void CColorPalettePage::EndDrag()
{
    m_bDragging = 0;
    m_nDragGroup = m_nDragIndex = -1;
    unsetCursor();
    update();
    if (m_pPane != nullptr) m_pPane->OnUpdateCmdUI(nullptr);
}

// The grab is given up only if this page holds it, so another widget's grab is left alone.
void CColorPalettePage::CancelDrag()
{
    if (QWidget::mouseGrabber() == this) releaseMouse();
    EndDrag();
}

void CColorPalettePage::OnLButtonUp(UINT nFlags, CPoint point)
{
    (void)nFlags;
    if (!m_bDragging) return;
    // The grab must end before the question box opens, or the page would keep taking the mouse
    // input meant for the box.
    if (QWidget::mouseGrabber() == this) releaseMouse();
    const QPoint q = ToScreen(point);
    const POINT pt{q.x(), q.y()};
    int g = -1, i = -1;
    int nTarget = 0;
    _CPP_PAGE* pPage = CurrentPage();
    // The indices were taken when the button went down, so they are checked again against the page
    // as it is now before an entry is removed by them.
    const bool bValid = pPage != nullptr && m_nDragGroup >= 0 &&
                        m_nDragGroup < static_cast<int>(pPage->groups.size()) && m_nDragIndex >= 0 &&
                        m_nDragIndex < static_cast<int>(pPage->groups[size_t(m_nDragGroup)].entries.size());
    // A window over the page takes the drop, whatever cell lies under it.
    const QWidget* pUnder = QApplication::widgetAt(q);
    const bool bOverPage = HitTest(pt, g, i) && (pUnder == nullptr || pUnder == this || isAncestorOf(pUnder));
    if (!bValid || bOverPage) {
        // Back onto the page: nothing.
    } else if (OverTrash(pt)) {
        if (AfxMessageBox(kDeleteQuestion, MB_OKCANCEL) == IDOK) {
            RemoveColorPaletteEntry(pPage->groups[size_t(m_nDragGroup)], m_nDragIndex);
            ResetLayout();
            SaveColorPaletteTable(*m_pPages);
        }
    } else if (StyleDropTarget(pt, nTarget)) {
        ApplyEntry(nTarget);
    }
    EndDrag();
}

// Works on the drag indices, so it has to be called before EndDrag sets them to -1. Returns 0
// without applying anything when the frame, the page or the entry is not there.
int CColorPalettePage::ApplyEntry(int nTarget)
{
    CMainFrame* pFrame = StyleFrame();
    const _CPP_PAGE* pPage = CurrentPage();
    if (pFrame == nullptr || pPage == nullptr || m_nDragGroup < 0 ||
        m_nDragGroup >= static_cast<int>(pPage->groups.size()) || m_nDragIndex < 0 ||
        m_nDragIndex >= static_cast<int>(pPage->groups[size_t(m_nDragGroup)].entries.size()))
        return 0;
    // A copy: applying may redraw the page, whose swatches live in the entry.
    const _CPP_DATA entry = pPage->groups[size_t(m_nDragGroup)].entries[size_t(m_nDragIndex)];
    return ApplyColorPaletteEntry(pFrame->m_wndStylePane, entry, nTarget);
}

void CColorPalettePage::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    (void)nFlags;
    // The drag state is borrowed to tell ApplyEntry which entry is meant and is cleared again
    // before returning. A button release that follows then finds no drag and does nothing.
    if (!BeginDrag(point)) return;
    CMainFrame* pFrame = StyleFrame();
    int nTarget = 0;
    if (pFrame != nullptr && GetStyleDoubleClickTarget(pFrame->m_wndStylePane, nTarget)) ApplyEntry(nTarget);
    if (QWidget::mouseGrabber() == this) releaseMouse();
    EndDrag();
}

void CColorPalettePage::contextMenuEvent(QContextMenuEvent* pEvent)
{
    pEvent->accept();
    const QPoint q = KwContextMenuPoint(*this, *pEvent);
    OnRButtonUp(POINT{q.x(), q.y()});
}

void CColorPalettePage::OnRButtonUp(POINT ptScreen)
{
    if (m_bDragging) return;
    // The pair is kept after the menu closes, because the commands chosen from it look up their
    // entry there. A click beside the entries clears it, which disables the entry commands and
    // sends new entries to the last group.
    if (!HitTest(ptScreen, m_nContextGroup, m_nContextIndex)) m_nContextGroup = m_nContextIndex = -1;
    CMenu menu;
    if (!menu.LoadMenu(kColorPaletteMenu)) return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup != nullptr) pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, this);
}

BOOL CColorPalettePage::OnMouseWheel(UINT nFlags, short zDelta, CPoint point)
{
    (void)nFlags, (void)point;
    const int nOld = m_sbScroll.GetScrollPos();
    // One wheel notch is 120 and moves one row; a delta of -240 moves two rows down. The position
    // is read back afterwards, so at either end of the range no repaint is asked for.
    m_sbScroll.SetScrollPos(nOld - zDelta / 120);
    m_sbScroll.update();
    if (m_sbScroll.GetScrollPos() != nOld) update();
    return TRUE;
}

void CColorPalettePage::OnScroll(UINT nCode)
{
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    m_sbScroll.GetScrollInfo(&si, SIF_ALL);
    const int nOld = si.nPos;
    m_sbScroll.SetScrollPos(ScrollCodePosition(si, nCode, si.nTrackPos).value_or(si.nPos));
    if (m_sbScroll.GetScrollPos() != nOld) update();
}

BOOL CColorPalettePage::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg == nullptr || (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN)) return FALSE;
    const auto nKey = static_cast<UINT>(pMsg->wParam);
    if (KwOfferKeyToFrame(nKey) > 0) return TRUE;
    // Enter and Escape never close the page.
    return pMsg->message == WM_KEYDOWN && (nKey == KW_VK_RETURN || nKey == kColorPaletteVkEscape) ? TRUE : FALSE;
}

// ---- entry editor ----

int CColorPalettePage::EditColorPaletteEntry(_CPP_DATA& e)
{
    switch (e.nKind) {
    case _CPP_DATA::KindColor: {
        // The entry holds GDI order and the dialog takes alpha, red, green, blue from the high
        // byte down. Red 255, green 128, blue 0 is 0x000080FF in the entry and 0xFFFF8000 here;
        // the way back drops the alpha.
        const DWORD cr = 0xFF000000u | DWORD(GetRValue(e.crColor)) << 16 | DWORD(GetGValue(e.crColor)) << 8 |
                         GetBValue(e.crColor);
        CCptDrawColorDialog dlg(cr, 1, this);
        if (dlg.DoModal() != IDOK) return 0;
        const DWORD c = dlg.GetColor();
        e.crColor = RGB(BYTE(c >> 16), BYTE(c >> 8), BYTE(c));
        break;
    }
    case _CPP_DATA::KindKey: {
        // The level travels in the alpha byte of white, so 128 is passed as 0x80FFFFFF and read
        // back from the top byte.
        CCptDrawColorDialog dlg(DWORD(e.nKey) << 24 | 0xFFFFFFu, 0, this);
        if (dlg.DoModal() != IDOK) return 0;
        e.nKey = BYTE(dlg.GetColor() >> 24);
        break;
    }
    case _CPP_DATA::KindGradient: {
        _KWK_BRUSH b = BrushOfKind(0);
        const _CPP_GRADIENT& g = e.gradient;
        b.nColorCnt = g.nCount;
        for (int i = 0; i < 16; ++i)
            b.color[i] = {255, g.point[i].r, g.point[i].g, g.point[i].b, g.point[i].nPos};
        b.nGradMode = g.nCenterMode, b.nGradXper = g.nCenterX, b.nGradYper = g.nCenterY;
        b.nGradPattern = g.nGradationKind;
        if (!EditFill<CGradationDialog>(b, this)) return 0;
        const _KWK_BRUSH& r = b;
        _CPP_GRADIENT& o = e.gradient;
        o.nCount = r.nColorCnt;
        for (int i = 0; i < 16; ++i)
            o.point[i] = {255, r.color[i].r, r.color[i].g, r.color[i].b, r.color[i].nPos};
        o.nCenterMode = r.nGradMode, o.nCenterX = BYTE(r.nGradXper), o.nCenterY = BYTE(r.nGradYper);
        o.nGradationKind = r.nGradPattern;
        break;
    }
    case _CPP_DATA::KindKeyGradient: {
        _KWK_BRUSH b = BrushOfKind(2);
        const _CPP_KEY_GRADIENT& k = e.keyGradient;
        // A single opaque white colour point goes with the key points, so the brush has a colour
        // for the key to act on.
        b.nColorCnt = 1;
        b.color[0] = {255, 255, 255, 255, 0};
        b.nKeyCnt = k.nCount;
        for (int i = 0; i < 16; ++i) b.key[i] = {k.point[i].nLevel, k.point[i].nPos};
        b.nKeyMode = k.nCenterMode, b.nKeyXper = k.nCenterX, b.nKeyYper = k.nCenterY;
        b.nKeyPattern = k.nGradationKind;
        if (!EditFill<CGradationDialog>(b, this)) return 0;
        const _KWK_BRUSH& r = b;
        _CPP_KEY_GRADIENT& o = e.keyGradient;
        // The dialog may come back with a brush of kind 0. The levels are then taken from the
        // alpha of its colour points, so a point with alpha 128 at position 50 becomes level 128
        // at 50. Otherwise the key points are read back as they were passed in.
        if (r.nKind == 0) {
            o.nCount = r.nColorCnt;
            for (int i = 0; i < 16; ++i) o.point[i] = {r.color[i].a, r.color[i].nPos};
            o.nCenterMode = r.nGradMode, o.nCenterX = BYTE(r.nGradXper), o.nCenterY = BYTE(r.nGradYper);
            o.nGradationKind = r.nGradPattern;
        } else {
            o.nCount = r.nKeyCnt;
            for (int i = 0; i < 16; ++i) o.point[i] = {r.key[i].nKey, r.key[i].nPos};
            o.nCenterMode = r.nKeyMode, o.nCenterX = BYTE(r.nKeyXper), o.nCenterY = BYTE(r.nKeyYper);
            o.nGradationKind = r.nKeyPattern;
        }
        break;
    }
    case _CPP_DATA::KindTexture: {
        _KWK_BRUSH b = BrushOfKind(1);
        const _CPP_TEXTURE& t = e.texture;
        std::copy(std::begin(t.szPath), std::end(t.szPath), b.szTextureFile);
        b.nTextureType = t.nPlacement;
        b.nTextureHsbH = t.nHue, b.nTextureHsbS = t.nSaturation, b.nTextureHsbB = t.nBrightness;
        b.nTextureKey = t.nTransparency;
        if (!EditFill<CTextureDialog>(b, this)) return 0;
        const _KWK_BRUSH& r = b;
        _CPP_TEXTURE& o = e.texture;
        // At most 260 characters are taken and the last of the 261 elements is set to zero, so the
        // stored path always ends within its array.
        std::copy(std::begin(r.szTextureFile), std::begin(r.szTextureFile) + 260, o.szPath);
        o.szPath[260] = u'\0';
        o.nPlacement = r.nTextureType;
        o.nHue = r.nTextureHsbH, o.nSaturation = r.nTextureHsbS, o.nBrightness = r.nTextureHsbB;
        o.nTransparency = r.nTextureKey;
        break;
    }
    default: return 0;
    }
    // The cached picture still shows the old data, and without this the next build would draw it
    // again.
    e.FreeSwatch();
    return 1;
}

// ---- commands ----

_CPP_DATA* CColorPalettePage::ContextEntry() const
{
    _CPP_PAGE* pPage = CurrentPage();
    if (pPage == nullptr || m_nContextGroup < 0 || m_nContextGroup >= static_cast<int>(pPage->groups.size()))
        return nullptr;
    auto& entries = pPage->groups[size_t(m_nContextGroup)].entries;
    if (m_nContextIndex < 0 || m_nContextIndex >= static_cast<int>(entries.size())) return nullptr;
    return &entries[size_t(m_nContextIndex)];
}

// Ends a change within the page: the view is built again and the table is saved to the registry
// profile. Changes to the set, order or names of pages go through Tabs instead.
void CColorPalettePage::Done()
{
    ResetLayout();
    if (m_pPages != nullptr) SaveColorPaletteTable(*m_pPages);
}

void CColorPalettePage::Tabs(int nSelect)
{
    if (m_pPane != nullptr) m_pPane->RebuildTabs(nSelect);
    if (m_pPages != nullptr) SaveColorPaletteTable(*m_pPages);
}

void CColorPalettePage::NewEntry(_CPP_DATA entry)
{
    _CPP_PAGE* pPage = CurrentPage();
    // The entry is edited before it joins the page, so a cancelled dialog leaves no trace there,
    // not even a new group.
    if (pPage == nullptr || EditColorPaletteEntry(entry) != 1) return;
    if (pPage->groups.empty()) AddColorPaletteGroup(*pPage);
    const bool bContext = ContextEntry() != nullptr;
    // The entry goes to the end of the group that was right-clicked, or of the last group if no
    // entry was hit.
    _CPP_GROUP_DATA& g = bContext ? pPage->groups[size_t(m_nContextGroup)] : pPage->groups.back();
    g.entries.push_back(std::move(entry));
    Done();
}

// Also the guard for OnPaletteCommand, which dereferences the page and the context entry on the
// strength of this answer. The commands that answer TRUE outright must therefore work without a
// current page.
BOOL CColorPalettePage::IsCommandEnabled(UINT nID) const
{
    const _CPP_PAGE* pPage = CurrentPage();
    const int nPages = m_pPages != nullptr ? static_cast<int>(m_pPages->size()) : 0;
    switch (nID) {
    case 37393:
    case 37394:
    case 37395: return pPage != nullptr && ContextEntry() != nullptr;
    case 37425:
    case 37441:
    case 37442:
    case 37443: return TRUE;
    // Moving a page needs a neighbour on that side. With three pages and the last one current
    // (index 2), 37427 is enabled and 37428 is not, as 2 < 2 fails.
    case 37427: return nPages > 1 && m_nCurrentPage >= 1 && pPage != nullptr;
    case 37428: return nPages > 1 && pPage != nullptr && m_nCurrentPage < nPages - 1;
    default: return pPage != nullptr;
    }
}

void CColorPalettePage::OnUpdatePaletteCommand(CCmdUI* pCmdUI) const
{
    const UINT nID = pCmdUI->m_nID;
    pCmdUI->Enable(IsCommandEnabled(nID));
    const _CPP_PAGE* pPage = CurrentPage();
    if (nID == 37409) pCmdUI->SetCheck(pPage != nullptr && pPage->nDisp == 1 ? 1 : 0);
    // The mark compares the width alone, so 37414 is marked for a width of 30. A size read from a
    // table that is not in the list marks none of them.
    if (nID >= 37410 && nID <= 37417)
        pCmdUI->SetRadio(pPage != nullptr && pPage->cx == s_anSwatchSizes[nID - 37410]);
}

BOOL CColorPalettePage::OnCmdMsg(UINT nID, int nCode, void* pExtra)
{
    if (nID < 37377 || nID > 37443) return CDialogEx::OnCmdMsg(nID, nCode, pExtra);
    if (nCode == CN_UPDATE_COMMAND_UI) {
        if (pExtra == nullptr) return FALSE;
        OnUpdatePaletteCommand(static_cast<CCmdUI*>(pExtra));
        return TRUE;
    }
    if (nCode != CN_COMMAND) return FALSE;
    // The message counts as handled even if the command is disabled; OnPaletteCommand then returns
    // without doing anything.
    OnPaletteCommand(nID);
    return TRUE;
}

void CColorPalettePage::OnPaletteCommand(UINT nID)
{
    if (m_pPages == nullptr || !IsCommandEnabled(nID)) return;
    CColorPalettePages& pages = *m_pPages;
    _CPP_PAGE* pPage = CurrentPage();
    const int nCurrent = static_cast<int>(m_nCurrentPage);
    auto askPageName = [this](const CString& strText, CString& strName) {
        CTextInput dlg(this);
        dlg.m_strComment = kPageNamePrompt;
        dlg.m_strText = strText;
        if (dlg.DoModal() != IDOK) return false;
        strName = dlg.m_strText;
        return true;
    };
    auto fileDialog = [this](BOOL bOpen, CString& strPath) {
        CCptDrawFileDialog dlg(bOpen, u".ccp", u"*.ccp", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ENABLESIZING,
                               kCcpFilter, this);
        if (const CCptDrawApp* pApp = GetCptDrawApp()) dlg.SetInitialDir(pApp->m_CptDrawIni.GetColorPaletteFolder());
        if (dlg.DoModal() != IDOK) return false;
        strPath = dlg.GetPathName();
        return true;
    };
    switch (nID) {
    case 37377: NewEntry(_CPP_DATA::NewColor(u"", 0xFFFFFF)); break;
    case 37378: NewEntry(_CPP_DATA::NewKey(u"", 255)); break;
    case 37379: NewEntry(_CPP_DATA::NewGradient(u"")); break;
    case 37380: NewEntry(_CPP_DATA::NewKeyGradient(u"")); break;
    case 37381: NewEntry(_CPP_DATA::NewTexture(u"")); break;
    case 37393:
        if (EditColorPaletteEntry(*ContextEntry()) == 1) Done();
        break;
    case 37394: {
        _CPP_DATA& e = *ContextEntry();
        CTextInput dlg(this);
        dlg.m_strComment = u"パレットの名前を入力してください。";
        dlg.m_strText = e.szName;
        if (dlg.DoModal() != IDOK) break;
        e.SetName(dlg.m_strText);
        Done();
        break;
    }
    case 37395:
        if (AfxMessageBox(kDeleteQuestion, MB_OKCANCEL) != IDOK) break;
        RemoveColorPaletteEntry(pPage->groups[size_t(m_nContextGroup)], m_nContextIndex);
        // After the removal another entry may sit at this index, so the pair is cleared to keep
        // the next command from acting on it.
        m_nContextGroup = m_nContextIndex = -1;
        Done();
        break;
    // An empty group takes no rows, so nothing has to be redrawn. Being the last group, it
    // receives the next new entry made without a context entry.
    case 37396: AddColorPaletteGroup(*pPage); break;
    case 37409:
        SetColorPalettePageView(pages, nCurrent, 1, 0, 0);
        Done();
        break;
    case 37425: {
        CString strName;
        if (!askPageName(CString(), strName)) break;
        _CPP_PAGE page;
        page.SetName(strName);
        page.cx = page.cy = 16;
        AddColorPaletteGroup(page);
        // Growing the vector can move the pages, after which pPage may no longer be valid; this
        // case does not use it again.
        pages.push_back(std::move(page));
        Tabs(static_cast<int>(pages.size()) - 1);
        break;
    }
    case 37426:
        if (AfxMessageBox(kDeleteQuestion, MB_OKCANCEL) != IDOK) break;
        RemoveColorPalettePage(pages, nCurrent);
        // The selection stays at the same index or steps back to the new last page: removing page
        // 2 of 0..2 selects 1. Removing the only page gives -1, the index for no page; the cast to
        // int keeps size() - 1 from wrapping.
        Tabs(std::min(nCurrent, static_cast<int>(pages.size()) - 1));
        break;
    case 37427:
        SwapColorPalettePages(pages, nCurrent, nCurrent - 1);
        // The selection moves with the page, so the same page stays in view after the swap.
        Tabs(nCurrent - 1);
        break;
    case 37428:
        SwapColorPalettePages(pages, nCurrent, nCurrent + 1);
        Tabs(nCurrent + 1);
        break;
    case 37429: {
        CString strName;
        if (!askPageName(CString(pPage->szName), strName)) break;
        pPage->SetName(strName);
        Tabs(nCurrent);
        break;
    }
    case 37441: {
        if (AfxMessageBox(u"カラーパレットを初期化しますか？", MB_OKCANCEL) != IDOK) break;
        const CCptDrawApp* pApp = GetCptDrawApp();
        const CString strInit = pApp != nullptr ? CString(pApp->m_CptDrawIni.GetColorPaletteInitFile()) : CString();
        LoadColorPaletteTable(pages, strInit.GetString());
        Tabs(nCurrent);
        break;
    }
    case 37442: {
        CString strPath;
        if (!fileDialog(TRUE, strPath)) break;
        // The file replaces the table in memory, and Tabs then saves it to the registry profile,
        // so it becomes the palette of the next run.
        LoadColorPaletteTable(pages, strPath.GetString());
        Tabs(nCurrent);
        break;
    }
    case 37443: {
        CString strPath;
        // Writes a copy to the chosen file; the view and the registry profile stay as they are.
        if (fileDialog(FALSE, strPath)) SaveColorPaletteTable(pages, strPath.GetString());
        break;
    }
    default:
        if (nID >= 37410 && nID <= 37417) {
            const int n = s_anSwatchSizes[nID - 37410];
            // The 0 leaves the title display as it is, while 37409 does the reverse and passes
            // zero sizes to keep the swatch size.
            SetColorPalettePageView(pages, nCurrent, 0, n, n);
            Done();
        }
        break;
    }
}
