#pragma once
// Filing captions into the scene store: the save step shared by the save
// and schedule commands (a title, normalising, the address folder made and
// the scene written through the engine, a read-only data file refused),
// commands 2, 4 and 5, and the real-time update of WM_COPYDATA code 100.
// CCptWebConv2Filing is what these commands share: the notices, the system
// environment's SC list, the drawing settings and the render-queue folder.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/command/CptDrawEnv.h"
#include "engine/command/CptDrawIni.h"
#include "platform/CString.h"
#include "system/base/CptSystemEnv.h"
#include "tools/CptWebConv2/AddressNotices.h"

class CCptDrawCommand;
class CCptWebConv2Channels;
struct CCommandContext;
struct VYR_EVENT_INFO_W;

#pragma pack(push, 1)
// Commands 2, 4, 5 and 6 (6 reads area as the page and addr as the
// schedule option).
struct CAPTION_SAVE_RECORD {
    char16_t qvo[261];
    char16_t folder[261];
    int32_t area;
    int32_t addr;
    int32_t autoTitle;
    char16_t title[261];
};
// WM_COPYDATA code 100.
struct REALTIME_UPDATE_RECORD {
    char16_t folder[261];
    int32_t area;
    int32_t addr;
    int32_t forced;
};
#pragma pack(pop)
static_assert(sizeof(CAPTION_SAVE_RECORD) == 1578);
static_assert(offsetof(CAPTION_SAVE_RECORD, folder) == 522);
static_assert(offsetof(CAPTION_SAVE_RECORD, area) == 1044);
static_assert(offsetof(CAPTION_SAVE_RECORD, addr) == 1048);
static_assert(offsetof(CAPTION_SAVE_RECORD, autoTitle) == 1052);
static_assert(offsetof(CAPTION_SAVE_RECORD, title) == 1056);
static_assert(sizeof(REALTIME_UPDATE_RECORD) == 534);
static_assert(offsetof(REALTIME_UPDATE_RECORD, area) == 522);
static_assert(offsetof(REALTIME_UPDATE_RECORD, forced) == 530);

struct CCaptionSaveRequest {
    CString strQvo;
    CString strFolder;
    int nArea = 0;
    int nAddress = 0;
    int nAutoTitle = 0;
    CString strTitle;
};
CCaptionSaveRequest ReadCaptionSaveRequest(const std::vector<uint8_t>& structure);

// The title a save gives: a text (the record's title, or one of the mode
// words "QVO_TITLE" ... "QVO_TITLE_FULL_DESC"), or none for the default rule.
struct CTitleChoice {
    bool bDefaultRule = true;
    CString strText;
};
CTitleChoice TitleChoiceOf(int nAutoTitle, const CString& strTitle);

class CCptWebConv2Filing {
public:
    // Reads the environments of the program folder: "CptSystem.Env" for the
    // SC list, "CptDraw.Env" and "CptDraw2.ini".
    explicit CCptWebConv2Filing(CCptWebConv2Channels& channels);
    ~CCptWebConv2Filing();
    CCptWebConv2Filing(const CCptWebConv2Filing&) = delete;
    CCptWebConv2Filing& operator=(const CCptWebConv2Filing&) = delete;

    CCptWebConv2Channels& Channels() { return m_channels; }
    CCptWebConv2Notices& Notices() { return m_notices; }
    const CCptSystemEnv& SystemEnv() const { return m_systemEnv; }
    const CCptDrawEnv& DrawEnv() const { return m_drawEnv; }
    const CCptDrawIni& DrawIni() const { return m_drawIni; }
    const CString& RenderQueueFolder() const { return m_strRenderQueueFolder; }

private:
    CCptWebConv2Channels& m_channels;
    CCptWebConv2Notices m_notices;
    CCptSystemEnv m_systemEnv;
    CCptDrawEnv m_drawEnv;
    CCptDrawIni m_drawIni;
    CString m_strRenderQueueFolder;
};

// 0 saved, 2 the draw file did not open or the save failed, 3 the data
// file exists and may not be written. The event records may be null.
int SaveCaptionToAddress(CCptDrawCommand& engine, const CCptDrawEnv& drawEnv, const CCaptionSaveRequest& request,
                         const CString& strAddressFolder, int nArea, int nAddress, const CTitleChoice& title,
                         VYR_EVENT_INFO_W* pEvent1, VYR_EVENT_INFO_W* pEvent2);

// Commands 2, 4 and 5.
int CaptionSaveCommand(CCommandContext& c, CCptWebConv2Filing& filing);

// The preceding-command check of the save and schedule commands: true
// when the command ends here with nResult (its outcome line written).
bool PrecedingCommandFailed(CCommandContext& c, const CString& strQvo);

// WM_COPYDATA code 100 on an engine of its own: 1 saved, 2 failed, 3 the
// draw file may not be written, 4 nothing to change.
int RealTimeUpdate(CCptWebConv2Filing& filing, const CString& strFolder, int nArea, int nAddress, int bForced);

// A file that exists and may not be written.
bool IsReadOnlyFile(const CString& strPath);
// The folder with exactly one "\" at its end.
CString WithBackslash(const CString& strFolder);
CString WithoutBackslash(const CString& strFolder);
