#pragma once
// The engine's own resources, found by number as the framework's resource
// search finds a module's: the bytes are compiled into the library.

#include <cstddef>

#include "platform/WinTypes.h"

// The PNG resource of the HD colour bars that stand in for a missing input
// video.
constexpr UINT IDR_PNG_DUMMY_INPUT_VIDEO = 5000;

// False when the engine carries no PNG resource of that number.
bool KwFindEngineResource(UINT nID, const BYTE** ppData, size_t* pcbData);
// Replaces an entry's bytes (null removes it); tests use it to show what a
// missing resource gives.
void KwSetEngineResource(UINT nID, const BYTE* pData, size_t cbData);
