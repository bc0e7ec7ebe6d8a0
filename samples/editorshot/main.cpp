// editorshot <dataDir> <outPng>: the editor's main frame offscreen with the
// sample caption open in a caption window and one of its objects selected;
// the main window is written as a picture.
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMdiSubWindow>

#include <cstdio>
#include <string>

#include "editor/app/AppMenus.h"
#include "editor/frame/ChildFrame.h"
#include "editor/frame/MainFrame.h"
#include "editor/tests/ViewTestDoc.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "platform/FontSetup.h"
#include "samples/OffscreenNotices.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: editorshot <dataDir> <outPng>\n");
        return 2;
    }
    const std::string strData = argv[1];
    kwsamples::QuietOffscreenNotices();
    QApplication application(argc, argv);
    if (!KwFontSetup(strData.c_str())) std::fprintf(stderr, "editorshot: no font set under %s/fonts\n", argv[1]);
    // A caption window draws in 2D and needs no render channel, so the
    // engine's global start-up is not made.
    CCptDrawCommand::SetRelativePath(1, CString((strData + "/captions").c_str()).GetString());

    int nResult = 0;
    {
        CWinAppEx app(u"CptBoard");
        // The tool buttons take their labels from the menus, as in the program.
        RegisterAppMenus();
        CMainFrame frame;
        frame.LoadFrame(128);
        app.m_pMainWnd = &frame;
        CCptDrawView* pView = nullptr;
        app.AddDocTemplate(new CMultiDocTemplate(
            129, [] { return new CViewTestDoc; }, [] { return new CChildFrame; },
            [&pView] { return pView = new CCptDrawView; }));
        auto* pDoc = dynamic_cast<CViewTestDoc*>(
            app.OpenDocumentFile(CString((strData + "/captions/sample.qvo").c_str()).GetString()));
        if (pDoc == nullptr || pView == nullptr) {
            std::fprintf(stderr, "editorshot: the sample caption did not open\n");
            nResult = 1;
        } else {
            frame.resize(1600, 1000);
            frame.show();
            if (CMDIChildWndEx* pChild = pView->GetParentFrame())
                if (QMdiSubWindow* pSub = pChild->GetSubWindow()) pSub->showMaximized();
            QApplication::processEvents();
            pDoc->m_dZoom = 0.3;
            CLayer* pLayer = pDoc->m_cmd.GetLayerCtrl()->GetActiveLayerPtr();
            if (pLayer != nullptr && pLayer->GetObjectMax() > 0)
                pDoc->m_cmd.SelectObject(pLayer->GetObjectsArray().front(), 0);
            pDoc->UpdateAllViews(nullptr, HINT_DOC_OPENED);
            QApplication::processEvents();
            const QImage shot = frame.grab().toImage();
            if (!shot.save(QString::fromLocal8Bit(argv[2]))) {
                std::fprintf(stderr, "editorshot: cannot write %s\n", argv[2]);
                nResult = 1;
            }
        }
        app.m_pDocManager->CloseAllDocuments();
    }
    return nResult;
}
