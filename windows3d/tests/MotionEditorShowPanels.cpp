// MotionEditorShow FOLDER panels: the key-frame panel over a mesh at time
// 10 (only "モーション" open), the object panel over the same mesh with
// "回転中心" open, and the sound panel over a sound object of its own, in
// one dialog, for the display suite.
//   dialog.txt  the "位置" heading's expand button, the Time edit, the
//               coordinate pad, the sound delay edit, the key-frame list
//               and OK
//   result.txt  the result code, the scene's time, the key-frame list's
//               lines, the rotation centre's x and y times 100, and take
//               1's delay

#include "windows3d/tests/MotionEditorShowPanels.h"

#include <QFontMetrics>

#include <cmath>
#include <ostream>
#include <string>

#include "editor/controls/KwTemplateDialog.h"
#include "editor/tests/display/HostProgram.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/Vyr3DSound.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "windows3d/Lumora3DMotionEditorRUi/KeyFramePropDlg.h"
#include "windows3d/Lumora3DMotionEditorRUi/ObjectPropDlg.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCell.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCells.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"
#include "windows3d/Lumora3DMotionEditorRUi/SoundPropDlg.h"
#include "windows3d/uikit/ButtonImage.h"

namespace {

class CPanelsDlg : public CKwTemplateDialog {
public:
    explicit CPanelsDlg(CLumora3DScene& scene)
        : CKwTemplateDialog(6034, CSize(300, 200), u"ＭＳ Ｐゴシック", 9), m_scene(scene)
    {
    }

    CButtonImage m_ok{this};
    CKeyFrameProp_R_Dlg m_keyFrame{this};
    CObjectProp_R_Dlg m_object{this};
    CSoundObjectPropDlg m_sound{this};
    CVyr3D_Sound m_soundObject;
    CVyr3DObject* m_pMesh = nullptr;

protected:
    BOOL OnInitDialog() override
    {
        CKwTemplateDialog::OnInitDialog();
        setWindowTitle(QString::fromUtf16(u"プロパティパネル"));
        resize(980, 560);
        m_pMesh = m_scene.FindObject(m_scene.AddObject(m_scene.GetLayer(0), u"Object_Plain_Mesh_Figure_Rect", u"m"));
        m_scene.GetRoot()->SetTime(10.0f, 1);
        m_keyFrame.SetSceneInterface(&m_scene);
        m_keyFrame.CreateDlg(this);
        m_keyFrame.setGeometry(0, 0, 480, 500);
        m_keyFrame.SetObject(m_pMesh);
        m_keyFrame.m_list.GetRow(0)->m_pTree->SetExpanded(1);
        m_keyFrame.m_list.LayoutRows();
        m_keyFrame.show();
        m_object.CreateDlg(this);
        m_object.setGeometry(490, 0, 480, 250);
        m_object.SetObjectEx(m_pMesh);
        m_object.m_list.m_headings[0]->m_pTree->SetExpanded(1);
        m_object.Show(1);
        m_soundObject.SetSoundDelay(1, 8.0f);
        m_sound.CreateDlg(this);
        m_sound.setGeometry(490, 260, 480, 240);
        m_sound.SetObject(&m_soundObject);
        m_sound.show();
        m_ok.setGeometry(20, 520, 80, 24);
        m_ok.SetWindowText(u"OK");
        m_ok.SetNotifyHandler([this](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) EndDialog(IDOK);
        });
        return TRUE;
    }

private:
    CLumora3DScene& m_scene;
};

} // namespace

int RunPanels(const std::string& strFolder)
{
    CLumora3DScene scene(1);
    scene.MakeNewScene();
    CPanelsDlg dlg(scene);
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "expand", &dlg.m_keyFrame.m_list.GetRow(2)->m_pTree->m_btnExpand);
        WriteHostRect(out, "time", &dlg.m_keyFrame.m_list.GetRow(1)->m_pSpin->m_edit);
        WriteHostRect(out, "pad", &dlg.m_object.m_list.m_parts[0]->m_coord);
        WriteHostRect(out, "delay", &dlg.m_sound.m_editDelay);
        WriteHostRect(out, "list", &dlg.m_keyFrame.m_list);
        WriteHostRect(out, "ok", &dlg.m_ok);
    });
    float c[3] = {};
    dlg.m_pMesh->GetRotateCenter(c);
    WriteHostFile(strFolder, "result", [&](std::ostream& out) {
        out << nResult << ' ' << scene.GetRoot()->GetTimeInt() << ' ' << dlg.m_keyFrame.m_list.GetItemCount() << ' '
            << std::lround(c[0] * 100) << ' ' << std::lround(c[1] * 100) << ' '
            << std::lround(dlg.m_soundObject.GetSoundDelay(0)) << '\n';
    });
    return 0;
}

// MotionEditorShow FOLDER effectrows: the key-frame panel alone over a 2D
// effect whose In and Out types show both width rows, every heading open.
//   dialog.txt  "row<i>" and, where the row has a caption, "cap<i>" with
//               "text<i>" (x, y, the caption text's width, its height)
//               for rows 19 to 29; then OK
int RunEffectRows(const std::string& strFolder)
{
    CLumora3DScene scene(1);
    scene.MakeNewScene();
    CKwTemplateDialog dlg(6034, CSize(300, 200), u"ＭＳ Ｐゴシック", 9);
    dlg.setWindowTitle(QString::fromUtf16(u"プロパティパネル"));
    CKeyFrameProp_R_Dlg panel(&dlg);
    CButtonImage ok(&dlg);
    auto* pEffect = dynamic_cast<CVyr2DEffect*>(
        scene.FindObject(scene.AddObject(scene.GetLayer(0), u"Object_Plain_2DEffect", u"e")));
    if (pEffect == nullptr) return 3;
    pEffect->SetEffectType(25, 0);
    pEffect->SetEffectType(24, 1);
    dlg.resize(500, 780);
    panel.SetSceneInterface(&scene);
    panel.CreateDlg(&dlg);
    panel.setGeometry(0, 0, 490, 740);
    panel.SetObject(pEffect);
    CInputKFListCtrl& list = panel.m_list;
    for (int i = 0; i < CInputKFListCtrl::kRowCount; ++i)
        if (CSettingCellBase_Dlg* p = list.GetRow(i); p->m_pTree) p->m_pTree->SetExpanded(1);
    list.LayoutRows();
    // Scrolled so that row 19 is the first line: the effect rows all show.
    int nFirstLine = 0;
    for (int i = 0; i < 19; ++i) nFirstLine += list.GetRow(i)->isHidden() ? 0 : 1;
    list.ScrollLines(nFirstLine);
    panel.show();
    ok.setGeometry(20, 748, 80, 24);
    ok.SetWindowText(u"OK");
    ok.SetNotifyHandler([&dlg](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) dlg.EndDialog(IDOK);
    });
    return RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        for (int i = 19; i <= 29; ++i) {
            CSettingCellBase_Dlg* pRow = list.GetRow(i);
            if (pRow->isHidden()) continue;
            const std::string strRow = "row" + std::to_string(i);
            WriteHostRect(out, strRow.c_str(), pRow);
            for (QWidget* pChild : pRow->findChildren<QWidget*>()) {
                auto* pCaption = dynamic_cast<CCellCaption*>(pChild);
                if (pCaption == nullptr || pCaption->isHidden()) continue;
                const QString strText = QString::fromStdU16String(pCaption->GetWindowText().str()).trimmed();
                if (strText.isEmpty()) continue;
                const std::string strCap = "cap" + std::to_string(i);
                WriteHostRect(out, strCap.c_str(), pCaption);
                const QPoint at = pCaption->mapToGlobal(QPoint(0, 0));
                out << "text" << i << ' ' << at.x() << ' ' << at.y() << ' '
                    << pCaption->fontMetrics().horizontalAdvance(strText) << ' ' << pCaption->height() << '\n';
                break;
            }
        }
        WriteHostRect(out, "ok", &ok);
    });
}
