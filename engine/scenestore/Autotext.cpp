#include "engine/scenestore/Autotext.h"

#include <dlfcn.h>

#include "datareaders/DataSheetReader.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Process.h"
#include "system/base/VyrLog.h"

namespace {

CAutotext::ReaderFactory s_pCreateReader = &CAutotext::CreateLibraryReader;
CAutotext::ReaderRelease s_pReleaseReader = &CAutotext::ReleaseLibraryReader;

// The data-reader library is loaded on the first reload that reads a file
// rather than linked: through its XML parser it brings some thirty system
// libraries (the network, crypto and Unicode ones among them), which every
// program of the engine would otherwise map and bind at its start, most of
// them never reading a data file. It is looked for beside this library,
// where the link found it, never along a search path, and stays loaded for
// the process, as a linked library would.
constexpr const char16_t* kReaderLibrary = u"libDataSheetReader.so";

struct CReaderEntries {
    CAutotext::ReaderFactory pCreate = nullptr;
    CAutotext::ReaderRelease pRelease = nullptr;
};

CReaderEntries BindReaderLibrary()
{
    const CString strFolder = kw::ModuleFolderOf(&s_pCreateReader);
    if (strFolder.IsEmpty()) {
        CVyrLog::AddGlobalLog(2, 0, u"CAutotext", u"the engine library's folder is unknown", 0);
        return {};
    }
    const CString strPath = strFolder + u"/" + kReaderLibrary;
    void* hModule = ::dlopen(strPath.ToUtf8().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (hModule == nullptr) {
        CVyrLog::AddGlobalLog(2, 0, u"CAutotext", (strPath + u": cannot be loaded").GetString(), 0);
        return {};
    }
    CReaderEntries entries;
    entries.pCreate = reinterpret_cast<CAutotext::ReaderFactory>(::dlsym(hModule, "createDataSheetReader"));
    entries.pRelease = reinterpret_cast<CAutotext::ReaderRelease>(::dlsym(hModule, "releaseDataSheetReader"));
    if (entries.pCreate == nullptr || entries.pRelease == nullptr) {
        CVyrLog::AddGlobalLog(2, 0, u"CAutotext", (strPath + u": a reader entry is missing").GetString(), 0);
        return {};
    }
    return entries;
}

// Bound once for every thread; a library that could not be loaded is
// reported once and each reload then reads nothing, as with a reader the
// library refuses to make.
const CReaderEntries& ReaderLibrary()
{
    static const CReaderEntries entries = BindReaderLibrary();
    return entries;
}

} // namespace

OVRIN::plumo_extension::DataSheetReader* CAutotext::CreateLibraryReader(const char16_t* pszPath)
{
    const CReaderEntries& entries = ReaderLibrary();
    return entries.pCreate ? entries.pCreate(pszPath) : nullptr;
}

void CAutotext::ReleaseLibraryReader(OVRIN::plumo_extension::DataSheetReader* pReader)
{
    // A reader exists only if the library was bound.
    if (pReader != nullptr) ReaderLibrary().pRelease(pReader);
}

CAutotext::CAutotext() : m_tmDBTime(_time64(nullptr)) {}

void CAutotext::Copy(const CAutotext* pOther)
{
    ClearAll();
    if (pOther == nullptr || pOther == this) return;
    m_arrExdata = pOther->m_arrExdata;
    m_arrTarget = pOther->m_arrTarget;
    m_nOpenMode = pOther->m_nOpenMode;
    m_tmDBTime = pOther->m_tmDBTime;
}

void CAutotext::ClearAll()
{
    m_arrExdata.clear();
    m_arrTarget.clear();
    m_nOpenMode = 0;
}

AUTOTEXT_TARGET_DATA* CAutotext::SearchTargetText(const CString& strName)
{
    for (AUTOTEXT_TARGET_DATA& target : m_arrTarget)
        if (target.dwType >= 1 && target.dwType <= 4 && target.strObjectName == strName) return &target;
    return nullptr;
}

AUTOTEXT_TARGET_DATA* CAutotext::SearchTargetPix(const CString& strName)
{
    for (AUTOTEXT_TARGET_DATA& target : m_arrTarget)
        if (target.dwType == 5 && target.strObjectName == strName) return &target;
    return nullptr;
}

AUTOTEXT_TARGET_DATA* CAutotext::SearchTargetVisible(const CString& strName)
{
    for (AUTOTEXT_TARGET_DATA& target : m_arrTarget)
        if (target.dwType == 6 && target.strObjectName == strName && !target.strResult.IsEmpty()) return &target;
    return nullptr;
}

CString CAutotext::GetExDataData(const CString& strName) const
{
    for (const AUTOTEXT_EXTDATA_DATA& data : m_arrExdata)
        if (data.strName == strName) return data.strValue;
    return CString();
}

int CAutotext::UpdateExdataData()
{
    for (AUTOTEXT_EXTDATA_DATA& data : m_arrExdata) {
        data.strValue = data.strStoreValue;
        data.bLoaded = 0;
    }
    std::vector<CString> arrFiles;
    ListupExdataFile(arrFiles);
    for (const CString& strFile : arrFiles) LoadExdataFileCsv(strFile);
    for (const AUTOTEXT_EXTDATA_DATA& data : m_arrExdata)
        if (!data.bLoaded) return 0;
    return 1;
}

void CAutotext::ListupExdataFile(std::vector<CString>& arrFiles) const
{
    for (const AUTOTEXT_EXTDATA_DATA& data : m_arrExdata) {
        if (data.dwKind != 1) continue;
        bool bListed = false;
        for (const CString& strFile : arrFiles) {
            if (strFile.CompareNoCase(data.strFilePath) == 0) {
                bListed = true;
                break;
            }
        }
        if (!bListed) arrFiles.push_back(data.strFilePath);
    }
}

void CAutotext::LoadExdataFileCsv(const CString& strFile)
{
    using namespace OVRIN::plumo_extension;
    std::vector<AUTOTEXT_EXTDATA_DATA*> arrPicked;
    for (AUTOTEXT_EXTDATA_DATA& data : m_arrExdata)
        if (data.dwKind == 1 && data.strFilePath.CompareNoCase(strFile) == 0) arrPicked.push_back(&data);

    DataSheetReader* pReader = s_pCreateReader(strFile.GetString());
    if (pReader == nullptr) return;
    CellTable table;
    bool bAnalyzed = false;
    try {
        pReader->setLogger(&CAutotext::WriteLog);
        bAnalyzed = pReader->analyze(table, [] { return false; });
    } catch (...) {
        // A reader must not take the caption down; the file counts as unread.
        bAnalyzed = false;
    }
    if (bAnalyzed) {
        const bool bUtf8 = pReader->getEncoding() == 1;
        for (AUTOTEXT_EXTDATA_DATA* pData : arrPicked) {
            if (pData->nRow < 0 || static_cast<size_t>(pData->nRow) >= table.size()) continue;
            const std::vector<Cell>& row = table[pData->nRow];
            if (pData->nColumn < 0 || static_cast<size_t>(pData->nColumn) >= row.size()) continue;
            const Cell& cell = row[pData->nColumn];
            if (cell.illegal != 0) continue;
            CString strText;
            if (bUtf8)
                UTF8toString(cell.text, strText);
            else
                strText = CString(kw::Cp932ToUtf16(cell.text));
            pData->strValue = UnescapeCsvField(strText);
            pData->bLoaded = 1;
        }
    }
    s_pReleaseReader(pReader);
}

CString CAutotext::UnescapeCsvField(const CString& str)
{
    CString strOut = str;
    const int nLength = strOut.GetLength();
    if (nLength > 1 && strOut[0] == u'"' && strOut[nLength - 1] == u'"') strOut = strOut.Mid(1, nLength - 2);
    std::u16string& s = strOut.str();
    for (size_t nPos = s.find(u"\"\""); nPos != std::u16string::npos; nPos = s.find(u"\"\"", nPos + 1))
        s.erase(nPos, 1);
    return strOut;
}

void CAutotext::UTF8toString(std::string_view strUtf8, CString& strOut)
{
    strOut = CString(kw::Utf8ToUtf16(strUtf8));
}

int CAutotext::WriteLog(int nLevel, int nType, const char16_t* pszSource, const char16_t* pszMessage, int nFlush)
{
    return CVyrLog::AddGlobalLog(nLevel, nType, pszSource, pszMessage, nFlush);
}

void CAutotext::SetReaderFactory(ReaderFactory pCreate, ReaderRelease pRelease)
{
    s_pCreateReader = pCreate ? pCreate : &CAutotext::CreateLibraryReader;
    s_pReleaseReader = pRelease ? pRelease : &CAutotext::ReleaseLibraryReader;
}
