#pragma once
// What a server object keeps for the customer transition mode.

#include <cstdint>

class CqglScene;

struct CyqWbxState {
    static constexpr int kTransitions = 256;
    static constexpr int kVideoSlots = 16;
    CqglScene* transitions[kTransitions] = {};
    int32_t nTransitionCount = 0;
    CqglScene* pTransition = nullptr;
    int32_t nTrigger = 0;
    float fSpeed = 0.0f;
    // Slots 1 to 6 hold the video scenes.
    CqglScene* videos[kVideoSlots] = {};
    int32_t bNextBegun = 0;
};
