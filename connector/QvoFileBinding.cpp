#include "connector/QvoFileBinding.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <type_traits>

#include "connector/ConnectorLog.h"
#include "connector/QvoFile.h"
#include "platform/CString.h"
#include "platform/WinPath.h"

#define CONNECTOR_UNIT "QvoFileBinding.cpp"

namespace OVRINCaptoConnector {

std::atomic<decltype(&::InitLog)> s_InitLog{nullptr};
std::atomic<decltype(&::WriteLog)> s_WriteLog{nullptr};
std::atomic<decltype(&::InitializeVyrRender)> s_InitializeVyrRender{nullptr};
std::atomic<decltype(&::SetPlugInType)> s_SetPlugInType{nullptr};
std::atomic<decltype(&::FinalizeVyrRender)> s_FinalizeVyrRender{nullptr};
std::atomic<decltype(&::GetCaptoDefaultSaveFolder)> s_GetCaptoDefaultSaveFolder{nullptr};
std::atomic<decltype(&::GetCaptoEditorBackgroundImagePath)> s_GetCaptoEditorBackgroundImagePath{nullptr};
std::atomic<decltype(&::GetCaptoEditorName)> s_GetCaptoEditorName{nullptr};
std::atomic<decltype(&::GetCaptoEditorPath)> s_GetCaptoEditorPath{nullptr};
std::atomic<decltype(&::CallCaptoEditor)> s_CallCaptoEditor{nullptr};
std::atomic<decltype(&::MakeNewQvo)> s_MakeNewQvo{nullptr};
std::atomic<decltype(&::OpenQvo)> s_OpenQvo{nullptr};
std::atomic<decltype(&::OpenQvoEx)> s_OpenQvoEx{nullptr};
std::atomic<decltype(&::CloseQvo)> s_CloseQvo{nullptr};
std::atomic<decltype(&::CheckQvo)> s_CheckQvo{nullptr};
std::atomic<decltype(&::RenewQvo)> s_RenewQvo{nullptr};
std::atomic<decltype(&::LockQvo)> s_LockQvo{nullptr};
std::atomic<decltype(&::UnlockQvo)> s_UnlockQvo{nullptr};
std::atomic<decltype(&::GetQvoInfo)> s_GetQvoInfo{nullptr};
std::atomic<decltype(&::GetQvoThumbnail)> s_GetQvoThumbnail{nullptr};
std::atomic<decltype(&::GetQvoImageRandom)> s_GetQvoImageRandom{nullptr};
std::atomic<decltype(&::GetQvoImageSequential)> s_GetQvoImageSequential{nullptr};
std::atomic<decltype(&::CopyQvoData)> s_CopyQvoData{nullptr};
std::atomic<void*> s_hVyrRender{nullptr};

namespace {

// Serialises the binding and the unbinding; the completeness test is made
// inside it.
std::mutex& BindingLock()
{
    static std::mutex s_lock;
    return s_lock;
}

// Entries 3 to 23 in binding order, each with the name its error line
// gives: the export's, except the last, whose line names the pointer.
struct CBindRow {
    const char* pszExport;
    const char* pszInLine;
    void (*bind)(void* p);
};

template <auto& Slot>
void Store(void* p)
{
    Slot.store(reinterpret_cast<typename std::remove_reference_t<decltype(Slot)>::value_type>(p));
}

const CBindRow s_bindRows[] = {
    {"InitializeVyrRender", "InitializeVyrRender", &Store<s_InitializeVyrRender>},
    {"SetPlugInType", "SetPlugInType", &Store<s_SetPlugInType>},
    {"FinalizeVyrRender", "FinalizeVyrRender", &Store<s_FinalizeVyrRender>},
    {"GetCaptoDefaultSaveFolder", "GetCaptoDefaultSaveFolder", &Store<s_GetCaptoDefaultSaveFolder>},
    {"GetCaptoEditorBackgroundImagePath", "GetCaptoEditorBackgroundImagePath",
     &Store<s_GetCaptoEditorBackgroundImagePath>},
    {"GetCaptoEditorName", "GetCaptoEditorName", &Store<s_GetCaptoEditorName>},
    {"GetCaptoEditorPath", "GetCaptoEditorPath", &Store<s_GetCaptoEditorPath>},
    {"CallCaptoEditor", "CallCaptoEditor", &Store<s_CallCaptoEditor>},
    {"MakeNewQvo", "MakeNewQvo", &Store<s_MakeNewQvo>},
    {"OpenQvo", "OpenQvo", &Store<s_OpenQvo>},
    {"OpenQvoEx", "OpenQvoEx", &Store<s_OpenQvoEx>},
    {"CloseQvo", "CloseQvo", &Store<s_CloseQvo>},
    {"CheckQvo", "CheckQvo", &Store<s_CheckQvo>},
    {"RenewQvo", "RenewQvo", &Store<s_RenewQvo>},
    {"LockQvo", "LockQvo", &Store<s_LockQvo>},
    {"UnlockQvo", "UnlockQvo", &Store<s_UnlockQvo>},
    {"GetQvoInfo", "GetQvoInfo", &Store<s_GetQvoInfo>},
    {"GetQvoThumbnail", "GetQvoThumbnail", &Store<s_GetQvoThumbnail>},
    {"GetQvoImageRandom", "GetQvoImageRandom", &Store<s_GetQvoImageRandom>},
    {"GetQvoImageSequential", "GetQvoImageSequential", &Store<s_GetQvoImageSequential>},
    {"CopyQvoData", "s_CopyQvoData", &Store<s_CopyQvoData>},
};

void ClearTable()
{
    s_InitLog = nullptr;
    s_WriteLog = nullptr;
    for (const CBindRow& row : s_bindRows) row.bind(nullptr);
}

void WriteLine(const char* pszPrefix, const char* pszFormat, va_list args)
{
    const auto pfnWrite = s_WriteLog.load();
    if (pfnWrite == nullptr) return;
    char szMessage[1200];
    std::vsnprintf(szMessage, sizeof(szMessage), pszFormat, args);
    // Every text of the plug-in's lines is ASCII, so each byte is one unit.
    std::u16string strLine;
    for (const char* p = pszPrefix; *p; ++p) strLine.push_back(static_cast<unsigned char>(*p));
    for (const char* p = szMessage; *p; ++p) strLine.push_back(static_cast<unsigned char>(*p));
    pfnWrite(strLine.c_str());
}

}  // namespace

void LogInfo(const char* pszOperation, const char* pszFormat, ...)
{
    char szPrefix[200];
    std::snprintf(szPrefix, sizeof(szPrefix), "[INFO]%s > ", pszOperation);
    va_list args;
    va_start(args, pszFormat);
    WriteLine(szPrefix, pszFormat, args);
    va_end(args);
}

void LogError(const char* pszUnit, int nLine, const char* pszOperation, const char* pszFormat, ...)
{
    char szPrefix[300];
    std::snprintf(szPrefix, sizeof(szPrefix), "[ERROR:%s:%d]%s > ", pszUnit, nLine, pszOperation);
    va_list args;
    va_start(args, pszFormat);
    WriteLine(szPrefix, pszFormat, args);
    va_end(args);
}

std::string VyrRenderLibraryPath()
{
    // The Windows form set the library's folder as the search directory
    // while it loaded; here the library finds its neighbours through its
    // own run path ($ORIGIN), so the fixed folder is only mapped.
    return kw::LocalPath(CString(u"C:\\Program Files\\OVRIN\\VyrRender64\\libVyrRender64.so"));
}

void ClearBindingForTest()
{
    std::lock_guard lock(BindingLock());
    ClearTable();
    s_hVyrRender = nullptr;
}

int CQvoFile::Initialize()
{
    static const char* const pszOp = "CQvoFile::Initialize";
    std::lock_guard lock(BindingLock());
    if (s_hVyrRender.load() != nullptr) return 1;

    void* hLibrary = dlopen(VyrRenderLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (hLibrary == nullptr) return 0;

    void* pInitLog = dlsym(hLibrary, "InitLog");
    void* pWriteLog = dlsym(hLibrary, "WriteLog");
    if (pInitLog == nullptr || pWriteLog == nullptr) return 0;
    s_InitLog = reinterpret_cast<decltype(&::InitLog)>(pInitLog);
    s_WriteLog = reinterpret_cast<decltype(&::WriteLog)>(pWriteLog);

    s_InitLog.load()(u"OvrinCaptoConnector", 7);
    LogInfo(pszOp, "VyrRender-Logger initialization completed.");
    LogInfo(pszOp, "Start EDIUS 7.0 Plug-in.");

    for (const CBindRow& row : s_bindRows) {
        void* p = dlsym(hLibrary, row.pszExport);
        if (p == nullptr) {
            CONNECTOR_LOG_ERROR(pszOp, "GetProcAddress(%s) Error. End = %d", row.pszInLine, 0);
            return 0;
        }
        row.bind(p);
    }

    int32_t nRet = s_InitializeVyrRender.load()();
    if (!IsVyrOk(nRet)) {
        CONNECTOR_LOG_ERROR(pszOp, "s_InitializeVyrRender() Error. Ret = %d, End = %d", nRet, 0);
        return 0;
    }
    nRet = s_SetPlugInType.load()(VYR_PLUGIN_EDIUS);
    if (!IsVyrOk(nRet)) {
        CONNECTOR_LOG_ERROR(pszOp, "s_SetPlugInType( 0 ) Error. Ret = %d, End = %d", nRet, 0);
        return 0;
    }
    LogInfo(pszOp, "VyrRender initialization completed.");
    s_hVyrRender = hLibrary;
    return 1;
}

int CQvoFile::Finalize()
{
    static const char* const pszOp = "CQvoFile::Finalize";
    std::lock_guard lock(BindingLock());
    void* hLibrary = s_hVyrRender.load();
    if (hLibrary == nullptr) return 1;
    LogInfo(pszOp, "called.");
    if (const auto pfn = s_FinalizeVyrRender.load()) pfn();
    LogInfo(pszOp, "completed. End = %d.(Call the FreeLibrary() after this.)", 1);
    LogInfo(pszOp, "End EDIUS 7.0 Plug-in.");
    // The table goes before the library, so no line reaches freed code.
    s_hVyrRender = nullptr;
    ClearTable();
    dlclose(hLibrary);
    return 1;
}

}  // namespace OVRINCaptoConnector
