// kwcaption <dataDir> <out.png>: loads the caption <dataDir>/captions/sample.qvo
// the way the engine prepares a draw file for loading, composes its save
// picture (the canvas only) and writes it as a PNG. Headless.

#include <cstdio>
#include <string>

#include "engine/drawfile/QvoFile.h"
#include "engine/layers/LayerCtrl.h"
#include "platform/FontSetup.h"
#include "raster/ImgFileLT.h"
#include "raster/KWFrameBuffer.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kwcaption <dataDir> <out.png>\n");
        return 2;
    }
    const std::string strData = argv[1];
    if (!KwFontSetup(strData.c_str())) {
        std::fprintf(stderr, "kwcaption: no font set under %s/fonts\n", argv[1]);
    }
    const CString strFolder((strData + "/captions").c_str());
    const CString strPath((strData + "/captions/sample.qvo").c_str());

    CQvoFile qvo;
    qvo.SetChangeMode(1);
    // Pictures are stored relative to the caption's own folder.
    qvo.SetRelativePath(1, strFolder);
    qvo.SetUTF8Flag(1);
    qvo.SetIsEnable3DSupport(1);
    qvo.SetIsEnableMovieSupport(1);
    qvo.SetIsEnableXR7700Support(1);
    qvo.SetIsEnableLegacySupport(1);
    CQvoFile::SetConvFontSizeSelToHeight(1);

    CLayerCtrl doc;
    doc.Create(1920, 1080, nullptr, 0);
    if (qvo.Load(strPath, &doc, 1) != 1) {
        std::fprintf(stderr, "kwcaption: cannot load %s\n", strData.c_str());
        return 1;
    }
    CKWFrameBuffer frame;
    if (doc.MakeCompositeSaveFBuffer2(&frame, 1, 0, 0) != 1) {
        std::fprintf(stderr, "kwcaption: nothing to compose\n");
        return 1;
    }
    if (CImgFileLT().SaveImage(&frame, CString(argv[2]), 0) != 0) {
        std::fprintf(stderr, "kwcaption: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
