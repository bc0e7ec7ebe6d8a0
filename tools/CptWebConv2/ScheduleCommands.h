#pragma once
// The schedule commands and the broadcast files they share: a broadcast
// folder split and resolved against the system environment's SC list and
// its "EventEx.DAT"; a free address of a page reserved through the page's
// item database; the schedule entry written into "Event.QVS" under the
// page's slot lock; the item record; and the page record, as a render-
// queue record or as the page counters of "EventEx2.Dat2". Command 3
// refreshes a page record, command 6 files a caption at a page's first
// free address and enters it into the schedule.
//
// The files are shared with other workstations: every record read is
// checked against the bytes present, and the slot lock is the only
// arbiter of "Event.QVS".

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/CString.h"

class CCptSystemEnv;
class CCptWebConv2Channels;
class CCptWebConv2Filing;
struct CCommandContext;
struct VYR_EVENT_INFO_W;

#pragma pack(push, 1)
// One block of a page's item database ("IDB").
struct PAGE_ITEM_RECORD {
    char cArea;           // area letter, code page 932
    uint8_t reserved1;
    uint16_t wAddress;
    uint16_t wZero4;
    uint8_t bZero6;
    uint8_t reserved7;
    uint8_t bScheduled;   // 1: entered into the event file
    uint8_t reserved9;
    uint16_t wPage;
    uint8_t reserved12[20];
};
// Command 3.
struct SCHEDULE_INFO_RECORD {
    char16_t folder[261];
    int32_t page;
};
// A render-queue file's record as the fixed-width record writer lays out
// RenderQueueFields: code page 932 text, each field padded with blanks.
struct RENDER_QUEUE_RECORD {
    char scPath[512];     // SC text \ [third level \] programme \ broadcast
    char address[128];    // first address of the page, "%c%03d"
    char computer[40];
    char application[40];
    char ipAddress[15];
    char rate[4];         // "0030"
    char zero[10];        // "0"
    char root[128];
    char reserved9[64];
    char reserved10[1];
    char page[3];         // "%d"
    char reserved12[24];
    char reserved13[24];
    char reserved14[14];
    char reserved15[5];
    char reserved16[10];
    char crlf[2];
};
#pragma pack(pop)
static_assert(sizeof(RENDER_QUEUE_RECORD) == 1024);
static_assert(offsetof(RENDER_QUEUE_RECORD, address) == 512);
static_assert(offsetof(RENDER_QUEUE_RECORD, computer) == 640);
static_assert(offsetof(RENDER_QUEUE_RECORD, application) == 680);
static_assert(offsetof(RENDER_QUEUE_RECORD, ipAddress) == 720);
static_assert(offsetof(RENDER_QUEUE_RECORD, rate) == 735);
static_assert(offsetof(RENDER_QUEUE_RECORD, zero) == 739);
static_assert(offsetof(RENDER_QUEUE_RECORD, root) == 749);
static_assert(offsetof(RENDER_QUEUE_RECORD, reserved9) == 877);
static_assert(offsetof(RENDER_QUEUE_RECORD, reserved10) == 941);
static_assert(offsetof(RENDER_QUEUE_RECORD, page) == 942);
static_assert(offsetof(RENDER_QUEUE_RECORD, reserved12) == 945);
static_assert(offsetof(RENDER_QUEUE_RECORD, reserved13) == 969);
static_assert(offsetof(RENDER_QUEUE_RECORD, reserved14) == 993);
static_assert(offsetof(RENDER_QUEUE_RECORD, reserved15) == 1007);
static_assert(offsetof(RENDER_QUEUE_RECORD, reserved16) == 1012);
static_assert(offsetof(RENDER_QUEUE_RECORD, crlf) == 1022);
static_assert(sizeof(PAGE_ITEM_RECORD) == 32);
static_assert(offsetof(PAGE_ITEM_RECORD, wAddress) == 2);
static_assert(offsetof(PAGE_ITEM_RECORD, wZero4) == 4);
static_assert(offsetof(PAGE_ITEM_RECORD, bZero6) == 6);
static_assert(offsetof(PAGE_ITEM_RECORD, bScheduled) == 8);
static_assert(offsetof(PAGE_ITEM_RECORD, wPage) == 10);
static_assert(sizeof(SCHEDULE_INFO_RECORD) == 526);

// A broadcast folder's parts and its page settings.
struct CBroadcastFolder {
    CString strRoot;
    CString strScText;
    CString strThird;   // empty: the programme-management variants are not taken
    CString strProgram;
    CString strBroadcast;
    int nPageKind = -1;
    int nPageCount = -1;
};

// Addresses per page of the item database, the page record and command 5,
// and event slots per page of the schedule, by page kind.
int AddressesPerPage(int nPageKind);
int EventSlotsPerPage(int nPageKind);

// 1, or 2 for an empty folder.
int SplitBroadcastFolder(const CString& strFolder, CBroadcastFolder& out);
// 0 valid, 2 not (no SC entry for the root, no "EventEx.DAT", bad page
// settings).
int ResolveBroadcastFolder(const CCptSystemEnv& env, const CString& strFolder, CBroadcastFolder& out);
// 0 with the reserved area number and address, 4 when none is free.
int ReserveFreeAddress(const CString& strFolder, int nPage, int nPageKind, int& nArea, int& nAddress);
// 0 entered, 1 event file not read or not written, 2 page locked by
// another writer, 4 page full.
int InsertScheduleEvent(CCptWebConv2Channels& server, const CString& strFolder, int nPage, bool bTop, int nPageCount, int nPageKind,
                        const VYR_EVENT_INFO_W& event);
// 0 written, 1 not.
int AppendItemRecord(const CString& strFolder, int nPage, int nArea, int nAddress, bool bScheduled);
// 0 render-queue record written, 3 page counters updated, 2 failure.
int UpdateBroadcastRecord(const CCptWebConv2Filing& filing, const CString& strFolder, const CBroadcastFolder& bf,
                          int nPage, int nAddedScheduled, int nAddedUnscheduled);

// Commands 3 and 6.
int ScheduleInfoCommand(CCommandContext& c, CCptWebConv2Filing& filing);
int ScheduleAddCommand(CCommandContext& c, CCptWebConv2Filing& filing);

// The render-queue record's texts (16 fields; the record writer adds the
// line end).
std::vector<CString> RenderQueueFields(const CCptWebConv2Filing& filing, const CBroadcastFolder& bf, int nPage);
