#pragma once
// The shared rendering controller of the process and the render wrapper
// that draws its scenes into the 3D scene's controller layers. One
// controller exists while at least one qglCreateRender is not yet matched
// by a qglReleaseRender; the render threads create it on their window,
// share its display lists with their own contexts and release it when
// they end.
//
// Every export that works on the controller's GL state (scene and image
// loading, deletion, the frame-rate switch, list sharing and every
// table-scene operation of the render wrapper) leaves the calling thread
// with no current GL context: a thread drawing in a context of its own
// makes it current again afterwards.

#include <cstdint>

#include "platform/CriticalSection.h"
#include "scene3d/QGLSys4_6_64/render/QglVirtualRender.h"

class qglSceneWrapperR;
class qglGLImageWrapperR;
class qglCharWrapperR;

// A table of up to 16 controller scenes, each with two keys: the scene
// roots whose controller layers draw it (key 0 with the MAIN channel bag,
// key 1 with NEXT). An entry without keys is drawn by every root. The keys
// belong to the position: setting or inserting leaves them, removal
// shifts them with the entries. Indexes outside 0..15 are refused.
class qglRenderWrapper {
public:
    virtual int GetSceneMax() = 0;
    virtual void SetScene(qglSceneWrapperR* pScene, int nIndex) = 0;
    virtual void InsertScene(qglSceneWrapperR* pScene, int nIndex) = 0;
    virtual void RemoveScene(qglSceneWrapperR* pScene) = 0;
    virtual void RemoveSceneAt(int nIndex) = 0;
    virtual void RemoveAllScene() = 0;
    virtual qglSceneWrapperR* GetScene(int nIndex) = 0;
    // 0 MAIN, 1 NEXT; the controller's answer.
    virtual int SetChannelBag(int nBag) = 0;
    virtual void LockRender() = 0;
    virtual void UnlockRender() = 0;
    virtual void SetRenderOption(qglSceneWrapperR* pScene, int nValue) = 0;
    virtual void SetRenderOptionAt(int nIndex, int nValue) = 0;
    virtual void ResetTrigger(qglSceneWrapperR* pScene) = 0;
    virtual void ResetTriggerAt(int nIndex) = 0;
    virtual int StartTrigger(qglSceneWrapperR* pScene, const char16_t* pszName) = 0;
    virtual int StartTriggerAt(int nIndex, const char16_t* pszName) = 0;
    virtual int StartTriggerNo(qglSceneWrapperR* pScene, int nNumber) = 0;
    virtual int StartTriggerNoAt(int nIndex, int nNumber) = 0;
    virtual int Trigger2Per(qglSceneWrapperR* pScene, const char16_t* pszName, float fPercent) = 0;
    virtual int Trigger2PerAt(int nIndex, const char16_t* pszName, float fPercent) = 0;
    virtual int Trigger2PerNo(qglSceneWrapperR* pScene, int nNumber, float fPercent) = 0;
    virtual int Trigger2PerNoAt(int nIndex, int nNumber, float fPercent) = 0;
    virtual int Trigger2(qglSceneWrapperR* pScene, const char16_t* pszName, int nFrom, int nTo) = 0;
    virtual int Trigger2At(int nIndex, const char16_t* pszName, int nFrom, int nTo) = 0;
    virtual int Trigger2No(qglSceneWrapperR* pScene, int nNumber, int nFrom, int nTo) = 0;
    virtual int Trigger2NoAt(int nIndex, int nNumber, int nFrom, int nTo) = 0;
    virtual int CharTrigger(qglSceneWrapperR* pScene, qglCharWrapperR* pChar, int nNumber) = 0;
    virtual int CharTriggerAt(int nIndex, qglCharWrapperR* pChar, int nNumber) = 0;
    virtual void AdvanceScene() = 0;
    virtual ~qglRenderWrapper() = default;
    // which 1: key 1; 0 or above 1: key 0; negative: refused. 1 when the
    // scene is in the table.
    virtual int AttachKey(qglSceneWrapperR* pScene, const void* pKey, int nWhich) = 0;
    // Null clears both keys; the scene then leaves the table. 1 when a key
    // was removed.
    virtual int DetachKey(qglSceneWrapperR* pScene, const void* pKey) = 0;
    // Draws the table's scenes for this root in the caller's current
    // context (which shares the controller's lists); the last draw's
    // result, 0 when nothing was drawn.
    virtual int DrawScene(const void* pKey) = 0;
    // The table lock: every caller touching the controller's GL state
    // holds it.
    virtual CCriticalSection* GetLock() = 0;
};

class qglRenderWrapperR : public qglRenderWrapper {
public:
    static constexpr int kSceneMax = 16;

    qglRenderWrapperR();
    qglRenderWrapperR(const qglRenderWrapperR&) = delete;
    qglRenderWrapperR& operator=(const qglRenderWrapperR&) = delete;

    int GetSceneMax() override { return kSceneMax; }
    void SetScene(qglSceneWrapperR* pScene, int nIndex) override;
    void InsertScene(qglSceneWrapperR* pScene, int nIndex) override;
    void RemoveScene(qglSceneWrapperR* pScene) override;
    void RemoveSceneAt(int nIndex) override;
    void RemoveAllScene() override;
    qglSceneWrapperR* GetScene(int nIndex) override;
    int SetChannelBag(int nBag) override;
    void LockRender() override { m_csRender.Lock(); }
    void UnlockRender() override { m_csRender.Unlock(); }
    void SetRenderOption(qglSceneWrapperR* pScene, int nValue) override;
    void SetRenderOptionAt(int nIndex, int nValue) override;
    void ResetTrigger(qglSceneWrapperR* pScene) override;
    void ResetTriggerAt(int nIndex) override;
    int StartTrigger(qglSceneWrapperR* pScene, const char16_t* pszName) override;
    int StartTriggerAt(int nIndex, const char16_t* pszName) override;
    int StartTriggerNo(qglSceneWrapperR* pScene, int nNumber) override;
    int StartTriggerNoAt(int nIndex, int nNumber) override;
    int Trigger2Per(qglSceneWrapperR* pScene, const char16_t* pszName, float fPercent) override;
    int Trigger2PerAt(int nIndex, const char16_t* pszName, float fPercent) override;
    int Trigger2PerNo(qglSceneWrapperR* pScene, int nNumber, float fPercent) override;
    int Trigger2PerNoAt(int nIndex, int nNumber, float fPercent) override;
    int Trigger2(qglSceneWrapperR* pScene, const char16_t* pszName, int nFrom, int nTo) override;
    int Trigger2At(int nIndex, const char16_t* pszName, int nFrom, int nTo) override;
    int Trigger2No(qglSceneWrapperR* pScene, int nNumber, int nFrom, int nTo) override;
    int Trigger2NoAt(int nIndex, int nNumber, int nFrom, int nTo) override;
    int CharTrigger(qglSceneWrapperR* pScene, qglCharWrapperR* pChar, int nNumber) override;
    int CharTriggerAt(int nIndex, qglCharWrapperR* pChar, int nNumber) override;
    void AdvanceScene() override;
    ~qglRenderWrapperR() override = default;
    int AttachKey(qglSceneWrapperR* pScene, const void* pKey, int nWhich) override;
    int DetachKey(qglSceneWrapperR* pScene, const void* pKey) override;
    int DrawScene(const void* pKey) override;
    CCriticalSection* GetLock() override { return &m_csTable; }

    // RemoveScene until no entry holds the scene (qglDeleteScene).
    void RemoveEveryEntryOf(qglSceneWrapperR* pScene);
    // The keys of an entry (tests and diagnostics); null outside 0..15.
    const void* GetKey(int nIndex, int nWhich);

private:
    struct Entry {
        qglSceneWrapperR* pScene = nullptr;
        const void* pKey0 = nullptr;
        const void* pKey1 = nullptr;
    };
    // The first entry holding the scene, from 0 upward; -1 when none.
    int FindEntry(qglSceneWrapperR* pScene);
    // From 15 downward, as the key operations search.
    int FindEntryFromTop(qglSceneWrapperR* pScene);
    template <class Fn> int Bracket(int nIndex, const char16_t* pszText, Fn fn);

    CCriticalSection m_csTable;
    Entry m_entries[kSceneMax];
    int m_nChannelBag = 0;
    CCriticalSection m_csRender;
};

extern "C" {
int qglCreateRender(HWND hWnd);
int qglReleaseRender();
qglRenderWrapperR* qglGetRenderWrapper();
qglSceneWrapperR* qglCreateSceneFromQGL(const char16_t* pszPath);
qglSceneWrapperR* qglCreateScene(const char16_t* pszName);
void qglDeleteScene(qglSceneWrapperR* pScene);
void qglShowFPS(int bOn);
KwGLSurface* qglGetDC();
HGLRC qglGetGLRC();
CqglVirtualRender* qglGetQglRender();
int qglShareLists(HGLRC hContext);
qglGLImageWrapperR* qglCreateImageFromFile(const char16_t* pszPath);
void qglReleaseImage(qglGLImageWrapperR* pImage);
}

// The library's hourly line file "<library folder>/../log/log_yyyymmddhh.log"
// (local time): the text as it stands, cut to 511 characters, CP932,
// appended. Nothing when the file cannot be opened.
void WriteHourlyLog(const char16_t* pszText);

// The reference count of the shared controller (tests and diagnostics).
int QglRenderReferenceCount();

// Tests: the controller maker and its release (null: qglGetRender and
// qglDeleteRender again).
using QglRenderFactory = CqglVirtualRender* (*)();
using QglRenderDeleter = void (*)(CqglVirtualRender*);
void QglSetRenderFactoryForTest(QglRenderFactory pfnCreate, QglRenderDeleter pfnDelete);
