#pragma once
// The progress bar and the animation control of the common controls, as
// widgets. The bar keeps a 32-bit range (the 16-bit words of PBM_SETRANGE
// wrap above 65,535 and are not reproduced). The animation plays a clip
// resource of type "AVI" (Resources.h) in the program's own clip form: a
// 12-byte header ("KWAN", then little-endian 16-bit frame width, frame
// height, frame count and milliseconds per frame) followed by a PNG strip of
// the frames side by side. GUI thread only.

#include <memory>
#include <vector>

#include "platform/qt/Wnd.h"

class QImage;
class QTimer;

constexpr DWORD ACS_CENTER = 0x1;
constexpr DWORD ACS_TRANSPARENT = 0x2;
constexpr DWORD ACS_AUTOPLAY = 0x4;

class CProgressCtrl : public CWnd {
public:
    explicit CProgressCtrl(QWidget* pParent = nullptr, DWORD dwStyle = 0);
    // The position is kept inside the new range.
    void SetRange32(int nLower, int nUpper);
    void SetRange(int nLower, int nUpper) { SetRange32(nLower, nUpper); }
    void GetRange(int& nLower, int& nUpper) const { nLower = m_nLower; nUpper = m_nUpper; }
    // Each answers the previous position; SetPos clamps to the range.
    int SetPos(int nPos);
    int GetPos() const { return m_nPos; }
    int OffsetPos(int nPos);
    int SetStep(int nStep);
    // Past the upper bound the bar starts again from the lower one.
    int StepIt();
    // The filled width of a bar nWidth pixels wide, in 64-bit arithmetic so
    // a range of millions of items stays proportional.
    int FilledWidth(int nWidth) const;

protected:
    void OnPaint() override;

private:
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
    int m_nStep = 10;
};

class CAnimateCtrl : public CWnd {
public:
    explicit CAnimateCtrl(QWidget* pParent = nullptr, DWORD dwStyle = 0);
    ~CAnimateCtrl() override;
    // Loads the clip resource of the id (0 closes); FALSE when it is
    // missing or malformed, the control then empty. With ACS_AUTOPLAY the
    // clip plays at once, repeated without end.
    BOOL Open(UINT nID);
    // Frames nFrom to nTo (0xFFFF or -1: the last), nRep times (-1: without
    // end); FALSE without a clip.
    BOOL Play(UINT nFrom, UINT nTo, UINT nRep);
    BOOL Stop();
    void Close() { Open(0); }
    bool IsPlaying() const;
    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
    int GetCurrentFrame() const { return m_nFrame; }
    // The clip's frames, cut from a clip resource's bytes; false (and no
    // frames) for bytes that are not a whole clip.
    static bool DecodeClip(const std::vector<BYTE>& bytes, std::vector<QImage>& frames, int& nInterval);

protected:
    void OnPaint() override;

private:
    void Advance();

    std::vector<QImage> m_frames;
    int m_nInterval = 100;
    int m_nFrame = 0;
    int m_nFrom = 0, m_nTo = 0;
    int m_nRepeatsLeft = 0;   // -1 without end
    QTimer* m_pTimer = nullptr;
};
