#include "system/base/CGLock.h"

#include <filesystem>
#include <system_error>

#include "platform/CString.h"
#include "platform/WinPath.h"
#include "system/base/VyrFiles.h"

namespace {

constexpr const char16_t* kDrive = u"C:";
constexpr const char16_t* kLockName = u"OVRIN-CG.LOC";
constexpr UINT kLockFlags = CFile::modeCreate | CFile::shareExclusive | CFile::modeReadWrite; // 0x1012

CString LockFolder()
{
    CString str;
    str.Format(u"%s\\OVRIN", kDrive);
    return str;
}

CString LockPath()
{
    CString str;
    str.Format(u"%s\\OVRIN\\%s", kDrive, kLockName);
    return str;
}

} // namespace

CCGLock::CCGLock() : m_bLock(0) {}

CCGLock::~CCGLock() { Unlock(); }

int CCGLock::Lock()
{
    if (m_bLock) return 1;
    std::error_code ec;
    std::filesystem::create_directories(kw::LocalPath(LockFolder()), ec);
    if (ec) return 0;
    if (!CVyrFiles::FileOpen(&m_File, LockPath(), kLockFlags)) return 0;
    m_bLock = 1;
    return 1;
}

void CCGLock::Unlock()
{
    if (!m_bLock) return;
    m_File.Abort();
    try {
        CFile::Remove(LockPath());
    } catch (CFileException* e) {
        e->Delete();
    }
    m_bLock = 0;
}
