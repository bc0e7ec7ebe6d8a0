// Scene files "-LUMORA3DFILE-" as the scene object reads them: the bytes
// as a memory image through Load3DSceneFromMemFile (header, root record
// and the whole tree below it), whatever was read dumped as text and saved
// again; a tree that loaded whole saves an image that loads again and
// settles on its bytes after one more cycle. The same bytes as a file are
// asked for their stamp and attached into a scene with layers 0 to 7,
// whose image must load again. What loaded is played: every position,
// rotation and size channel asked for its first frames and its middle.

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/MemFile.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/KeyFrameArray.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"

namespace {

std::string Image(CLumora3DScene& scene)
{
    CMemFile* pFile = scene.SaveToMemFile();
    if (!pFile) __builtin_trap();
    const UINT n = static_cast<UINT>(pFile->GetLength());
    std::string bytes(n, '\0');
    pFile->Read(bytes.data(), n);
    scene.DeleteMemFile(pFile);
    return bytes;
}

// The first frames and the middle of every channel of the objects'
// position, rotation and size motions, as playing the scene asks them.
void PlayMotions(CVyr3DObject* pObject, int nDepth)
{
    if (!pObject || nDepth > 64) return;
    for (CMotion* pMotion : {static_cast<CMotion*>(&pObject->GetPostureMotion()),
                             static_cast<CMotion*>(&pObject->GetRotateMotion()),
                             static_cast<CMotion*>(&pObject->GetSizeMotion())}) {
        for (int32_t c = 0; CKeyFrameArray* pChannel = pMotion->GetChannel(c); ++c) {
            const float fLast = static_cast<float>(pChannel->GetLastKeyTime(0));
            for (float t : {0.0f, 1.0f, 2.0f, fLast / 2, fLast}) pChannel->GetValue(t, 1);
        }
    }
    for (int32_t i = 0; i < pObject->GetChildrenNum(); ++i) PlayMotions(pObject->GetChildObject(i), nDepth + 1);
}

void Play(CLumora3DScene& scene)
{
    CVyr3DScene* pRoot = scene.GetRoot();
    if (!pRoot) return;
    for (int i = 0; i < CVyr3DScene::kLayerCount; ++i) PlayMotions(pRoot->GetLayer(i, 0, 0), 0);
}

int Load(CLumora3DScene& scene, const std::string& bytes)
{
    CMemFile file(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    return scene.Load3DSceneFromMemFile(&file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    // Scene objects are costly to make (their error recorder): one each
    // for the whole run, every load replacing the root.
    static CLumora3DScene reader(1);
    static CLumora3DScene again(1);
    static CLumora3DScene target(1);

    CMemFile file(pData, static_cast<UINT>(cb));
    const int nLoaded = reader.Load3DSceneFromMemFile(&file);
    Play(reader);
    std::vector<char16_t> text(4096);
    reader.GetSceneText(text.data(), text.size());
    reader.GetSceneUpdateStamp();
    std::string saved = Image(reader);
    if (nLoaded) {
        std::string previous;
        for (int nCycle = 0; nCycle < 2; ++nCycle) {
            if (!Load(again, saved)) __builtin_trap();
            previous.swap(saved);
            saved = Image(again);
        }
        if (saved != previous) __builtin_trap();
    } else {
        Load(again, saved);
    }

    const CString strPath = kwfuzz::WriteInputWide("scene.l3d", pData, cb);
    target.ReadSceneFileStamp(strPath.GetString());
    target.MakeNewScene();
    for (int i = 0; i < 8; ++i) target.AddObject(target.GetLayer(i), u"Object_Plain_Group", u"g");
    target.Attach3DScene(strPath.GetString());
    if (!Load(again, Image(target))) __builtin_trap();
    // A run that ends holding more than it found makes libFuzzer run it
    // again and scan the heap for leaks: the trees go with the run.
    reader.Remove3DScene();
    again.Remove3DScene();
    target.Remove3DScene();
    return 0;
}
