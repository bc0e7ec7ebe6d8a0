#pragma once
// Logs the error notices of a topology. Two kinds come in floods and are
// thinned: a node's dropped contents (MV_E_NODE_CONTENT_DROPPED), logged
// again only after a pause, after 300 suppressed or from another node,
// and a transfer stream's MV_E_NOT_FOUND, logged again after a pause of
// about 2 s or 400 suppressed; each logged line carries how many were
// suppressed before it.
//
// The engine calls it from the threads of every mixer and reader of the
// topology at once, so the thinning state is kept under a lock.

#include <cstdint>
#include <mutex>

#include "outside/vboard/MvTopology.h"

class CMvErrorCallbackHandler : public CMvUnknown, public IMvSystemTopologyErrorCallback {
public:
    CMvErrorCallbackHandler(int32_t nCardIndex, int32_t nTopologyIndex);
    HRESULT NotifyError(const SMvTopologyErrorInfo& info) override;

    // "???" for a kind without a text.
    static const char16_t* SourceKindText(uint32_t eSourceType);

protected:
    ~CMvErrorCallbackHandler() override;

private:
    const int32_t m_nCardIndex;
    const int32_t m_nTopologyIndex;
    std::mutex m_mutex;                // guards what follows
    uint64_t m_nLastNodeErrorTime = 0;
    uint64_t m_nLastTransferErrorTime = 0;
    uint64_t m_nNodeErrorCount = 0;
    uint64_t m_nTransferErrorCount = 0;
    // Compared, never used: the node may be gone.
    const void* m_pLastNode = nullptr;
};
