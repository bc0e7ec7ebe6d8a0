// The cut-out dialog on its own, for the display suite, over a scene of
// the program's own: its picture is a grey field with the target drawn as
// a blue box where the area view holds it (1920 x 1080 picture pixels, y
// upwards, centred), so a drag or a wheel step shows on the screen.
// With "renderer" after the folder the dialog runs on the draw control
// library's own scene side and renderer, in direct mode over a scene of
// the program's own (a blue picture keyed from the left to the right
// over 300 frames), so the preview plays on the screen.
// Argument: the folder for the files.
//   dialog.txt  "name x y w h" of the views, the list and the buttons
//   result.txt  the result code, the point count, then frame, x, y,
//               width and height of each point

#include <QApplication>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>

#include "editor/tests/display/HostProgram.h"
#include "platform/qt/QtMessagePump.h"
#include "windows3d/CptDrawCtrl/CptDrawCtrlApp.h"
#include "windows3d/CptDrawCtrl/CroppingScene.h"
#include "windows3d/CptDrawCtrl/CroppingScene3D.h"
#include "windows3d/CptDrawCtrl/CroppingSettingDialog.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "windows3d/tests/CroppingPictureScene.h"

namespace {

class CShowScene : public ICroppingScene {
public:
    CCroppingSettingDialog* m_pDlg = nullptr;
    void CreateRenderer(CCroppingSettingDialog&) override {}
    void ReleaseRenderer(CCroppingSettingDialog&) override {}
    int LoadScene(CCroppingSettingDialog&) override { return 1; }
    uint32_t FindTarget(const CString&) override { return 1; }
    void RebuildMotion(CCroppingSettingDialog&, bool) override {}
    bool Capture(uint32_t* pPixels, int w, int h, int, uint32_t nBackground) override
    {
        for (int i = 0; i < w * h; ++i) pPixels[i] = nBackground;
        if (m_pDlg == nullptr) return true;
        const CCroppingRect r = m_pDlg->m_area.GetRect();
        // The target's size in picture pixels: its width in default units
        // over the default 400 is a quarter of the picture.
        const int cx = r.width * 480 / 400 * w / 1920;
        const int cy = r.height * 270 / 225 * h / 1080;
        const int xc = w / 2 + r.x * w / 1920;
        const int yc = h / 2 - r.y * h / 1080;
        for (int y = std::max(0, yc - cy / 2); y < std::min(h, yc + cy / 2); ++y)
            for (int x = std::max(0, xc - cx / 2); x < std::min(w, xc + cx / 2); ++x) pPixels[y * w + x] = 0xFF3050D0;
        return true;
    }
    CString MaterialText(int32_t) override { return u"PreRen.avi\r\n"; }
    void OnPreview(CCroppingSettingDialog&) override {}
    void OnTake(CCroppingSettingDialog&) override {}
    void StopPreview(CCroppingSettingDialog&) override {}
    void OnPrerenderMode(CCroppingSettingDialog&, bool) override {}
    bool SaveToFiles(CCroppingSettingDialog&) override { return true; }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    const std::string strFolder = argv[1];
    SetUpHostProgram();
    if (argc > 2 && std::string(argv[2]) == "renderer") {
        // As in the host: posted messages (the preview's pictures) delivered.
        CKwQtMessagePump pump;
        CLumora3DCommon* pCaller = CreateLumora3DCommon(1);
        if (pCaller == nullptr || !MakeCroppingPictureScene(*pCaller)) return 3;
        auto pInfo = MakeCroppingPictureRecord(300);
        CCroppingScene3D scene;
        CCroppingSettingDialog dlg;
        dlg.m_nMode = 1;
        dlg.m_pInfo = pInfo.get();
        dlg.m_pSceneRoot = pCaller->DetachScene();
        dlg.m_pScene = &scene;
        const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
            WriteHostRect(out, "area", &dlg.m_area);
            WriteHostRect(out, "preview", dlg.GetDlgItem(CCroppingSettingDialog::IDC_PREVIEW));
            WriteHostRect(out, "cancel", dlg.GetDlgItem(IDCANCEL));
        });
        WriteHostFile(strFolder, "result", [&](std::ostream& out) {
            out << nResult << ' ' << (scene.Renderer() == nullptr ? 1 : 0) << '\n';
        });
        ReleaseLumora3DCommon(pCaller);
        return 0;
    }

    static VYR_EX3D_INFO s_info;
    s_info.MotionFrame = 60;
    s_info.StartWait = 10;
    s_info.StopWait = 20;
    s_info.TotalFrame = 90;
    s_info.TargetWidth = 400;
    s_info.TargetHeight = 225;
    const char16_t szName[] = u"グループ[切り出し対象]";
    std::memcpy(s_info.TargetName, szName, sizeof(szName));
    const int frames[] = {0, 30, 60};
    for (int n = 0; n < 3; ++n) {
        VYR_EX3D_ENTRY& e = s_info.Track[0].Entry[n];
        e.Use = 1;
        e.Time = frames[n];
        e.X = n == 2 ? -300 : 0;
        e.Width = 400;
        e.Height = 225;
        e.Take = n == 1;
    }
    CShowScene scene;
    CCroppingSettingDialog dlg;
    scene.m_pDlg = &dlg;
    dlg.m_nMode = 1;
    dlg.m_pInfo = &s_info;
    dlg.m_pScene = &scene;
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "area", &dlg.m_area);
        WriteHostRect(out, "timeline", &dlg.m_timeline);
        WriteHostRect(out, "list", &dlg.m_list);
        WriteHostRect(out, "ok", dlg.GetDlgItem(IDOK));
    });
    WriteHostFile(strFolder, "result", [&](std::ostream& out) {
        out << nResult << ' ' << dlg.UsedCount();
        for (const CROPPING_POINT& p : dlg.m_points)
            if (p.used) out << ' ' << p.frame << ' ' << p.x << ' ' << p.y << ' ' << p.width << ' ' << p.height;
        out << '\n';
    });
    return 0;
}
