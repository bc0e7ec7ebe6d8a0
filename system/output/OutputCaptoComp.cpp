// The caption output object's 3D and composite captions: a stored 3D scene
// with the files it uses, and a caption joined from two others.

#include "system/output/OutputCapto.h"

using namespace ovrin::plumo;

int64_t COutputCapto::Load3DCapto()
{
    return UNIMPLEMENTED;
}

int64_t COutputCapto::LoadCompCapto()
{
    return UNIMPLEMENTED;
}

int64_t COutputCapto::Make3DScene(const char16_t*)
{
    return UNIMPLEMENTED;
}

bool COutputCapto::CheckEmbPath()
{
    return false;
}

bool COutputCapto::ReplacePreRenderFile()
{
    return false;
}

int64_t COutputCapto::MakeCompSubScene(const char16_t*, CKWFrameBuffer*, int)
{
    return UNIMPLEMENTED;
}

int64_t COutputCapto::MakeCompScene(const VYR_COMP_INFO*, CKWFrameBuffer*)
{
    return UNIMPLEMENTED;
}
