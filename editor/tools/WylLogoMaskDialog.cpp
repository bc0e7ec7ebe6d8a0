#include "editor/tools/WylLogoMaskDialog.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawScrollBar.h"
#include "editor/controls/ScrollCodes.h"
#include "editor/view/ToolCursor.h"
#include "engine/primitives/KWRound.h"

namespace {

constexpr UINT IDC_LM_CANVAS = 9550;
constexpr UINT IDC_LM_HSCROLL = 9551;
constexpr UINT IDC_LM_VSCROLL = 9552;
constexpr UINT IDC_LM_ZOOM_IN = 9553;
constexpr UINT IDC_LM_ZOOM_OUT = 9554;
constexpr UINT IDC_LM_ARROW = 9561;
constexpr UINT s_nLmCursorRect = 406;
constexpr UINT s_nLmCursorPolygon = 412;
constexpr DWORD kLmShown = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr DWORD kLmPushRadio = kLmShown | BS_RADIOBUTTON | BS_PUSHLIKE;
// Half the side of a vertex's square and of its hit box.
constexpr int s_nLmVertex = 3;

// The mode buttons, then the background buttons with their colours.
struct CLmColour {
    UINT nID;
    const char16_t* pszText;
    DWORD dwColor;
};
constexpr CLmColour s_lmColours[] = {
    {9557, u"灰", 0xFFA0A0A0}, {9555, u"黒", 0xFF000000}, {9556, u"白", 0xFFFFFFFF},
    {9558, u"赤", 0xFFFF0000}, {9560, u"緑", 0xFF00FF00}, {9559, u"青", 0xFF0000FF},
};
constexpr const char16_t* s_pszLmModes[] = {u"矢印", u"四角", u"多角形", u"ゴミ箱"};

QPolygon LmOutline(const LOGO_MASK_AREA& a, const CWylLogoMaskDialog& dlg, bool bLogo, QPoint origin)
{
    QPolygon poly;
    const int n = std::clamp(a.nCount, 0, CWylLogoMaskDialog::kMaxPoints);
    for (int i = 0; i < n; ++i) {
        const CPoint p = bLogo ? dlg.LogoToScreen(a.pt[i])
                               : CPoint(RoundHalfAway(a.pt[i].x), RoundHalfAway(a.pt[i].y));
        poly << QPoint(p.x, p.y) - origin;
    }
    return poly;
}

} // namespace

CWylLogoMaskDialog::CWylLogoMaskDialog(QWidget* pParent)
    : CKwTemplateDialog(309, CSize(372, 226), u"Meiryo UI", 9, pParent)
{
    setWindowTitle(QStringLiteral("ロゴエッジマスク"));
}

CWylLogoMaskDialog::~CWylLogoMaskDialog() = default;

CCptDrawScrollBar& CWylLogoMaskDialog::Bar(bool bVertical) const { return *m_pBars[bVertical ? 1 : 0]; }

BOOL CWylLogoMaskDialog::OnInitDialog()
{
    std::vector<KwDlgItem> items = {{IDC_LM_CANVAS, u"STATIC", nullptr, WS_CHILD, 7, 7, 300, 200}};
    for (int m = 0; m < 4; ++m)
        items.push_back({IDC_LM_ARROW + static_cast<UINT>(m), u"BUTTON", s_pszLmModes[m], kLmPushRadio, 318,
                         7 + 16 * m, 47, 14});
    items.push_back({IDC_LM_ZOOM_IN, u"BUTTON", u"拡大", kLmShown | BS_PUSHBUTTON, 318, 75, 47, 14});
    items.push_back({IDC_LM_ZOOM_OUT, u"BUTTON", u"縮小", kLmShown | BS_PUSHBUTTON, 318, 91, 47, 14});
    for (size_t c = 0; c < std::size(s_lmColours); ++c)
        items.push_back({s_lmColours[c].nID, u"BUTTON", s_lmColours[c].pszText, kLmPushRadio,
                         318 + 24 * static_cast<int>(c % 2), 111 + 16 * static_cast<int>(c / 2), 23, 14});
    items.push_back({IDOK, u"BUTTON", u"OK", kLmShown | BS_DEFPUSHBUTTON, 318, 176, 47, 14});
    items.push_back({IDCANCEL, u"BUTTON", u"ｷｬﾝｾﾙ", kLmShown | BS_PUSHBUTTON, 318, 192, 47, 14});
    CreateItems(items);
    CKwTemplateDialog::OnInitDialog();

    CWnd* pCanvas = GetDlgItem(static_cast<int>(IDC_LM_CANVAS));
    const QRect g = pCanvas->geometry();
    m_rcCanvas = CRect(g.x(), g.y(), g.x() + g.width(), g.y() + g.height());
    for (int v = 0; v < 2; ++v) {
        auto& pBar = m_pBars[v];
        pBar = std::make_unique<CCptDrawScrollBar>(this, v != 0 ? SBS_VERT : SBS_HORZ);
        pBar->SetDlgCtrlID(static_cast<int>(v != 0 ? IDC_LM_VSCROLL : IDC_LM_HSCROLL));
        PlaceItem(pBar.get(), v != 0 ? RECT{307, 7, 315, 207} : RECT{7, 207, 307, 215});
        pBar->SetNotifyHandler([this, p = pBar.get()](CWnd*, UINT nCode) { OnScroll(p, nCode); });
        pBar->show();
    }
    SetMode(ModeArrow);
    SetBackground(m_dwBack);
    SetDefID(IDOK);
    if (m_pLogo != nullptr) m_aBackup = m_pLogo->GetLogoMask();
    RescaleLogo();
    ComposeCanvas();
    update();
    return TRUE;
}

BOOL CWylLogoMaskDialog::OnCommand(UINT nID)
{
    if (nID >= IDC_LM_ARROW && nID < IDC_LM_ARROW + 4) {
        SetMode(static_cast<int>(nID - IDC_LM_ARROW));
        return TRUE;
    }
    if (nID == IDC_LM_ZOOM_IN || nID == IDC_LM_ZOOM_OUT) {
        const int nStep = nID == IDC_LM_ZOOM_IN ? kZoomStep : -kZoomStep;
        m_nZoom = std::clamp(m_nZoom + nStep, kZoomMin, kZoomMax);
        RescaleLogo();
        ComposeCanvas();
        update();
        return TRUE;
    }
    for (const CLmColour& c : s_lmColours) {
        if (c.nID != nID) continue;
        SetBackground(c.dwColor);
        ComposeCanvas();
        update();
        return TRUE;
    }
    return CKwTemplateDialog::OnCommand(nID);
}

void CWylLogoMaskDialog::SetMode(int nMode)
{
    m_nMode = nMode;
    for (int m = 0; m < 4; ++m)
        if (auto* pButton = dynamic_cast<CButton*>(GetDlgItem(static_cast<int>(IDC_LM_ARROW) + m)))
            pButton->SetCheck(m == nMode ? BST_CHECKED : BST_UNCHECKED);
    update();
}

void CWylLogoMaskDialog::SetBackground(DWORD dwColor)
{
    m_dwBack = dwColor;
    for (const CLmColour& c : s_lmColours)
        if (auto* pButton = dynamic_cast<CButton*>(GetDlgItem(static_cast<int>(c.nID))))
            pButton->SetCheck(c.dwColor == dwColor ? BST_CHECKED : BST_UNCHECKED);
}

void CWylLogoMaskDialog::OnCancel()
{
    if (m_pLogo != nullptr) {
        m_pLogo->GetLogoMask() = m_aBackup;
        m_pLogo->Create();
    }
    CKwTemplateDialog::OnCancel();
}

// ---- Coordinates ----------------------------------------------------------------

CPoint CWylLogoMaskDialog::Placement() const
{
    const LONG cw = m_rcCanvas.Width(), ch = m_rcCanvas.Height();
    const LONG sw = m_fbScaled.GetWidth(), sh = m_fbScaled.GetHeight();
    const LONG dx = sw < cw ? (cw - sw) >> 1 : -Bar(false).GetScrollPos();
    const LONG dy = sh < ch ? (ch - sh) >> 1 : -Bar(true).GetScrollPos();
    return CPoint(dx, dy);
}

CPoint CWylLogoMaskDialog::LogoToScreen(const tagDBLPOINT& pt) const
{
    int ox = 0, oy = 0;
    if (m_pLogo != nullptr) m_pLogo->CalcLogoEdgeOffset(ox, oy);
    const CPoint d = Placement();
    const int x = RoundHalfAway((ox + pt.x) * m_nZoom / 100.0 + d.x);
    const int y = RoundHalfAway((oy + pt.y) * m_nZoom / 100.0 + d.y);
    return CPoint(x + m_rcCanvas.left, y + m_rcCanvas.top);
}

tagDBLPOINT CWylLogoMaskDialog::ScreenToLogo(CPoint pt) const
{
    int ox = 0, oy = 0;
    if (m_pLogo != nullptr) m_pLogo->CalcLogoEdgeOffset(ox, oy);
    const CPoint d = Placement();
    const double X = pt.x - m_rcCanvas.left - d.x, Y = pt.y - m_rcCanvas.top - d.y;
    return {X * 100.0 / m_nZoom - ox, Y * 100.0 / m_nZoom - oy};
}

bool CWylLogoMaskDialog::HitVertex(CPoint pt, int& nArea, int& nVertex) const
{
    if (!m_rcCanvas.PtInRect(pt) || m_pLogo == nullptr) return false;
    const std::vector<LOGO_MASK_AREA>& areas = m_pLogo->GetLogoMask();
    for (size_t a = 0; a < areas.size(); ++a) {
        const int n = std::clamp(areas[a].nCount, 0, kMaxPoints);
        for (int v = 0; v < n; ++v) {
            const CPoint p = LogoToScreen(areas[a].pt[v]);
            if (p.x - s_nLmVertex <= pt.x && pt.x < p.x + s_nLmVertex && p.y - s_nLmVertex <= pt.y &&
                pt.y < p.y + s_nLmVertex) {
                nArea = static_cast<int>(a);
                nVertex = v;
                return true;
            }
        }
    }
    return false;
}

LOGO_MASK_AREA CWylLogoMaskDialog::MakeRectArea(CPoint a, CPoint b)
{
    const double l = std::min(a.x, b.x), r = std::max(a.x, b.x), t = std::min(a.y, b.y), bt = std::max(a.y, b.y);
    LOGO_MASK_AREA area {};
    area.nKind = 1;
    area.nCount = 4;
    area.pt[0] = {l, t};
    area.pt[1] = {l, bt};
    area.pt[2] = {r, bt};
    area.pt[3] = {r, t};
    return area;
}

// ---- Pictures --------------------------------------------------------------------

void CWylLogoMaskDialog::RescaleLogo()
{
    if (m_pLogo == nullptr) return;
    CKWFrameBuffer* pPicture = m_pLogo->GetFrameBuffer();
    const LONG w = pPicture != nullptr ? pPicture->GetWidth() : 0, h = pPicture != nullptr ? pPicture->GetHeight() : 0;
    const LONG sw = RoundHalfAway(m_nZoom * static_cast<double>(w) / 100.0);
    const LONG sh = RoundHalfAway(m_nZoom * static_cast<double>(h) / 100.0);
    m_fbScaled.DeleteFrameBuffer();
    if (sw > 0 && sh > 0) pPicture->SizeChange(&m_fbScaled, sw, sh);
    const LONG cw = m_rcCanvas.Width(), ch = m_rcCanvas.Height();
    const struct { bool bVertical; LONG nSize, nCanvas; } bars[] = {{false, sw, cw}, {true, sh, ch}};
    for (const auto& b : bars) {
        SCROLLINFO si {};
        Bar(b.bVertical).GetScrollInfo(&si);
        si.fMask = SIF_ALL;
        si.nMin = 0;
        si.nMax = std::max<LONG>(b.nSize - 1, 0);
        si.nPage = static_cast<UINT>(std::max<LONG>(std::min(b.nCanvas, b.nSize), 0));
        // The bar holds the position within its new range.
        si.nPos = std::clamp(si.nPos, 0, std::max(0, si.nMax - static_cast<int>(si.nPage) + 1));
        Bar(b.bVertical).SetScrollInfo(&si);
    }
}

void CWylLogoMaskDialog::ComposeCanvas()
{
    m_fbCanvas.DeleteFrameBuffer();
    if (m_fbCanvas.CreateFrameBuffer(m_rcCanvas.Width(), m_rcCanvas.Height(), 0) != 0) return;
    m_fbCanvas.ClearCol(m_dwBack);
    if (m_fbScaled.GetWidth() <= 0) return;
    const CPoint d = Placement();
    m_fbCanvas.FbCopy(&m_fbScaled, 0, 0, m_fbScaled.GetWidth(), m_fbScaled.GetHeight(), d.x, d.y, 1);
}

void CWylLogoMaskDialog::OnScroll(CCptDrawScrollBar* pBar, UINT nCode)
{
    SCROLLINFO si {};
    pBar->GetScrollInfo(&si);
    pBar->SetScrollPos(ScrollCodePosition(si, nCode, si.nTrackPos).value_or(si.nPos));
    ComposeCanvas();
    update();
}

void CWylLogoMaskDialog::Render()
{
    if (m_pLogo != nullptr) m_pLogo->Create();
    RescaleLogo();
    ComposeCanvas();
}

bool CWylLogoMaskDialog::EditShape(LOGO_MASK_AREA& shape) const
{
    if (!m_bDragging) return false;
    if (m_nMode == ModeRect || m_nMode == ModePolygon) {
        shape = m_shape;
        return true;
    }
    if (m_nMode != ModeArrow || m_pLogo == nullptr || m_nSelArea < 0 ||
        m_nSelArea >= static_cast<int>(m_pLogo->GetLogoMask().size()))
        return false;
    const LOGO_MASK_AREA& area = m_pLogo->GetLogoMask()[static_cast<size_t>(m_nSelArea)];
    shape = area;
    shape.nCount = std::clamp(shape.nCount, 0, kMaxPoints);
    for (int i = 0; i < shape.nCount; ++i) {
        const CPoint p = LogoToScreen(area.pt[i]);
        shape.pt[i] = {static_cast<double>(p.x), static_cast<double>(p.y)};
    }
    if (area.nKind == 1 && shape.nCount == 4) {
        const tagDBLPOINT& o = shape.pt[(m_nSelVertex + 2) % 4];
        shape = MakeRectArea(m_ptAnchor, CPoint(RoundHalfAway(o.x), RoundHalfAway(o.y)));
    } else if (m_nSelVertex >= 0 && m_nSelVertex < shape.nCount) {
        shape.pt[m_nSelVertex] = {static_cast<double>(m_ptAnchor.x), static_cast<double>(m_ptAnchor.y)};
    }
    return true;
}

void CWylLogoMaskDialog::OnPaint()
{
    CKwTemplateDialog::OnPaint();
    QImage canvas(m_rcCanvas.Width(), m_rcCanvas.Height(), QImage::Format_ARGB32);
    canvas.fill(Qt::black);
    if (m_fbCanvas.GetWidth() == static_cast<DWORD>(canvas.width()) &&
        m_fbCanvas.GetHeight() == static_cast<DWORD>(canvas.height()) && !canvas.isNull()) {
        for (int y = 0; y < canvas.height(); ++y)
            std::copy_n(m_fbCanvas.GetBufferDWord() + static_cast<size_t>(y) * canvas.width(), canvas.width(),
                        reinterpret_cast<DWORD*>(canvas.scanLine(y)));
    }
    {
        QPainter p(&canvas);
        p.setBackgroundMode(Qt::OpaqueMode);
        p.setBackground(Qt::white);
        p.setBrush(Qt::NoBrush);
        const QPoint origin(m_rcCanvas.left, m_rcCanvas.top);
        DrawAreas(p, origin);
        if (!DrawEditShape(p, origin) && (m_nMode == ModeArrow || m_nMode == ModeTrash) && m_pLogo != nullptr) {
            for (const LOGO_MASK_AREA& a : m_pLogo->GetLogoMask()) {
                const int n = std::clamp(a.nCount, 0, kMaxPoints);
                for (int i = 0; i < n; ++i) {
                    const CPoint v = LogoToScreen(a.pt[i]);
                    p.fillRect(QRect(v.x - s_nLmVertex - origin.x(), v.y - s_nLmVertex - origin.y(), 2 * s_nLmVertex,
                                     2 * s_nLmVertex),
                               QColor(255, 0, 0));
                }
            }
        }
    }
    QPainter(this).drawImage(m_rcCanvas.left, m_rcCanvas.top, canvas);
}

void CWylLogoMaskDialog::DrawAreas(QPainter& p, const QPoint& origin) const
{
    if (m_pLogo == nullptr) return;
    p.setPen(QPen(QColor(255, 0, 0), 0));
    for (const LOGO_MASK_AREA& a : m_pLogo->GetLogoMask()) p.drawPolygon(LmOutline(a, *this, true, origin));
}

bool CWylLogoMaskDialog::DrawEditShape(QPainter& p, const QPoint& origin) const
{
    LOGO_MASK_AREA shape;
    if (!EditShape(shape)) return false;
    p.setPen(QPen(QColor(64, 64, 64), 0, Qt::DotLine));
    p.drawPolygon(LmOutline(shape, *this, false, origin));
    return true;
}

// ---- Mouse ---------------------------------------------------------------------

void CWylLogoMaskDialog::mousePressEvent(QMouseEvent* pEvent)
{
    const QPoint q = pEvent->position().toPoint();
    if (pEvent->button() == Qt::LeftButton) OnLButtonDown(CPoint(q.x(), q.y()));
    else if (pEvent->button() == Qt::RightButton) OnRButtonDown();
}

void CWylLogoMaskDialog::mouseMoveEvent(QMouseEvent* pEvent)
{
    const QPoint q = pEvent->position().toPoint();
    OnMouseMove(CPoint(q.x(), q.y()));
}

void CWylLogoMaskDialog::mouseReleaseEvent(QMouseEvent* pEvent)
{
    const QPoint q = pEvent->position().toPoint();
    if (pEvent->button() == Qt::LeftButton) OnLButtonUp(CPoint(q.x(), q.y()));
}

void CWylLogoMaskDialog::StartDrag(CPoint pt)
{
    m_bDragging = true;
    m_ptAnchor = pt;
    setCursor(Qt::SizeAllCursor);
    grabMouse();
    update();
}

void CWylLogoMaskDialog::StopDrag()
{
    m_bDragging = false;
    releaseMouse();
    update();
}

void CWylLogoMaskDialog::Finish()
{
    Render();
    StopDrag();
}

void CWylLogoMaskDialog::OnLButtonDown(CPoint pt)
{
    if (m_pLogo == nullptr) return;
    const bool bInside = m_rcCanvas.PtInRect(pt);
    switch (m_nMode) {
    case ModeArrow:
        if (int a, v; HitVertex(pt, a, v)) {
            m_nSelArea = a;
            m_nSelVertex = v;
            StartDrag(pt);
        }
        break;
    case ModeRect:
        if (!bInside) break;
        m_shape = MakeRectArea(pt, pt);
        StartDrag(pt);
        break;
    case ModePolygon:
        if (!bInside) break;
        if (!m_bDragging) {
            m_shape = LOGO_MASK_AREA {};
            m_shape.nKind = 2;
            m_shape.nCount = 2;
            m_shape.pt[0] = m_shape.pt[1] = {static_cast<double>(pt.x), static_cast<double>(pt.y)};
            StartDrag(pt);
            break;
        }
        // The point following the mouse is placed and a new one follows;
        // a full polygon takes no further point.
        m_shape.pt[m_shape.nCount - 1] = {static_cast<double>(pt.x), static_cast<double>(pt.y)};
        if (m_shape.nCount < kMaxPoints) {
            m_shape.pt[m_shape.nCount] = m_shape.pt[m_shape.nCount - 1];
            ++m_shape.nCount;
        }
        setCursor(Qt::SizeAllCursor);
        update();
        break;
    case ModeTrash:
        if (int a, v; HitVertex(pt, a, v)) {
            auto& areas = m_pLogo->GetLogoMask();
            areas.erase(areas.begin() + a);
            Render();
            update();
        }
        break;
    default: break;
    }
}

void CWylLogoMaskDialog::OnMouseMove(CPoint pt)
{
    if (!m_bDragging) {
        UpdateCursor(pt);
        return;
    }
    if (!m_rcCanvas.PtInRect(pt)) return;
    if (m_nMode == ModeArrow) {
        m_ptAnchor = pt;
    } else if (m_nMode == ModeRect) {
        m_shape = MakeRectArea(m_ptAnchor, pt);
    } else if (m_nMode == ModePolygon) {
        m_shape.pt[m_shape.nCount - 1] = {static_cast<double>(pt.x), static_cast<double>(pt.y)};
        update();
        return;
    }
    setCursor(Qt::SizeAllCursor);
    update();
}

void CWylLogoMaskDialog::OnLButtonUp(CPoint pt)
{
    if (!m_bDragging || m_pLogo == nullptr) return;
    auto& areas = m_pLogo->GetLogoMask();
    if (m_nMode == ModeArrow) {
        m_ptAnchor = pt;
        LOGO_MASK_AREA shape;
        if (EditShape(shape)) {
            LOGO_MASK_AREA& area = areas[static_cast<size_t>(m_nSelArea)];
            for (int i = 0; i < shape.nCount; ++i)
                area.pt[i] = ScreenToLogo(CPoint(RoundHalfAway(shape.pt[i].x), RoundHalfAway(shape.pt[i].y)));
            if (area.nKind == 1) area.nCount = shape.nCount;
        }
        Finish();
    } else if (m_nMode == ModeRect) {
        LOGO_MASK_AREA area = MakeRectArea(m_ptAnchor, pt);
        for (int i = 0; i < area.nCount; ++i)
            area.pt[i] = ScreenToLogo(CPoint(RoundHalfAway(area.pt[i].x), RoundHalfAway(area.pt[i].y)));
        areas.push_back(area);
        Finish();
    }
}

void CWylLogoMaskDialog::OnRButtonDown()
{
    if (m_nMode != ModePolygon || !m_bDragging) return;
    if (m_shape.nCount > 3 && m_pLogo != nullptr) {
        LOGO_MASK_AREA area = m_shape;
        --area.nCount;
        for (int i = 0; i < area.nCount; ++i)
            area.pt[i] = ScreenToLogo(CPoint(RoundHalfAway(area.pt[i].x), RoundHalfAway(area.pt[i].y)));
        for (int i = area.nCount; i < kMaxPoints; ++i) area.pt[i] = {0, 0};
        m_pLogo->GetLogoMask().push_back(area);
        Render();
    }
    StopDrag();
}

void CWylLogoMaskDialog::UpdateCursor(CPoint pt)
{
    int a = 0, v = 0;
    if ((m_nMode == ModeArrow || m_nMode == ModeTrash) && HitVertex(pt, a, v)) setCursor(Qt::PointingHandCursor);
    else if (m_nMode == ModeRect && m_rcCanvas.PtInRect(pt)) setCursor(ToolCursor(s_nLmCursorRect));
    else if (m_nMode == ModePolygon && m_rcCanvas.PtInRect(pt)) setCursor(ToolCursor(s_nLmCursorPolygon));
    else if (m_rcCanvas.PtInRect(pt)) unsetCursor();
}
