/*
 * Request filters calls by looking at the root and the busy flag without the lock; func then runs
 * on the worker thread and holds the lock for its whole loop.
 */
#include "scene3d/Lumora3DRender2/Vyr3DR2_TextureStreaming.h"

#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"

CVyr3DR2_SceneCtrl_Entry::CTextureStreaming::CTextureStreaming() : CBuffering(0) {}

CVyr3DR2_SceneCtrl_Entry::CTextureStreaming::~CTextureStreaming()
{
    // A running job finishes before the lock and the root go.
    Close();
}

void CVyr3DR2_SceneCtrl_Entry::CTextureStreaming::Request()
{
    if (!m_pRoot.load() || m_bStreamingBusy.load()) return;
    CBuffering::Request();
}

int CVyr3DR2_SceneCtrl_Entry::CTextureStreaming::func()
{
    m_bStreamingBusy = 1;
    m_lock.Lock();
    // The root is read again here because it may have been cleared since Request looked at it.
    if (CVyr3DScene* pRoot = m_pRoot.load())
        for (int i = 0; i < kTries; ++i) {
            m_nSteps.fetch_add(1);
            if (pRoot->StreamTextures(0)) break;
        }
    m_lock.Unlock();
    m_bStreamingBusy = 0;
    return 1;
}
