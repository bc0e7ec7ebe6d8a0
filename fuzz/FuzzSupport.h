#pragma once
// Shared by the fuzz targets: readers that take a path get the input as a
// file in a folder private to the process, removed when the process ends.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/CString.h"

namespace kwfuzz {

// The process's private folder; made on first use.
const std::string& Folder();

// Writes the input whole to Folder()/name and returns the local path.
std::string WriteInput(const std::string& name, const uint8_t* pData, size_t cb);

// The same, as the wide path the system's readers take.
CString WriteInputWide(const std::string& name, const uint8_t* pData, size_t cb);

} // namespace kwfuzz
