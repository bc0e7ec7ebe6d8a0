// The template pane's look at a draw file's first line: the format word and
// the canvas format code, from whatever bytes a stored file holds.

#include <cstdint>

#include "editor/palettes/TemplateProbe.h"
#include "fuzz/FuzzSupport.h"
#include "platform/CString.h"
#include "platform/File.h"
#include "system/base/VyrFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const CString strIn = kwfuzz::WriteInputWide("in.qvo", pData, cb);
    CFile file;
    if (!CVyrFiles::FileOpenR(&file, strIn.GetString())) return 0;
    int nCode = 0;
    ReadTemplateFormatCode(&file, &nCode);
    CVyrFiles::FileClose(&file);
    return 0;
}
