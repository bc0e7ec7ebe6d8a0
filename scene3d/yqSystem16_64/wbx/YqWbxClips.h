#pragma once
// The process-wide clip-file table of the customer transition mode: 16
// entries, each an open clip file and, once mapped, its mapping name and
// size. Every server object of the process shares it; the plug-ins read it
// from their own threads, so it is kept under one lock.

#include <cstdint>
#include <string>

namespace yqwbx {

constexpr int kClipCount = 16;

// "YQEXWBX_VSF_mapping_%d" with the entry number.
std::string ClipMappingName(int nEntry);

// Opens the file read-only and shared with nobody into entry nEntry
// (closing what the entry held). False when it cannot be opened.
bool OpenClipFile(int nEntry, const char* pszPath);
// Publishes the entry's open file under its mapping name: its size is
// taken and must be above 0. False (the file closed, the entry cleared)
// when it cannot be mapped.
bool PublishClipMapping(int nEntry);
// Maps the whole published file for reading and unmaps it again: true
// when the view could be made.
bool TestClipView(int nEntry);
// Closes the entry's mapping and then its file, clearing both.
void CloseClip(int nEntry);
void CloseAllClips();

} // namespace yqwbx
