/*
 * Gives a host C entry points to make and delete the renderer, keep a GL error ring and read video
 * memory figures. Making and releasing a renderer frame its life in the log. The rest forwards in
 * one step to the objects behind RenGlErrorRing() and RenVideoMemory(), so those calls take no
 * renderer.
 */
#include "scene3d/Lumora3DRender/Lumora3DRenderExports.h"

#include <string>

#include "scene3d/Lumora3DCommon/GlErrorList.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DRender/RenderModule.h"
#include "scene3d/Lumora3DRender/Vyr3DRender.h"

namespace {

// CR LF, 111 stars, CR LF: the frame of every renderer's life in the log.
const std::u16string& Stars()
{
    static const std::u16string s(111, u'*');
    return s;
}

} // namespace

extern "C" {

CLumora3DRender* CreateLumora3DRender(const RenderCreateInfo* pParam)
{
    RenFnc((u"\r\n" + Stars() + u"\r\nStart!!\r\n").c_str());
    RenFnc(u"CreateLumora3DRender()");
    try {
        return new CVyr3DRender(pParam);
    } catch (...) {
        // Nothing crosses the export: a renderer that cannot be made is null.
        RenDbgLog().PutLine(u"CreateLumora3DRender(): the renderer cannot be made");
        return nullptr;
    }
}

int ReleaseLumora3DRender(CLumora3DRender* pRender)
{
    // Deleting before the closing lines keeps anything the destructor logs inside the frame.
    delete pRender;
    RenFnc(u"ReleaseLumora3DRender()");
    RenFnc((u"\r\nEnd!!\r\n" + Stars() + u"\r\n").c_str());
    return 1;
}

void Ren_OpenGL_SetGlErrorList(unsigned* pCodes, int nCapacity) { RenGlErrorRing().SetCodes(pCodes, nCapacity); }
void Ren_OpenGL_InitGlError() { RenGlErrorRing().Init(); }
int Ren_OpenGL_CheckGlError(int nCode) { return RenGlErrorRing().Check(nCode); }
int Ren_OpenGL_GetGlErrorList(int nIndex) { return RenGlErrorRing().GetAt(nIndex); }
int Ren_OpenGL_GetGlErrorCount() { return RenGlErrorRing().GetCount(); }
int Ren_OpenGL_GetGlErrorRealCount() { return RenGlErrorRing().GetRealCount(); }

// Each figure is a separate load, so three calls in a row need not give one consistent set.
int GetVram_DedicatedVidmemKb() { return RenVideoMemory().nDedicated.load(); }
int GetVram_TotalAvailableMemKb() { return RenVideoMemory().nTotalAvailable.load(); }
int GetVram_AvailableMemKb() { return RenVideoMemory().nAvailable.load(); }

} // extern "C"
