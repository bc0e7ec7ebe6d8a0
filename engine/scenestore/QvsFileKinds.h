#pragma once
// Shared by the save pipeline and the writers by caption kind; not part of
// the scene writer's public face.

#include <vector>

#include "platform/CString.h"

class CQvsFile;
class CLayer;
class CCptDrawObject;
struct VYR_EVENT_INFO_W;

namespace kw_qvs {

// A file of the scene's own set that each save removes before it writes
// (DeleteQvsFiles), compared without regard to case.
bool IsSceneFileName(const CString& strFile, const CString& strScene);

// The anime frames and slide pieces of a layer that the playout side can
// show; the reasons for the others are not used by a save.
struct SAFE_ARRAYS {
    SAFE_ARRAYS(CQvsFile& qvs, CLayer* pLayer);
    std::vector<CCptDrawObject*> slideIn, slideOut, anime;
};

// The caption picture's ending by canvas format: "-SD.TGA" ... ".TGA".
const char16_t* PictureSuffix(int nCode);
// At most the field's 40 characters, without a terminator when full.
void PutFileName(VYR_EVENT_INFO_W& record, const CString& strName);
// The ending of a one-layer caption's main file, first matching kind wins.
CString MainSuffix(CLayer* pLayer, const SAFE_ARRAYS& safe, int nCode);
// The same for a layer of a layer-step caption, in upper case.
CString LayerSuffix(CLayer* pLayer, const SAFE_ARRAYS& safe, int nCode);

// A 3D layer's scene file B + ".lm3d"; nIn gets its in value. 0 without a
// 3D scene object.
int Save3DLayerFiles(CQvsFile& qvs, const CString& strBase, CLayer* pLayer, int& nIn);
// Renders a pre-rendered 3D caption to its movie path + ".wrk2" and
// answers the movie path, or empty when it could not be rendered. Called
// inside the pre-render lock.
CString PreRenderForSave(CQvsFile& qvs, const CString& strFolder, const CString& strName);

} // namespace kw_qvs
