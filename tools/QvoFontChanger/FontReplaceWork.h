#pragma once
// What the main dialog holds for an extraction and a run: the default-folder
// strategy, the installed fonts, the replacement table, the server folder
// providers, the server controller and the run's lock. Free of the window
// toolkit, so the extraction and the run are tested without windows.

#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/CriticalSection.h"
#include "platform/WinTypes.h"
#include "tools/QvoFontChanger/CptWebConv2Ctrl.h"
#include "tools/QvoFontChanger/QvoFontChangerCore.h"

namespace OVRIN::QvoFontChanger {

// The first client rectangles of the controls that follow a resize, and
// the sizes they are measured from; all zero until the first resize.
struct FontReplaceLayout {
    SIZE minTrack {};    // the window's first size, its minimum
    SIZE firstClient {};
    RECT log {}, programPick {}, folderPick {}, programEdit {}, folderEdit {}, tab {}, fromSample {}, toSample {};
    bool bControls = false;   // the rectangles above were taken
};

struct InstalledFontList {
    std::vector<ENUMLOGFONTW> fonts;   // enumeration order
    std::vector<CString> names;        // offered in the combo box from item 1
};

struct FontReplaceEntry {
    CString from;   // as found in the draw files
    CString to;     // empty for none
    double heightRatio = 1.0;
};

struct FontReplaceWork {
    FontReplaceLayout layout;
    std::unique_ptr<DefaultFolder> pDefaultFolder;
    InstalledFontList fontList;
    std::vector<FontReplaceEntry> table;   // one per tab, same order
    std::shared_ptr<CWC2Folder> providers[2];   // 0 programme mode, 1 folder mode
    std::shared_ptr<CCptWebConv2Ctrl> pCtrl = std::make_shared<CCptWebConv2Ctrl>();
    CCriticalSection lock;

    bool HasReplacement() const
    {
        for (const FontReplaceEntry& e : table)
            if (!e.to.IsEmpty()) return true;
        return false;
    }
    // A server this program used is asked to quit.
    ~FontReplaceWork()
    {
        if (pCtrl) pCtrl->Terminate();
    }
};

} // namespace OVRIN::QvoFontChanger
