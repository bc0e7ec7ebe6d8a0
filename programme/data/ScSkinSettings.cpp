/*
 * Loads the site's words and line icons from the settings folder and answers lookups from memory.
 * Words go into two maps, one for each direction, and icons into one pair per line.
 * SetSettingsFolder must come before LoadSkinSettings; until that has run, the lookups give empty
 * results.
 */
#include "programme/data/ScSkinSettings.h"

#include "platform/ProfileIni.h"
#include "programme/data/QvsTables.h"

namespace {

// Keys of section "WORD", beside the built-in words of s_wordDefaults.
constexpr const char16_t* s_wordKeys[13] = {
    u"Genre", u"System", u"T1A", u"T1B", u"T2A", u"T2B", u"T3A", u"T3B", u"T4A", u"T4B",
    u"static", u"プレイリスト", u"電子発注",
};

constexpr size_t kMaxValue = 259;

} // namespace

void CScSkinSettings::LoadSkinSettings()
{
    const kw::CProfileText ini(m_strSettingsFolder + u"SKIN.INI");
    m_mapWordLabel.clear();
    m_mapLabelWord.clear();
    // s_wordKeys and s_wordDefaults are paired by index, so their orders must stay in step.
    for (int i = 0; i < 13; ++i) {
        const CString strWord(s_wordDefaults[i]);
        const CString strLabel = ini.GetString(u"WORD", s_wordKeys[i], strWord, kMaxValue);
        m_mapWordLabel[strWord] = strLabel;
        // If two words are given the same label, the later one in the table wins this reverse
        // lookup.
        m_mapLabelWord[strLabel] = strWord;
    }
    for (int i = 0; i < 8; ++i) {
        // The key is the line's name, its suffix without the dot.
        CString strValue = ini.GetString(u"SKIN_ICON", s_lineSuffixes[i] + 1, u"", kMaxValue);
        CString strFirst = strValue, strSecond;
        const int nComma = strValue.Find(u',');
        // Split at the first comma, before the quotes are removed: "a.png","b.png" gives a.png and
        // b.png. Without a comma the second name stays empty.
        if (nComma >= 0) {
            strFirst = strValue.Left(nComma);
            strSecond = strValue.Mid(nComma + 1);
        }
        strFirst.Remove(u'"');
        strSecond.Remove(u'"');
        m_arrLineIcons[i].clear();
        m_arrLineIcons[i].push_back(strFirst);
        m_arrLineIcons[i].push_back(strSecond);
    }
}

CString CScSkinSettings::GetWordLabel(const CString& strWord) const
{
    const auto it = m_mapWordLabel.find(strWord);
    return it == m_mapWordLabel.end() ? CString() : it->second;
}

CString CScSkinSettings::GetLabelWord(const CString& strLabel) const
{
    const auto it = m_mapLabelWord.find(strLabel);
    return it == m_mapLabelWord.end() ? CString() : it->second;
}

const CStringArray& CScSkinSettings::GetLineIcons(int nLine) const
{
    // Static, because a reference is returned and must outlive the call.
    static const CStringArray s_empty;
    return nLine >= 0 && nLine < 8 ? m_arrLineIcons[nLine] : s_empty;
}
