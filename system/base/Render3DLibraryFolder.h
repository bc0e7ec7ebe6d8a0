#pragma once
// The output renderer of a library loaded into a host (a plug-in): it
// carries the render library beside itself, not beside the host's program.

#include "platform/CString.h"
#include "scene3d/Lumora3DRender/Lumora3DRender.h"

// KwCreateOutputRenderer (Render3DService.h) with the render library looked
// for in strFolder instead of the program's folder, under the same rules:
// only while no caller installed entry points, and never when the outputs
// are kept on the software renderer.
CLumora3DRender* KwCreateOutputRenderer(const RenderCreateInfo* pParam, const CString& strFolder);
// The same for work of a known kind (KwRendererWork), which the choice
// "auto" weighs.
CLumora3DRender* KwCreateOutputRenderer(const RenderCreateInfo* pParam, const CString& strFolder, int nWork);
