#pragma once
// What the playout engine's preview window asks of the engine that owns
// it. The engine takes its 3D render lock inside both calls.

#include "platform/Geometry.h"

class IKwPlayoutWindowOwner {
public:
    // The preview's new client rectangle, for the engine's output window.
    virtual void ChangeWindowSize(const RECT& rcClient) = 0;
    // The preview must be drawn again.
    virtual void PreviewRedraw() = 0;

protected:
    ~IKwPlayoutWindowOwner() = default;
};
