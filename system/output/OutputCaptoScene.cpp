// The caption output object's scene building: every 2D caption made into a
// scene of plain 2D-effect objects through the scene object.

#include "system/output/OutputCapto.h"

using namespace ovrin::plumo;

int64_t COutputCapto::LoadScrollCapto() { return UNIMPLEMENTED; }
int64_t COutputCapto::LoadZoomCapto() { return UNIMPLEMENTED; }
int64_t COutputCapto::LoadAnimeCapto() { return UNIMPLEMENTED; }
int64_t COutputCapto::LoadMovieCapto() { return UNIMPLEMENTED; }
int64_t COutputCapto::LoadDirect(const VYR_EVENT_INFO*, CKWFrameBuffer*, void*) { return UNIMPLEMENTED; }
int64_t COutputCapto::LoadFrameBuffer(CKWFrameBuffer*) { return UNIMPLEMENTED; }

int64_t COutputCapto::MakeStillImageScene(CKWFrameBuffer*, bool) { return UNIMPLEMENTED; }
int64_t COutputCapto::MakeImageScene(const VYR_EVENT_INFO*, bool, CKWFrameBuffer*, const VYR_SLIDE_INFO*, int)
{
    return UNIMPLEMENTED;
}
int64_t COutputCapto::MakeSlideIamgeScene(const VYR_EVENT_INFO*, CKWFrameBuffer*, const VYR_SLIDE_INFO*, int)
{
    return UNIMPLEMENTED;
}
int64_t COutputCapto::MakeEffectImageScene(const VYR_EVENT_INFO*, CKWFrameBuffer*) { return UNIMPLEMENTED; }
int64_t COutputCapto::MakeOutEffectImageScene(const VYR_EVENT_EFFECT*, CKWFrameBuffer*, const VYR_SLIDE_INFO*, int,
                                              bool)
{
    return UNIMPLEMENTED;
}
int64_t COutputCapto::MakeScrollScene(const VYR_SCROLL_INFO*, const char16_t*, CKWFrameBuffer*) { return UNIMPLEMENTED; }
int64_t COutputCapto::MakeZommScene(const VYR_ZOOM_INFO*, CKWFrameBuffer*) { return UNIMPLEMENTED; }
int64_t COutputCapto::MakeAnimeScene(const VYR_EVENT_INFO*, CKWFrameBuffer*, const VYR_SLIDE_INFO*, int,
                                     const VYR_ANIME_INFO*, int)
{
    return UNIMPLEMENTED;
}
int64_t COutputCapto::MakeMovieScene(const VYR_MOVIE_INFO_W*) { return UNIMPLEMENTED; }

int64_t COutputCapto::MakeStillFullImageObject(unsigned int, CKWFrameBuffer*, bool) { return UNIMPLEMENTED; }
int64_t COutputCapto::MakeSlideObject(unsigned int, CKWFrameBuffer*, const VYR_SLIDE_INFO*, int, bool)
{
    return UNIMPLEMENTED;
}
int64_t COutputCapto::MakeAllSlideObjects(unsigned int, CKWFrameBuffer*, CKWFrameBuffer*, const VYR_SLIDE_INFO*, int,
                                          bool)
{
    return UNIMPLEMENTED;
}
int64_t COutputCapto::MakeScrollObject(unsigned int, const VYR_SCROLL_INFO*, unsigned char**, int, int, int, int, int,
                                       int, int)
{
    return UNIMPLEMENTED;
}
int64_t COutputCapto::MakeOneScrollObject(unsigned int, const VYR_SCROLL_INFO*, const char16_t*, CKWFrameBuffer*)
{
    return UNIMPLEMENTED;
}
int64_t COutputCapto::MakeDivScrollObject(unsigned int, const VYR_SCROLL_INFO*, const char16_t*, CKWFrameBuffer*)
{
    return UNIMPLEMENTED;
}
int64_t COutputCapto::MakeZoomObject(unsigned int, const VYR_ZOOM_INFO*, CKWFrameBuffer*, bool) { return UNIMPLEMENTED; }
int64_t COutputCapto::MakeAnimeObject(unsigned int, const VYR_ANIME_INFO*, std::vector<REUSE_ANIME_BUFF>&,
                                      std::vector<UINT>&)
{
    return UNIMPLEMENTED;
}
int64_t COutputCapto::MakeAllAnimeObjects(unsigned int, unsigned int, const VYR_ANIME_INFO*, int, std::vector<UINT>&)
{
    return UNIMPLEMENTED;
}
COutputCapto::REUSE_ANIME_BUFF* COutputCapto::CheckReuseAnimeBuff(const VYR_ANIME_INFO*,
                                                                  std::vector<REUSE_ANIME_BUFF>&)
{
    return nullptr;
}
int64_t COutputCapto::CreateReuseAnimeBuff(const VYR_ANIME_INFO*, std::vector<REUSE_ANIME_BUFF>&, REUSE_ANIME_BUFF**)
{
    return UNIMPLEMENTED;
}
int64_t COutputCapto::MakeMovieObject(unsigned int, const VYR_MOVIE_INFO_W*, std::vector<UINT>&) { return UNIMPLEMENTED; }
int64_t COutputCapto::Make2DDveFullImageObject(unsigned int, const VYR_EVENT_EFFECT*, bool, CKWFrameBuffer*, bool)
{
    return UNIMPLEMENTED;
}
int64_t COutputCapto::MakeEffectFullImageObject(unsigned int, const VYR_EVENT_EFFECT*, CKWFrameBuffer*,
                                                CKWFrameBuffer*, bool, bool)
{
    return UNIMPLEMENTED;
}

unsigned char** COutputCapto::AllocTextureBuff(int, size_t) { return nullptr; }
void COutputCapto::FreeTextureBuff(unsigned char**, int) {}
CString COutputCapto::MakeScrollImagePath(const char16_t*, const char16_t*, int, bool) { return CString(); }
CString COutputCapto::MakeDivScrollImagePath(const char16_t*, const char16_t*, int, bool, int) { return CString(); }

CString COutputCapto::ParseCompPath(int nStore, int nCode) const
{
    return ParseCompPath(nullptr, m_strFolder.GetString(), m_strName.GetString(), nStore, nCode);
}
