// The object palette pane of the editor's frame over an empty caption, for
// the display suite: a palette root (argument 1, the folder) with one page
// listed in its "管理.txt" whose cell 0 holds the caption's one rectangle. The pane floats
// beside the frame; the host reports through "state.txt":
//   image0 x y w h    the picture of cell 0
//   canvas x y w h    the caption view's canvas
//   objects <n>       the objects of the caption's active layer
//   tabs <n>          the pane's tabs

#include <QApplication>
#include <QTimer>

#include <fstream>
#include <string>

#include "editor/app/AppStrings.h"
#include "editor/palettes/ObjectPaletteData.h"
#include "editor/tests/display/HostFrame.h"
#include "editor/tests/display/HostProgram.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"

namespace {

std::string Rect(const char* pszName, QPoint at, int w, int h)
{
    return std::string(pszName) + ' ' + std::to_string(at.x()) + ' ' + std::to_string(at.y()) + ' ' +
           std::to_string(w) + ' ' + std::to_string(h) + '\n';
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    QApplication qapp(argc, argv);
    if (!SetUpHostProgram()) return 1;
    const std::string strFolder = argv[1];
    RegisterAppStrings();

    CObjectPaletteData data;
    data.m_strPath = CString(strFolder + "/000");
    data.m_strTitle = u"ページ";
    if (data.SavePageInfo() != 1) return 3;
    std::ofstream(strFolder + "/管理.txt") << "[PAGE]\r\nTotal=1\r\nPage01=000\r\n";

    CCptDrawAppMain app;
    CMainFrame* pFrame = OpenHostFrame(app);
    if (pFrame == nullptr) return 1;
    pFrame->setGeometry(0, 0, 800, 700);
    pFrame->show();
    auto* pDoc = dynamic_cast<CCptDrawDoc*>(app.m_pDocManager->GetTemplates().front()->OpenDocumentFile(nullptr));
    if (pDoc == nullptr) return 5;
    // The cell holds a rectangle of the caption, which stays there.
    if (pDoc->GetCommand()->AddNewRect(CDblPoint{100, 100}, CDblPoint{400, 250}, 0) != 1) return 6;
    CLayerCtrl& layers = *pDoc->GetLayerCtrl();
    if (data.SetCell(0, layers.GetOneActiveObject(), &layers) != 1) return 4;

    CObjectPalettePane& pane = pFrame->m_wndObjectPalettePane;
    pane.setFloating(true);
    pane.setGeometry(820, 20, 440, 420);
    pane.show();
    pane.Initialise(CString(strFolder), 300);

    QTimer watch;
    std::string strLast;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        CCptDrawView* pView = pFrame->GetActiveCptDrawView();
        if (pView == nullptr || !pane.m_wndPage.isVisible() || !HostWindowPlaced(&pane) || !HostWindowPlaced(pView)) return;
        const CImageStatic& image = pane.m_wndPage.m_stImage[0];
        const CRect& rc = pView->m_rcCanvas;
        std::string str = Rect("image0", image.mapToGlobal(QPoint(0, 0)), image.width(), image.height()) +
                          Rect("canvas", pView->mapToGlobal(QPoint(rc.left, rc.top)), rc.Width(), rc.Height());
        CLayer* pLayer = pDoc->GetLayerCtrl()->GetActiveLayerPtr();
        str += "objects " + std::to_string(pLayer != nullptr ? pLayer->GetObjectsArray().size() : 0) + '\n';
        str += "tabs " + std::to_string(pane.m_wndTab.GetItemCount()) + '\n';
        if (str == strLast) return;
        strLast = str;
        WriteHostFile(strFolder, "state", [&](std::ostream& out) { out << str; });
    });
    watch.start(50);
    return qapp.exec();
}
