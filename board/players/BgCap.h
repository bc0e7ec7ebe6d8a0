#pragma once
// Background capture of board 0's inputs. Until it lands its
// initialisation fails, so the board disables it as it does for any
// failed start.
#include <cstdint>
class CMioSession;
class CBgCap {
public:
    CBgCap() = default;
    CBgCap(const CBgCap&) = delete;
    CBgCap& operator=(const CBgCap&) = delete;
    virtual ~CBgCap() = default;
    void SetInputVideoMode(int32_t nMode) { m_nInputVideoMode = nMode; }
    void SetRingSize(int32_t nSize) { m_nRingSize = nSize; }
    bool Initialize(CMioSession* /*pSession*/) { return false; }
private:
    int32_t m_nInputVideoMode = 0;
    int32_t m_nRingSize = 10;
};
