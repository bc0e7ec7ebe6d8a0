#pragma once
// Settings dialogs that later parts of the editor build, with the members
// the frame's settings commands fill and read. Until its own part builds
// it, DoModal answers IDCANCEL; a test installs a scripted answer in its
// place.

#include <cstdint>
#include <functional>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class QWidget;
class CCptDrawObject;
class CAutotext;

// The whole-area placement values of a caption.
class CAlignLayerSettingDialog {
public:
    explicit CAlignLayerSettingDialog(QWidget* pParent = nullptr) : m_pParent(pParent) {}
    virtual ~CAlignLayerSettingDialog() = default;
    virtual int DoModal();

    int m_nAlignLayerX = 0;
    int m_nAlignLayerY = 0;
    QWidget* m_pParent;

    using DoModalHook = std::function<int(CAlignLayerSettingDialog&)>;
    static void SetDoModalHook(DoModalHook hook);
};

// The arrow-key move steps: plain, with Ctrl, with Alt (dialog 227).
class CMoveCountSettingDialog {
public:
    explicit CMoveCountSettingDialog(QWidget* pParent = nullptr) : m_pParent(pParent) {}
    virtual ~CMoveCountSettingDialog() = default;
    virtual int DoModal();

    int m_nMoveCount = 1;
    int m_nMoveCountCtrl = 10;
    int m_nMoveCountAlt = 40;
    QWidget* m_pParent;

    using DoModalHook = std::function<int(CMoveCountSettingDialog&)>;
    static void SetDoModalHook(DoModalHook hook);
};

// The six safe-area values of a caption, shown multiplied by 100 (dialog
// 228): X1, Y1, X2, Y2, V, H.
class CSafetySettingDialog {
public:
    explicit CSafetySettingDialog(QWidget* pParent = nullptr) : m_pParent(pParent) {}
    virtual ~CSafetySettingDialog() = default;
    virtual int DoModal();

    double m_dValue[6] = {};
    QWidget* m_pParent;

    using DoModalHook = std::function<int(CSafetySettingDialog&)>;
    static void SetDoModalHook(DoModalHook hook);
};

// The real-time settings of a caption: the entries (the title first, then
// the objects; null for the title), the caption's autotext data to edit,
// owned by the caller, and the reference time.
class CAutotextSettingDialog {
public:
    explicit CAutotextSettingDialog(QWidget* pParent = nullptr) : m_pParent(pParent) {}
    virtual ~CAutotextSettingDialog() = default;
    virtual int DoModal();

    CStringArray m_arrItemName;
    std::vector<CCptDrawObject*> m_arrItemObject;
    CAutotext* m_pAutotext = nullptr;
    int64_t m_tmReference = 0;
    QWidget* m_pParent;

    using DoModalHook = std::function<int(CAutotextSettingDialog&)>;
    static void SetDoModalHook(DoModalHook hook);
};
