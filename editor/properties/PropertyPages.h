#pragma once
// The property pages of the pane, one per kind of object. The common,
// text, fitting, ruby, figure, box, line, group, picture, logo, anime,
// movie, continuous-image, timer, slide, video-input, after-effects, 3D
// and 3D object pages have their own pairs.

#include "editor/properties/Property3DObjPage.h"
#include "editor/properties/Property3DPage.h"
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
