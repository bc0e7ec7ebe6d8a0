// The texture table of an imported model and its GL textures. Model files
// carry texture names of the machine they were made on, so each file is
// looked for at up to three places: the name itself when it is absolute,
// the model's folder joined with it when it is relative, and the model's
// folder with its bare file name.

#include "scene3d/Lumora3DCommon/import/FBXData.h"

#include <GL/gl.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include "platform/CodePage.h"
#include "platform/WinPath.h"
#include "scene3d/Lumora3DCommon/ErrorRecoder.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/import/ModelScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/ImageFile.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureFit.h"
#include "scene3d/zil30_64/ZilImage.h"

namespace {

// The longest texture name the table takes; a longer one counts as not
// found rather than being cut to a name of some other file.
constexpr size_t kMaxTextureName = 1023;
constexpr int kSlots = 18;
constexpr int kBlendModeOver = 4;

bool Exists(const std::string& strLocal)
{
    std::error_code ec;
    return !strLocal.empty() && std::filesystem::is_regular_file(strLocal, ec);
}

// A model drawn without one of its pictures must say which and why: the
// surface shows white or untextured otherwise, with nothing to go by.
void LogTextureFailure(const CString& strModel, const CString& strTexture, const char16_t* pszWhy)
{
    CString strLine;
    strLine.Format(u"##ERROR##  CFBXData: model \"%s\": texture \"%s\" %s", strModel.GetString(),
                   strTexture.GetString(), pszWhy);
    Lm3dLogFailure(strLine.GetString());
}

CString BareName(const std::u16string& s)
{
    const size_t at = s.find_last_of(u"\\/");
    return CString(at == std::u16string::npos ? s : s.substr(at + 1));
}

} // namespace

int CFBXData::makeTextureTable(const CString& strModelFolder)
{
    // The model lock before the texture lock, as Load takes them.
    std::lock_guard lock(Lm3dFbxLock());
    m_textureLock.acquire();
    m_textures.clear();
    m_nTextureCount = 0;
    m_materialTextures.clear();
    if (!m_pScene) {
        m_textureLock.release();
        return 1;
    }
    const int nMaterials = m_pScene->GetMaterialCount();
    m_materialTextures.assign(static_cast<size_t>(nMaterials), {});
    for (auto& slots : m_materialTextures) slots.fill(-1);
    std::map<std::string, int> entryOf;
    for (int m = 0; m < nMaterials; ++m) {
        for (int s = 1; s < kSlots; ++s) {
            const int nCount = m_pScene->GetMaterialTextureCount(m, s);
            for (int i = 0; i < nCount; ++i) {
                LM3D_MODEL_TEXTURE_REF ref;
                if (!m_pScene->GetMaterialTexture(m, s, i, ref)) continue;
                auto [it, bNew] = entryOf.emplace(ref.strPath, static_cast<int>(m_textures.size()));
                if (i == 0) m_materialTextures[m][s] = it->second;
                if (!bNew) continue;
                FBX_TEXTURE_ENTRY& e = m_textures.emplace_back();
                const std::u16string name = kw::Utf8ToUtf16(ref.strPath);
                if (name.empty() || name.size() > kMaxTextureName || ref.bMayBeCut) continue;
                const bool bAbsolute = !PathIsRelativeW(name.c_str()) || name[0] == u'/';
                CString candidates[3];
                int nCandidates = 0;
                if (bAbsolute) candidates[nCandidates++] = CString(name);
                CString strJoined = strModelFolder;
                strJoined += u"/";
                strJoined += CString(name);
                candidates[nCandidates++] = bAbsolute ? CString(name) : strJoined;
                CString strBare = strModelFolder;
                strBare += u"/";
                strBare += BareName(name);
                candidates[nCandidates++] = strBare;
                bool bFound = false;
                for (int c = 0; c < nCandidates && !bFound; ++c) {
                    const std::string strLocal = kw::LocalPath(candidates[c]);
                    e.strFile = CString(kw::Utf8ToUtf16(strLocal));
                    bFound = Exists(strLocal);
                }
                if (!bFound) continue;
                for (int nMesh = 0; nMesh < m_pScene->GetMeshCount(); ++nMesh)
                    if (m_pScene->GetMeshMaterial(nMesh) == m) {
                        e.strUvSet = CString(kw::Utf8ToUtf16(m_pScene->GetMeshUvChannelName(nMesh, ref.nUvChannel)));
                        break;
                    }
            }
        }
    }
    m_nTextureCount = static_cast<int>(m_textures.size());
    m_textureLock.release();
    return 1;
}

int CFBXData::makeMesh_Texture()
{
    for (int i = 0; i < m_nTextureCount; ++i) {
        FBX_TEXTURE_ENTRY& e = m_textures[i];
        // A picture larger than any texture needs is refused by its header,
        // before its pixels take the memory of the whole picture.
        std::u16string strTooLarge;
        ZilImage* pImage = LoadZilImageBounded(e.strFile.GetString(), kLm3dMaxTexturePictureBytes, &strTooLarge);
        if (!pImage) {
            const int nError = errno;
            LogTextureFailure(m_strFullPath, e.strFile,
                              !strTooLarge.empty()                ? strTooLarge.c_str()
                              : Exists(kw::LocalPath(e.strFile)) ? u"is not a picture this system reads"
                                                                 : u"is missing");
            if (m_pErrorOwner)
                if (CErrorRecoder* pRecorder = m_pErrorOwner->GetErrorRecoder())
                    pRecorder->SetReadError(u"CFBXData::makeMesh_Texture", e.strFile.GetString(), nError, this);
            continue;
        }
        glGenTextures(1, &e.nGlTexture);
        glBindTexture(GL_TEXTURE_2D, e.nGlTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        const auto* pBits = static_cast<const uint8_t*>(zilGetBitsPtr(pImage));
        const int nWidth = zilGetWidth(pImage), nHeight = zilGetHeight(pImage);
        int nFitWidth = nWidth, nFitHeight = nHeight;
        Lm3dFitTextureSize(nWidth, nHeight, &nFitWidth, &nFitHeight);
        if (nFitWidth != nWidth || nFitHeight != nHeight) {
            CString strWhy;
            strWhy.Format(u"is %d x %d: uploaded reduced to %d x %d", nWidth, nHeight, nFitWidth, nFitHeight);
            LogTextureFailure(m_strFullPath, e.strFile, strWhy.GetString());
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        if (const GLenum nGlError = TexImage2DFit(GL_TEXTURE_2D, 0, GL_RGBA, nWidth, nHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                                                  pBits)) {
            CString strWhy;
            strWhy.Format(u"(%d x %d) was not uploaded: GL error 0x%04X", nWidth, nHeight, static_cast<unsigned>(nGlError));
            LogTextureFailure(m_strFullPath, e.strFile, strWhy.GetString());
        }
        // Assimp keeps no blend mode of a texture, so none is "over" (4)
        // and every texture is scanned.
        const int nBlendMode = 0;
        uint8_t bAlpha = 0;
        if (nBlendMode != kBlendModeOver && pBits && nWidth > 0 && nHeight > 0) {
            const size_t nPixels = size_t(nWidth) * size_t(nHeight);
            for (size_t p = 0; p < nPixels; ++p)
                if (pBits[4 * p + 3] < 248) { bAlpha = 1; break; }
        }
        e.nIndex = i;
        e.bAlpha = bAlpha;
        e.nBytesPerPixel = 4;
        e.nWidth = nWidth;
        e.nHeight = nHeight;
        glBindTexture(GL_TEXTURE_2D, 0);
        zilReleaseImage(pImage);
    }
    return 1;
}

int CFBXData::GetTextureNum() { return m_nTextureCount; }

void CFBXData::GetTextureName(int nIndex, char16_t* pszDst, int nSize)
{
    if (!pszDst || nSize <= 0 || nIndex < 0 || nIndex >= m_nTextureCount) return;
    const std::u16string& s = m_textures[nIndex].strFile.str();
    const size_t n = std::min(s.size(), static_cast<size_t>(nSize - 1));
    std::memcpy(pszDst, s.data(), n * sizeof(char16_t));
    pszDst[n] = 0;
}

int CFBXData::GetTextureFileName(int nIndex, char16_t* pszDst)
{
    if (nIndex < 0 || nIndex >= m_nTextureCount) return 0;
    GetTextureName(nIndex, pszDst, 260);
    return 1;
}
