/*
 * Runs a private X display for tests, made of an Xvfb server and an openbox window manager, and
 * drives it through one Xlib connection that lists windows, fakes input with XTest and grabs the
 * screen. Start has to succeed first, since the other calls use the connection it opens. Input
 * calls queue faked events, sync them to the server and, for clicks, wait until the window manager
 * has handled them. Waiting is done with round trips: Ping and Settle ask a program,
 * SettleWindowManager asks openbox, and WaitFor polls a condition. These waits read and discard
 * events from the same connection, so none can rely on an event another has seen.
 */
#include "editor/tests/display/XSession.h"

#include <QSysInfo>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <thread>

// Xlib's macros (None, Bool, Status, KeyPress ...) collide with Qt's and
// the standard library's names: its headers come last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

constexpr const char* s_pszXvfb = "/usr/bin/Xvfb";
constexpr const char* s_pszOpenbox = "/usr/bin/openbox";

// A window may go between listing and asking; such errors are expected.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Reads a property made of 32-bit items. A missing property, another type or format, or a window
// already gone all give an empty list, so callers test for empty instead of an error. The length
// limit counts 32-bit units: at most 4096 values come back.
std::vector<unsigned long> Property(Display* pDisplay, Window w, const char* pszName, Atom type)
{
    std::vector<unsigned long> values;
    Atom actualType = 0;
    int nFormat = 0;
    unsigned long nItems = 0, nAfter = 0;
    unsigned char* pData = nullptr;
    if (XGetWindowProperty(pDisplay, w, XInternAtom(pDisplay, pszName, False), 0, 4096, False, type, &actualType,
                           &nFormat, &nItems, &nAfter, &pData) == Success &&
        pData != nullptr && nFormat == 32) {
        // Xlib hands over format 32 data as an array of longs, eight bytes each on a 64-bit Linux
        // host, so reading it as 32-bit integers would yield wrong values.
        const auto* p = reinterpret_cast<const unsigned long*>(pData);
        values.assign(p, p + nItems);
    }
    if (pData != nullptr) XFree(pData);
    return values;
}

// The same for UTF-8 text, stored as format 8. The limit of 4096 units is 16384 bytes here, and a
// title that is missing or not of type UTF8_STRING gives an empty string.
std::string TextProperty(Display* pDisplay, Window w, const char* pszName)
{
    std::string text;
    Atom actualType = 0;
    int nFormat = 0;
    unsigned long nItems = 0, nAfter = 0;
    unsigned char* pData = nullptr;
    if (XGetWindowProperty(pDisplay, w, XInternAtom(pDisplay, pszName, False), 0, 4096, False,
                           XInternAtom(pDisplay, "UTF8_STRING", False), &actualType, &nFormat, &nItems, &nAfter,
                           &pData) == Success &&
        pData != nullptr && nFormat == 8)
        text.assign(reinterpret_cast<const char*>(pData), nItems);
    if (pData != nullptr) XFree(pData);
    return text;
}

// One pixel of a grabbed image as Xlib reads it, whatever its layout.
QRgb PixelOf(XImage* pImage, int x, int y)
{
    // XGetPixel deals with byte order and pixel size. 0x2040E0 gives red 0x20, green 0x40 and blue
    // 0xE0, and qRgb adds the opaque alpha.
    const unsigned long p = XGetPixel(pImage, x, y);
    return qRgb(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF));
}

}  // namespace

// Also cleans up after a Start that failed halfway, as it checks what is there. Closing the
// connection makes the server drop the probe window. The window manager is ended before the server
// it is connected to.
CXSession::~CXSession()
{
    if (m_pDisplay != nullptr) XCloseDisplay(m_pDisplay);
    for (CKwProcess* p : {&m_wm, &m_xvfb}) {
        // A timeout on a wait of zero means the process still runs; one that has ended by itself
        // is left alone.
        if (p->WaitForSingleObject(0) == WAIT_TIMEOUT) {
            p->TerminateProcess(15);
            if (p->WaitForSingleObject(5000) == WAIT_TIMEOUT) p->TerminateProcess(9);
            p->WaitForSingleObject(5000);
        }
    }
}

// On false, m_strWhy says what failed. m_bXvfbMissing is set only when the server is not installed
// or gave no display number, so a caller can tell that case from a failure further on.
bool CXSession::Start(int nWidth, int nHeight)
{
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    if (!std::filesystem::exists(s_pszXvfb)) {
        m_bXvfbMissing = true;
        m_strWhy = std::string("Xvfb is not installed (") + s_pszXvfb + ")";
        return false;
    }
    // The server picks the first free display number itself and writes it
    // to the pipe once it accepts connections.
    int hRead = -1, hWrite = -1;
    if (!KwCreatePipe(&hRead, &hWrite)) {
        m_strWhy = "no pipe for Xvfb";
        return false;
    }
    KW_STARTUPINFO startup;
    startup.hStdOutput = hWrite;
    const std::string strScreen = std::to_string(nWidth) + "x" + std::to_string(nHeight) + "x24";
    const bool bStarted = m_xvfb.CreateProcess(
        CString(s_pszXvfb),
        {u"Xvfb", u"-displayfd", u"1", u"-nolisten", u"tcp", u"-screen", u"0", CString(strScreen.c_str())}, &startup);
    // The parent's copy of the write end has to go before the read: while it stays open, the read
    // below would not see the end of the pipe if the server died.
    KwClosePipe(hWrite);
    std::string strNumber;
    if (bStarted) {
        // Collects the digits up to the line end, so "12" and a newline become display ":12". The
        // 20 seconds apply to each character; a timeout or a closed pipe ends the loop as well.
        pollfd fd{hRead, POLLIN, 0};
        char ch = 0;
        while (::poll(&fd, 1, 20000) > 0 && ::read(hRead, &ch, 1) == 1 && ch != '\n') strNumber += ch;
    }
    KwClosePipe(hRead);
    // Empty covers a process that did not start, one that ended early and one that stayed silent.
    if (strNumber.empty()) {
        m_bXvfbMissing = true;
        m_strWhy = "Xvfb did not start";
        return false;
    }
    m_strDisplay = ":" + strNumber;
    m_pDisplay = XOpenDisplay(m_strDisplay.c_str());
    if (m_pDisplay == nullptr) {
        m_strWhy = "cannot connect to Xvfb on " + m_strDisplay;
        return false;
    }
    // Xlib's default handler ends the process on an error such as a bad window. The replacement
    // holds for the whole process, so from here on a failed request shows only in the return value
    // of its call.
    XSetErrorHandler(&IgnoreXError);
    int nEvent = 0, nError = 0, nMajor = 0, nMinor = 0;
    if (!XTestQueryExtension(m_pDisplay, &nEvent, &nError, &nMajor, &nMinor)) {
        m_strWhy = "Xvfb has no XTest";
        return false;
    }

    // The programs started from here on show their windows on it.
    ::setenv("DISPLAY", m_strDisplay.c_str(), 1);
    // openbox inherits DISPLAY, so the variable must be set before this call.
    if (!m_wm.CreateProcess(CString(s_pszOpenbox), {u"openbox", u"--sm-disable"})) {
        m_strWhy = std::string("openbox could not start (") + s_pszOpenbox + ")";
        return false;
    }
    // The root property points to a window of the manager's own. Both it and that window's name
    // are required, as the property can be there before the name is.
    const Window root = DefaultRootWindow(m_pDisplay);
    if (!WaitFor([&] {
            const auto check = Property(m_pDisplay, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
            return !check.empty() && !TextProperty(m_pDisplay, check.front(), "_NET_WM_NAME").empty();
        })) {
        m_strWhy = "openbox did not take the screen";
        return false;
    }
    // openbox names itself on the screen before it has read its menus and
    // looked at the windows already there, and what the server sends it
    // meanwhile goes into a queue of its own that its loop empties only
    // when a later event arrives. A program mapping its window in that time
    // waited, unmapped, for whatever event came next, often none. The
    // screen is ready once the loop answers; each try sends that event.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Each try waits up to 250 ms, so about 120 fit into the 30 seconds. The deadline is looked at
    // only after a failed try, so at least one is made.
    while (!SettleWindowManager(250)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            m_strWhy = "openbox took the screen but did not answer";
            return false;
        }
    }
    return true;
}

// Takes a fresh snapshot of the windows openbox manages; popups that bypass it are not among them.
// The values are not updated later, so callers read again after a window may have moved.
std::vector<CXWindow> CXSession::Clients()
{
    std::vector<CXWindow> windows;
    const Window root = DefaultRootWindow(m_pDisplay);
    for (unsigned long id : Property(m_pDisplay, root, "_NET_CLIENT_LIST", XA_WINDOW)) {
        XWindowAttributes attributes{};
        // A window closed since the list was read is left out.
        if (!XGetWindowAttributes(m_pDisplay, id, &attributes)) continue;
        CXWindow w;
        w.id = id;
        w.title = TextProperty(m_pDisplay, id, "_NET_WM_NAME");
        Window owner = 0;
        if (XGetTransientForHint(m_pDisplay, id, &owner)) w.transientFor = owner;
        if (const auto pid = Property(m_pDisplay, id, "_NET_WM_PID", XA_CARDINAL); !pid.empty())
            w.pid = static_cast<int>(pid.front());
        // The position in the attributes is relative to the parent, which is openbox's frame for a
        // decorated window, so the client's origin is translated to the root to get screen
        // coordinates.
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(m_pDisplay, id, root, 0, 0, &x, &y, &child);
        w.client = QRect(x, y, attributes.width, attributes.height);
        w.frame = w.client;
        // The extents come in the order left, right, top, bottom, hence e[2] for the top. With 1,
        // 1, 20, 5 a 480 x 270 client at (100, 100) gets a 482 x 295 frame at (99, 80). Without
        // the property the frame equals the client.
        if (const auto e = Property(m_pDisplay, id, "_NET_FRAME_EXTENTS", XA_CARDINAL); e.size() == 4)
            w.frame.adjust(-static_cast<int>(e[0]), -static_cast<int>(e[2]), static_cast<int>(e[1]),
                           static_cast<int>(e[3]));
        const Atom hidden = XInternAtom(m_pDisplay, "_NET_WM_STATE_HIDDEN", False);
        const Atom above = XInternAtom(m_pDisplay, "_NET_WM_STATE_ABOVE", False);
        for (unsigned long state : Property(m_pDisplay, id, "_NET_WM_STATE", XA_ATOM)) {
            if (state == hidden) w.hidden = true;
            if (state == above) w.above = true;
        }
        windows.push_back(w);
    }
    return windows;
}

// Gives 0 while no window is active.
unsigned long CXSession::ActiveWindow()
{
    const auto active = Property(m_pDisplay, DefaultRootWindow(m_pDisplay), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return active.empty() ? 0 : active.front();
}

// Finds windows that bypass the window manager, such as menus, drop-down lists and tooltips, by
// their override-redirect flag. They are children of the root, so their positions are already
// screen coordinates. Unmapped windows and those only one pixel wide or high are left out.
std::vector<QRect> CXSession::Popups()
{
    std::vector<QRect> popups;
    ::Window root = 0, parent = 0;
    ::Window* pChildren = nullptr;
    unsigned int nChildren = 0;
    if (!XQueryTree(m_pDisplay, DefaultRootWindow(m_pDisplay), &root, &parent, &pChildren, &nChildren)) return popups;
    for (unsigned int i = 0; i < nChildren; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(m_pDisplay, pChildren[i], &a) && a.override_redirect && a.map_state == IsViewable &&
            a.width > 1 && a.height > 1)
            popups.emplace_back(a.x, a.y, a.width, a.height);
    }
    if (pChildren) XFree(pChildren);
    return popups;
}

bool CXSession::PopupShown() { return !Popups().empty(); }

// Picks by area, the first found winning a tie; the rectangle is null when no popup shows.
QRect CXSession::Popup()
{
    QRect largest;
    for (const QRect& rc : Popups())
        if (rc.width() * rc.height() > largest.width() * largest.height()) largest = rc;
    return largest;
}

bool CXSession::PopupAt(const QPoint& at)
{
    const std::vector<QRect> popups = Popups();
    return std::any_of(popups.begin(), popups.end(), [&](const QRect& rc) { return rc.contains(at); });
}

// The condition is tried at least once, even with a time of 0, and once more after the last sleep,
// so the call may overrun by a sleep of 20 ms and the condition's own run time.
bool CXSession::WaitFor(const std::function<bool()>& fn, int nMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    for (;;) {
        if (fn()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Returns once the server has processed the requests sent so far; it says nothing of whether a
// program has reacted to them. Events already received stay queued.
void CXSession::Sync() { XSync(m_pDisplay, False); }

// Asks the program owning the window to answer _NET_WM_PING, which it does from its event loop, so
// an answer shows that the loop is running. False means the deadline passed or the window went
// away.
bool CXSession::Ping(unsigned long id, const std::chrono::steady_clock::time_point& deadline)
{
    // Qt sends the answer to the root window for those selecting its
    // structure events there: this connection does while it waits.
    static long s_nStamp = 0;
    // A new stamp for each ping keeps a late answer to an earlier, timed-out one from being taken
    // for this one.
    const long nStamp = ++s_nStamp;
    const ::Window root = DefaultRootWindow(m_pDisplay);
    const Atom protocols = XInternAtom(m_pDisplay, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(m_pDisplay, "_NET_WM_PING", False);
    XSelectInput(m_pDisplay, root, StructureNotifyMask);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = id;
    e.xclient.message_type = protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(ping);
    e.xclient.data.l[1] = nStamp;
    e.xclient.data.l[2] = static_cast<long>(id);
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(m_pDisplay, id, False, NoEventMask, &e);
    XFlush(m_pDisplay);
    bool bAnswered = false;
    while (!bAnswered) {
        // The queue is emptied before each poll, because events Xlib has already read no longer
        // make the socket readable.
        while (!bAnswered && XPending(m_pDisplay) > 0) {
            XEvent got{};
            XNextEvent(m_pDisplay, &got);
            bAnswered = got.type == ClientMessage && got.xclient.message_type == protocols &&
                        got.xclient.data.l[0] == static_cast<long>(ping) && got.xclient.data.l[1] == nStamp;
        }
        if (bAnswered) break;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) break;
        // A program that ends after a click answers no more: its window
        // going ends the wait.
        XWindowAttributes a{};
        if (!XGetWindowAttributes(m_pDisplay, id, &a)) break;
        // Sleeps at most 100 ms so that the check for the window is repeated. The added
        // millisecond makes up for the rounding down: 0.4 ms left would otherwise poll with 0 and
        // spin.
        pollfd fd{ConnectionNumber(m_pDisplay), POLLIN, 0};
        const auto nLeft = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        ::poll(&fd, 1, static_cast<int>(std::min<long long>(nLeft + 1, 100)));
    }
    // Stops the root's structure events from piling up in the queue between pings.
    XSelectInput(m_pDisplay, root, NoEventMask);
    XSync(m_pDisplay, False);
    return bAnswered;
}

// The second ping leaves only after the first is answered, so the program has gone through its
// event loop again since then. Both share one deadline: nMs is the limit for the pair.
bool CXSession::Settle(unsigned long id, int nMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    return Ping(id, deadline) && Ping(id, deadline);
}

// Asks openbox for the frame extents of a small window and waits until it writes them there.
// Events reach openbox in order, so the answer also shows that it has taken those sent to it
// before the request. False means no answer within nMs.
bool CXSession::SettleWindowManager(int nMs)
{
    const ::Window root = DefaultRootWindow(m_pDisplay);
    const Atom extents = XInternAtom(m_pDisplay, "_NET_FRAME_EXTENTS", False);
    // The probe is made once, kept for the session and never mapped, so it appears neither in
    // Clients nor in Popups.
    if (m_probe == 0) {
        m_probe = XCreateSimpleWindow(m_pDisplay, root, -10, -10, 1, 1, 0, 0, 0);
        XSelectInput(m_pDisplay, m_probe, PropertyChangeMask);
    }
    // The delete raises a property event too, but with the state PropertyDelete; the loop below
    // accepts only a new value.
    XDeleteProperty(m_pDisplay, m_probe, extents);
    XSync(m_pDisplay, False);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = m_probe;
    e.xclient.message_type = XInternAtom(m_pDisplay, "_NET_REQUEST_FRAME_EXTENTS", False);
    e.xclient.format = 32;
    // The request goes to the root with the masks a window manager listens on, not to the probe
    // itself.
    XSendEvent(m_pDisplay, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(m_pDisplay);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    for (;;) {
        while (XPending(m_pDisplay) > 0) {
            XEvent got{};
            XNextEvent(m_pDisplay, &got);
            if (got.type == PropertyNotify && got.xproperty.window == m_probe && got.xproperty.atom == extents &&
                got.xproperty.state == PropertyNewValue)
                return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        pollfd fd{ConnectionNumber(m_pDisplay), POLLIN, 0};
        const auto nLeft = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        ::poll(&fd, 1, static_cast<int>(std::min<long long>(nLeft + 1, 100)));
    }
}

// Viewable means mapped along with all its ancestors, so a window in an unmapped frame does not
// count, nor does one that is gone.
bool CXSession::Viewable(unsigned long id)
{
    XWindowAttributes a{};
    return XGetWindowAttributes(m_pDisplay, id, &a) && a.map_state == IsViewable;
}

// One window per process id is enough, as its answer stands for the program. Each program gets the
// full nMs, so the total can be a multiple of it.
bool CXSession::SettleClients(int nMs)
{
    std::vector<int> settled;
    bool bAll = true;
    for (const CXWindow& w : Clients()) {
        if (std::find(settled.begin(), settled.end(), w.pid) != settled.end()) continue;
        settled.push_back(w.pid);
        // Settle stands first so that it runs for the remaining programs even after one has
        // failed.
        bAll = Settle(w.id, nMs) && bAll;
    }
    return bAll;
}

// openbox holds every button press on a client (its click-to-focus grab)
// until it has focused and raised the window, then lets the press on: keys
// sent meanwhile reach the program before the click. A button counts as
// sent once the window manager has handled it.
void CXSession::HandedOn() { SettleWindowManager(); }

// Coordinates are screen pixels; -1 stands for the screen the pointer is on. This waits for the
// server only, not for the window manager.
void CXSession::MoveTo(int x, int y)
{
    XTestFakeMotionEvent(m_pDisplay, -1, x, y, CurrentTime);
    Sync();
}

// The modifiers go down in the given order before the button and come up in reverse after it, so
// the program sees the click with all of them held.
void CXSession::Click(int x, int y, const std::vector<const char*>& modifiers)
{
    MoveTo(x, y);
    for (const char* pszMod : modifiers) SendKey(XKeysymToKeycode(m_pDisplay, XStringToKeysym(pszMod)), true);
    XTestFakeButtonEvent(m_pDisplay, 1, True, CurrentTime);
    XTestFakeButtonEvent(m_pDisplay, 1, False, CurrentTime);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        SendKey(XKeysymToKeycode(m_pDisplay, XStringToKeysym(*it)), false);
    Sync();
    HandedOn();
}

// Both clicks are sent without a wait between them, which keeps them within a double click's time
// limit.
void CXSession::DoubleClick(int x, int y)
{
    MoveTo(x, y);
    for (int i = 0; i < 2; ++i) {
        XTestFakeButtonEvent(m_pDisplay, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_pDisplay, 1, False, CurrentTime);
    }
    Sync();
    HandedOn();
}

void CXSession::RightClick(int x, int y)
{
    MoveTo(x, y);
    XTestFakeButtonEvent(m_pDisplay, 3, True, CurrentTime);
    XTestFakeButtonEvent(m_pDisplay, 3, False, CurrentTime);
    Sync();
    HandedOn();
}

// Leaves the button down until Release. As it waits for the window manager, moves made afterwards
// follow a press that has been handed on.
void CXSession::Press(int x, int y)
{
    MoveTo(x, y);
    XTestFakeButtonEvent(m_pDisplay, 1, True, CurrentTime);
    Sync();
    HandedOn();
}

// Does not wait for the window manager, unlike the other button calls; the caller waits for the
// effect it needs.
void CXSession::Release()
{
    XTestFakeButtonEvent(m_pDisplay, 1, False, CurrentTime);
    Sync();
}

// Positive notches turn the wheel down, negative ones up: -3 sends three clicks of button 4. With
// 0 only the pointer moves.
void CXSession::Wheel(int x, int y, int nNotches)
{
    MoveTo(x, y);
    // The wheel is buttons 4 (up) and 5 (down) to the server.
    const unsigned int nButton = nNotches > 0 ? 5 : 4;
    for (int i = 0; i < std::abs(nNotches); ++i) {
        XTestFakeButtonEvent(m_pDisplay, nButton, True, CurrentTime);
        XTestFakeButtonEvent(m_pDisplay, nButton, False, CurrentTime);
    }
    Sync();
    HandedOn();
}

void CXSession::Drag(int x1, int y1, int x2, int y2)
{
    MoveTo(x1, y1);
    XTestFakeButtonEvent(m_pDisplay, 1, True, CurrentTime);
    Sync();
    constexpr int nSteps = 8;
    // Multiplying before dividing makes the last step land exactly on the target: from 10 to 30
    // the first step is at 12 and the eighth at 30. The steps in between give the program motion
    // events to follow.
    for (int i = 1; i <= nSteps; ++i) MoveTo(x1 + (x2 - x1) * i / nSteps, y1 + (y2 - y1) * i / nSteps);
    XTestFakeButtonEvent(m_pDisplay, 1, False, CurrentTime);
    Sync();
    HandedOn();
}

// Only queues the event; the callers sync after their last key.
void CXSession::SendKey(unsigned int nCode, bool bDown)
{
    XTestFakeKeyEvent(m_pDisplay, nCode, bDown ? True : False, CurrentTime);
}

// Takes keysym names as Xlib spells them, without the XK_ prefix, such as "Return" or "Control_L".
// The key goes to whichever window has the focus, so that must be settled before.
void CXSession::Key(const char* pszKey, const std::vector<const char*>& modifiers)
{
    for (const char* pszMod : modifiers) SendKey(XKeysymToKeycode(m_pDisplay, XStringToKeysym(pszMod)), true);
    const unsigned int nCode = XKeysymToKeycode(m_pDisplay, XStringToKeysym(pszKey));
    SendKey(nCode, true);
    SendKey(nCode, false);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        SendKey(XKeysymToKeycode(m_pDisplay, XStringToKeysym(*it)), false);
    Sync();
}

void CXSession::Type(const std::string& strText)
{
    const unsigned int nShift = XKeysymToKeycode(m_pDisplay, XK_Shift_L);
    for (unsigned char ch : strText) {
        // The keysyms of printable ASCII are the characters' own codes.
        const KeySym sym = ch;
        const KeyCode code = XKeysymToKeycode(m_pDisplay, sym);
        // A character the keyboard layout has no key for is skipped.
        if (code == 0) continue;
        int nPerCode = 0;
        KeySym* pSyms = XGetKeyboardMapping(m_pDisplay, code, 1, &nPerCode);
        // Shift is needed when the character is only the key's second symbol: the key for "A"
        // lists "a" first and "A" second, while "a" itself matches the first and goes without.
        const bool bShift = pSyms != nullptr && nPerCode > 1 && pSyms[0] != sym && pSyms[1] == sym;
        if (pSyms != nullptr) XFree(pSyms);
        if (bShift) SendKey(nShift, true);
        SendKey(code, true);
        SendKey(code, false);
        if (bShift) SendKey(nShift, false);
    }
    Sync();
}

// The request goes to the window manager through the root, so the program is asked to close and
// may show a question first. The call does not wait for the window to go.
void CXSession::CloseWindow(unsigned long id)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = XInternAtom(m_pDisplay, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2;   // a pager or task bar asks
    XSendEvent(m_pDisplay, DefaultRootWindow(m_pDisplay), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    Sync();
}

QImage CXSession::Grab() { return Grab(QRect(0, 0, m_nWidth, m_nHeight)); }

QImage CXSession::Grab(const QRect& area) { return GrabArea(area, true); }

// Takes the slow path on purpose, so its result can be compared with that of Grab.
QImage CXSession::GrabPixelByPixel(const QRect& area) { return GrabArea(area, false); }

QImage CXSession::GrabArea(const QRect& area, bool bWordsIfTheyServe)
{
    // XGetImage fails for an area reaching outside the screen, so it is clipped first. The image
    // can then be smaller than asked for, and its origin is the clipped corner. An area wholly
    // outside gives a null image.
    const QRect r = area.intersected(QRect(0, 0, m_nWidth, m_nHeight));
    if (r.isEmpty()) return QImage();
    XImage* pImage = XGetImage(m_pDisplay, DefaultRootWindow(m_pDisplay), r.x(), r.y(),
                               static_cast<unsigned>(r.width()), static_cast<unsigned>(r.height()), AllPlanes, ZPixmap);
    if (pImage == nullptr) return QImage();
    QImage image(r.width(), r.height(), QImage::Format_RGB32);
    // Xvfb's 24-bit screen comes as 32-bit words 0x??RRGGBB in this host's
    // order: read as words, without a call a pixel (a tenth of a second a
    // full-HD screen, which polls grab every few tens of milliseconds).
    const bool bWords = bWordsIfTheyServe && pImage->bits_per_pixel == 32 && pImage->red_mask == 0xFF0000 &&
                        pImage->green_mask == 0xFF00 && pImage->blue_mask == 0xFF &&
                        pImage->byte_order == (QSysInfo::ByteOrder == QSysInfo::LittleEndian ? LSBFirst : MSBFirst);
    for (int y = 0; y < r.height(); ++y) {
        auto* pLine = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (bWords) {
            // Rows are found by bytes_per_line, since a row may carry padding after its last
            // pixel.
            const auto* pFrom =
                reinterpret_cast<const uint32_t*>(pImage->data + static_cast<ptrdiff_t>(y) * pImage->bytes_per_line);
            // The top byte of a word is undefined on a 24-bit screen and is set to 0xFF as
            // Format_RGB32 expects: 0x002040E0 becomes 0xFF2040E0, the same value PixelOf gives.
            for (int x = 0; x < r.width(); ++x) pLine[x] = 0xFF000000u | (pFrom[x] & 0xFFFFFFu);
            continue;
        }
        for (int x = 0; x < r.width(); ++x) pLine[x] = PixelOf(pImage, x, y);
    }
    XDestroyImage(pImage);
    return image;
}
