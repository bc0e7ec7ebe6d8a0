#pragma once
// The graph maker's window side: the fixed frame with its menu and keys,
// the version dialog and the view that will hold the chart form. Until the
// form lands the view is empty; its OK and Cancel are reached through the
// frame's message target (WM_COMMAND IDOK, IDCANCEL), as are a template
// load (kTemplateLoadedMessage), so a test drives a whole run.

#include <QDialog>
#include <QMainWindow>

#include "platform/MessageBox.h"
#include "tools/CptGraphCreate/CptGraphCreateApp.h"

class CCptGraphCreateView : public QWidget {
public:
    CCptGraphCreateView(CCptGraphCreateApp& app, QMainWindow& frame);
    void OnOK();
    void OnCancel();
    void OnTemplateLoaded();
    // The menu's view commands (template selection, data imports, the
    // edit keys); none is handled before the form lands.
    bool OnCommand(UINT nID);

private:
    CCptGraphCreateApp& m_app;
    QMainWindow& m_frame;
};

class CMainFrame : public QMainWindow {
public:
    static constexpr UINT kTemplateLoadedMessage = 0x8000 + 0x42;
    // Menu 128's commands.
    static constexpr UINT ID_FILE_OPEN = 57601;
    static constexpr UINT ID_IMPORT_LAST = 32775;
    static constexpr UINT ID_IMPORT_CSV = 32774;
    static constexpr UINT ID_APP_EXIT = 57665;
    static constexpr UINT ID_APP_ABOUT = 57664;

    explicit CMainFrame(CCptGraphCreateApp& app);
    ~CMainFrame() override;
    HWND GetFrameHwnd() const { return m_hWnd; }
    CCptGraphCreateView* GetView() const { return m_pView; }

protected:
    void closeEvent(QCloseEvent* pEvent) override;

private:
    void CreateMenu();
    void AddAccelerators();
    void OnCommand(UINT nID);
    LRESULT FrameProc(UINT nMessage, WPARAM wParam, LPARAM lParam);
    void Activate();

    CCptGraphCreateApp& m_app;
    CCptGraphCreateView* m_pView = nullptr;
    HWND m_hWnd = nullptr;
};

class CAboutDlg : public QDialog {
public:
    CAboutDlg(const CCptGraphCreateApp& app, QWidget* pParent);
};

// The program after its command line is known: command-line mode without
// a window (and without a display), GUI mode with the frame. pBoxes
// answers the message boxes (null: Qt boxes). The exit code.
int RunCptGraphCreate(int argc, char** argv, IKwMessageBoxHost* pBoxes);
