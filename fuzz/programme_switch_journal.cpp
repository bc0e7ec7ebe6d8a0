// A broadcast copy's switch journal as a killed copier or another
// workstation may leave it in a programme folder: the input is three
// pieces (kwfuzz::NextPiece), the record ("switch.kw"), the identities
// ("lines.kw", or "rollback.kw" when the flag byte's bit 0 is set) and a
// flag byte (bit 1: an old line already aside, bit 2: the placing mark).
// The settling of the folder must never reach a folder outside the
// programme folder, whatever the journal names.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/TempFolder.h"
#include "platform/WinPath.h"
#include "programme/data/QvsBroadcastSwitch.h"
#include "programme/data/QvsFiles.h"
#include "system/base/VyrLog.h"

namespace fs = std::filesystem;

namespace {

void WriteBytes(const fs::path& p, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    static const bool s_ready = [] {
        kwfuzz::UseNoSleepClock();
        CVyrLog::SetHookFuncInfo([](void*, SYSTEMTIME, int, int, const char16_t*, const char16_t*, int) -> int64_t {
            return 1;
        }, nullptr);
        return true;
    }();
    (void)s_ready;
    std::vector<uint8_t> record, lines, flags;
    kwfuzz::NextPiece(pData, cb, record);
    kwfuzz::NextPiece(pData, cb, lines);
    kwfuzz::NextPiece(pData, cb, flags);
    const int nFlags = flags.empty() ? 0 : flags[0];

    // The programme folder sits two levels down, so that a name climbing
    // out of it by one or two levels still lands in the private folder.
    const fs::path base = fs::path(kwfuzz::Folder()) / "sw" / "in";
    fs::remove_all(kwfuzz::Folder() + "/sw");
    WriteBytes(base / "PRG" / "OLD.T1A" / "old.dat", {'o'});
    WriteBytes(base / "OUT" / "keep.dat", {'k'});
    WriteBytes(fs::path(kwfuzz::Folder()) / "sw" / "OUT" / "keep.dat", {'k'});
    const CString strProgram = CString((base / "PRG").string()) + u"\\";
    {
        kw::CHeldFolder stage;
        if (!stage.Create(QvsCopyingPrefix(strProgram + u"OLD"))) std::abort();
        const fs::path local = kw::LocalPath(stage.GetPath());
        WriteBytes(local / "OLD.T2A" / "Event.QVS", {'n'});
        WriteBytes(local / "switch.kw", record);
        WriteBytes(local / ((nFlags & 1) != 0 ? "rollback.kw" : "lines.kw"), lines);
        fs::create_directories(local / "old");
        if ((nFlags & 2) != 0) fs::rename(base / "PRG" / "OLD.T1A", local / "old" / "OLD.T1A");
        if ((nFlags & 4) != 0) WriteBytes(local / "placing.kw", {});
        stage.LetGo();
    }
    QvsSettleBroadcastCopies(strProgram, QvsSwitchOrders());
    std::error_code ec;
    if (!fs::exists(base / "OUT" / "keep.dat", ec) || !fs::exists(base.parent_path() / "OUT" / "keep.dat", ec))
        std::abort();
    return 0;
}
