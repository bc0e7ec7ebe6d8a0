// The template pane of the editor's frame over an empty caption, browsing
// a folder the host makes (argument 1: the test's folder): "forms" with a
// sub-folder "sub" (holding "inner.qvo") and "rect.qvo", a caption of one
// rectangle with a 16:9 Targa picture beside it. The pane floats beside
// the frame; the host reports through "state.txt":
//   up x y w h, cell0 x y w h, cell1 x y w h   the "↑" button, two thumbnails
//   folder <name>                              the folder-name static
//   selected <n>                               the selected item
//   objects <n>                                the caption's objects

#include <QApplication>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "editor/app/AppStrings.h"
#include "editor/tests/display/HostFrame.h"
#include "editor/tests/display/HostProgram.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "raster/ImgFile.h"

namespace {

bool MakeForms(const std::string& strForms)
{
    std::filesystem::create_directories(strForms + "/sub");
    CCptDrawCommand cmd;
    cmd.OpenNew();
    if (cmd.AddNewRect({200, 150}, {1400, 800}, 0) != 1) return false;
    CStringArray errors;
    if (cmd.SaveQvo(CString((strForms + "/rect.qvo").c_str()).GetString(), 0, errors) != 1) return false;
    if (cmd.SaveQvo(CString((strForms + "/sub/inner.qvo").c_str()).GetString(), 0, errors) != 1) return false;
    CKWFrameBuffer fb;
    fb.CreateFrameBuffer(192, 108, 1);
    fb.ClearCol(0xFF2060C0);
    CImgFile img;
    return img.SaveImage(&fb, CString((strForms + "/rect.tga").c_str()).GetString()) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    QApplication qapp(argc, argv);
    if (!SetUpHostProgram()) return 1;
    const std::string strFolder = argv[1];
    const std::string strForms = strFolder + "/forms";
    if (!MakeForms(strForms)) return 1;
    RegisterAppStrings();
    CCptDrawAppMain app;
    CMainFrame* pFrame = OpenHostFrame(app);
    if (pFrame == nullptr) return 1;
    pFrame->setGeometry(0, 0, 800, 700);
    pFrame->show();
    auto* pDoc = dynamic_cast<CCptDrawDoc*>(app.m_pDocManager->GetTemplates().front()->OpenDocumentFile(nullptr));
    if (pDoc == nullptr) return 1;
    CLayerCtrl& layers = *pDoc->GetCommand()->GetLayerCtrl();

    CTemplatePane& pane = pFrame->m_wndTemplatePane;
    pane.setFloating(true);
    pane.setGeometry(820, 20, 330, 520);
    pane.show();
    pane.ListFolder(CString(strForms.c_str()));
    pane.RefreshCells(TRUE);

    QTimer watch;
    std::string strLast;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!HostWindowPlaced(&pane)) return;
        std::ostringstream out;
        WriteHostRect(out, "up", &pane.m_btUp);
        WriteHostRect(out, "cell0", &pane.m_cells[0].stThumb);
        WriteHostRect(out, "cell1", &pane.m_cells[1].stThumb);
        out << "folder " << pane.m_stFolder.GetWindowText().ToUtf8() << '\n';
        out << "selected " << pane.m_nSelected << '\n';
        out << "objects " << layers.GetLayer(layers.GetActiveLayer())->GetObjectMax() << '\n';
        if (out.str() == strLast) return;
        strLast = out.str();
        WriteHostFile(strFolder, "state", [&](std::ostream& file) { file << strLast; });
    });
    watch.start(50);
    return qapp.exec();
}
