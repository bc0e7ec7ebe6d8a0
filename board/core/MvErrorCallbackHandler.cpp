/*
 * Turns error notices of a topology into log lines and holds back the kinds that arrive too often.
 * NotifyError fetches a node's name, lets Thin decide under the lock for the two thinned kinds,
 * and writes the line once the lock is released. Each thinned kind has its own last time and
 * count, so a flood of one does not hold back the other.
 */
#include "board/core/MvErrorCallbackHandler.h"

#include "board/core/MvErrorText.h"
#include "board/core/ThreadLog.h"
#include "platform/DebugOutput.h"

#include <iterator>

namespace {

// Counted in 100 ns units, as the 2 s of the transfer pause show: 334000 is 33.4 ms.
constexpr uint64_t kNodePause = 334000;
constexpr uint64_t kNodeBurst = 300;
constexpr uint64_t kTransferPause = 20040000;
constexpr uint64_t kTransferBurst = 400;

constexpr const char16_t* s_sourceTexts[] = {
    u"Node",        u"Transfer stream", u"Encoder stream", u"Muxer stream", u"RTP sender stream",
    u"Host transform stream", u"CompressedWriterStream", u"EchoStream", u"CompressedHostNode",
    u"Decoder stream", u"???", u"Universal Clock", u"Last",
};

// Whether a notice of a thinned kind is logged; the time (and the node)
// are remembered either way. *pnSuppressed receives the count of notices
// suppressed before a logged one.
bool Thin(uint64_t nTime, uint64_t nPause, uint64_t nBurst, bool bOtherSource, uint64_t& nLastTime, uint64_t& nCount,
          uint64_t* pnSuppressed)
{
    // The subtraction is unsigned, so a notice dated before the last one wraps to a huge gap and
    // is logged. With a burst of 300 the count climbs to 301 before the test holds, and the next
    // notice is logged with 301.
    const bool bLog = nTime - nLastTime > nPause || nCount > nBurst || bOtherSource;
    // Moved by suppressed notices too, so the pause runs from the last notice received, not from
    // the last one logged.
    nLastTime = nTime;
    if (!bLog) {
        ++nCount;
        return false;
    }
    *pnSuppressed = nCount;
    nCount = 0;
    return true;
}

} // namespace

CMvErrorCallbackHandler::CMvErrorCallbackHandler(int32_t nCardIndex, int32_t nTopologyIndex)
    : CMvUnknown("CMvErrorCallbackHandler"), m_nCardIndex(nCardIndex), m_nTopologyIndex(nTopologyIndex)
{
}

CMvErrorCallbackHandler::~CMvErrorCallbackHandler()
{
    OutputDebugStringA("~CMvErrorCallbackHandler END\n");
}

const char16_t* CMvErrorCallbackHandler::SourceKindText(uint32_t eSourceType)
{
    return eSourceType < std::size(s_sourceTexts) ? s_sourceTexts[eSourceType] : u"???";
}

HRESULT CMvErrorCallbackHandler::NotifyError(const SMvTopologyErrorInfo& info)
{
    char szNode[1024] = {};
    if (info.eSourceType == keMvTopologyErrorSourceNode && info.pSource) {
        TMvSmartPtr<IMvNode> pNode;
        if (SUCCEEDED(MvQueryInterface(info.pSource, &pNode))) pNode->GetName(szNode, sizeof szNode);
    }
    uint64_t nSuppressed = 0;
    {
        std::lock_guard lock(m_mutex);
        if (info.eSourceType == keMvTopologyErrorSourceNode && info.hr == MV_E_NODE_CONTENT_DROPPED) {
            // A change of node is logged at once, and the count it carries belongs to the node
            // before it.
            const bool bLog = Thin(info.ui64Time, kNodePause, kNodeBurst, info.pSource != m_pLastNode,
                                   m_nLastNodeErrorTime, m_nNodeErrorCount, &nSuppressed);
            m_pLastNode = info.pSource;
            if (!bLog) return MV_NOERROR;
        } else if (info.eSourceType == keMvTopologyErrorSourceTransferStream && info.hr == MV_E_NOT_FOUND) {
            if (!Thin(info.ui64Time, kTransferPause, kTransferBurst, false, m_nLastTransferErrorTime,
                      m_nTransferErrorCount, &nSuppressed))
                return MV_NOERROR;
        }
    }
    WriteMioLog(u"Topology[%d:%d] TopologyErrorCallback [%x][%s],Time(%I64d),Duration(%I64d)eType(%d:%s:%s)<%I64d>",
                m_nCardIndex, m_nTopologyIndex, info.hr, MvErrorText(info.hr).c_str(),
                static_cast<int64_t>(info.ui64Time), static_cast<int64_t>(info.ui64Duration), info.eSourceType,
                SourceKindText(info.eSourceType), kw::Utf8ToUtf16(szNode).c_str(), static_cast<int64_t>(nSuppressed));
    return MV_NOERROR;
}
