#pragma once
// Update notices of the command server: the address save pair of every
// address it writes, the schedule codes, and command 41 that lets a client
// send one. Every notice or pair goes out under the one notice lock with
// its pauses inside it, so notices of different channels never interleave
// at a receiver. Nothing is sent while the notification address or port is
// 0, as the server starts.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CCptTCPIP;
struct CCommandContext;
struct CCptWebConv2Settings;

// Command 41's structure.
#pragma pack(push, 1)
struct NOTICE_SEND_RECORD {
    char16_t target[261];
    int32_t mailCode;
    int32_t mailSub1;
    int32_t mailSub2;
    int32_t sAddr1;
    int32_t sAddr2;
    int32_t eAddr1;
    int32_t eAddr2;
    char buff[261];   // code page 932
};
#pragma pack(pop)
static_assert(sizeof(NOTICE_SEND_RECORD) == 811);
static_assert(offsetof(NOTICE_SEND_RECORD, mailCode) == 522);
static_assert(offsetof(NOTICE_SEND_RECORD, eAddr2) == 546);
static_assert(offsetof(NOTICE_SEND_RECORD, buff) == 550);

class CCptWebConv2Notices {
public:
    struct SNotice {
        int nCode;
        DWORD dwPause;   // milliseconds after it, inside the lock
    };

    explicit CCptWebConv2Notices(const CCptWebConv2Settings& settings);
    ~CCptWebConv2Notices();
    CCptWebConv2Notices(const CCptWebConv2Notices&) = delete;
    CCptWebConv2Notices& operator=(const CCptWebConv2Notices&) = delete;

    // Both the notification address and port are set.
    bool IsSet() const { return m_dwAddress != 0 && m_nPort != 0; }
    // 6020 and 6070 for area x 1000 + address: 0 sent, 1 not set.
    int SendAddressNotices(const CString& strFolder, int nArea, int nAddress);
    // The notices in order, each with (0, 0, nParam3, 0, 0, 0) and the
    // folder as text; nothing when not set.
    void SendSequence(const CString& strFolder, int nParam3, std::initializer_list<SNotice> notices);
    // One notice with its own values (command 41).
    void SendOne(const CString& strFolder, int nCode, const int32_t (&params)[6], const CString& strText,
                 DWORD dwPause);

    // Command 41.
    int SendNoticeCommand(CCommandContext& c);

private:
    void SendLocked(const CString& strFolder, int nCode, const int32_t (&params)[6], const CString& strText);

    const DWORD m_dwAddress;   // first octet in the highest byte
    const int m_nPort;
    std::mutex m_mutex;                  // the notice lock
    std::unique_ptr<CCptTCPIP> m_pTcpip; // guarded by m_mutex
};

// The mail codes the system defines (0, the empty mail, is none of them).
bool IsDefinedMailCode(int nCode);
