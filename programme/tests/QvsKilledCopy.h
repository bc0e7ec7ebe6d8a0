#pragma once
// What a broadcast copy killed in its switch leaves in a programme folder,
// written by the copy's own switch stopped at a step: a staging folder of
// strBroadcast with one new line (strBroadcast + ".T2A") and its journal,
// nobody holding it.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/TempFolder.h"
#include "platform/WinPath.h"
#include "programme/data/QvsBroadcastSwitch.h"
#include "programme/data/QvsFiles.h"

namespace qvstest {

// nStopAt: kQvsStepRecorded (nothing set aside yet) or kQvsStepAside (the
// first old line aside). True when the switch stopped there.
inline bool LeaveKilledCopy(const CString& strProgramFolder, const CString& strBroadcast,
                            const std::vector<CString>& oldLines, int nStopAt)
{
    kw::CHeldFolder stage;
    if (!stage.Create(QvsCopyingPrefix(strProgramFolder + strBroadcast))) return false;
    const std::filesystem::path line = kw::LocalPath(stage.GetPath() + u"\\" + strBroadcast + u".T2A");
    std::filesystem::create_directories(line);
    std::ofstream(line / "Event.QVS") << "new";
    static int s_nStopAt = 0;
    s_nStopAt = nStopAt;
    QvsSetBroadcastCopyStep([](int nStep) { return nStep != s_nStopAt; });
    const QVS_SWITCH_END end =
        QvsSwitchBroadcast(stage.GetPath(), strProgramFolder, u"Main", u"P", strBroadcast, oldLines, nullptr);
    QvsSetBroadcastCopyStep(nullptr);
    stage.LetGo();
    return end == QVS_SWITCH_END::kStopped;
}

inline bool AnyStaging(const std::string& strLocalFolder)
{
    for (const auto& e : std::filesystem::directory_iterator(strLocalFolder))
        if (e.path().filename().string().rfind(".kwcopy.", 0) == 0) return true;
    return false;
}

} // namespace qvstest
