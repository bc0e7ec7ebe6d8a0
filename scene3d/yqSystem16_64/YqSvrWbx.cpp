// The customer transition mode's slots. Until that mode is in place each
// gives its nothing-done answer, and there are no clip mappings to close.
#include "scene3d/yqSystem16_64/YqSvrCtrl.h"

void yqWbxCloseClipMappings() {}

int CyqSvrCtrl::WbxInitialize(intptr_t, const char* const*) { return 0; }
int CyqSvrCtrl::WbxBeginNext(CqglScene*) { return 0; }
int CyqSvrCtrl::WbxEndNext() { return 0; }
int CyqSvrCtrl::WbxSetTransition(int, int, int, int, int, int, int, int) { return 0; }
int CyqSvrCtrl::WbxSetTransitionDefault(int, int, int, int, int, int, int) { return 0; }
int CyqSvrCtrl::WbxPlayTransition() { return 0; }
int CyqSvrCtrl::WbxGetTransitionStatus() { return 0; }
int CyqSvrCtrl::WbxGetTransitionCount() { return 0; }
CqglScene* CyqSvrCtrl::WbxGetTransitionScene(int) { return nullptr; }
int CyqSvrCtrl::WbxBindVideo(int, int) { return 0; }
int CyqSvrCtrl::WbxAddBindVideo(int, int, int) { return 0; }
int CyqSvrCtrl::WbxAssignVideoByName(int, const char*, int) { return 0; }
int CyqSvrCtrl::WbxAssignVideo(int, int, int) { return 0; }
int CyqSvrCtrl::WbxSetMappedClip(int, const char*, int) { return 0; }
int CyqSvrCtrl::WbxDeleteMappedClip(int) { return 0; }
