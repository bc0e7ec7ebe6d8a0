#pragma once
// The label, caption bar and icon field of the programme library's
// windows: a static control that paints its gradient face, an optional
// picture and a shadowed text itself. The windows set the public members
// and repaint.

#include <memory>

#include <QImage>

#include "platform/CString.h"
#include "platform/qt/Wnd.h"

class KWStatic : public CStatic {
public:
    explicit KWStatic(QWidget* pParent = nullptr);
    ~KWStatic() override;

    // Stores the text and repaints without erasing.
    void SetText(const CString& strText);
    // Image nIndex of the list at nWidth x nHeight beside the text.
    void SetImage(const CKwImageList* pList, int nIndex, int nWidth, int nHeight, const CString& strText);
    // Image 0 of the list as the 32 x 32 icon; does not repaint.
    void SetIcon(const CKwImageList* pList);
    void SetIconImage(const CKwImageList* pList) { SetIcon(pList); }
    // A caption made at run time: the text, the styles, the place and id.
    BOOL Create(const CString& strText, DWORD dwStyle, const RECT& rect, QWidget* pParent, UINT nID);

    int m_nFontSize = 90;                 // tenths of a point
    CString m_strText;                    // the window text when empty at paint time
    std::unique_ptr<CRect> m_pTextRect;
    COLORREF m_crTop = 0x696969;
    COLORREF m_crBottom = 0x3C3C3C;
    COLORREF m_crText = 0xFFFFFF;         // recomputed from m_nEnableLook at every paint
    COLORREF m_crShadow = 0x141414;       // reset at every paint
    int m_nMultiLine = 0;
    UINT m_nFormat = 1;                   // DT_ flags; paint adds word break or single line
    std::unique_ptr<QImage> m_pIcon, m_pIconMask;
    std::unique_ptr<QImage> m_pImage, m_pImageMask;
    int m_nEnableLook = 1;
    int m_nFrame = 0;
    COLORREF m_crFrame = 0x141414;        // the frame brush
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    bool m_bFlat = false;

protected:
    void OnPaint() override;

private:
    void PaintIcon(CDC& dc, int w, int h);
    void PaintImage(CDC& dc, int w, int h);
    void PaintPlain(CDC& dc, int w, int h);
    void PaintFrame(CDC& dc, int w, int h);
};
