#include "scene3d/Lumora3DCommon/import/FBXData.h"

#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>

#include "platform/CodePage.h"
#include "platform/SafeWrite.h"
#include "platform/WinPath.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/import/ModelScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"

namespace {

bool IsFile(const std::string& strLocal)
{
    std::error_code ec;
    return !strLocal.empty() && std::filesystem::is_regular_file(strLocal, ec);
}

// A cache older than its model was made from an earlier export of it: an
// operator who exports the model again must see the new one.
bool IsCurrentCache(const std::string& strModel, const std::string& strCache)
{
    if (!IsFile(strModel) || !IsFile(strCache)) return false;
    std::error_code ecModel, ecCache;
    const auto tModel = std::filesystem::last_write_time(strModel, ecModel);
    const auto tCache = std::filesystem::last_write_time(strCache, ecCache);
    return !ecModel && !ecCache && tCache >= tModel;
}

void LogLoadFailure(const CString& strFile, const std::string& strWhy)
{
    CString strLine;
    strLine.Format(u"##ERROR##  CFBXData::Load: \"%s\": %s", strFile.GetString(),
                   kw::Utf8ToUtf16(strWhy.empty() ? std::string("not read") : strWhy).c_str());
    Lm3dLogFailure(strLine.GetString());
}

// A model whose cache cannot be written loads from its source every time;
// that is said once per model, not at every load.
void LogCacheNotWritten(const std::string& strCache)
{
    static std::mutex s_cs;
    static std::set<std::string> s_said;
    {
        std::lock_guard lock(s_cs);
        if (s_said.size() >= 4096 || !s_said.insert(strCache).second) return;
    }
    CString strLine;
    strLine.Format(u"##ERROR##  CFBXData::Load: the model cache \"%s\" cannot be written; the model loads from "
                   u"its own file every time",
                   kw::Utf8ToUtf16(strCache).c_str());
    Lm3dLogFailure(strLine.GetString());
}

} // namespace

std::string Lm3dModelLocalPath(const CString& strPath)
{
    if (strPath.IsEmpty()) return {};
    CString strFull = strPath;
    if (PathIsRelativeW(strPath.GetString())) {
        // Relative model paths name files beside the library, never below
        // the process's current directory.
        strFull = Lumora3DModuleFolder();
        strFull += u"/";
        strFull += strPath;
    }
    const std::string strLocal = kw::LocalPath(strFull);
    if (strLocal.empty()) return {};
    return std::filesystem::path(strLocal).lexically_normal().string();
}

CImportData::CImportData(CGetErrorRecoder* pErrorOwner) : m_pErrorOwner(pErrorOwner) {}

CImportData::~CImportData() = default;

int CImportData::GetCacheMode() { return m_pCacheMode ? *m_pCacheMode : 1; }

void CImportData::SetCacheModeRef(int* pMode) { m_pCacheMode = pMode; }

float CImportData::GetScale() { return m_fScale; }

const CString& CImportData::GetPath() { return m_strPath; }

const CString& CImportData::GetFullPath() { return m_strFullPath; }

CFBXData::CFBXData(CGetErrorRecoder* pErrorOwner) : CImportData(pErrorOwner) {}

CFBXData::~CFBXData()
{
    FreeTreeMemory();
    Release();
}

void CFBXData::SetCacheModeRef(int*) {}

float CFBXData::GetScale() { return 1.0f; }

std::string CFBXData::CachePathOf(const std::string& strLocalModelPath) { return strLocalModelPath + ".bin.fbx"; }

int CFBXData::HasCache()
{
    const std::string strModel = kw::Utf16ToUtf8(m_strFullPath.str());
    if (!IsFile(strModel)) return 0;
    return GetCacheMode() != 0 && IsCurrentCache(strModel, CachePathOf(strModel)) ? 1 : 0;
}

int CFBXData::Load(const char16_t* pszPath)
{
    const CString strPath(pszPath ? pszPath : u"");
    const std::string strLocal = Lm3dModelLocalPath(strPath);
    if (!IsFile(strLocal)) {
        DebugTrace(u"not exist %s\n", strPath.GetString());
        return 0;
    }
    const CString strFolder(kw::Utf8ToUtf16(std::filesystem::path(strLocal).parent_path().string()));

    int nResult = 0;
    {
        std::lock_guard lock(Lm3dFbxLock());
        if (!m_pScene) m_pScene = std::make_unique<CLm3dModelScene>();
        m_strPath = strPath;
        m_strFullPath = CString(kw::Utf8ToUtf16(strLocal));
        m_textureLock.acquire();
        m_textures.clear();
        m_nTextureCount = 0;
        m_materialTextures.clear();
        m_textureLock.release();

        const std::string strCache = CachePathOf(strLocal);
        if (HasCache()) {
            // The cache holds the converted scene; no conversion follows,
            // and a cache that does not read fails the load (the source is
            // not tried in its place).
            std::vector<char> bytes;
            if (!Lm3dReadModelBytes(strCache, bytes))
                LogLoadFailure(m_strFullPath, "its model cache \"" + strCache + "\" is not readable or too large");
            else if (m_pScene->ImportCacheContained(bytes))
                nResult = 1;
            else if (!m_pScene->GetLastError().empty())
                LogLoadFailure(m_strFullPath, "its model cache \"" + strCache + "\" does not read: "
                                                  + m_pScene->GetLastError());
        } else {
            // The source through the child, which converts it; its dump is
            // the cache.
            std::vector<uint8_t> bytes;
            nResult = m_pScene->ImportFileContained(strLocal, CLm3dModelScene::kFormatNone, GetCacheMode() != 0, &bytes)
                          ? 1 : 0;
            if (!nResult && !m_pScene->GetLastError().empty()) LogLoadFailure(m_strFullPath, m_pScene->GetLastError());
            if (nResult && GetCacheMode() != 0) {
                // Best effort: a folder the cache cannot go into (read-only,
                // full) still loads from the source, and the next load tries
                // again. The write goes through a temporary beside the model
                // and a rename, so a reader on another machine never meets
                // half a cache.
                // A cache older than the model is replaced here whole.
                if (kw::SafeWriteLocalFile(strCache, bytes.data(), bytes.size()) != 0) LogCacheNotWritten(strCache);
            }
        }
        if (nResult) nResult = makeTextureTable(strFolder);
        if (!nResult) m_pScene->Clear();
    }
    if (!nResult) {
        m_strPath.Empty();
        m_strFullPath.Empty();
    }
    m_nDisplayListUsers = 0;
    m_bCutSaid = false;
    return nResult;
}

void CFBXData::NoteTreeCut(int nLevels)
{
    if (m_bCutSaid) return;
    m_bCutSaid = true;
    CString strLine;
    strLine.Format(u"##ERROR##  CFBXData: model \"%s\" is deeper than %d levels; only its first %d are drawn",
                   m_strFullPath.GetString(), nLevels, nLevels);
    Lm3dLogFailure(strLine.GetString());
}

void CFBXData::FreeTextureTables()
{
    m_textureLock.acquire();
    m_textures.clear();
    m_nTextureCount = 0;
    m_replacements.clear();
    m_nReplacementCount = 0;
    m_materialTextures.clear();
    m_textureLock.release();
}

int CFBXData::Release()
{
    {
        std::lock_guard lock(Lm3dFbxLock());
        m_pScene.reset();
    }
    m_strPath.Empty();
    m_strFullPath.Empty();
    FreeTextureTables();
    return 1;
}

const FBX_TEXTURE_ENTRY* CFBXData::GetTextureEntry(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_nTextureCount ? &m_textures[nIndex] : nullptr;
}

int CFBXData::GetMaterialTextureEntry(int nMaterial, int nSlot) const
{
    if (nMaterial < 0 || nMaterial >= static_cast<int>(m_materialTextures.size()) || nSlot < 0
        || nSlot >= static_cast<int>(m_materialTextures[nMaterial].size()))
        return -1;
    return m_materialTextures[nMaterial][nSlot];
}
