#pragma once
// CNextOutDlg: a captionless window that shows its frame buffer stretched
// over it, black while the buffer is empty. A double click sends it behind
// every other window the first time in the process and lifts it above all
// of them the next, by turns; size and place stay. GUI thread only.

#include "platform/qt/Dialog.h"
#include "raster/KWFrameBuffer.h"

class CNextOutDlg : public CDialogEx {
public:
    enum { IDD = 2008 };

    explicit CNextOutDlg(QWidget* pParent = nullptr);
    ~CNextOutDlg() override;

    // The picture shown; the window repaints when asked.
    CKWFrameBuffer& GetFrameBuffer() { return m_fbImage; }
    // Where the next double click sends a window: false behind, true on top.
    static bool GetNextOnTop();

protected:
    BOOL OnInitDialog() override;
    void OnPaint() override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

private:
    CKWFrameBuffer m_fbImage;
};
