#pragma once
// The clip files the customer transition mode exposes to the video-input
// plug-ins by name ("YQEXWBX_VSF_mapping_%d"). The plug-ins are loaded into
// this process, so the names live in an in-process registry; nothing is
// shared with other processes.

#include <cstdint>


// Looks up a clip mapping by name. On success *pFd is a new read-only
// descriptor of the clip file (the caller closes it; map it with
// KwMapViewOfFile) and *pSize the file's size, and the answer is 1. An
// unknown name or a null argument answers 0. The descriptor stays valid
// after the mapping is deleted, as a view keeps a mapping alive.
extern "C" __attribute__((visibility("default"))) int YqOpenMappedClip(const char* pszName, int* pFd, uint64_t* pSize);
