#pragma once
// The graph maker's window side: the fixed frame with its menu and keys,
// the version dialog and the form view. The view's OK and Cancel buttons
// are also reached through the frame's message target (WM_COMMAND IDOK,
// IDCANCEL), so another program can end a run as the operator would.

#include <QDialog>
#include <QMainWindow>

#include <utility>
#include <vector>

#include "platform/MessageBox.h"
#include "tools/CptGraphCreate/CptGraphCreateApp.h"
#include "tools/CptGraphCreate/CptGraphCreateView.h"

class CMainFrame : public QMainWindow {
public:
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
    // The import commands' state from the view, as their menu opens.
    void UpdateImportActions();
    void OnCommand(UINT nID);
    LRESULT FrameProc(UINT nMessage, WPARAM wParam, LPARAM lParam);
    void Activate();

    CCptGraphCreateApp& m_app;
    CCptGraphCreateView* m_pView = nullptr;
    HWND m_hWnd = nullptr;
    std::vector<std::pair<UINT, QAction*>> m_importActions;
};

class CAboutDlg : public QDialog {
public:
    CAboutDlg(const CCptGraphCreateApp& app, QWidget* pParent);
};

// The program after its command line is known: command-line mode without
// a window (and without a display), GUI mode with the frame. pBoxes
// answers the message boxes (null: Qt boxes). The exit code.
int RunCptGraphCreate(int argc, char** argv, IKwMessageBoxHost* pBoxes);
