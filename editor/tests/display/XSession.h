#pragma once
// A display of the test's own for programs under test: Xvfb on a free
// display number with openbox managing its windows. The test reads the
// window tree and the screen back and sends real input events (XTest), as
// an operator's mouse and keyboard would.

#include <QImage>
#include <QRect>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/Process.h"

struct _XDisplay;

// A top-level window the window manager manages.
struct CXWindow {
    unsigned long id = 0;
    std::string title;              // _NET_WM_NAME, UTF-8
    unsigned long transientFor = 0; // the window a dialog belongs to
    int pid = 0;                    // _NET_WM_PID
    QRect client;                   // client area, screen coordinates
    QRect frame;                    // with the window manager's decoration
    bool hidden = false;            // minimised (iconic)
    bool above = false;             // kept above the others (_NET_WM_STATE_ABOVE)
};

class CXSession {
public:
    CXSession() = default;
    CXSession(const CXSession&) = delete;
    CXSession& operator=(const CXSession&) = delete;
    // Ends the window manager and the server.
    ~CXSession();

    // Starts Xvfb with one screen of the size given, then openbox, and
    // waits until openbox manages the screen and answers from its event
    // loop. False with Why() when either
    // failed; XvfbMissing() tells whether the server itself could not start.
    bool Start(int nWidth, int nHeight);
    const std::string& Why() const { return m_strWhy; }
    bool XvfbMissing() const { return m_bXvfbMissing; }
    // ":<n>", for DISPLAY.
    const std::string& DisplayName() const { return m_strDisplay; }

    // The managed windows in the order the window manager lists them.
    std::vector<CXWindow> Clients();
    // The window with the input focus as the window manager reports it.
    unsigned long ActiveWindow();
    // Whether a window the window manager does not manage (a menu, a
    // drop-down list, a tool tip) shows on the screen.
    bool PopupShown();
    // The largest such window on the screen; empty when none shows.
    QRect Popup();
    // Whether such a window shows at a point of the screen.
    bool PopupAt(const QPoint& at);
    // Polls fn until it holds, for at most nMs; whether it held.
    static bool WaitFor(const std::function<bool()>& fn, int nMs = 30000);
    // Waits, for at most nMs, until the program of a managed window has
    // handled every event sent to it before and the work they posted: it
    // answers the window manager's ping (_NET_WM_PING) twice in a row, the
    // second in a later turn of its event loop than the first. False when
    // it did not answer in time or the window went. Tests wait on this where a fixed pause
    // would guess how long a busy machine takes.
    bool Settle(unsigned long id, int nMs = 30000);
    // Waits, for at most nMs, until the window manager has handled every
    // event the server gave it before (a pointer's motion on a frame it
    // resizes, and the configure it answered with): it answers a request
    // for the frame extents of a window of this connection's, in turn.
    // False when it did not answer in time.
    bool SettleWindowManager(int nMs = 5000);
    // Settle for one window of every program that shows one.
    bool SettleClients(int nMs = 30000);
    // Whether a window is mapped and shows (a program hides a dialog it
    // closes before it answers a later ping).
    bool Viewable(unsigned long id);

    // Input, as a mouse and a keyboard give it.
    void MoveTo(int x, int y);
    // The left button pressed and let go at a point, the modifier keys
    // ("Shift_L", "Control_L") held around it.
    void Click(int x, int y, const std::vector<const char*>& modifiers = {});
    // Two clicks at a point with no pause between them, well within any
    // double-click interval.
    void DoubleClick(int x, int y);
    // The right button pressed and let go at a point.
    void RightClick(int x, int y);
    void Drag(int x1, int y1, int x2, int y2);
    // The left button pressed at a point and let go where the pointer is:
    // a drag whose steps the test waits on.
    void Press(int x, int y);
    void Release();
    // Turns the wheel at a point by notches, towards the operator (down)
    // when positive.
    void Wheel(int x, int y, int nNotches);
    // A key by its keysym name ("F5", "Escape", "Return", "a"), with the
    // modifier keys ("Control_L", "Alt_L", "Shift_L") held around it.
    void Key(const char* pszKey, const std::vector<const char*>& modifiers = {});
    // Printable ASCII text, key by key.
    void Type(const std::string& strText);
    // Asks the window manager to close a window, as a task bar does.
    void CloseWindow(unsigned long id);

    // The whole screen as it shows now.
    QImage Grab();
    // One area of it, clipped to the screen.
    QImage Grab(const QRect& area);
    // The same read pixel by pixel through Xlib, as any layout of the
    // server's image reads: what Grab must give.
    QImage GrabPixelByPixel(const QRect& area);

private:
    // The shown windows the window manager does not manage, larger than a
    // pixel.
    std::vector<QRect> Popups();
    // The area as words where the screen's layout allows it, else pixel by pixel.
    QImage GrabArea(const QRect& area, bool bWordsIfTheyServe);
    void Sync();
    // Returns once the window manager has passed the buttons sent on.
    void HandedOn();
    bool Ping(unsigned long id, const std::chrono::steady_clock::time_point& deadline);
    void SendKey(unsigned int nCode, bool bDown);
    _XDisplay* m_pDisplay = nullptr;
    unsigned long m_probe = 0;   // never mapped: the window manager's extents land on it
    CKwProcess m_xvfb;
    CKwProcess m_wm;
    std::string m_strDisplay;
    std::string m_strWhy;
    bool m_bXvfbMissing = false;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
