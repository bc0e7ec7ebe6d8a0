#pragma once
// The timers a 3D caption carries, on the window output: the caption's
// timer file beside its scene is read once the scene is loaded, each
// timer is bound to its plane, and from the take on the timers count up
// from zero (nobody here runs their counters) and draw their digits into
// the frames the planes show. A file output counts its own frames, so a
// movie shows the time of its frames however long each took to render;
// a window output counts on the clock, on a step thread of the timers.
//
// A layer caption's 3D layers each carry a timer file of their own
// beside their scene ("LayNN.TMR"): a layer player keeps one set per
// loaded layer scene, starts a layer's set when the layer plays and stops
// it when its plane no longer shows that scene. The renderer keeps
// pointers to a set's frames in the scene it was bound to, so a set is
// freed only once the caption after the next one prepares its layers, by
// when no plane shows its scene any more, and a set whose scene stays
// stored unplayed only once that stored scene has been loaded anew.
//
// Every call but the frame show comes from the output's threads, a layer
// player's with the render lock held; the step thread takes no lock of
// the output (the renderer's page switch locks for itself), so a stop
// never waits on a lock its caller holds. Every stop joins: once it
// returns, its timers draw no more.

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
    // One output frame of a file output later: every set that counts
    // frames, the caption's and the layers'.
    void Frame();
    // The caption's own timers; the layers' stay as they are.
    void Stop();
    bool IsLoaded() const;

    // ---- The 3D layers of a layer caption, by layer number ----
    // A new caption's layers are coming: every layer's timers stop, and
    // the sets no scene can show any more go.
    void NewLayerCaption();
    // Stops the layer's timers and binds a new set from the timer file of
    // the layer's scene pszScene, just loaded into pScene's current scene,
    // which stays in the stored scene nSlot (0: it goes to a plane now).
    // False when the layer has no timers or they cannot be bound.
    bool LoadLayer(uint32_t nLayer, int nSlot, const char16_t* pszScene, CLumora3DCommon* pScene,
                   uint32_t nWidth, uint32_t nHeight);
    // The layer's last bound set counts from zero, as Start; a set already
    // counting goes on.
    void StartLayer(uint32_t nLayer, int nRate, FrameShow fnShow);
    void StopLayer(uint32_t nLayer);
    void StopLayers();
    // Whether the layer's last bound set counts now.
    bool IsLayerOnAir(uint32_t nLayer) const;

private:
    struct CSet;
    struct CData;
    std::unique_ptr<CData> m_p;
    mutable std::mutex m_cs;
};
