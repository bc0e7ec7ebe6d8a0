#pragma once
// The editor's own bar classes: the menu bar, the tool bar of the frame's
// four bars, and the user images read from "UserImages.bmp".

#include <vector>

#include "platform/qt/Bars.h"
#include "platform/qt/Dialog.h"

class CCptDrawMenuBar : public CMFCMenuBar {
public:
    explicit CCptDrawMenuBar(QWidget* pParent = nullptr) : CMFCMenuBar(pParent) {}
    // The bar shows menu nIDMenu; the frame's menu reset follows, so the
    // frame removes what its settings switch off. FALSE when the menu is
    // missing.
    BOOL LoadMenuResource(UINT nIDMenu, HWND hFrame);
    UINT GetMenuResource() const { return m_nIDMenu; }
    // Top-level entry holding the command anywhere below it; -1 when none.
    int FindTopLevelWithCommand(UINT nID) const;
    BOOL RemoveTopLevel(int nIndex);
    // Removes every item of the command; TRUE when one went.
    BOOL RemoveCommand(UINT nID);
    // Whether any item of the bar carries the command.
    BOOL HasCommand(UINT nID) const;

private:
    UINT m_nIDMenu = 0;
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
