// A plug-in file's PiPL read as data, over PE and ELF images: the reader
// follows offsets the file gives, so any byte may point anywhere.

#include <cstdint>

#include "editor/psplugin/PiplReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const CPiplInfo info = ReadPiplInfo(pData, cb);
    if (info.strName.size() > 127) __builtin_trap();
    // The same bytes as a bare resource.
    CPiplInfo bare;
    WalkPipl(pData, cb, bare);
    if (bare.strName.size() > 127) __builtin_trap();
    return 0;
}
