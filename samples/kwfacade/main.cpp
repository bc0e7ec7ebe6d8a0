// kwfacade <dataDir> <outDir>: drives the sample caption through the
// engine's command facade as a program does, headless: the four settings
// objects with their defaults, the global start-up (no render library: the
// engine runs in 2D), opening the caption, its export image as
// <outDir>/facade.png, saving it as <outDir>/facade.qvo, and shut-down.

#include <cstdio>
#include <string>

#include "engine/command/CptDrawCommand.h"
#include "engine/command/CptDrawEnv.h"
#include "engine/command/CptDrawIni.h"
#include "engine/command/CptSystemEnv2.h"
#include "engine/command/CptSystemIni.h"
#include "platform/FontSetup.h"
#include "raster/ImgFileLT.h"
#include "raster/KWFrameBuffer.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kwfacade <dataDir> <outDir>\n");
        return 2;
    }
    const std::string strData = argv[1], strOut = argv[2];
    if (!KwFontSetup(strData.c_str())) std::fprintf(stderr, "kwfacade: no font set under %s/fonts\n", argv[1]);

    CCptSystemEnv2 systemEnv;
    CCptSystemIni systemIni;
    CCptDrawEnv drawEnv;
    CCptDrawIni drawIni;
    systemEnv.Initial();
    systemIni.Initial();
    drawEnv.Initial();
    drawIni.Initial();
    CCptDrawCommand::INITIALIZE_INFO info{};
    CCptDrawCommand::SetupGlobal(info, u"kwfacade", u"", &systemEnv, &systemIni, &drawEnv, &drawIni, 2);
    info.nRenderMaxChannel = 1;
    CCptDrawCommand::InitializeGlobal(&info);
    // Pictures are stored relative to the caption's own folder.
    CCptDrawCommand::SetRelativePath(1, CString((strData + "/captions").c_str()).GetString());

    int nResult = 0;
    {
        CCptDrawCommand cmd;
        const CString strPath((strData + "/captions/sample.qvo").c_str());
        CKWFrameBuffer frame;
        CStringArray errors;
        if (!cmd.OpenQvo(strPath.GetString(), 0)) {
            std::fprintf(stderr, "kwfacade: %s\n", cmd.GetErrorMessage().ToUtf8().c_str());
            nResult = 1;
        } else if (!cmd.GetExportImage(&frame) ||
                   CImgFileLT().SaveImage(&frame, CString((strOut + "/facade.png").c_str()), 0) != 0) {
            std::fprintf(stderr, "kwfacade: no export image\n");
            nResult = 1;
        } else if (!cmd.SaveQvo(CString((strOut + "/facade.qvo").c_str()).GetString(), 0, errors)) {
            for (const CString& s : errors) std::fprintf(stderr, "kwfacade: %s\n", s.ToUtf8().c_str());
            nResult = 1;
        }
    }
    CCptDrawCommand::FinalizeGloabal();
    return nResult;
}
