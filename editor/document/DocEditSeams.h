#pragma once
// Dialogs and the catalogue record that later parts of the editor build,
// as the document's edit operations use them (dialog seams: see
// DialogSeam.h).

#include <cstdint>
#include <vector>

#include "editor/controls/DialogSeam.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "raster/KWFrameBuffer.h"

class QWidget;
class CCptDrawLogo;
class CLayerCtrl;

// Image processing of a picture's image (dialog 291): given a copy of the
// image, the image pixels lying outside the caption on each side and the
// picture's trims; after IDOK the processed image, a position and the
// chosen trims.
class CImageProcDialog : public CDialogSeam<CImageProcDialog> {
public:
    explicit CImageProcDialog(QWidget* pParent = nullptr) : CDialogSeam(pParent) {}

    CKWFrameBuffer m_fbImage;
    int m_nOutLeft = 0, m_nOutTop = 0, m_nOutRight = 0, m_nOutBottom = 0;
    int m_nTrimLeft = 0, m_nTrimTop = 0, m_nTrimRight = 0, m_nTrimBottom = 0;
    int m_nPosX = 0, m_nPosY = 0;
};

// The catalogue's record as the document reads it. This program shows no
// catalogue, so the one record holds no logos and no safety areas.
class CWylInfo {
public:
    // One logo of the catalogue's table, with its value and colour lists:
    // [0] for colour logos (low byte of the mode 0), [1] for the others.
    struct CLogo {
        CString strTemplateId;
        int nKind = 0;
        std::vector<int> arrValue[2];
        std::vector<DWORD> arrColor[2];
    };
    struct CSafety {
        CString strTitle;
        double dLeft = 0, dTop = 0, dRight = 0, dBottom = 0;  // per cent
        int nNumber = 0;
        int bCheck = 0;
    };
    std::vector<CLogo> m_arrLogo;
    std::vector<CSafety> m_arrSafety;

    static CWylInfo& Get();
};
