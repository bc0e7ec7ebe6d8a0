#pragma once
// The guide bar along the bottom of the selection windows: a one-line hint
// beside a label whose colour tells the hint's kind (0 blue, 1 orange,
// 2 red). The window adds its hints once under numeric keys and then
// switches them by posting message 1044 with the key; message 1045 sets
// the text at the right end.

#include <map>

#include "platform/CString.h"
#include "platform/qt/Dialog.h"

constexpr UINT WM_KWGUIDE_SELECT = 1044;      // wParam: the key
constexpr UINT WM_KWGUIDE_RIGHTTEXT = 1045;   // wParam: a new char16_t[] text, freed by the bar

class CKWGuideCtrl2 : public CDialogEx {
public:
    explicit CKWGuideCtrl2(QWidget* pParent = nullptr, UINT nIDTemplate = 530);
    ~CKWGuideCtrl2() override;

    // Kinds other than 0, 1 and 2 become 2.
    void AddGuide(int nKey, const CString& strText, int nKind);
    // Posts the right-end text to a bar; the copy is freed also when the
    // bar is gone before it arrives.
    static BOOL PostRightText(HWND hBar, const CString& strText);

    int m_nBarHeight = 29;
    int m_nLabelWidth = 80;
    int m_nSlopeWidth = 20;
    COLORREF m_crBack = 0x535353;
    CString m_strRightText;
    std::map<int, CString> m_mapGuide;   // "%d,%s": the kind and the text
    CString m_strGuide;
    int m_nKind = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
};

// The tools' guide bar: the same control under its own template.
class CKWGuideCtrl : public CKWGuideCtrl2 {
public:
    explicit CKWGuideCtrl(QWidget* pParent = nullptr) : CKWGuideCtrl2(pParent, 316) {}
};
