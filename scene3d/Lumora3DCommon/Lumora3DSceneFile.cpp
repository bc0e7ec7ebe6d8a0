// The scene file "-LUMORA3DFILE-" and its memory image: a 40-byte header
// (magic, version, the update counter) followed by the root's object
// record with the whole tree below it (see EditorObject.h for the record
// layout). Also the text dump of a scene.
//
// Saved files are switched whole: the image goes to a temporary file
// beside the target that replaces it only when every record was written,
// so a failed save leaves the old file as it was and a shorter dump leaves
// none of the old bytes behind.
//
// Loading makes the new empty root before the file is opened; it stays
// current on failure, holding what was read. The process-wide update
// counter never goes back on a load: it takes the larger of its value and
// the stored one, so objects of other live scenes never get a stamp an
// older object already had.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "platform/File.h"
#include "platform/MemFile.h"
#include "platform/SafeWrite.h"
#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"

namespace {

// The file header, little-endian as every field of the file.
struct LM3D_SCENE_FILE_HEADER {
    char16_t magic[16];         // "-LUMORA3DFILE-", zero-filled
    int32_t nVersion;
    int32_t nUpdateCounter;
};
static_assert(sizeof(LM3D_SCENE_FILE_HEADER) == 40);
static_assert(offsetof(LM3D_SCENE_FILE_HEADER, nVersion) == 32);
static_assert(offsetof(LM3D_SCENE_FILE_HEADER, nUpdateCounter) == 36);

constexpr char16_t kMagic[] = u"-LUMORA3DFILE-";
constexpr int32_t kFileVersion = 8;
constexpr const char16_t* kRootType = u"Object_Plain_Scene";
// A memory image grows in steps of 1 MiB.
constexpr UINT kMemFileGrowBytes = 0x100000;
// The text dump SaveSceneText writes is cut to this many units.
constexpr size_t kSceneTextUnits = 10485760;

void WriteHeader(CChunkCtrl& stream)
{
    LM3D_SCENE_FILE_HEADER header {};
    std::copy(std::begin(kMagic), std::end(kMagic) - 1, header.magic);
    header.nVersion = kFileVersion;
    header.nUpdateCounter = static_cast<int32_t>(CEditorObject::GetUpdateCounter());
    stream.Write(&header, sizeof(header));
}

// The header of a scene file of a version this reader knows (0..8): only
// the first 15 units of the magic count, the 16th is taken as its end.
bool ReadHeader(CChunkCtrl& stream, LM3D_SCENE_FILE_HEADER& header)
{
    if (stream.Read(&header, sizeof(header)) != sizeof(header)) return false;
    header.magic[15] = 0;
    if (std::u16string_view(header.magic) != kMagic) return false;
    return static_cast<uint32_t>(header.nVersion) <= static_cast<uint32_t>(kFileVersion);
}

// The header and the root's record; 1 when every record was written.
int WriteScene(CChunkCtrl& stream, CVyr3DScene* pRoot)
{
    WriteHeader(stream);
    return pRoot->SaveRecord(&stream) ? 1 : 0;
}

// The whole scene file from the stream's position 0 into pRoot. *pbRoot
// tells whether the root's record was read at all (a scene file with a
// scene root), whatever its result.
int LoadScene(CChunkCtrl& stream, CVyr3DScene* pRoot, bool bTakeCounter, bool* pbRoot = nullptr)
{
    if (pbRoot) *pbRoot = false;
    LM3D_SCENE_FILE_HEADER header {};
    if (!ReadHeader(stream, header)) return 0;
    if (bTakeCounter) {
        const uint32_t nStored = static_cast<uint32_t>(header.nUpdateCounter);
        if (nStored > CEditorObject::GetUpdateCounter()) CEditorObject::SetUpdateCounter(nStored);
    }
    CString strType;
    if (!pRoot->ReadRecordType(&stream, strType)) return 0;
    if (!strType.str().starts_with(kRootType)) return 0;
    if (pbRoot) *pbRoot = true;
    return pRoot->LoadRecord(&stream, header.nVersion) ? 1 : 0;
}

bool InfoLogOn() { return !Lm3dInfLog().GetFolder().IsEmpty(); }

CString DumpOf(CVyr3DScene* pRoot)
{
    CString strDump;
    pRoot->DumpInfo(strDump, nullptr);
    return strDump;
}

} // namespace

int CLumora3DScene::Save3DScene(const char16_t* pszPath)
{
    Enter(51, Text(pszPath));
    if (!m_pRoot || !pszPath || !*pszPath) return 0;
    try {
        kw::CTempBeside temp;
        if (kw::CreateTempBeside(CString(pszPath), temp) != CFileException::none) return 0;
        CChunkCtrl stream;
        stream.AttachFile(&temp.m_file);
        if (!WriteScene(stream, m_pRoot)) {
            kw::DiscardTempFile(temp);
            return 0;
        }
        return kw::CommitTempFile(temp) == CFileException::none ? 1 : 0;
    } catch (CFileException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    return 0;
}

int CLumora3DScene::Load3DScene(const char16_t* pszPath)
{
    Enter(49, Text(pszPath));
    DeleteRoot();
    m_pRoot = MakeRoot();
    if (!m_pRoot) return 0;
    int nResult = 0;
    try {
        CChunkCtrl stream;
        if (!stream.OpenFile(Text(pszPath), CFile::modeRead)) return 0;
        bool bRoot = false;
        nResult = LoadScene(stream, m_pRoot, true, &bRoot);
        stream.Close();
        // What was read is dumped, a partly read tree too.
        if (bRoot && InfoLogOn())
            Lm3dInfLog().Printf(u"\n######load file%s######\n%s\n\n\n\n", Text(pszPath), DumpOf(m_pRoot).GetString());
    } catch (CFileException* e) {
        e->Delete();
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return nResult;
}

int CLumora3DScene::Load3DSceneAlias(const char16_t* pszPath) { return Load3DScene(pszPath); }

CMemFile* CLumora3DScene::SaveToMemFile()
{
    CMemFile* pFile = new (std::nothrow) CMemFile(kMemFileGrowBytes);
    if (!pFile) return nullptr;
    if (!Save3DSceneToMemFile(pFile)) {
        delete pFile;
        return nullptr;
    }
    return pFile;
}

int CLumora3DScene::Save3DSceneToMemFile(CMemFile* pFile)
{
    if (!m_pRoot || !pFile) return 0;
    try {
        // The children are appended at the end of the file: a longer image
        // left in it would stay between them and the header.
        pFile->SetLength(0);
        CChunkCtrl stream;
        stream.AttachFile(pFile);
        const int nResult = WriteScene(stream, m_pRoot);
        pFile->Seek(0, CFile::begin);
        return nResult;
    } catch (CFileException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    return 0;
}

int CLumora3DScene::DeleteMemFile(CMemFile* pFile)
{
    delete pFile;
    return 1;
}

int CLumora3DScene::Load3DSceneFromMemFile(CMemFile* pFile)
{
    DeleteRoot();
    m_pRoot = MakeRoot();
    if (!m_pRoot || !pFile) return 0;
    try {
        CChunkCtrl stream;
        stream.AttachFile(pFile);
        return LoadScene(stream, m_pRoot, true);
    } catch (CFileException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    return 0;
}

int CLumora3DScene::ReadSceneFileStamp(const char16_t* pszPath)
{
    try {
        CChunkCtrl stream;
        if (!stream.OpenFile(Text(pszPath), CFile::modeRead)) return 0;
        LM3D_SCENE_FILE_HEADER header {};
        const bool bOk = ReadHeader(stream, header);
        stream.Close();
        return bOk ? header.nUpdateCounter : 0;
    } catch (CFileException* e) {
        e->Delete();
    }
    return 0;
}

int CLumora3DScene::GetSceneUpdateStamp()
{
    return m_pRoot ? static_cast<int>(m_pRoot->GetUpdateStamp()) : 0;
}

int CLumora3DScene::Attach3DScene(const char16_t* pszPath)
{
    Enter(220, Text(pszPath));
    if (!m_pRoot) return 0;
    std::unique_ptr<CVyr3DScene> pTemp(MakeRoot());
    if (!pTemp) return 0;
    // Models of the attached file are not the caller's to pool.
    pTemp->SetImportPool(nullptr);
    int nResult = 0;
    try {
        CChunkCtrl stream;
        if (!stream.OpenFile(Text(pszPath), CFile::modeRead)) return 0;
        bool bRoot = false;
        nResult = LoadScene(stream, pTemp.get(), false, &bRoot);
        if (nResult) {
            for (int i = 0; i < CVyr3DScene::kLayerCount; ++i) {
                CVyr3DLayer* pFrom = pTemp->GetLayer(i, 0, 0);
                CVyr3DLayer* pTo = m_pRoot->GetLayer(i, 0, 0);
                if (!pFrom || !pTo) continue;
                // Each moved object and everything below it get new ids, so
                // nothing attached shares an id with the scene's objects.
                while (pFrom->GetChildrenNum() > 0) {
                    CVyr3DObject* pChild = pFrom->GetChildObject(0);
                    if (!pTo->AttachChild(pChild, 1)) {
                        nResult = 0;
                        break;
                    }
                }
                if (!nResult) break;
            }
        }
        stream.Close();
        if (bRoot && InfoLogOn())
            Lm3dInfLog().Printf(u"\n######Attach3DScene%s######\n%s\n\n\n\n", Text(pszPath),
                                DumpOf(pTemp.get()).GetString());
    } catch (CFileException* e) {
        e->Delete();
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return nResult;
}

int CLumora3DScene::GetSceneText(char16_t* pszDst, size_t nSize)
{
    if (!m_pRoot || !pszDst || nSize == 0) return 0;
    const CString strDump = DumpOf(m_pRoot);
    size_t n = std::min(static_cast<size_t>(strDump.GetLength()), nSize - 1);
    // A cut never leaves half of a surrogate pair.
    if (n > 0 && n < static_cast<size_t>(strDump.GetLength())) {
        const char16_t c = strDump.GetString()[n - 1];
        if (c >= 0xD800 && c < 0xDC00) --n;
    }
    std::memcpy(pszDst, strDump.GetString(), n * sizeof(char16_t));
    pszDst[n] = 0;
    return 1;
}

int CLumora3DScene::SaveSceneText(const char16_t* pszPath)
{
    if (!m_pRoot || !pszPath || !*pszPath) return 0;
    try {
        std::unique_ptr<char16_t[]> pText(new char16_t[kSceneTextUnits]);
        GetSceneText(pText.get(), kSceneTextUnits);
        std::unique_ptr<char[]> pAnsi(AllocAnsiFromWide(pText.get()));
        if (!pAnsi) return 0;
        return kw::SafeWriteFile(CString(pszPath), pAnsi.get(), std::strlen(pAnsi.get())) == CFileException::none ? 1
                                                                                                               : 0;
    } catch (const std::bad_alloc&) {
    }
    return 0;
}
