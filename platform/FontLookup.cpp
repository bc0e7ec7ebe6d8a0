// Font families through fontconfig: whether a family exists (GDI's
// enumeration finds nothing for an unknown name, while fontconfig always
// matches something, so existence is decided by the family names of the
// fonts listed), the face that best matches a LOGFONTW, and the records of
// the enumeration.

#include "platform/GdiText.h"
#include "platform/GdiTextInternal.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include <fontconfig/fontconfig.h>

#include "platform/CString.h"
#include "platform/FontSetup.h"

namespace kwgdi {
namespace {

std::mutex s_mutex;

// The Windows face every caption of the system names first; the font set
// maps it, so a current configuration that does not is not the project's.
constexpr const char* kProbeFace = "ＭＳ ゴシック";

const FcChar8* Fc(const std::string& s) { return reinterpret_cast<const FcChar8*>(s.c_str()); }

std::string Utf8(std::u16string_view s) { return CString(s).ToUtf8(); }
std::u16string Utf16(const FcChar8* p) { return CString(reinterpret_cast<const char*>(p)).str(); }

std::string FirstFamilyAfterSubstitution(const std::string& strName)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, Fc(strName));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcChar8* psz = nullptr;
    std::string strFamily = strName;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &psz) == FcResultMatch) strFamily = reinterpret_cast<char*>(psz);
    FcPatternDestroy(pattern);
    return strFamily;
}

bool IsOutlineFormat(FcPattern* p)
{
    FcChar8* pszFormat = nullptr;
    if (FcPatternGetString(p, FC_FONTFORMAT, 0, &pszFormat) != FcResultMatch) return false;
    const std::string format = reinterpret_cast<char*>(pszFormat);
    return format == "TrueType" || format == "CFF";
}

// GDI weight from fontconfig's scale.
int GdiWeight(FcPattern* p)
{
    int nFcWeight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(p, FC_WEIGHT, 0, &nFcWeight);
    const int n = static_cast<int>(FcWeightToOpenType(nFcWeight));
    return n > 0 ? n : 400;
}

// The family names of a font; the Japanese name first when there is one,
// as a Japanese system reports it.
std::vector<std::u16string> Families(FcPattern* p)
{
    std::vector<std::u16string> names;
    int nJapanese = -1;
    FcChar8* psz = nullptr;
    for (int i = 0; FcPatternGetString(p, FC_FAMILY, i, &psz) == FcResultMatch; ++i) {
        names.push_back(Utf16(psz));
        FcChar8* pszLang = nullptr;
        if (nJapanese < 0 && FcPatternGetString(p, FC_FAMILYLANG, i, &pszLang) == FcResultMatch
            && std::string(reinterpret_cast<char*>(pszLang)) == "ja") {
            nJapanese = i;
        }
    }
    if (nJapanese > 0) std::rotate(names.begin(), names.begin() + nJapanese, names.begin() + nJapanese + 1);
    return names;
}

CFaceMatch ToMatch(FcPattern* p)
{
    CFaceMatch m;
    FcChar8* psz = nullptr;
    if (FcPatternGetString(p, FC_FILE, 0, &psz) == FcResultMatch) m.strFile = reinterpret_cast<char*>(psz);
    FcPatternGetInteger(p, FC_INDEX, 0, &m.nIndex);
    const std::vector<std::u16string> families = Families(p);
    if (!families.empty()) m.strFamily = families.front();
    if (FcPatternGetString(p, FC_STYLE, 0, &psz) == FcResultMatch) m.strStyle = Utf16(psz);
    if (FcPatternGetString(p, FC_FULLNAME, 0, &psz) == FcResultMatch) m.strFullName = Utf16(psz);
    else m.strFullName = m.strFamily;
    FcLangSet* pLangs = nullptr;
    if (FcPatternGetLangSet(p, FC_LANG, 0, &pLangs) == FcResultMatch
        && FcLangSetHasLang(pLangs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual) {
        m.nCharSet = SHIFTJIS_CHARSET;
    }
    m.nWeight = GdiWeight(p);
    int nSlant = FC_SLANT_ROMAN;
    FcPatternGetInteger(p, FC_SLANT, 0, &nSlant);
    m.bItalic = nSlant != FC_SLANT_ROMAN;
    int nSpacing = FC_PROPORTIONAL;
    FcPatternGetInteger(p, FC_SPACING, 0, &nSpacing);
    m.bFixedPitch = nSpacing >= FC_MONO;
    return m;
}

// The fonts a program registered for itself (resource fonts), by file and
// index. They add families; where a family is installed as well, the
// installed face is the one every lookup gives, so that a name resolves to
// the same file whether or not, and whenever, a program registered its
// fonts.
std::set<std::pair<std::string, int>> ApplicationFonts()
{
    std::set<std::pair<std::string, int>> fonts;
    FcFontSet* pSet = FcConfigGetFonts(nullptr, FcSetApplication);
    for (int i = 0; pSet && i < pSet->nfont; ++i) {
        FcChar8* psz = nullptr;
        int nIndex = 0;
        if (FcPatternGetString(pSet->fonts[i], FC_FILE, 0, &psz) != FcResultMatch) continue;
        FcPatternGetInteger(pSet->fonts[i], FC_INDEX, 0, &nIndex);
        fonts.emplace(reinterpret_cast<char*>(psz), nIndex);
    }
    return fonts;
}

// Every outline font of one family (exact name, case and blanks ignored), or
// of all families for an empty name.
std::vector<FcPattern*> ListPatterns(FcFontSet** ppSet, const std::string& strFamily)
{
    FcPattern* pattern = strFamily.empty() ? FcPatternCreate()
                                           : FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, Fc(strFamily), nullptr);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_STYLE, FC_FULLNAME, FC_FILE, FC_INDEX, FC_LANG,
                                            FC_WEIGHT, FC_SLANT, FC_SPACING, FC_FONTFORMAT, nullptr);
    *ppSet = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    std::vector<FcPattern*> fonts;
    if (*ppSet) {
        for (int i = 0; i < (*ppSet)->nfont; ++i) {
            if (IsOutlineFormat((*ppSet)->fonts[i])) fonts.push_back((*ppSet)->fonts[i]);
        }
    }
    // The order fontconfig lists in follows its cache and the order fonts
    // were added; sort so that every machine and every process reports the
    // same first style.
    std::sort(fonts.begin(), fonts.end(), [](FcPattern* a, FcPattern* b) {
        const CFaceMatch ma = ToMatch(a), mb = ToMatch(b);
        const int da = std::abs(ma.nWeight - 400) + (ma.bItalic ? 1000 : 0);
        const int db = std::abs(mb.nWeight - 400) + (mb.bItalic ? 1000 : 0);
        if (ma.strFamily != mb.strFamily) return ma.strFamily < mb.strFamily;
        if (da != db) return da < db;
        return std::tie(ma.strFile, ma.nIndex) < std::tie(mb.strFile, mb.nIndex);
    });
    return fonts;
}

// The fonts of one family, installed ones first, each part in the order
// of ListPatterns.
std::vector<FcPattern*> ListFamily(FcFontSet** ppSet, const std::string& strFamily)
{
    std::vector<FcPattern*> fonts = ListPatterns(ppSet, strFamily);
    const std::set<std::pair<std::string, int>> application = ApplicationFonts();
    std::stable_partition(fonts.begin(), fonts.end(), [&application](FcPattern* p) {
        const CFaceMatch m = ToMatch(p);
        return application.count({m.strFile, m.nIndex}) == 0;
    });
    return fonts;
}

// Family names compare as fontconfig compares them: blanks and ASCII case
// ignored.
bool SameFamilyName(const char* a, const char* b)
{
    auto next = [](const char*& p) {
        while (*p == ' ') ++p;
        const char c = *p;
        if (c) ++p;
        return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    };
    for (;;) {
        const char ca = next(a), cb = next(b);
        if (ca != cb) return false;
        if (!ca) return true;
    }
}

bool HasFamily(FcPattern* p, const FcChar8* pszFamily)
{
    FcChar8* psz = nullptr;
    for (int i = 0; FcPatternGetString(p, FC_FAMILY, i, &psz) == FcResultMatch; ++i)
        if (SameFamilyName(reinterpret_cast<const char*>(psz), reinterpret_cast<const char*>(pszFamily))) return true;
    return false;
}

// The installed face of the pattern's first family that fontconfig finds
// best for it, or null when no installed face belongs to that family.
FcPattern* MatchInstalled(FcPattern* pattern)
{
    FcChar8* pszFamily = nullptr;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &pszFamily) != FcResultMatch) return nullptr;
    FcFontSet* apSets[] = {FcConfigGetFonts(nullptr, FcSetSystem)};
    if (!apSets[0]) return nullptr;
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontSetMatch(nullptr, apSets, 1, pattern, &result);
    if (match && !HasFamily(match, pszFamily)) {
        FcPatternDestroy(match);
        match = nullptr;
    }
    return match;
}

// The same face under one file: a family installed twice (a font and a
// link to it, or two copies) resolves to the file that lists first.
void TakeListedFile(CFaceMatch& m)
{
    FcFontSet* pSet = nullptr;
    for (FcPattern* p : ListFamily(&pSet, Utf8(m.strFamily))) {
        const CFaceMatch listed = ToMatch(p);
        if (listed.nWeight != m.nWeight || listed.bItalic != m.bItalic || listed.bFixedPitch != m.bFixedPitch) continue;
        m.strFile = listed.strFile;
        m.nIndex = listed.nIndex;
        break;
    }
    if (pSet) FcFontSetDestroy(pSet);
}

bool SameNameIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    return CString(a).CompareNoCase(CString(b).GetString()) == 0;
}

// The styles of the family a name means: its own, or the one the font set's
// alias leads to. The reported family is the name as asked for, in the
// font's own spelling when the name is one of its families.
std::vector<CFaceMatch> StylesOfLocked(std::u16string_view strName)
{
    std::vector<CFaceMatch> styles;
    if (strName.empty()) return styles;
    const std::string strTarget = FirstFamilyAfterSubstitution(Utf8(strName));
    // fontconfig lists families ignoring blanks as well as case; GDI ignores
    // case only, so a name that no alias leads away must be one of the
    // font's own family names.
    const bool bAliased = strTarget != Utf8(strName);
    FcFontSet* pSet = nullptr;
    for (FcPattern* p : ListFamily(&pSet, strTarget)) {
        CFaceMatch m = ToMatch(p);
        m.strFamily = std::u16string(strName);
        bool bNamed = false;
        for (const std::u16string& family : Families(p)) {
            if (SameNameIgnoringCase(family, strName)) {
                m.strFamily = family;
                bNamed = true;
            }
        }
        if (!bAliased && !bNamed) continue;
        styles.push_back(std::move(m));
    }
    if (pSet) FcFontSetDestroy(pSet);
    return styles;
}

// "@" names the vertical form, which only Japanese families have.
std::vector<CFaceMatch> StylesOf(std::u16string_view strName)
{
    const bool bVertical = !strName.empty() && strName.front() == u'@';
    std::vector<CFaceMatch> styles;
    {
        std::lock_guard lock(s_mutex);
        styles = StylesOfLocked(bVertical ? strName.substr(1) : strName);
    }
    if (bVertical) {
        std::erase_if(styles, [](const CFaceMatch& m) { return m.nCharSet != SHIFTJIS_CHARSET; });
        for (CFaceMatch& m : styles) m.strFamily.insert(0, 1, u'@');
    }
    return styles;
}

} // namespace

void EnsureFontSet()
{
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        if (FirstFamilyAfterSubstitution(kProbeFace) == kProbeFace) KwFontSetup();
    });
}

bool FindFamily(std::u16string_view strName, CFaceMatch* pOut)
{
    EnsureFontSet();
    std::vector<CFaceMatch> styles = StylesOf(strName);
    if (styles.empty()) return false;
    if (pOut) *pOut = std::move(styles.front());
    return true;
}

bool MatchFace(std::u16string_view strName, int nWeight, bool bItalic, CFaceMatch* pOut)
{
    EnsureFontSet();
    const bool bVertical = !strName.empty() && strName.front() == u'@';
    const std::u16string_view strFamily = bVertical ? strName.substr(1) : strName;
    std::lock_guard lock(s_mutex);
    FcPattern* pattern = FcPatternCreate();
    if (!strFamily.empty()) FcPatternAddString(pattern, FC_FAMILY, Fc(Utf8(strFamily)));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(nWeight > 0 ? nWeight : FW_NORMAL));
    FcPatternAddInteger(pattern, FC_SLANT, bItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    // An installed face of the family asked for (or of the one its alias
    // leads to) wins over registered fonts, however well they match.
    FcPattern* match = MatchInstalled(pattern);
    if (!match) {
        FcResult result = FcResultNoMatch;
        match = FcFontMatch(nullptr, pattern, &result);
    }
    FcPatternDestroy(pattern);
    if (!match) return false;
    CFaceMatch m = ToMatch(match);
    FcPatternDestroy(match);
    if (m.strFile.empty()) return false;
    TakeListedFile(m);
    m.strFamily = std::u16string(strName);
    if (pOut) *pOut = std::move(m);
    return true;
}

std::vector<CFaceMatch> ListFaces(std::u16string_view strFamilyOrEmpty)
{
    EnsureFontSet();
    if (!strFamilyOrEmpty.empty()) return StylesOf(strFamilyOrEmpty);
    std::vector<CFaceMatch> faces;
    std::lock_guard lock(s_mutex);
    FcFontSet* pSet = nullptr;
    std::u16string strLast;
    for (FcPattern* p : ListPatterns(&pSet, std::string())) {
        CFaceMatch m = ToMatch(p);
        // Sorted by family, regular style first.
        if (m.strFamily == strLast) continue;
        strLast = m.strFamily;
        faces.push_back(m);
        if (m.nCharSet == SHIFTJIS_CHARSET) {
            m.strFamily.insert(0, 1, u'@');
            faces.push_back(std::move(m));
        }
    }
    if (pSet) FcFontSetDestroy(pSet);
    return faces;
}

} // namespace kwgdi
