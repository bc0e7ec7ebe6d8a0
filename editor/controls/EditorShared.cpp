/*
 * Keeps the editor's one shared state object and reads it to look up labels and to bring a view
 * into line with the stored display settings. It also turns formatted log calls into finished
 * strings for the global log. The state is created on the first call of its accessor and handed
 * out by reference, so readers see whatever has been filled in by then.
 */
#include "editor/controls/EditorShared.h"

#include "system/base/VyrLog.h"

#include <cstdarg>

CEditorAppState& EditorAppState()
{
    static CEditorAppState s_state;
    return s_state;
}

int GridFormatIndex(int nVideoType)
{
    switch (nVideoType) {
    case 2:
    case 3:
        return 1;
    case 4:
        return 2;
    case 5:
        return 3;
    default:
        return 0;
    }
}

CString LookupStringTable(const CString& strKey)
{
    const CEditorAppState& app = EditorAppState();
    // A linear search, so the first of duplicate keys wins. A key that isn't found, or whose index
    // lies past the end of a shorter text list, comes back as its own label.
    for (size_t i = 0; i < app.labelKeys.size(); ++i) {
        if (app.labelKeys[i] == strKey)
            return i < app.labelTexts.size() ? app.labelTexts[i] : strKey;
    }
    return strKey;
}

void AddLogFormat(int nLevel, int nType, const char16_t* pszSource, int /*nFlag*/, const char16_t* pszFormat, ...)
{
    CString strMessage;
    va_list args;
    va_start(args, pszFormat);
    strMessage.FormatV(pszFormat, args);
    va_end(args);
    CVyrLog::AddGlobalLog(nLevel, nType, pszSource, strMessage.GetString(), 1);
}

void ApplyDisplaySettingsToView(ICptDrawViewTarget& view)
{
    const CEditorAppState& app = EditorAppState();
    const CEditorDisplaySettings& ds = app.display;
    view.SetCheck1017(ds.nCheck1017);
    view.SetCheck1018(ds.nCheck1018);
    view.SetSnapGrid(ds.nSnapGrid);
    view.SetObjectFrames(ds.nObjectFrames);
    view.SetTextFrames(ds.nTextFrames);
    view.SetMoveAmounts(ds.nMove[0], ds.nMove[1], ds.nMove[2]);

    const int nVideoType = view.GetVideoType();
    if (!app.strProgrammeProfile.IsEmpty()) {
        view.SetAlign(ds.nProgAlign[0], ds.nProgAlign[1]);
        for (int i = 0; i < 6; ++i) {
            // Written only on a difference, so showing a view whose six values already match
            // leaves the document unmodified.
            if (view.GetSafeArea(i) != ds.dProgSafeArea[i]) {
                view.SetSafeArea(i, ds.dProgSafeArea[i]);
                view.SetModifiedFlag();
            }
        }
    } else {
        const int k = nVideoType == 0 ? 0 : 1;
        view.SetAlign(ds.nAlign[k][0], ds.nAlign[k][1]);
    }
    // The setters store the spacing back as the format's default, so both
    // defaults are read before either is set.
    const int f = GridFormatIndex(nVideoType);
    const int nGridX = ds.nGridX[f];
    const int nGridY = ds.nGridY[f];
    view.SetGridSizeX(nGridX);
    view.SetGridSizeY(nGridY);
    view.SetWorkAreaMode(ds.nWorkArea);
}
