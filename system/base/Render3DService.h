#pragma once
// The 3D render library as the system library and the engine see it: the
// renderer interface (the library's own header, included here), its
// factory pair, its GL error ring and memory figures. The render library installs its entry points with
// KwSetLumora3DRenderLibrary when it is loaded; until then
// CreateLumora3DRender gives null and callers work without 3D. The output
// interfaces create theirs through KwCreateOutputRenderer, which falls
// back to the software renderer.
//
// One renderer serves four channels; nearly every operation acts on the
// current target channel (ChangeCurrentTargetChannel). The defaults of
// the virtual operations answer as a channel without a displayed scene.

#include <string>

#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "scene3d/Lumora3DRender/Lumora3DRender.h"

// Hands the renderer's finished frames to a board front: type 0 to board
// output 0, types 1 and 3 to output 2; anything else, or no front, does
// nothing. The caller keeps ownership of the front.
class CTR57Simple {
public:
    CTR57Simple() = default;
    explicit CTR57Simple(CKwVac* pOutput) : m_pOutput(pOutput) {}
    virtual ~CTR57Simple() = default;
    int Initialize() { return 1; }
    void Finalize() {}
    void Output(int nType, void* const* ppBuffers);
    // The board output a frame type goes to: 0 for type 0, 2 for types 1
    // and 3, -1 for every other type.
    static int BoardOutputOf(int nType);

    CKwVac* m_pOutput = nullptr;
};

// How Output reaches the board front's SetImageBuffer(output, buffers).
// The system library's output layer installs, when it is loaded, the
// default forwarder (buffer 0, or for output 2 with a second buffer the
// address of the plane pair); a sink set here replaces it and null puts the default back.
// Without a default, frames are dropped.
using PFN_KwVacSetImageBuffer = void (*)(CKwVac* pFront, int nOutput, void* const* ppBuffers);
void KwSetTR57ImageSink(PFN_KwVacSetImageBuffer pfnSink);
void KwSetTR57DefaultImageSink(PFN_KwVacSetImageBuffer pfnSink);
PFN_KwVacSetImageBuffer KwGetTR57DefaultImageSink();

using PFN_CreateLumora3DRender = CLumora3DRender* (*)(const RenderCreateInfo* pParam);
using PFN_ReleaseLumora3DRender = int (*)(CLumora3DRender* pRender);

// Null when no render library is installed or it refused.
CLumora3DRender* CreateLumora3DRender(const RenderCreateInfo* pParam);
// Releases a renderer of either factory; null is accepted. 1.
int ReleaseLumora3DRender(CLumora3DRender* pRender);

// The renderer of an output interface: the render library's, unless the
// outputs are kept on the software renderer (KwKeepOutputsOnSoftRenderer)
// or the setting Output/Renderer (registry key "Software\OVRIN\Output",
// value "Renderer") is "soft"; then the software renderer, when one is
// registered. Null when neither exists. While no caller has installed
// entry points (KwSetLumora3DRenderLibrary, null ones included), the
// render library is loaded from the program's folder first; entry points
// a caller installed stay the outputs' even when the library is loaded
// later for the engine.
//
// The setting absent (or "auto", or any other value) is the choice
// "auto": work its maker declares flat 2D (KwRendererWork2D) goes to the
// software renderer when the GL the loaded library would get is a
// software rasteriser (KwIsSoftwareRasteriser), since that GL draws a
// wipe at a few frames a second where the software path draws hundreds.
// Work that may hold 3D stays with the library. The library's own file
// name ("libLumora3DRender.so") forces the library. Which renderer serves
// and why is logged once per reason.
CLumora3DRender* KwCreateOutputRenderer(const RenderCreateInfo* pParam);

// What a renderer's maker knows of the work it will be given.
enum KwRendererWork : int {
    KwRendererWorkAny = 0,   // captions of any kind, 3D included
    KwRendererWork2D = 1,    // flat pictures and the effects the software path draws as GL does
    KwRendererWork3D = 2,    // a 3D scene, a 3D object or an effect only GL draws
};

// Whether the GL_RENDERER string names a software rasteriser (Mesa's
// llvmpipe, softpipe or swrast, in any case); null stands for no GL device.
bool KwIsSoftwareRasteriser(const char* pszGlRenderer);

// Output/Renderer of the operator's store (registry key
// "Software\OVRIN\Output", value "Renderer"); false when absent or not a
// string.
bool KwReadOutputRendererSetting(std::u16string& strValue);

// The choice itself. pszSetting: Output/Renderer, null when absent;
// pszGlRenderer: the GL's GL_RENDERER, null when no GL device opens.
// True for the software renderer; *pstrWhy (may be null) says why.
bool KwChooseSoftOutputRenderer(const char16_t* pszSetting, const char* pszGlRenderer, int nWork,
                                CString* pstrWhy);

// GL_RENDERER of this process's GL, asked once on a thread of its own (so
// no caller's current context changes); empty when no GL device opens.
const std::string& KwGLRendererName();

// Whether the software factory made the renderer.
bool KwIsSoftOutputRenderer(const CLumora3DRender* pRender);
// Registers the software renderer's factory (null removes it). Its
// renderers are deleted through their virtual destructor.
void KwSetSoftOutputRenderer(PFN_CreateLumora3DRender pfnCreate);
// Whether the outputs keep the software renderer although a render
// library is installed (false until set). A library that cannot draw an
// output's frames yet serves only the engine's own 3D engine; an output
// given it would show nothing.
void KwKeepOutputsOnSoftRenderer(bool bKeep);

// The process-wide ring of GL error codes that the renderers and the 3D
// scene library record into: 1024 codes, a count of all codes recorded
// and the last code overwritten.
void Ren_OpenGL_SetGlErrorList(unsigned int* pCodes, int nCapacity);
void Ren_OpenGL_InitGlError();
int Ren_OpenGL_CheckGlError(int nCode);
// Kept code nIndex, oldest first once the ring has wrapped.
int Ren_OpenGL_GetGlErrorList(int nIndex);
// The kept codes: min(count, capacity).
int Ren_OpenGL_GetGlErrorCount();
// Every code recorded since the last clear.
int Ren_OpenGL_GetGlErrorRealCount();
// Records one code, as the render core does after GL work.
void Ren_OpenGL_AddGlError(unsigned int nCode);

// Video memory in KiB as the render thread measured it; 0 without a
// measurement (no GL device, no memory extension, or no render library).
int GetVram_DedicatedVidmemKb();
int GetVram_TotalAvailableMemKb();
int GetVram_AvailableMemKb();

// Installs the render library's entry points (null, null removes them).
void KwSetLumora3DRenderLibrary(PFN_CreateLumora3DRender pfnCreate, PFN_ReleaseLumora3DRender pfnRelease);
// Loads libLumora3DRender.so from the folder and installs its entry
// points, its ring and memory extras and hands it the board calls. Tried
// once per process (later calls answer the first one's result, whatever
// their folder); a missing library or entry is one line in the log.
bool KwLoadLumora3DRenderLibrary(const CString& strFolder);

// The render library's own ring and memory figures. Once installed, the
// ring functions and memory queries above answer the library's; an entry
// left null keeps this library's own ring or the zero answer. Null for
// the whole record removes them.
struct LUMORA3D_RENDER_EXTRAS {
    void (*pfnSetGlErrorList)(unsigned int* pCodes, int nCapacity);
    void (*pfnInitGlError)();
    int (*pfnCheckGlError)(int nCode);
    int (*pfnGetGlErrorList)(int nIndex);
    int (*pfnGetGlErrorCount)();
    int (*pfnGetGlErrorRealCount)();
    int (*pfnDedicatedVidmemKb)();
    int (*pfnTotalAvailableMemKb)();
    int (*pfnAvailableMemKb)();
};
void KwSetLumora3DRenderExtras(const LUMORA3D_RENDER_EXTRAS* pExtras);
