/*
 * Loads optional shared libraries from one folder and routes the rendering controller's calls to
 * the objects they create. An install method hands its kind to Search, which lists the matching
 * files, opens them in turn and passes each library to a lambda. The lambda wraps it in a record
 * with NewRecord, makes and name-checks the object with Create, and stores the record in the
 * controller. From that hand-over the library belongs to the lambda, so its failing paths must
 * close it. Call methods find a record by channel, name or handle and have a fallback answer when
 * there is none.
 */
#include "scene3d/QGLSys4_6_64/plugins/QglPlugins.h"

#include <dlfcn.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <system_error>
#include <vector>

#include "scene3d/QGLSys4_6_64/render/QglLog.h"
#include "scene3d/QGLSys4_6_64/render/QglMatrix.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"

namespace fs = std::filesystem;

namespace {

// Guards s_strFolder; QglPluginFolder copies the string out under it.
std::mutex s_folderLock;
std::string s_strFolder;      // empty: beside the library
// Counts ListKind calls, also those that find no usable folder.
std::atomic<int> s_nListings {0};

const char* const s_loadedHeader = "Plugin loaded -------------------------\n";
const char* const s_failedHeader = "Plugin failed -------------------------\n";
const char* const s_footer = "---------------------------------------\n";
// The log's texts are code page 932.
// s_initFailed
const char* const s_initFailed = "\x8f\x89\x8a\xfa\x89\xbb\x82\xc9\x8e\xb8\x94s\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81""B\n";
// "** ストリーミングクラスが要求しているRGBAコンポーネントタイプと異なります。\n"
const char* const s_orderDiffers = "** \x83X\x83g\x83\x8a\x81[\x83~\x83\x93\x83O\x83N\x83\x89\x83X\x82\xaa\x97v\x8b\x81\x82\xb5\x82\xc4\x82\xa2\x82\xe9RGBA\x83R\x83\x93\x83|\x81[\x83l\x83\x93\x83g\x83^\x83""C\x83v\x82\xc6\x88\xd9\x82\xc8\x82\xe8\x82\xdc\x82\xb7\x81""B\n";
// "** このストリーミングクラスは使えません。\n"
const char* const s_streamUnusable = "** \x82\xb1\x82\xcc\x83X\x83g\x83\x8a\x81[\x83~\x83\x93\x83O\x83N\x83\x89\x83X\x82\xcd\x8eg\x82\xa6\x82\xdc\x82\xb9\x82\xf1\x81""B\n";

// What tells one kind from another during a search. The extension must be lower case, because
// EndsWithNoCase folds only the file name.
struct KindInfo {
    const char* pszExtension;
    const char* pszNotInstalled;
};

const KindInfo s_shader {".qglshader", "-- Not installed Shader for QGL -- \n"};
const KindInfo s_control {".qglcontrol", "-- Not installed control plugin for QGL -- \n"};
const KindInfo s_serial {".qglserial", "-- Not installed Serial driver for QGL -- \n"};
const KindInfo s_stream {".qglstream", "-- Not installed Streaming for QGL -- \n"};
const KindInfo s_videoInput {".qglvideoctrl", "-- Not installed Video Input Control for QGL -- \n"};
const KindInfo s_peripheral {".qglperipheral", "-- Not installed Pheripheral device for QGL -- \n"};
const KindInfo s_camera {".qglcamera", "-- Not installed Plugin-Camera for QGL -- \n"};

// Finds the folder through the address of this very function: dladdr names the shared object that
// contains it, and "QGLPlugins" is put beside that file. A library at /opt/app/libq.so gives
// /opt/app/QGLPlugins. An empty result means the place could not be found, and ListKind then lists
// nothing.
std::string DefaultFolder()
{
    Dl_info info {};
    if (!dladdr(reinterpret_cast<void*>(&DefaultFolder), &info) || !info.dli_fname) return {};
    std::error_code ec;
    // The name dladdr reports can be relative, and ListKind refuses a folder that is not absolute.
    fs::path lib = fs::absolute(info.dli_fname, ec);
    if (ec) return {};
    return (lib.parent_path() / "QGLPlugins").string();
}

// Compares only the tail of s and folds A to Z there, so "Glow.QGLShader" matches ".qglshader". A
// name shorter than the suffix is turned down before an index is formed from the difference.
bool EndsWithNoCase(const std::string& s, const char* pszSuffix)
{
    const size_t n = std::strlen(pszSuffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = s[s.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != pszSuffix[i]) return false;
    }
    return true;
}

// The kind's regular files in the plug-in folder, in byte order of their
// names. A link is not followed: it could lead out of the folder.
std::vector<fs::path> ListKind(const KindInfo& kind)
{
    ++s_nListings;
    std::vector<std::string> names;
    const fs::path folder = QglPluginFolder();
    // An empty folder comes from a failed DefaultFolder. It gives an empty list, which Search logs
    // as nothing installed.
    if (folder.empty() || !folder.is_absolute()) return {};
    std::error_code ec;
    // The error_code forms keep a missing or unreadable folder from throwing. The loop just ends,
    // and names collected up to then are kept.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.find('/') != std::string::npos || name == "." || name == "..") continue;
        std::error_code ecStatus;
        // symlink_status describes the entry itself, where status would describe the link's
        // target.
        if (!fs::is_regular_file(it->symlink_status(ecStatus)) || ecStatus) continue;
        if (EndsWithNoCase(name, kind.pszExtension)) names.push_back(name);
    }
    // Directory order is unspecified. Sorting makes a search that stops at the first success
    // choose the same file on each run.
    std::sort(names.begin(), names.end());
    std::vector<fs::path> paths;
    for (const std::string& name : names) paths.push_back(folder / name);
    return paths;
}

// A library that passed Open but has no record yet. Its receiver must either put hLibrary in a
// record or close it. pfnRelease stays untyped because its signature depends on the kind.
struct Opened {
    void* hLibrary;
    QglPluginCreateFn pfnCreate;
    void* pfnRelease;
};

// Steps 1 and 2 of loading a file: the library and both entries, or
// nothing left open.
bool Open(const fs::path& path, Opened* pOpened)
{
    // RTLD_NOW makes a plug-in with an unresolved function fail here and not at some later call.
    // RTLD_LOCAL keeps its symbols away from other libraries, which matters because the plug-ins
    // share the same two entry names.
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) return false;
    void* pCreate = dlsym(h, QGL_PLUGIN_CREATE_ENTRY);
    void* pRelease = dlsym(h, QGL_PLUGIN_RELEASE_ENTRY);
    // Without the release entry a created object could not be given back, so one missing entry
    // rejects the file.
    if (!pCreate || !pRelease) {
        dlclose(h);
        return false;
    }
    *pOpened = Opened {h, reinterpret_cast<QglPluginCreateFn>(pCreate), pRelease};
    return true;
}

// Lists the kind and hands each opened library to tryOne until it answers
// true (every file when bAll). -1 when none succeeded.
template <class F> int Search(CqglRendCtrl* pCtrl, const KindInfo& kind, bool bAll, F tryOne)
{
    const std::vector<fs::path> files = ListKind(kind);
    // Only an empty listing logs the not-installed text. Files that exist but are all turned down
    // give -1 without it.
    if (files.empty()) {
        LogMessage(pCtrl, kind.pszNotInstalled);
        return -1;
    }
    bool bAny = false;
    for (const fs::path& path : files) {
        Opened opened {};
        if (!Open(path, &opened)) continue;
        // On true the library lives on in a record; on false tryOne has already closed it, since
        // Search itself does not.
        if (tryOne(opened)) {
            bAny = true;
            // A kind that wants one plug-in stops here, and the later files are not even opened.
            if (!bAll) break;
        }
    }
    return bAny ? 0 : -1;
}

// Moves an opened library into a zeroed record; R can be either record type, as both have these
// three fields. The object, and a camera's handle, stay null until later steps fill them. When
// memory runs out the library is closed here, so the caller only has to return false.
template <class R> R* NewRecord(CqglRendCtrl* pCtrl, const Opened& opened)
{
    R* p = new (std::nothrow) R {};
    if (!p) {
        dlclose(opened.hLibrary);
        SetResultCode(pCtrl, QGL_ERR_MEMORY);
        return nullptr;
    }
    p->hLibrary = opened.hLibrary;
    p->pfnCreate = opened.pfnCreate;
    p->pfnRelease = opened.pfnRelease;
    return p;
}

// Reads a slot that may be empty: a null record gives a null object. The cast is unchecked, so T
// must match the kind kept in that slot.
template <class T> T* Object(const PluginRecord* p) { return p ? static_cast<T*>(p->pObject) : nullptr; }

// The flag picks the signature and has to fit the kind: shader, control and serial plug-ins pass
// false, while stream, video input, peripheral and camera plug-ins pass true. A wrong flag would
// call through a pointer of the wrong function type.
void CallRelease(void* pfnRelease, void* pObject, bool bWithObject)
{
    if (bWithObject) reinterpret_cast<QglPluginReleaseObjectFn>(pfnRelease)(pObject);
    else reinterpret_cast<QglPluginReleaseFn>(pfnRelease)();
}

// Creates the object (step 4) and checks the requested name (step 5). On
// a failure the library is unloaded and the record freed.
template <class T, class R> T* Create(CqglRendCtrl* pCtrl, R*& pRecord, const char* pszName, bool bWithObject)
{
    pRecord->pObject = pRecord->pfnCreate(pCtrl);
    T* pObject = static_cast<T*>(pRecord->pObject);
    bool bOk = pObject != nullptr;
    // A null pszName accepts any plug-in; with a name given, a plug-in without one counts as a
    // mismatch. Initialize has not run yet, so the object is released without Terminate.
    if (bOk && pszName && (!pObject->m_pszName || std::strcmp(pObject->m_pszName, pszName) != 0)) {
        CallRelease(pRecord->pfnRelease, pObject, bWithObject);
        bOk = false;
    }
    if (!bOk) {
        // Closing comes after the release call, whose code lives in the library. pRecord refers to
        // the caller's pointer, so that becomes null too.
        dlclose(pRecord->hLibrary);
        delete pRecord;
        pRecord = nullptr;
    }
    return bOk ? pObject : nullptr;
}

// Reads the name and description from the plug-in's object, so it must run before Discard. Missing
// texts are logged as blank lines.
template <class T> void LogBlock(CqglRendCtrl* pCtrl, const char* pszHeader, const char* pszChannelLine, T* pObject,
                                 const char* pszBeforeFooter = nullptr)
{
    LogMessage(pCtrl, pszHeader);
    if (pszChannelLine) {
        LogMessage(pCtrl, pszChannelLine);
        LogMessage(pCtrl, "\n");
    }
    LogMessage(pCtrl, pObject->m_pszName ? pObject->m_pszName : "");
    LogMessage(pCtrl, "\n");
    LogMessage(pCtrl, pObject->m_pszDescription ? pObject->m_pszDescription : "");
    LogMessage(pCtrl, "\n");
    if (pszBeforeFooter) LogMessage(pCtrl, pszBeforeFooter);
    LogMessage(pCtrl, s_footer);
}

// Terminate, release, unload and free: a plug-in leaving its slot.
template <class T, class R> void Discard(R*& pRecord, bool bWithObject, bool bUnload = true)
{
    // An empty slot is accepted, so callers may discard without a test.
    if (!pRecord) return;
    // Terminate and the release entry are code inside the library, so unloading has to come after
    // both. With bUnload false the library stays mapped, but its handle is lost with the record.
    static_cast<T*>(pRecord->pObject)->Terminate();
    CallRelease(pRecord->pfnRelease, pRecord->pObject, bWithObject);
    if (bUnload) dlclose(pRecord->hLibrary);
    delete pRecord;
    pRecord = nullptr;
}

// The format must take exactly one int. The result is cut to 95 characters.
std::string Format(const char* pszFormat, int n)
{
    char sz[96];
    std::snprintf(sz, sizeof sz, pszFormat, n);
    return sz;
}

} // namespace

// An empty string is not an absolute path and is refused like a relative one; only null restores
// the default folder.
extern "C" int qglSetPluginFolder(const char* pszFolder)
{
    if (pszFolder && !fs::path(pszFolder).is_absolute()) return -1;
    std::lock_guard<std::mutex> lock(s_folderLock);
    s_strFolder = pszFolder ? pszFolder : "";
    return 0;
}

std::string QglPluginFolder()
{
    {
        std::lock_guard<std::mutex> lock(s_folderLock);
        if (!s_strFolder.empty()) return s_strFolder;
    }
    return DefaultFolder();
}

int QglPluginListingCountForTest() { return s_nListings; }

// Keeps every shader plug-in that loads, in file name order, which is also the order
// FindShaderPlugin searches. This kind is asked for no name and gets no Initialize call.
void CqglRendCtrl::InstallShaderPlugins()
{
    // A start-up counts its shaders afresh; the libraries of an earlier
    // one stay loaded with their objects.
    for (PluginRecord* p : m_shaderPlugins) delete p;
    m_shaderPlugins.clear();
    Search(this, s_shader, true, [this](const Opened& opened) {
        PluginRecord* pRecord = NewRecord<PluginRecord>(this, opened);
        if (!pRecord) return false;
        auto* pObject = Create<CqglShaderPlugin>(this, pRecord, nullptr, false);
        if (!pObject) return false;
        // A failed push_back is undone by hand, without Terminate, as nothing was initialized.
        try {
            m_shaderPlugins.push_back(pRecord);
        } catch (const std::bad_alloc&) {
            CallRelease(pRecord->pfnRelease, pObject, false);
            dlclose(pRecord->hLibrary);
            delete pRecord;
            SetResultCode(this, QGL_ERR_MEMORY);
            return false;
        }
        LogBlock(this, s_loadedHeader, nullptr, pObject);
        return true;
    });
}

// Appends the first control plug-in whose Initialize answers 0. A further call adds another record
// and replaces none.
int CqglRendCtrl::InstallControlPlugins()
{
    return Search(this, s_control, false, [this](const Opened& opened) {
        PluginRecord* pRecord = NewRecord<PluginRecord>(this, opened);
        if (!pRecord) return false;
        auto* pObject = Create<CqglControlPlugin>(this, pRecord, nullptr, false);
        if (!pObject) return false;
        bool bStored = false;
        if (pObject->Initialize(pRecord->hLibrary, this) == 0) {
            try {
                m_controlPlugins.push_back(pRecord);
                bStored = true;
            } catch (const std::bad_alloc&) {
                SetResultCode(this, QGL_ERR_MEMORY);
            }
            if (bStored) {
                LogBlock(this, s_loadedHeader, nullptr, pObject);
                return true;
            }
        } else {
            LogBlock(this, s_failedHeader, nullptr, pObject, s_initFailed);
        }
        // Reached after a failed Initialize and after a failed push_back. Both end with Terminate,
        // release and unload.
        Discard<CqglControlPlugin>(pRecord, false);
        return false;
    });
}

int CqglRendCtrl::InstallSerialPlugin(const char* pszName, intptr_t nValue)
{
    return Search(this, s_serial, false, [&](const Opened& opened) {
        // The current plug-in leaves as soon as a candidate library has opened, before the new
        // object is created. If no file opens, it stays in place.
        Discard<CqglSerialPlugin>(m_pSerialPlugin, false);
        PluginRecord* pRecord = NewRecord<PluginRecord>(this, opened);
        if (!pRecord) return false;
        auto* pObject = Create<CqglSerialPlugin>(this, pRecord, pszName, false);
        if (!pObject) return false;
        if (pObject->Initialize(pRecord->hLibrary, nValue, this) != 0) {
            LogBlock(this, s_failedHeader, nullptr, pObject, s_initFailed);
            Discard<CqglSerialPlugin>(pRecord, false);
            return false;
        }
        pObject->m_bFlag = 0;
        LogBlock(this, s_loadedHeader, nullptr, pObject);
        // The slot is filled last, so SerialRequest and SerialTransfer do not find a plug-in whose
        // start failed.
        m_pSerialPlugin = pRecord;
        return true;
    });
}

int CqglRendCtrl::InstallStreamPlugin(int nChannel, const char* pszName, intptr_t nValue)
{
    // Channels count from 1 and slots from 0: channel 32 uses index 31.
    if (nChannel < 1 || nChannel > 32) return -1;
    PluginRecord*& slot = m_streamPlugins[nChannel - 1];
    return Search(this, s_stream, false, [&](const Opened& opened) {
        Discard<CqglStreamPlugin>(slot, true);
        PluginRecord* pRecord = NewRecord<PluginRecord>(this, opened);
        if (!pRecord) return false;
        auto* pObject = Create<CqglStreamPlugin>(this, pRecord, pszName, true);
        if (!pObject) return false;
        // Logged before Initialize runs, so the log can show a block for a plug-in that is turned
        // down afterwards.
        LogBlock(this, s_loadedHeader, Format("Virtual Video Output Channel %d", nChannel).c_str(), pObject);
        const int nResult = pObject->Initialize(pRecord->hLibrary, this, nValue);
        // SetChannel is called whatever Initialize answered; the result is acted on only after it.
        pObject->SetChannel(nChannel, 0);
        if (nResult != 0) {
            Discard<CqglStreamPlugin>(pRecord, true);
            return false;
        }
        bool bSwitch = true;
        // With m_bComponentOrder set the plug-in decides the pixel format: order 2 gives GL_BGRA,
        // any other GL_RGBA. Otherwise the format stands and the plug-in must fit it: order 1
        // needs GL_RGBA and order 2 needs GL_BGRA, so order 2 under GL_RGBA is discarded. Order 0
        // is accepted unchecked but gets no switch call below.
        if (m_bComponentOrder) {
            m_nPixelFormat = pObject->m_nComponentOrder == 2 ? GL_BGRA : GL_RGBA;
        } else if (pObject->m_nComponentOrder == 0) {
            bSwitch = false;
        } else if (!((pObject->m_nComponentOrder == 1 && m_nPixelFormat == GL_RGBA) ||
                     (pObject->m_nComponentOrder == 2 && m_nPixelFormat == GL_BGRA))) {
            Discard<CqglStreamPlugin>(pRecord, true);
            LogMessage(this, s_orderDiffers);
            LogMessage(this, s_streamUnusable);
            return false;
        }
        slot = pRecord;
        if (bSwitch) {
            // Brings a newly stored plug-in into line with the current streaming state.
            if (m_bStream) pObject->SwitchOn(0);
            else pObject->SwitchOff(0);
        }
        return true;
    });
}

int CqglRendCtrl::InstallVideoInputPlugin(int nChannel, const char* pszName, intptr_t nValue)
{
    if (nChannel < 1 || nChannel > 16) {
        LogMessage(this, Format("** Invalid video ch no. %d\n", nChannel).c_str());
        return -1;
    }
    PluginRecord*& slot = m_videoInputPlugins[nChannel - 1];
    // Unlike a stream or peripheral channel, an occupied video input channel is not replaced. The
    // refusal comes before the folder is listed.
    if (slot) {
        LogMessage(this, Format("** Already assigned video control %d\n", nChannel).c_str());
        return -1;
    }
    return Search(this, s_videoInput, false, [&](const Opened& opened) {
        PluginRecord* pRecord = NewRecord<PluginRecord>(this, opened);
        if (!pRecord) return false;
        auto* pObject = Create<CqglVideoInputPlugin>(this, pRecord, pszName, true);
        if (!pObject) return false;
        LogBlock(this, s_loadedHeader, Format("Virtual Video Input Channel %d", nChannel).c_str(), pObject);
        const int nResult = pObject->Initialize(pRecord->hLibrary, this, nValue);
        pObject->SetChannel(nChannel);
        if (nResult != 0) {
            Discard<CqglVideoInputPlugin>(pRecord, true);
            return false;
        }
        slot = pRecord;
        return true;
    });
}

int CqglRendCtrl::InstallPeripheralPlugin(int nChannel, const char* pszName, intptr_t nValue)
{
    if (nChannel < 1 || nChannel > 16) return -1;
    PluginRecord*& slot = m_peripheralPlugins[nChannel - 1];
    return Search(this, s_peripheral, false, [&](const Opened& opened) {
        // The channel's old plug-in makes way once a candidate has opened, whether or not the new
        // one then succeeds.
        Discard<CqglPeripheralPlugin>(slot, true);
        PluginRecord* pRecord = NewRecord<PluginRecord>(this, opened);
        if (!pRecord) return false;
        auto* pObject = Create<CqglPeripheralPlugin>(this, pRecord, pszName, true);
        if (!pObject) return false;
        LogBlock(this, s_loadedHeader, Format("Virtual Peripheral Channel %d", nChannel).c_str(), pObject);
        if (pObject->Initialize(pRecord->hLibrary, this, nValue) != 0) {
            Discard<CqglPeripheralPlugin>(pRecord, true);
            return false;
        }
        slot = pRecord;
        return true;
    });
}

// Gives the control handle for a name, loading the plug-in on first request and reusing the stored
// one later. A null name matches no loaded plug-in, so such a call loads the first usable file
// into a further slot.
void* CqglRendCtrl::FindCameraPlugin(const char* pszName, intptr_t nValue)
{
    for (CameraPluginRecord* p : m_cameraPlugins) {
        auto* pObject = p ? static_cast<CqglCameraPlugin*>(p->pObject) : nullptr;
        if (pObject && pszName && pObject->m_pszName && std::strcmp(pObject->m_pszName, pszName) == 0)
            return p->hControl;
    }
    void* hControl = nullptr;
    Search(this, s_camera, false, [&](const Opened& opened) {
        int nSlot = 0;
        while (nSlot < 16 && m_cameraPlugins[nSlot]) ++nSlot;
        // With all 16 slots taken, each remaining file is opened and closed again, and the method
        // answers null.
        if (nSlot == 16) {
            dlclose(opened.hLibrary);
            return false;
        }
        CameraPluginRecord* pRecord = NewRecord<CameraPluginRecord>(this, opened);
        if (!pRecord) return false;
        auto* pObject = Create<CqglCameraPlugin>(this, pRecord, pszName, true);
        if (!pObject) return false;
        LogBlock(this, s_loadedHeader, Format("Plugin Camera Control No. %d", nSlot).c_str(), pObject);
        // The handle doubles as the success flag. A stored record therefore has a non-null one,
        // which GetCameraPluginCount tests for.
        pRecord->hControl = pObject->Initialize(pRecord->hLibrary, this, nValue);
        if (!pRecord->hControl) {
            Discard<CqglCameraPlugin>(pRecord, true);
            return false;
        }
        m_cameraPlugins[nSlot] = pRecord;
        hControl = pRecord->hControl;
        return true;
    });
    return hControl;
}

// Plug-ins without an id are passed over, and a null pId16 finds nothing. If two share an id, the
// one whose file name sorts first wins.
CqglShaderPlugin* CqglRendCtrl::FindShaderPlugin(const void* pId16)
{
    for (PluginRecord* p : m_shaderPlugins) {
        auto* pObject = Object<CqglShaderPlugin>(p);
        if (pObject && pObject->m_pId && pId16 && IsSameId16(pObject->m_pId, pId16)) return pObject;
    }
    return nullptr;
}

// Without a plug-in the texture matrix is reset to identity, the matrix mode is left at
// GL_MODELVIEW, and the channel number comes back unchanged, even one out of range.
int CqglRendCtrl::BindVideoInput(int nChannel)
{
    if (CqglVideoInputPlugin* p = VideoInput(nChannel)) return p->BindInput(nChannel);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    return nChannel;
}

// A missing plug-in answers 0 here but -2 in SerialTransfer, so callers cannot test both the same
// way.
int CqglRendCtrl::SerialRequest(intptr_t nA, intptr_t nB, intptr_t nC)
{
    auto* p = Object<CqglSerialPlugin>(m_pSerialPlugin);
    return p ? p->Request(nA, nB, nC) : 0;
}

int CqglRendCtrl::SerialTransfer(intptr_t nA, intptr_t nB)
{
    auto* p = Object<CqglSerialPlugin>(m_pSerialPlugin);
    return p ? p->Transfer(nA, nB) : -2;
}

// The shared gate for video input calls: a channel outside 1 to 16 and an empty slot both give
// null, so callers test just the pointer.
CqglVideoInputPlugin* CqglRendCtrl::VideoInput(int nChannel) const
{
    if (nChannel < 1 || nChannel > 16) return nullptr;
    return Object<CqglVideoInputPlugin>(m_videoInputPlugins[nChannel - 1]);
}

// Answers -9 without a plug-in, otherwise the plug-in's own result. The senders below build the
// command on their stack, so the pointer is good only during the call.
int CqglRendCtrl::SendVideoInputCommand(int nChannel, VideoInputCommand* pCommand)
{
    CqglVideoInputPlugin* p = VideoInput(nChannel);
    return p ? p->Command(pCommand) : -9;
}

namespace {

// memcpy reads from any alignment; the bytes are taken in the machine's own order.
int32_t SourceInt(const void* pSource, size_t nOffset)
{
    int32_t n;
    std::memcpy(&n, static_cast<const uint8_t*>(pSource) + nOffset, sizeof n);
    return n;
}

void CopyText(VideoInputCommand* pCommand, const char* pszText)
{
    // A longer text is cut to the 255 bytes that fit before the zero.
    std::snprintf(pCommand->szText, sizeof pCommand->szText, "%s", pszText ? pszText : "");
}

} // namespace

// Turns a raw block with fixed offsets into a command. It reads bytes 0 to 35: integers at 0, 4,
// 16, 20, 24 and 28, eight bytes at 8 and a float at 32, so the block must hold at least 36 bytes.
// The text and nE stay zero.
int CqglRendCtrl::SendVideoInputBlock(int nChannel, const void* pSource)
{
    if (!VideoInput(nChannel) || !pSource) return -9;
    VideoInputCommand command {};
    command.nA = SourceInt(pSource, 20);
    command.nB = SourceInt(pSource, 24);
    command.nC = SourceInt(pSource, 28);
    std::memcpy(&command.fD, static_cast<const uint8_t*>(pSource) + 32, 4);
    std::memcpy(&command.nValue, static_cast<const uint8_t*>(pSource) + 8, 8);
    command.nSource0 = SourceInt(pSource, 0);
    command.nSource4 = SourceInt(pSource, 4);
    command.nSource16 = SourceInt(pSource, 16);
    return SendVideoInputCommand(nChannel, &command);
}

int CqglRendCtrl::SendVideoInputText(int nChannel, const char* pszText, int nA, int nB, int nC, float fD)
{
    VideoInputCommand command {};
    CopyText(&command, pszText);
    command.nA = nA;
    command.nB = nB;
    command.nC = nC;
    command.fD = fD;
    return SendVideoInputCommand(nChannel, &command);
}

// Reads only bytes 0 to 19 of the block. nA fills both nA and nB, while nC and fD are fixed at 1.
int CqglRendCtrl::SendVideoInputBlockUnit(int nChannel, const void* pSource, int nA, int nE)
{
    if (!VideoInput(nChannel) || !pSource) return -9;
    VideoInputCommand command {};
    command.nA = command.nB = nA;
    command.nC = 1;
    command.fD = 1.0f;
    std::memcpy(&command.nValue, static_cast<const uint8_t*>(pSource) + 8, 8);
    command.nSource0 = SourceInt(pSource, 0);
    command.nSource4 = SourceInt(pSource, 4);
    command.nSource16 = SourceInt(pSource, 16);
    command.nE = nE;
    return SendVideoInputCommand(nChannel, &command);
}

int CqglRendCtrl::SendVideoInputTextUnit(int nChannel, const char* pszText, int nA, int nE)
{
    VideoInputCommand command {};
    CopyText(&command, pszText);
    command.nA = command.nB = nA;
    command.nC = 1;
    command.fD = 1.0f;
    command.nE = nE;
    return SendVideoInputCommand(nChannel, &command);
}

// Sends numbers alone: the text is empty, and nValue, nE and the source fields are zero.
int CqglRendCtrl::SendVideoInputValues(int nChannel, int nA, int nB, int nC, float fD)
{
    VideoInputCommand command {};
    command.nA = nA;
    command.nB = nB;
    command.nC = nC;
    command.fD = fD;
    return SendVideoInputCommand(nChannel, &command);
}

int CqglRendCtrl::GetVideoInputArea(int nChannel, int nKind)
{
    CqglVideoInputPlugin* p = VideoInput(nChannel);
    if (!p || nKind < 1 || nKind > 4) return -1;
    // Zeroed first, so a value the plug-in does not write counts as 0. With area[1] = 720 and
    // area[3] = 8, kind 1 gives 8 and kind 2 gives 712; kinds 3 and 4 do the same with area[4] and
    // area[2].
    int32_t area[8] = {};
    p->GetArea(area, nKind);
    switch (nKind) {
    case 1: return area[3];
    case 2: return area[1] - area[3];
    case 3: return area[4];
    default: return area[2] - area[4];
    }
}

int CqglRendCtrl::QueryVideoInput(int nChannel, intptr_t nA, intptr_t nB)
{
    CqglVideoInputPlugin* p = VideoInput(nChannel);
    // Query gets the channel counted from 0, so channel 3 is passed as 2.
    return p ? p->Query(nChannel - 1, nA, nB) : -9;
}

void CqglRendCtrl::ActivateVideoInput(int nChannel, intptr_t)
{
    if (CqglVideoInputPlugin* p = VideoInput(nChannel)) p->SendCommand("Active", 0);
}

void CqglRendCtrl::DeactivateVideoInput(int nChannel, intptr_t)
{
    if (CqglVideoInputPlugin* p = VideoInput(nChannel)) p->SendCommand("Deactive", 0);
}

// A video input on the channel takes the text first; a stream plug-in of the same number gets it
// only when there is none. Channels 17 to 32 can reach only a stream.
int CqglRendCtrl::SendChannelCommand(int nChannel, const char* pszText)
{
    if (CqglVideoInputPlugin* p = VideoInput(nChannel)) return p->SendCommand(pszText, 0);
    if (nChannel >= 1 && nChannel <= 32)
        if (auto* p = Object<CqglStreamPlugin>(m_streamPlugins[nChannel - 1])) return p->SendCommand(pszText, 0);
    return -1;
}

void CqglRendCtrl::NotifyControlPluginsSceneChanged()
{
    // Needs no null test on the records: only stored successes enter the list, and
    // ReleaseControlPlugins clears it after emptying them.
    for (PluginRecord* p : m_controlPlugins) Object<CqglControlPlugin>(p)->SceneChanged();
}

int CqglRendCtrl::GetCameraPluginCount()
{
    int n = 0;
    for (CameraPluginRecord* p : m_cameraPlugins)
        if (p && p->hControl) ++n;
    return n;
}

void* CqglRendCtrl::GetCameraPluginHandle(int nIndex)
{
    // Uses the index as a slot number. That holds because slots fill from the lowest free one and
    // are emptied together: three loaded cameras occupy slots 0 to 2.
    if (nIndex < 0 || nIndex >= GetCameraPluginCount() || !m_cameraPlugins[nIndex]) return nullptr;
    return m_cameraPlugins[nIndex]->hControl;
}

// The text belongs to the plug-in's object and must not be used after ReleaseCameraPlugins.
const char* CqglRendCtrl::GetCameraPluginName(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCameraPluginCount() || !m_cameraPlugins[nIndex]) return nullptr;
    return static_cast<CqglCameraPlugin*>(m_cameraPlugins[nIndex]->pObject)->m_pszName;
}

int CqglRendCtrl::CallCameraPlugin(void* hControl, intptr_t nA, intptr_t nB)
{
    for (CameraPluginRecord* p : m_cameraPlugins)
        if (p && hControl && p->hControl == hControl)
            return static_cast<CqglCameraPlugin*>(p->pObject)->Call(nA, nB, nB);
    return 0;
}

// Destruction: video inputs are unloaded; the libraries of the other kinds
// stay loaded, as a plug-in may have left threads or handlers behind.
void CqglRendCtrl::ReleasePluginsBeforeContext()
{
    for (int i = 0; i < 32; ++i) {
        if (!m_videoInputPlugins[i]) continue;
        // The number logged is the slot, so channel 1 appears as 0.
        LogMessage(this, Format("VIN plugin %d release", i).c_str());
        Discard<CqglVideoInputPlugin>(m_videoInputPlugins[i], true);
    }
}

void CqglRendCtrl::ReleaseOutputPlugins()
{
    for (int i = 0; i < 32; ++i) {
        if (!m_streamPlugins[i]) continue;
        LogMessage(this, Format("OUT plugin %d release", i).c_str());
        Discard<CqglStreamPlugin>(m_streamPlugins[i], true, false);
    }
}

void CqglRendCtrl::ReleaseControlPlugins()
{
    Discard<CqglSerialPlugin>(m_pSerialPlugin, false, false);
    // Discard leaves null entries behind; the clear below removes them.
    for (PluginRecord*& p : m_controlPlugins) Discard<CqglControlPlugin>(p, false, false);
    m_controlPlugins.clear();
    for (PluginRecord*& p : m_peripheralPlugins) Discard<CqglPeripheralPlugin>(p, true, false);
}

void CqglRendCtrl::ReleaseCameraPlugins()
{
    for (CameraPluginRecord*& p : m_cameraPlugins) Discard<CqglCameraPlugin>(p, true, false);
}

// Calls no Terminate, matching the install, which calls no Initialize. The release entry must run
// before its library is closed.
void CqglRendCtrl::ReleaseShaderPlugins()
{
    for (PluginRecord* p : m_shaderPlugins) {
        CallRelease(p->pfnRelease, p->pObject, false);
        dlclose(p->hLibrary);
        delete p;
    }
    m_shaderPlugins.clear();
}
