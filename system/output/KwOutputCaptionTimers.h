#pragma once
// The timers a 3D caption carries, on the window output: the caption's
// timer file beside its scene is read once the scene is loaded, each
// timer is bound to its plane, and from the take on the timers count up
// from zero (nobody here runs their counters) and draw their digits into
// the frames the planes show. A file output counts its own frames, so a
// movie shows the time of its frames however long each took to render;
// a window output counts on the clock, on a step thread of the timers.
//
// Every call but the frame show comes from the output's threads with no
// render lock held; the step thread takes none either (the renderer's
// page switch locks for itself), so Stop never waits on a lock its caller
// holds.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class CLumora3DCommon;

class CKwOutputCaptionTimers {
public:
    using FrameShow = std::function<void(uint32_t nNumber, int nFrame)>;

    CKwOutputCaptionTimers();
    ~CKwOutputCaptionTimers();
    CKwOutputCaptionTimers(const CKwOutputCaptionTimers&) = delete;
    CKwOutputCaptionTimers& operator=(const CKwOutputCaptionTimers&) = delete;

    // Stops what ran; reads the timer file of the scene file pszScene and
    // binds each timer to its plane of the scene just loaded. False when
    // the caption has no timers or they cannot be bound (nothing plays).
    bool Load(const char16_t* pszScene, CLumora3DCommon* pScene, uint32_t nWidth, uint32_t nHeight);
    // The take: from zero, on nRate frames a second (a file output) or on
    // the clock (nRate 0).
    void Start(int nRate, FrameShow fnShow);
    // One output frame of a file output later.
    void Frame();
    void Stop();
    bool IsLoaded() const;

private:
    struct CData;
    std::unique_ptr<CData> m_p;
    mutable std::mutex m_cs;
};
