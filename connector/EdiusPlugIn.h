#pragma once
// The plug-in's side of the editor's interfaces: what the host calls on
// the importer objects and on the frame objects. As in EdiusHost.h each
// interface lists its operations in slot order after the three of
// IKwUnknown; an operation the host gives no name keeps a placeholder
// name, and arguments the plug-in does not read keep their places under
// reserved names.

#include <cstdint>

#include "connector/EdiusHost.h"

struct HWND__;
using HWND = HWND__*;

namespace edius {

// Op 1 to 9 of the importer's info interface.
class ICtsPlugInInfo : public IKwUnknown {
public:
    virtual int32_t GetKind() = 0;                          // 1
    virtual const char16_t* GetIdentification() = 0;       // 2
    virtual const char16_t* GetDisplayName() = 0;          // 3
    virtual const char16_t* GetCategoryText() = 0;         // 4
    virtual const char16_t* GetTitleText() = 0;            // 5
    virtual const char16_t* GetVendorText() = 0;           // 6
    virtual int32_t GetVersion() = 0;                       // 7
    virtual HRESULT GetReserved(uintptr_t* pnValue) = 0;   // 8
    virtual int32_t GetClassNumber() = 0;                   // 9

protected:
    ~ICtsPlugInInfo() = default;
};

class ICtsPlugInImporterInfo : public ICtsPlugInInfo {
public:
    // pSource: saved parameters to start from, or null. *ppRender gets the
    // new clip's renderer interface.
    virtual HRESULT CreateInstance(IKwUnknown* pSource, uint64_t nIdentifier, IKwUnknown** ppRender) = 0;  // 10
    virtual const char16_t* GetFileExtension(int32_t nFlag) = 0;  // 11
    virtual const char16_t* GetFileFilter(int32_t nFlag) = 0;     // 12
    virtual HRESULT Info13() = 0;                                 // 13
    virtual int32_t Info14() = 0;                                 // 14

protected:
    ~ICtsPlugInImporterInfo() = default;
};

class ICtsPlugInRenderer : public IKwUnknown {
public:
    virtual HRESULT CreateSetup(HWND hParent) = 0;  // 1
    virtual HRESULT ShowSetup(int32_t nShow) = 0;   // 2
    virtual HRESULT DestroySetup() = 0;             // 3
    virtual HRESULT ApplySetup() = 0;               // 4
    virtual HRESULT Renderer5() = 0;                // 5
    virtual int32_t Renderer6() = 0;                // 6
    virtual int32_t IsSetupHidden() = 0;            // 7

protected:
    ~ICtsPlugInRenderer() = default;
};

class ICtsPlugInImporter : public ICtsPlugInRenderer {
public:
    virtual HRESULT OpenFile(const char16_t* pszPath) = 0;  // 8
    virtual HRESULT NewFile() = 0;                          // 9
    virtual const char16_t* GetFilePath() = 0;             // 10
    virtual HRESULT Importer11() = 0;                       // 11
    virtual HRESULT Importer12() = 0;                       // 12
    virtual HRESULT Importer13() = 0;                       // 13
    virtual HRESULT Importer14() = 0;                       // 14

protected:
    ~ICtsPlugInImporter() = default;
};

// A rectangle handed back by value.
struct CtsRect {
    int32_t left, top, right, bottom;
};

class ICtsPlugInAsyncPix;

class ICtsPlugInVideoImporter : public IKwUnknown {
public:
    virtual int32_t VideoImporter1() = 0;                                                       // 1
    virtual HRESULT GetVideoInfo(int32_t nStream, ICtsVideoInfo** ppVideoInfo) = 0;             // 2
    virtual CtsRect GetFrameRect(int32_t nStream) = 0;                                          // 3
    // *ppvImportContext receives the import's context; nLength counts
    // project frames.
    virtual HRESULT ImportVideoBegin(int32_t nStream, int64_t nReserved2, int64_t nReserved3, int64_t nReserved4,
                                     int32_t nLength, void** ppvImportContext) = 0;             // 4
    virtual HRESULT ImportVideo(int32_t nStream, int64_t nReserved2, int64_t nReserved3, int64_t nReserved4,
                                int32_t nFrame, uint32_t nFlags, void** ppvImportContext, int64_t nReserved8,
                                ICtsPlugInAsyncPix** ppAsync) = 0;                              // 5
    virtual HRESULT ImportVideoEnd(int32_t nStream, void** ppvImportContext) = 0;               // 6

protected:
    ~ICtsPlugInVideoImporter() = default;
};

// What the copy callback is shown before (stage 0) and after (stage 3)
// the copy; the progress values become 100 when the copy succeeded.
struct CtsCopyProgress {
    const char16_t* pszSource;
    const char16_t* pszDestination;
    int32_t nProgress;
    int32_t nTotalProgress;
    int32_t nReserved;
};

class ICtsPlugInImporterFileOperation : public IKwUnknown {
public:
    virtual HRESULT FileOperation1() = 0;            // 1
    virtual int64_t FileOperation2() = 0;            // 2
    virtual int64_t FileOperation3() = 0;            // 3
    virtual HRESULT FileOperation4() = 0;            // 4
    virtual HRESULT FileOperation5() = 0;            // 5
    virtual int32_t FileOperation6() = 0;            // 6
    virtual const char16_t* FileOperation7() = 0;    // 7
    // *ppszResult receives the copy's path, allocated with malloc; the
    // host frees it with free.
    virtual HRESULT CopyFile(const char16_t* pszDestination, int64_t nReserved2, CtsCopyProgressCallback pfnProgress,
                             void* pContext, char16_t** ppszResult) = 0;  // 8
    virtual HRESULT FileOperation9() = 0;            // 9
    virtual HRESULT FileOperation10() = 0;           // 10
    virtual HRESULT FileOperation11() = 0;           // 11
    virtual HRESULT FileOperation12() = 0;           // 12
    virtual const char16_t* FileOperation13() = 0;   // 13
    virtual HRESULT FileOperation14() = 0;           // 14
    // A 16-byte memory object: the caption file's size, then its last
    // write as a Windows FILETIME (100 ns units since 1601), 64 bits each.
    virtual HRESULT GetFileStamp(ICtsMemory** ppStamp) = 0;  // 15
    // S_OK when the file still has the stamp's size and time, else E_FAIL.
    virtual HRESULT CheckFileStamp(ICtsMemory* pStamp) = 0;  // 16
    virtual HRESULT FileOperation17() = 0;           // 17

protected:
    ~ICtsPlugInImporterFileOperation() = default;
};

// One frame of an import: the host gives it a picture, which it fills at
// once on the caller's thread, and takes the picture back.
class ICtsPlugInAsyncPix : public IKwUnknown {
public:
    virtual HRESULT SetPix(ICtsPix* pPix) = 0;                        // 1
    virtual HRESULT GetPix(int64_t nReserved1, ICtsPix** ppPix) = 0;  // 2
    virtual HRESULT ReleasePix() = 0;                                 // 3

protected:
    ~ICtsPlugInAsyncPix() = default;
};

}  // namespace edius
