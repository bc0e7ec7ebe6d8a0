#pragma once
// The canvas view as its tests open it: a framework frame that records the
// hints the view relays to it, a document on a new HD caption and the view
// at a size and zoom, shown offscreen.

#include <QApplication>

#include <vector>

#include "editor/frame/MainFrame.h"
#include "editor/tests/KitTestSupport.h"
#include "editor/tests/ViewTestDoc.h"

struct CViewOnFrame {
    CViewOnFrame(int nWidth, int nHeight, double dZoom)
    {
        frame.OnMessage(WM_VIEW_READY, [this](WPARAM w, LPARAM) {
            ready.push_back(static_cast<int>(w));
            return LRESULT(0);
        });
        app.m_pMainWnd = &frame;
        CCptDrawCommand::s_DefaultFormat = 2;
        doc.OnNewDocument();
        doc.m_dZoom = dZoom;
        doc.AddView(&view);
        view.resize(nWidth, nHeight);
        view.show();
        view.OnUpdate(nullptr, HINT_DOC_OPENED, nullptr);
        QApplication::processEvents();
    }

    struct CQtFirst {
        CQtFirst() { EnsureKitApplication(); }
    } qtFirst;
    CWinAppEx app{u"CptBoard"};
    CMDIFrameWndEx frame;
    std::vector<int> ready;
    CViewTestDoc doc;
    CCptDrawView view;
};
