/*
 * Ties the image-file libraries to one static object, whose constructor loads them and whose
 * destructor unloads them.
 */
#include "raster/KWDrawWApp.h"

#include "raster/ImgFileLT.h"

CKWDrawWApp::CKWDrawWApp() { InitInstance(); }

CKWDrawWApp::~CKWDrawWApp() { ExitInstance(); }

BOOL CKWDrawWApp::InitInstance()
{
    CImgFileLT::LoadLibraries();
    return TRUE;
}

int CKWDrawWApp::ExitInstance()
{
    CImgFileLT::UnloadLibraries();
    return 0;
}

namespace {
CKWDrawWApp theApp;
}  // namespace
