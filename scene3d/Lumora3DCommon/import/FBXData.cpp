#include "scene3d/Lumora3DCommon/import/FBXData.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

#include "platform/CodePage.h"
#include "platform/SafeWrite.h"
#include "platform/WinPath.h"
#include "scene3d/Lumora3DCommon/import/ModelScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"

namespace {

bool IsFile(const std::string& strLocal)
{
    std::error_code ec;
    return !strLocal.empty() && std::filesystem::is_regular_file(strLocal, ec);
}

// The cache as bytes, bounded as a source is; false when it cannot be read.
bool ReadCache(const std::string& strLocal, std::vector<char>& bytes)
{
    std::ifstream in(strLocal, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff cb = in.tellg();
    if (cb <= 0 || static_cast<uint64_t>(cb) > CLm3dModelScene::kMaxModelBytes) return false;
    bytes.resize(static_cast<size_t>(cb));
    in.seekg(0);
    return static_cast<bool>(in.read(bytes.data(), cb));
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
    return GetCacheMode() != 0 && IsFile(CachePathOf(strModel)) ? 1 : 0;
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
            nResult = ReadCache(strCache, bytes) && m_pScene->ImportCacheContained(bytes) ? 1 : 0;
        } else {
            // The source through the child, which converts it; its dump is
            // the cache.
            std::vector<uint8_t> bytes;
            nResult = m_pScene->ImportFileContained(strLocal, CLm3dModelScene::kFormatNone, GetCacheMode() != 0, &bytes)
                          ? 1 : 0;
            if (nResult && GetCacheMode() != 0) {
                // Best effort: a folder the cache cannot go into (read-only,
                // full) still loads from the source, and the next load tries
                // again. The write goes through a temporary beside the model
                // and a rename, so a reader on another machine never meets
                // half a cache.
                kw::SafeWriteLocalFile(strCache, bytes.data(), bytes.size());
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
    return nResult;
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
