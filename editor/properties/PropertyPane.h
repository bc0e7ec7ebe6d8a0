#pragma once
// The docking pane "プロパティ": a tab strip over one page per kind of
// object. Every document update rebuilds the tabs for the selection, lets
// each page with a tab show the selected object and selects a tab; the
// current page is always read back from the tab strip's item data (the
// page id). The link boxes of four pages are kept in the registry with the
// pane's docking state.

#include <QObject>

#include "editor/controls/CptDrawTabCtrl.h"
#include "editor/properties/PropertyPages.h"
#include "platform/qt/Bars.h"

class CPropertyPane : public CPaneDialog {
public:
    CPropertyPane();
    ~CPropertyPane() override;

    // The pane from template 214, then its pages in template order and the
    // tab strip (1901); FALSE when the pane itself cannot be made.
    BOOL Create(const CString& strTitle, CMDIFrameWndEx* pFrame, BOOL bHasGripper, UINT nIDTemplate, DWORD dwStyle,
                UINT nID) override;
    void HandleInitDialog();
    void UpdatePages(LPARAM lHint);
    void OnSize();
    void LayoutPages();
    void OnSelchangeTab();
    // Shows the page of the id and hides the other 24; the content grows
    // to the page's need.
    void ShowPage(int nPageID);
    // The content size that shows the whole of a page (its controls with
    // the page's margins, under the tab row), and the largest of the 25.
    QSize GetPageNeed(int nPageID) const;
    QSize GetLargestPageNeed() const;
    // Makes the first tab of the page current (no change notice) and shows
    // the page; FALSE when no tab has that page.
    BOOL SelectPage(int nPageID);
    BOOL SaveState(const char16_t* pszProfileName, int nIndex, UINT uiID) override;
    BOOL LoadState(const char16_t* pszProfileName, int nIndex, UINT uiID) override;

    // The page of an id 1 to 25; null otherwise.
    CPropertyBasePage* GetPage(int nPageID) const;
    CCptDrawTabCtrl& GetTabCtrl() { return m_wndTab; }

    CPropertyCommonPage m_pageCommon;
    CPropertyTextPage m_pageText;
    CPropertyFittingPage m_pageFitting;
    CPropertyRubyPage m_pageRuby;
    CPropertyPicturePage m_pagePicture;
    CPropertyFigurePage m_pageFigure;
    CPropertyRectPage m_pageRect;
    CPropertyEllipsePage m_pageEllipse;
    CPropertyRegPolygonPage m_pageRegPolygon;
    CPropertyLinePage m_pageLine;
    CPropertyPolyPage m_pagePoly;
    CPropertyGroupPage m_pageGroup;
    CProperty3DPage m_page3D;
    CProperty3DObjPage m_page3DObj;
    CPropertySlidePage m_pageSlide;
    CPropertyAnimePage m_pageAnime;
    CPropertyMoviePage m_pageMovie;
    CPropertyMovie2Page m_pageMovie2;
    CPropertyContImagePage m_pageContImage;
    CPropertyVideoPage m_pageVideo;
    CPropertyTimerPage m_pageTimer;
    CPropertyTimerTxtPage m_pageTimerTxt;
    CPropertyTimerPixPage m_pageTimerPix;
    CPropertyAfterEffectsPage m_pageAfterEffects;
    CPropertyLogoPage m_pageLogo;
    CCptDrawTabCtrl m_wndTab;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    CPropertyBasePage* m_pages[25];
    BOOL m_bCreated = FALSE;
};
