// The 3D scene settings dialog or the light filter dialog on its own, for
// the display suite. The scene dialog drives a recording scene whose
// capture is opaque blue on the left half and half-transparent green on
// the right, over a 1920 × 1080 layer with one object. Each writes where
// its controls are once it shows, and what it returned when it closes.
// Arguments: the folder for the files, then "scene" or "light".
//   dialog.txt  "name x y w h" of the controls
//   result.txt  scene: the result code, X, distance mode, distance,
//               diffuse red, the last centre the scene was given;
//               light: the result code, light width, slope

#include <QApplication>

#include <ostream>
#include <string>

#include "editor/styles/3DSceneDialog.h"
#include "editor/styles/FilterLightDialog.h"
#include "editor/tests/display/HostProgram.h"
#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/tests/FakeLumora3DCommon.h"

namespace {

class CShownScene : public CNiceFakeLumora3DCommon {
public:
    CShownScene()
    {
        using ::testing::_;
        ON_CALL(*this, SetLayerPersCenter(_, _, _)).WillByDefault([this](int, float x, float) {
            m_fLastX = x;
            return 1;
        });
        ON_CALL(*this, DoCapture(_, _, _, _, _, _, _, _, _))
            .WillByDefault([](void* pPixels, HWND, int w, int h, int, int, int, int, int) {
                auto* p = static_cast<DWORD*>(pPixels);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) p[y * w + x] = x < w / 2 ? 0xFF0000FFu : 0x8000FF00u;
                return 1;
            });
    }
    float m_fLastX = -1;
};

int ShowScene(const std::string& strFolder)
{
    CShownScene scene;
    CLayer layer;
    layer.SetBaseWidth(1920);
    layer.SetBaseHeight(1080);
    auto* pObject = new CCptDrawObject;
    pObject->SetWidth(100);
    pObject->SetHeight(100);
    layer.AddObject(pObject);
    C3DSceneDialog dlg;
    dlg.m_p3DCommon = &scene;
    dlg.m_pLayer = &layer;
    dlg.m_nSortMode = 1;
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "x", &dlg.m_edX);
        WriteHostRect(out, "xslider", &dlg.m_slX);
        WriteHostRect(out, "numeric", &dlg.m_rdDistance[3]);
        WriteHostRect(out, "distance", &dlg.m_edDistance);
        WriteHostRect(out, "diffuse", &dlg.m_edLight[0]);
        WriteHostRect(out, "preview", &dlg.m_stPreview);
        WriteHostRect(out, "ok", &dlg.m_btOK);
    });
    WriteHostFile(strFolder, "result", [&](std::ostream& out) {
        out << nResult << ' ' << dlg.m_fPersCenterX << ' ' << dlg.m_nCameraZDistanceMode << ' '
            << dlg.m_fCameraZDistanceValue << ' ' << dlg.m_LightInfo.Diffuse[0] << ' ' << scene.m_fLastX << '\n';
    });
    return 0;
}

int ShowLight(const std::string& strFolder)
{
    CFilterLightDialog dlg;
    dlg.m_nMode = 2;
    dlg.m_dLightWidth = 20;
    dlg.m_dSlope = -45;
    dlg.m_nColor = static_cast<int>(0xFFFFC040u);
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "width", &dlg.m_edField[0]);
        WriteHostRect(out, "slopespin", &dlg.m_spField[2]);
        WriteHostRect(out, "ok", &dlg.m_btOK);
    });
    WriteHostFile(strFolder, "result", [&](std::ostream& out) {
        out << nResult << ' ' << dlg.m_dLightWidth << ' ' << dlg.m_dSlope << '\n';
    });
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 3) return 2;
    SetUpHostProgram();
    const std::string strWhich = argv[2];
    return strWhich == "scene" ? ShowScene(argv[1]) : ShowLight(argv[1]);
}
