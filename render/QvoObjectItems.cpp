// The files a caption's items name: pictures, movies, sounds, 3D models
// and scenes, animation pictures, effect files. A still or movie the
// library writes must not replace one of them while the caption is open.

#include "render/QvoObject.h"

#include "engine/layers/Layer.h"
#include "engine/objects/CptDraw3D.h"
#include "engine/objects/CptDrawAfterEffects.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawContImage.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawLogo.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/objects/CptDrawPicture.h"

namespace {

void AddPath(std::vector<CString>& files, const CString& strPath)
{
    if (!strPath.IsEmpty()) files.push_back(strPath);
}

// A record's text field, which a file from elsewhere may leave unended.
template <size_t N>
CString FieldText(const char16_t (&field)[N])
{
    size_t n = 0;
    while (n < N && field[n] != 0) ++n;
    return CString(field, static_cast<int>(n));
}

// Groups are walked below their members, depth-first; a group nests at
// most as deep as its file did.
void AddObjectFiles(std::vector<CString>& files, const CCptDrawObject* pObject, int nDepth = 0)
{
    if (pObject == nullptr || nDepth > 64) return;
    if (auto* p = dynamic_cast<const CCptDrawPicture*>(pObject)) {
        AddPath(files, p->GetFilePath());
    } else if (auto* p = dynamic_cast<const CCptDrawMovie*>(pObject)) {
        AddPath(files, p->GetMoviePath());
    } else if (auto* p = dynamic_cast<const CCptDrawMovie2*>(pObject)) {
        AddPath(files, p->GetMoviePath());
    } else if (auto* p = dynamic_cast<const CCptDraw3D*>(pObject)) {
        AddPath(files, p->GetModelPath());
    } else if (auto* p = dynamic_cast<const CCptDrawAnime*>(pObject)) {
        AddPath(files, p->GetFilePath());
    } else if (auto* p = dynamic_cast<const CCptDrawLogo*>(pObject)) {
        AddPath(files, p->GetLogoPath());
    } else if (auto* p = dynamic_cast<const CCptDrawAfterEffects*>(pObject)) {
        AddPath(files, p->GetAeImagePath());
        AddPath(files, p->GetAeAepPath());
    } else if (auto* p = dynamic_cast<const CCptDrawContImage*>(pObject)) {
        for (int i = 0; i < p->GetFileListSize(); ++i) AddPath(files, p->GetFileListData(i));
    } else if (auto* p = dynamic_cast<const CCptDrawGroup*>(pObject)) {
        for (int i = 0; i < p->GetObjectCnt(); ++i) AddObjectFiles(files, p->GetObjectW(i), nDepth + 1);
    }
}

} // namespace

void CQvoObject::CollectItemFiles(const std::vector<CString>& resolved, const CString& strFolder)
{
    // What the draw file's reader resolved covers the items whose paths
    // it reads relative to the caption (fills' textures, motion files);
    // the walk below covers those it reads as they stand.
    m_itemFiles = resolved;
    for (int i = 0; i < m_document.GetLayerCount(); ++i) {
        CLayer* pLayer = m_document.GetLayer(i);
        if (pLayer == nullptr) continue;
        for (const auto* pObjects : {&pLayer->GetObjectsArray(), &pLayer->GetAnimeArray(),
                                     &pLayer->GetSlideInArray(), &pLayer->GetSlideOutArray()})
            for (const CCptDrawObject* pObject : *pObjects) AddObjectFiles(m_itemFiles, pObject);
        for (int n = 0; n < CLayer::SOUND_MAX; ++n) AddPath(m_itemFiles, pLayer->Get3DSoundPath(n));
        AddPath(m_itemFiles, pLayer->GetInEffect2dv());
        AddPath(m_itemFiles, pLayer->GetInEffect3dv());
        AddPath(m_itemFiles, pLayer->GetOutEffect2dv());
        AddPath(m_itemFiles, pLayer->GetOutEffect3dv());
    }
    // A scene-store item names its movie, its animation pictures and its
    // main picture, the last as a name inside its own folder.
    AddPath(m_itemFiles, FieldText(m_movieInfo.MoviePath));
    for (int i = 0; i < m_nAnimeCount && i < kMaxRecords; ++i) AddPath(m_itemFiles, FieldText(m_animeInfo[i].FilePath));
    if (m_eventInfo.FileName[0] != 0) AddPath(m_itemFiles, strFolder + FieldText(m_eventInfo.FileName));
}
