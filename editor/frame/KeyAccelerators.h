#pragma once
// The editor's keyboard shortcuts: the key file "CptDrawKey.Env" beside the
// program, which binds keys to commands by their symbolic names, and the
// operations that combine its table with the frame's and take it out again
// before the frame's table is stored.
//
// An accelerator table is held as the list of its entries; an empty list
// stands for the null table.

#include <vector>

#include "platform/Accel.h"
#include "platform/CString.h"

class CArchive;

constexpr const char16_t* KEY_FILE_NAME = u"CptDrawKey.Env";

// Two entries collide when their modifier bytes and keys are equal.
inline bool AccelCollides(const ACCEL& a, const ACCEL& b) { return a.fVirt == b.fVirt && a.key == b.key; }
inline bool AccelEquals(const ACCEL& a, const ACCEL& b) { return AccelCollides(a, b) && a.cmd == b.cmd; }

// The table a key file yields; empty when the file cannot be opened or no
// line makes an entry.
std::vector<ACCEL> ReadKeyFile(const char16_t* pszPath);
// The key-file entries that collide with no frame entry, in order: what a
// merge adds to the frame's table.
std::vector<ACCEL> KeyAcceleratorsToMerge(const std::vector<ACCEL>& keyTable, const std::vector<ACCEL>& frameTable);
// The key-file entries that collide with no frame entry, then every frame
// entry, each in its order: a key-file binding never overrides the frame's.
std::vector<ACCEL> MergeKeyAccelerators(const std::vector<ACCEL>& keyTable, const std::vector<ACCEL>& frameTable);
// The frame entries with no equal entry in the key-file table, in order.
std::vector<ACCEL> SubtractAccelerators(const std::vector<ACCEL>& frameTable, const std::vector<ACCEL>& keyTable);
// The list of a table's entries (empty for the null table).
void CopyAccelerators(const std::vector<ACCEL>& table, std::vector<ACCEL>& list);
// The accelerator list's archive form: a count, then the 6-byte records.
void SerializeAccelerators(CArchive& ar, std::vector<ACCEL>& list);

// The frame's own accelerator table (resource 128): the bindings its menu
// texts show. Empty for any other resource.
std::vector<ACCEL> LoadAcceleratorResource(UINT nID);
