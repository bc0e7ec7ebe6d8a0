#pragma once
// What the scene root's frame drawing shares with its callers and tests:
// the full-view texture draw, the conversion of a read-back separate layer
// and the seam through which the sound object plays along with a frame.

#include <cstddef>
#include <cstdint>

class CVyr3DObject;

// The state of a full-screen quad: orthographic -1..1, identity
// model-view, blending on, white, depth cleared, lighting off, the texture
// bound.
void BeginFullScreenTexture(uint32_t nTexture);
// Lays the texture over the whole view (orthographic -1..1, lighting
// off, blending on with the caller's blend function); the projection and
// model-view matrices are left at that set-up.
void DrawFullScreenTexture(uint32_t nTexture);

// Read-back pixels carry their colour multiplied by alpha: each RGBA
// pixel with alpha above 0 becomes B, G, R divided by alpha (each at most
// 255) followed by its alpha; pixels of alpha 0 stay as read.
void Lm3dUnpremultiplyToBGRA(uint8_t* pPixels, size_t nPixels);

// Brings the sound object's clips in line with its current time once per
// drawn frame; set by the sound object's library, nothing until then.
using Lm3dSoundUpdater = int (*)(CVyr3DObject* pSound, int bPlay);
void SetSoundUpdater(Lm3dSoundUpdater pfnUpdate);
