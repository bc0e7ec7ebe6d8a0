// Writes the style pane, rendered offscreen on the program's main frame,
// showing the selected text of a caption with a soft edge, a drop shadow
// and a board whose panel is open: kwstyles <out.png>.

#include <QApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "editor/app/AppMenus.h"
#include "editor/app/AppStrings.h"
#include "editor/app/CptDrawAppMain.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/frame/ChildFrame.h"
#include "editor/frame/MainFrame.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/DrawInfo.h"
#include "platform/FontSetup.h"
#include "samples/OffscreenNotices.h"

namespace {

// InitDecorate runs first so that the fields not named here have its values; running it later
// could undo the ones set below. Only kind 2, the shadow in this sheet, gets a nSizeOption of its
// own.
_KWK_DECORATE MakeDecoration(int nKind, int nVariant, DWORD dwColor, int nSizeX, int nSizeY)
{
    _KWK_DECORATE d;
    CDrawInfo::InitDecorate(&d);
    d.nKind = nKind;
    d.nType = nVariant;
    CDrawInfo::SetBrushMonochrome(&d.brush, dwColor);
    d.nSizeX = nSizeX;
    d.nSizeY = nSizeY;
    if (nKind == 2) d.nSizeOption = 135;
    return d;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: kwstyles <out.png>\n");
        return 2;
    }
    // Settings and profile in a folder of this run's own.
    char szRoot[] = "/tmp/kw-styles-XXXXXX";
    // mkdtemp replaces the X's in place, which is why the name is a writable array and is copied
    // to a string only afterwards. The environment is set before the application objects exist, so
    // what they read while being built already points to this folder.
    if (mkdtemp(szRoot) == nullptr) return 1;
    const std::string strRoot = szRoot;
    setenv("KW_ROOT", strRoot.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (strRoot + "/config").c_str(), 1);
    setenv("KW_PROGRAM_DIR", strRoot.c_str(), 1);
    kwsamples::QuietOffscreenNotices();
    QApplication app(argc, argv);
    KwFontSetup();
    RegisterAppMenus();
    RegisterAppStrings();
    int nResult = 0;
    {
        // The block ends the lives of the document, the frame and the application object, in that
        // order, before their folder is removed.
        auto pApp = std::make_unique<CCptDrawAppMain>();
        pApp->m_CptDrawEnv.Initial();
        pApp->m_CptDrawIni.Initial();
        CMainFrame frame;
        pApp->m_pMainWnd = &frame;
        if (!frame.LoadFrame(128)) {
            std::fprintf(stderr, "kwstyles: the frame was not created\n");
            return 1;
        }
        frame.setWindowState(Qt::WindowNoState);
        frame.resize(1280, 1000);
        frame.show();
        CCptDrawDoc doc;
        auto* pChild = new CChildFrame;
        auto* pView = new CView;
        // Qt deletes child widgets with their parent, so the view goes when pChild does and must
        // not be deleted separately.
        pView->setParent(pChild);
        doc.AddView(pView);
        pChild->SetActiveView(pView);
        frame.AddChild(pChild);

        CCptDrawCommand& cmd = *doc.GetCommand();
        cmd.AddNewText({200, 200}, {900, 400}, 0);
        CLayerCtrl& layers = *cmd.GetLayerCtrl();
        // Starts as a copy of the text's own style, so all that isn't changed below keeps its
        // present value.
        CDrawInfo style = *layers.GetOneActiveObject();
        const _KWK_DECORATE decorations[] = {
            MakeDecoration(1, 1, 0xFF1E3C78u, 6, 6),
            MakeDecoration(2, 0, 0xFF000000u, 8, 8),
            MakeDecoration(3, 0, 0xFF2850A0u, 20, 12),
        };
        // The array position becomes the decoration slot: edge 0, shadow 1, board 2. The panel
        // opened below is picked by that same index 2, so reordering the array would open another
        // decoration's panel.
        for (int d = 0; d < 3; ++d) style.SetDecorate(&decorations[d], d);
        _KWK_UPDATE_STYLE all = BuildStyleUpdate(EStyleUpdateCaller::AllStyle);
        layers.SetActiveObjectStyle(&style, &all);

        CStylePane& pane = frame.m_wndStylePane;
        pane.setFloating(true);
        pane.resize(440, 900);
        pane.show();
        pane.OnStyleChanged(32788);
        pane.m_wndStyle.SelectPage(2);
        pane.m_wndStyle.m_wndDecorate[2].OnBoardPanel();
        // Lets Qt deliver the pending layout and paint events before the pane is grabbed.
        QApplication::processEvents();
        const QImage image = pane.grab().toImage();
        // A failed save only sets the result instead of returning, so the steps below still run
        // and the folder is removed.
        if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
            std::fprintf(stderr, "kwstyles: cannot write %s\n", argv[1]);
            nResult = 1;
        }
        // The frame is a local that is destroyed before pApp, so the pointer is cleared while it
        // is still valid.
        pApp->m_pMainWnd = nullptr;
    }
    std::filesystem::remove_all(strRoot);
    return nResult;
}
