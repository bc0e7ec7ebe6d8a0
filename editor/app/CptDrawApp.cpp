/*
 * Keeps the pointer to the current application object and composes the registry key that its
 * profile functions work on. SetBaseRegistryKey or SetRegistryKeyName must run before the first
 * profile access, because both parts of the key start out empty. The key is composed anew in each
 * call, so a changed profile name takes effect at the next access; values stored under the old
 * name are not moved.
 */
#include "editor/app/CptDrawApp.h"

#include "engine/command/CptDrawCommand.h"
#include "engine/layers/LayerCtrl.h"
#include "platform/Registry.h"
#include "platform/ShellFiles.h"

namespace {

CCptDrawApp* s_pApp = nullptr;

} // namespace

CCptDrawApp* GetCptDrawApp() { return s_pApp; }

CCptDrawApp::CCptDrawApp()
{
    // The engine's shared edit modes start from 0 for every run; the
    // registry profile sets them again when it is read.
    CCptDrawCommand::SetNewStyleMode(0);
    CLayerCtrl::SetDragSelectMode(0);
    CLayerCtrl::SetLayerSelectMode(0);
    CLayerCtrl::SetDragResizeMode(0);
    CLayerCtrl::SetSelectGroupMode(0);
    CLayerCtrl::SetAlignTargetMode(0);
    s_pApp = this;
}

CCptDrawApp::~CCptDrawApp()
{
    // Only the registered object clears the pointer: destroying an older one leaves a newer one in
    // place.
    if (s_pApp == this) s_pApp = nullptr;
}

void CCptDrawApp::SetBaseRegistryKey()
{
    m_strRegistryKey = u"Korrin";
    // m_strRegName must be filled in before this call; a later change to it has no effect until
    // the key is set again.
    m_strProfileName = m_strRegName.IsEmpty() ? CString(m_pszAppName) : m_strRegName;
}

void CCptDrawApp::SetRegistryKeyName()
{
    if (m_strLoginUserId.IsEmpty()) {
        SetBaseRegistryKey();
        return;
    }
    m_strRegistryKey = u"Korrin";
    // User u01 gets CptBoard_u01; m_strRegName plays no part here.
    m_strProfileName.Format(u"%s_%s", m_pszAppName, m_strLoginUserId.GetString());
}

CString CCptDrawApp::GetAppRegistryKey() const
{
    return CString(u"Software\\") + m_strRegistryKey + u"\\" + m_strProfileName;
}

CString CCptDrawApp::GetRegSectionPath(const char16_t* pszSectionAdd) const
{
    CString strPath = GetAppRegistryKey() + u"\\" + m_strRegSection;
    if (pszSectionAdd && *pszSectionAdd) strPath += CString(u"\\") + pszSectionAdd;
    return strPath;
}

// Removes only the section, such as Software\Korrin\CptBoard\Workspace; the profile's other
// sections stay.
void CCptDrawApp::CleanState() { RegDeleteTree(HKEY_CURRENT_USER, GetRegSectionPath()); }

UINT CCptDrawApp::GetProfileInt(const char16_t* pszSection, const char16_t* pszEntry, int nDefault) const
{
    return CKwAppProfile(GetAppRegistryKey()).GetProfileInt(pszSection, pszEntry, nDefault);
}

CString CCptDrawApp::GetProfileString(const char16_t* pszSection, const char16_t* pszEntry,
                                      const char16_t* pszDefault) const
{
    return CKwAppProfile(GetAppRegistryKey()).GetProfileString(pszSection, pszEntry, pszDefault);
}

BOOL CCptDrawApp::GetProfileBinary(const char16_t* pszSection, const char16_t* pszEntry, BYTE** ppData,
                                   UINT* pBytes) const
{
    return CKwAppProfile(GetAppRegistryKey()).GetProfileBinary(pszSection, pszEntry, ppData, pBytes);
}

BOOL CCptDrawApp::WriteProfileInt(const char16_t* pszSection, const char16_t* pszEntry, int nValue)
{
    return CKwAppProfile(GetAppRegistryKey()).WriteProfileInt(pszSection, pszEntry, nValue);
}

BOOL CCptDrawApp::WriteProfileString(const char16_t* pszSection, const char16_t* pszEntry, const char16_t* pszValue)
{
    return CKwAppProfile(GetAppRegistryKey()).WriteProfileString(pszSection, pszEntry, pszValue);
}

BOOL CCptDrawApp::WriteProfileBinary(const char16_t* pszSection, const char16_t* pszEntry, const BYTE* pData,
                                     UINT nBytes)
{
    return CKwAppProfile(GetAppRegistryKey()).WriteProfileBinary(pszSection, pszEntry, pData, nBytes);
}

// Only composes the path and creates neither folder nor file. Callers must test for an empty
// result.
CString GetBackupFilePath()
{
    CString strFolder = kw::RoamingAppDataFolder();
    if (strFolder.IsEmpty()) return CString();
    return strFolder + u"\\OVRIN\\CptBoard\\backup.qvo";
}
