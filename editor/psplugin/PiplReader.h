#pragma once
// The PiPL of a filter plug-in file, read as data: the file is never loaded
// to be listed, so a listed file's start-up code runs only when the
// operator chooses it to run. A Windows 8BF keeps its PiPL as the resource
// of type "PIPL" and number 16000; our shared objects carry the same bytes
// in a ".pipl" section.

#include <cstddef>
#include <cstdint>
#include <string>

struct CPiplInfo {
    // The file holds a PiPL at all.
    bool bFound = false;
    // Its 'kind' is '8BFM': a filter.
    bool bFilter = false;
    bool bNamed = false;
    // The 'name' property's bytes (CP932), at most 127.
    std::string strName;
};

// Reads a PE or ELF file image. Every offset, count and length is checked
// against the bytes given before it is followed; anything malformed ends
// the search with what was found so far, never a read outside the bytes.
CPiplInfo ReadPiplInfo(const uint8_t* pData, size_t cb);

// Walks the properties of one PiPL resource, with the same checks.
void WalkPipl(const uint8_t* pData, size_t cb, CPiplInfo& info);
