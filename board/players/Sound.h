#pragma once
// The channel's sound player. Until it lands it holds no sound: it steps
// and outputs nothing.

#include <cstdint>

#include "board/players/AudioOutputSettings.h"

class CMioThread;

class CSound : public CAudioOutputSettings {
public:
    explicit CSound(CMioThread* pThread) : m_pThread(pThread) {}
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;
    virtual ~CSound() = default;

    // The tick's step at the frame position.
    bool Step(uint32_t /*nFrame*/) { return true; }
    bool Step(uint32_t /*nFrame*/, uint64_t /*nTime1*/, uint64_t /*nTime2*/) { return true; }
    bool OutputAudio(int32_t /*nKind*/, uint64_t /*nTime*/) { return true; }
    void Reset() {}
    void ClearAll() {}

private:
    CMioThread* m_pThread;
};
