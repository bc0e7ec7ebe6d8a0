// The image processing dialog on its own, for the display suite: it runs
// modally over an opaque green 320 x 240 picture without trims whose left
// 40 columns lie outside the caption, writes where its controls are once
// it shows, and what it returned when it closes. Argument: the folder for
// the files.
//   dialog.txt  "name x y w h" of the controls
//   state.txt   the four crops, the fade kind and the four fade widths,
//               written again whenever they change
//   result.txt  the result code, the four trims, the position, the
//               processed image's size, and its alpha at the middle of its
//               left edge and at its centre

#include <QApplication>

#include <QTimer>

#include <ostream>
#include <sstream>
#include <string>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/tests/display/HostProgram.h"
#include "editor/tools/ImageProcDialog.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    const std::string strFolder = argv[1];
    SetUpHostProgram();

    CImageProcDialog dlg;
    dlg.m_fbImage.CreateFrameBuffer(320, 240, 0);
    dlg.m_fbImage.ClearCol(0xFF00C000u);
    dlg.m_nOutLeft = 40;
    QTimer watch;
    std::string strState;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        std::ostringstream now;
        now << dlg.m_nTrimLeft << ' ' << dlg.m_nTrimTop << ' ' << dlg.m_nTrimRight << ' ' << dlg.m_nTrimBottom << ' '
            << dlg.m_nFadeKind << ' ' << dlg.m_nFadeLeft << ' ' << dlg.m_nFadeTop << ' ' << dlg.m_nFadeRight << ' '
            << dlg.m_nFadeBottom;
        if (now.str() == strState) return;
        strState = now.str();
        WriteHostFile(strFolder, "state", [&](std::ostream& out) { out << strState << '\n'; });
    });
    watch.start(50);
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "croparea", &dlg.Button(8534));
        WriteHostRect(out, "cropright", &dlg.ValueEdit(CImageProcDialog::CropRight));
        WriteHostRect(out, "circle", &dlg.Button(8520));
        WriteHostRect(out, "fadeleft", &dlg.ValueEdit(CImageProcDialog::FadeLeft));
        WriteHostRect(out, "preview", &dlg.PreviewArea());
        WriteHostRect(out, "ok", &dlg.Button(IDOK));
    });
    WriteHostFile(strFolder, "result", [&](std::ostream& out) {
        const CKWFrameBuffer& fb = dlg.m_fbImage;
        const LONG w = static_cast<LONG>(fb.GetWidth()), h = static_cast<LONG>(fb.GetHeight());
        out << nResult << ' ' << dlg.m_nTrimLeft << ' ' << dlg.m_nTrimTop << ' ' << dlg.m_nTrimRight << ' '
            << dlg.m_nTrimBottom << ' ' << dlg.m_nPosX << ' ' << dlg.m_nPosY << ' ' << w << ' ' << h;
        if (!fb.IsBuffer())
            out << ' ' << (fb.GetBufferDWord()[h / 2 * w] >> 24) << ' ' << (fb.GetBufferDWord()[h / 2 * w + w / 2] >> 24);
        out << '\n';
    });
    return 0;
}
