#pragma once
// CVideoPreviewDlg: the resizable "Lumora Preview" window in which an
// engine connected to the window device shows its output. Its client is a
// render view, whose message target is the engine's frame window; the
// window keeps that client at 16:9 and tells its owner each new client
// rectangle. Enter and Escape do not close it. GUI thread only.

#include "platform/qt/Dialog.h"

#include <QSize>

class CKwRenderView;
class IKwPlayoutWindowOwner;
class QTimer;

class CVideoPreviewDlg : public CDialogEx {
public:
    explicit CVideoPreviewDlg(QWidget* pParent = nullptr);
    ~CVideoPreviewDlg() override;

    void SetOwner(IKwPlayoutWindowOwner* pOwner) { m_pOwner = pOwner; }
    IKwPlayoutWindowOwner* GetOwner() const { return m_pOwner; }
    // The client: GetView().GetHandle() is the engine's frame window.
    CKwRenderView& GetView() const { return *m_pView; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    bool event(QEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

private:
    // The 16:9 size the window goes to from its present one.
    QSize Target() const;
    void Settle();

    IKwPlayoutWindowOwner* m_pOwner = nullptr;
    CKwRenderView* m_pView = nullptr;
    bool m_bWatchingExpose = false;
    QTimer* m_pSettle = nullptr;
    int m_nSettleTries = 0;
    QSize m_sizeSettled;   // the last size at 16:9
};
