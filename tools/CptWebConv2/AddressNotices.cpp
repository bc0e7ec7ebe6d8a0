#include "tools/CptWebConv2/AddressNotices.h"

#include <cstring>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "system/net/CptTCPIP.h"
#include "tools/CptWebConv2/LogText.h"
#include "tools/CptWebConv2/ServerChannels.h"
#include "tools/CptWebConv2/ServerSettings.h"

namespace {

constexpr int kAddressUpdate = 6020, kAddressResend = 6070;

} // namespace

bool IsDefinedMailCode(int nCode)
{
    if (nCode == 0) return false;
    // The transport names every kind it knows; any other comes back as its
    // number.
    CString strNumber;
    strNumber.Format(u"%d", nCode);
    return CCptTCPIP::GetKindName(nCode) != strNumber;
}

CCptWebConv2Notices::CCptWebConv2Notices(const CCptWebConv2Settings& settings)
    : m_dwAddress(settings.nNoticeAddress), m_nPort(settings.nNoticePort)
{
}

CCptWebConv2Notices::~CCptWebConv2Notices() = default;

void CCptWebConv2Notices::SendLocked(const CString& strFolder, int nCode, const int32_t (&p)[6],
                                     const CString& strText)
{
    if (!m_pTcpip) {
        // Only a sender: the server hears no notices, so nothing listens.
        m_pTcpip = std::make_unique<CCptTCPIP>();
        m_pTcpip->m_nSendDisabled = 0;
    }
    m_pTcpip->TcpipQvsCommSend(strFolder, m_dwAddress, m_nPort, nCode, p[0], p[1], p[2], p[3], p[4], p[5],
                               strText.GetString());
}

void CCptWebConv2Notices::SendSequence(const CString& strFolder, int nParam3, std::initializer_list<SNotice> notices)
{
    if (!IsSet()) return;
    const int32_t params[6] = {0, 0, nParam3, 0, 0, 0};
    std::lock_guard lock(m_mutex);
    for (const SNotice& n : notices) {
        SendLocked(strFolder, n.nCode, params, strFolder);
        if (n.dwPause) Sleep(n.dwPause);
    }
}

void CCptWebConv2Notices::SendOne(const CString& strFolder, int nCode, const int32_t (&params)[6],
                                  const CString& strText, DWORD dwPause)
{
    if (!IsSet()) return;
    std::lock_guard lock(m_mutex);
    SendLocked(strFolder, nCode, params, strText);
    if (dwPause) Sleep(dwPause);
}

int CCptWebConv2Notices::SendAddressNotices(const CString& strFolder, int nArea, int nAddress)
{
    if (!IsSet()) return 1;
    SendSequence(strFolder, nArea * 1000 + nAddress, {{kAddressUpdate, 100}, {kAddressResend, 50}});
    return 0;
}

int CCptWebConv2Notices::SendNoticeCommand(CCommandContext& c)
{
    const auto& st = c.packet.structure;
    const CString strTarget = ReadTextField(st, offsetof(NOTICE_SEND_RECORD, target));
    int32_t params[6];
    for (int i = 0; i < 6; ++i) params[i] = ReadIntField(st, offsetof(NOTICE_SEND_RECORD, mailSub1) + 4 * size_t(i));
    const int nCode = ReadIntField(st, offsetof(NOTICE_SEND_RECORD, mailCode));
    CString strBuff;
    if (st.size() >= sizeof(NOTICE_SEND_RECORD))
        strBuff = CString(kw::Cp932FieldToUtf16(reinterpret_cast<const char*>(st.data()) + offsetof(NOTICE_SEND_RECORD, buff),
                                                sizeof(NOTICE_SEND_RECORD::buff)));
    CString s;
    s.Format(u"更新通知送信[ch=%d][target=%s][mailCode=%d][mailSub1=%d][mailSub2=%d][sAddr1=%d][sAddr2=%d][eAddr1=%d]"
             u"[eAddr2=%d][buff=%s]",
             c.nChannel, LogSafeText(strTarget).GetString(), nCode, params[0], params[1], params[2], params[3],
             params[4], params[5], LogSafeText(strBuff).GetString());
    c.server.Line(s, 0, 0, u"Command");
    if (!IsSet()) {
        c.server.Line(u"失敗(ZIV/IP情報取得失敗)", 1, 0, u"Command");
        return 1;
    }
    // A client may only pass on what the system itself would send: the
    // kinds include remote take and clear commands of other machines, and
    // an unknown kind means nothing to any receiver.
    if (!IsDefinedMailCode(nCode)) {
        s.Format(u"未定義の更新通知コード[mailCode=%d]", nCode);
        c.server.Line(s, 1, 0, u"Command");
        c.server.Line(u"失敗", 1, 0, u"Command");
        return 1;
    }
    // The target folder's lock files name the machines told; a packet's
    // folder lies under the roots like every other path it names.
    if (!c.server.IsPathAllowed(c, strTarget)) {
        c.server.Line(u"失敗", 1, 0, u"Command");
        return 1;
    }
    SendOne(strTarget, nCode, params, strBuff, 100);
    c.server.Line(u"成功", 0, 0, u"Command");
    return 0;
}
