#pragma once
// The one button class of the 3D editors' dark dialogs. Look 0 is a text
// button on a vertical gradient; look 1 a picture button with four state
// pictures (normal, hover, pressed, disabled); looks 2 and 3 a check box
// and a radio button whose box is a picture, caption beside it. Pictures
// come from a picture cache (PngImageCache.h: the motion editor's unless
// another module's is set) and are never freed here. Colours are Windows
// values 0x00BBGGRR. GUI thread only.

#include <memory>
#include <mutex>

#include "platform/qt/Wnd.h"
#include "platform/WinTypes.h"

class CPngImageCache;
class QImage;

class CButtonImage_Base {
public:
    enum { kLookText = 0, kLookImages = 1, kLookCheck = 2, kLookRadio = 3 };
    enum { kStateNormal = 1, kStateHover = 2, kStatePressed = 3 };

    CButtonImage_Base();
    virtual ~CButtonImage_Base();
    virtual void SetBlendColor(COLORREF cr);
    // Top and bottom alike.
    virtual void SetGradientColors(COLORREF cr);
    virtual void SetGradientBottom(COLORREF cr);
    virtual COLORREF GetGradientTop() const;
    virtual COLORREF GetGradientBottom() const;
    virtual void UseRadioImages();
    virtual void UseCheckImages();
    // Look 1, state normal, the normal picture current.
    virtual void SetImages(UINT nNormal, UINT nHover, UINT nPressed, UINT nDisabled);
    // From now on a completed click toggles the check flag.
    virtual void SetCheckedImages(UINT nNormal, UINT nHover, UINT nPressed, UINT nDisabled);
    virtual void SetChecked(int nChecked, int nEnabled);
    virtual int IsChecked() const;
    virtual void Refresh(int nEnabled);

    // The motion selector's names of the slots above, in the same order.
    // Its two caption modes only set the look: the selector has no check
    // box or radio pictures of its own.
    void SetBackColor(COLORREF cr) { SetBlendColor(cr); }
    void SetFaceColor(COLORREF cr) { SetGradientColors(cr); }
    void SetFaceBottomColor(COLORREF cr) { SetGradientBottom(cr); }
    COLORREF GetFaceColor() const { return GetGradientTop(); }
    COLORREF GetFaceBottomColor() const { return GetGradientBottom(); }
    void SetModeImageText() { m_nLook = kLookRadio; }
    void SetModeImageCaption() { m_nLook = kLookCheck; }
    void SetStateImages(UINT nNormal, UINT nHover, UINT nPressed, UINT nDisabled)
    {
        SetImages(nNormal, nHover, nPressed, nDisabled);
    }
    void SetCheckedState(int nChecked, int nEnabled) { SetChecked(nChecked, nEnabled); }
    int GetCheckedState() const { return IsChecked(); }
    void UpdateState(int nEnabled) { Refresh(nEnabled); }

    // Where SetImages and SetCheckedImages find their pictures; null is
    // the motion editor's cache.
    void SetImageCache(CPngImageCache* pCache) { m_pImageCache = pCache; }

    // Chooses the current picture for a state (0 keeps the state); 0 when
    // nothing changed, 1 when a picture was chosen.
    int SelectImage(int nState, int nEnabled);
    // The current picture, or null.
    const QImage* GetCurrentImage() const;
    // The current picture blended onto the blend colour, remade only when
    // the picture changed; null without a picture. Under the lock.
    const QImage* GetBlendedImage();

    int m_nLook = kLookText;
    int m_nState = kStateNormal;
    int m_nCheck = 0;
    int m_nLastCheck = 0;
    int m_nLastEnabled = 1;
    int m_nHasCheckedImages = 0;
    // normal, hover, pressed, disabled; then the same checked.
    const QImage* m_pImages[8] = {};
    COLORREF m_crBlend = 0x4B4B4B;
    COLORREF m_crGradientTop = 0x919191;
    COLORREF m_crGradientBottom = 0x4B4B4B;
    // Looks 2 and 3 painted as look 1: the picture alone, no caption.
    int m_nLooksAsImages = 0;

protected:
    const QImage* Picture(UINT nID);
    // Orders the choice of the current picture against painting.
    std::recursive_mutex m_lock;

private:
    CPngImageCache* m_pImageCache = nullptr;
    const QImage* m_pCurrent = nullptr;
    std::unique_ptr<QImage> m_pBlended;
    bool m_bDirty = true;
};

// One channel over the background: (c x a + (255 - a) x bg) / 255.
inline int BlendChannel(int c, int a, int bg) { return (c * a + (255 - a) * bg) / 255; }

class CButtonImage : public CButton, public CButtonImage_Base {
public:
    explicit CButtonImage(QWidget* pParent = nullptr, DWORD dwStyle = BS_PUSHBUTTON);
    ~CButtonImage() override;

    // As SetImages, and the button takes the normal picture's size.
    void SetBitmaps(UINT nNormal, UINT nHover, UINT nPressed, UINT nDisabled);
    void SetCheck(int nCheck);
    int GetCheck() const { return CButtonImage_Base::m_nCheck; }
    // The motion selector's names: its SetImages is SetBitmaps above, as
    // the kit's SetImages is the base's slot that keeps the size.
    using CButtonImage_Base::SetChecked;
    void SetChecked(int nChecked) { SetCheck(nChecked); }
    int GetChecked() const { return GetCheck(); }
    void UpdateImage() { Refresh(); }
    // Re-chooses the picture for the button's enabled state.
    void Refresh();
    using CButtonImage_Base::Refresh;
    // Timer 1: compares the cursor with the button's rectangle.
    void OnTimer(UINT nIDEvent);

    int m_nHover = 0;
    int m_nPressed = 0;
    int m_nDrawn = 0;
    // An image button whose text changes (the motion editor's "Take:%d")
    // draws its window text over a blank picture, as a text button does.
    int m_bTextOnImage = 0;

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void timerEvent(QTimerEvent* pEvent) override;

private:
    void Redraw();
    void StopTimer();
    int m_nTimer = 0;
};
