#pragma once
// The editor's main frame. Until the frame part fills it, it has the
// framework's behaviour only; the members other parts already call exist
// and do nothing.

#include <vector>

#include "editor/frame/ShortcutAboutDialog.h"
#include "platform/qt/DocView.h"

class CMainFrame : public CMDIFrameWndEx {
public:
    CMainFrame() = default;
    // The tool-bar combo boxes' lists (font names, text sizes and the other
    // tool-bar lists); filled by the tool-bar part.
    virtual void FillToolBarCombos() {}

    // ---- Keyboard: key file, accelerators, command routing, shortcut export ----
public:
    // The framework's loading with the frame's table (resource 128, or the
    // keyboard state stored at the last close), then the key file's
    // bindings.
    BOOL LoadFrame(UINT nIDResource, DWORD dwStyle = 0) override;
    // Takes the key file's bindings out of the frame's table and stores the
    // keyboard state, so the key file alone brings them back next time.
    void OnClose();
    // Logs menu and accelerator commands, gives the clipboard keys to a
    // focused tool-bar combo box and marks the active caption for the save
    // commands, then routes the command.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Command 36499: the shortcuts to a CSV file chosen by the operator.
    void OnExportShortcuts();
    // The accelerator table in force.
    const std::vector<ACCEL>& GetFrameAccelerators() const { return m_frameAccel; }
    void SetFrameAccelerators(std::vector<ACCEL> table);

    // The key file's table; empty when there is none.
    std::vector<ACCEL> m_hKeyAccel;
    // The shortcut list; its window is made on first use.
    CShortcutAboutDialog m_dlgShortcut;

protected:
    // WM_CLOSE: OnClose before the window closes.
    void closeEvent(QCloseEvent* pEvent) override;

private:
    std::vector<ACCEL> m_frameAccel;
    // The key-file entries the frame's table took in at loading: what
    // closing takes out again. A key-file line equal to one of the frame's
    // own bindings added nothing, so the frame's binding stays stored.
    std::vector<ACCEL> m_keyAccelAdded;
};
