#pragma once
// The editor's own bar classes: the menu bar, the tool bar of the frame's
// four bars, and the user images read from "UserImages.bmp".

#include <vector>

#include "platform/qt/Bars.h"
#include "platform/qt/Dialog.h"

// The menu bar: the framework's, which fills it with each menu it shows.
class CCptDrawMenuBar : public CMFCMenuBar {
public:
    explicit CCptDrawMenuBar(QWidget* pParent = nullptr) : CMFCMenuBar(pParent) {}
};

class CCptDrawToolBar : public CMFCToolBar {
public:
    using CMFCToolBar::CMFCToolBar;
};

// The user-defined button images: a BMP strip of 16-pixel-wide pictures.
class CMFCToolBarImages {
public:
    // At most nMaxBytes; FALSE when missing, too big or no BMP picture.
    BOOL Load(const char16_t* pszPath, size_t nMaxBytes);
    BOOL IsValid() const { return m_nCount > 0; }
    int GetCount() const { return m_nCount; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }

private:
    int m_nCount = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
