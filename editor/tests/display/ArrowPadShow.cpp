// The arrow pad over a caption with one text, for the display suite: the
// editor's frame shows the caption; the pad opens as the canvas view opens
// it whenever the file "open" appears in the folder (argument 1), moves to
// the frame position "x y" that a file "move" holds, and the host reports
// through "state.txt":
//   pad <shown 0/1> x y w h   the pad's frame geometry on the screen
//   up x y w h                the "上" button
//   canvas x y w h            the caption's view
//   rotation <degrees>        the text's rotation angle
//   undo <n>                  the caption's undo entries

#include <QApplication>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/document/CptDrawDoc.h"
#include "editor/frame/MainFrame.h"
#include "editor/tests/display/HostFrame.h"
#include "editor/tests/display/HostProgram.h"
#include "editor/view/CptDrawView.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawText.h"
#include "platform/FontSetup.h"

namespace {

std::string PadRect(const char* pszName, const QRect& rc)
{
    return std::string(pszName) + ' ' + std::to_string(rc.x()) + ' ' + std::to_string(rc.y()) + ' ' +
           std::to_string(rc.width()) + ' ' + std::to_string(rc.height()) + '\n';
}

QRect OnScreen(QWidget& w) { return QRect(w.mapToGlobal(QPoint(0, 0)), w.size()); }

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    QApplication qapp(argc, argv);
    if (!KwFontSetup()) return 1;
    const std::string strFolder = argv[1];
    CCptDrawAppMain app;
    CMainFrame* pFrame = OpenHostFrame(app);
    if (pFrame == nullptr) return 1;
    pFrame->resize(900, 600);
    pFrame->show();
    auto* pDoc = dynamic_cast<CCptDrawDoc*>(app.m_pDocManager->GetTemplates().front()->OpenDocumentFile(nullptr));
    if (pDoc == nullptr || pDoc->GetCommand()->AddNewText(CDblPoint{100, 100}, CDblPoint{300, 160}, 0) != 1) return 1;
    auto* pText = dynamic_cast<CCptDrawText*>(pDoc->GetCommand()->GetLayerCtrl()->GetOneActiveObject());
    if (pText == nullptr) return 1;
    pText->SetEdit(0);
    auto* pView = dynamic_cast<CCptDrawView*>(pDoc->GetViews().front());

    QTimer watch;
    std::string strLast;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        std::error_code ec;
        if (std::filesystem::remove(strFolder + "/open", ec)) pView->ShowArrowAdjustWindow(0);
        CArrowDialog& pad = pFrame->m_dlgArrow;
        int x = 0, y = 0;
        if (std::ifstream move(strFolder + "/move"); move >> x >> y) {
            std::filesystem::remove(strFolder + "/move", ec);
            pad.move(x, y);
        }
        // Nothing is reported while a shown window is not yet where the
        // program believes it is (just shown, or moved).
        if (!HostWindowPlaced(pView) || (pad.isVisible() && !HostWindowPlaced(&pad))) return;
        std::string str = "pad " + std::string(pad.isVisible() ? "1 " : "0 ") + PadRect("", pad.frameGeometry()).substr(1);
        if (pad.m_bCreated) str += PadRect("up", OnScreen(pad.m_btArrow[1]));
        str += PadRect("canvas", OnScreen(*pView));
        const CCptDrawObject* pNow = pDoc->GetCommand()->GetLayerCtrl()->GetOneActiveObject();
        str += "rotation " + std::to_string(pNow != nullptr ? std::lround(pNow->GetRotationAngle()) : -999) + '\n';
        str += "undo " + std::to_string(pDoc->m_undoFiles.size()) + '\n';
        if (str == strLast) return;
        strLast = str;
        std::ofstream(strFolder + "/state.new", std::ios::binary) << str;
        std::filesystem::rename(strFolder + "/state.new", strFolder + "/state.txt", ec);
    });
    watch.start(50);
    const int nResult = qapp.exec();
    return nResult;
}
