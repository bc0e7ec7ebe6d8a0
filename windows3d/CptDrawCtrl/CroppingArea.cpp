#include "windows3d/CptDrawCtrl/CroppingArea.h"

#include <QImage>
#include <QWheelEvent>

#include <cmath>
#include <vector>

#include "platform/qt/Gdi.h"
#include "windows3d/CptDrawCtrl/CroppingScene.h"
#include "windows3d/CptDrawCtrl/CroppingSettingDialog.h"

namespace {
constexpr uint32_t kAreaBackground = 0xFF808080;
constexpr int kMinWidth = 19;
constexpr int kMinHeight = 10;
} // namespace

CCroppingArea::CCroppingArea(QWidget* pParent) : CWnd(pParent)
{
    setObjectName(QStringLiteral("OvrinCPtDrawCtrl_CroppingArea"));
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::ArrowCursor);
}

CCroppingArea::~CCroppingArea() = default;

void CCroppingArea::SetScene(CCroppingSettingDialog* pDlg, ICroppingScene* pScene, uint32_t nTargetID,
                             int32_t nDefaultWidth, int32_t nDefaultHeight)
{
    m_pDlg = pDlg;
    m_pScene = pScene;
    m_nTargetID = nTargetID;
    m_nDefaultWidth = nDefaultWidth;
    m_nDefaultHeight = nDefaultHeight;
}

void CCroppingArea::SetFrame(int32_t nFrame, const CCroppingRect& rect, int nLock)
{
    m_nFrame = nFrame;
    m_rect = rect;
    m_nLock = nLock;
}

void CCroppingArea::PaintTo(CDC& dc)
{
    const int w = dc.GetWidth();
    const int h = dc.GetHeight();
    if (w <= 0 || h <= 0) return;
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    if (m_pScene != nullptr)
        m_pScene->Capture(pixels.data(), w, h, static_cast<int>(std::clamp<int64_t>(int64_t(m_nFrame) * 2, INT32_MIN, INT32_MAX)),
                          kAreaBackground);
    // Drawn as a device-independent bitmap is: the colours as they stand,
    // the alpha not blended.
    QImage picture(reinterpret_cast<const uchar*>(pixels.data()), w, h, w * 4, QImage::Format_RGB32);
    QImage copy = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    CDC src(&copy);
    dc.BitBlt(0, 0, w, h, &src, 0, 0);
}

void CCroppingArea::OnPaint()
{
    CPaintDC dc(this);
    CMemDC mem(dc, this);
    PaintTo(mem.GetDC());
}

void CCroppingArea::OnLButtonDown(UINT, CPoint point)
{
    setFocus(Qt::MouseFocusReason);
    if (m_nTargetID == 0 || m_nLock != 0) return;
    // Qt keeps the mouse with the pressed widget until the release, as a
    // capture does.
    m_bDragging = true;
    m_ptMouse = point;
    m_nStartX = m_rect.x;
    m_nStartY = m_rect.y;
}

void CCroppingArea::OnMouseMove(UINT, CPoint point)
{
    if (!m_bDragging || m_pDlg == nullptr || width() <= 0 || height() <= 0) return;
    const int32_t x = static_cast<int32_t>(m_nStartX + int64_t(point.x - m_ptMouse.x) * 1920 / width());
    const int32_t y = static_cast<int32_t>(m_nStartY + int64_t(m_ptMouse.y - point.y) * 1080 / height());
    m_pDlg->SetEditPoint(-1, 0, x, y, m_rect.width, m_rect.height, m_rect.angle);
    m_rect.x = x;
    m_rect.y = y;
    Invalidate();
}

void CCroppingArea::OnLButtonUp(UINT, CPoint) { m_bDragging = false; }

void CCroppingArea::Wheel(int nDelta, bool bShift, bool bCtrl)
{
    if (m_nTargetID == 0 || m_nLock != 0 || m_pDlg == nullptr) return;
    const double s = nDelta / 120.0;
    CCroppingRect r = m_rect;
    if (bCtrl) {
        r.angle = static_cast<float>(r.angle + (bShift ? 10 * s : s));
    } else {
        // Without a default size there is no aspect to keep.
        if (m_nDefaultWidth == 0 || m_nDefaultHeight == 0) return;
        double c = s * 5 / m_nDefaultWidth * r.width;
        if (c > -1 && c < 1) c = c < 0 ? -1 : 1;
        if (bShift) c *= 10;
        r.width = static_cast<int32_t>(std::clamp(r.width + c, double(INT32_MIN), double(INT32_MAX)));
        r.height = static_cast<int32_t>(int64_t(r.width) * m_nDefaultHeight / m_nDefaultWidth);
        if (r.width < kMinWidth) r.width = kMinWidth;
        if (r.height < kMinHeight) r.height = kMinHeight;
    }
    m_pDlg->SetEditPoint(-1, -1, r.x, r.y, r.width, r.height, r.angle);
    m_rect = r;
    Invalidate();
}

void CCroppingArea::wheelEvent(QWheelEvent* pEvent)
{
    const Qt::KeyboardModifiers mods = pEvent->modifiers();
    Wheel(pEvent->angleDelta().y(), mods & Qt::ShiftModifier, mods & Qt::ControlModifier);
    pEvent->accept();
}
