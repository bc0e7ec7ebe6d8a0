#include "editor/proof/ProofBridge.h"

// The result file comes from an outside program. It is parsed with no DTD
// loaded, every external entity resolved to an empty text (so no file or
// address is read on the document's behalf) and entity expansion capped;
// a file larger than any caption's result, or shaped as none is (nested
// too deep, too many attributes or nodes), is refused before parsing. After
// the parse only the elements and attributes named below are looked at,
// each found by walking the tree by hand; anything else in the file is
// ignored. A parse error, a missing required element or attribute gives a
// failed read.

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/EntityResolver.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "editor/app/PaintingWait.h"
#include "platform/CodePage.h"
#include "platform/CrtNumbers.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/WinPath.h"
#include "platform/qt/DocView.h"
#include "platform/qt/Wnd.h"
#include "system/base/VyrLog.h"

using namespace xercesc;

namespace {

constexpr DWORD kMaxRegistryBytes = 1024;
// A caption's result holds its text a few times over; far below this.
constexpr ULONGLONG kMaxResultBytes = 16u * 1024u * 1024u;
constexpr XMLSize_t kEntityExpansionLimit = 10000;
// The most the program may write into one file: a result several times the
// size the reader accepts.
constexpr uint64_t kMaxProgramFileBytes = 64u * 1024u * 1024u;
constexpr int kMaxAlternatives = 20;

int WriteWhole(const CString& strPath, const std::string& bytes)
{
    CFile file;
    if (!file.Open(strPath.GetString(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) return 0;
    try {
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        file.Flush();
        file.Close();
    } catch (CFileException* pError) {
        pError->Delete();
        file.Abort();
        return 0;
    }
    return 1;
}

class CNoEntities : public EntityResolver {
public:
    InputSource* resolveEntity(const XMLCh* const, const XMLCh* const systemId) override
    {
        static const XMLByte kEmpty[1] = {0};
        return new MemBufInputSource(kEmpty, 0, systemId != nullptr ? systemId : u"", false);
    }
};

// Throws on the first error instead of printing it.
class CThrowingErrors : public HandlerBase {
public:
    void warning(const SAXParseException&) override {}
};

// A result nests a few levels, gives an element a handful of attributes and
// holds a node or two per character of a caption's text. A file under the
// size cap can still nest millions of elements or give one element a
// million attributes, and the parser's tree of it costs gigabytes (its
// scanner holds every attribute of an element at once, its attribute map
// takes quadratic time), so the document's shape is measured first by a
// scan of its marks that builds nothing: start and end tags, the equals
// signs outside quotes in a start tag, text runs; comments, CDATA,
// processing instructions and declarations are stepped over. The scan only
// bounds; what the document means is the parser's to say.
constexpr int kMaxDepth = 64;
constexpr uint64_t kMaxAttributes = 64;
constexpr uint64_t kMaxNodes = 200000;

template <class TChar>
const char16_t* RefusedShapeOf(std::basic_string_view<TChar> text)
{
    using View = std::basic_string_view<TChar>;
    const size_t n = text.size();
    int nDepth = 0;
    uint64_t nNodes = 0;
    auto starts = [&](size_t i, const char* psz) {
        for (size_t k = 0; psz[k] != 0; ++k)
            if (i + k >= n || text[i + k] != TChar(psz[k])) return false;
        return true;
    };
    auto after = [&](size_t i, const char* pszEnd) {
        std::basic_string<TChar> strEnd(pszEnd, pszEnd + std::char_traits<char>::length(pszEnd));
        const size_t e = text.find(strEnd, i);
        return e == View::npos ? n : e + strEnd.size();
    };
    for (size_t i = 0; i < n;) {
        const size_t nLt = text.find(TChar('<'), i);
        if (nLt == View::npos) break;
        if (nLt > i) ++nNodes;
        i = nLt;
        if (starts(i, "<!--")) {
            i = after(i, "-->");
        } else if (starts(i, "<![CDATA[")) {
            ++nNodes;
            i = after(i, "]]>");
        } else if (starts(i, "<?")) {
            i = after(i, "?>");
        } else if (starts(i, "<!")) {
            i = after(i, ">");
        } else if (starts(i, "</")) {
            --nDepth;
            i = after(i, ">");
        } else {
            uint64_t nAttributes = 0;
            TChar chQuote = 0;
            for (++i; i < n; ++i) {
                const TChar ch = text[i];
                if (chQuote != 0) {
                    if (ch == chQuote) chQuote = 0;
                } else if (ch == TChar('"') || ch == TChar('\'')) {
                    chQuote = ch;
                } else if (ch == TChar('=')) {
                    ++nAttributes;
                } else if (ch == TChar('>')) {
                    break;
                }
            }
            const bool bEmpty = i < n && text[i - 1] == TChar('/');
            ++i;
            if (nAttributes > kMaxAttributes) return u"an element has more attributes than the reader takes";
            nNodes += 1 + nAttributes;
            if (!bEmpty && ++nDepth > kMaxDepth) return u"elements nest deeper than the reader takes";
        }
        if (nNodes > kMaxNodes) return u"the document has more nodes than the reader takes";
    }
    return nullptr;
}

// The reason the file's shape is refused, or null. A file in UTF-16 (with a
// byte-order mark, or starting "<" and a zero) is measured in its units.
const char16_t* RefusedShape(const std::string& bytes)
{
    const auto b = [&](size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0x100u; };
    const bool bLe = (b(0) == 0xFF && b(1) == 0xFE) || (b(0) == '<' && b(1) == 0);
    const bool bBe = (b(0) == 0xFE && b(1) == 0xFF) || (b(0) == 0 && b(1) == '<');
    if (!bLe && !bBe) return RefusedShapeOf(std::string_view(bytes));
    std::u16string units = kw::Utf16LeBytesToUnits(bytes);
    if (bBe)
        for (char16_t& ch : units) ch = static_cast<char16_t>((ch >> 8) | (ch << 8));
    return RefusedShapeOf(std::u16string_view(units));
}

// Xerces's own initialisation is counted; one pair per read.
struct CXercesScope {
    bool m_bOk = false;
    CXercesScope()
    {
        try {
            XMLPlatformUtils::Initialize();
            m_bOk = true;
        } catch (...) {
        }
    }
    ~CXercesScope()
    {
        if (m_bOk) XMLPlatformUtils::Terminate();
    }
};

const DOMElement* FirstChild(const DOMNode* pParent, const char16_t* pszName)
{
    if (pParent == nullptr) return nullptr;
    for (const DOMNode* p = pParent->getFirstChild(); p != nullptr; p = p->getNextSibling())
        if (p->getNodeType() == DOMNode::ELEMENT_NODE && XMLString::equals(p->getNodeName(), pszName))
            return static_cast<const DOMElement*>(p);
    return nullptr;
}

// The n-th (from 0) child element of that name.
const DOMElement* NthChild(const DOMNode* pParent, const char16_t* pszName, int n)
{
    if (pParent == nullptr) return nullptr;
    for (const DOMNode* p = pParent->getFirstChild(); p != nullptr; p = p->getNextSibling())
        if (p->getNodeType() == DOMNode::ELEMENT_NODE && XMLString::equals(p->getNodeName(), pszName) && n-- == 0)
            return static_cast<const DOMElement*>(p);
    return nullptr;
}

CString TextOf(const DOMNode* p)
{
    const XMLCh* psz = p != nullptr ? p->getTextContent() : nullptr;
    return CString(psz != nullptr ? psz : u"");
}

bool Attribute(const DOMElement* p, const char16_t* pszName, CString& strValue)
{
    const DOMAttr* pAttr = p->getAttributeNode(pszName);
    if (pAttr == nullptr) return false;
    strValue = CString(pAttr->getValue());
    return true;
}

bool IntAttribute(const DOMElement* p, const char16_t* pszName, int32_t& nValue)
{
    CString str;
    if (!Attribute(p, pszName, str)) return false;
    nValue = _wtoi(str.GetString());
    return true;
}

bool ReadOneProof(const DOMElement* pProof, uint32_t id, CJustRight::_PROOF& proof)
{
    proof = CJustRight::_PROOF();
    proof.id = id;
    const DOMElement* pPosition = FirstChild(pProof, u"Position");
    const DOMElement* pReason = FirstChild(pProof, u"Reason");
    if (pPosition == nullptr || pReason == nullptr) return false;
    if (!IntAttribute(pPosition, u"start", proof.start) || !IntAttribute(pPosition, u"len", proof.len) ||
        !IntAttribute(pPosition, u"lineno", proof.lineno))
        return false;
    proof.reason = TextOf(pReason);
    if (!IntAttribute(pReason, u"ctg-id", proof.category) || !IntAttribute(pReason, u"level", proof.level) ||
        !Attribute(pReason, u"funcname", proof.funcname))
        return false;
    proof.reasonDetail = TextOf(FirstChild(pProof, u"ReasonDetail"));
    proof.comment = TextOf(FirstChild(pProof, u"Comment"));
    for (int i = 0; i < kMaxAlternatives; ++i) {
        const DOMElement* pItem = NthChild(pProof, u"CorrectionItem", i);
        const DOMElement* pAlt = FirstChild(pItem, u"Alt");
        if (pAlt == nullptr) break;
        proof.alt[i] = TextOf(pAlt);
        proof.altComment[i] = TextOf(FirstChild(pItem, u"Comment"));
    }
    return true;
}

// The first Proof child of the list for each id text, so that taking the
// proofs by id walks the list once, not once per id.
std::unordered_map<std::u16string, const DOMElement*> ProofsById(const DOMElement* pList)
{
    std::unordered_map<std::u16string, const DOMElement*> proofs;
    if (pList == nullptr) return proofs;
    for (const DOMNode* p = pList->getFirstChild(); p != nullptr; p = p->getNextSibling()) {
        if (p->getNodeType() != DOMNode::ELEMENT_NODE || !XMLString::equals(p->getNodeName(), u"Proof")) continue;
        const auto* pElement = static_cast<const DOMElement*>(p);
        CString strValue;
        if (Attribute(pElement, u"id", strValue)) proofs.try_emplace(strValue.str(), pElement);
    }
    return proofs;
}

// The record filled from the parsed tree; 0 at the first failure.
int ReadTree(CJustRight& result, const DOMDocument* pDoc)
{
    const DOMElement* pRoot = pDoc != nullptr ? pDoc->getDocumentElement() : nullptr;
    if (pRoot == nullptr || !XMLString::equals(pRoot->getNodeName(), u"JSProofResult")) return 0;
    const DOMElement* pBody = FirstChild(pRoot, u"BodyText");
    if (pBody == nullptr) return 0;
    result.m_strBodyText = TextOf(pBody);
    const auto proofs = ProofsById(FirstChild(pRoot, u"ProofList"));
    for (uint32_t id = 1; id != 0; ++id) {
        CString strId;
        strId.Format(u"%u", id);
        const auto it = proofs.find(strId.str());
        if (it == proofs.end()) return 1;
        const DOMElement* pProof = it->second;
        CJustRight::_PROOF proof;
        if (!ReadOneProof(pProof, id, proof)) return 0;
        if (proof.level == 4) continue;
        ++result.m_nCount;
        const CString strWord = result.GetWord(proof);
        if (std::find(result.m_arrExclusion.begin(), result.m_arrExclusion.end(), strWord) !=
            result.m_arrExclusion.end())
            continue;
        result.m_arrReplacePos.push_back({proof.id, proof.start});
        result.m_arrProof.push_back(std::move(proof));
    }
    return 1;
}

} // namespace

CJustRight::~CJustRight() = default;

CString CJustRight::GetWord(const _PROOF& proof) const
{
    const int nLength = m_strBodyText.GetLength();
    const int nFrom = proof.start - 1;
    if (nFrom < 0 || nFrom >= nLength || proof.len <= 0) return CString();
    return m_strBodyText.Mid(nFrom, std::min(proof.len, nLength - nFrom));
}

CProofSettings& ProofSettings()
{
    static CProofSettings s_settings;
    return s_settings;
}

int InitProofSettings(const CString& strWorkFolder)
{
    CProofSettings& settings = ProofSettings();
    settings.m_bAvailable = 0;
    settings.m_strProgramPath.Empty();
    settings.m_strWorkFolder = strWorkFolder;
    HKEY hKey = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Wow6432Node\\Justsystem\\JSProof\\Setup\\Folder", 0, KEY_READ,
                     &hKey) != ERROR_SUCCESS)
        return 0;
    BYTE data[kMaxRegistryBytes] = {};
    DWORD dwType = REG_NONE;
    DWORD cb = sizeof(data);
    const LSTATUS status = RegQueryValueEx(hKey, u"JSProof", nullptr, &dwType, data, &cb);
    RegCloseKey(hKey);
    if (status != ERROR_SUCCESS || (dwType != REG_SZ && dwType != REG_EXPAND_SZ)) return 0;
    if (cb < 2 || cb % 2 != 0 || cb > kMaxRegistryBytes || data[cb - 1] != 0 || data[cb - 2] != 0) return 0;
    const std::u16string strValue =
        kw::Utf16LeBytesToUnits(std::string_view(reinterpret_cast<const char*>(data), cb - 2));
    const CString strFolder(strValue.c_str());
    if (strFolder.IsEmpty()) return 0;
    settings.m_bAvailable = 1;
    settings.m_strProgramPath = strFolder + u"\\JSProof.exe";
    return 1;
}

int WriteTextFileUtf16(const CString& strPath, const CString& strText)
{
    std::u16string text;
    text.reserve(static_cast<size_t>(strText.GetLength()) + 16);
    for (char16_t ch : strText.str()) {
        if (ch == u'\r') continue;
        if (ch == u'\n') text.push_back(u'\r');
        text.push_back(ch);
    }
    return WriteWhole(strPath, kw::Utf16UnitsToLeBytes(text));
}

int WriteProofOptionFile(const CString& strPath, const CString& strInputPath, const CString& strOutputPath)
{
    CString strText;
    strText.Format(u"[校正実行設定]\r\n入力ファイル=\"%s\"\r\n出力ファイル=\"%s\"\r\n", strInputPath.GetString(),
                   strOutputPath.GetString());
    return WriteWhole(strPath, "\xFF\xFE" + kw::Utf16UnitsToLeBytes(strText.str()));
}

int RunProofTool(const CString& strOptionPath, int& bSkipped)
{
    bSkipped = 0;
    const CProofSettings& settings = ProofSettings();
    if (!settings.m_bAvailable) return 0;
    const CString strProgram(kw::LocalPath(settings.m_strProgramPath).c_str());
    // What the program's command line %s /HideExec /fu /OptFile/"%s" parses
    // to: the option path stays one argument whatever it holds.
    const std::vector<CString> args = {strProgram, u"/HideExec", u"/fu", u"/OptFile/" + strOptionPath};
    // How long it runs is the operator's to decide at each step; what it
    // may write is bounded here.
    KW_STARTUPINFO startup;
    startup.cbMaxFileSize = kMaxProgramFileBytes;
    CKwProcess process;
    if (!process.CreateProcess(strProgram, args, &startup)) return 0;
    for (;;) {
        if (PaintingWait(&process, settings.m_dwWaitStepMs) != WAIT_TIMEOUT) break;
        if (CWnd* pMain = AfxGetMainWnd(); pMain != nullptr) {
            pMain->raise();
            pMain->activateWindow();
        }
        if (AfxMessageBox(u"校閲に時間がかかっています。スキップしますか？", MB_OKCANCEL) == IDOK) break;
    }
    DWORD dwExitCode = STILL_ACTIVE;
    process.GetExitCodeProcess(&dwExitCode);
    bSkipped = dwExitCode == STILL_ACTIVE ? 1 : 0;
    return 1;
}

CString GetProofXmlPath() { return ProofSettings().m_strWorkFolder + u"\\JSProof.xml"; }

void ClearProofResult(CJustRight& result)
{
    result.m_bSkipped = 0;
    result.m_strBodyText.Empty();
    result.m_nCount = 0;
    std::vector<CJustRight::_PROOF>().swap(result.m_arrProof);
    std::vector<CJustRight::_REPLACE_POS>().swap(result.m_arrReplacePos);
}

int ReadProofResult(CJustRight& result, const CString& strXmlPath)
{
    ClearProofResult(result);
    std::string bytes;
    {
        CFile file;
        if (!file.Open(strXmlPath.GetString(), CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return 0;
        try {
            const ULONGLONG cb = file.GetLength();
            if (cb == 0 || cb > kMaxResultBytes) return 0;
            bytes.resize(static_cast<size_t>(cb));
            if (file.Read(bytes.data(), static_cast<UINT>(cb)) != cb) return 0;
        } catch (CFileException* pError) {
            pError->Delete();
            return 0;
        }
    }
    if (const char16_t* pszRefused = RefusedShape(bytes)) {
        CString strLog;
        strLog.Format(u"ReadProofResult(%s): %s; not read", strXmlPath.GetString(), pszRefused);
        CVyrLog::AddGlobalLog(1, 0, u"JSProof", strLog.GetString(), 1);
        return 0;
    }
    CXercesScope xerces;
    if (!xerces.m_bOk) return 0;
    try {
        SecurityManager security;
        security.setEntityExpansionLimit(kEntityExpansionLimit);
        CNoEntities resolver;
        CThrowingErrors errors;
        XercesDOMParser parser;
        parser.setValidationScheme(XercesDOMParser::Val_Never);
        parser.setDoNamespaces(false);
        parser.setDoSchema(false);
        parser.setLoadExternalDTD(false);
        parser.setSkipDTDValidation(true);
        parser.setDisableDefaultEntityResolution(true);
        parser.setCreateEntityReferenceNodes(false);
        parser.setSecurityManager(&security);
        parser.setEntityResolver(&resolver);
        parser.setErrorHandler(&errors);
        MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), u"JSProofResult",
                                 false);
        parser.parse(source);
        if (parser.getErrorCount() != 0) return 0;
        return ReadTree(result, parser.getDocument());
    } catch (...) {
        return 0;
    }
}
