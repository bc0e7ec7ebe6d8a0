/*
 * Works out the log folder below the roaming data folder and hands it to the desktop's opener
 * through a replaceable function pointer, which is never null.
 */
#include "tools/LogDirLauncher/LogDirLauncher.h"

#include "platform/Process.h"
#include "platform/ShellFiles.h"

namespace {

constexpr char16_t kDesktopOpener[] = u"/usr/bin/xdg-open";

// The opener only reads; it is neither awaited nor let grow without bound.
bool StartOpener(const CString& strProgram, const std::vector<CString>& args)
{
    KW_STARTUPINFO startup;
    // Limits of 1 GiB per written file and 16 GiB of memory.
    startup.cbMaxFileSize = uint64_t(1) << 30;
    startup.cbMaxMemory = uint64_t(16) << 30;
    CKwProcess process;
    return process.CreateProcess(strProgram, args, &startup) != FALSE;
}

LogDirLaunchFn s_pfnLaunch = &StartOpener;

} // namespace

void SetLogDirLauncherLaunch(LogDirLaunchFn fn) { s_pfnLaunch = fn != nullptr ? fn : &StartOpener; }

CString LogDirLauncherFolder()
{
    const CString strRoaming = kw::RoamingAppDataFolder();
    // Without this the result would be "/OVRIN/LOG", a folder at the root.
    if (strRoaming.IsEmpty()) return CString();
    return strRoaming + u"/OVRIN/LOG";
}

int RunLogDirLauncher()
{
    const CString strFolder = LogDirLauncherFolder();
    // The launch result is dropped; the exit code stays 0.
    if (!strFolder.IsEmpty()) s_pfnLaunch(CString(kDesktopOpener), {CString(kDesktopOpener), strFolder});
    return 0;
}
