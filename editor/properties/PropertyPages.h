#pragma once
// The property pages of the pane, one per kind of object. The common,
// text, fitting, ruby, figure, box, line, group, picture, logo, anime,
// movie and continuous-image pages have their own pairs; the others are
// shells with their template, which show nothing and send nothing until
// their own pages are built.

#include "editor/properties/Property3DObjPage.h"
#include "editor/properties/Property3DPage.h"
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
#include "editor/properties/PropertyTextPage.h"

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

class CPropertySlidePage : public CPropertyShellPage {
public:
    CPropertySlidePage() : CPropertyShellPage(261) {}
};
class CPropertyVideoPage : public CPropertyShellPage {
public:
    CPropertyVideoPage() : CPropertyShellPage(298) {}
};
class CPropertyTimerPage : public CPropertyShellPage {
public:
    CPropertyTimerPage() : CPropertyShellPage(299) {}
};
class CPropertyTimerTxtPage : public CPropertyShellPage {
public:
    CPropertyTimerTxtPage() : CPropertyShellPage(300) {}
};
class CPropertyTimerPixPage : public CPropertyShellPage {
public:
    CPropertyTimerPixPage() : CPropertyShellPage(301) {}
};
class CPropertyAfterEffectsPage : public CPropertyShellPage {
public:
    CPropertyAfterEffectsPage() : CPropertyShellPage(310) {}
};
