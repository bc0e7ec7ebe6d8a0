// The picture name a remote output or playout server sends in its reply to
// a capture: checked against the capture folder before anything opens it.
// A name let through must lie inside the folder.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/CodePage.h"
#include "system/net/RemoteTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb > 4096) return 0;
    static const std::string s_strFolder = [] {
        const std::string str = kwfuzz::Folder() + "/capture";
        std::filesystem::create_directories(str);
        KwSetRemoteCaptureFolder(CString(kw::Utf8ToUtf16(str).c_str()));
        return std::filesystem::canonical(str).string();
    }();
    const std::string strName(reinterpret_cast<const char*>(pData), cb);
    const std::string strLocal = KwRemoteCapturePath(CString(kw::Utf8ToUtf16(strName).c_str()));
    if (!strLocal.empty() && strLocal.rfind(s_strFolder + "/", 0) != 0) std::abort();
    return 0;
}
