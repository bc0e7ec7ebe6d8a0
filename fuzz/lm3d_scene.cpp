// Scene files "-LUMORA3DFILE-" as the scene object reads them: the bytes
// as a memory image through Load3DSceneFromMemFile (header, root record
// and the whole tree below it), whatever was read dumped as text and saved
// again; a tree that loaded whole saves an image that loads again and
// settles on its bytes after one more cycle. The same bytes as a file are
// asked for their stamp and attached into a scene with layers 0 to 7,
// whose image must load again.

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/MemFile.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"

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
    return 0;
}
