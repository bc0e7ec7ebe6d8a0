/*
 * Serves caption clips to the host from one class in two roles, told apart by m_nInstance. The
 * info object made by CreateInfoObject describes the plug-in, and its CreateInstance makes
 * instances that inherit its service factory. An instance first gets a file through OpenFile or
 * NewFile. Both end in OpenAndReadVideoInfo, which fills m_QvoFile and m_pIVideoInfo under m_cs.
 * Frames then run through ImportVideoBegin, ImportVideo and ImportVideoEnd, with a heap context
 * carried between them by the host. Methods answer HRESULT codes, and the host's suites are
 * requested anew in each operation rather than kept.
 */
#include "connector/GeneratorImporter.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <set>

#include "connector/ConnectorLog.h"
#include "connector/GeneratorImporterAsyncPix.h"
#include "platform/CString.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"

#define CONNECTOR_UNIT "GeneratorImporter"

#ifndef KW_CONNECTOR_COMPANY
#define KW_CONNECTOR_COMPANY "OVRIN"
#endif

namespace OVRINCaptoConnector {

using namespace edius;

namespace {

// The texts of string resources 20002 to 20004.
constexpr const char16_t* TEXT_CATEGORY = u"\\";
constexpr const char16_t* TEXT_TITLE = u"CaptoBoard Plug-in";
// The macro must stay a plain string literal: the compiler joins it to the u"" literal beside it,
// and the whole text becomes char16_t.
constexpr const char16_t* TEXT_VENDOR = u"OVRIN " KW_CONNECTOR_COMPANY;
constexpr int32_t DEFAULT_PARAMETER = 0x10000;
constexpr int NEW_NAME_ATTEMPTS = 9999;
// Counts the terminating zero, so the longest project path accepted is 259 units.
constexpr int PROJECT_NAME_SIZE = 260;
// Two 64-bit values, the file's size and then its write time. GetFileStamp and CheckFileStamp both
// rely on this layout.
constexpr uint32_t STAMP_SIZE = 16;

// The editor's name as the host last asked it. A pointer once handed out
// stays valid for the process: every name given is kept, so a second
// thread's answer never frees the text the first thread's host still reads.
const char16_t* KeepDisplayName(std::u16string strName)
{
    // The lock covers the insert, since the host may ask from several threads at once. A set's
    // nodes never move when others are added, so earlier c_str() pointers survive later inserts,
    // and a name already present gives back its existing text.
    static std::mutex s_cs;
    static std::set<std::u16string> s_names;
    std::lock_guard lock(s_cs);
    return s_names.insert(std::move(strName)).first->c_str();
}

// The drive and folder of a path with the folder's last separator; empty
// when the path names no folder.
std::u16string FolderOf(const std::u16string& strPath)
{
    // Takes whichever separator comes last, so "C:\work\a.x" gives "C:\work\". With no separator a
    // drive prefix is still kept: "C:a.x" gives "C:", and "a.x" gives an empty string.
    const size_t n = strPath.find_last_of(u"\\/");
    if (n != std::u16string::npos) return strPath.substr(0, n + 1);
    if (strPath.size() >= 2 && strPath[1] == u':') return strPath.substr(0, 2);
    return std::u16string();
}

// Answers through an error code instead of an exception. A status that cannot be read counts as
// "does not exist".
bool PathExists(const std::u16string& strPath)
{
    std::error_code ec;
    return std::filesystem::exists(kw::LocalPath(CString(strPath.c_str())), ec);
}

// The file's size and last write as a Windows FILETIME (100 ns units
// since 1601); false when its status cannot be read.
bool ReadStamp(const std::u16string& strPath, uint64_t& nSize, uint64_t& nWriteTime)
{
    // Both queries use the error_code overloads, so a missing or locked file gives false rather
    // than an exception. The outputs are written after both have succeeded, so a failure leaves
    // the caller's values alone.
    const std::string strLocal = kw::LocalPath(CString(strPath.c_str()));
    std::error_code ec;
    const auto size = std::filesystem::file_size(strLocal, ec);
    if (ec) return false;
    const auto time = std::filesystem::last_write_time(strLocal, ec);
    if (ec) return false;
    const auto sys = std::chrono::file_clock::to_sys(time);
    constexpr int64_t EPOCH_1601_TO_1970 = 116444736000000000;  // in 100 ns units
    // The system clock counts from 1970, so the ticks are shifted by the gap between the epochs. A
    // write one second after the start of 1970 is 10000000 ticks and becomes 116444736010000000.
    const int64_t nTicks =
        std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(sys.time_since_epoch())
            .count();
    nSize = size;
    nWriteTime = static_cast<uint64_t>(nTicks + EPOCH_1601_TO_1970);
    return true;
}

}  // namespace

// m_nInstance stays 0 here, which marks the object as the info object: it registers no callbacks
// and answers none of the instance interfaces.
HRESULT CGeneratorImporter::CreateInfoObject(ICtsPlugInServiceFactory* pHost, IKwUnknown** ppImporter)
{
    if (ppImporter == nullptr) return E_POINTER;
    *ppImporter = nullptr;
    CGeneratorImporterObject* p = CGeneratorImporterObject::CreateInstance();
    if (p == nullptr) return E_OUTOFMEMORY;
    // Set before the object is handed out, because BaseCreateInstance copies this factory into
    // each instance and answers E_PENDING without it.
    p->m_pIPlugInServiceFactory = CKwComPtr<ICtsPlugInServiceFactory>(pHost);
    return p->QueryInterface(IID_ImporterObject, reinterpret_cast<void**>(ppImporter));
}

// The callback is unregistered in the body, while m_pIPlugInServiceFactory and m_nIdentifier still
// exist, as OpenNotifier needs both. The result is dropped, since a destructor has nobody to
// report it to.
CGeneratorImporter::~CGeneratorImporter()
{
    // The fields go after this in the reverse of their order: the file
    // name, the caption file, the video info, the lock, the setup and the
    // service factory.
    if (m_nInstance == 1) UnregisterCallback();
}

HRESULT CGeneratorImporter::InternalQueryInterface(const GUID& riid, void** ppObject)
{
    static const KwInterfaceEntry s_entries[] = {
        {&IID_ImporterObject, &KwCastTo<CGeneratorImporter, IGeneratorImporterObject>},
        {&IID_ImporterInfo, &KwCastTo<CGeneratorImporter, ICtsPlugInImporterInfo>},
        {&IID_ImporterInfo2, &KwCastTo<CGeneratorImporter, ICtsPlugInImporterInfo>},
        // Instances only:
        {&IID_ImporterRenderer, &KwCastTo<CGeneratorImporter, ICtsPlugInImporter>},
        {&IID_ICtsPlugInImporter, &KwCastTo<CGeneratorImporter, ICtsPlugInImporter>},
        {&IID_ICtsPlugInVideoImporter, &KwCastTo<CGeneratorImporter, ICtsPlugInVideoImporter>},
        {&IID_ICtsPlugInImporterFileOperation, &KwCastTo<CGeneratorImporter, ICtsPlugInImporterFileOperation>},
    };
    // Must equal the number of entries above the "Instances only" mark. The info object searches
    // these three and an instance all seven, so a new entry's place in the table decides which
    // role answers it.
    constexpr size_t ALWAYS = 3;
    const size_t nEntries = m_nInstance == 1 ? std::size(s_entries) : ALWAYS;
    return KwQueryTable(this, s_entries, nEntries, riid, ppObject);
}

// ---- info interface ----

const char16_t* CGeneratorImporter::GetIdentification() { return g_pszDescription; }

// The name is asked for again on each call, so it may differ between calls. KeepDisplayName gives
// the temporary string a lasting home before its pointer goes to the host.
const char16_t* CGeneratorImporter::GetDisplayName() { return KeepDisplayName(CQvoFile::GetCaptoEditorName()); }

const char16_t* CGeneratorImporter::GetCategoryText() { return TEXT_CATEGORY; }

const char16_t* CGeneratorImporter::GetTitleText() { return TEXT_TITLE; }

const char16_t* CGeneratorImporter::GetVendorText() { return TEXT_VENDOR; }

HRESULT CGeneratorImporter::GetReserved(uintptr_t* pnValue)
{
    if (pnValue == nullptr) return E_POINTER;
    *pnValue = 0;
    return S_OK;
}

// Index 0 is the single supported file type. For other values this and GetFileFilter answer null.
const char16_t* CGeneratorImporter::GetFileExtension(int32_t nFlag) { return nFlag == 0 ? u".qvo" : nullptr; }

const char16_t* CGeneratorImporter::GetFileFilter(int32_t nFlag) { return nFlag == 0 ? u"QVO File (*.qvo)" : nullptr; }

// Makes the object and hands out two views of it: *ppRender carries the reference, while *ppNew is
// a borrowed pointer, valid as long as that reference is held.
HRESULT CGeneratorImporter::BaseCreateInstance(IKwUnknown* pSource, uint64_t nIdentifier, IKwUnknown** ppRender,
                                               CGeneratorImporter** ppNew)
{
    if (ppRender == nullptr) return E_POINTER;
    *ppRender = nullptr;
    if (!m_pIPlugInServiceFactory) return E_PENDING;
    CGeneratorImporterObject* p = CGeneratorImporterObject::CreateInstance();
    if (p == nullptr) return E_OUTOFMEMORY;
    // Must come before the query below: IID_ImporterRenderer is in the instance part of the table,
    // so an object still at 0 would not answer it.
    p->m_nInstance = 1;
    p->m_pIPlugInServiceFactory = m_pIPlugInServiceFactory;
    p->m_nIdentifier = nIdentifier;
    const HRESULT hrParameter = pSource != nullptr ? p->LoadParameter(pSource) : p->DefaultParameter();
    const HRESULT hr = p->QueryInterface(IID_ImporterRenderer, reinterpret_cast<void**>(ppRender));
    if (FAILED(hr)) {
        delete p;  // nothing holds it yet
        return hr;
    }
    *ppNew = p;
    // A parameter failure is reported after *ppRender has been filled, so the caller may get an
    // error together with a reference it has to release. CreateInstance leaves that to its render
    // holder.
    return hrParameter;
}

HRESULT CGeneratorImporter::CreateInstance(IKwUnknown* pSource, uint64_t nIdentifier, IKwUnknown** ppRender)
{
    static const char* const pszOp = "CGeneratorImporter::CreateInstance";
    if (ppRender == nullptr) {
        CONNECTOR_LOG_ERROR(pszOp, "ppRender != NULL. End = %d", E_POINTER);
        return E_POINTER;
    }
    *ppRender = nullptr;
    CKwComPtr<IKwUnknown> render;
    CGeneratorImporter* pNew = nullptr;
    HRESULT hr = BaseCreateInstance(pSource, nIdentifier, render.Out(), &pNew);
    if (FAILED(hr)) {
        CONNECTOR_LOG_ERROR(pszOp, "__super::CreateInstance() Error. End = %d", hr);
        return hr;  // the holder's release lets the new object go
    }
    // The reference is dropped again at the end of the method. The query serves as a check that
    // the new object answers the interface its setup works with.
    CKwComPtr<IGeneratorImporterObject> object;
    hr = render->QueryInterface(IID_ImporterObject, object.OutVoid());
    if (FAILED(hr)) {
        CONNECTOR_LOG_ERROR(pszOp, "QueryInterface() Error. End = %d", hr);
        return hr;
    }
    // Registration comes before Detach, so on failure the render holder still owns the object and
    // releases it, and the host's pointer stays null.
    hr = pNew->RegisterCallback();
    if (FAILED(hr)) {
        CONNECTOR_LOG_ERROR(pszOp, "RegisterCallback() Error. End = %d", hr);
        return hr;
    }
    *ppRender = render.Detach();
    return S_OK;
}

HRESULT CGeneratorImporter::LoadParameter(IKwUnknown* /*pSource*/) { return E_FAIL; }

HRESULT CGeneratorImporter::DefaultParameter()
{
    m_parameter.m_nValue = DEFAULT_PARAMETER;
    return S_OK;
}

// ---- host callbacks ----

HRESULT CGeneratorImporter::OpenNotifier(const char* pszOp, CKwComPtr<ICtsPlugInNotifierSuite>& notifier)
{
    // The factory is the source of the host's suites, so without it there is nothing to ask.
    if (!m_pIPlugInServiceFactory) {
        CONNECTOR_LOG_ERROR(pszOp, "GetPlugInServiceFactory() Error. End = %d", E_PENDING);
        return E_PENDING;
    }
    HRESULT hr = m_pIPlugInServiceFactory->CreateSuite(Renderer(), m_nIdentifier, SUITE_PlugInNotifier,
                                                      notifier.OutVoid());
    if (FAILED(hr) || !notifier) {
        // A success code with no suite behind it becomes E_POINTER, so callers need to test
        // nothing but the returned code. The other CreateSuite and GetOutputFormat calls follow
        // the same pattern.
        if (!FAILED(hr)) hr = E_POINTER;
        CONNECTOR_LOG_ERROR(pszOp, "CreateSuite() Error. End = %d", hr);
        return hr;
    }
    return S_OK;
}

HRESULT CGeneratorImporter::RegisterCallback()
{
    static const char* const pszOp = "CGeneratorImporter::RegisterCallback";
    if (m_nInstance != 1) return S_OK;
    CKwComPtr<ICtsPlugInNotifierSuite> notifier;
    HRESULT hr = OpenNotifier(pszOp, notifier);
    if (FAILED(hr)) return hr;
    // The unload notice is registered first, then the project-setting one. UnregisterCallback
    // repeats the second call's arguments to name the same registration, so the two must change
    // together.
    hr = notifier->RegisterToNotifyCallback(CtsPiCallbackTypeUnLoadedPiDLL, Renderer(), 0, &FnPlugInCallback, this);
    if (FAILED(hr)) {
        CONNECTOR_LOG_ERROR(pszOp, "RegisterToNotifyCallback(CtsPiCallbackTypeUnLoadedPiDLL) Error. End = %d", hr);
        return hr;
    }
    hr = notifier->RegisterToNotifyCallback(CtsPiCallbackTypeProjectSetting, Renderer(), 0, &FnPlugInCallback, this);
    if (FAILED(hr)) {
        CONNECTOR_LOG_ERROR(pszOp, "RegisterToNotifyCallback(CtsPiCallbackTypeProjectSetting) Error. End = %d", hr);
        return hr;
    }
    return S_OK;
}

HRESULT CGeneratorImporter::UnregisterCallback()
{
    static const char* const pszOp = "CGeneratorImporter::UnregisterCallback";
    if (m_nInstance != 1) return S_OK;
    CKwComPtr<ICtsPlugInNotifierSuite> notifier;
    HRESULT hr = OpenNotifier(pszOp, notifier);
    if (FAILED(hr)) return hr;
    // The unload registration stays with the host: its notice may come
    // after the last importer went, and the callback needs no object.
    hr = notifier->UnRegisterToNotifyCallback(CtsPiCallbackTypeProjectSetting, Renderer(), 0, &FnPlugInCallback, this);
    if (FAILED(hr)) {
        CONNECTOR_LOG_ERROR(pszOp, "UnRegisterToNotifyCallback() Error. End = %d", hr);
        return hr;
    }
    return S_OK;
}

// Both registrations arrive here, and the context pointer is ignored, so the callback works after
// its importer is gone. A project-setting notice is answered with 0 and no other action:
// GetVideoInfo rereads the video info from the host's settings whenever it is called.
HRESULT CGeneratorImporter::FnPlugInCallback(uint32_t nType, void* /*pParam*/, void* /*pContext*/)
{
    if (nType == CtsPiCallbackTypeUnLoadedPiDLL) {
        LogInfo("CGeneratorImporter::FnPlugInCallback", "type == CtsPiCallbackTypeUnLoadedPiDLL.");
        CQvoFile::Finalize();
    }
    return 0;
}

// ---- renderer interface ----

HRESULT CGeneratorImporter::CreateSetup(HWND hParent)
{
    // A repeated call keeps the existing setup and answers S_FALSE, which still passes a SUCCEEDED
    // test.
    if (m_pSetup) return S_FALSE;
    CKwComPtr<IGeneratorImporterObject> object;
    const HRESULT hr = Renderer()->QueryInterface(IID_ImporterObject, object.OutVoid());
    if (FAILED(hr)) return hr;
    if (!m_pIPlugInServiceFactory) return E_PENDING;
    const GeneratorImporterSetupCreator pfnCreate = GetGeneratorImporterSetupCreator();
    // No setup exists at this point, so DestroySetup answers E_INVALIDARG, and that is what the
    // host receives when no creator is set.
    if (pfnCreate == nullptr) return DestroySetup();
    std::unique_ptr<IGeneratorImporterSetup> setup(pfnCreate(m_nIdentifier, Renderer(), m_pIPlugInServiceFactory.Get()));
    if (!setup) return E_OUTOFMEMORY;
    // Stored in the member before its window is made, so that DestroySetup can take it down again
    // if Create fails.
    m_pSetup = std::move(setup);
    if (m_pSetup->Create(hParent)) return S_OK;
    // A setup without its window is none: it goes, and the host hears the
    // failure rather than a success for a setup it cannot show.
    DestroySetup();
    return E_FAIL;
}

HRESULT CGeneratorImporter::ShowSetup(int32_t nShow)
{
    if (!m_pSetup) return E_FAIL;
    // Any nonzero value shows the setup, and zero hides it without destroying it.
    return nShow != 0 ? m_pSetup->Show() : m_pSetup->Hide();
}

HRESULT CGeneratorImporter::DestroySetup()
{
    if (!m_pSetup) return E_INVALIDARG;
    // Destroy runs while the setup object is still alive; reset then frees it, and a later
    // CreateSetup can start afresh.
    m_pSetup->Destroy();
    m_pSetup.reset();
    return S_OK;
}

HRESULT CGeneratorImporter::ApplySetup()
{
    if (!m_pSetup) return E_INVALIDARG;
    return m_pSetup->Apply();
}

// With no setup the answer is 1, the same as hidden, so the host can ask before CreateSetup or
// after DestroySetup.
int32_t CGeneratorImporter::IsSetupHidden() { return m_pSetup ? m_pSetup->Hidden() : 1; }

HRESULT CGeneratorImporter::OpenFile(const char16_t* pszPath)
{
    // Under the lock: a refresh on another thread reads the name and the
    // caption file this replaces.
    std::lock_guard lock(m_cs);
    // OpenAndReadVideoInfo takes the path from this field, so it is set first. A null path becomes
    // an empty name, which is then answered with E_INVALIDARG.
    m_szFileName = pszPath != nullptr ? pszPath : u"";
    return OpenAndReadVideoInfo(true);
}

HRESULT CGeneratorImporter::NewFile()
{
    std::lock_guard lock(m_cs);
    return CreateVideoFile();
}

// The pointer belongs to m_szFileName and holds until OpenFile or NewFile assigns another name.
// GetFileName gives a copy made under the lock instead.
const char16_t* CGeneratorImporter::GetFilePath() { return m_szFileName.c_str(); }

std::u16string CGeneratorImporter::GetFileName()
{
    std::lock_guard lock(m_cs);
    return m_szFileName;
}

// Expects m_cs to be held, as NewFile does. It picks a folder, finds a free name, reads the output
// format, writes an empty caption file and then opens it like an existing one.
HRESULT CGeneratorImporter::CreateVideoFile()
{
    static const char* const pszOp = "CGeneratorImporter::CreateVideoFile";
    // Video info is present once a file has been opened and read, so an importer that already has
    // its clip is not given a second one. S_FALSE is not a failure code.
    if (m_pIVideoInfo) {
        CONNECTOR_LOG_ERROR(pszOp, "m_pIVideoInfo != NULL. End = %d", S_FALSE);
        return S_FALSE;
    }
    if (!m_pIPlugInServiceFactory) {
        CONNECTOR_LOG_ERROR(pszOp, "pIPlugInServiceFactory == NULL. End = %d", E_PENDING);
        return E_PENDING;
    }
    CKwComPtr<ICtsPlugInSequenceSettingSuite> setting;
    HRESULT hr = m_pIPlugInServiceFactory->CreateSuite(Renderer(), m_nIdentifier, IID_ICtsPlugInSequenceSettingSuite,
                                                      setting.OutVoid());
    if (FAILED(hr) || !setting) {
        if (!FAILED(hr)) hr = E_POINTER;
        CONNECTOR_LOG_ERROR(pszOp, "CreateSuite(ICtsPlugInSequenceSettingSuite) Error. End = %d", hr);
        return hr;
    }
    CKwComPtr<ICtsPlugInSequenceSuite> sequence;
    hr = m_pIPlugInServiceFactory->CreateSuite(Renderer(), m_nIdentifier, IID_ICtsPlugInSequenceSuite,
                                              sequence.OutVoid());
    if (FAILED(hr) || !sequence) {
        if (!FAILED(hr)) hr = E_POINTER;
        CONNECTOR_LOG_ERROR(pszOp, "CreateSuite(ICtsPlugInSequenceSuite) Error. End = %d", hr);
        return hr;
    }

    // The host's text is read no further than its end or the buffer: a
    // path that does not fit names no folder the clip could be made in,
    // and a cut one would name another.
    char16_t szProject[PROJECT_NAME_SIZE] = {};
    // Tells a path that is too long from a missing one, so that the missing-name message is not
    // logged after the length error. Both cases go on to the fallback folders.
    bool bTooLong = false;
    if (const char16_t* pszProject = setting->GetProjectFileName()) {
        size_t n = 0;
        while (n < PROJECT_NAME_SIZE && pszProject[n] != 0) ++n;
        // Reaching 260 means no terminator was found within the buffer. A text of 259 units is
        // copied and ends with the zero already in the array.
        if (n < PROJECT_NAME_SIZE) {
            std::copy_n(pszProject, n, szProject);
        } else {
            bTooLong = true;
            CONNECTOR_LOG_ERROR(pszOp, "GetProjectFileName() is longer than %d. End = %d", PROJECT_NAME_SIZE - 1,
                                E_INVALIDARG);
        }
    }
    std::u16string strFolder;
    if (szProject[0] != 0) {
        strFolder = FolderOf(szProject);
    } else {
        if (!bTooLong) LogInfo(pszOp, "GetProjectFileName() == NULL.");
        std::u16string strSave;
        // Without a usable project path the editor's default save folder comes first, then the
        // user's documents folder. Both get a separator here, which FolderOf already leaves on a
        // project folder.
        if (CQvoFile::GetCaptoDefaultSaveFolder(strSave) && !strSave.empty()) {
            strFolder = strSave + u"\\";
        } else {
            const CString strDocuments = kw::PersonalFolder();
            strFolder = std::u16string(strDocuments.GetString()) + u"\\";
        }
    }

    std::u16string strPath;
    for (int nAttempt = 1; nAttempt <= NEW_NAME_ATTEMPTS; ++nAttempt) {
        // A project at "C:\work\a.x" puts the clip under "C:\work\ovrin\". The name is taken when
        // the sequence suite does not refuse it and nothing on disk has it; the disk is not asked
        // about a refused name.
        strPath = strFolder + u"ovrin\\" + qvofile::MakeNewFileName();
        if (sequence->CheckFileName(strPath.c_str()) >= 0 && !PathExists(strPath)) break;
    }

    // The format is fetched before anything is written, so a failure here leaves no empty file
    // behind.
    CKwComPtr<ICtsVideoInfo> format;
    hr = setting->GetOutputFormat(format.Out(), 0);
    if (FAILED(hr) || !format) {
        if (!FAILED(hr)) hr = E_POINTER;
        CONNECTOR_LOG_ERROR(pszOp, "GetOutputFormat() Error. End = %d", hr);
        return hr;
    }
    int32_t nWidth = 0, nHeight = 0, nNum = 0, nDen = 0;
    format->GetFrameSize(&nWidth, &nHeight);
    format->GetPixelAspect(&nNum, &nDen);
    // Stays at 1.0, square pixels, when the denominator is 0, since dividing would give no usable
    // ratio. A pixel aspect of 16 to 15 gives about 1.067.
    double dRatio = 1.0;
    if (nDen == 0) CONNECTOR_LOG_ERROR(pszOp, "Den is 0. Num = %d", nNum);
    else dRatio = static_cast<double>(nNum) / static_cast<double>(nDen);

    hr = qvofile::CreateEmptyFile(strPath, nWidth, nHeight, dRatio);
    if (FAILED(hr)) {
        CONNECTOR_LOG_ERROR(pszOp, "CreateEmptyFile() Error. End = %d", hr);
        return hr;
    }
    // The name changes after the file has been created, so a failed creation leaves the earlier
    // name in place.
    m_szFileName = strPath;
    return OpenAndReadVideoInfo(true);
}

// Callers hold m_cs, as this reads the file name and replaces the video info. With bOpen true the
// caption file is opened first; with false the info is reread from the file already open, which is
// how GetVideoInfo refreshes it.
HRESULT CGeneratorImporter::OpenAndReadVideoInfo(bool bOpen)
{
    static const char* const pszOp = "CGeneratorImporter::OpenAndReadVideoInfo";
    if (m_szFileName.empty()) {
        CONNECTOR_LOG_ERROR(pszOp, "m_szFileName.empty(). End = %d", E_INVALIDARG);
        return E_INVALIDARG;
    }
    if (!m_pIPlugInServiceFactory) {
        CONNECTOR_LOG_ERROR(pszOp, "GetPlugInServiceFactory() Error. End = %d", E_PENDING);
        return E_PENDING;
    }
    CKwComPtr<ICtsPlugInSequenceSettingSuite> setting;
    HRESULT hr = m_pIPlugInServiceFactory->CreateSuite(Renderer(), m_nIdentifier, IID_ICtsPlugInSequenceSettingSuite,
                                                      setting.OutVoid());
    if (FAILED(hr) || !setting) {
        if (!FAILED(hr)) hr = E_POINTER;
        CONNECTOR_LOG_ERROR(pszOp, "CreateSuite() Error. End = %d", hr);
        return hr;
    }
    if (bOpen && !m_QvoFile.Open(m_szFileName, setting.Get())) {
        CONNECTOR_LOG_ERROR(pszOp, "CQvoFile::Open() Error. End = %d", E_FAIL);
        return E_FAIL;
    }
    // Read into a local holder, so a failed read leaves the previous m_pIVideoInfo untouched. The
    // length is an output ReadVideoInfo asks for and is not used further.
    CKwComPtr<ICtsVideoInfo> info;
    int nLength = 0;
    if (!m_QvoFile.ReadVideoInfo(m_pIPlugInServiceFactory.Get(), setting.Get(), info.Out(), &nLength, m_szFileName)) {
        CONNECTOR_LOG_ERROR(pszOp, "CQvoFile::ReadVideoInfo() Error. End = %d", E_FAIL);
        return E_FAIL;
    }
    m_pIVideoInfo = info;
    return S_OK;
}

// ---- video importer ----

HRESULT CGeneratorImporter::GetVideoInfo(int32_t /*nStream*/, ICtsVideoInfo** ppVideoInfo)
{
    static const char* const pszOp = "CGeneratorImporter::GetVideoInfo";
    if (ppVideoInfo == nullptr) {
        CONNECTOR_LOG_ERROR(pszOp, "ppVideoInfo == NULL. End = %d", E_POINTER);
        return E_POINTER;
    }
    *ppVideoInfo = nullptr;
    std::lock_guard lock(m_cs);
    // Refreshes on each call instead of answering the stored info, so the result follows the
    // host's present settings.
    const HRESULT hr = OpenAndReadVideoInfo(false);
    if (FAILED(hr)) {
        CONNECTOR_LOG_ERROR(pszOp, "UpdateVideoInfo() Error. End = %d", hr);
        return hr;
    }
    if (!m_pIVideoInfo) return E_FAIL;
    // The caller gets a reference of its own, which it must release. The member keeps its own
    // until a later refresh replaces it.
    m_pIVideoInfo->AddRef();
    *ppVideoInfo = m_pIVideoInfo.Get();
    return S_OK;
}

CtsRect CGeneratorImporter::GetFrameRect(int32_t nStream)
{
    CtsRect rect{0, 0, 0, 0};
    CKwComPtr<ICtsVideoInfo> info;
    // A failure cannot be reported through a rectangle, so it shows as the empty one. A 1920 by
    // 1080 frame gives right 1920 and bottom 1080, with left and top at 0.
    if (FAILED(GetVideoInfo(nStream, info.Out())) || !info) return rect;
    int32_t nWidth = 0, nHeight = 0;
    info->GetFrameSize(&nWidth, &nHeight);
    rect.right = nWidth;
    rect.bottom = nHeight;
    return rect;
}

HRESULT CGeneratorImporter::ImportVideoBegin(int32_t nStream, int64_t, int64_t, int64_t, int32_t nLength,
                                             void** ppvImportContext)
{
    static const char* const pszOp = "CGeneratorImporter::ImportVideoBegin";
    if (ppvImportContext == nullptr) {
        CONNECTOR_LOG_ERROR(pszOp, "ppvImportContext == NULL. End = %d", E_POINTER);
        return E_POINTER;
    }
    if (!m_pIPlugInServiceFactory) {
        CONNECTOR_LOG_ERROR(pszOp, "GetPlugInServiceFactory() Error. End = %d", E_PENDING);
        return E_PENDING;
    }
    CKwComPtr<ICtsVideoInfo> info;
    const HRESULT hr = GetVideoInfo(nStream, info.Out());
    if (FAILED(hr)) {
        CONNECTOR_LOG_ERROR(pszOp, "GetVideoInfo() Error. End = %d", hr);
        return hr;
    }
    // The host carries this context as an opaque pointer between calls and ImportVideoEnd deletes
    // it. The nothrow form gives null when memory is short, so no exception crosses into the host.
    auto* pContext = new (std::nothrow)
        CRenderContextPlugin(m_nIdentifier, Renderer(), m_pIPlugInServiceFactory.Get(), info.Get(), nLength);
    if (pContext == nullptr) {
        CONNECTOR_LOG_ERROR(pszOp, "pRenderContext == NULL. End = %d", E_OUTOFMEMORY);
        return E_OUTOFMEMORY;
    }
    *ppvImportContext = pContext;
    return S_OK;
}

HRESULT CGeneratorImporter::ImportVideo(int32_t nStream, int64_t, int64_t, int64_t, int32_t nFrame, uint32_t nFlags,
                                        void** ppvImportContext, int64_t, ICtsPlugInAsyncPix** ppAsync)
{
    static const char* const pszOp = "CGeneratorImporter::ImportVideo";
    // Two levels are checked: the host's slot may be missing, or it may hold no context.
    auto* pContext = ppvImportContext != nullptr ? static_cast<CRenderContextPlugin*>(*ppvImportContext) : nullptr;
    if (pContext == nullptr || ppAsync == nullptr) {
        CONNECTOR_LOG_ERROR(pszOp, "!pRenderContext || !ppAsync. End = %d", E_POINTER);
        return E_POINTER;
    }
    *ppAsync = nullptr;
    CKwComPtr<ICtsVideoInfo> held;
    *held.Out() = pContext->GetVideoInfo();
    if (!held) {
        CONNECTOR_LOG_ERROR(pszOp, "GetVideoInfo() Error. End = %d", E_PENDING);
        return E_PENDING;
    }
    CKwComPtr<ICtsVideoInfo> fresh;
    HRESULT hr = GetVideoInfo(nStream, fresh.Out());
    if (FAILED(hr)) {
        CONNECTOR_LOG_ERROR(pszOp, "GetVideoInfo() Error. End = %d", hr);
        return hr;
    }
    // The info may have changed since ImportVideoBegin, so the context is brought up to date
    // before its pixel-copy suite is requested.
    pContext->FollowVideoInfo(fresh.Get());

    CKwComPtr<ICtsPlugInPixCopySuite> pixCopy;
    hr = pContext->GetPixCopy(pixCopy.Out());
    if (FAILED(hr)) {
        CONNECTOR_LOG_ERROR(pszOp, "GetPixCopy() Error. End = %d", hr);
        return hr;
    }
    CGeneratorImporterAsyncPix* pRaw = nullptr;
    hr = CGeneratorImporterAsyncPix::Create(&pRaw);
    if (FAILED(hr)) {
        CONNECTOR_LOG_ERROR(pszOp, "CreateInstance() Error. End = %d", hr);
        return hr;
    }
    // From here the holder owns the new request, so the early returns below release it.
    CKwComPtr<ICtsPlugInAsyncPix> async;
    *async.Out() = pRaw;

    CKwComPtr<ICtsPlugInSequenceSettingSuite> setting;
    // No null test is needed for the factory: GetVideoInfo succeeded above, and
    // OpenAndReadVideoInfo answers E_PENDING without one.
    hr = m_pIPlugInServiceFactory->CreateSuite(Renderer(), m_nIdentifier, IID_ICtsPlugInSequenceSettingSuite,
                                              setting.OutVoid());
    if (FAILED(hr) || !setting) {
        if (!FAILED(hr)) hr = E_POINTER;
        CONNECTOR_LOG_ERROR(pszOp, "CreateSuite() Error. End = %d", hr);
        return hr;
    }
    CKwComPtr<ICtsVideoInfo> format;
    hr = setting->GetOutputFormat(format.Out(), 0);
    if (FAILED(hr) || !format) {
        if (!FAILED(hr)) hr = E_POINTER;
        CONNECTOR_LOG_ERROR(pszOp, "GetOutputFormat() Error. End = %d", hr);
        return hr;
    }
    int32_t nRateNum = 0, nRateDen = 0;
    format->GetFrameRate(&nRateNum, &nRateDen);
    // The request receives the address of m_QvoFile, a member of this importer, so that pointer is
    // good no longer than the importer itself. Renderer() is passed along with it.
    hr = pRaw->SetParameter(pixCopy.Get(), nFrame, &m_QvoFile, Renderer(), pContext->GetLength(),
                            m_pIPlugInServiceFactory.Get(), nFlags, nRateNum, nRateDen);
    if (FAILED(hr)) {
        CONNECTOR_LOG_ERROR(pszOp, "SetParameter() Error. End = %d", hr);
        return hr;
    }
    // The query gives the host its own reference, and the holder's goes when the method returns.
    hr = async->QueryInterface(IID_ICtsPlugInAsyncPix, reinterpret_cast<void**>(ppAsync));
    if (FAILED(hr)) {
        CONNECTOR_LOG_ERROR(pszOp, "QueryInterface() Error. End = %d", hr);
        return hr;
    }
    return S_OK;
}

HRESULT CGeneratorImporter::ImportVideoEnd(int32_t /*nStream*/, void** ppvImportContext)
{
    auto* pContext = ppvImportContext != nullptr ? static_cast<CRenderContextPlugin*>(*ppvImportContext) : nullptr;
    if (pContext == nullptr) {
        CONNECTOR_LOG_ERROR("CGeneratorImporter::ImportVideoEnd", "pRenderContext == NULL. End = %d", E_POINTER);
        return E_POINTER;
    }
    // Ends what ImportVideoBegin allocated. The context must not be used or ended again
    // afterwards.
    delete pContext;
    return S_OK;
}

// ---- file operations ----

HRESULT CGeneratorImporter::CopyFile(const char16_t* pszDestination, int64_t, CtsCopyProgressCallback pfnProgress,
                                     void* pContext, char16_t** ppszResult)
{
    if (pszDestination == nullptr || ppszResult == nullptr) return E_POINTER;
    *ppszResult = nullptr;
    const std::u16string strSource = m_QvoFile.GetFileFullPathForCopy();
    if (strSource.empty()) return E_PENDING;
    // Borrows the text of strSource and the host's destination, so the pointers are good for the
    // callbacks made during this call and no longer.
    CtsCopyProgress progress{strSource.c_str(), pszDestination, 0, 0, 0};
    HRESULT hr = S_OK;
    if (pfnProgress != nullptr) {
        // The opening notice can cancel: a negative answer skips the copy and becomes the method's
        // result.
        const int32_t nAnswer = pfnProgress(pContext, 0, &progress);
        if (nAnswer < 0) hr = nAnswer;
    }
    if (SUCCEEDED(hr)) {
        std::u16string strNewPath;
        // Failure is assumed until both the copy and the result string have succeeded.
        hr = E_FAIL;
        if (m_QvoFile.Copy(strNewPath, pszDestination)) {
            // Counts the terminator and two bytes for each unit, so a path of 10 units needs 22
            // bytes. The malloc block passes to the caller.
            const size_t nBytes = (strNewPath.size() + 1) * sizeof(char16_t);
            if (auto* psz = static_cast<char16_t*>(std::malloc(nBytes))) {
                std::memcpy(psz, strNewPath.c_str(), nBytes);
                *ppszResult = psz;
                progress.nProgress = progress.nTotalProgress = 100;
                hr = S_OK;
            } else {
                hr = E_OUTOFMEMORY;
            }
        }
    }
    // The closing notice is sent after success, failure and cancellation alike, and its answer is
    // ignored. Progress reads 100 after success and 0 otherwise. The early returns at the top send
    // no notices.
    if (pfnProgress != nullptr) pfnProgress(pContext, 3, &progress);
    return hr;
}

HRESULT CGeneratorImporter::GetFileStamp(ICtsMemory** ppStamp)
{
    if (ppStamp == nullptr) return E_POINTER;
    *ppStamp = nullptr;
    const std::u16string strPath = m_QvoFile.GetFileFullPathForCopy();
    uint64_t nSize = 0, nTime = 0;
    if (strPath.empty() || !ReadStamp(strPath, nSize, nTime)) return E_FAIL;
    if (!m_pIPlugInServiceFactory) return E_PENDING;
    CKwComPtr<ICtsMemory> memory;
    HRESULT hr = m_pIPlugInServiceFactory->CreateMemory(memory.Out());
    if (FAILED(hr)) return hr;
    if (!memory) return E_OUTOFMEMORY;
    // Op 1 answers the memory itself, not a code: an address may read as a
    // negative number.
    if (memory->Allocate(STAMP_SIZE, 0) == nullptr) return E_OUTOFMEMORY;
    auto* pData = static_cast<uint8_t*>(memory->GetData());
    if (pData == nullptr) return E_OUTOFMEMORY;
    // The size fills bytes 0 to 7 and the write time bytes 8 to 15, in the machine's own byte
    // order. CheckFileStamp reads them back at the same offsets.
    std::memcpy(pData, &nSize, sizeof(nSize));
    std::memcpy(pData + sizeof(nSize), &nTime, sizeof(nTime));
    *ppStamp = memory.Detach();
    return S_OK;
}

// Compares the file as it is now with a block laid out by GetFileStamp. S_OK means unchanged; a
// file that cannot be read gives E_FAIL, just as a changed one does.
HRESULT CGeneratorImporter::CheckFileStamp(ICtsMemory* pStamp)
{
    if (pStamp == nullptr) return E_POINTER;
    const auto* pData = static_cast<const uint8_t*>(pStamp->GetData());
    if (pData == nullptr) return E_INVALIDARG;
    const std::u16string strPath = m_QvoFile.GetFileFullPathForCopy();
    if (strPath.empty()) return E_FAIL;
    uint64_t nSize = 0, nTime = 0, nStampSize = 0, nStampTime = 0;
    if (!ReadStamp(strPath, nSize, nTime)) return E_FAIL;
    std::memcpy(&nStampSize, pData, sizeof(nStampSize));
    std::memcpy(&nStampTime, pData + sizeof(nStampSize), sizeof(nStampTime));
    // Tests for equality, not for a newer time, so a file replaced by an older copy also counts as
    // changed. With equal sizes, a write time one 100 ns tick apart is enough for E_FAIL.
    return nSize == nStampSize && nTime == nStampTime ? S_OK : E_FAIL;
}

}  // namespace OVRINCaptoConnector
