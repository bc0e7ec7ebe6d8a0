// VyrMovieMaker64: writes one caption as a movie through the render
// library, in a process of its own, with progress and cancel; the render
// library starts it with 14 arguments.

#include <QApplication>


#include "platform/FontSetup.h"
#include "platform/MessageBox.h"
#include "platform/NamedSync.h"
#include "platform/qt/OperatorDisplay.h"
#include "platform/qt/QtTranslations.h"
#include "tools/VyrMovieMaker64/VyrMovieMakerApp.h"
#include "tools/VyrMovieMaker64/VyrMovieMakerBoxes.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    KwInstallQtTranslations();
    KwFontSetup();
    CVyrMovieMakerBoxes boxes;
    // A full folder of named objects leaves the render library without the
    // objects it shares: the maker ends at once with its message, in a box
    // only where an operator can answer it.
    if (KwNamedObjectFolderIsFull()) {
        const CString strMsg = KwTellNamedObjectFolderFull(u"VyrMovieMaker");
        if (KwOperatorCanAnswer()) boxes.Show(strMsg, CString(u"VyrMovieMaker"), MB_OK);
        return 1;
    }
    KwSetMessageBoxHost(&boxes);
    std::vector<CString> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    CVyrMovieMakerApp::InitInstance(args);
    KwSetMessageBoxHost(nullptr);
    return 0;
}
