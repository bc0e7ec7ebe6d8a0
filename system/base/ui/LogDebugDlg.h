#pragma once
// The on-screen log window: a resizable modeless dialog "ログ出力" with one
// list of every line the global log formats while it is open, newest at
// the bottom, at most 30000 rows. The log makes and destroys it through
// CVyrLog::OpenLogWindow and CVyrLog::CloseLogWindow once a program has
// called CLogDebugDlg::RegisterFactory.
//
// The window lives on the GUI thread: open it there, with a
// CKwQtMessagePump on that thread, since lines reach it only as posted
// messages to its message target, whichever thread logged them.

#include <memory>

#include "system/base/VyrLog.h"

class CLogDebugDlg : public CLogDebugWndBase {
public:
    CLogDebugDlg();
    ~CLogDebugDlg() override;
    CLogDebugDlg(const CLogDebugDlg&) = delete;
    CLogDebugDlg& operator=(const CLogDebugDlg&) = delete;

    // FALSE off the GUI thread or without a widget application.
    BOOL CreateLogWindow() override;
    HWND GetSafeHwnd() const override;

    // Gives the log this window. A program that offers the log window
    // calls it once at start-up: the system library below cannot name a
    // Qt class, and a library nobody calls is not even loaded.
    static void RegisterFactory();

private:
    struct CImpl;
    std::unique_ptr<CImpl> m_pImpl;
};
