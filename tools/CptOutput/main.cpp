// CptOutput: renders a stored caption into numbered images or a movie,
// previews it or counts its frames, as another program's command line or
// the operator's input dialog asks.

#include <QApplication>
#include <QScreen>

#include "editor/controls/LayoutUnits.h"

#include "platform/CommandLine.h"
#include "platform/FontSetup.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtMessagePump.h"
#include "platform/qt/QtTranslations.h"
#include "system/base/ui/SystemUi.h"
#include "system/output/soft/KwSoftRender.h"
#include "tools/CptOutput/CptOutputApp.h"
#include "tools/CptOutput/CptOutputDialogBoxes.h"

int main(int argc, char** argv)
{
    KwSetProcessArguments(argc, argv);
    QApplication application(argc, argv);
    KwInstallQtTranslations();
    KwFontSetup();
    // Posted window messages (the engines' pictures and notices) reach
    // their windows through the Qt loop; the playout windows come with the
    // system's Qt part.
    CKwQtMessagePump pump;
    KwStartSystemUi();
    // The dialogs' controls scale their pictures with the screen.
    if (const QScreen* pScreen = QGuiApplication::primaryScreen())
        SetLayoutUnits(pScreen->logicalDotsPerInchX(), pScreen->logicalDotsPerInchY());
    // The output frames are rendered in software on this machine.
    CKwSoftRender::Register();
    CCptOutputBoxHost host;
    KwSetMessageBoxHost(&host);
    CCptOutputQtDialogs dialogs;
    const int nExit = RunCptOutput(dialogs, KwGetCommaCommandLine());
    KwSetMessageBoxHost(nullptr);
    return nExit;
}
