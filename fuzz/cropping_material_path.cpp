// The material path a pre-rendered scene file names, as the cut-out
// dialog turns it into the path of its local copy: any text of up to 260
// UTF-16 units. The answer is empty or lies under the temporary folder.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/CString.h"
#include "platform/WinPath.h"
#include "windows3d/CptDrawCtrl/CroppingScene3D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    std::u16string strPath(std::min<size_t>(cb / 2, 260), u'\0');
    std::memcpy(strPath.data(), pData, strPath.size() * 2);
    strPath.resize(std::char_traits<char16_t>::length(strPath.c_str()));
    const CString strLocal = CroppingLocalMaterialPath(u"/tmp/kw-fuzz-temp", CString(strPath.c_str()));
    if (strLocal.IsEmpty()) return 0;
    namespace fs = std::filesystem;
    const fs::path rel = fs::path(kw::MapPath(strLocal)).lexically_normal().lexically_relative("/tmp/kw-fuzz-temp");
    if (rel.empty() || *rel.begin() == "..") std::abort();
    return 0;
}
