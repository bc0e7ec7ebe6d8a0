/*
 * Holds values the editor's parts share, and a table from which tool-bar buttons are made by name.
 * The message numbers are fetched as the program loads; the brushes, the plug-in locks and the
 * table are built at the first call that asks for them. A class name must be registered before a
 * button of that name can be made.
 */
#include "editor/app/AppStatics.h"

#include <QGuiApplication>
#include <QPalette>

#include <map>

#include "platform/MessageTarget.h"

const UINT WM_REELHOUSE_MESSAGE = RegisterWindowMessage(u"OVRIN PLUMO Message From Reelhouse");
const UINT WM_TAGSELECT_FROM_TAGMENT = RegisterWindowMessage(u"OVRIN FARROW Message Tag Select From Tag Maintenance");
const UINT WM_TAGSELECT_TO_TAGMENT = RegisterWindowMessage(u"OVRIN FARROW Message Tag Select To Tag Maintenance");
const UINT WM_LUMORA_LOGOFF = RegisterWindowMessage(u"Lumora Message Log Off");
const UINT WM_LUMORA_MONITOR_SKIP = RegisterWindowMessage(u"Lumora Message Monitor Skip");
const UINT WM_LUMORA_MONITOR_BACK = RegisterWindowMessage(u"Lumora Message Monitor Back");
const UINT WM_LUMORA_MONITOR_QUIT = RegisterWindowMessage(u"Lumora Message Monitor Quit");
const UINT WM_LUMORA_MONITOR_PUT = RegisterWindowMessage(u"Lumora Message Monitor Put");

const char16_t* const g_szSampleTextJ = u"あ";
const char16_t* const g_szSampleTextA = u"Aj";

int g_nEnable3DSupport = 0;
int g_nPictureCashMode = 0;

const char16_t* const g_szToolBarButtonClasses[5] = {
    u"CToolBarComboBoxButton", u"CDoPopupMenuBar", u"CDoPopupMenu", u"CToolBarDoButton", u"CToolBarFontComboBoxButton",
};

namespace {

// The hot-light colour of the system: the highlight of the desktop's
// palette once the application exists, the Windows default before.
COLORREF HotLightColour()
{
    if (QGuiApplication::instance() == nullptr)
        return 0xCC6600;
    const QColor c = QGuiApplication::palette().color(QPalette::Highlight);
    // Red goes in the low byte: red 0, green 120, blue 215 gives 0xD77800.
    return static_cast<COLORREF>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

std::mutex s_factoryMutex;
std::map<std::u16string, ToolBarButtonFactory>& Factories()
{
    static std::map<std::u16string, ToolBarButtonFactory> s_factories;
    return s_factories;
}

}  // namespace

CEditorBrushes::CEditorBrushes() : crHotLight(HotLightColour()) {}

const CEditorBrushes& EditorBrushes()
{
    // The first call fixes the hot-light colour for the run; a later palette change is not
    // followed.
    static const CEditorBrushes s_brushes;
    return s_brushes;
}

CPluginHostLocks& PluginHostLocks()
{
    static CPluginHostLocks s_locks;
    return s_locks;
}

void RegisterToolBarButtonClass(const char16_t* pszClassName, ToolBarButtonFactory fn)
{
    std::lock_guard lock(s_factoryMutex);
    // Registering a name again replaces its maker.
    Factories()[pszClassName] = std::move(fn);
}

QWidget* CreateToolBarButtonByName(const char16_t* pszClassName, QWidget* pParent)
{
    ToolBarButtonFactory fn;
    {
        std::lock_guard lock(s_factoryMutex);
        const auto it = Factories().find(pszClassName);
        if (it == Factories().end()) return nullptr;
        // The maker is copied so that it runs after the lock is released: it may then register or
        // create buttons itself without blocking on this non-recursive mutex.
        fn = it->second;
    }
    return fn(pParent);
}
