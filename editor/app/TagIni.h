#pragma once
// The tag settings: the template tags and the object tags of "Tag.ini",
// read once at start-up and written back whole after each edit. Keys
// "Tag00" to "Tag99" of a section hold "tag,description"; empty keys are
// skipped, so the lists close up gaps. A tag never holds a comma (the tag
// editor refuses one), so the description is all text after the first.

#include <vector>

#include "platform/CString.h"

class CTagIni {
public:
    struct TAG {
        CString m_strTag;
        CString m_strText;
    };

    // The keys a section is read from: the lists keep at most this many.
    static constexpr int s_nMaxTags = 100;

    // Replaces the list with the entries of one section of the file.
    static void ReadSection(const CString& strPath, const char16_t* pszSection, std::vector<TAG>& arrTags);
    // Both sections from the lists; 0 without a path, else 1.
    int Write();
    // One section from the list, the keys after its end deleted up to
    // Tag99; a key that cannot be written is logged and passed over.
    // Always 1.
    int WriteSection(const char16_t* pszSection, const std::vector<TAG>& arrTags);

    CString m_strPath;
    std::vector<TAG> m_arrTemplate;
    std::vector<TAG> m_arrObject;
};
