// The object move list file, which may come from another machine: its
// entries read through the profile (Count, the [DataN] sections and their
// keys), shown as the dialog's column texts and written back as the list
// text.

#include <cstdint>
#include <string_view>
#include <vector>

#include "editor/layers/MoveListFile.h"
#include "fuzz/FuzzSupport.h"
#include "platform/ProfileIni.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const kw::CProfileText file =
        kw::CProfileText::FromBytes(std::string_view(reinterpret_cast<const char*>(pData), cb));
    std::vector<std::vector<CString>> rows;
    for (const CMoveListEntry& entry : ReadMoveList(file)) rows.push_back(MoveEntryColumns(entry));
    (void)MoveListText(rows);
    return 0;
}
