/*
 * Answers the messages other programs send to the window thread. A call first records its sender;
 * then code 1 quits, the codes in the table go to the channels' RunHandler as a packet built here,
 * code 100 runs the real-time update, and any other code is logged and returns 0. Because senders
 * are recorded whatever their code, the program ends only when the last of them has quit.
 */
#include "tools/CptWebConv2/CopyDataRequests.h"

#include <algorithm>
#include <cstring>

#include "system/base/VyrLog.h"
#include "tools/CptWebConv2/FilingHandlers.h"
#include "tools/CptWebConv2/ServerChannels.h"

namespace {

struct SRequest {
    uintptr_t nCode;
    size_t cbRecord;
    int nEngine;    // of the window thread
    int nChannel;   // in the handler's texts
};
// Code 2 alone runs on engine 0 with channel 0; the others use the window engine and channel 10.
// 1578 is also the size of CAPTION_SAVE_RECORD.
constexpr SRequest s_requests[] = {
    {2, 1578, 0, 0},
    {3, 526, CPTWEBCONV2_WINDOW_ENGINE10, 10},
    {4, 1578, CPTWEBCONV2_WINDOW_ENGINE10, 10},
    {5, 1578, CPTWEBCONV2_WINDOW_ENGINE10, 10},
    {6, 1578, CPTWEBCONV2_WINDOW_ENGINE10, 10},
    {10, 526, CPTWEBCONV2_WINDOW_ENGINE10, 10},
    {51, 526, CPTWEBCONV2_WINDOW_ENGINE10, 10},
};

} // namespace

CCptWebConv2Requests::CCptWebConv2Requests(CCptWebConv2Channels& channels)
    : m_channels(channels),
      m_fnRealTimeUpdate([&channels](const CString& strFolder, int nArea, int nAddress, int bForced) {
          return FilingRealTimeUpdate(channels, strFolder, nArea, nAddress, bForced);
      })
{
}

intptr_t CCptWebConv2Requests::OnCopyData(uintptr_t nSender, uintptr_t nCode, const void* pData, size_t cbData,
                                          bool& bEnd)
{
    bEnd = false;
    m_nLastSender = nSender;
    if (std::find(m_senders.begin(), m_senders.end(), nSender) == m_senders.end()) m_senders.push_back(nSender);
    if (nCode == 1) {
        CVyrLog::AddGlobalLog(0, 1, u"CopyData", u"Quit", 0);
        // A sender whose first message is Quit was added just above, so it is taken out again here
        // and ends the program if no other is left.
        std::erase(m_senders, nSender);
        bEnd = m_senders.empty();
        return 1;
    }
    const uint8_t* p = static_cast<const uint8_t*>(pData);
    for (const SRequest& r : s_requests) {
        if (r.nCode != nCode) continue;
        if (cbData != r.cbRecord || !p) return 0;
        CCheckedPacket packet;
        packet.nChannel = r.nChannel;
        packet.nCommand = int(nCode);
        packet.bReply = false;
        packet.structure.assign(p, p + cbData);
        const int nResult = m_channels.RunHandler(r.nEngine, r.nChannel, int(nCode), packet);
        // Handlers report success as 0 but this call reports it as 1, so 0 and 1 change places and
        // other results pass unchanged: a save refused with 3 returns 3.
        return nResult == 0 ? 1 : nResult == 1 ? 0 : nResult;
    }
    if (nCode == 100) {
        if (cbData != 534 || !p) return 0;
        const std::vector<uint8_t> record(p, p + cbData);
        const CString strFolder = ReadTextField(record, 0);
        const int nArea = ReadIntField(record, 522), nAddress = ReadIntField(record, 526),
                  bForced = ReadIntField(record, 530);
        CString s;
        // The line has never had its closing bracket; readers of the log match it so.
        s.Format(u"リアルタイム更新[folder=%s][area=%d][addr=%d][forced=%d", (const char16_t*)strFolder, nArea, nAddress,
                 bForced);
        m_channels.Line(s, 0, 1, u"CopyData");
        // An unset function gives 0, as does a missing filing, and both are logged as the internal
        // error.
        const int nResult = m_fnRealTimeUpdate ? m_fnRealTimeUpdate(strFolder, nArea, nAddress, bForced) : 0;
        const char16_t* pszLine = nResult == 0   ? u"失敗(内部エラー)"
                                  : nResult == 1 ? u"成功"
                                  : nResult == 3 ? u"失敗(読み取り専用)"
                                  : nResult == 4 ? u"成功(更新なし)"
                                                 : u"失敗";
        m_channels.Line(pszLine, nResult == 1 ? 0 : 1, 1, u"CopyData");
        return nResult;
    }
    CString s;
    s.Format(u"未サポートコマンド[%d]", int(nCode));
    m_channels.Line(s, 1, 1, u"CopyData");
    return 0;
}
