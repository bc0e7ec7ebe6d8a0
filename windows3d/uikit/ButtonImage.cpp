/*
 * Paints buttons either from sets of pictures, for push, check and radio looks, or as a text
 * button with a colour gradient. The base class keeps eight picture slots; SelectImage picks one
 * from the check, enabled and pointer state, and GetBlendedImage caches it blended onto the
 * background colour until m_bDirty asks for a rebuild. The widget class turns mouse and timer
 * events into such states, and OnPaint copies the cached picture out. One lock guards pictures and
 * cache; it has to be recursive because OnPaint holds it while GetBlendedImage takes it again.
 */
#include "windows3d/uikit/ButtonImage.h"

#include <QCursor>
#include <QFont>
#include <QImage>
#include <QTimerEvent>

#include <algorithm>

#include "platform/qt/Gdi.h"
#include "windows3d/uikit/PngImageCache.h"

namespace {

// Slots 0 to 3 are the unchecked normal, hover, pressed and disabled pictures, 4 to 7 the same
// four when checked. The pressed unchecked box uses 6253, which is also the checked picture, so a
// press already shows the coming state.
constexpr UINT s_checkImages[8] = {6251, 6252, 6253, 6254, 6253, 6253, 6253, 6254};
constexpr UINT s_radioImages[8] = {6281, 6280, 6279, 6258, 6279, 6279, 6279, 6258};

// Each channel is capped, since RGB keeps only the low byte: 250 becomes 255, where an uncapped
// 266 would wrap round to 10.
COLORREF Brighten(COLORREF cr)
{
    auto up = [](int c) { return std::min(c + 16, 255); };
    return RGB(up(GetRValue(cr)), up(GetGValue(cr)), up(GetBValue(cr)));
}

// Step i of n on the line from a to b, both ends included: Mix(0, 100, 1, 5) is 25 and step 4
// gives 100. With n of 1 or less it returns a, which avoids dividing by zero.
int Mix(int a, int b, int i, int n) { return n <= 1 ? a : a + (b - a) * i / (n - 1); }

} // namespace

CButtonImage_Base::CButtonImage_Base() = default;
CButtonImage_Base::~CButtonImage_Base() = default;

// Looks in the button's own cache when one is set, otherwise in the shared one. The slots hold the
// bare pointer, so the pictures must outlive their use here; a cache set later affects only later
// lookups.
const QImage* CButtonImage_Base::Picture(UINT nID)
{
    return m_pImageCache ? m_pImageCache->Get(nID) : GetPngImage(nID);
}

// Only marks the buffer stale; the new colour shows at the next paint, which the caller has to
// request.
void CButtonImage_Base::SetBlendColor(COLORREF cr)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_crBlend = cr;
    m_bDirty = true;
}

// Sets both ends, which makes OnPaint skip the gradient. For two colours call SetGradientBottom
// afterwards; the other order loses the bottom colour.
void CButtonImage_Base::SetGradientColors(COLORREF cr) { m_crGradientTop = m_crGradientBottom = cr; }
void CButtonImage_Base::SetGradientBottom(COLORREF cr) { m_crGradientBottom = cr; }
COLORREF CButtonImage_Base::GetGradientTop() const { return m_crGradientTop; }
COLORREF CButtonImage_Base::GetGradientBottom() const { return m_crGradientBottom; }

void CButtonImage_Base::UseCheckImages()
{
    SetImages(s_checkImages[0], s_checkImages[1], s_checkImages[2], s_checkImages[3]);
    SetCheckedImages(s_checkImages[4], s_checkImages[5], s_checkImages[6], s_checkImages[7]);
    // Must follow SetImages, which sets the look to kLookImages.
    m_nLook = kLookCheck;
}

void CButtonImage_Base::UseRadioImages()
{
    SetImages(s_radioImages[0], s_radioImages[1], s_radioImages[2], s_radioImages[3]);
    SetCheckedImages(s_radioImages[4], s_radioImages[5], s_radioImages[6], s_radioImages[7]);
    m_nLook = kLookRadio;
}

// Fills the unchecked slots and returns the button to the normal state of the picture look.
void CButtonImage_Base::SetImages(UINT nNormal, UINT nHover, UINT nPressed, UINT nDisabled)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_pImages[0] = Picture(nNormal);
    m_pImages[1] = Picture(nHover);
    m_pImages[2] = Picture(nPressed);
    m_pImages[3] = Picture(nDisabled);
    m_nLook = kLookImages;
    m_nState = kStateNormal;
    m_pCurrent = m_pImages[0];
    // The buffer is made from the picture now current, so it is dirty.
    m_bDirty = true;
}

// Leaves the current picture alone. The flag set at the end is what makes OnLButtonUp toggle the
// check.
void CButtonImage_Base::SetCheckedImages(UINT nNormal, UINT nHover, UINT nPressed, UINT nDisabled)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_pImages[4] = Picture(nNormal);
    m_pImages[5] = Picture(nHover);
    m_pImages[6] = Picture(nPressed);
    m_pImages[7] = Picture(nDisabled);
    m_nHasCheckedImages = 1;
}

void CButtonImage_Base::SetChecked(int nChecked, int nEnabled)
{
    m_nCheck = nChecked;
    SelectImage(0, nEnabled);
}

int CButtonImage_Base::IsChecked() const { return m_nCheck; }

void CButtonImage_Base::Refresh(int nEnabled) { SelectImage(0, nEnabled); }

// State 0 means "keep the pointer state" and does nothing unless the check or enabled flag changed
// since the last call. Returns 1 when a picture was selected, which Refresh uses to decide on a
// redraw.
int CButtonImage_Base::SelectImage(int nState, int nEnabled)
{
    if (nState == 0 && m_nCheck == m_nLastCheck && nEnabled == m_nLastEnabled) return 0;
    m_nLastCheck = m_nCheck;
    m_nLastEnabled = nEnabled;
    if (nState != 0) m_nState = nState;
    // The text look has no pictures to choose from; OnPaint reads the button's flags directly.
    if (m_nLook == kLookText) return 0;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const int nBase = m_nCheck ? 4 : 0;
    int nIndex;
    // Disabled wins over pressed and hover. A checked, enabled button under the pointer gets slot
    // 4 + 1 = 5; disabled, it gets 4 + 3 = 7.
    if (!nEnabled)
        nIndex = 3;
    else if (m_nState == kStatePressed)
        nIndex = 2;
    else if (m_nState == kStateHover)
        nIndex = 1;
    else
        nIndex = 0;
    m_pCurrent = m_pImages[nBase + nIndex];
    m_bDirty = true;
    return 1;
}

const QImage* CButtonImage_Base::GetCurrentImage() const { return m_pCurrent; }

// Returns null when there is no current picture. The result belongs to this object and is replaced
// at the next rebuild, so it should not be kept.
const QImage* CButtonImage_Base::GetBlendedImage()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_pCurrent || m_pCurrent->isNull()) return nullptr;
    if (m_bDirty || !m_pBlended) {
        const QImage& src = *m_pCurrent;
        auto pOut = std::make_unique<QImage>(src.size(), QImage::Format_RGB32);
        const int br = GetRValue(m_crBlend), bg = GetGValue(m_crBlend), bb = GetBValue(m_crBlend);
        for (int y = 0; y < src.height(); ++y) {
            // Rows are read as 32-bit pixels, so the source pictures must be in such a format.
            const QRgb* pIn = reinterpret_cast<const QRgb*>(src.constScanLine(y));
            QRgb* pDst = reinterpret_cast<QRgb*>(pOut->scanLine(y));
            for (int x = 0; x < src.width(); ++x) {
                const int a = qAlpha(pIn[x]);
                pDst[x] = qRgb(BlendChannel(qRed(pIn[x]), a, br), BlendChannel(qGreen(pIn[x]), a, bg),
                               BlendChannel(qBlue(pIn[x]), a, bb));
            }
        }
        m_pBlended = std::move(pOut);
        m_bDirty = false;
    }
    return m_pBlended.get();
}

CButtonImage::CButtonImage(QWidget* pParent, DWORD dwStyle) : CButton(pParent, dwStyle)
{
    // Without tracking, Qt reports moves only while a mouse button is held, and OnMouseMove could
    // not start the hover timer.
    setMouseTracking(true);
}

CButtonImage::~CButtonImage() { StopTimer(); }

// The button takes the size of its normal picture; if that is missing it keeps its size.
void CButtonImage::SetBitmaps(UINT nNormal, UINT nHover, UINT nPressed, UINT nDisabled)
{
    SetImages(nNormal, nHover, nPressed, nDisabled);
    if (m_pImages[0] && !m_pImages[0]->isNull()) resize(m_pImages[0]->width(), m_pImages[0]->height());
}

void CButtonImage::SetCheck(int nCheck)
{
    CButton::SetCheck(nCheck ? 1 : 0);
    // SelectImage reads this flag, not the one CButton keeps. It stores the value as given, while
    // CButton gets 0 or 1.
    CButtonImage_Base::m_nCheck = nCheck;
    Refresh();
}

void CButtonImage::Refresh()
{
    if (SelectImage(0, IsWindowEnabled()) && isVisible()) Redraw();
}

void CButtonImage::Redraw() { update(); }

void CButtonImage::StopTimer()
{
    if (m_nTimer) killTimer(m_nTimer);
    // Zero tells OnMouseMove that it may start a new timer.
    m_nTimer = 0;
}

void CButtonImage::OnPaint()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (m_nLook == kLookText) {
        dc.FillSolidRect(rc, 0);
        if (w < 2 || h < 2) return;
        const COLORREF crFrame = m_nPressed ? 0x8F8F8F : 0x202020;
        dc.FillSolidRect(1, 1, w - 2, h - 2, m_crGradientTop);
        dc.FillSolidRect(1, 1, w - 2, 1, m_crGradientTop);
        dc.FillSolidRect(1, 1, 1, h - 2, m_crGradientTop);
        dc.FillSolidRect(1, h - 2, w - 2, 1, crFrame);
        dc.FillSolidRect(w - 2, 1, 1, h - 2, crFrame);
        if (m_crGradientTop != m_crGradientBottom && w > 4 && h > 4) {
            COLORREF crTop = m_crGradientTop, crBottom = m_crGradientBottom;
            if (m_nHover || m_nPressed) {
                crTop = Brighten(crTop);
                crBottom = Brighten(crBottom);
            }
            // The gradient leaves two pixels free on each side for border and frame. At a height
            // of 20 it has 16 rows, 2 to 17, with the frame on row 18 and the border on row 19.
            const int n = h - 4;
            for (int i = 0; i < n; ++i) {
                const COLORREF cr = RGB(Mix(GetRValue(crTop), GetRValue(crBottom), i, n),
                                        Mix(GetGValue(crTop), GetGValue(crBottom), i, n),
                                        Mix(GetBValue(crTop), GetBValue(crBottom), i, n));
                dc.FillSolidRect(2, 2 + i, w - 4, 1, cr);
            }
        }
        const CString strText = GetWindowText();
        if (!strText.IsEmpty()) {
            QFont font(QString::fromUtf16(u"ＭＳ Ｐゴシック"));
            font.setPixelSize(10);
            dc.SelectFont(font);
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(IsWindowEnabled() ? RGB(255, 255, 255) : RGB(128, 128, 128));
            CRect rcText(rc);
            if (m_nPressed) rcText.OffsetRect(1, 1);
            dc.DrawText(strText, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        m_nDrawn = 1;
        return;
    }
    const QImage* pBlended = GetBlendedImage();
    // Check and radio looks put their label to the right of the picture. It is drawn before the
    // null test below, so it appears even without a picture, then from the left edge.
    if (m_nLook != kLookImages && !m_nLooksAsImages) {
        dc.FillSolidRect(rc, m_crBlend);
        RECT rcText = rc;
        rcText.left += pBlended ? pBlended->width() : 0;
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(IsWindowEnabled() ? RGB(255, 255, 255) : RGB(128, 128, 128));
        dc.SelectFont(font());
        dc.DrawText(GetWindowText(), &rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    if (!pBlended) return;
    // The picture is copied unscaled and cut off where the client area is smaller.
    for (int y = 0; y < std::min(pBlended->height(), h); ++y) {
        const QRgb* pSrc = reinterpret_cast<const QRgb*>(pBlended->constScanLine(y));
        for (int x = 0; x < std::min(pBlended->width(), w); ++x)
            dc.SetPixel(x, y, RGB(qRed(pSrc[x]), qGreen(pSrc[x]), qBlue(pSrc[x])));
    }
    const CString strText = m_bTextOnImage && m_nLook == kLookImages ? GetWindowText() : CString();
    if (!strText.IsEmpty()) {
        QFont font(QString::fromUtf16(u"ＭＳ Ｐゴシック"));
        font.setPixelSize(10);
        dc.SelectFont(font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(IsWindowEnabled() ? RGB(240, 240, 240) : RGB(120, 120, 120));
        // The label is centred on the visible part of the picture, not on the whole client area.
        CRect rcText(0, 0, std::min(pBlended->width(), w), std::min(pBlended->height(), h));
        if (m_nPressed) rcText.OffsetRect(1, 1);
        dc.DrawText(strText, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    m_nDrawn = 1;
}

void CButtonImage::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_nPressed = 1;
    SelectImage(kStatePressed, IsWindowEnabled());
    Redraw();
    CButton::OnLButtonDown(nFlags, point);
}

void CButtonImage::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_nPressed) {
        m_nPressed = 0;
        RECT rc;
        GetClientRect(&rc);
        const bool bOver = point.x >= rc.left && point.x < rc.right && point.y >= rc.top && point.y < rc.bottom;
        // Releasing outside the button leaves the check as it was. The toggle comes before
        // SelectImage, which needs the new value to choose the slot, and before CButton handles
        // the release.
        if (m_nHasCheckedImages && bOver) CButtonImage_Base::m_nCheck = !CButtonImage_Base::m_nCheck;
        SelectImage(m_nHover ? kStateHover : kStateNormal, IsWindowEnabled());
        Redraw();
    }
    CButton::OnLButtonUp(nFlags, point);
}

// Only starts the 32 ms timer; OnTimer sets the hover state once it finds the pointer inside.
void CButtonImage::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_nHover && !m_nTimer) m_nTimer = startTimer(32);
    CButton::OnMouseMove(nFlags, point);
}

// The timer is left running: its next tick stops it if the pointer is outside, or restores the
// hover state if it is still inside.
void CButtonImage::OnMouseLeave()
{
    m_nHover = 0;
    SelectImage(kStateNormal, IsWindowEnabled());
    Redraw();
    CWnd::OnMouseLeave();
}

// Polls the real cursor position, so the hover state ends even if no leave event arrives. Ticks
// with the pointer inside and hover already set change nothing.
void CButtonImage::OnTimer(UINT nIDEvent)
{
    if (nIDEvent != 1) return;
    const QPoint p = mapFromGlobal(QCursor::pos());
    const bool bInside = rect().contains(p);
    if (bInside && !m_nHover) {
        m_nHover = 1;
        SelectImage(kStateHover, IsWindowEnabled());
        Redraw();
    } else if (!bInside) {
        m_nHover = 0;
        SelectImage(kStateNormal, IsWindowEnabled());
        Redraw();
        StopTimer();
    }
}

void CButtonImage::timerEvent(QTimerEvent* pEvent)
{
    // Qt hands out its own timer ids, so the button's timer is passed on as the fixed id 1 that
    // OnTimer expects; other timers go to CButton.
    if (pEvent->timerId() == m_nTimer) OnTimer(1);
    else CButton::timerEvent(pEvent);
}
