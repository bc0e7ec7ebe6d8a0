#pragma once
// The controller's simple texture objects and its DDS texture upload.

#include <cstdint>

// A full-screen quad over a texture whose pixels the caller fills in the
// buffer (row 0 at the top of the screen). Width and height are the
// texture's, so the buffer is width x height x 4 bytes.
struct QGL_SCREEN_QUAD {
    uint32_t nTexture;
    uint32_t nList;
    int32_t nWidth;
    int32_t nHeight;
    uint8_t* pPixels;
    uint32_t nFormat;
};

// A textured rectangle in pixel units.
struct QGL_SPRITE {
    uint32_t nTexture;
    uint32_t nList;
    int32_t nWidth;
    int32_t nHeight;
    uint8_t* pPixels;       // null after creation
    uint32_t nFormat;
    float fScaleX, fScaleY;
    float fPivotX, fPivotY;
    float fRotationX, fRotationY, fRotationZ;
};

// A DDS file as a new texture of its kind (cube map, 3D, 1D for a height
// of 1, 2D when square, rectangle otherwise) with its mip levels; -1 when
// the file cannot be read or is not a DDS file the reader takes.
int QglLoadDdsTexture(const char* pszPath);
// The target the last successful load bound (tests).
uint32_t QglLastDdsTargetForTest();
