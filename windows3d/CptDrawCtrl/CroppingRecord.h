#pragma once
// The cut-out record ".ex3D" of a 3D caption as the draw control library
// reads and writes it. The layout is the engine's VYR_EX3D_INFO, one record
// for both sides; the offsets the dialog relies on are asserted here beside
// the engine's own. A record file is outside input: a read fills a
// zero-filled record with what the file holds and is valid only when it
// gave more than the 256-byte header; nothing after the read trusts a
// count, name or frame of it beyond its fixed fields.

#include <cstddef>
#include <cstdint>

#include "engine/scenestore/QvsFileSide.h"
#include "platform/CString.h"
#include "system/base/VyrRecords.h"

static_assert(offsetof(VYR_EX3D_INFO, SpeedMode) == 0);
static_assert(offsetof(VYR_EX3D_INFO, Speed) == 4);
static_assert(offsetof(VYR_EX3D_INFO, TotalFrame) == 8);
static_assert(offsetof(VYR_EX3D_INFO, MotionFrame) == 12);
static_assert(offsetof(VYR_EX3D_INFO, StartWait) == 16);
static_assert(offsetof(VYR_EX3D_INFO, StopWait) == 20);
static_assert(offsetof(VYR_EX3D_INFO, IsSmooth) == 24);
static_assert(offsetof(VYR_EX3D_INFO, Zero242) == 242);
static_assert(offsetof(VYR_EX3D_ENTRY, Time) == 4);
static_assert(offsetof(VYR_EX3D_ENTRY, Take) == 24);
static_assert(offsetof(VYR_EX3D_ENTRY, Rotate) == 28);
static_assert(offsetof(VYR_EX3D_ENTRY, Skip) == 32);
// The event record's fields the cut-out side reads: the format code and
// the take count.
static_assert(offsetof(VYR_EVENT_INFO, SizeCode) == 56);
static_assert(offsetof(VYR_EVENT_INFO, TakeCount) == 292);

constexpr size_t kEx3DHeaderBytes = 256;
constexpr int kCroppingPointCount = VYR_EX3D_TRACKS * VYR_EX3D_TRACK_KEYS;   // 600
// Caption type of a 3D scene event (COutputCapto::GetCaptoType).
constexpr int kCaptoType3D = 5;

// Reads up to a whole record from the file into *pInfo, which is zeroed
// first, so a short file reads with zeros after its end. Answers the bytes
// read (0 when the file cannot be opened); the record is valid only when
// the answer is above kEx3DHeaderBytes.
size_t ReadEx3DFile(const CString& strPath, VYR_EX3D_INFO* pInfo);
inline bool IsValidEx3DRead(size_t cbRead) { return cbRead > kEx3DHeaderBytes; }
// Writes the whole record, replacing the file whole; 1 on success.
int WriteEx3DFile(const CString& strPath, const VYR_EX3D_INFO& info);

// The ".ex3D" file of the caption whose event file (or any file of the
// caption) is strPath: an existing file of the base name whose extension is
// ".ex3D" in any case (the engine writes ".ex3d"), so that a caption never
// holds two records; ".ex3D" when none exists.
CString Ex3DPathOf(const CString& strPath);

// A file of the caption of strPath (any of its files): its folder and
// base name with the tail, as ".lm3d", "2.lm3d", ".DAT", ".iolock" or
// "-HD.TGA" name the scene, the source scene, the event record, the save
// lock and the stills.
CString CaptionFilePath(const CString& strPath, const char16_t* pszTail);

// The name in a record's name slot: read within its 128 units, ended at
// the first NUL or at the slot's end, at most nMaxChars characters.
CString Ex3DSlotName(const char16_t (&slot)[VYR_EX3D_NAME_CHARS], int nMaxChars);
// The target group name of the header, read within its 100 units.
CString Ex3DTargetName(const VYR_EX3D_INFO& info);
