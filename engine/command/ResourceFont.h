#pragma once
// CResourceFont: the fonts a program carries with it, registered for this
// process so that captions can use them where they are not installed. A
// program's fonts are files named after their resource names (.ttf, .otf
// or .ttc) in the folder "R_FONT" beside the program; a missing one is
// skipped.

#include "platform/CString.h"

class CResourceFont {
public:
    // The one object of the process, made on first use.
    static CResourceFont& GetInstance();

    // Registers the six fonts found under strModuleFolder's "R_FONT"
    // folder; answers how many were added.
    int RegisterFonts(const CString& strModuleFolder);

    static const char16_t* const s_pszNames[6];

private:
    CResourceFont() = default;
};
