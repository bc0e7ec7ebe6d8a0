// The effect dialog in a window of its own, for the display suite: it
// opens on a roll in-effect (pattern 1, speed 10, sound 4 with delay 6),
// writes where its controls are once it shows and, when it ends, what it
// returned. With "global" after the folder the caption settings open
// instead, on a plain caption whose out-effect is a wipe (pattern 2, speed
// 12), and the effect dialog opened from them writes its controls too.
// Argument: the folder for the files.
//   dialog.txt  "name x y w h" of the controls the test drives
//   detail.txt  the same, of the effect dialog opened from the settings
//   result.txt  the answer, then kind, pattern, option, speed, sound, delay
//               (of the out-effect for the settings)

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>

#include "editor/app/AppStrings.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/styles/EffectDialog.h"
#include "editor/styles/GlobalEffectSettingDialog.h"
#include "editor/tests/ModalBoxFinder.h"
#include "editor/tests/display/HostProgram.h"
#include "platform/FontSetup.h"

namespace {

void WriteControl(std::ofstream& out, const char* pszName, QWidget* pWidget)
{
    const QPoint at = pWidget->mapToGlobal(QPoint(0, 0));
    out << pszName << ' ' << at.x() << ' ' << at.y() << ' ' << pWidget->width() << ' ' << pWidget->height() << '\n';
}

// Written whole, then renamed: the reader never sees a part.
void WriteControls(const std::string& strFolder, const char* pszFile,
                   std::initializer_list<std::pair<const char*, QWidget*>> controls)
{
    const std::string strPath = strFolder + "/" + pszFile;
    {
        std::ofstream out(strPath + ".tmp");
        for (const auto& [pszName, pWidget] : controls) WriteControl(out, pszName, pWidget);
    }
    std::filesystem::rename(strPath + ".tmp", strPath);
}

void WriteResult(const std::string& strFolder, std::initializer_list<int> values)
{
    {
        std::ofstream out(strFolder + "/result.tmp");
        for (int n : values) out << n << ' ';
        out << '\n';
    }
    std::filesystem::rename(strFolder + "/result.tmp", strFolder + "/result.txt");
}

int ShowGlobal(const std::string& strFolder)
{
    CGlobalEffectSettingDialog dlg;
    dlg.m_strTitle = u"ニュース";
    dlg.m_nInEffectType = 2;
    dlg.m_nInEffectPattern = 1;
    dlg.m_nInEffectSpeed = 10;
    dlg.m_nOutEffectType = 5;
    dlg.m_nOutEffectPattern = 2;
    dlg.m_nOutEffectSpeed = 12;
    dlg.m_nDefEffectSpeed = 25;
    QTimer watch;
    bool bWritten = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (CEffectDialog* pDetail = FindModalBox<CEffectDialog>(); pDetail != nullptr && HostWindowPlaced(pDetail)) {
            watch.stop();
            WriteControls(strFolder, "detail.txt", {{"slot3", &pDetail->Cell(3513)}, {"ok", pDetail->GetDlgItem(IDOK)}});
            return;
        }
        if (bWritten || !dlg.IsModalRunning() || !HostWindowPlaced(&dlg)) return;
        bWritten = true;
        WriteControls(strFolder, "dialog.txt",
                      {{"outPicture", &dlg.Label(8111)}, {"outPattern", dlg.Box(8110).GetField()},
                       {"ok", dlg.GetDlgItem(IDOK)}});
    });
    watch.start(50);
    const int nResult = dlg.DoModal();
    WriteResult(strFolder, {nResult, dlg.m_nOutEffectType, dlg.m_nOutEffectPattern, dlg.m_nOutEffectDir,
                            dlg.m_nOutEffectSpeed, dlg.m_nAudioNo, dlg.m_nAudioDelay});
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    const std::string strFolder = argv[1];
    KwFontSetup();
    if (QScreen* pScreen = QApplication::primaryScreen())
        SetLayoutUnits(pScreen->logicalDotsPerInchX(), pScreen->logicalDotsPerInchY());

    RegisterAppStrings();
    if (argc > 2 && std::string(argv[2]) == "global") return ShowGlobal(strFolder);

    CEffectDialog dlg;
    dlg.m_nDefEffectSpeed = 25;
    dlg.m_nEffectType = 2;
    dlg.m_nEffectPattern = 1;
    dlg.m_nEffectSpeed = 10;
    dlg.m_nAudioNo = 4;
    dlg.m_nAudioDelay = 6;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!dlg.IsModalRunning() || !HostWindowPlaced(&dlg)) return;
        watch.stop();
        WriteControls(strFolder, "dialog.txt",
                      {{"kind", &dlg.KindList()}, {"slot2", &dlg.Cell(3512)}, {"speed", dlg.Box(3509).GetField()},
                       {"ok", dlg.GetDlgItem(IDOK)}});
    });
    watch.start(50);
    const int nResult = dlg.DoModal();
    WriteResult(strFolder, {nResult, dlg.m_nEffectType, dlg.m_nEffectPattern, dlg.m_nEffectDir, dlg.m_nEffectSpeed,
                            dlg.m_nAudioNo, dlg.m_nAudioDelay});
    return 0;
}
