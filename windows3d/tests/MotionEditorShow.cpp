// The motion editor's small controls in one dialog of their own, for the
// display suite: a text button (OK), an image check box and radio button,
// the decimal edit, the coordinate pad, the caption bar and the sphere
// preview. Argument: the folder for the files.
//   dialog.txt  "name x y w h" of each control
//   result.txt  the result code, the check box's and the radio's check
//               flags, the pad's marker x and y, then the edit's number
//               times 10 (0 when it holds none)
// With a second argument "cells": setting-cell rows over a scene of one
// mesh at time 5 (its X keys at 0 and 10): an object row, an X number row,
// a red slider row (scale 100) and a spin row.
//   dialog.txt  the rows' key buttons, edits and trackbar, and OK
//   result.txt  the result code, the X keys' count, the X value at time 4
//               times 10 and the red value at time 4 times 100
// With "tree": the design tree of a scene of 40 meshes, each with its
// position heading and X, Y, Z rows, the scene's row expanded, and a row
// of an Out transition cell below it.
//   dialog.txt  the first mesh row's expand button and caption, the tree,
//               the transition cell's type list, and OK
//   result.txt  the result code, the tree's lines, the first mesh's X
//               value at time 0 times 10, and the effect's Out type
// With "views": two visual edit panes over a scene of one red square in
// the middle, the front view (pane 0, position editing) and the top view
// (pane 1, view panning), pane 1 drawing in pane 0's context.
//   dialog.txt  the two views and OK
//   result.txt  the result code, the selected object's ID (0 none), the
//               active pane, pane 1's pan x and y times 1000

#include <GL/gl.h>
// With "panels": the property panels (MotionEditorShowPanels.cpp), with
// "effectrows" the key-frame panel's effect rows there; with
// "main" the whole main dialog (MotionEditorMainShow.cpp), "caption" the
// main dialog of a caption's run (MotionEditorCaptionShow.cpp), "objectrow"
// the main dialog for clicks on an object's row (MotionEditorObjectRowShow.cpp).

#include <QApplication>

#include <cmath>
#include <ostream>
#include <string>

#include "editor/controls/KwTemplateDialog.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/KeyFrameArray.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"
#include "windows3d/Lumora3DMotionEditorRUi/KeyFrameCells.h"
#include "windows3d/Lumora3DMotionEditorRUi/OrgDesignTreeCtrl.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCell.h"
#include "windows3d/Lumora3DMotionEditorRUi/TransitionCell.h"
#include "editor/tests/display/HostProgram.h"
#include "windows3d/Lumora3DMotionEditorRUi/ColorStatics.h"
#include "windows3d/Lumora3DMotionEditorRUi/DecimalEdit.h"
#include "windows3d/Lumora3DMotionEditorRUi/GlViewStatic.h"
#include "windows3d/uikit/ButtonImage.h"
#include "windows3d/uikit/EditorCtlColor.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DDrawObject.h"
#include "scene3d/tests/RedSquareObject.h"
#include "windows3d/Lumora3DMotionEditorRUi/VisualEditPane.h"
#include "windows3d/tests/MotionEditorShowPanels.h"

namespace {

class CControlsDlg : public CKwTemplateDialog {
public:
    CControlsDlg() : CKwTemplateDialog(6002, CSize(260, 180), u"ＭＳ Ｐゴシック", 9) {}

    CButtonImage m_ok{this};
    CButtonImage m_check{this, BS_AUTOCHECKBOX};
    CButtonImage m_radio{this, BS_AUTORADIOBUTTON};
    CDecimalEdit m_edit{this};
    CCoordStatic m_pad{this};
    CColorStcCtrl m_bar{this};
    CGlViewStatic m_sphere{this};

protected:
    BOOL OnInitDialog() override
    {
        CKwTemplateDialog::OnInitDialog();
        setWindowTitle(QString::fromUtf16(u"モーションエディタ部品"));
        m_bar.setGeometry(0, 0, 420, 30);
        m_bar.m_strCaption = u"部品";
        m_ok.setGeometry(20, 250, 80, 24);
        m_ok.SetWindowText(u"OK");
        m_ok.SetNotifyHandler([this](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) EndDialog(IDOK);
        });
        m_check.setGeometry(20, 50, 120, 19);
        m_check.SetWindowText(u"  チェック");
        m_check.UseCheckImages();
        m_radio.setGeometry(20, 80, 120, 19);
        m_radio.SetWindowText(u"  ラジオ");
        m_radio.UseRadioImages();
        m_edit.setGeometry(20, 120, 120, 22);
        ApplyEditorPalette(&m_edit, CTLCOLOR_EDIT);
        m_pad.setGeometry(180, 50, 100, 100);
        m_pad.m_crFill = RGB(40, 40, 40);
        m_pad.m_crPen = RGB(255, 255, 0);
        m_pad.SetMarkerX(0);
        m_pad.SetMarkerY(0);
        m_sphere.setGeometry(300, 50, 100, 100);
        m_sphere.m_fDiffuse[0] = 0.9f;
        m_sphere.m_fDiffuse[1] = 0.3f;
        m_sphere.m_fDiffuse[2] = 0.2f;
        m_sphere.CreateGL();
        SetInitialFocus(m_edit.GetField());
        return TRUE;
    }
};

CKeyFrameArray* Channel(CEditorObject* pNode, const char16_t* pszMotion, int nChannel)
{
    auto* pMotion = dynamic_cast<CMotion*>(pNode->FindNodeByType(pszMotion, 1));
    return pMotion ? pMotion->GetChannel(nChannel) : nullptr;
}

class CCellsDlg : public CKwTemplateDialog {
public:
    explicit CCellsDlg(CLumora3DScene& scene)
        : CKwTemplateDialog(6034, CSize(300, 120), u"ＭＳ Ｐゴシック", 9), m_scene(scene)
    {
    }

    CButtonImage m_ok{this};
    CWnd m_list{this};
    CSettingCellBase_Dlg m_rows[4];
    CKeyFrameArray* m_pX = nullptr;
    CKeyFrameArray* m_pRed = nullptr;

protected:
    BOOL OnInitDialog() override
    {
        CKwTemplateDialog::OnInitDialog();
        setWindowTitle(QString::fromUtf16(u"設定セル"));
        resize(560, 200);
        m_list.setGeometry(0, 0, 560, 4 * 22);
        CVyr3DObject* pMesh = m_scene.FindObject(m_scene.AddObject(m_scene.GetLayer(0), u"Object_Plain_Mesh_Figure_Rect", u"m"));
        m_pX = Channel(pMesh, u"motion_posture", 0);
        m_pRed = Channel(pMesh, u"motion_color_diffuse", 0);
        for (int t : {0, 10}) {
            LM3D_KEY_RECORD key{};
            key.time = t;
            key.value = t == 0 ? 1.0f : 3.0f;
            m_pX->InsertKey(key, 0, 0);
        }
        m_pX->SetEditMode(1);
        m_scene.GetRoot()->SetTime(5.0f, 1);
        const struct { int kind; const char16_t* caption; int depth; } rows[] = {
            {1, u"メッシュ", 0}, {4, u"X", 1}, {5, u"R", 1}, {6, u"TAKE", 1},
        };
        for (int i = 0; i < 4; ++i) {
            m_rows[i].m_nKeyButtonsFirst = i == 1 ? 0 : 1;
            m_rows[i].SetupCell(rows[i].kind, CString(rows[i].caption), rows[i].depth, &m_list, TRUE);
            m_rows[i].setGeometry(0, i * 22 + 1, 560, 20);
            m_rows[i].show();
        }
        m_rows[0].m_pTree->SetColourIndex(1);
        m_rows[0].AttachObject(pMesh);
        m_rows[1].SetUnit(CString(u"px"));
        m_rows[1].AttachObject(m_pX);
        m_rows[2].SetUnit(CString(u"％"));
        m_rows[2].m_pKFSlider->m_fScale = 100.0f;
        m_rows[2].AttachObject(m_pRed);
        m_rows[3].SetSpinValue(3);
        m_ok.setGeometry(20, 150, 80, 24);
        m_ok.SetWindowText(u"OK");
        m_ok.SetNotifyHandler([this](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) EndDialog(IDOK);
        });
        return TRUE;
    }

private:
    CLumora3DScene& m_scene;
};

int RunCells(const std::string& strFolder)
{
    CLumora3DScene scene(1);
    scene.MakeNewScene();
    CCellsDlg dlg(scene);
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "add", &dlg.m_rows[1].m_pKFCtrl->m_btnAdd);
        WriteHostRect(out, "prev", &dlg.m_rows[1].m_pKFCtrl->m_btnPrev);
        WriteHostRect(out, "edit", &dlg.m_rows[1].m_pKFNumInput->m_edit);
        WriteHostRect(out, "track", &dlg.m_rows[2].m_pKFSlider->m_track);
        WriteHostRect(out, "ok", &dlg.m_ok);
    });
    WriteHostFile(strFolder, "result", [&](std::ostream& out) {
        out << nResult << ' ' << dlg.m_pX->GetKeyCount() << ' ' << std::lround(dlg.m_pX->GetValue(4.0f, 0) * 10) << ' '
            << std::lround(dlg.m_pRed->GetValue(4.0f, 0) * 100) << '\n';
    });
    return 0;
}

class CTreeDlg : public CKwTemplateDialog {
public:
    explicit CTreeDlg(CLumora3DScene& scene) : CKwTemplateDialog(6034, CSize(300, 200), u"ＭＳ Ｐゴシック", 9), m_scene(scene) {}

    CButtonImage m_ok{this};
    COrgDesignTreeCtrl m_tree{this};
    CWnd m_panel{this};
    CSettingCellBase_Dlg m_out;
    HTREEITEM m_hFirstMesh = nullptr;
    CKeyFrameArray* m_pX = nullptr;
    CVyr2DEffect* m_pEffect = nullptr;

protected:
    BOOL OnInitDialog() override
    {
        CKwTemplateDialog::OnInitDialog();
        setWindowTitle(QString::fromUtf16(u"デザインツリー"));
        resize(620, 420);
        m_tree.setGeometry(0, 0, 620, 300);
        m_tree.InsertRow(CString(u"シーン"), kCellRoot, TRUE, TVI_ROOT);
        const HTREEITEM hScene = m_tree.InsertRow(CString(u"scene"), kCellObject, FALSE, TVI_ROOT);
        const int nLayer = m_scene.GetLayer(0);
        for (int i = 0; i < 40; ++i) {
            CString strName;
            strName.Format(u"メッシュ%d", i);
            CVyr3DObject* pMesh = m_scene.FindObject(m_scene.AddObject(nLayer, u"Object_Plain_Mesh_Figure_Rect", strName.GetString()));
            const HTREEITEM hMesh = m_tree.InsertRow(strName, kCellObject, FALSE, hScene);
            m_tree.SetItemObject(hMesh, pMesh);
            const HTREEITEM hPos = m_tree.InsertRow(CString(u"位置"), kCellHeading, FALSE, hMesh);
            auto* pMotion = dynamic_cast<CMotion*>(pMesh->FindNodeByType(u"motion_posture", 1));
            const char16_t* const names[] = {u"X", u"Y", u"Z"};
            for (int c = 0; c < 3; ++c)
                m_tree.SetItemObject(m_tree.InsertRow(CString(names[c]), kCellKFNumber, FALSE, hPos), pMotion->GetChannel(c));
            if (i == 0) {
                m_hFirstMesh = hMesh;
                m_pX = pMotion->GetChannel(0);
            }
        }
        m_tree.AssignObjectColours();
        m_tree.ExpandItem(hScene);
        m_pEffect = dynamic_cast<CVyr2DEffect*>(m_scene.FindObject(m_scene.AddObject(nLayer, u"Object_Plain_2DEffect", u"fx")));
        m_panel.setGeometry(0, 300, 620, 24);
        m_out.SetupCell(kCellEffectOut, CString(), -3, &m_panel, TRUE);
        m_out.m_pEffect->InitTransitionList(&m_scene);
        m_out.m_pEffect->SetEffect(m_pEffect);
        m_out.setGeometry(0, 2, 620, 20);
        m_out.show();
        m_ok.setGeometry(20, 370, 80, 24);
        m_ok.SetWindowText(u"OK");
        m_ok.SetNotifyHandler([this](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) EndDialog(IDOK);
        });
        return TRUE;
    }

private:
    CLumora3DScene& m_scene;
};

int RunTree(const std::string& strFolder)
{
    CLumora3DScene scene(1);
    scene.MakeNewScene();
    CTreeDlg dlg(scene);
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        CSettingCellBase_Dlg* pMesh = dlg.m_tree.GetRow(dlg.m_hFirstMesh);
        WriteHostRect(out, "expand", &pMesh->m_pTree->m_btnExpand);
        WriteHostRect(out, "caption", &pMesh->m_pTree->m_stcCaption);
        WriteHostRect(out, "tree", &dlg.m_tree);
        WriteHostRect(out, "type", &dlg.m_out.m_pEffect->m_cmbType);
        WriteHostRect(out, "ok", &dlg.m_ok);
    });
    WriteHostFile(strFolder, "result", [&](std::ostream& out) {
        out << nResult << ' ' << dlg.m_tree.GetItemCount() << ' ' << std::lround(dlg.m_pX->GetValue(0.0f, 0) * 10) << ' '
            << dlg.m_pEffect->GetEffectType(1) << '\n';
    });
    return 0;
}

class CViewsDlg : public CKwTemplateDialog {
public:
    CViewsDlg() : CKwTemplateDialog(6034, CSize(300, 200), u"ＭＳ Ｐゴシック", 9), m_root(0, 0, nullptr) {}

    CButtonImage m_ok{this};
    CVisualEdit_Sub_Dlg m_panes[2];
    CVyr3DScene m_root;

protected:
    BOOL OnInitDialog() override
    {
        CKwTemplateDialog::OnInitDialog();
        setWindowTitle(QString::fromUtf16(u"ビジュアル編集"));
        resize(980, 340);
        m_root.GetLayer(0, 1, 1)->AttachChild(new CRedSquareObject(70, 0.9f, 0.1f), 0);
        for (int i = 0; i < 2; ++i) {
            m_panes[i].setParent(this);
            m_panes[i].m_nPane = i;
            m_panes[i].CreateDlg(this);
            m_panes[i].setGeometry(i * 490, 0, 480, 290);
            m_panes[i].show();
            m_panes[i].m_view.m_pRoot = &m_root;
        }
        m_panes[0].m_pSiblings[0] = &m_panes[1];
        m_panes[1].m_pSiblings[0] = &m_panes[0];
        m_panes[1].m_view.m_hDrawGLRC = m_panes[0].m_view.m_hOwnGLRC;
        for (CVisualEdit_Sub_Dlg& pane : m_panes) pane.m_view.m_pBGTexture = &m_panes[0].m_view.m_nBGTexture;
        m_panes[1].m_view.m_nEditKind = CGlVisualEditStatic::kEditView;
        m_panes[0].m_view.m_bActive = 1;
        for (CVisualEdit_Sub_Dlg& pane : m_panes) pane.m_view.ResizeOverlay();
        m_ok.setGeometry(20, 305, 80, 24);
        m_ok.SetWindowText(u"OK");
        m_ok.SetNotifyHandler([this](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) {
                for (int i = 1; i >= 0; --i) m_panes[i].OnDestroy();
                EndDialog(IDOK);
            }
        });
        return TRUE;
    }
};

int RunViews(const std::string& strFolder)
{
    CViewsDlg dlg;
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "front", &dlg.m_panes[0].m_view);
        WriteHostRect(out, "top", &dlg.m_panes[1].m_view);
        WriteHostRect(out, "ok", &dlg.m_ok);
    });
    CGlVisualEditStatic& top = dlg.m_panes[1].m_view;
    CVyr3DObject* pSelected = dlg.m_panes[0].m_view.m_pSelected;
    WriteHostFile(strFolder, "result", [&](std::ostream& out) {
        out << nResult << ' ' << (pSelected ? pSelected->GetID() : 0) << ' ' << (top.m_bActive ? 1 : 0) << ' '
            << std::lround(top.m_fPanX * 1000) << ' ' << std::lround(top.m_fPanY * 1000) << '\n';
    });
    return 0;
}

} // namespace

// The under-base pane and the take page (MotionEditorTakesShow.cpp).
int RunTakes(const std::string& strFolder);
// The key-frame graph beside the pane (MotionEditorGraphShow.cpp).
int RunGraph(const std::string& strFolder);
// The key-frame graph's editing of keys (MotionEditorGraphEditShow.cpp).
int RunGraphKeys(const std::string& strFolder);
int RunMain(const std::string& strFolder);
// The main dialog as a caption's run gives it (MotionEditorCaptionShow.cpp).
int RunCaption(const std::string& strFolder);
// The motion edit dialog (MotionEditorEditMotionShow.cpp).
int RunEditMotion(const std::string& strFolder);
// Clicks on an object's row of the main dialog (MotionEditorObjectRowShow.cpp).
int RunObjectRow(const std::string& strFolder);

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    const std::string strFolder = argv[1];
    SetUpHostProgram();
    if (argc >= 3 && std::string(argv[2]) == "cells") return RunCells(strFolder);
    if (argc >= 3 && std::string(argv[2]) == "tree") return RunTree(strFolder);
    if (argc >= 3 && std::string(argv[2]) == "views") return RunViews(strFolder);
    if (argc >= 3 && std::string(argv[2]) == "takes") return RunTakes(strFolder);
    if (argc >= 3 && std::string(argv[2]) == "panels") return RunPanels(strFolder);
    if (argc >= 3 && std::string(argv[2]) == "effectrows") return RunEffectRows(strFolder);
    if (argc >= 3 && std::string(argv[2]) == "graph") return RunGraph(strFolder);
    if (argc >= 3 && std::string(argv[2]) == "graphkeys") return RunGraphKeys(strFolder);
    if (argc >= 3 && std::string(argv[2]) == "main") return RunMain(strFolder);
    if (argc >= 3 && std::string(argv[2]) == "caption") return RunCaption(strFolder);
    if (argc >= 3 && std::string(argv[2]) == "motion") return RunEditMotion(strFolder);
    if (argc >= 3 && std::string(argv[2]) == "objectrow") return RunObjectRow(strFolder);
    CControlsDlg dlg;
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "ok", &dlg.m_ok);
        WriteHostRect(out, "check", &dlg.m_check);
        WriteHostRect(out, "radio", &dlg.m_radio);
        WriteHostRect(out, "edit", &dlg.m_edit);
        WriteHostRect(out, "pad", &dlg.m_pad);
        WriteHostRect(out, "sphere", &dlg.m_sphere);
    });
    const double dValue = dlg.m_edit.GetWindowText().IsEmpty()
                              ? 0.0
                              : QString::fromUtf16(dlg.m_edit.GetWindowText().GetString()).toDouble();
    dlg.m_sphere.ReleaseGL();
    WriteHostFile(strFolder, "result", [&](std::ostream& out) {
        out << nResult << ' ' << dlg.m_check.GetCheck() << ' ' << dlg.m_radio.GetCheck() << ' ' << dlg.m_pad.m_nMarkerX
            << ' ' << dlg.m_pad.m_nMarkerY << ' ' << std::lround(dValue * 10) << '\n';
    });
    return 0;
}
