// The preview monitor's requests as an editor sends them: a kind, a
// record of any size, and what the editor left in the frame memory. The
// request goes through the monitor's copy-data handler over the recording
// output, then the commands the input names run on the state it left.
//
// Input: byte 0 the kind, byte 1 the commands (bit 0 TAKE, 1 CLEAR, 2
// PAUSE, 3 BACK, 4 SKIP, 5 a refresh, 6 Enter), bytes 2-3 the record's
// size (little-endian, cut at the input's end), the record, then the
// bytes put at the start of the frame memory. Frames within the limits are
// cut to 256 K pixels so that an input costs no 128 MiB copy.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor/frame/MonitorRecords.h"
#include "platform/NamedSegment.h"
#include "platform/SharedMemory.h"
#include "tools/CptMonitor/CptMonitorCore.h"

namespace {

struct SMonitor {
    SMonitor()
    {
        setenv(kw::kObjectNamespaceVariable, ("fuzz-cptmonitor-" + std::to_string(getpid())).c_str(), 1);
        hEditor = KwCreateMessageTarget(u"Editor", u"Editor", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        core = std::make_unique<CCptMonitorCore>(output, CString(u"/nonexistent-cptmonitor-fuzz/"));
        core->CreateFrameMemory();
        core->ReadSettings();
        const HWND h = reinterpret_cast<HWND>(1);
        core->SetUpOutput(h, h, h, h);
        memory.OpenFileMapping(MONITOR_MEMORY_NAME);
        pView = static_cast<uint8_t*>(memory.MapViewOfFile(FILE_MAP_WRITE, 0, 0));
    }
    CRecordingMonitorOutput output;
    std::unique_ptr<CCptMonitorCore> core;
    CKwSharedMemory memory;
    uint8_t* pView = nullptr;
    HWND hEditor = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    static SMonitor s;
    if (cb < 4 || s.pView == nullptr) return 0;
    const uint32_t nKind = pData[0];
    const uint8_t nCommands = pData[1];
    const size_t cbRecord = std::min<size_t>(pData[2] | (pData[3] << 8), cb - 4);
    std::vector<uint8_t> record(pData + 4, pData + 4 + cbRecord);
    const size_t cbMemory = std::min<size_t>(cb - 4 - cbRecord, MONITOR_MEMORY_SIZE);
    std::memcpy(s.pView, pData + 4 + cbRecord, cbMemory);
    if (nKind == COPYDATA_MONITOR_FRAME && record.size() == sizeof(MONITOR_FRAME_RECORD)) {
        int32_t wh[2];
        std::memcpy(wh, record.data(), sizeof wh);
        if (wh[0] >= 1 && wh[0] <= MONITOR_FRAME_MAX_WIDTH && wh[1] >= 1 && wh[1] <= MONITOR_FRAME_MAX_HEIGHT &&
            static_cast<int64_t>(wh[0]) * wh[1] > (1 << 18))
            wh[1] = std::max(1, (1 << 18) / wh[0]);
        std::memcpy(record.data(), wh, sizeof wh);
    }
    COPYDATASTRUCT cds{nKind, static_cast<DWORD>(record.size()), record.empty() ? nullptr : record.data()};
    s.core->OnCopyData(s.hEditor, cds);
    const int ids[] = {IDC_MONITOR_TAKE, IDC_MONITOR_CLEAR, IDC_MONITOR_PAUSE, IDC_MONITOR_BACK, IDC_MONITOR_SKIP};
    for (int i = 0; i < 5; ++i)
        if (nCommands & (1 << i)) s.core->OnCommand(ids[i]);
    if (nCommands & 0x20) s.core->RefreshOutputState();
    if (nCommands & 0x40) s.core->OnKey(CCptMonitorCore::MonitorKey::Enter);
    s.output.calls.clear();
    s.output.lastDraw.clear();
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    return 0;
}
