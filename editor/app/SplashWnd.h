#pragma once
// The window shown while the editor starts: one picture (bitmap 20481)
// and nothing else, made by start-up and destroyed at its end.

#include <QImage>

#include "platform/qt/Wnd.h"

class CSplashWnd : public CWnd {
public:
    CSplashWnd();
    ~CSplashWnd() override;

    // Loads the picture, sizes the window to it in the middle of the
    // screen and shows it; FALSE when there is no picture.
    BOOL Create(QWidget* pParent = nullptr);
    const QImage& GetBitmap() const { return m_bitmap; }

    // The picture of resource 20481 ("BITMAP"), or the program's own
    // artwork when the program carries none.
    static QImage LoadSplashBitmap();

protected:
    void OnPaint() override;

private:
    QImage m_bitmap;
};
