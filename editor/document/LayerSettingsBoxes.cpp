/*
 * Runs the zoom and number dialogs of the layer settings and answers the system's frame mode. The
 * Ask functions open on the caller's values and hand back edits only after IDOK.
 */
#include "editor/document/LayerSettingsBoxes.h"

#include "editor/app/CptDrawApp.h"
#include "editor/controls/InputBoxes.h"
#include "editor/document/DocEditBoxes.h"
#include "editor/view/ZoomDialog.h"
#include "engine/command/CptSystemIni.h"

int AskZoomValues(CKWFrameBuffer* pSourceFb, int nLayerWidth, int nLayerHeight, CZoomValues& values)
{
    CZoomDialog dlg;
    dlg.m_pSourceFb = pSourceFb;
    dlg.m_nLayerWidth = nLayerWidth;
    dlg.m_nLayerHeight = nLayerHeight;
    dlg.m_nZoomSpeed = values.nSpeed;
    dlg.m_nZoomDelay = values.nDelay;
    dlg.m_nZoomStopX = values.nStopX;
    dlg.m_nZoomStopY = values.nStopY;
    dlg.m_nZoomStopW = values.nStopW;
    dlg.m_nZoomStopH = values.nStopH;
    if (RunEditDialog([&] { return dlg.DoModal(); }) != IDOK) return FALSE;
    // The list fills CZoomValues by position, so its order must follow the struct's members:
    // speed, delay, then stop X, Y, W, H.
    values = {dlg.m_nZoomSpeed, dlg.m_nZoomDelay, dlg.m_nZoomStopX,
              dlg.m_nZoomStopY, dlg.m_nZoomStopW, dlg.m_nZoomStopH};
    return TRUE;
}

int AskNumber(const CString& strComment, const CString& strUnit, double dInitial, double dMax, double dMin,
              double& dValue)
{
    CNumberInput dlg;
    dlg.m_strComment = strComment;
    dlg.m_strUnit = strUnit;
    dlg.m_dValue = dInitial;
    dlg.m_dMax = dMax;
    dlg.m_dMin = dMin;
    if (RunEditDialog([&] { return dlg.DoModal(); }) != IDOK) return FALSE;
    dValue = dlg.m_dValue;
    return TRUE;
}

// With an application the setting is read afresh on each call. Without one, a default-initialised
// settings object is built once and its value kept for the life of the process.
int DocFrameMode()
{
    if (const CCptDrawApp* pApp = GetCptDrawApp()) return pApp->m_CptSystemIni.GetAnimeStartWaitMode2();
    static const int s_nBuiltIn = [] {
        CCptSystemIni ini;
        ini.Initial();
        return ini.GetAnimeStartWaitMode2();
    }();
    return s_nBuiltIn;
}
