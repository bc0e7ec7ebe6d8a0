// The motion editor's small controls in one dialog of their own, for the
// display suite: a text button (OK), an image check box and radio button,
// the decimal edit, the coordinate pad, the caption bar and the sphere
// preview. Argument: the folder for the files.
//   dialog.txt  "name x y w h" of each control
//   result.txt  the result code, the check box's and the radio's check
//               flags, the pad's marker x and y, then the edit's number
//               times 10 (0 when it holds none)

#include <QApplication>

#include <cmath>
#include <ostream>
#include <string>

#include "editor/controls/KwTemplateDialog.h"
#include "editor/tests/display/HostProgram.h"
#include "scene3d/Lumora3DMotionEditorR/ui/ColorStatics.h"
#include "scene3d/Lumora3DMotionEditorR/ui/DecimalEdit.h"
#include "scene3d/Lumora3DMotionEditorR/ui/GlViewStatic.h"
#include "scene3d/uikit/ButtonImage.h"
#include "scene3d/uikit/EditorCtlColor.h"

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

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    const std::string strFolder = argv[1];
    SetUpHostProgram();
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
