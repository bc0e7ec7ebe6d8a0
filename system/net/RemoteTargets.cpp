#include "system/net/RemoteTargets.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/CodePage.h"
#include "platform/WinPath.h"

namespace {

std::atomic<int> s_nPort {ONLINE_CLIENT_PORT};
std::mutex s_csFolder;
CString s_strFolder; // guarded by s_csFolder; empty: the default

// Whether every component of the folder starts the path.
bool Inside(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    auto it = path.begin();
    for (const auto& part : folder) {
        if (part.empty()) continue; // the trailing separator's empty part
        if (it == path.end() || *it != part) return false;
        ++it;
    }
    return it != path.end();
}

} // namespace

int KwGetRemoteServerPort() { return s_nPort; }

void KwSetRemoteServerPort(int nPort) { s_nPort = nPort >= 1 && nPort <= 65535 ? nPort : ONLINE_CLIENT_PORT; }

CString KwGetRemoteCaptureFolder()
{
    std::lock_guard lock(s_csFolder);
    if (!s_strFolder.IsEmpty()) return s_strFolder;
    return CString(kw::Utf8ToUtf16(kw::KwRootFolder() + "/capture").c_str());
}

void KwSetRemoteCaptureFolder(const CString& strFolder)
{
    std::lock_guard lock(s_csFolder);
    s_strFolder = strFolder;
}

std::string KwRemoteCapturePath(const CString& strName)
{
    namespace fs = std::filesystem;
    if (strName.IsEmpty()) return {};
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(fs::absolute(kw::Utf16ToUtf8(KwGetRemoteCaptureFolder().GetString()), ec), ec);
    if (ec) return {};
    // A stored Windows form (a drive, "\" separators) maps as every stored
    // path does; a local name stays as it is.
    const std::string strLocal = kw::MapPath(strName);
    if (strLocal.empty()) return {};
    fs::path path(strLocal);
    if (path.is_relative()) path = folder / path;
    path = fs::weakly_canonical(path, ec);
    if (ec || !Inside(path, folder)) return {};
    return path.string();
}
