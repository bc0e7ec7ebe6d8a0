// The scene store's 3D captions played on the held render channel: frame
// and take counts, the extended-3D motion and the pre-rendered movie.

#include "engine/scenestore/QvsFile.h"

int CQvsFile::Calc3DLayer(int& nFrames, int& nTakes, int& nLoop)
{
    nFrames = 1;
    nTakes = 1;
    nLoop = 0;
    return 0;
}

void CQvsFile::AttachEx3D(CLayer*, CLumora3DCommon*, int&) {}

int CQvsFile::PreRender3DCapto(CLayer*, const CString&) { return 0; }

int CQvsFile::Make3DScneMovieFile(const CString&, int) { return 0; }
