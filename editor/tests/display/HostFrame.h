#pragma once
// The editor's main frame as the program makes it, for the display suite's
// small programs that show a window of the frame over a caption: the
// application's settings read, the frame loaded with the key filter and
// the caption template that opens captions in the canvas view.

#include "editor/app/AppMenus.h"
#include "editor/app/CptDrawAppMain.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/frame/ChildFrame.h"
#include "editor/frame/MainFrame.h"
#include "editor/view/CptDrawView.h"

// The frame (the application deletes it), or null when it cannot be made.
inline CMainFrame* OpenHostFrame(CCptDrawAppMain& app)
{
    RegisterAppMenus();
    app.m_CptDrawEnv.Initial();
    app.m_CptDrawIni.Initial();
    auto* pFrame = new CMainFrame;
    app.m_pMainWnd = pFrame;
    if (!pFrame->LoadFrame(IDR_MAINFRAME)) return nullptr;
    app.InstallKeyFilter();
    app.AddDocTemplate(new CMultiDocTemplate(
        IDR_CPTDRAWTYPE, [] { return new CCptDrawDoc; }, [] { return new CChildFrame; },
        [] { return new CCptDrawView; }));
    return pFrame;
}
