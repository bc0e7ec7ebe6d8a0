// A stand-in for the style control on the display tests' screen: one
// decoration editor in a window of its own, holding an edge in slot 0 and
// showing the slot again after every apply, as the style control will.
// What the operator did reaches the test through the file named by the
// first argument: the slot's values, the number of applies, whether the
// board panel shows, and where the controls the test uses lie on the
// screen, rewritten whenever any of it changes. While the gradation
// editor shows, its working record and its controls are reported too.

#include <QApplication>

#include <algorithm>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/app/AppMenus.h"
#include "editor/app/CptDrawAppMain.h"
#include "editor/frame/MainFrame.h"
#include "editor/styles/DecorateCtrl.h"
#include "editor/styles/GradationDialog.h"
#include "editor/tests/ModalBoxFinder.h"
#include "editor/tests/display/HostProgram.h"
#include "engine/objects/DrawInfo.h"
#include "platform/FontSetup.h"

namespace {

class CDecorateHostWindow : public QWidget, public IStyleEditorHost {
public:
    explicit CDecorateHostWindow(std::string strStateFile)
        : m_strStateFile(std::move(strStateFile)), m_decorate(this, nullptr)
    {
        _KWK_DECORATE edge;
        CDrawInfo::InitDecorate(&edge);
        CDrawInfo::SetBrushMonochrome(&edge.brush, 0xFFE0A020);
        edge.nKind = 1;
        edge.nSizeX = 5;
        m_info.SetDecorate(&edge, 0);
        // The frame colour round the panel, as the style control's stack.
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, QColor(20, 20, 20));
        setPalette(palette);
        m_decorate.CreateDlg(this);
        m_decorate.show();
        ShowSlot();
        QObject::connect(&m_timer, &QTimer::timeout, [this] { WriteState(); });
        m_timer.start(50);
    }
    CDrawInfo& GetStyleDrawInfo() override { return m_info; }
    int ApplyStyleToActiveObject(_KWK_UPDATE_STYLE*) override
    {
        ++m_nApplies;
        ShowSlot();
        return 0;
    }
    void SelectPage(int) override { m_decorate.m_wndBoard.hide(); }
    int PanelHeight() const { return m_decorate.GetPanelHeight(); }
    void RecalcLayout() override { m_decorate.setGeometry(0, 0, width(), m_decorate.GetPanelHeight()); }

protected:
    void resizeEvent(QResizeEvent*) override { RecalcLayout(); }

private:
    void ShowSlot() { m_decorate.ShowDecorate(0, m_info.GetDecorate(0)); }
    static std::string Where(const char* pszName, const QWidget* pWidget)
    {
        const QPoint pt = pWidget->mapToGlobal(QPoint(0, 0));
        char sz[128];
        std::snprintf(sz, sizeof sz, "%s %d %d %d %d\n", pszName, pt.x(), pt.y(), pWidget->width(), pWidget->height());
        return sz;
    }
    void WriteState()
    {
        if (!HostWindowPlaced(this)) return;
        const _KWK_DECORATE d = m_info.GetDecorate(0);
        char sz[256];
        std::snprintf(sz, sizeof sz, "slot %d %d %d %d %d %d %d\napplies %d\nboard %d\n", d.nKind, d.nType, d.nSizeX,
                      d.nSizeY, d.nSizeOption, d.nOffsetX, d.nOffsetY, m_nApplies,
                      m_decorate.m_wndBoard.isVisible() ? 1 : 0);
        std::string str = sz;
        str += Where("size", &m_decorate.m_edSize[0]);
        str += Where("kind", &m_decorate.m_btKind);
        str += Where("gear", &m_decorate.m_btBoard);
        str += Where("gradbutton", &m_decorate.m_btGradation);
        str += Where("preview", &m_decorate.m_pvPreview);
        str += Where("offsetx", &m_decorate.m_wndBoard.m_rows[3].edValue);
        // The fields that have the keys: the application's focus is only
        // there once the window manager made the window active.
        const QWidget* pFocus = QApplication::focusWidget();
        const auto focused = [pFocus](const QWidget* p) { return pFocus && (pFocus == p || p->isAncestorOf(pFocus)); };
        str += std::string("focus ") + (focused(&m_decorate.m_edSize[0]) ? "1" : "0") + " " +
               (focused(&m_decorate.m_wndBoard.m_rows[3].edValue) ? "1" : "0") + "\n";
        const _KWK_BRUSH& fill = d.brush;
        std::snprintf(sz, sizeof sz, "fill %d %d %d %d %d\n", fill.nKind, fill.nColorCnt, fill.nGradMode,
                      fill.nGradXper, fill.nGradYper);
        str += sz;
        str += "gradation ";
        if (CGradationDialog* pDlg = FindModalBox<CGradationDialog>(); pDlg != nullptr && HostWindowPlaced(pDlg)) {
            const _KWK_BRUSH& w = pDlg->m_brWork;
            std::snprintf(sz, sizeof sz, "1\ngwork %d %d %d %d %d\n", w.nKind, w.nColorCnt, w.nGradMode, w.nGradXper,
                          w.nGradYper);
            str += sz;
            str += Where("gadd", &pDlg->m_btAdd);
            str += Where("gapply", &pDlg->m_btApply);
            str += Where("gok", &pDlg->m_btOK);
            str += Where("gcentrex", &pDlg->m_edCenterX);
            str += Where("gpreview", &pDlg->m_pvPreview);
            str += std::string("gfocus ") + (focused(&pDlg->m_edCenterX) ? "1" : "0") + "\n";
            str += Where("gcolorline", &pDlg->m_wndColorLine);
            std::snprintf(sz, sizeof sz, "glinerange %d %d\ngselected %d\n", pDlg->m_wndColorLine.GetLeft(),
                          pDlg->m_wndColorLine.GetRight(), pDlg->GetSelectedPreset());
            str += sz;
            str += "gpositions";
            for (int i = 0; i < std::clamp(w.nColorCnt, 0, 16); ++i) str += " " + std::to_string(w.color[i].nPos);
            str += "\n";
            str += Where("gcell3", &pDlg->m_wndPresetGrid.Cell(3));
        } else {
            str += "0\n";
        }
        if (str == m_strLast) return;
        m_strLast = str;
        const std::string strTemp = m_strStateFile + ".new";
        std::ofstream(strTemp, std::ios::binary) << str;
        std::error_code ec;
        std::filesystem::rename(strTemp, m_strStateFile, ec);
    }

    std::string m_strStateFile;
    CDrawInfo m_info;
    CDecorateCtrl m_decorate;
    int m_nApplies = 0;
    std::string m_strLast;
    QTimer m_timer;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: editor_decorate_host <state file>\n");
        return 2;
    }
    QApplication qapp(argc, argv);
    if (!KwFontSetup()) return 1;
    RegisterAppMenus();
    CCptDrawAppMain app;
    app.m_CptDrawEnv.Initial();
    app.m_CptDrawIni.Initial();
    // Keys reach the panels' own handling and the accelerators through the
    // main frame, as in the program; it stays hidden.
    CMainFrame frame;
    app.m_pMainWnd = &frame;
    if (!frame.LoadFrame(128)) return 1;
    app.InstallKeyFilter();
    CDecorateHostWindow window(argv[1]);
    window.setWindowTitle(QStringLiteral("装飾エディタ"));
    window.resize(420, window.PanelHeight());
    window.show();
    const int nResult = qapp.exec();
    app.m_pMainWnd = nullptr;
    return nResult;
}
