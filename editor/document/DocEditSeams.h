#pragma once
// The catalogue record the document's edit operations read.

#include <cstdint>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

// The catalogue's record as the document reads it. This program shows no
// catalogue, so the one record holds no logos and no safety areas.
class CWylInfo {
public:
    // One logo of the catalogue's table, with its value and colour lists:
    // [0] for colour logos (low byte of the mode 0), [1] for the others.
    struct CLogo {
        CString strTemplateId;
        int nKind = 0;
        std::vector<int> arrValue[2];
        std::vector<DWORD> arrColor[2];
    };
    struct CSafety {
        CString strTitle;
        double dLeft = 0, dTop = 0, dRight = 0, dBottom = 0;  // per cent
        int nNumber = 0;
        int bCheck = 0;
    };
    std::vector<CLogo> m_arrLogo;
    std::vector<CSafety> m_arrSafety;

    static CWylInfo& Get();
};
