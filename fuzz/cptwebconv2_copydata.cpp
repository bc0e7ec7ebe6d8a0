// WM_COPYDATA requests of the command server as this user's other
// programs send them, through the window thread's handler with the filing
// commands registered: the first byte picks the request code (1 to 6, 10,
// 51 and 100), the rest is the record, checked against the code's size by the
// handler. Codes 10 and 51 read and write a draw file on engine 10 with
// the caption commands registered too. The record's path fields are replaced by one of a few places of
// a private scene store, picked by the field's first byte, so that no
// input writes outside it; areas, addresses, title modes, titles, pages,
// options and the forced flag are the input's. The store holds a
// broadcast with its "EventEx.DAT", item databases and "Event.QVS".

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/command/CptDrawCommand.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Clock.h"
#include "system/base/VyrLog.h"
#include "tools/CptWebConv2/CaptionFileCommands.h"
#include "tools/CptWebConv2/CopyDataRequests.h"
#include "tools/CptWebConv2/FilingHandlers.h"
#include "tools/CptWebConv2/ServerChannels.h"

namespace {

constexpr uintptr_t s_codes[] = {1, 2, 3, 4, 5, 6, 100, 10, 51};
constexpr const char16_t* s_folders[] = {u"", u"D:\\Store", u"D:\\Store\\Prog\\Day1\\", u"D:\\Store\\Prog\\Day1",
                                         u"D:\\Store\\Prog\\None\\"};
constexpr const char16_t* s_drawFiles[] = {u"", u"D:\\Store\\none.qvo", u"D:\\Store\\Prog\\Day1\\a\\000\\a000.qvo"};
// Of codes 10 and 51: a scene's name beside its data file, a plain name,
// and a draw file that code 51 writes and code 10 reads back.
constexpr const char16_t* s_readWriteFiles[] = {u"", u"D:\\Store\\none.qvo", u"D:\\Store\\Prog\\Day1\\A\\001\\A001.qvo",
                                              u"D:\\Store\\w.qvo", u"D:\\Store\\Prog\\Day1\\EventEx.DAT"};

void Write(const std::string& strPath, const std::string& strBytes)
{
    std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
    std::ofstream(strPath, std::ios::binary) << strBytes;
}

struct SServer {
    SServer()
    {
        const std::string strRoot = kwfuzz::Folder() + "/root";
        const std::string strProgram = kwfuzz::Folder() + "/program/";
        ::setenv("KW_ROOT", strRoot.c_str(), 1);
        ::setenv("KW_PROGRAM_DIR", strProgram.c_str(), 1);
        KwSetClock(&clock);
        // The server's own program sends the log lines to its thread log;
        // here they go nowhere.
        CVyrLog::SetHookFuncInfo([](void*, SYSTEMTIME, int, int, const char16_t*, const char16_t*, int) -> int64_t {
            return 1;
        }, nullptr);
        // An SD line: every save writes the caption's frame and its
        // thumbnails, which at HD were most of each input's time.
        CCptDrawCommand::SetDefaultFormat(0);
        CDrawInfo::GetCashCollection()->SetCashFolder(CString(kwfuzz::Folder() + "/cash"));
        Write(strProgram + "CptSystem.Env", "SETQVSFOLDER=D:\\Store\\,SC,D:\\Store\r\n");
        Write(strProgram + "CptDraw2.ini", "[Initial]\r\nUpdateEventEx2Mode=1\r\n");
        const std::string strBroadcast = strRoot + "/D/Store/Prog/Day1/";
        Write(strBroadcast + "EventEx.DAT", "SetPageMaxFlag=0\r\nSetPageMax=40\r\n");
        // An empty item database for pages 0 and 1, and two pages of
        // schedule records, the second full.
        std::string strHeader(32, '\0');
        const char header[] = {'I', 0, 'D', 0, 'B', 0, 0, 0, 1, 0, 20, 0, 12, 0, 32, 0};
        std::memcpy(strHeader.data(), header, sizeof header);
        Write(strBroadcast + "ItemData/ItemData_000.dat", strHeader);
        Write(strBroadcast + "ItemData/ItemData_001.dat", strHeader);
        std::string strEvents(2 * 50 * 512, '\0');
        const int32_t nFree = -1;
        std::memcpy(strEvents.data() + 3 * 512 + 52, &nFree, 4);
        Write(strBroadcast + "Event.QVS", strEvents);
        Write(strBroadcast + "A/001/A001.qvo", "not a draw file");
        Write(strBroadcast + "A/001/a001.DAT", std::string(512, '\0'));

        CCptWebConv2Settings settings;
        settings.roots = {strRoot};
        settings.strRenderQueueFolder = u"D:\\Queue";
        std::filesystem::create_directories(strRoot + "/D/Queue");
        channels = std::make_unique<CCptWebConv2Channels>(journal, settings);
        RegisterFilingHandlers(*channels);
        RegisterCaptionFileHandlers(*channels);
        // The window thread's engines hold an empty caption, as after a
        // save of a named draw file.
        channels->Engine(0).OpenNew();
        channels->Engine(CPTWEBCONV2_WINDOW_ENGINE10).OpenNew();
        requests = std::make_unique<CCptWebConv2Requests>(*channels);
    }
    ~SServer() { KwSetClock(nullptr); }
    kwfuzz::CNoSleepClock clock;
    CCptWebConv2Journal journal;
    std::unique_ptr<CCptWebConv2Channels> channels;
    std::unique_ptr<CCptWebConv2Requests> requests;
};

void PutPath(std::vector<uint8_t>& record, size_t nAt, const char16_t* const* ppChoices, size_t nChoices)
{
    if (record.size() < nAt + 522) return;
    const char16_t* psz = ppChoices[record[nAt] % nChoices];
    std::memset(record.data() + nAt, 0, 522);
    for (size_t i = 0; psz[i]; ++i) {
        record[nAt + 2 * i] = uint8_t(psz[i]);
        record[nAt + 2 * i + 1] = uint8_t(psz[i] >> 8);
    }
}

// Made before the first input, so that no input's run carries its set-up.
SServer* g_pServer = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static SServer s;
    g_pServer = &s;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    SServer& s = *g_pServer;
    if (cb == 0) return 0;
    const uintptr_t nCode = s_codes[pData[0] % std::size(s_codes)];
    std::vector<uint8_t> record(pData + 1, pData + cb);
    if (record.size() == 1578) {
        PutPath(record, 0, s_drawFiles, std::size(s_drawFiles));
        PutPath(record, 522, s_folders, std::size(s_folders));
    } else if (record.size() == 526 && (nCode == 10 || nCode == 51)) {
        PutPath(record, 0, s_readWriteFiles, std::size(s_readWriteFiles));
    } else if (record.size() == 526 || record.size() == 534) {
        PutPath(record, 0, s_folders, std::size(s_folders));
    }
    bool bEnd = false;
    s.requests->OnCopyData(1, nCode, record.empty() ? nullptr : record.data(), record.size(), bEnd);
    return 0;
}
