#include "engine/command/CatalogueSettings.h"

#include "platform/ProfileIni.h"

namespace {
// The catalogue keeps its logo values in one section, beside "EDGE" whose
// edge sizes the catalogue panes read.
constexpr const char16_t* kSection = u"LOGO";
} // namespace

CCatalogueSettings LoadCatalogueSettings(const CString& strProgramFolder)
{
    const kw::CProfileText ini(strProgramFolder + u"DknInfo.ini");
    CCatalogueSettings s;
    s.strLogoSampleDir = ini.GetString(kSection, u"LogoSampleDir", u"", 260);
    s.bIncludeEdge = int(ini.GetInt(kSection, u"IsIncludeEdge", 0)) != 0 ? 1 : 0;
    s.nOriginalWidth = int(ini.GetInt(kSection, u"OriginalWidth", 0));
    s.nOriginalHeight = int(ini.GetInt(kSection, u"OriginalHeight", 0));
    return s;
}
