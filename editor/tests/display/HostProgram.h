#pragma once
// What the small programs of the display suite share: the fonts and layout
// units the editor sets up at its start, and the "name x y w h" lines in
// which they tell the test where their controls lie on the screen.

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <xcb/xcb.h>

#include "editor/controls/LayoutUnits.h"
#include "platform/FontSetup.h"

inline bool SetUpHostProgram()
{
    const bool bFonts = KwFontSetup();
    if (QScreen* pScreen = QApplication::primaryScreen())
        SetLayoutUnits(pScreen->logicalDotsPerInchX(), pScreen->logicalDotsPerInchY());
    return bFonts;
}

// Whether the widget's window shows on the screen where the program
// believes it is. The window manager places a window it maps and tells the
// program afterwards; until the program has read that, mapToGlobal answers
// the place the program asked for (the screen's corner for a dialog the
// manager places itself), and a test clicking there clicks beside the
// window. On a loaded machine that gap lasts long enough for a watch timer
// to report into it.
inline bool HostWindowPlaced(const QWidget* pWidget)
{
    const QWidget* pTop = pWidget->window();
    const QWindow* pWindow = pTop->windowHandle();
    if (!pWidget->isVisible() || pWindow == nullptr || !pWindow->isExposed()) return false;
    const auto* pX11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (pX11 == nullptr) return true;
    xcb_connection_t* pConnection = pX11->connection();
    const auto window = static_cast<xcb_window_t>(pWindow->winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(pConnection)).data->root;
    const auto attributesAsked = xcb_get_window_attributes(pConnection, window);
    const auto placeAsked = xcb_translate_coordinates(pConnection, window, root, 0, 0);
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(pConnection, attributesAsked, nullptr), &std::free);
    const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> place(
        xcb_translate_coordinates_reply(pConnection, placeAsked, nullptr), &std::free);
    // Before the manager maps its frame the window still lies where the
    // program made it, which is where the program believes it is.
    return attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE && place != nullptr &&
           QPoint(place->dst_x, place->dst_y) == pTop->mapToGlobal(QPoint(0, 0));
}

inline void WriteHostRect(std::ostream& out, const char* pszName, const QWidget* pWidget)
{
    const QPoint at = pWidget->mapToGlobal(QPoint(0, 0));
    out << pszName << ' ' << at.x() << ' ' << at.y() << ' ' << pWidget->width() << ' ' << pWidget->height() << '\n';
}

// The file "<name>.txt" in the folder written whole, then renamed into
// place: the test never reads a part of it.
inline void WriteHostFile(const std::string& strFolder, const char* pszName,
                          const std::function<void(std::ostream&)>& fnWrite)
{
    const std::string strBase = strFolder + "/" + pszName;
    {
        std::ofstream out(strBase + ".tmp");
        fnWrite(out);
    }
    std::error_code ec;
    std::filesystem::rename(strBase + ".tmp", strBase + ".txt", ec);
}

// Runs the modal dialog with its controls reported into "dialog.txt" once
// it shows where the manager placed it; answers DoModal's result.
template <class Dlg>
int RunReportedDialog(Dlg& dlg, const std::string& strFolder, const std::function<void(std::ostream&)>& fnRects)
{
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!HostWindowPlaced(&dlg)) return;
        WriteHostFile(strFolder, "dialog", fnRects);
        watch.stop();
    });
    watch.start(50);
    return dlg.DoModal();
}
