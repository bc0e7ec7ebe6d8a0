#pragma once
// The property pages of the pane, one per kind of object. The common,
// text, fitting, ruby, figure, box, line, group, picture, logo, anime,
// movie, continuous-image, timer, slide, video-input and after-effects
// pages have their own pairs; the others are shells with their template,
// which show nothing and send nothing until their own pages are built.

#include "editor/properties/PropertyAfterEffectsPage.h"
#include "editor/properties/PropertyAnimePage.h"
#include "editor/properties/PropertyBoxPages.h"
#include "editor/properties/PropertyCommonPage.h"
#include "editor/properties/PropertyContImagePage.h"
#include "editor/properties/PropertyFigurePage.h"
#include "editor/properties/PropertyFittingPage.h"
#include "editor/properties/PropertyGroupPage.h"
#include "editor/properties/PropertyLinePages.h"
#include "editor/properties/PropertyLogoPage.h"
#include "editor/properties/PropertyMoviePages.h"
#include "editor/properties/PropertyPicturePage.h"
#include "editor/properties/PropertyRubyPage.h"
#include "editor/properties/PropertySlidePage.h"
#include "editor/properties/PropertyTextPage.h"
#include "editor/properties/PropertyTimerPages.h"
#include "editor/properties/PropertyVideoPage.h"

class CPropertyShellPage : public CPropertyBasePage {
public:
    // nLinkBox: the id of the page's link check box (0 for none), made at
    // creation with the check state given.
    CPropertyShellPage(UINT nIDTemplate, UINT nLinkBox = 0, int nLinkCheck = BST_UNCHECKED);
    void ShowProperty(int nKind, CCptDrawObject* pObject) override;
    void ApplyProperty() override {}

protected:
    BOOL OnInitDialog() override;

private:
    UINT m_nLinkBox;
    int m_nLinkCheck;
};

class CProperty3DPage : public CPropertyShellPage {
public:
    CProperty3DPage() : CPropertyShellPage(254) {}
};
class CProperty3DObjPage : public CPropertyShellPage {
public:
    CProperty3DObjPage() : CPropertyShellPage(266) {}
};
