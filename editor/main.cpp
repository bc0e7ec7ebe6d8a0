// CptBoard: the caption editor.

#include <QApplication>

#include "editor/app/AppStrings.h"
#include "editor/app/CptDrawAppMain.h"
#include "platform/CommandLine.h"
#include "platform/qt/Clipboard.h"

int main(int argc, char** argv)
{
    KwSetProcessArguments(argc, argv);
    QApplication application(argc, argv);
    CKwQtClipboardInstall clipboard;
    RegisterAppStrings();
    CCptDrawAppMain app;
    return app.Run();
}
