#pragma once
// WM_COPYDATA requests of this user's other programs, on the window
// thread: Quit, the caption and schedule commands that run on the window
// thread's own engines, and the real-time update. The record's size is
// checked against the request code before anything is read.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/CString.h"

class CCptWebConv2Channels;

class CCptWebConv2Requests {
public:
    // The scene-store real-time update (folder, area, address, forced).
    using REALTIME_UPDATE = std::function<int(const CString& strFolder, int nArea, int nAddress, int bForced)>;

    // The real-time update is the filing's of these channels until another
    // is set.
    explicit CCptWebConv2Requests(CCptWebConv2Channels& channels);
    void SetRealTimeUpdate(REALTIME_UPDATE fn) { m_fnRealTimeUpdate = std::move(fn); }

    // The request's result; bEnd is set when a Quit removed the last
    // sender, so the program ends.
    intptr_t OnCopyData(uintptr_t nSender, uintptr_t nCode, const void* pData, size_t cbData, bool& bEnd);
    size_t GetSenderCount() const { return m_senders.size(); }

private:
    CCptWebConv2Channels& m_channels;
    REALTIME_UPDATE m_fnRealTimeUpdate;
    uintptr_t m_nLastSender = 0;
    std::vector<uintptr_t> m_senders;   // no duplicates
};
