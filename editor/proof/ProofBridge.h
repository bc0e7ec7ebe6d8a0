#pragma once
// The editor's side of the exchange with the outside proofreading program:
// the caption text and an option file written for it, the program started
// and waited for, and its XML result read into the document's record.

#include <cstdint>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

// The result record of one document's last proofreading run.
class CJustRight {
public:
    struct _PROOF {
        uint32_t id = 0;
        int32_t start = 0;
        int32_t len = 0;
        int32_t lineno = 0;
        CString reason;
        int32_t category = 0;
        int32_t level = 0;
        CString funcname;
        CString reasonDetail;
        CString comment;
        CString alt[20];
        CString altComment[20];
    };
    struct _REPLACE_POS {
        uint32_t id = 0;
        int32_t pos = 0;
    };

    CJustRight() = default;
    ~CJustRight();

    int m_bSkipped = 0;
    CString m_strBodyText;
    int m_nCount = 0;
    std::vector<_PROOF> m_arrProof;
    std::vector<_REPLACE_POS> m_arrReplacePos;
    std::vector<CString> m_arrExclusion;

    // The finding's word: the body text from start (1-based) for len units,
    // cut to the text's end.
    CString GetWord(const _PROOF& proof) const;
};

// The application-wide settings filled once at start-up.
struct CProofSettings {
    int m_bAvailable = 0;
    CString m_strProgramPath;
    CString m_strWorkFolder;
    // How long one wait for the program lasts before the operator is asked
    // whether to skip it; tests shorten it.
    DWORD m_dwWaitStepMs = 10000;
};
CProofSettings& ProofSettings();

// Reads the program's folder from the machine's registry and fills the
// settings; the work folder is given. 1 when proofreading is available.
int InitProofSettings(const CString& strWorkFolder);

int WriteTextFileUtf16(const CString& strPath, const CString& strText);
int WriteProofOptionFile(const CString& strPath, const CString& strInputPath, const CString& strOutputPath);
int RunProofTool(const CString& strOptionPath, int& bSkipped);
CString GetProofXmlPath();
void ClearProofResult(CJustRight& result);
int ReadProofResult(CJustRight& result, const CString& strXmlPath);
