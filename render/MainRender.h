#pragma once
// CMainRender: the library's one caption 3D renderer, shared by every open
// caption. Every caller holds the library lock while it calls in; the
// object has no lock and no thread of its own.
//
// This form keeps the snapshot pool size, the two hidden windows and the
// settings the start hands it, and makes no renderer yet: Initialize3D
// marks the 3D side ready and answers 3 (the renderer cannot be created),
// the scene operations answer as with no scene.

#include <cstdint>

struct HWND__;
using HWND = HWND__*;
class CQvoObject;

class CMainRender {
public:
    CMainRender() = default;
    CMainRender(const CMainRender&) = delete;
    CMainRender& operator=(const CMainRender&) = delete;

    // The library start, with the bounded BuffMax setting; takes the
    // library's windows and manual-take setting. 0.
    int Initialize(int64_t nCount);
    // 0, or 3 when the renderer cannot be created; 3D ready is 1 either
    // way and no later call retries.
    int Initialize3D();
    // The library end: the renderer released, 3D ready 0. 0.
    int Finalize();
    // Before a caption object goes: forgets its scenes. 0; 1 for null.
    int DeleteScene(CQvoObject* pQvo);
    // The number of motion steps of the caption's in-effect, or -1.
    int CalcInEffect(CQvoObject* pQvo);

    int64_t m_nSnapshotCount = 100;
    HWND m_hMainWnd = nullptr;
    HWND m_hCaptureWnd = nullptr;
    int m_bInit3D = 0;
    int m_bTrace = 0;
    int m_bManualTake = 0;
    int m_nNtscFlag = 0;
    int m_nNtscRgb100 = 255;
    int m_nNtscRgb0 = 0;
    int m_nNtscUplevel = 130;
    int m_nNtscLolevel = -40;
};
