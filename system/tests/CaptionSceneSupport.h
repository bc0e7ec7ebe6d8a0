#pragma once
// A scene control for the tests of the caption output object on air: its
// scene object is a recorder of its own that the control's removal
// empties, as the library's removal takes the scene with it, and that can
// be made to refuse new objects, so that a scene cannot be built.

#include "system/tests/FakeLumora3DRender2.h"

namespace render2test {

class CRemovingSceneCtrl : public CFakeSceneCtrl {
public:
    using CFakeSceneCtrl::CFakeSceneCtrl;
    struct CRecorder : CLumora3DRecorder {
        bool bRefuse = false;
        int AddObject(int nParent, const char16_t* pszType, const char16_t* pszName) override
        {
            return bRefuse ? 0 : CLumora3DRecorder::AddObject(nParent, pszType, pszName);
        }
    } recorder;
    CLumora3DCommon* GetCommonClass() override { return &recorder; }
    int Remove3DScene(int bAgain) override
    {
        recorder.Remove3DScene();
        return CFakeSceneCtrl::Remove3DScene(bAgain);
    }
};

} // namespace render2test
