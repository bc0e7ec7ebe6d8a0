#pragma once
// The draw preview: the caption being edited played through the editor's
// output video object as it would go on air. "プレビュー" (dialog 236) shows
// the engine's video window inside itself above the four play buttons and
// keeps it 16:9 as it is resized; "テイク" (dialog 237) is a fixed row of
// the same buttons, the picture going to the output alone. Both are modal
// on the main frame's stack; the frame sets the video object (and for 236
// the video window) before SaveBefore and DoModal. GUI thread only: the
// load wait in SaveBefore blocks it, handling painting meanwhile.

#include <QTimer>

#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"

class CCptDrawCommand;
class CCptDrawDoc;
class CKwVideoPort;
class CPreviewButton;
struct VYR_EVENT_INFO;

constexpr UINT IDC_PREVIEW_TOP = 4101;
constexpr UINT IDC_PREVIEW_TAKE = 4102;
constexpr UINT IDC_PREVIEW_STOP = 4103;
constexpr UINT IDC_PREVIEW_CLEAR = 4104;

// The caption saved for an output: normalised, checked ("SaveBefore" and
// "SaveBefore = %d" in "Document"), written as "temp" into the folder and
// its event record read back from "%stemp.dat". 1 when the record was
// read; 0 when the check refused (nothing shown), the save failed (the
// error box with the engine's lines after an empty line) or the record
// could not be read.
int SavePreviewCaption(CCptDrawCommand& cmd, const CString& strFolder, CString& strPath, VYR_EVENT_INFO& info);

// What both dialogs share: the buttons, their states, the keys, painting
// and closing.
class CPreviewDialogBase : public CKwTemplateDialog {
public:
    CPreviewDialogBase(UINT nIDTemplate, const char16_t* pszCaption, QWidget* pParent);
    ~CPreviewDialogBase() override;

    // Readies the video object with the document's caption: 1 when it is
    // loaded into the output area, else 0.
    int SaveBefore(CCptDrawDoc* pDoc);
    BOOL OnCommand(UINT nID) override;
    // Timer 200: the buttons follow the engine.
    void OnTimer(UINT nIDEvent);
    // The buttons made to the engine's states; TRUE when one changed.
    BOOL UpdateButtons();
    CWnd* Item(UINT nID) const { return GetDlgItem(static_cast<int>(nID)); }
    // The interval the state timer runs at now; 0 when stopped.
    int TimerInterval() const { return m_timer.isActive() ? m_timer.interval() : 0; }

    CKwVideoPort* m_pVideo = nullptr;
    COLORREF m_crDialogBrush = 0x686868;   // RGB(104,104,104)
    // How long the load may stay in statusLoading; an engine that never
    // finishes must not hold the editor for good.
    DWORD m_dwLoadLimitMs = 60000;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaint() override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    // 236 sets the document's background picture as the output's.
    virtual bool SetsBackground() const = 0;
    // Once per program run and class the first tick takes the focus.
    virtual bool& FirstTickDone() = 0;
    // After the closing calls; 236 hands its video window back.
    virtual void OnClosed() {}
    CPreviewButton* Button(int nIndex) const { return m_pButtons[nIndex]; }
    // After the layout: the output image cleared, every button off, the
    // state timer at 20 ms and the focus to CLEAR.
    void StartPlaying();

private:
    void OnTop();
    void OnTake();
    void OnStop();
    void OnClear();
    // Space and Enter: TAKE when it can, else STOP; always taken.
    bool OnPlayKey(QEvent* pEvent);
    void Close(int nResult);

    CPreviewButton* m_pButtons[4] = {};
    QTimer m_timer;
    bool m_bClosed = false;
};

class CPreviewDialog : public CPreviewDialogBase, public CDialogTestHook<CPreviewDialog> {
public:
    explicit CPreviewDialog(QWidget* pParent = nullptr);
    int DoModal() { return Hook() ? Hook()(*this) : CPreviewDialogBase::DoModal(); }

    // The main frame's video output window, shown inside while running.
    QWidget* m_pVideoWnd = nullptr;

    // The client height that keeps the video 16:9 at a client width, and
    // the width for a height.
    static int ClientHeightForWidth(int nWidth, int nButtonHeight);
    static int ClientWidthForHeight(int nHeight, int nButtonHeight);

protected:
    BOOL OnInitDialog() override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;
    bool SetsBackground() const override { return true; }
    bool& FirstTickDone() override;
    void OnClosed() override;

private:
    void LayOut(bool bHeightOnly);
};

class CPreviewTakeDialog : public CPreviewDialogBase, public CDialogTestHook<CPreviewTakeDialog> {
public:
    explicit CPreviewTakeDialog(QWidget* pParent = nullptr);
    int DoModal() { return Hook() ? Hook()(*this) : CPreviewDialogBase::DoModal(); }

protected:
    BOOL OnInitDialog() override;
    bool SetsBackground() const override { return false; }
    bool& FirstTickDone() override;
};
