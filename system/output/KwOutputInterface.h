#pragma once
// The output interface as far as the composite-caption maker drives it:
// the 3D scene calls that build a composite scene and the placement of
// still pictures in the current scene. Every member answers failure (or
// does nothing) until the outputs give them their bodies; a subclass that
// records the calls stands in for an output meanwhile.

#include "platform/WinTypes.h"

class CKWFrameBuffer;

class CKwOutputInterface {
public:
    virtual ~CKwOutputInterface() = default;

    // Scene-object calls; the caller holds the 3D render lock.
    virtual int MakeNewScene() { return 0; }
    // Exchanges the current scene with stored scene nScene.
    virtual int SwapCurrentScene(int nScene) { (void)nScene; return 0; }
    // Deletes the current scene.
    virtual int Remove3DSceneCommon() { return 0; }
    // Loads a scene file into the current scene.
    virtual int Preload3DScene(const char16_t* pszPath) { (void)pszPath; return 0; }
    // Joins the layers of stored scene nScene (nLayer -1: all groups) into
    // the current scene.
    virtual int AttachScene_CurrentFromTemp(int nScene, int nLayer, BOOL bPosition, BOOL bFlag)
    {
        (void)nScene, (void)nLayer, (void)bPosition, (void)bFlag;
        return 0;
    }
    // Sets a layer's group number without a log line.
    virtual int SetLayerGroupNoQuiet(int nLayer, int nGroup) { (void)nLayer, (void)nGroup; return 0; }

    // Picture placement into the current scene.
    virtual void SetPlainImage(CKWFrameBuffer* pImage, int bSkipTexture, int bTextureMode)
    {
        (void)pImage, (void)bSkipTexture, (void)bTextureMode;
    }
    // nChoice: 0 the layer chosen automatically, 1 layer 4, 2 layer 5.
    virtual void Set2DEffectImage(CKWFrameBuffer* pImage, int nType, int nDirection, float fLength,
                                  int nFirstDelay, int nX, int nY, int nGroup, int nTextureMode, int bSkipTexture,
                                  int nChoice)
    {
        (void)pImage, (void)nType, (void)nDirection, (void)fLength, (void)nFirstDelay, (void)nX, (void)nY;
        (void)nGroup, (void)nTextureMode, (void)bSkipTexture, (void)nChoice;
    }
};
