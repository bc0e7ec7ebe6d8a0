#include "raster/KWDrawWApp.h"

CKWDrawWApp::CKWDrawWApp() { InitInstance(); }

CKWDrawWApp::~CKWDrawWApp() { ExitInstance(); }

// The imaging kit's libraries are loaded here once its adapter is part of
// the library.
BOOL CKWDrawWApp::InitInstance() { return TRUE; }

int CKWDrawWApp::ExitInstance() { return 0; }

namespace {
CKWDrawWApp theApp;
}  // namespace
