#pragma once
// The script window: a modeless, resizable window with the script box above
// and the output box below. The script runs once ("実行") or again and
// again at a fixed interval ("自動実行"); what it prints shows below. The
// window's place, the interval and the script are kept in the profile's
// "Script" section when it closes. Window thread only.

#include <QTimer>

#include "platform/CString.h"
#include "platform/qt/Dialog.h"

class CCptDrawScriptCtrlWrapper;
class CMainFrame;
class QMenuBar;
class QPlainTextEdit;

class CScriptDialog : public CDialogEx {
public:
    CScriptDialog();
    ~CScriptDialog() override;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra) override;

    void OnRun();
    void OnAutoStart();
    void OnAutoStop();
    void OnTimer(UINT_PTR nIDEvent);
    // The first of the dropped files becomes the script.
    void OnDropFiles(const std::vector<CString>& files);
    // Closing the window: the profile values, then the window goes (the
    // object stays and can be opened again).
    void OnCancel();
    void UpdateAutoMenu(BOOL bRunning);
    // Takes the window down without storing anything.
    void DestroyDlg();
    BOOL IsCreated() const { return m_pScriptBox != nullptr; }

    // The boxes' texts with CR LF line ends, as the edits hold them.
    CString GetScriptText() const;
    void SetScriptText(const CString& strText);
    CString GetOutputText() const;
    QPlainTextEdit* GetScriptBox() const { return m_pScriptBox; }
    QPlainTextEdit* GetOutputBox() const { return m_pOutputBox; }
    QMenuBar* GetMenuBar() const { return m_pMenuBar; }
    // Timer 200, armed while an interval run waits.
    BOOL IsTimerArmed() const { return m_timer.isActive() ? TRUE : FALSE; }
    int GetTimerInterval() const { return m_timer.interval(); }
    BOOL IsAutoRunningMenu() const { return m_bAutoMenuRunning; }

    // The script box's height for a client area nHeight high on a screen of
    // nDpiY dots per inch.
    static int ScriptBoxHeight(int nHeight, int nDpiY);
    // Appends script output to the box of the window that runs the script.
    static void AppendOutput(const char16_t* pszText);

    // ---- Data ----
    int m_nIntervalMode = 0;
    int m_nInterval = 1;
    CMainFrame* m_pMainFrame = nullptr;
    CString m_strScript;
    CCptDrawScriptCtrlWrapper* m_pLink = nullptr;

protected:
    BOOL OnInitDialog() override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;

private:
    void LayoutBoxes();

    QMenuBar* m_pMenuBar = nullptr;
    QPlainTextEdit* m_pScriptBox = nullptr;
    QPlainTextEdit* m_pOutputBox = nullptr;
    QTimer m_timer;
    BOOL m_bAutoMenuRunning = FALSE;
};

// The output callback of a script run.
void AppendScriptOutput(const char16_t* pszText);
