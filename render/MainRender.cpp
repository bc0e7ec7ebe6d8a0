#include "render/MainRender.h"

#include "render/VyrRenderLibrary.h"

int CMainRender::Initialize(int64_t nCount)
{
    const CVyrRenderLibrary& lib = VyrRenderLibrary();
    m_hMainWnd = lib.m_hWnd1;
    m_hCaptureWnd = lib.m_hWnd2;
    m_bManualTake = lib.m_bManualTake;
    m_bInit3D = 0;
    m_bTrace = 1;
    m_nSnapshotCount = nCount;
    return 0;
}

int CMainRender::Initialize3D()
{
    m_bInit3D = 1;
    return 3;
}

int CMainRender::Finalize()
{
    m_bInit3D = 0;
    return 0;
}

int CMainRender::DeleteScene(CQvoObject* pQvo) { return pQvo == nullptr ? 1 : 0; }

int CMainRender::CalcInEffect(CQvoObject*) { return -1; }
