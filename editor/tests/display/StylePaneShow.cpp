// The style pane of the editor's frame over a caption with one selected
// text that has a soft edge and a drop shadow, for the display suite. The
// pane floats beside the frame; the host reports through "state.txt"
// (argument 1: the folder):
//   add x y w h, delete x y w h   the buttons 1804 and 1806
//   shadow x y w h                the title of decoration slot 1
//   page <n>                      the style control's current page
//   kinds <k0> <k1> <k2>          the text's first three decoration kinds
//   undo <n>                      the caption's undo entries

#include <QApplication>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/app/AppStrings.h"
#include "editor/tests/display/HostFrame.h"
#include "editor/tests/display/HostProgram.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawText.h"

namespace {

std::string Rect(const char* pszName, const QWidget& w)
{
    const QPoint at = w.mapToGlobal(QPoint(0, 0));
    return std::string(pszName) + ' ' + std::to_string(at.x()) + ' ' + std::to_string(at.y()) + ' ' +
           std::to_string(w.width()) + ' ' + std::to_string(w.height()) + '\n';
}

_KWK_DECORATE Decoration(int nKind, int nVariant, DWORD dwColor, int nSize)
{
    _KWK_DECORATE d;
    CDrawInfo::InitDecorate(&d);
    d.nKind = nKind;
    d.nType = nVariant;
    CDrawInfo::SetBrushMonochrome(&d.brush, dwColor);
    d.nSizeX = d.nSizeY = nSize;
    if (nKind == 2) d.nSizeOption = 135;
    return d;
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
    if (pDoc == nullptr || pDoc->GetCommand()->AddNewText(CDblPoint{100, 100}, CDblPoint{600, 260}, 0) != 1) return 1;
    CLayerCtrl& layers = *pDoc->GetCommand()->GetLayerCtrl();
    CDrawInfo style = *layers.GetOneActiveObject();
    const _KWK_DECORATE edge = Decoration(1, 1, 0xFF1E3C78u, 6), shadow = Decoration(2, 0, 0xFF000000u, 8);
    style.SetDecorate(&edge, 0);
    style.SetDecorate(&shadow, 1);
    _KWK_UPDATE_STYLE all = BuildStyleUpdate(EStyleUpdateCaller::AllStyle);
    layers.SetActiveObjectStyle(&style, &all);
    if (auto* pText = dynamic_cast<CCptDrawText*>(layers.GetOneActiveObject())) pText->SetEdit(0);
    pDoc->AddUndo(0, 0, u"start");

    CStylePane& pane = pFrame->m_wndStylePane;
    pane.setFloating(true);
    pane.setGeometry(820, 20, 440, 760);
    pane.show();
    pane.OnStyleChanged(32788);
    pane.OnUpdateCmdUI(pFrame);

    QTimer watch;
    std::string strLast;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!HostWindowPlaced(&pane)) return;
        CStyleCtrl& ctrl = pane.m_wndStyle;
        std::string str = Rect("add", pane.m_btAdd) + Rect("delete", pane.m_btDelete) +
                          Rect("shadow", ctrl.m_wndDecorate[1].m_stTitle);
        str += "page " + std::to_string(ctrl.GetCurrentPage()) + '\n';
        // A text keeps its look per character: the style it shows.
        CDrawInfo now;
        auto* pText = dynamic_cast<CCptDrawText*>(layers.GetOneActiveObject());
        if (pText != nullptr) pText->GetStyle(&now);
        str += "kinds";
        for (int d = 0; d < 3; ++d) str += ' ' + std::to_string(pText != nullptr ? now.GetDecorate(d).nKind : -1);
        str += "\nundo " + std::to_string(pDoc->m_undoFiles.size()) + '\n';
        if (str == strLast) return;
        strLast = str;
        WriteHostFile(strFolder, "state", [&](std::ostream& out) { out << str; });
    });
    watch.start(50);
    return qapp.exec();
}
