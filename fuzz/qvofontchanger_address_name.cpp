// A draw file's name as the font replacer's run reads its address from it
// before the address save: the bytes as the path (UTF-8). Whatever the name,
// the area and address are the refusal marks or lie where the name allows,
// and a request that passes the controller's checks fills its record.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/CodePage.h"
#include "tools/QvoFontChanger/CptWebConv2Ctrl.h"
#include "tools/QvoFontChanger/FontReplaceRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const std::string text(reinterpret_cast<const char*>(pData), cb);
    const CString strPath(kw::Utf8ToUtf16(text));
    const OVRIN::QvoFontChanger::AddressName name = OVRIN::QvoFontChanger::ParseAddressName(strPath);
    if (name.nArea != 9999 && (name.nArea < 32 || name.nArea > 102)) __builtin_trap();
    if (name.nAddress < 0 || name.nAddress > 999999999) __builtin_trap();
    if (name.nArea >= 32 && name.nArea <= 101 && name.nAddress <= 999) {
        std::vector<uint8_t> record(OVRIN::QvoFontChanger::kAddressSaveRecordSize);
        OVRIN::QvoFontChanger::CCptWebConv2Ctrl::FillAddressSave(record.data(), strPath, strPath, name.nArea,
                                                                 name.nAddress);
    }
    return 0;
}
