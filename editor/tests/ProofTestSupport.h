#pragma once
// Proofreading results written by a test, the registry value that makes the
// fake tool the proofreading program, and message boxes answered in turn.

#include <cstdint>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "editor/proof/ProofBridge.h"
#include "editor/tests/FakeToolSupport.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"

inline std::u16string ProofNumber(int n) { return kw::Utf8ToUtf16(std::to_string(n)); }

// One Proof element; alternatives as given.
inline std::u16string ProofElement(int id, int start, int len, int category = 1, int level = 1,
                                   const std::vector<std::u16string>& alts = {u"ALT"})
{
    std::u16string s = u"<Proof id=\"" + ProofNumber(id) + u"\"><Position start=\"" + ProofNumber(start) +
                       u"\" len=\"" + ProofNumber(len) + u"\" lineno=\"1\"/><Reason ctg-id=\"" + ProofNumber(category) +
                       u"\" level=\"" + ProofNumber(level) + u"\" funcname=\"f\">reason" + ProofNumber(id) +
                       u"</Reason><ReasonDetail>detail</ReasonDetail><Comment>comment</Comment>";
    for (const std::u16string& a : alts)
        s += u"<CorrectionItem><Alt>" + a + u"</Alt><Comment>c</Comment></CorrectionItem>";
    return s + u"</Proof>";
}

inline std::u16string ProofXml(const std::u16string& strBody, const std::u16string& strProofs)
{
    return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<JSProofResult><BodyText>" + strBody +
           u"</BodyText><ProofList>" + strProofs + u"</ProofList></JSProofResult>";
}

inline void WriteXmlFile(const std::string& strPath, const std::u16string& strXml)
{
    std::ofstream(strPath, std::ios::binary | std::ios::trunc) << kw::Utf16ToUtf8(strXml);
}

inline void SetProofRegistryValue(DWORD dwType, const std::string& data)
{
    HKEY hKey = nullptr;
    RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Wow6432Node\\Justsystem\\JSProof\\Setup\\Folder", 0, nullptr, 0,
                   KEY_ALL_ACCESS, nullptr, &hKey, nullptr);
    RegSetValueEx(hKey, u"JSProof", 0, dwType, reinterpret_cast<const BYTE*>(data.data()), DWORD(data.size()));
    RegCloseKey(hKey);
}

// The fake tool's folder as the program's folder; the work folder stays.
inline void UseFakeProofProgram(const CFakeProgramDir& dir)
{
    SetProofRegistryValue(REG_SZ, kw::Utf16UnitsToLeBytes(kw::Utf8ToUtf16(dir.Dir())) + std::string(2, '\0'));
    const CString strWork = ProofSettings().m_strWorkFolder;
    const DWORD dwStep = ProofSettings().m_dwWaitStepMs;
    InitProofSettings(strWork);
    ProofSettings().m_dwWaitStepMs = dwStep;
}

// Installed as the message box host for its life: keeps every text and
// answers from the list in turn, then IDOK.
class CAnsweredBoxes : public IKwMessageBoxHost {
public:
    explicit CAnsweredBoxes(std::deque<int> answers = {}) : m_answers(std::move(answers)) { KwSetMessageBoxHost(this); }
    ~CAnsweredBoxes() override { KwSetMessageBoxHost(nullptr); }
    CAnsweredBoxes(const CAnsweredBoxes&) = delete;
    CAnsweredBoxes& operator=(const CAnsweredBoxes&) = delete;
    int Show(const CString& strText, const CString&, UINT) override
    {
        m_texts.push_back(strText.str());
        if (m_answers.empty()) return IDOK;
        const int n = m_answers.front();
        m_answers.pop_front();
        return n;
    }
    std::vector<std::u16string> m_texts;

private:
    std::deque<int> m_answers;
};
