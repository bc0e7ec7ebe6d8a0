#pragma once
// The tag settings: the template tags and the object tags of "Tag.ini",
// read once at start-up. Keys "Tag00" to "Tag99" of a section hold
// "tag,description"; empty keys are skipped, so the lists close up gaps.

#include <vector>

#include "platform/CString.h"

class CTagIni {
public:
    struct TAG {
        CString m_strTag;
        CString m_strText;
    };

    // Replaces the list with the entries of one section of the file.
    static void ReadSection(const CString& strPath, const char16_t* pszSection, std::vector<TAG>& arrTags);

    CString m_strPath;
    std::vector<TAG> m_arrTemplate;
    std::vector<TAG> m_arrObject;
};
