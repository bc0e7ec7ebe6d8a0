#pragma once
// The process-wide objects the editor's modules share: the window messages
// exchanged with other programs (one number per text in every process),
// the fixed message of a second start, the user-interface brushes, the
// style palette's sample texts, the locks of the filter plug-in host, and
// the tool-bar button classes made by name.

#include <functional>
#include <mutex>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class QWidget;

constexpr UINT WM_ACTIVATE_INSTANCE = 32801;

extern const UINT WM_REELHOUSE_MESSAGE;        // "OVRIN PLUMO Message From Reelhouse"
extern const UINT WM_TAGSELECT_FROM_TAGMENT;   // "OVRIN FARROW Message Tag Select From Tag Maintenance"
extern const UINT WM_TAGSELECT_TO_TAGMENT;     // "OVRIN FARROW Message Tag Select To Tag Maintenance"
extern const UINT WM_LUMORA_LOGOFF;            // "Lumora Message Log Off"
extern const UINT WM_LUMORA_MONITOR_SKIP;      // "Lumora Message Monitor Skip"
extern const UINT WM_LUMORA_MONITOR_BACK;      // "Lumora Message Monitor Back"
extern const UINT WM_LUMORA_MONITOR_QUIT;      // "Lumora Message Monitor Quit"
extern const UINT WM_LUMORA_MONITOR_PUT;       // "Lumora Message Monitor Put"

// Solid brushes as COLORREF values (0x00BBGGRR); the system hot-light
// colour is read when the program loads.
struct CEditorBrushes {
    COLORREF cr5A5A5A = 0x5A5A5A;
    COLORREF cr414141a = 0x414141;
    COLORREF cr414141b = 0x414141;
    COLORREF crB46E32 = 0xB46E32;
    COLORREF crHotLight;
    COLORREF cr464646 = 0x464646;
    CEditorBrushes();
};
const CEditorBrushes& EditorBrushes();

// The style palette's preview texts.
extern const char16_t* const g_szSampleTextJ;   // "あ"
extern const char16_t* const g_szSampleTextA;   // "Aj"

// The editor's 3D support, from the settings at start-up: the texture
// dialog offers its 3D placements only while it is not 0.
extern int g_nEnable3DSupport;
// Whether a picture chosen where none was set yet is first taken into the
// image cache with caching forced; 0 unless the program turns it on.
extern int g_nPictureCashMode;

// The filter plug-in host's four locks and its pointer list.
struct CPluginHostLocks {
    std::recursive_mutex cs[4];
    std::vector<void*> arrPointers;
};
CPluginHostLocks& PluginHostLocks();

// Tool-bar buttons made by class name; the tool-bar part registers the
// makers of its five classes.
using ToolBarButtonFactory = std::function<QWidget*(QWidget* pParent)>;
void RegisterToolBarButtonClass(const char16_t* pszClassName, ToolBarButtonFactory fn);
QWidget* CreateToolBarButtonByName(const char16_t* pszClassName, QWidget* pParent);
// The five classes the main frame's tool bars make by name.
extern const char16_t* const g_szToolBarButtonClasses[5];
