// The colour palette pane and the style pane of the editor's frame over a
// caption with one selected rectangle, for the display suite. Both panes
// float; the palette's one page holds a red and a green swatch. The host
// reports through "state.txt" (argument 1: the folder):
//   red x y w h, green x y w h    the two swatches
//   face x y w h                  the style pane's face preview
//   trash x y w h                 the palette pane's trash button
//   colour <r> <g> <b>            the rectangle's face colour
//   entries <n>                   the page's entries
//   undo <n>                      the caption's undo entries

#include <QApplication>
#include <QTimer>

#include <string>

#include "editor/app/AppStrings.h"
#include "editor/tests/display/HostFrame.h"
#include "editor/tests/display/HostProgram.h"
#include "engine/layers/LayerCtrl.h"

namespace {

std::string Rect(const char* pszName, const QWidget& w, QRect rc)
{
    const QPoint at = w.mapToGlobal(rc.topLeft());
    return std::string(pszName) + ' ' + std::to_string(at.x()) + ' ' + std::to_string(at.y()) + ' ' +
           std::to_string(rc.width()) + ' ' + std::to_string(rc.height()) + '\n';
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    QApplication qapp(argc, argv);
    if (!SetUpHostProgram()) return 1;
    const std::string strFolder = argv[1];
    RegisterAppStrings();
    CCptDrawAppMain app;
    CMainFrame* pFrame = OpenHostFrame(app);
    if (pFrame == nullptr) return 1;
    pFrame->setGeometry(0, 0, 800, 700);
    pFrame->show();
    auto* pDoc = dynamic_cast<CCptDrawDoc*>(app.m_pDocManager->GetTemplates().front()->OpenDocumentFile(nullptr));
    if (pDoc == nullptr || pDoc->GetCommand()->AddNewRect(CDblPoint{100, 100}, CDblPoint{400, 260}, 0) != 1) return 1;
    CLayerCtrl& layers = *pDoc->GetCommand()->GetLayerCtrl();
    pDoc->AddUndo(0, 0, u"start");

    CStylePane& style = pFrame->m_wndStylePane;
    style.setFloating(true);
    style.setGeometry(820, 20, 370, 760);
    style.show();
    style.OnStyleChanged(32788);

    CColorPalettePane& pane = pFrame->m_wndColorPalettePane;
    _CPP_PAGE page;
    page.SetName(u"色");
    page.cx = page.cy = 36;
    page.groups.resize(1);
    page.groups[0].entries.push_back(_CPP_DATA::NewColor(u"赤", RGB(220, 30, 30)));
    page.groups[0].entries.push_back(_CPP_DATA::NewColor(u"緑", RGB(30, 200, 60)));
    pane.m_pages.push_back(std::move(page));
    pane.setFloating(true);
    pane.setGeometry(420, 460, 380, 280);
    pane.show();
    pane.RebuildTabs(0);

    QTimer watch;
    std::string strLast;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!HostWindowPlaced(&pane) || !HostWindowPlaced(&style)) return;
        CColorPalettePage& p = pane.m_wndPage;
        const int cw = static_cast<int>(p.m_nCellWidth), ch = static_cast<int>(p.m_nCellHeight);
        std::string str;
        if (cw > 0) str += Rect("red", p, QRect(0, 0, cw, ch)) + Rect("green", p, QRect(cw, 0, cw, ch));
        const QWidget& face = style.m_wndStyle.m_wndFace.m_fill[0].pvPreview;
        str += Rect("face", face, face.rect()) + Rect("trash", pane.m_btTrash, pane.m_btTrash.rect());
        CCptDrawObject* pObject = layers.GetOneActiveObject();
        const _KWK_BRUSH brush = pObject != nullptr ? pObject->GetFace() : _KWK_BRUSH{};
        str += "colour " + std::to_string(brush.solid[1]) + ' ' + std::to_string(brush.solid[2]) + ' ' +
               std::to_string(brush.solid[3]) + '\n';
        str += "entries " + std::to_string(pane.m_pages.empty() ? 0 : pane.m_pages[0].groups[0].entries.size()) + '\n';
        str += "undo " + std::to_string(pDoc->m_undoFiles.size()) + '\n';
        if (str == strLast) return;
        strLast = str;
        WriteHostFile(strFolder, "state", [&](std::ostream& out) { out << str; });
    });
    watch.start(50);
    return qapp.exec();
}
