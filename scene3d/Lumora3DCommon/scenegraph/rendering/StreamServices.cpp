#include "scene3d/Lumora3DCommon/scenegraph/rendering/StreamServices.h"

#include <mutex>

#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureSource.h"

namespace {

std::mutex s_csMaker;
LM3D_MOVIE_TEX_MAKER s_maker {};

bool IsFileKind(const StreamRequest* pRequest)
{
    if (!pRequest || !pRequest->pInfo || !pRequest->pData) return false;
    const int nKind = pRequest->pInfo->nDataKind;
    return nKind == kTexKindFile || nKind == kTexKindPattern || nKind == kTexKindFileList;
}

} // namespace

void SetMovieTexMaker(const LM3D_MOVIE_TEX_MAKER* pMaker)
{
    std::lock_guard lock(s_csMaker);
    s_maker = pMaker ? *pMaker : LM3D_MOVIE_TEX_MAKER {};
}

LM3D_MOVIE_TEX_MAKER GetMovieTexMaker()
{
    std::lock_guard lock(s_csMaker);
    return s_maker;
}

int StartStreamSetTexture_Helper(StreamRequest* pRequest, int)
{
    return IsFileKind(pRequest) ? 0 : 1;
}

int RunStreamSetTexture_Helper(StreamRequest* pRequest, int)
{
    return IsFileKind(pRequest) ? 0 : 1;
}

int CStreamingTextureBuffer::BindFrame(CStreamingTextureBuffer*, std::mutex*, int, int, GLenum)
{
    return 0;
}
