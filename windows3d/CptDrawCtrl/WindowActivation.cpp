#include "windows3d/CptDrawCtrl/WindowActivation.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

template <typename T> using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* c, const char* pszName)
{
    XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(pszName)), pszName), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

XcbReply<xcb_get_property_reply_t> Property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type,
                                            uint32_t nWords)
{
    return XcbReply<xcb_get_property_reply_t>(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, nWords), nullptr), &std::free);
}

// The process's first listed window that belongs to no other one (a main
// window rather than one of its dialogs); else its first one.
xcb_window_t MainWindowOf(xcb_connection_t* c, xcb_window_t root, uint32_t nPid)
{
    const xcb_atom_t list = Atom(c, "_NET_CLIENT_LIST"), pidAtom = Atom(c, "_NET_WM_PID");
    if (list == XCB_ATOM_NONE || pidAtom == XCB_ATOM_NONE) return XCB_WINDOW_NONE;
    const auto clients = Property(c, root, list, XCB_ATOM_WINDOW, 4096);
    if (!clients || clients->format != 32) return XCB_WINDOW_NONE;
    const int n = xcb_get_property_value_length(clients.get()) / 4;
    const auto* pWindows = static_cast<const xcb_window_t*>(xcb_get_property_value(clients.get()));
    xcb_window_t first = XCB_WINDOW_NONE;
    for (int i = 0; i < n; ++i) {
        const auto pid = Property(c, pWindows[i], pidAtom, XCB_ATOM_CARDINAL, 1);
        if (!pid || pid->format != 32 || xcb_get_property_value_length(pid.get()) < 4) continue;
        if (*static_cast<const uint32_t*>(xcb_get_property_value(pid.get())) != nPid) continue;
        const auto owner = Property(c, pWindows[i], XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1);
        if (!owner || xcb_get_property_value_length(owner.get()) == 0) return pWindows[i];
        if (first == XCB_WINDOW_NONE) first = pWindows[i];
    }
    return first;
}

} // namespace

bool KwActivateWindowOfProcess(DWORD dwProcessId)
{
    if (dwProcessId == 0) return false;
    int nScreen = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &nScreen);
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(c, &xcb_disconnect);
    if (xcb_connection_has_error(c)) return false;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < nScreen && it.rem > 0; ++i) xcb_screen_next(&it);
    if (it.rem == 0 || it.data == nullptr) return false;
    const xcb_window_t root = it.data->root;
    const xcb_window_t window = MainWindowOf(c, root, dwProcessId);
    const xcb_atom_t active = Atom(c, "_NET_ACTIVE_WINDOW");
    if (window == XCB_WINDOW_NONE || active == XCB_ATOM_NONE) return false;
    // A pager's request: the window manager restores, raises and focuses
    // the window without weighing when the operator last used it, which a
    // request of an ordinary program could lose as stealing the focus.
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = active;
    event.data.data32[0] = 2;
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // A round trip before the connection closes: a server that sees the
    // close first may drop the request still in its buffer.
    XcbReply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
    return focus != nullptr;
}
