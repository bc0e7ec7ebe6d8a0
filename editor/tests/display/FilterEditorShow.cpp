// The filter editor in a window of its own, for the display suite: the
// panel shows a whole filter with one bevel stage, its applies go to a
// host that writes each into a file, and every stage dialog that shows
// writes where its controls are. Argument: the folder for the files.
//   editor.txt  the screen rectangle of row 0's icon
//   dialog.txt  "name x y w h" of the shown dialog's controls
//   applies.txt one line per apply: kind, the four values, the soft flag

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/styles/FilterCtrl.h"
#include "editor/styles/FilterInsideDialog.h"
#include "editor/tests/ModalBoxFinder.h"
#include "editor/tests/display/HostProgram.h"
#include "engine/objects/DrawInfo.h"

namespace {

std::string g_strFolder;

class CShowHost : public QWidget, public IStyleEditorHost {
public:
    CShowHost() : m_filter(this, this)
    {
        setWindowTitle(QStringLiteral("FilterEditorShow"));
        m_filter.CreateDlg(this);
        m_filter.show();
    }
    CDrawInfo& GetStyleDrawInfo() override { return m_info; }
    int ApplyStyleToActiveObject(_KWK_UPDATE_STYLE*) override
    {
        const _KWK_FILTER_DATA& d = m_info.GetFilterAll().data[0];
        std::ofstream out(g_strFolder + "/applies.txt", std::ios::app);
        out << d.nKind << ' ' << d.nParam[0] << ' ' << d.nParam[1] << ' ' << d.nParam[2] << ' ' << d.nParam[3] << ' '
            << d.nParam[4] << '\n';
        Show();
        return 1;
    }
    void SelectPage(int) override {}
    void RecalcLayout() override { m_filter.setGeometry(0, 0, width(), m_filter.GetPanelHeight()); }
    void Show()
    {
        m_filter.ShowFilter(99, m_info.GetFilterAll());
        RecalcLayout();
    }
    void resizeEvent(QResizeEvent*) override { RecalcLayout(); }

    CDrawInfo m_info;
    CFilterCtrl m_filter;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    g_strFolder = argv[1];
    SetUpHostProgram();

    CShowHost host;
    _KWK_FILTER set;
    CDrawInfo::InitFilter(&set);
    set.data[0] = MakeFilterStage(1);
    host.m_info.SetFilterAll(set);
    host.resize(300, 200);
    host.Show();
    host.show();

    QTimer watch;
    bool bDialogWritten = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        static bool s_bEditorWritten = false;
        if (!s_bEditorWritten && host.m_filter.m_stInfo[0].isVisible() && HostWindowPlaced(&host)) {
            {
                std::ofstream out(g_strFolder + "/editor.tmp");
                WriteHostRect(out, "icon0", &host.m_filter.m_stInfo[0]);
            }
            std::filesystem::rename(g_strFolder + "/editor.tmp", g_strFolder + "/editor.txt");
            s_bEditorWritten = true;
        }
        CFilterInsideDialog* pDlg = FindModalBox<CFilterInsideDialog>();
        if (pDlg == nullptr || !pDlg->isVisible()) {
            bDialogWritten = false;
            return;
        }
        if (bDialogWritten || !HostWindowPlaced(pDlg)) return;
        {
            // Written whole, then renamed: the reader never sees a part.
            std::ofstream out(g_strFolder + "/dialog.tmp");
            WriteHostRect(out, "width", &pDlg->m_edWidth);
            WriteHostRect(out, "angle", pDlg->m_cbAngle.GetEditField());
            WriteHostRect(out, "sample", &pDlg->m_stSample);
            WriteHostRect(out, "preview", &pDlg->m_btPreview);
            WriteHostRect(out, "ok", &pDlg->m_btOK);
        }
        std::filesystem::rename(g_strFolder + "/dialog.tmp", g_strFolder + "/dialog.txt");
        bDialogWritten = true;
    });
    watch.start(50);
    return application.exec();
}
