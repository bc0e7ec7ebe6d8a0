/*
 * Implements a progress bar and a frame-by-frame animation player as painted widgets. The bar
 * holds its position inside the range whichever way the range runs, and repaints on a position
 * change only when the value really moved. The player decodes a clip into separate frame images
 * when it is opened; a timer then moves the current index, and painting draws the image at that
 * index. Opening a clip resets the player, so Play comes after a successful Open.
 */
#include "platform/qt/ProgressCtrls.h"

#include "platform/qt/Gdi.h"
#include "platform/qt/Resources.h"

#include <QImage>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cstdint>

// ---- CProgressCtrl

CProgressCtrl::CProgressCtrl(QWidget* pParent, DWORD dwStyle) : CWnd(pParent, dwStyle) {}

void CProgressCtrl::SetRange32(int nLower, int nUpper)
{
    m_nLower = nLower;
    m_nUpper = nUpper;
    m_nPos = std::clamp(m_nPos, std::min(nLower, nUpper), std::max(nLower, nUpper));
    Invalidate(FALSE);
}

int CProgressCtrl::SetPos(int nPos)
{
    const int nOld = m_nPos;
    m_nPos = std::clamp(nPos, std::min(m_nLower, m_nUpper), std::max(m_nLower, m_nUpper));
    if (m_nPos != nOld) Invalidate(FALSE);
    return nOld;
}

int CProgressCtrl::OffsetPos(int nPos)
{
    // The sum is made in 64 bits and cut to int before SetPos clamps it to the range:
    // 2,000,000,000 plus 2,000,000,000 becomes 2,147,483,647 instead of overflowing.
    return SetPos(static_cast<int>(std::clamp<int64_t>(int64_t{m_nPos} + nPos, INT32_MIN, INT32_MAX)));
}

int CProgressCtrl::SetStep(int nStep)
{
    const int nOld = m_nStep;
    m_nStep = nStep;
    return nOld;
}

int CProgressCtrl::StepIt()
{
    const int nOld = m_nPos;
    int64_t nNext = int64_t{m_nPos} + m_nStep;
    // What runs over one end is carried in from the other. With range 0 to 100 and step 10, 95
    // goes to 105 and so to 5; with step -10, 5 goes to -5 and so to 95.
    if (nNext > m_nUpper) nNext = m_nLower + (nNext - m_nUpper);
    else if (nNext < m_nLower) nNext = m_nUpper - (m_nLower - nNext);
    // A step longer than the range still lands outside after one wrap: 0 plus 250 in 0 to 100
    // wraps to 150 and is held at 100.
    m_nPos = static_cast<int>(std::clamp<int64_t>(nNext, std::min(m_nLower, m_nUpper), std::max(m_nLower, m_nUpper)));
    if (m_nPos != nOld) Invalidate(FALSE);
    return nOld;
}

int CProgressCtrl::FilledWidth(int nWidth) const
{
    const int64_t nSpan = int64_t{m_nUpper} - m_nLower;
    // An empty or reversed range fills nothing, which also keeps the division below from a zero
    // divisor.
    if (nSpan <= 0 || nWidth <= 0) return 0;
    // Multiplying first keeps the fraction: position 50 of 0 to 200 in 120 pixels gives 50 * 120 /
    // 200 = 30.
    return static_cast<int>((int64_t{m_nPos} - m_nLower) * nWidth / nSpan);
}

void CProgressCtrl::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, RGB(188, 188, 188));
    const int w = rc.right - 2, h = rc.bottom - 2;
    if (w <= 0 || h <= 0) return;
    dc.FillSolidRect(1, 1, w, h, RGB(230, 230, 230));
    dc.FillSolidRect(1, 1, FilledWidth(w), h, RGB(6, 176, 37));
}

// ---- CAnimateCtrl

namespace {

constexpr int kHeaderSize = 12;
// A clip larger than this is no clip of ours: the strip's pixels are
// bounded before the PNG is decoded.
constexpr int64_t kMaxClipPixels = int64_t{16} << 20;

// Low byte first: 0x40, 0x01 is 64 + 256 = 320. The caller must have checked that n + 1 is inside
// the buffer.
int Word(const std::vector<BYTE>& bytes, size_t n) { return bytes[n] | (bytes[n + 1] << 8); }

} // namespace

CAnimateCtrl::CAnimateCtrl(QWidget* pParent, DWORD dwStyle) : CWnd(pParent, dwStyle)
{
    m_pTimer = new QTimer(this);
    QObject::connect(m_pTimer, &QTimer::timeout, this, [this] { Advance(); });
}

CAnimateCtrl::~CAnimateCtrl() = default;

bool CAnimateCtrl::DecodeClip(const std::vector<BYTE>& bytes, std::vector<QImage>& frames, int& nInterval)
{
    frames.clear();
    // The size test comes first, so the header reads below stay in the buffer and at least one
    // byte of picture follows.
    if (bytes.size() <= kHeaderSize || bytes[0] != 'K' || bytes[1] != 'W' || bytes[2] != 'A' || bytes[3] != 'N')
        return false;
    const int w = Word(bytes, 4), h = Word(bytes, 6), n = Word(bytes, 8);
    // Once this passes, w * n fits an int, since h is at least 1. Frames of 320 by 240 hold 76,800
    // pixels, so 218 of them pass and 219 do not.
    if (w == 0 || h == 0 || n == 0 || int64_t{w} * h * n > kMaxClipPixels) return false;
    const QImage strip = QImage::fromData(bytes.data() + kHeaderSize, static_cast<int>(bytes.size() - kHeaderSize), "PNG");
    if (strip.isNull() || strip.width() < w * n || strip.height() < h) return false;
    const QImage argb = strip.convertToFormat(QImage::Format_ARGB32);
    for (int i = 0; i < n; ++i) frames.push_back(argb.copy(i * w, 0, w, h));
    // A floor of 10 ms; a zero interval would make the timer fire on each pass of the event loop.
    nInterval = std::max(Word(bytes, 10), 10);
    return true;
}

BOOL CAnimateCtrl::Open(UINT nID)
{
    // The timer stops before the frames go, or it would step the index through the old clip's
    // span.
    m_pTimer->stop();
    m_frames.clear();
    m_nFrame = 0;
    Invalidate(FALSE);
    if (nID == 0) return TRUE;
    std::vector<BYTE> bytes;
    if (!KwFindResource(nID, u"AVI", bytes) || !DecodeClip(bytes, m_frames, m_nInterval)) return FALSE;
    if (GetStyle() & ACS_AUTOPLAY) Play(0, static_cast<UINT>(-1), static_cast<UINT>(-1));
    return TRUE;
}

BOOL CAnimateCtrl::Play(UINT nFrom, UINT nTo, UINT nRep)
{
    if (m_frames.empty()) return FALSE;
    const int nLast = GetFrameCount() - 1;
    // Both ends are cut to 16 bits and held to the last frame, so the index OnPaint uses stays
    // valid: in a clip of 10 frames, 20 becomes 9.
    m_nFrom = std::min(static_cast<int>(nFrom & 0xFFFF), nLast);
    m_nTo = (nTo & 0xFFFF) == 0xFFFF ? nLast : std::min(static_cast<int>(nTo & 0xFFFF), nLast);
    if (m_nTo < m_nFrom) m_nTo = m_nFrom;
    m_nRepeatsLeft = nRep == static_cast<UINT>(-1) ? -1 : static_cast<int>(nRep);
    m_nFrame = m_nFrom;
    Invalidate(FALSE);
    if (m_nRepeatsLeft != 0 && m_nTo > m_nFrom) m_pTimer->start(m_nInterval);
    return TRUE;
}

BOOL CAnimateCtrl::Stop()
{
    m_pTimer->stop();
    return TRUE;
}

bool CAnimateCtrl::IsPlaying() const { return m_pTimer->isActive(); }

void CAnimateCtrl::Advance()
{
    if (m_nFrame < m_nTo) {
        // With two repeats of frames 0 to 3, the first end counts down to 1 and starts over, the
        // second counts to 0 and stops on frame 3. The test for -1 comes first, so an endless run
        // is not counted.
        ++m_nFrame;
    } else if (m_nRepeatsLeft == -1 || --m_nRepeatsLeft > 0) {
        m_nFrame = m_nFrom;
    } else {
        m_pTimer->stop();
    }
    Invalidate(FALSE);
}

void CAnimateCtrl::OnPaint()
{
    // Transparent or not, nothing but the frame is drawn: the dialog's own
    // face shows round it.
    if (m_frames.empty()) return;
    CPaintDC dc(this);
    const QImage& frame = m_frames[static_cast<size_t>(m_nFrame)];
    QPoint at(0, 0);
    if (GetStyle() & ACS_CENTER) at = QPoint((width() - frame.width()) / 2, (height() - frame.height()) / 2);
    QPainter painter(dc.GetImage());
    painter.drawImage(at, frame);
}
