// A window output's picture in a view, for the display suite: the
// software renderer draws a caption (a blue box, the rest transparent)
// into a view titled "KwRenderView"; once the view shows it writes
// view.txt ("view x y w h") into the folder given, and runs until ended.
// With "gl" after the folder the same caption is the picture of a render
// control shown by the 3D renderer's preview in the view, with the green
// 1612 x 908 guide over it; with "gl1" it is the underlay of render
// library 1's channel, drawn by its preview loop straight into the view
// with the same guide.

#include <QApplication>
#include <QTimer>

#include <GL/gl.h>
#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "editor/tests/display/HostProgram.h"
#include "platform/gl/KwPlatformGL.h"
#include "platform/qt/QtMessagePump.h"
#include "scene3d/Lumora3DRender2/Lumora3DRender2.h"
#include "scene3d/Lumora3DRender2/RenderMain_Interface.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_OutputCtrl.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_RenderCtrl_Entry.h"
#include "system/base/Render3DService.h"
#include "system/output/KwOutputInterfaceWnd.h"
#include "system/output/soft/KwSoftRender.h"
#include "system/output/ui/KwRenderView.h"

namespace {

// A render control whose picture is the caption: 8 x 6 pixels, the box
// over columns 1 to 3 and rows 3 and 4, the rest transparent.
class CCaptionCtrl : public CVyr3DR2_RenderCtrl_Entry {
public:
    explicit CCaptionCtrl(CRenderMain_Interface* pOwner)
        : CVyr3DR2_RenderCtrl_Entry(pOwner, nullptr, 1920, 1080, -960, -540, 960, 540)
    {
        HGLRC hContext = KwGLCreateContext(nullptr);
        KwGLMakeCurrent(nullptr, hContext);
        uint32_t pixels[6][8] = {};
        for (int y = 3; y < 5; ++y)
            for (int x = 1; x < 4; ++x) pixels[y][x] = 0xFF2060E0;
        glGenTextures(1, &m_nPicture);
        glBindTexture(GL_TEXTURE_2D, m_nPicture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 8, 6, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
        glFinish();
        KwGLMakeCurrent(nullptr, nullptr);
        KwGLDeleteContext(hContext);
    }
    unsigned int GetBackTexture() override { return m_nPicture; }

private:
    GLuint m_nPicture = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    const std::string strFolder = argv[1];
    CKwQtMessagePump pump;
    CKwSoftRender::Register();

    CKwRenderView view;
    view.setWindowTitle("KwRenderView");
    view.resize(480, 270);
    view.move(100, 100);
    view.show();

    const bool bGL = argc > 2 && std::string(argv[2]) == "gl";
    const bool bGL1 = argc > 2 && std::string(argv[2]) == "gl1";
    int nLevel = 0, nFlush = 0;
    CKwOutputInterfaceWnd out(nLevel, nFlush);
    RENDER2_INFO info {};
    info.width = 1920;
    info.height = 1080;
    CLumora3DRender2* pRender = nullptr;
    CVyr3DR2_PreviewCtrl* pPreview = nullptr;
    std::unique_ptr<CCaptionCtrl> pCaption;
    CLumora3DRender* pRender1 = nullptr;
    PFN_ReleaseLumora3DRender pfnRelease1 = nullptr;
    if (bGL1) {
        // The library as the engine finds it: by name in its file.
        void* hModule = ::dlopen(KW_RENDER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!hModule) return 3;
        auto pfnCreate = reinterpret_cast<PFN_CreateLumora3DRender>(::dlsym(hModule, "CreateLumora3DRender"));
        pfnRelease1 = reinterpret_cast<PFN_ReleaseLumora3DRender>(::dlsym(hModule, "ReleaseLumora3DRender"));
        if (!pfnCreate || !pfnRelease1) return 3;
        RenderCreateInfo info1 {};
        info1.hMainWnd = view.GetHandle();
        info1.aspect = 1.7777778f;
        pRender1 = pfnCreate(&info1);
        if (!pRender1 || !pRender1->Init()) return 3;
        uint32_t pixels[6][8] = {};
        for (int y = 3; y < 5; ++y)
            for (int x = 1; x < 4; ++x) pixels[y][x] = 0xFF2060E0;
        pRender1->SetGuideMask(4);
        pRender1->SetBGTexture(pixels, 8, 6, 32);
    } else if (bGL) {
        pRender = CreateLumora3DRender2(&info);
        if (!pRender) return 3;
        pRender->InitOpenGL(nullptr);
        pCaption = std::make_unique<CCaptionCtrl>(dynamic_cast<CRenderMain_Interface*>(pRender));
        pPreview = pRender->CreatePreviewCtrl();
        pPreview->SetWindow(view.GetHandle());
        pPreview->AttachRender(pCaption.get(), 0);
        pPreview->EnableDrawGuide(4);
        pPreview->Init();
        pPreview->Start();
        pPreview->SetSync(1);
    } else {
        if (out.Open(0x02, 0, nullptr, view.GetHandle(), nullptr, nullptr) != 0) return 3;
        view.SetFrameSource(dynamic_cast<CKwSoftRender*>(out.Get3DRender()));
        CKWFrameBuffer caption(1920, 1080, 1);
        for (int y = 540; y < 900; ++y)
            for (int x = 240; x < 960; ++x) caption.GetBufferDWord()[size_t(y) * 1920 + size_t(x)] = 0xFF2060E0;
        out.InstantPut(0, &caption);
    }

    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!HostWindowPlaced(&view)) return;
        watch.stop();
        const QPoint at = view.mapToGlobal(QPoint(0, 0));
        std::ofstream(strFolder + "/view.tmp") << "view " << at.x() << ' ' << at.y() << ' ' << view.width() << ' '
                                               << view.height() << '\n';
        std::rename((strFolder + "/view.tmp").c_str(), (strFolder + "/view.txt").c_str());
    });
    watch.start(50);
    const int nResult = application.exec();
    if (pRender1) {
        pfnRelease1(pRender1);
        return nResult;
    }
    if (pPreview) {
        pPreview->Release();
        pRender->ReleaseOutputCtrl(pPreview);
        pRender->DestroyOpenGL();
        ReleaseLumora3DRender2(pRender);
        return nResult;
    }
    view.SetFrameSource(nullptr);
    out.Close();
    return nResult;
}
