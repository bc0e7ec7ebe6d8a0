#pragma once
// Start-up of the font set: the system's fonts seen through the project's
// own fontconfig file (data/fonts/kwfonts.conf), which maps the Windows
// Japanese faces the captions name to the IPA fonts. The user's fontconfig
// files take no part, so every machine resolves a face the same way.

// Builds the font configuration and makes it the process's current one,
// with the font files added so far (KwAddPrivateFontFile) in it.
// The data folder is pszDataDir when given, else $KW_DATA_DIR, else the
// "data" folder two levels above the program (a build's bin/ folder inside
// the source tree), else the source tree's own data folder. Returns false,
// leaving the current configuration as it was, when no folder holds the
// file or fontconfig rejects it. Call it once, before any text is drawn.
bool KwFontSetup(const char* pszDataDir = nullptr);

// Adds one font file to the font set for this process only (the set is
// made first when no text has been drawn yet); the text layer sees its
// families from then on. An installed family of the same name still comes
// first. False when fontconfig cannot read it.
bool KwAddPrivateFontFile(const char* pszPath);
