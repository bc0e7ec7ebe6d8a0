#pragma once
// The skin and word settings of the programme library: the display words
// an operator's site renames in "SKIN.INI" and the two icon pictures
// each line may replace. The programme engine derives from it and reads
// it once at set-up; afterwards it is only read.

#include <map>

#include "platform/CString.h"

class CScSkinSettings {
public:
    CScSkinSettings() = default;
    virtual ~CScSkinSettings() = default;

    // The folder "SKIN.INI" lies in, ending in a separator.
    void SetSettingsFolder(const CString& strFolder) { m_strSettingsFolder = strFolder; }
    const CString& GetSettingsFolder() const { return m_strSettingsFolder; }

    // Reads the words of section "WORD" (each defaulting to itself) and
    // the line icons of section "SKIN_ICON". A missing file gives the
    // built-in words and no icons.
    void LoadSkinSettings();

    // The configured label of a built-in word; empty when none.
    CString GetWordLabel(const CString& strWord) const;
    // The built-in word a label stands for; empty when none.
    CString GetLabelWord(const CString& strLabel) const;
    // The two icon names of line n in the order of s_lineSuffixes (T1A,
    // T2A, ..., T4B): first and second, each empty when not configured.
    // Empty for n outside 0..7 or before loading.
    const CStringArray& GetLineIcons(int nLine) const;

protected:
    CString m_strSettingsFolder;
    std::map<CString, CString> m_mapWordLabel;
    std::map<CString, CString> m_mapLabelWord;
    CStringArray m_arrLineIcons[8];
};
