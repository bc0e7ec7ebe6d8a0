// The style palette pane in the editor's frame over a caption with one
// rectangle selected, for the display suite. Its common list holds one page
// whose first cell keeps a figure style. Argument: the folder for the files.
//   pane.txt   "name x y w h" of the first cell's title and the buttons
//              "↑適用" and "取込", once the pane shows, then
//              "selected <cell>", "undo <n>" and "temp <0/1>" as they change;
//              "frame <title>" the frame's window title

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <string>

#include "editor/palettes/StylePalettePane.h"
#include "editor/tests/display/HostFrame.h"
#include "editor/tests/display/HostProgram.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/objects/CptDrawBox.h"

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    QApplication qapp(argc, argv);
    if (!SetUpHostProgram()) return 1;
    const std::string strFolder = argv[1];
    CCptDrawAppMain app;
    CMainFrame* pFrame = OpenHostFrame(app);
    if (pFrame == nullptr) return 1;
    pFrame->resize(1200, 800);
    pFrame->show();
    auto* pDoc = dynamic_cast<CCptDrawDoc*>(app.m_pDocManager->GetTemplates().front()->OpenDocumentFile(nullptr));
    if (pDoc == nullptr || pDoc->GetCommand()->AddNewRect(CDblPoint{100, 100}, CDblPoint{300, 200}, 0) != 1) return 1;

    const CString strPage = CStylePaletteData::MakePagePath(CString(strFolder), u"ページ");
    if (CStylePaletteData::CreateEmptyPageFile(strPage, u"ページ", 1, 0) != 1) return 3;
    CStylePaletteData data;
    if (!data.ReadFile(strPage)) return 4;
    CCptDrawRect figure;
    data.SetCell(0, &figure, 0);
    data.m_strCellTitle[0] = u"図形";
    if (data.WriteFile() != 1) return 5;
    CStylePalettePane& pane = pFrame->m_wndStylePalettePane;
    pane.m_strPaletteFolder = CString(strFolder);
    pane.m_strCommonList = CString(strFolder + "/common.ini");
    pane.m_aCommon = {strPage};
    pane.LoadPages(0);
    pane.show();
    pane.raise();
    if (QMainWindow* pMain = pFrame->GetMainWindow()) pMain->resizeDocks({&pane}, {420}, Qt::Vertical);

    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!pane.m_wndPage.isVisible() || !HostWindowPlaced(&pane)) return;
        pane.OnUpdateCmdUI(nullptr);
        WriteHostFile(strFolder, "pane", [&](std::ostream& out) {
            WriteHostRect(out, "title0", &pane.m_wndPage.m_stTitle[0]);
            WriteHostRect(out, "apply", &pane.m_btApply);
            WriteHostRect(out, "tempbutton", &pane.m_btTempTakeIn);
            out << "selected " << pane.m_nSelectedCell << " 0 0 0\n";
            out << "undo " << pDoc->m_undoFiles.size() << " 0 0 0\n";
            out << "temp " << (pane.m_pTempObject != nullptr ? 1 : 0) << " 0 0 0\n";
            // Last: the title's blanks end the rectangles' reading.
            out << "frame " << pFrame->window()->windowTitle().toStdString() << '\n';
        });
    });
    watch.start(50);
    return qapp.exec();
}
