// CptBoard: the caption editor.

#include <iterator>

#include <QApplication>

#include "editor/app/AppMenus.h"
#include "editor/app/AppStrings.h"
#include "editor/app/CptDrawAppMain.h"
#include "engine/command/CptDrawCommand.h"
#include "platform/CommandLine.h"
#include "platform/qt/Clipboard.h"
#include "platform/qt/QtTranslations.h"
#include "system/base/ui/SystemUi.h"

namespace {

// The program starts the drawing engine with the application's settings;
// the start-up's tests run without it. The record lives as long as the
// program, since the engine may keep the texts it points at.
void InstallEngineStart(CCptDrawAppMain& app)
{
    EngineStart().fnSetupAndInitialize = [&app](const CString& strProgramName, const char16_t* const* ppszKindNames,
                                                int nKinds) {
        static CCptDrawCommand::INITIALIZE_INFO s_info{};
        CCptDrawCommand::SetupGlobal(s_info, strProgramName.GetString(), u"CptBoard", &app.m_CptSystemEnv2,
                                     &app.m_CptSystemIni, &app.m_CptDrawEnv, &app.m_CptDrawIni,
                                     CCptDrawCommand::GetDefaultFormat());
        const int nNames = static_cast<int>(std::size(s_info.pszItemName));
        for (int i = 0; i < nKinds && i < nNames; ++i) s_info.pszItemName[i] = ppszKindNames[i];
        CCptDrawCommand::InitializeGlobal(&s_info);
    };
    EngineStart().fnFinalize = [] { CCptDrawCommand::FinalizeGloabal(); };
}

} // namespace

int main(int argc, char** argv)
{
    KwSetProcessArguments(argc, argv);
    QApplication application(argc, argv);
    CKwQtClipboardInstall clipboard;
    KwStartSystemUi();
    RegisterAppStrings();
    KwInstallQtTranslations();
    RegisterAppMenus();
    CCptDrawAppMain app;
    InstallEngineStart(app);
    return app.Run();
}
