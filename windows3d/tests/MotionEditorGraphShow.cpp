// The "graph" mode of MotionEditorShow: the under-base pane over a scene (a
// box with position keys from frame 10 to 100 and two takes) beside the
// key-frame graph in "Time" mode, for the display suite.
//   dialog.txt  the pane's list, the graph, the start and end handles of
//               the box's span (points) and OK
//   result.txt  the result code, the box's time scale times 100, and the
//               count of the graph's notices 7 and 2

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include <QTimer>

#include "editor/controls/KwTemplateDialog.h"
#include "editor/tests/display/HostProgram.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/FrameGroupArray.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "windows3d/Lumora3DMotionEditorRUi/KeyFrameGraph.h"
#include "windows3d/Lumora3DMotionEditorRUi/UnderBaseDlg.h"
#include "windows3d/Lumora3DMotionEditorRUi/WndMessengerIF.h"
#include "windows3d/uikit/ButtonImage.h"

namespace {

// The motion edit dialog's place: counts the graph's notices.
class CGraphHost : public CWnd, public CWndMessengerIF {
public:
    explicit CGraphHost(QWidget* pParent) : CWnd(pParent), CWndMessengerIF(kRoleEditMotion) {}
    int nReleased = 0;
    int nObject = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MEDITOR_MESSAGE && wParam == 7) ++nReleased;
        if (message == WM_MEDITOR_MESSAGE && wParam == 2) ++nObject;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class CGraphDlg : public CKwTemplateDialog, public CWndMessengerIF {
public:
    explicit CGraphDlg(CLumora3DScene& scene)
        : CKwTemplateDialog(6034, CSize(300, 200), u"ＭＳ Ｐゴシック", 9), CWndMessengerIF(kRoleMainDialog),
          m_scene(scene)
    {
    }

    CButtonImage m_ok{this};
    CUnderBase_Dlg m_pane{this};
    CGraphHost m_host{this};
    CKFEditStatic m_graph{&m_host};
    CVyr3DObject* m_pBox = nullptr;

    // A handle of the box's span in screen coordinates.
    QPoint Handle(bool bEnd)
    {
        int h = 1;
        for (const auto& s : m_graph.CollectStrips(&m_pane.m_tree, &h))
            if (s.node == m_pBox) {
                const int t = bEnd ? m_pBox->GetEndTime(1) : m_pBox->GetStartTime(1);
                return m_graph.mapToGlobal(QPoint(m_graph.TimeToX(t), s.top + h / 2));
            }
        return QPoint(-1, -1);
    }

protected:
    BOOL OnInitDialog() override
    {
        CKwTemplateDialog::OnInitDialog();
        setWindowTitle(QString::fromUtf16(u"グラフ"));
        resize(1060, 520);
        m_pBox = m_scene.FindObject(m_scene.AddObject(m_scene.GetLayer(0), u"Object_Plain_Mesh_Figure_Rect", u"box"));
        LM3D_KEY_RECORD key{};
        key.time = 20;
        m_pBox->GetPostureMotion().GetChannel(0)->InsertKey(key, 0, 0);
        key.time = 200;
        key.value = 300.0f;
        m_pBox->GetPostureMotion().GetChannel(0)->InsertKey(key, 0, 0);
        LM3D_TAKE_RECORD take{};
        take.outTime = 100;
        m_pBox->GetTakeList().AddTake(take, 0);
        take.inTime = 120;
        take.outTime = 240;
        take.actionType = 1;
        take.actionParam = 130;
        m_pBox->GetTakeList().AddTake(take, 0);
        m_pane.CreateDlg(this);
        m_pane.setGeometry(0, 0, 400, 460);
        m_pane.show();
        m_pane.RebuildTree(&m_scene);
        m_host.setGeometry(410, 0, 640, 460);
        m_host.show();
        m_graph.setGeometry(0, 0, 640, 460);
        // The graph's top on the list's once the pane is laid out, as the
        // pane places its editor.
        QTimer::singleShot(0, this, [this] {
            const int nTop = m_pane.m_tree.mapTo(this, QPoint(0, 0)).y();
            m_host.setGeometry(410, nTop, 640, 460 - nTop);
            m_graph.setGeometry(0, 0, 640, 460 - nTop);
        });
        m_graph.m_hZoom = 2.0f;
        m_graph.m_editObject = m_pBox;
        m_graph.m_timeOwner = m_pBox;
        m_graph.show();
        g_graphViewMode = 1;
        m_ok.setGeometry(20, 480, 80, 24);
        m_ok.SetWindowText(u"OK");
        m_ok.SetNotifyHandler([this](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) EndDialog(IDOK);
        });
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MEDITOR_MESSAGE && wParam == kMEditorGetDesignTree && lParam) {
            *reinterpret_cast<COrgDesignTreeCtrl**>(lParam) = &m_pane.m_tree;
            return 0;
        }
        return CKwTemplateDialog::WindowProc(message, wParam, lParam);
    }

private:
    CLumora3DScene& m_scene;
};

} // namespace

int RunGraph(const std::string& strFolder)
{
    CLumora3DScene scene(1);
    scene.MakeNewScene();
    CGraphDlg dlg(scene);
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "list", &dlg.m_pane.m_tree);
        WriteHostRect(out, "graph", &dlg.m_graph);
        const QPoint start = dlg.Handle(false);
        const QPoint end = dlg.Handle(true);
        out << "start " << start.x() << ' ' << start.y() << " 1 1\n";
        out << "end " << end.x() << ' ' << end.y() << " 1 1\n";
        WriteHostRect(out, "ok", &dlg.m_ok);
    });
    const long nScale = std::lround(dlg.m_pBox->GetExtendTime() * 100);
    WriteHostFile(strFolder, "result", [&](std::ostream& out) {
        out << nResult << ' ' << nScale << ' ' << dlg.m_host.nReleased << ' ' << dlg.m_host.nObject << '\n';
    });
    return 0;
}
