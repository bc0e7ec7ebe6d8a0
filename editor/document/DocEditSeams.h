#pragma once
// Dialogs and the catalogue record that later parts of the editor build,
// as the document's edit operations use them: each carries the members the
// document fills and reads. Until the dialog itself is built, DoModal answers
// IDCANCEL; a test installs a scripted answer in its place.

#include <cstdint>
#include <functional>
#include <vector>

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
class CImageProcDialog {
public:
    explicit CImageProcDialog(QWidget* pParent = nullptr) : m_pParent(pParent) {}
    virtual ~CImageProcDialog() = default;
    virtual int DoModal();

    CKWFrameBuffer m_fbImage;
    int m_nOutLeft = 0, m_nOutTop = 0, m_nOutRight = 0, m_nOutBottom = 0;
    int m_nTrimLeft = 0, m_nTrimTop = 0, m_nTrimRight = 0, m_nTrimBottom = 0;
    int m_nPosX = 0, m_nPosY = 0;
    QWidget* m_pParent;

    using DoModalHook = std::function<int(CImageProcDialog&)>;
    static void SetDoModalHook(DoModalHook hook);
};

// The mask areas of one logo object (dialog 309); changes the logo itself
// and answers IDOK when the operator accepted.
class CWylLogoMaskDialog {
public:
    explicit CWylLogoMaskDialog(QWidget* pParent = nullptr) : m_pParent(pParent) {}
    virtual ~CWylLogoMaskDialog() = default;
    virtual int DoModal();

    CLayerCtrl* m_pLayerCtrl = nullptr;
    CCptDrawLogo* m_pLogo = nullptr;
    QWidget* m_pParent;

    using DoModalHook = std::function<int(CWylLogoMaskDialog&)>;
    static void SetDoModalHook(DoModalHook hook);
};

// The move list (an INI file of named moves); after IDOK the seven
// integers of the chosen entry, in the order MoveObject takes them.
class CMoveListDialog {
public:
    explicit CMoveListDialog(QWidget* pParent = nullptr) : m_pParent(pParent) {}
    virtual ~CMoveListDialog() = default;
    virtual int DoModal();

    CString m_strPath;
    int m_nValue[7] = {0, 0, 0, 0, 0, 0, 0};
    QWidget* m_pParent;

    using DoModalHook = std::function<int(CMoveListDialog&)>;
    static void SetDoModalHook(DoModalHook hook);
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
