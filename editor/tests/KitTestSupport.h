#pragma once
// Shared by the kit's tests: one offscreen application per test program,
// rendering a widget into an image, and PNG resources made in memory.

#include <QImage>
#include <QWidget>

#include <functional>

#include "platform/WinTypes.h"

// Made on first use and kept for the whole program.
void EnsureKitApplication();
// Before a test destroys a main frame it made: Qt's queue of posted events
// is emptied as a turn of the program's event loop would. Tests run no
// loop, so the frame's thousands of polish and palette requests stay
// queued, and every widget destroyed searches the whole queue for its own.
void DeliverPostedEvents();
// The widget as painted now, one image pixel per widget pixel.
QImage RenderWidget(QWidget& widget);
// The COLORREF at (x, y) of a rendered image.
COLORREF PixelAt(const QImage& image, int x, int y);
// Counts the pixels of one colour inside a rectangle.
int CountColour(const QImage& image, const QRect& rc, COLORREF cr);
// Adds a PNG resource of the given size whose pixels (0xAARRGGBB, straight)
// come from fn, under id.
void AddPngResource(UINT nID, int nWidth, int nHeight, const std::function<QRgb(int, int)>& fn);
// Sends a mouse event of the given type at (x, y) to the widget.
void SendMouse(QWidget& widget, int nType, int x, int y, bool bLeftDown);
// Sends a key press without modifiers to the widget.
void Key(QWidget& w, int nKey);
