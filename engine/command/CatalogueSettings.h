#pragma once
// The logo values of the catalogue settings file "DknInfo.ini" that a
// program without the catalogue panes hands to the engine's start-up (the
// command server, the one-shot converter): where the logo samples lie,
// whether a logo's size includes its edge, and the logo's full size.

#include "platform/CString.h"

struct CCatalogueSettings {
    CString strLogoSampleDir;
    int bIncludeEdge = 0;
    // Not positive: the engine keeps its own 1050 x 220.
    int nOriginalWidth = 0;
    int nOriginalHeight = 0;
};

// strProgramFolder ends in its separator. A missing file or key gives the
// defaults above.
CCatalogueSettings LoadCatalogueSettings(const CString& strProgramFolder);
