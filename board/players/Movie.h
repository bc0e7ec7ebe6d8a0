#pragma once
// The channel's movie players. Until they land no movie opens, so the
// movie layers stay empty and a step answers true.

#include <cstdint>

#include "board/players/AudioOutputSettings.h"

class CMioThread;
class IMvFlexReader;
class IMvSurface;

class CMovie : public CAudioOutputSettings {
public:
    explicit CMovie(CMioThread* pThread) : m_pThread(pThread) {}
    CMovie(const CMovie&) = delete;
    CMovie& operator=(const CMovie&) = delete;
    virtual ~CMovie() = default;

    bool Step(uint32_t /*nFrame*/) { return true; }
    bool IsOpen(int32_t /*nMovie*/) const { return false; }
    IMvFlexReader* GetReader(int32_t /*nMovie*/) const { return nullptr; }
    uint32_t GetCurrentFrame(int32_t /*nMovie*/) const { return 0; }
    // The movie's audio of the frame at the field times; false without.
    bool ReadFrameAudio(int32_t /*nMovie*/, uint64_t /*nTime1*/, uint64_t /*nTime2*/) { return false; }
    bool OutputAudio(int32_t /*nMovie*/, bool /*bWithClock*/, uint64_t /*nTime*/) { return true; }
    void SetReadError(int32_t /*nMovie*/) {}
    void Clear(int32_t /*nMovie*/) {}

private:
    CMioThread* m_pThread;
};

class CEfMovie {
public:
    explicit CEfMovie(CMioThread* pThread) : m_pThread(pThread) {}
    CEfMovie(const CEfMovie&) = delete;
    CEfMovie& operator=(const CEfMovie&) = delete;
    virtual ~CEfMovie() = default;

    bool Step(uint32_t /*nFrame*/) { return true; }
    bool ReadFrame(int32_t /*nSlot*/) { return true; }
    // The sources of the current position: 1, or 2 during a transition.
    int32_t GetSourceCount() const { return 1; }
    // Source n's surface of field f (0 first field or frame, 1 second)
    // with its effect settings and whether its effect is active; null
    // without a picture.
    IMvSurface* GetSourceSurface(int32_t /*nSource*/, int32_t /*nField*/) { return nullptr; }
    bool IsEffectActive(int32_t /*nSource*/) const { return false; }
    void Clear(int32_t /*nSlot*/) {}

private:
    CMioThread* m_pThread;
};
