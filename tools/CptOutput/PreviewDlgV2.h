#pragma once
// "プレビュー" (dialog 139): plays the caption of an event record in a
// 640 x 360 preview with its own engine, with a row of picture buttons for
// the take decisions. Enlarged by its frame, the preview takes the room
// above the button row at 16:9; it never gets smaller than at the start. The buttons follow the embedded preview's states
// every 50 ms. Enter and Escape neither close it nor press a button; an
// event record that cannot be read closes it at once. GUI thread only.

#include <QTimer>

#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"

class CVyrPreviewDlg;

class CPreviewDlgV2 : public CKwTemplateDialog {
public:
    enum { IDC_TAKE = 1186, IDC_TOP = 1187, IDC_STOP = 1188, IDC_CLEAR = 1189, IDC_PAUSE = 1190, IDC_START = 1191,
           IDC_CHANGE = 1192, IDC_RESET = 1193, IDC_AREA = 1198, IDC_TAKECOUNT = 1200 };

    CPreviewDlgV2(const CString& strSrc, DWORD dwColor, QWidget* pParent = nullptr);
    ~CPreviewDlgV2() override;

    BOOL OnCommand(UINT nID) override;
    // Timer 200: the buttons follow the embedded preview.
    void OnTimer();
    void OnBnClickedChange();

    CVyrPreviewDlg* GetPreview() const { return m_pPreview; }
    CWnd* Item(UINT nID) const { return GetDlgItem(static_cast<int>(nID)); }
    int TimerInterval() const { return m_timer.isActive() ? m_timer.interval() : 0; }

protected:
    BOOL OnInitDialog() override;
    void OnPaint() override;
    void resizeEvent(QResizeEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // The button row under the preview; once the dialog has its start
    // size, the preview first takes the room above the row.
    void PlaceControls();

    CString m_strSrc;
    DWORD m_dwColor;
    CVyrPreviewDlg* m_pPreview = nullptr;
    QTimer m_timer;
    bool m_bSized = false;
};
