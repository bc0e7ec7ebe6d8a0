// Model files through the display tree, as a model's first user makes it:
// the file loaded (first byte even: COLLADA, odd: FBX), its tree, lists,
// frames, camera and lights made in an off-screen GL context, updated at
// frames in and past the animation through its own camera, drawn, picked,
// its box taken, and freed.

#include <GL/gl.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>


#include "fuzz/FuzzSupport.h"
#include "platform/CodePage.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/import/FBXData.h"
#include "scene3d/Lumora3DCommon/import/ModelScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"

// Some sources of a few kB keep Debian's Assimp growing arrays until the
// helper's 10 s limit, which is also the fuzzing bound of an input: here
// the helper is ended after 2 s, so such a file is refused as the system
// refuses it, and its cost does not pass for a time-out of the target.
// The library's folder is the process's own too: a refused model is
// logged, and its log folder, made beside the built library, would take
// every later run's logs.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Lm3dSetModelImportTimeoutForTest(2000);
    Lm3dSetModuleFolderForTest(kw::Utf8ToUtf16(kwfuzz::Folder()).c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 1) return 0;
    // Kept for the process: the GL platform's own tables end before a
    // static object's destructor would run.
    static CKwGLTestContext* const s_pGl = new CKwGLTestContext(32, 32);
    if (!s_pGl->IsValid()) return 0;
    // The process's own folder, removed when it ends.
    static const std::filesystem::path s_dir = kwfuzz::Folder();
    const std::filesystem::path model = s_dir / ((pData[0] & 1) ? "m.fbx" : "m.dae");
    std::filesystem::remove(model.string() + ".bin.fbx");
    std::ofstream(model, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(pData + 1), cb - 1);

    CFBXData data(nullptr);
    if (data.Load(kw::Utf8ToUtf16(model.string()).c_str()) != 1) return 0;
    if (data.MakeMesh(nullptr, 0, pData[0] & 2, nullptr, 0) == 1) {
        const FBX_DRAW_PARAM param {1, 1, 1, 0, 0, 0, nullptr};
        for (const float fFrame : {-1.0f, 0.0f, 7.5f, data.GetFrameLength() + 10.0f}) {
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            data.UpdateFrame(0, fFrame, 1, 1);
            data.Draw(0, &param);
            data.Draw(1, &param);
        }
        GLuint names[64];
        glSelectBuffer(64, names);
        glRenderMode(GL_SELECT);
        data.DrawPick(&param);
        glRenderMode(GL_RENDER);
        float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0}, at[3];
        data.GetBoundingBox(lo, hi, 1);
        data.GetFirstChildPosition(at);
        data.DestroyMesh();
    }
    while (glGetError() != GL_NO_ERROR) {}
    data.Release();
    return 0;
}
