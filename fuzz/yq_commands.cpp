// Command records as callers queue them for the 3D server: pushed through
// the queue (which checks each length) and executed by a core without a
// rendering controller, on drawing pages of its own. Only the commands
// whose records carry no caller addresses are picked; their reply fields
// are cleared. Each record is a pick byte (the command), a 16-bit length
// and the body that follows the header.

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "scene3d/yqSystem16_64/YqCommandQueue.h"
#include "scene3d/yqSystem16_64/YqCommands.h"
#include "scene3d/yqSystem16_64/YqParams.h"
#include "scene3d/yqSystem16_64/YqSvrCore.h"
#include "scene3d/yqSystem16_64/YqSvrOwner.h"
#include "scene3d/gdifd64/GdiFd.h"

namespace {

class COwner : public IyqSvrOwner {
public:
    const YQ_SYSTEM_PARAMS& GetParams() const override { return m_params; }
    char* GetLastCommandText() override { return m_sz; }
    void SetCheckPoint(const char*) override {}
    void IncrementLoopCounter() override {}
    void Log(const char*, ...) override {}
    const char* GetStartDirectory() const override { return "/nonexistent-yq-fuzz"; }
    CyqHeartbeat* GetHeartbeat() override { return nullptr; }
    YQ_SYSTEM_PARAMS m_params {};
    char m_sz[512] = {};
};

// The command and where its record holds a caller's address (cleared).
constexpr struct { uint16_t nCode; int nAddress; } kCommands[] = {
    {YQ_RESET_SCENE, -1}, {YQ_LOAD_SCENE, 136}, {YQ_LOAD_LOCALSCENE, 8}, {YQ_SETCUR_SCENE, -1},
    {YQ_SCENE_DELETE, 16}, {YQ_PLAY_STREAMING, -1}, {YQ_STOP_STREAMING, -1}, {YQ_PAUSE, -1}, {YQ_PLAY, -1},
    {YQ_SETCURRENTCHBAG, -1}, {YQ_REQUESTNEXT, -1}, {YQ_SYSCONTROL, -1}, {YQ_BINDSCENE2OUTCH, 24},
    {YQ_ADDBINDSCENE2OUTCHEX, -1}, {YQ_PUSHBIND, -1}, {YQ_POPBIND, -1}, {YQ_TRIGGER, -1}, {YQ_TRIGGER2PER, -1},
    {YQ_TRIGGER2, -1}, {YQ_TRIGGERRESET, -1}, {YQ_TRIGGER2PEREX_I, -1}, {YQ_TRIGGER2PEREX, -1},
    {YQ_TRIGGERSCALE, -1}, {YQ_TRIGGERSCALE_I, -1}, {YQ_GDISELECTPAGE, -1}, {YQ_GDICLEAR, -1},
    {YQ_GDISETFONT, -1}, {YQ_GDIDRAWTEXT, -1}, {YQ_GDIDRAWTEXTEX, -1}, {YQ_GDIDRAWTEXTEX2, -1},
    {YQ_GDICOPY2SUBTEX, -1}, {YQ_AUXASSIGN, -1}, {YQ_CHAROFFSET, -1}, {YQ_ATTRCOLOFFSET, -1},
    {YQ_DRAWTEXT3D, -1}, {YQ_LOAD_CALIBRATION, -1}, {YQ_SET_CALIBRATION, -1}, {YQ_VR2FIX, -1}, {YQ_FIX2VR, -1},
    {YQ_PLAYCLIP, -1}, {YQ_VIDEOPLAY, -1}, {YQ_SETCLIP, -1}, {YQ_ACTIVEINPUT, 16}, {YQ_SYSSTOPMR, -1},
    {YQ_SYSCREATEMR, 8}, {0x0099, -1},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb > (1u << 16)) return 0;
    COwner owner;
    CyqCommandQueue queue;
    CyqSvrCore core(&owner, &queue);
    for (CGdiFdPage*& p : core.m_pPages) {
        p = GdiFdCreatePage();
        p->Create(nullptr, 256, 256); // small pages keep the runs quick
    }
    core.m_pTransfer = new uint8_t[size_t(CyqSvrCore::kPageSide) * CyqSvrCore::kPageSide * 4];
    size_t n = 0;
    while (n + 3 <= cb) {
        const auto& command = kCommands[pData[n] % std::size(kCommands)];
        uint16_t nBody = 0;
        std::memcpy(&nBody, pData + n + 1, 2);
        n += 3;
        uint8_t record[4096] = {};
        const size_t cbBody = std::min<size_t>({nBody, cb - n, sizeof record - 8});
        std::memcpy(record, &command.nCode, 2);
        // The length as the caller wrote it, which may promise more than
        // the record holds; the queue refuses what does not fit its area.
        const int32_t nLength = 8 + nBody;
        std::memcpy(record + 4, &nLength, 4);
        std::memcpy(record + 8, pData + n, cbBody);
        n += cbBody;
        if (command.nAddress >= 0) std::memset(record + command.nAddress, 0, 8);
        queue.Push(0, record);
        core.ExecuteCommands();
    }
    while (queue.GetUsed() > 0) core.ExecuteCommands();
    core.ReleaseAtExit();
    return 0;
}
