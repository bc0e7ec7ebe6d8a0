#pragma once
// The caller-fed audio player. Until it lands it is never enabled and
// outputs nothing.

#include <cstdint>

class CMioThread;

class CAudioDirect {
public:
    explicit CAudioDirect(CMioThread* pThread) : m_pThread(pThread) {}
    CAudioDirect(const CAudioDirect&) = delete;
    CAudioDirect& operator=(const CAudioDirect&) = delete;
    virtual ~CAudioDirect() = default;

    bool IsEnabled() const { return false; }
    int32_t GetPlayMode() const { return 0; }
    bool OutputAudio(int32_t /*nKind*/, uint64_t /*nTime*/) { return true; }

private:
    CMioThread* m_pThread;
};
