#include "editor/view/CptDrawView.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawScrollBar.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/LayoutUnits.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/KWRound.h"
#include "raster/KWFrameBuffer.h"

namespace {

constexpr UINT kTimerCtrl = 213;
constexpr UINT SB_THUMBPOSITION_ = 4;
constexpr UINT SB_TOP_ = 6;
constexpr UINT SB_BOTTOM_ = 7;
constexpr UINT SB_ENDSCROLL_ = 8;
constexpr UINT MK_SHIFT_ = 0x4;
constexpr UINT MK_CONTROL_ = 0x8;

bool CtrlFromKeyboard() { return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier; }

DWORD TickFromClock()
{
    using namespace std::chrono;
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SendPreviewNowhere(int) {}

// A whole zoom (1, 2, 3, 4) reads as a bare percentage, any fractional one
// with two decimals.
CString ZoomText(double dZoom)
{
    CString str;
    if (dZoom == std::floor(dZoom)) str.Format(u"%d%%", static_cast<int>(dZoom * 100.0));
    else str.Format(u"%0.2f%%", dZoom * 100.0);
    return str;
}

} // namespace

void (*CCptDrawView::s_pfnSendPreviewToMonitor)(int) = SendPreviewNowhere;
bool (*CCptDrawView::s_pfnCtrlHeld)() = CtrlFromKeyboard;
DWORD (*CCptDrawView::s_pfnTickCount)() = TickFromClock;

// The framework makes a view without a creation message, so the controls
// of the status row are made here, where the window first exists.
CCptDrawView::CCptDrawView()
{
    m_nHandle = RoundHalfAway(3 * g_dScaleX);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    OnCreate();
}

CCptDrawView::~CCptDrawView()
{
    if (HWND hFrame = MainFrameHwnd()) PostMessage(hFrame, WM_VIEW_CLOSED, 0, 0);
    if (m_nQtTimer != 0) killTimer(m_nQtTimer);
    delete m_pStatusFont;
}

int CCptDrawView::OnCreate()
{
    if (CView::OnCreate() == -1) return -1;
    m_pStatusFont = new QFont(QStringLiteral("Meiryo UI"));
    m_pStatusFont->setPixelSize(RoundHalfAway(12 * g_dScaleY));
    m_pStatusFont->setWeight(QFont::Normal);

    const RECT rc0{0, 0, 0, 0};
    auto make = [&](auto* p, DWORD dwStyle, UINT nID) {
        p->Create(dwStyle | WS_CHILD | WS_VISIBLE, rc0, this, nID);
        p->setFont(*m_pStatusFont);
        return p;
    };
    m_pHScroll = make(new CCptDrawScrollBar(nullptr, SBS_HORZ), SBS_HORZ, 1011);
    m_pVScroll = make(new CCptDrawScrollBar(nullptr, SBS_VERT), SBS_VERT, 1012);
    m_pHScroll->SetNotifyHandler([this](CWnd*, UINT nCode) { OnHScroll(nCode); });
    m_pVScroll->SetNotifyHandler([this](CWnd*, UINT nCode) { OnVScroll(nCode); });

    auto label = [&](const char16_t* psz, UINT nID) {
        auto* p = make(new CCptDrawStatic(nullptr, SS_RIGHT), SS_RIGHT, nID);
        p->SetWindowText(psz);
        return p;
    };
    auto edit = [&](UINT nID) {
        auto* p = make(new CCptDrawEdit(nullptr, ES_AUTOHSCROLL), ES_AUTOHSCROLL | WS_BORDER, nID);
        p->ModifyStyleEx(0, WS_EX_RIGHT);
        return p;
    };
    m_pLabelW = label(u"W:", 1013);
    m_pEditW = edit(1014);
    m_pLabelH = label(u"H:", 1015);
    m_pEditH = edit(1016);
    m_pKeepAspect = make(new CCptDrawButton(nullptr, BS_AUTOCHECKBOX), BS_AUTOCHECKBOX, 1017);
    m_pKeepAspect->SetImagesWithText(21435, 21436);
    m_pPercent = make(new CCptDrawButton(nullptr, BS_AUTOCHECKBOX), BS_AUTOCHECKBOX, 1018);
    m_pPercent->SetWindowText(u"%");
    m_pPercent->SetImages(21443, 21444);
    m_pLabelX = label(u"X:", 1019);
    m_pEditX = edit(1020);
    m_pLabelY = label(u"Y:", 1021);
    m_pEditY = edit(1022);
    m_pPosPicture = make(new CCptDrawStatic(nullptr, SS_LEFT), SS_LEFT, 1023);
    m_pPosPicture->SetImages(21433, 0);
    m_pPosText = make(new CCptDrawStatic(nullptr, SS_CENTER), SS_CENTER, 1024);
    m_pPosText->m_crBack = RGB(60, 60, 60);
    m_pFormat = make(new CCptDrawStatic(nullptr, SS_LEFT), SS_LEFT, 1025);
    m_pFormat->SetImages(m_nFormatPng, m_nFormatPng);
    m_pLayerSize = make(new CCptDrawStatic(nullptr, SS_CENTER), SS_CENTER, 1026);
    m_pLayerSize->m_crBack = RGB(60, 60, 60);
    m_pZoom = make(new CCptDrawComboBox(nullptr, CBS_DROPDOWN), CBS_DROPDOWN, 1027);
    for (const char16_t* psz : {u"20 %", u"50 %", u"70 %", u"100 %", u"150 %", u"200 %", u"400 %"})
        m_pZoom->AddString(psz);
    return 0;
}

CWnd* CCptDrawView::GetStatusControl(UINT nID) const
{
    CWnd* const controls[] = {m_pHScroll, m_pVScroll, m_pLabelW, m_pEditW, m_pLabelH, m_pEditH,
                              m_pKeepAspect, m_pPercent, m_pLabelX, m_pEditX, m_pLabelY, m_pEditY,
                              m_pPosPicture, m_pPosText, m_pFormat, m_pLayerSize, m_pZoom};
    return nID >= 1011 && nID <= 1027 ? controls[nID - 1011] : nullptr;
}

ICptDrawViewDoc* CCptDrawView::GetViewDoc() const { return dynamic_cast<ICptDrawViewDoc*>(GetDocument()); }

CCptDrawCommand* CCptDrawView::GetCommand() const
{
    ICptDrawViewDoc* pDoc = GetViewDoc();
    return pDoc ? pDoc->GetViewCommand() : nullptr;
}

double CCptDrawView::GetZoom() const
{
    ICptDrawViewDoc* pDoc = GetViewDoc();
    return pDoc ? pDoc->GetZoom() : 1.0;
}

HWND CCptDrawView::MainFrameHwnd() const
{
    CWinAppEx* pApp = AfxGetApp();
    return pApp && pApp->m_pMainWnd ? pApp->m_pMainWnd->GetFrameHwnd() : nullptr;
}

// ---- display settings ----

void CCptDrawView::SetCheck1017(int n) { m_pKeepAspect->SetCheck(n); }
void CCptDrawView::SetCheck1018(int n) { m_pPercent->SetCheck(n); }

void CCptDrawView::SetMoveAmounts(int nSmall, int nMedium, int nLarge)
{
    m_nMoveSmall = nSmall;
    m_nMoveMedium = nMedium;
    m_nMoveLarge = nLarge;
}

int CCptDrawView::GetVideoType()
{
    CCptDrawCommand* pCmd = GetCommand();
    return pCmd ? pCmd->GetVideoType() : 2;
}

void CCptDrawView::SetAlign(int n0, int n1)
{
    if (ICptDrawViewDoc* pDoc = GetViewDoc()) pDoc->SetAlign(n0, n1);
}

double CCptDrawView::GetSafeArea(int i)
{
    ICptDrawViewDoc* pDoc = GetViewDoc();
    return pDoc ? pDoc->GetSafeArea(i) : 0.0;
}

void CCptDrawView::SetSafeArea(int i, double d)
{
    if (ICptDrawViewDoc* pDoc = GetViewDoc()) pDoc->SetSafeArea(i, d);
}

void CCptDrawView::SetModifiedFlag()
{
    if (CDocument* pDoc = GetDocument()) pDoc->SetModifiedFlag(TRUE);
}

void CCptDrawView::SetGridSizeX(int n)
{
    if (ICptDrawViewDoc* pDoc = GetViewDoc()) pDoc->SetGridSizeX(n);
}

void CCptDrawView::SetGridSizeY(int n)
{
    if (ICptDrawViewDoc* pDoc = GetViewDoc()) pDoc->SetGridSizeY(n);
}

void CCptDrawView::SetWorkAreaMode(int n)
{
    if (ICptDrawViewDoc* pDoc = GetViewDoc()) pDoc->SetWorkAreaMode(n);
}

// ---- start ----

void CCptDrawView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    ApplyDisplaySettingsToView(*this);
    if (HWND hFrame = MainFrameHwnd()) PostMessage(hFrame, WM_VIEW_READY, static_cast<WPARAM>(HINT_DOC_OPENED), 0);
    if (m_nQtTimer == 0) m_nQtTimer = startTimer(100);
}

// ---- geometry ----

namespace {

struct CWorkOffset {
    double ox = 0, oy = 0, bw = 0, bh = 0;
};

CWorkOffset WorkOffset(ICptDrawViewDoc* pDoc, CCptDrawCommand* pCmd)
{
    CWorkOffset w;
    if (pCmd == nullptr) return w;
    w.bw = pCmd->GetBaseWidth();
    w.bh = pCmd->GetBaseHeight();
    if (pDoc != nullptr && pDoc->GetWorkAreaMode()) {
        w.ox = w.bw / 2;
        w.oy = w.bh / 2;
    }
    return w;
}

} // namespace

double CCptDrawView::ViewToCanvasX(double p) const
{
    return p / GetZoom() - WorkOffset(GetViewDoc(), GetCommand()).ox;
}

double CCptDrawView::ViewToCanvasY(double p) const
{
    return p / GetZoom() - WorkOffset(GetViewDoc(), GetCommand()).oy;
}

tagDBLPOINT CCptDrawView::ClientToCanvasPoint(CPoint pt, BOOL bClamp, int* pInside) const
{
    if (pInside) *pInside = m_rcCanvas.PtInRect(pt) ? 1 : 0;
    const double dZoom = GetZoom();
    const CWorkOffset w = WorkOffset(GetViewDoc(), GetCommand());
    double x = (pt.x - m_rcCanvas.left) / dZoom - w.ox;
    double y = (pt.y - m_rcCanvas.top) / dZoom - w.oy;
    if (bClamp) {
        x = std::clamp(x, -w.ox, w.bw + w.ox);
        y = std::clamp(y, -w.oy, w.bh + w.oy);
    }
    x += m_pHScroll->GetScrollPos() / dZoom;
    y += m_pVScroll->GetScrollPos() / dZoom;
    return {x, y};
}

tagDBLPOINT CCptDrawView::ClientToCanvasPointOnGrid(CPoint pt) const
{
    tagDBLPOINT p = ClientToCanvasPoint(pt, TRUE);
    ICptDrawViewDoc* pDoc = GetViewDoc();
    if (m_nSnapGrid && pDoc != nullptr) {
        auto snap = [](double v, int nGrid) { return nGrid ? double(RoundHalfAway(v / nGrid)) * nGrid : v; };
        p.x = snap(p.x, pDoc->GetGridSizeX());
        p.y = snap(p.y, pDoc->GetGridSizeY());
    }
    return p;
}

tagDBLPOINT CCptDrawView::GetViewCentre() const
{
    SCROLLINFO h{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0}, v = h;
    m_pHScroll->GetScrollInfo(&h);
    m_pVScroll->GetScrollInfo(&v);
    const double x = (static_cast<int>(h.nPage) / 2 + h.nPos) / GetZoom() - WorkOffset(GetViewDoc(), GetCommand()).ox;
    const double y = ViewToCanvasY(static_cast<int>(v.nPage) / 2 + v.nPos);
    return {x, y};
}

CPoint CCptDrawView::CanvasToClientPoint(double x, double y) const
{
    const double dZoom = GetZoom();
    const CWorkOffset w = WorkOffset(GetViewDoc(), GetCommand());
    return CPoint(m_rcCanvas.left + RoundHalfAway((x + w.ox) * dZoom) - m_pHScroll->GetScrollPos(),
                  m_rcCanvas.top + RoundHalfAway((y + w.oy) * dZoom) - m_pVScroll->GetScrollPos());
}

int CCptDrawView::IsEditWindow(QWidget* pWnd)
{
    if (pWnd == nullptr) return 0;
    // Our edit fields are a Qt field inside the edit window; either counts.
    for (QWidget* p = pWnd; p != nullptr; p = p->parentWidget()) {
        if (dynamic_cast<CEdit*>(p) != nullptr) return 1;
        if (dynamic_cast<CCptDrawView*>(p) != nullptr) break;
    }
    return 0;
}

// ---- layout ----

void CCptDrawView::SetScrollBar(CCptDrawScrollBar* pBar, int nMin, int nMax, int nPage, int nPos)
{
    // The system bar keeps the position within the last full page.
    nPos = std::clamp(nPos, nMin, std::max(nMin, nMax - nPage + 1));
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, nMin, nMax, static_cast<UINT>(nPage), nPos, 0};
    pBar->SetScrollInfo(&si, TRUE);
}

void CCptDrawView::LayoutCanvas(int bKeepCentre)
{
    const int nBarV = GetSystemMetrics(SM_CYHSCROLL);   // width of the vertical bar
    const int nBarH = GetSystemMetrics(SM_CXVSCROLL);   // height of the horizontal bar
    const int u = g_nCellWidth, t = g_nRowHeight, gx = g_nGapX, gy = g_nGapY;
    RECT rcc;
    GetClientRect(&rcc);
    CRect rc(rcc);
    if (rc.Width() > nBarV) rc.right -= nBarV;
    if (rc.Height() > nBarH) rc.bottom -= t + nBarH;
    m_rcClient = rc;

    CCptDrawCommand* pCmd = GetCommand();
    ICptDrawViewDoc* pDoc = GetViewDoc();
    const double dZoom = GetZoom();
    const int bWork = pDoc ? pDoc->GetWorkAreaMode() : 0;
    const double bw = pCmd ? pCmd->GetBaseWidth() : 0, bh = pCmd ? pCmd->GetBaseHeight() : 0;
    CLayer* pLayer = pCmd ? pCmd->GetLayerCtrl()->GetActiveLayerPtr() : nullptr;
    const double lw = pLayer ? pLayer->GetWidth() : bw, lh = pLayer ? pLayer->GetHeight() : bh;
    const int W = RoundHalfAway((bWork ? 2 * bw : bw) * dZoom);
    const int H = RoundHalfAway((bWork ? 2 * bh : bh) * dZoom);
    const int LW = RoundHalfAway((lw + (bWork ? bw : 0)) * dZoom);
    const int LH = RoundHalfAway((lh + (bWork ? bh : 0)) * dZoom);

    const int cw = std::min(rc.Width(), W), ch = std::min(rc.Height(), H);
    m_rcCanvas.left = (rc.Width() - cw) / 2;
    m_rcCanvas.top = (rc.Height() - ch) / 2;
    m_rcCanvas.right = m_rcCanvas.left + cw;
    m_rcCanvas.bottom = m_rcCanvas.top + ch;

    SCROLLINFO oh{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0}, ov = oh;
    m_pHScroll->GetScrollInfo(&oh);
    m_pVScroll->GetScrollInfo(&ov);
    int nPosH, nPosV;
    if (bKeepCentre) {
        nPosH = static_cast<int>(std::trunc((oh.nPage * 0.5 + oh.nPos) / m_dLayoutZoom * dZoom - cw / 2));
        nPosV = static_cast<int>(std::trunc((ov.nPage * 0.5 + ov.nPos) / m_dLayoutZoom * dZoom - ch / 2));
    } else {
        nPosH = (W - cw) / 2;
        nPosV = (H - ch) / 2;
    }
    m_dLayoutZoom = dZoom;

    // The status row.
    const int y = rc.bottom + gy + nBarH, hCtl = t - 2 * gy;
    auto place = [&](CWnd* p, int x, int w, int h = -1) { p->setGeometry(x, y, w, h < 0 ? hCtl : h); };
    place(m_pLabelW, 0, u);
    place(m_pEditW, u, 2 * u);
    place(m_pKeepAspect, 3 * u, u);
    place(m_pLabelH, 4 * u, u);
    place(m_pEditH, 5 * u, 2 * u);
    place(m_pPercent, 7 * u, u);
    place(m_pLabelX, 8 * u, u);
    place(m_pEditX, 9 * u, 2 * u);
    place(m_pLabelY, 11 * u, u);
    place(m_pEditY, 12 * u, 2 * u);
    const int L = std::max(14 * u, rc.right + nBarV - 13 * u - 2 * gx);
    place(m_pPosPicture, L, u);
    place(m_pPosText, L + u, 4 * u);
    place(m_pFormat, L + 5 * u, u);
    place(m_pLayerSize, L + 6 * u, 4 * u);
    // The combo box is as tall as its closed field; the list height is its
    // own.
    m_pZoom->setGeometry(L + 10 * u + gx, y - gy, 3 * u, t);

    m_pHScroll->setGeometry(rc.left, rc.bottom, rc.Width(), nBarH);
    m_pVScroll->setGeometry(rc.right, rc.top, nBarV, rc.Height());
    SetScrollBar(m_pHScroll, 0, LW - 1, cw, nPosH);
    SetScrollBar(m_pVScroll, 0, LH - 1, ch, nPosV);
    m_pHScroll->EnableWindow(rc.Width() < LW);
    m_pVScroll->EnableWindow(rc.Height() < LH);

    CString str;
    if (pLayer) str.Format(u"%d,%d", RoundHalfAway(pLayer->GetWidth()), RoundHalfAway(pLayer->GetHeight()));
    m_pLayerSize->SetWindowText(str);
    if (QLineEdit* pEdit = m_pZoom->GetEditField()) pEdit->setText(QString::fromUtf16(ZoomText(dZoom).GetString()));
    m_pZoom->SetWindowText(ZoomText(dZoom));

    UpdateCaret();
    Invalidate(TRUE);
    m_pHScroll->Invalidate(TRUE);
    m_pVScroll->Invalidate(TRUE);
}

// The caret and the input method belong to the keyboard part; until it is
// in, the view only keeps the text edit mode current.
void CCptDrawView::UpdateCaret()
{
    CCptDrawCommand* pCmd = GetCommand();
    m_nTextEditMode = 0;
    if (pCmd == nullptr) return;
    CCptDrawObject* pObject = pCmd->GetLayerCtrl()->GetOneActiveObject();
    if (pObject != nullptr && pObject->GetType() == 1 && static_cast<CCptDrawText*>(pObject)->GetEdit() != 0)
        m_nTextEditMode = 1;
}

// ---- painting ----

BOOL CCptDrawView::OnEraseBkgnd(CDC* pDC)
{
    const COLORREF crSurround = RGB(40, 40, 40), crLine = RGB(20, 20, 20);
    const CRect& c = m_rcCanvas;
    const CRect& r = m_rcClient;
    pDC->FillSolidRect(r.left, r.top, r.Width(), c.top - r.top, crSurround);
    pDC->FillSolidRect(r.left, c.bottom, r.Width(), r.bottom - c.bottom, crSurround);
    pDC->FillSolidRect(r.left, c.top, c.left - r.left, c.Height(), crSurround);
    pDC->FillSolidRect(c.right, c.top, r.right - c.right, c.Height(), crSurround);
    if (c.top > r.top) pDC->FillSolidRect(c.left - 1, c.top - 1, c.Width() + 2, 1, crLine);
    if (c.bottom < r.bottom) pDC->FillSolidRect(c.left - 1, c.bottom, c.Width() + 2, 1, crLine);
    if (c.left > r.left) pDC->FillSolidRect(c.left - 1, c.top - 1, 1, c.Height() + 2, crLine);
    if (c.right < r.right) pDC->FillSolidRect(c.right, c.top - 1, 1, c.Height() + 2, crLine);
    const int nBarV = GetSystemMetrics(SM_CYHSCROLL), nBarH = GetSystemMetrics(SM_CXVSCROLL);
    pDC->FillSolidRect(r.right, r.bottom, nBarV, nBarH, crSurround);
    pDC->FillSolidRect(r.left, r.bottom + nBarH, r.Width() + nBarV, g_nRowHeight, RGB(85, 85, 85));
    return TRUE;
}

void CCptDrawView::PaintCanvas(CDC& dc)
{
    ICptDrawViewDoc* pDoc = GetViewDoc();
    CCptDrawCommand* pCmd = GetCommand();
    const double dZoom = GetZoom();
    const int x0 = RoundHalfAway(ViewToCanvasX(m_pHScroll->GetScrollPos()));
    const int y0 = RoundHalfAway(ViewToCanvasY(m_pVScroll->GetScrollPos()));
    const int cw = dc.GetWidth(), ch = dc.GetHeight();
    if (pDoc == nullptr || pCmd == nullptr) return;
    const int bChanged = pCmd->GetLayerCtrl()->GetInvalidate();
    CKWFrameBuffer* pFb =
        pDoc->GetDisplayImage(x0, y0, RoundHalfAway(cw / dZoom), RoundHalfAway(ch / dZoom), cw, ch);
    if (pFb != nullptr && !pFb->IsBuffer()) {
        const CSize size = pFb->GetWH();
        // The engine's pixels are shown as a device-independent bitmap is:
        // colours only, the key ignored; no copy is made to wrap them.
        const QImage picture(static_cast<const uchar*>(pFb->GetBufferByte()), size.cx, size.cy, size.cx * 4,
                             QImage::Format_RGB32);
        QPainter p(dc.GetImage());
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QRect(0, 0, cw, ch), picture);
    }
    if (bChanged) s_pfnSendPreviewToMonitor(0);

    DrawSlideFrames(&dc, x0, y0);
    DrawObjectFrames(&dc, x0, y0);
    if (!DrawDragPreview(&dc, x0, y0)) {
        if (m_nTextEditMode) DrawTextEditMarks(&dc, x0, y0);
        else DrawSelectionMarks(&dc, x0, y0, 0, 0);
    }
}

void CCptDrawView::OnPaint()
{
    CPaintDC dc(this);
    OnEraseBkgnd(&dc);
    const int cw = m_rcCanvas.Width(), ch = m_rcCanvas.Height();
    if (cw <= 0 || ch <= 0) return;
    CDC mem(cw, ch);
    PaintCanvas(mem);
    dc.BitBlt(m_rcCanvas.left, m_rcCanvas.top, cw, ch, &mem, 0, 0);
    m_pLastCanvas = std::make_unique<QImage>(*mem.GetImage());
}

// ---- hints ----

void CCptDrawView::OnUpdate(CView*, LPARAM lHint, CCmdTarget*)
{
    switch (lHint) {
    case HINT_DOC_OPENED:
    case HINT_DRAWING_REPLACED:
        LayoutCanvas(0);
        UpdateSizeFields();
        UpdateFormatIcon();
        break;
    case HINT_DOC_SAVED:
    case HINT_AUTOTEXT_APPLIED:
        LayoutCanvas(1);
        UpdateCaret();
        UpdateSizeFields();
        UpdateFormatIcon();
        break;
    case HINT_LAYER_SELECTED:
        LayoutCanvas(1);
        UpdateCaret();
        UpdateSizeFields();
        break;
    case HINT_SELECTION_CHANGED:
    case HINT_LAYERS_CHANGED:
    case HINT_PROPERTIES_CHANGED:
        UpdateCaret();
        UpdateSizeFields();
        break;
    case HINT_OBJECTS_ADDED:
    case HINT_EDIT_COMMAND:
        LayoutCanvas(1);
        break;
    default:
        break;
    }
    Invalidate(FALSE);
    if (HWND hFrame = MainFrameHwnd()) SendMessage(hFrame, WM_VIEW_READY, static_cast<WPARAM>(lHint), 0);
}

// ---- scrolling, wheel, timer, focus ----

void CCptDrawView::ScrollBy(CCptDrawScrollBar* pBar, UINT nSBCode)
{
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    pBar->GetScrollInfo(&si);
    const int nLine = RoundHalfAway(m_nMoveLarge * GetZoom());
    int nPos = si.nPos;
    switch (nSBCode) {
    case SB_LINEUP: nPos -= nLine; break;
    case SB_LINEDOWN: nPos += nLine; break;
    case SB_PAGEUP: nPos -= static_cast<int>(si.nPage); break;
    case SB_PAGEDOWN: nPos += static_cast<int>(si.nPage); break;
    case SB_TOP_: nPos = si.nMin; break;
    case SB_BOTTOM_: nPos = si.nMax; break;
    case SB_THUMBPOSITION_:
    case SB_THUMBTRACK: nPos = si.nTrackPos; break;
    case SB_ENDSCROLL_:
    default: break;
    }
    SetScrollBar(pBar, si.nMin, si.nMax, static_cast<int>(si.nPage), nPos);
    pBar->Invalidate(TRUE);
    Invalidate(TRUE);
    UpdateCaret();
}

void CCptDrawView::OnHScroll(UINT nSBCode) { ScrollBy(m_pHScroll, nSBCode); }
void CCptDrawView::OnVScroll(UINT nSBCode) { ScrollBy(m_pVScroll, nSBCode); }

void CCptDrawView::wheelEvent(QWheelEvent* pEvent)
{
    UINT nFlags = 0;
    if (pEvent->modifiers() & Qt::ControlModifier) nFlags |= MK_CONTROL_;
    if (pEvent->modifiers() & Qt::ShiftModifier) nFlags |= MK_SHIFT_;
    const QPoint q = pEvent->position().toPoint();
    const int nDelta = pEvent->angleDelta().y() != 0 ? pEvent->angleDelta().y() : pEvent->angleDelta().x();
    OnMouseWheel(nFlags, static_cast<short>(std::clamp(nDelta, -32768, 32767)), CPoint(q.x(), q.y()));
}

BOOL CCptDrawView::OnMouseWheel(UINT nFlags, short zDelta, CPoint)
{
    ICptDrawViewDoc* pDoc = GetViewDoc();
    if (pDoc == nullptr) return TRUE;
    if (nFlags & MK_CONTROL_) {
        pDoc->SetZoom(pDoc->GetZoom() + zDelta * 0.1 / 120);
        LayoutCanvas(1);
        return TRUE;
    }
    CCptDrawScrollBar* pBar = (nFlags & MK_SHIFT_) ? m_pHScroll : m_pVScroll;
    if (!pBar->IsWindowEnabled()) return TRUE;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    pBar->GetScrollInfo(&si);
    const int nStep = static_cast<int>(std::trunc(zDelta * double(m_nMoveLarge) / 120));
    SetScrollBar(pBar, si.nMin, si.nMax, static_cast<int>(si.nPage), si.nPos - RoundHalfAway(nStep * GetZoom()));
    if (pBar->GetScrollPos() != si.nPos) {
        pBar->Invalidate(FALSE);
        Invalidate(TRUE);
        UpdateCaret();
    }
    return TRUE;
}

void CCptDrawView::timerEvent(QTimerEvent* pEvent)
{
    if (pEvent->timerId() == m_nQtTimer) OnTimer(kTimerCtrl);
    else CView::timerEvent(pEvent);
}

void CCptDrawView::OnTimer(UINT nIDEvent)
{
    if (nIDEvent != kTimerCtrl) return;
    const int nCtrl = s_pfnCtrlHeld() ? 1 : 0;
    if (m_nLastCtrl >= 0 && nCtrl != m_nLastCtrl) Invalidate(FALSE);
    m_nLastCtrl = nCtrl;
}

void CCptDrawView::resizeEvent(QResizeEvent* pEvent)
{
    CView::resizeEvent(pEvent);
    OnSize();
}

void CCptDrawView::OnSize() { LayoutCanvas(1); }

void CCptDrawView::OnSetFocus()
{
    CView::OnSetFocus();
    UpdateCaret();
}

void CCptDrawView::OnKillFocus()
{
    CView::OnKillFocus();
    UpdateCaret();
}

void CCptDrawView::OnActivate(UINT nState)
{
    if (nState == 1) setFocus(Qt::ActiveWindowFocusReason);   // WA_ACTIVE
}

bool CCptDrawView::event(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::WindowActivate) OnActivate(1);
    return CView::event(pEvent);
}

COLORREF CCptDrawView::OnCtlColor(CDC* pDC, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_EDIT && nCtlColor != CTLCOLOR_LISTBOX) return 0xFFFFFFFF;
    pDC->SetBkColor(RGB(60, 60, 60));
    pDC->SetTextColor(RGB(255, 255, 255));
    return RGB(60, 60, 60);
}
