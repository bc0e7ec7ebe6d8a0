// The "graphkeys" mode of MotionEditorShow: the key-frame graph in "KF"
// mode over a box's posture motion (three keys on x, one on y), for the
// display suite.
//   dialog.txt  the graph, the point of x's second key and OK
//   result.txt  the result code, that key's time and value, the box's
//               time and the count of the graph's notices 6

#include <cmath>
#include <ostream>
#include <string>

#include "editor/controls/KwTemplateDialog.h"
#include "editor/tests/display/HostProgram.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "windows3d/Lumora3DMotionEditorRUi/KeyFrameGraph.h"
#include "windows3d/Lumora3DMotionEditorRUi/WndMessengerIF.h"
#include "windows3d/uikit/ButtonImage.h"

namespace {

// The motion edit dialog's place: counts the undo points the graph asks
// for.
class CKeysHost : public CWnd, public CWndMessengerIF {
public:
    explicit CKeysHost(QWidget* pParent) : CWnd(pParent), CWndMessengerIF(kRoleEditMotion) {}
    int nUndoPoints = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Code 6 is the graph's request for an undo point. It is only counted here, and the
        // message still goes on to CWnd like any other.
        if (message == WM_MEDITOR_MESSAGE && wParam == 6) ++nUndoPoints;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Stands in for the main dialog and holds the graph through m_host, so the graph's notices reach
// an object with the motion edit role.
class CKeysDlg : public CKwTemplateDialog, public CWndMessengerIF {
public:
    explicit CKeysDlg(CLumora3DScene& scene)
        : CKwTemplateDialog(6035, CSize(300, 200), u"ＭＳ Ｐゴシック", 9), CWndMessengerIF(kRoleMainDialog),
          m_scene(scene)
    {
    }

    CButtonImage m_ok{this};
    CKeysHost m_host{this};
    // Declared after m_host because it takes the host as its parent, and members are built in the
    // order of their declaration.
    CKFEditStatic m_graph{&m_host};
    CVyr3DObject* m_pBox = nullptr;

    // Channel 0 holds the x keys. m_pBox is null until OnInitDialog has run, so neither this nor
    // KeyPoint may be called earlier.
    CKeyFrameArray* Keys() { return m_pBox->GetPostureMotion().GetChannel(0); }
    // Gives the key's place in screen coordinates, using the graph's own time and value scales, so
    // it is right only once zoom and geometry are set.
    QPoint KeyPoint(int i)
    {
        const LM3D_KEY_RECORD k = Keys()->GetKey(i, 1);
        return m_graph.mapToGlobal(QPoint(m_graph.TimeToX(k.time), m_graph.ValueToY(k.value)));
    }

protected:
    BOOL OnInitDialog() override
    {
        CKwTemplateDialog::OnInitDialog();
        setWindowTitle(QString::fromUtf16(u"キーグラフ"));
        resize(680, 480);
        m_pBox = m_scene.FindObject(m_scene.AddObject(m_scene.GetLayer(0), u"Object_Plain_Mesh_Figure_Rect", u"box"));
        CMotion& posture = m_pBox->GetPostureMotion();
        // All four handle fractions get the same f: 0.3 puts each handle three tenths of the way
        // to the neighbouring key.
        const auto key = [](int t, float v, float f) {
            LM3D_KEY_RECORD k{};
            k.time = t;
            k.value = v;
            k.prevSpline[0] = k.prevSpline[1] = f;
            k.nextSpline[0] = k.nextSpline[1] = f;
            return k;
        };
        // At a horizontal zoom of 2 the times 20 to 200 span 360 pixels, and the values -40 to 80
        // span 120, so all three keys fit the 660 by 420 graph.
        const LM3D_KEY_RECORD x[3] = {key(20, 0.0f, 0.3f), key(100, 80.0f, 0.3f), key(200, -40.0f, 0.3f)};
        posture.GetChannel(0)->AppendKeys(x, 3, 0);
        const LM3D_KEY_RECORD y = key(60, 40.0f, 0.3f);
        posture.GetChannel(1)->AppendKeys(&y, 1, 0);
        m_host.setGeometry(10, 10, 660, 420);
        m_host.show();
        m_graph.setGeometry(0, 0, 660, 420);
        m_graph.m_motion = &posture;
        m_graph.m_editObject = m_pBox;
        m_graph.m_timeOwner = m_pBox;
        m_graph.m_hZoom = 2.0f;
        m_graph.m_vZoom = 1.0f;
        m_graph.m_valueGridStep = 50.0f;
        // The third channel has no keys but still gets its entry. Edit mode is turned on before
        // the graph receives the array, and -1 means no current key.
        for (int c = 0; c < 3; ++c) {
            posture.GetChannel(c)->SetEditMode(1);
            m_graph.m_entries[c].channel = c;
            m_graph.m_entries[c].keys = posture.GetChannel(c);
            m_graph.m_entries[c].currentKey = -1;
        }
        m_graph.show();
        // The view mode is a global, so it is set here and not taken as some earlier user left it;
        // 0 is "KF".
        g_graphViewMode = 0;
        m_ok.setGeometry(20, 444, 80, 24);
        m_ok.SetWindowText(u"OK");
        m_ok.SetNotifyHandler([this](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) EndDialog(IDOK);
        });
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The answer goes through the pointer in lParam: null, for no design tree. A query without
        // a pointer falls through to the base class.
        if (message == WM_MEDITOR_MESSAGE && wParam == kMEditorGetDesignTree && lParam) {
            *reinterpret_cast<void**>(lParam) = nullptr;
            return 0;
        }
        return CKwTemplateDialog::WindowProc(message, wParam, lParam);
    }

private:
    CLumora3DScene& m_scene;
};

} // namespace

int RunGraphKeys(const std::string& strFolder)
{
    // Declared before the dialog so that it outlives it: the dialog keeps a reference to the scene
    // and a bare pointer to the box in it.
    CLumora3DScene scene(1);
    scene.MakeNewScene();
    CKeysDlg dlg(scene);
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "graph", &dlg.m_graph);
        const QPoint key = dlg.KeyPoint(1);
        out << "key " << key.x() << ' ' << key.y() << " 1 1\n";
        WriteHostRect(out, "ok", &dlg.m_ok);
    });
    // Read after the dialog has ended, so it shows the key as the user's edits left it; the box
    // belongs to the scene and is still there.
    const LM3D_KEY_RECORD k = dlg.Keys()->GetKey(1, 1);
    WriteHostFile(strFolder, "result", [&](std::ostream& out) {
        // Value and time are rounded to whole numbers, so the line does not depend on float
        // formatting.
        out << nResult << ' ' << k.time << ' ' << std::lround(k.value) << ' ' << std::lround(dlg.m_pBox->GetTime())
            << ' ' << dlg.m_host.nUndoPoints << '\n';
    });
    return 0;
}
