#pragma once
// The settings dialogs of layers and of the caption that later parts of the
// editor build, as the document's settings commands use them (dialog
// seams: see DialogSeam.h).

#include <vector>

#include "editor/controls/DialogSeam.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "scene3d/Lumora3DCommon/Lumora3DRecords.h"
#include "system/base/VyrRecords.h"

class QWidget;
class CCptDrawObject;
class CKWFrameBuffer;
class CLayer;
class CLayerCtrl;
class CLumora3DCommon;

// The long-roll details of one layer.
class CScrollDialog : public CDialogSeam<CScrollDialog> {
public:
    explicit CScrollDialog(QWidget* pParent = nullptr) : CDialogSeam(pParent) {}
    int m_nBaseWidth = 0;
    int m_nBaseHeight = 0;
    int m_nRollWidth = 0;
    int m_nRollHeight = 0;
    int m_nRollStep = 0;
    int m_nRollWait = 0;
    int m_nRollDir = 0;
    int m_nRollStartMode = 0;
    int m_nRollQuality = 0;
};

// The cut division of one layer: rows of objects with their parts and
// takes, and the list of takes.
class CCutInfoDialog : public CDialogSeam<CCutInfoDialog> {
public:
    explicit CCutInfoDialog(QWidget* pParent = nullptr) : CDialogSeam(pParent) {}
    struct CUT_ROW {
        CCptDrawObject* pObject = nullptr;
        UINT nNumber = 0;
        UINT nStart = 0;
        UINT nEnd = 0;
        UINT nTake = 0;
    };
    struct CUT_TAKE {
        UINT nType = 0;
        UINT nTime = 0;
    };
    CLayer* m_pLayer = nullptr;
    std::vector<CUT_ROW> m_aRows;
    std::vector<CUT_TAKE> m_aTakes;
};

// The 3D scene of one 3D layer.
class C3DSceneDialog : public CDialogSeam<C3DSceneDialog> {
public:
    explicit C3DSceneDialog(QWidget* pParent = nullptr) : CDialogSeam(pParent) {}
    CLumora3DCommon* m_p3DCommon = nullptr;
    CLayer* m_pLayer = nullptr;
    int m_nPersMode = 0;
    float m_fPersCenterX = 0;
    float m_fPersCenterY = 0;
    int m_nCameraZDistanceMode = 0;
    float m_fCameraZDistanceValue = 0;
    VYR3D_LIGHT_INFO m_LightInfo = {};
    // 1 stand-by frame 1, 0 stand-by frame 2, 2 any other.
    int m_nStandby = 0;
    int m_nSortMode = 0;
    int m_nBackCopy = 0;
    int m_nPreLoad = 0;
    int m_nPreRender = 0;
    int m_nCapFrame = 0;
};
