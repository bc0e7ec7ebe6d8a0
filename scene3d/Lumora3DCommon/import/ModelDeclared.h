#pragma once
// What a model file gives its importer to hold, counted from its bytes
// before the importer reads them, so that the import's memory follows the
// model and not the file: a few kilobytes of hostile model behind a
// comment of tens of megabytes must not be given gigabytes to fill.
// Counted by what the model declares in its structure, so that no padding
// (spaces, comments, CDATA, long strings, bytes past the records) raises
// it: a COLLADA file's markup and array values without their spaces, and
// of any other text at most what a string of the importer holds; an FBX
// text file's the same outside its ";" comment lines; a binary FBX file's
// records as walked, with each array at the size it declares unpacked and
// strings and raw blocks left out (the importer keeps those where they
// lie); every byte of any other kind. A binary FBX file whose records
// cannot be walked counts whole.

#include <cstddef>
#include <cstdint>

// The most a model may declare: the bound the 3D library's other readers
// hold a file's pictures and animation to.
inline constexpr uint64_t kLm3dMaxModelDeclaredBytes = uint64_t(256) << 20;

// nFormat as CLm3dModelScene names the kinds (kFormatCollada, kFormatFbx,
// kFormatAssbin). Saturates instead of passing UINT64_MAX.
uint64_t Lm3dModelDeclaredBytes(const void* pData, size_t cbData, int nFormat);
