#pragma once
// What the draw control library keeps for its whole run: the display
// metrics its dialogs lay out and paint by, its background colour and its
// two settings files named "CptDrawCtrl.ini" (one beside the library, one
// beside the host program).

#include "platform/CString.h"
#include "platform/WinTypes.h"

struct CCptDrawMetrics {
    double dScaleX = 1.0;   // dots per inch / 96
    double dScaleY = 1.0;
    int n4X = 4, n2X = 2, n24X = 24;   // nearest whole multiples of the factors
    int n4Y = 4, n2Y = 2, n25Y = 25;
};

class CCptDrawCtrlApp {
public:
    // Set once from the screen at the first use, as the library's start.
    static const CCptDrawMetrics& Metrics();
    // The metrics of a screen of these logical dots per inch.
    static void SetMetrics(double dDpiX, double dDpiY);

    // The brush and background colour of the library's dialogs.
    static constexpr COLORREF kBackColor = 0x555555;

    // The library's own folder, ending in a separator; empty when unknown.
    static CString LibraryFolder();
    // [Cropping] TemplateFolder beside the library (512 characters).
    static CString ReadTemplateFolder();
    // [File] TempLoacalFolder beside the host program (260 characters).
    static CString ReadTempLocalFolder();
};
