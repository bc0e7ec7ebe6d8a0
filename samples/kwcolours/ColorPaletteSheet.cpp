// Writes the colour palette pane, rendered offscreen on the program's main
// frame, with one page of every entry kind in the grid and the same page in
// the title display side by side: kwcolours <out.png>.

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "editor/app/AppMenus.h"
#include "editor/app/AppStrings.h"
#include "editor/app/CptDrawAppMain.h"
#include "editor/frame/MainFrame.h"
#include "platform/FontSetup.h"
#include "samples/OffscreenNotices.h"

namespace {

// Builds the page that main adds twice, so any difference between the two pictures comes from the
// page's display mode, not from its entries. The first group holds plain colours, a key and both
// kinds of gradient; the second holds one picture in three placements.
_CPP_PAGE EveryKind(const char16_t* pszName, const std::u16string& strPicture)
{
    _CPP_PAGE page;
    page.SetName(pszName);
    page.cx = page.cy = 30;
    page.groups.resize(2);
    auto& first = page.groups[0].entries;
    first.push_back(_CPP_DATA::NewColor(u"赤", RGB(220, 30, 30)));
    first.push_back(_CPP_DATA::NewColor(u"黄", RGB(240, 210, 40)));
    first.push_back(_CPP_DATA::NewKey(u"キー50%", 128));
    _CPP_DATA gradient = _CPP_DATA::NewGradient(u"赤から青");
    // nCount is kept by hand and has to match the number of points filled in below; the last
    // number of each point runs from 0 at the first to 100 at the second.
    gradient.gradient.nCount = 2;
    gradient.gradient.point[0] = {255, 220, 30, 30, 0};
    gradient.gradient.point[1] = {255, 30, 60, 220, 100};
    first.push_back(std::move(gradient));
    _CPP_DATA keys = _CPP_DATA::NewKeyGradient(u"フェード");
    keys.keyGradient.nCount = 2;
    keys.keyGradient.point[0] = {255, 0};
    keys.keyGradient.point[1] = {0, 100};
    first.push_back(std::move(keys));
    auto& second = page.groups[1].entries;
    for (int n = 0; n < 3; ++n) {
        _CPP_DATA texture = _CPP_DATA::NewTexture(n == 0 ? u"中央" : n == 1 ? u"並べ" : u"全体");
        // copy writes at most 260 characters and adds no terminating null. The path main passes
        // has 34: 22 for the folder and 12 for "/picture.png".
        strPicture.copy(texture.texture.szPath, 260);
        texture.texture.nPlacement = n;
        second.push_back(std::move(texture));
    }
    return page;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: kwcolours <out.png>\n");
        return 2;
    }
    // A writable array, because mkdtemp replaces the six X characters in place.
    char szRoot[] = "/tmp/kw-colours-XXXXXX";
    if (mkdtemp(szRoot) == nullptr) return 1;
    const std::string strRoot = szRoot;
    // Set before the application and the settings objects exist, so that whatever they look up at
    // start finds the temporary folder; the final 1 replaces a value inherited from the shell.
    setenv("KW_ROOT", strRoot.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (strRoot + "/config").c_str(), 1);
    setenv("KW_PROGRAM_DIR", strRoot.c_str(), 1);
    kwsamples::QuietOffscreenNotices();
    QApplication app(argc, argv);
    KwFontSetup();
    RegisterAppMenus();
    RegisterAppStrings();
    int nResult = 0;
    {
        const std::string strPicture = strRoot + "/picture.png";
        QImage picture(64, 64, QImage::Format_ARGB32);
        // Each unnamed painter ends with its own statement, which frees the image for the next
        // one. The lighter top left quarter makes the picture's position and repeats visible.
        QPainter(&picture).fillRect(0, 0, 64, 64, QColor(40, 160, 90));
        QPainter(&picture).fillRect(0, 0, 32, 32, QColor(250, 240, 220));
        picture.save(QString::fromStdString(strPicture));
        // Declared before the frame and therefore destroyed after it.
        auto pApp = std::make_unique<CCptDrawAppMain>();
        pApp->m_CptDrawEnv.Initial();
        pApp->m_CptDrawIni.Initial();
        CMainFrame frame;
        pApp->m_pMainWnd = &frame;
        if (!frame.LoadFrame(128)) {
            std::fprintf(stderr, "kwcolours: the frame was not created\n");
            return 1;
        }
        frame.resize(1280, 1000);
        frame.show();
        CColorPalettePane& pane = frame.m_wndColorPalettePane;
        const std::u16string strPath(QString::fromStdString(strPicture).toStdU16String());
        pane.m_pages.push_back(EveryKind(u"グリッド", strPath));
        pane.m_pages.push_back(EveryKind(u"タイトル", strPath));
        pane.m_pages[1].nDisp = 1;
        // Floating, the pane can take the size given next instead of one from the frame's docking
        // layout.
        pane.setFloating(true);
        pane.resize(240, 300);
        pane.show();
        // Two panes of 240 and a gap of 8 make 488 pixels; the second pane starts at x = 248.
        QImage sheet(2 * 240 + 8, 300, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        for (int i = 0; i < 2; ++i) {
            pane.RebuildTabs(i);
            pane.m_wndPage.ShowEntryLabel(POINT{-1, -1});
            // Delivers pending layout and paint events, so the grab shows the page just chosen.
            QApplication::processEvents();
            QPainter(&sheet).drawImage(i * (240 + 8), 0, pane.grab().toImage());
        }
        if (!sheet.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
            std::fprintf(stderr, "kwcolours: cannot write %s\n", argv[1]);
            nResult = 1;
        }
        // The frame is destroyed at the end of this block while pApp still exists, so the pointer
        // is cleared first.
        pApp->m_pMainWnd = nullptr;
    }
    // Runs after the block, when the frame and the settings objects that may use the folder are
    // gone.
    std::filesystem::remove_all(strRoot);
    return nResult;
}
