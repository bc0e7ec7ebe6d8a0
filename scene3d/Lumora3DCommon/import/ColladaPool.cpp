/*
 * Keeps loaded models in a fixed array of slots and counts the uses of each. Load puts a file into
 * a free slot, AddUse then hands out that slot's load number as a token, and ReleaseUse gives the
 * use back only while the token still matches. A slot counts as loaded while its model has a
 * non-empty path, so a failed load frees its slot by clearing the path. Find compares resolved
 * full paths; the use and release calls compare the path string as given.
 */
#include "scene3d/Lumora3DCommon/import/ColladaPool.h"

#include <filesystem>
#include <system_error>

#include "platform/CString.h"
#include "platform/CodePage.h"
#include "scene3d/Lumora3DCommon/import/FBXData.h"

namespace {

bool IsFile(const std::string& strLocal)
{
    // The error_code overload makes a failed file lookup read as "no file" instead of throwing.
    std::error_code ec;
    return !strLocal.empty() && std::filesystem::is_regular_file(strLocal, ec);
}

bool IsLoaded(CImportData* p) { return p && !p->GetPath().IsEmpty(); }

} // namespace

CColladaPool::CColladaPool(CGetErrorRecoder* pErrorOwner)
    : m_ppSlots(std::make_unique<CImportData*[]>(kSlots)), m_pErrorOwner(pErrorOwner)
{
}

CColladaPool::~CColladaPool()
{
    for (int i = 0; i < kSlots; ++i) {
        if (!m_ppSlots[i]) continue;
        m_ppSlots[i]->Release();
        delete m_ppSlots[i];
        m_ppSlots[i] = nullptr;
    }
}

CImportData* CColladaPool::Find(const char16_t* pszPath)
{
    const std::string strLocal = Lm3dModelLocalPath(CString(pszPath ? pszPath : u""));
    if (!IsFile(strLocal)) return nullptr;
    const CString strFull(kw::Utf8ToUtf16(strLocal));
    for (int i = 0; i < kSlots; ++i)
        if (IsLoaded(m_ppSlots[i]) && m_ppSlots[i]->GetFullPath().CompareNoCase(strFull.GetString()) == 0) return m_ppSlots[i];
    return nullptr;
}

int CColladaPool::Load(const char16_t* pszPath)
{
    const CString strPath(pszPath ? pszPath : u"");
    if (!IsFile(Lm3dModelLocalPath(strPath))) return 0;
    if (strPath.GetLength() < 4) return 0;
    const CString strExt = strPath.Right(4);
    if (strExt.CompareNoCase(u".dae") != 0 && strExt.CompareNoCase(u".fbx") != 0) return 0;
    for (int i = 0; i < kSlots; ++i)
        if (IsLoaded(m_ppSlots[i]) && m_ppSlots[i]->GetPath() == strPath) return 1;
    for (int i = 0; i < kSlots; ++i) {
        if (IsLoaded(m_ppSlots[i])) continue;
        if (!m_ppSlots[i]) {
            m_ppSlots[i] = new CFBXData(m_pErrorOwner);
            m_ppSlots[i]->SetCacheModeRef(&m_nCacheMode);
        }
        // Both counters change before the load is tried, so tokens from the slot's earlier model
        // stop matching even when this load fails.
        m_anUses[i] = 0;
        ++m_anLoads[i];
        return m_ppSlots[i]->Load(strPath.GetString());
    }
    return 0;
}

int CColladaPool::SlotOfPath(const char16_t* pszPath) const
{
    const CString strPath(pszPath ? pszPath : u"");
    for (int i = 0; i < kSlots; ++i)
        if (IsLoaded(m_ppSlots[i]) && m_ppSlots[i]->GetPath() == strPath) return i;
    return -1;
}

int CColladaPool::AddUse(const char16_t* pszPath)
{
    const int i = SlotOfPath(pszPath);
    if (i < 0) return -1;
    ++m_anUses[i];
    return m_anLoads[i];
}

void CColladaPool::ReleaseUse(const char16_t* pszPath, int nToken)
{
    const int i = SlotOfPath(pszPath);
    // With a first load numbered 1, ReleasePath makes the number 2 and the next load 3; a late
    // ReleaseUse with token 1 is then ignored and the new model stays.
    if (i < 0 || m_anUses[i] <= 0 || m_anLoads[i] != nToken) return;
    if (--m_anUses[i] == 0) m_ppSlots[i]->Release();
}

int CColladaPool::GetUseCount(const char16_t* pszPath) const
{
    const int i = SlotOfPath(pszPath);
    return i >= 0 ? m_anUses[i] : 0;
}

int CColladaPool::ReleasePath(const char16_t* pszPath)
{
    const int i = SlotOfPath(pszPath);
    if (i < 0) return 1;
    m_anUses[i] = 0;
    ++m_anLoads[i];
    return m_ppSlots[i]->Release();
}

void CColladaPool::ReleaseAll()
{
    for (int i = 0; i < kSlots; ++i) {
        if (!IsLoaded(m_ppSlots[i])) continue;
        m_anUses[i] = 0;
        ++m_anLoads[i];
        m_ppSlots[i]->Release();
    }
}

CImportData* CColladaPool::SlotForTest(int nSlot) const
{
    return nSlot >= 0 && nSlot < kSlots ? m_ppSlots[nSlot] : nullptr;
}
