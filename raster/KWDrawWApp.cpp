#include "raster/KWDrawWApp.h"

CKWDrawWApp::CKWDrawWApp() { InitInstance(); }

CKWDrawWApp::~CKWDrawWApp() { ExitInstance(); }

// The imaging kit adapter (CImgFileLT::LoadLibraries / UnloadLibraries)
// belongs in these two.
BOOL CKWDrawWApp::InitInstance() { return TRUE; }

int CKWDrawWApp::ExitInstance() { return 0; }

namespace {
CKWDrawWApp theApp;
}  // namespace
