/*
 * Creates a folder chain on disk and later takes back only what it added. MakeLocal records in
 * m_made each folder it really created, parents first, while NoteCopiedFile collects file paths.
 * Remove undoes both lists and also runs from the destructor.
 */
#include "windows3d/CptDrawCtrl/CroppingTempFolder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/WinPath.h"

namespace fs = std::filesystem;

CCroppingTempFolder::~CCroppingTempFolder() { Remove(); }

bool CCroppingTempFolder::MakeLocal(const std::string& strLocal)
{
    if (strLocal.empty()) return false;
    std::error_code ec;
    fs::path path = fs::path(strLocal).lexically_normal();
    // The missing folders from the top down, each remembered once made.
    std::vector<fs::path> missing;
    for (fs::path p = path; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    std::reverse(missing.begin(), missing.end());
    for (const fs::path& p : missing) {
        // create_directory returns false without an error when the folder is already there. A path
        // "a/b/" climbs through both "a/b/" and "a/b", so its last entry ends here, and the
        // directory check decides the result.
        if (!fs::create_directory(p, ec) || ec) return fs::is_directory(path, ec);
        m_made.push_back(p.string());
    }
    return fs::is_directory(path, ec);
}

bool CCroppingTempFolder::Prepare(const CString& strFolder)
{
    if (strFolder.IsEmpty()) return false;
    if (!MakeLocal(kw::LocalPath(strFolder))) return false;
    m_strFolder = strFolder;
    return true;
}

bool CCroppingTempFolder::MakeFolders(const CString& strFolder) { return MakeLocal(kw::LocalPath(strFolder)); }

void CCroppingTempFolder::NoteCopiedFile(const CString& strPath)
{
    const std::string strLocal = kw::LocalPath(strPath);
    if (std::find(m_copied.begin(), m_copied.end(), strLocal) == m_copied.end()) m_copied.push_back(strLocal);
}

void CCroppingTempFolder::Remove()
{
    std::error_code ec;
    // symlink_status does not follow links, so a noted path that has become a link or a folder is
    // left alone. Files go first because a folder still holding one cannot be removed.
    for (const std::string& strFile : m_copied)
        if (fs::is_regular_file(fs::symlink_status(strFile, ec))) fs::remove(strFile, ec);
    m_copied.clear();
    // Deepest first; remove() of a folder that is not empty fails and
    // leaves it.
    for (auto it = m_made.rbegin(); it != m_made.rend(); ++it) fs::remove(*it, ec);
    m_made.clear();
    m_strFolder.Empty();
}
