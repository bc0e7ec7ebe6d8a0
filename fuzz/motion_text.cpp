// Motion texts through the motion loader's memory form, as the drawing
// engine hands it the motions stored in its records. Whatever loads is
// applied to a small object tree (a group with a group, two meshes and a
// plain object) with its children, and the tree writes its motion again.

#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/CodePage.h"
#include "scene3d/Lumora3DCommon/Lumora3DMotionLoder.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/MotionPack.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"

namespace {

CVyr3DObject* Add(CVyr3DObject* p, const char16_t* pszType)
{
    CVyr3DObject* pChild = p->CreateChild(u"Object_Plain", 0);
    pChild->SetTypeName(pszType);
    return pChild;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    CLumora3DMotionLoder* pLoder = CreateLumora3DMotionLoder();
    if (!pLoder) return 0;
    pLoder->LoadFile(pData, cb);
    pLoder->GetVersion();
    if (CLumora3DMotionPack* pPack = pLoder->GetMotionPack()) {
        for (int32_t i = 0; i < pPack->GetObjectCount(); ++i) pPack->GetObject(i);
        pPack->GetObjectKind();
        CVyr3DObject root;
        root.SetTypeName(u"Object_Plain_Group");
        Add(Add(&root, u"Object_Plain_Group"), u"Object_Plain_Mesh");
        Add(&root, u"Object_Plain_Mesh");
        Add(&root, u"Object_Plain");
        root.AttachMotion(dynamic_cast<FilePackBase*>(pPack), 1);
        root.SetTime(3.0f, 1);
        static const std::u16string s_path = kw::Utf8ToUtf16(kwfuzz::Folder() + "/motion.txt");
        root.PutMotionText(s_path.c_str(), 1, 1);
    }
    ReleaseLumora3DMotionLoder(pLoder);
    return 0;
}
