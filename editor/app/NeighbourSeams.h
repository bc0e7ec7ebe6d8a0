#pragma once
// Dialogs and the filter host that later parts of the editor build: each
// carries the members the application layer fills and reads (dialog seams:
// see DialogSeam.h). Until its own part builds it, the host runs nothing; a
// test installs a scripted answer in its place.

#include <functional>

#include "editor/controls/DialogSeam.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class QWidget;
class CKWFrameBuffer;
class CWnd;

// Chooses the filter plug-in file to run.
class CPsPluginSelectDialog : public CDialogSeam<CPsPluginSelectDialog> {
public:
    explicit CPsPluginSelectDialog(QWidget* pParent = nullptr) : CDialogSeam(pParent) {}
    // The plug-in file chosen, after IDOK.
    CString GetPluginPath() const { return m_strPluginPath; }

    CString m_strPluginPath;
};

// The host that runs a loaded filter plug-in over a frame buffer.
class CKwPSPlugin {
public:
    // The plug-in's entry point as the host calls it: selector, the
    // host's record, the plug-in's data and the result.
    using PLUGINPROC = void (*)(int16_t nSelector, void* pRecord, intptr_t* pData, int16_t* pResult);

    // The one host of the editor.
    static CKwPSPlugin& Get();

    // The result of the filter: nonzero when it changed the picture.
    virtual int Run(CKWFrameBuffer* pFrameBuffer);
    virtual ~CKwPSPlugin() = default;

    CString m_strPath;
    // The plug-in's folder, where it finds its own files (the process's
    // current folder is never changed for it).
    CString m_strFolder;
    PLUGINPROC m_pPluginMain = nullptr;
    CWnd* m_pParent = nullptr;

    using RunHook = std::function<int(CKwPSPlugin&, CKWFrameBuffer*)>;
    static void SetRunHook(RunHook hook);
};
