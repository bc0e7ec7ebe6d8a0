// The numbered-image output program's progress record, which another
// program reads and writes beside it: the input is the record's old
// contents, and the writer keeps three numbers from its first line.
// Whatever the old line holds, the new one is 256 bytes of printable
// characters ending in CR LF.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "tools/CptOutput/CptOutputWorker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const std::string strPath = kwfuzz::WriteInput("cappph.dat", pData, cb);
    if (!WriteProgressRecord(CString(strPath.c_str()), 30, 120)) return 0;
    std::ifstream in(strPath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 256 || bytes[254] != '\r' || bytes[255] != '\n') __builtin_trap();
    for (size_t i = 0; i < 254; ++i)
        if (bytes[i] < ' ' || bytes[i] > '~') __builtin_trap();
    return 0;
}
