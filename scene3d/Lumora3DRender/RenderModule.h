#pragma once
// The render library's state from load to unload: its own folder (from
// which every relative path of the library is built; the current
// directory is never used), the "Fnc" and "Dbg" logs in
// "<folder>/Log/Render", the process-wide GL error ring that it owns and
// hands to Lumora3DCommon at load, the three video-memory figures, and
// the board front handed over by SetCKwMio.

#include <atomic>

#include "platform/CString.h"

class CGlErrorRing;
class CKwVac;
class CLog;

// The folder of the library file, without a trailing separator.
CString RenModuleFolder();
// Tests: a folder answered instead of the library's (empty: the
// library's); the two logs follow it.
void RenSetModuleFolderForTest(const char16_t* pszFolder);

CLog& RenFncLog();
CLog& RenDbgLog();
// One operation's name (or its defined text) into the function log.
void RenFnc(const char16_t* pszText);

// The ring: 1024 codes, the counter of every code recorded and the last
// overwritten code, shared with Lumora3DCommon's GL checks.
CGlErrorRing& RenGlErrorRing();
// Reads glGetError once; a non-zero code goes into the ring and is
// answered. Callers hold a current context.
unsigned CheckGlErrorToRing();

// The three figures in KiB; all 0 until measured, and where the driver
// lacks GL_NVX_gpu_memory_info (Mesa does).
struct REN_VIDEO_MEMORY {
    std::atomic<int> nDedicated {0};
    std::atomic<int> nTotalAvailable {0};
    std::atomic<int> nAvailable {0};
};
REN_VIDEO_MEMORY& RenVideoMemory();
// The texture capacity from the available video memory the renderer
// reports (KiB): c capped by the last index of full-HD BGRA textures that
// fit, 10 when none does (as a probe whose first texture failed).
int TextureCapacityFromMemory(int c, int nAvailableKiB);
// The texture capacity counted with a current context: c textures of
// 1920 x 1080 given a zeroed BGRA picture one after the other until one
// fails; c capped by the last index made (c - 1 when all were), 10 when
// not even the names could be made.
int TextureCapacityByUpload(int c);
// Called by the frame loops with a current context: zeroes the figures,
// probes the extension on the first call of the process, reads them when
// it is there; a pending GL error goes into the ring.
void UpdateVideoMemory();

// The one board front of the process (SetCKwMio); null until handed over.
std::atomic<CKwVac*>& RenBoardFront();
