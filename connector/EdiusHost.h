/*
 * Declares the identities, error codes and abstract interfaces through which the plug-in talks to
 * the editor. Work starts at the service factory, which hands out suites by GUID and makes memory,
 * video info and picture objects; the suites in turn deliver or take those same objects. Nothing
 * here holds state: lifetime is governed by the reference counts behind IKwUnknown. The order of
 * the virtual functions is a binary contract, so adding, removing or moving one redirects calls
 * without any compile error.
 */
#pragma once
// The video editor's side of the plug-in: the host's counted objects as
// the plug-in sees them. Each interface lists its operations in slot
// order after the three of IKwUnknown; a slot the plug-in never calls
// keeps its place under a placeholder name, so that every later slot
// stays where the host puts it. Results are HRESULTs, negative for
// failure. The host's inner working is its own; only these shapes are
// relied on.

#include <cstdint>

#include "platform/Uuid.h"
#include "platform/WinTypes.h"

namespace edius {

// The platform's HRESULT, S_OK, S_FALSE, E_FAIL, SUCCEEDED and FAILED.
using ::E_FAIL;
using ::FAILED;
using ::HRESULT;
using ::S_FALSE;
using ::S_OK;
using ::SUCCEEDED;

// The cast turns a value with its top bit set into a negative number, which is what FAILED tests
// for: 0x80004001 becomes -2147467263.
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
// Means "not ready yet", but it is negative as well, so FAILED is true for it. A caller that wants
// to wait must compare with this value first.
constexpr HRESULT E_PENDING = static_cast<HRESULT>(0x8000000Au);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
// Codes of the form 0x8007xxxx carry a Win32 error in the low 16 bits: 0x57 is 87,
// ERROR_INVALID_PARAMETER.
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);


// Compares member by member, so two GUIDs are equal only when all 16 bytes agree. The three
// integers are tested first, which settles most unequal pairs without the loop.
inline bool IsEqualGUID(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}

// The identities the plug-in and the host exchange.
constexpr GUID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// Startup passes this to CreateSuite to get the ICtsPlugInRegistrationSuite. The GUID alone
// selects what comes back, so it must match the type of the receiving pointer.
constexpr GUID SUITE_PlugInRegistration = {0x694536BD, 0xA5D6, 0x44CB, {0x8C, 0xD2, 0x82, 0x6F, 0x0E, 0xDB, 0xB6, 0x02}};
constexpr GUID SUITE_PlugInNotifier = {0x3135E0BF, 0xF08E, 0x4D84, {0xBC, 0xD9, 0x21, 0xD3, 0x02, 0x67, 0xAC, 0x8A}};
constexpr GUID IID_ICtsPlugInSequenceSettingSuite = {
    0xB9ABD706, 0x7A4B, 0x4F95, {0x81, 0x25, 0xA2, 0x8B, 0xBD, 0x01, 0x30, 0x8D}};
constexpr GUID IID_ICtsPlugInSequenceSuite = {
    0x17EA0807, 0x2A0B, 0x4069, {0xB5, 0x9D, 0x34, 0x88, 0x1A, 0xBF, 0x16, 0xBF}};
constexpr GUID IID_ICtsPlugInPlaybackControlSuite = {
    0x1613DCBC, 0x46FE, 0x4E65, {0xAD, 0xBD, 0xCE, 0xBB, 0x07, 0xA5, 0x22, 0x26}};
constexpr GUID IID_ICtsCorePixColorSpaceConverter = {
    0x5A88728F, 0xDC98, 0x4D60, {0x84, 0x35, 0x58, 0x3D, 0xED, 0xC3, 0x81, 0x98}};
constexpr GUID SUITE_PixCopy = {0xBC2554E6, 0x9A6A, 0x4EB3, {0x8C, 0xC6, 0xEA, 0xAD, 0x67, 0xF3, 0xE7, 0x4B}};
// Startup queries the new importer for this identity and hands the resulting pointer, not the
// importer's first one, to Register.
constexpr GUID IID_ImporterInfo = {0xCD0B267F, 0xF3EC, 0x496D, {0x96, 0x6A, 0x0F, 0x84, 0x70, 0x37, 0xAF, 0xCF}};
constexpr GUID IID_ImporterObject = {0x3083E301, 0x5A01, 0x4D8D, {0xAF, 0x40, 0x1C, 0x5B, 0x16, 0x5F, 0xB8, 0xC3}};
constexpr GUID IID_ImporterInfo2 = {0x202F6D9B, 0x2886, 0x4954, {0x8B, 0x0B, 0x7B, 0x6D, 0x62, 0xEE, 0xA9, 0xE4}};
constexpr GUID IID_ICtsPlugInImporter = {0xF27AED89, 0x9ADF, 0x4461, {0x9D, 0xEB, 0x2C, 0x2A, 0xC8, 0xC3, 0x78, 0x60}};
constexpr GUID IID_ImporterRenderer = {0x0D791C37, 0x9F65, 0x4976, {0x8C, 0xFC, 0x41, 0xD5, 0xE1, 0xF6, 0x9A, 0xDC}};
constexpr GUID IID_ICtsPlugInVideoImporter = {
    0x02572287, 0x7891, 0x4713, {0x8F, 0x3A, 0xC3, 0x77, 0x14, 0x46, 0xEB, 0xC4}};
constexpr GUID IID_ICtsPlugInImporterFileOperation = {
    0x4657915D, 0x33A7, 0x4ED4, {0x82, 0xEA, 0x7F, 0x01, 0x61, 0xFD, 0xDB, 0x30}};
constexpr GUID IID_FrameObject = {0x46645CF9, 0x3F26, 0x4AE9, {0xAD, 0x88, 0x89, 0xD5, 0xB0, 0xFB, 0x7E, 0x74}};
constexpr GUID IID_ICtsPlugInAsyncPix = {0x900ABE29, 0x07D5, 0x4AF6, {0xBA, 0xEF, 0xA9, 0x00, 0xAC, 0xDD, 0x2F, 0xF2}};

// Types of the notifier's callbacks.
constexpr uint32_t CtsPiCallbackTypeUnLoadedPiDLL = 0x200000;  // before the plug-in library goes
constexpr uint32_t CtsPiCallbackTypeProjectSetting = 4;

// The root of every interface below. Its three functions fill table entries 0 to 2, so the
// operation numbered n in a directly derived interface sits at entry n + 2: operation 1 at 3,
// operation 25 at 27.
class IKwUnknown {
public:
    // By the COM convention a successful query returns a counted reference, which the caller must
    // give back with Release, as Startup does with pInfo.
    virtual HRESULT QueryInterface(const GUID& riid, void** ppObject) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    // Protected, so that deleting through an interface pointer does not compile and Release stays
    // the way to let go. It is deliberately not virtual: a virtual destructor would take table
    // entries and shift the operations.
    ~IKwUnknown() = default;
};

// Describes a picture format. The getters lie in operations 2 to 8 and the setters in 17 to 25;
// the gaps between them must keep their exact length.
class ICtsVideoInfo : public IKwUnknown {
public:
    // Placeholders have a body instead of being pure, so a class that implements the interface
    // need not define them; left alone, they answer E_NOTIMPL.
    virtual HRESULT Slot1() { return E_NOTIMPL; }
    virtual HRESULT GetFrameSize(int32_t* pnWidth, int32_t* pnHeight) = 0;                 // 2
    virtual HRESULT Slot3() { return E_NOTIMPL; }
    virtual HRESULT GetPixelAspect(int32_t* pnNumerator, int32_t* pnDenominator) = 0;      // 4
    virtual HRESULT Slot5() { return E_NOTIMPL; }
    virtual HRESULT Slot6() { return E_NOTIMPL; }
    // A rate given as a fraction keeps values such as 30000/1001 exact, which a rounded decimal
    // would not.
    virtual HRESULT GetFrameRate(int32_t* pnNumerator, int32_t* pnDenominator) = 0;        // 7
    // Returns the value itself, not an HRESULT, so SUCCEEDED and FAILED say nothing about it.
    virtual int32_t GetFieldOrder() = 0;                                                   // 8: 0, 1 or 2
    virtual HRESULT Slot9() { return E_NOTIMPL; }
    virtual HRESULT Slot10() { return E_NOTIMPL; }
    virtual HRESULT Slot11() { return E_NOTIMPL; }
    virtual HRESULT Slot12() { return E_NOTIMPL; }
    virtual HRESULT Slot13() { return E_NOTIMPL; }
    virtual HRESULT Slot14() { return E_NOTIMPL; }
    virtual HRESULT Slot15() { return E_NOTIMPL; }
    virtual HRESULT Slot16() { return E_NOTIMPL; }
    virtual HRESULT SetPixelDepth(int32_t nDepth) = 0;                                     // 17
    virtual HRESULT SetFrameSize(int32_t nWidth, int32_t nHeight) = 0;                     // 18
    virtual HRESULT Slot19() { return E_NOTIMPL; }
    virtual HRESULT SetPixelAspect(int32_t nNumerator, int32_t nDenominator) = 0;          // 20
    virtual HRESULT SetVideoFormat(const char16_t* pszName) = 0;                           // 21
    // A FourCC is four characters packed into 32 bits, so byte order matters when one is built by
    // hand.
    virtual HRESULT SetCompression(uint32_t nFourCC) = 0;                                  // 22
    virtual HRESULT Slot23() { return E_NOTIMPL; }
    virtual HRESULT Slot24() { return E_NOTIMPL; }
    virtual HRESULT SetTotalFrames(int64_t nFrames) = 0;                                   // 25

protected:
    ~ICtsVideoInfo() = default;
};

// One picture in memory, with colour and alpha in separate buffers that each have their own row
// pitch. Numbering starts again at 1 here: GetFrameSize is operation 3, but operation 2 in
// ICtsVideoInfo, so one pointer type can't stand in for the other.
class ICtsPix : public IKwUnknown {
public:
    virtual HRESULT Slot1() { return E_NOTIMPL; }
    virtual HRESULT Slot2() { return E_NOTIMPL; }
    virtual HRESULT GetFrameSize(int32_t* pnWidth, int32_t* pnHeight) = 0;  // 3
    virtual HRESULT Slot4() { return E_NOTIMPL; }
    virtual HRESULT Slot5() { return E_NOTIMPL; }
    virtual HRESULT Slot6() { return E_NOTIMPL; }
    virtual HRESULT Slot7() { return E_NOTIMPL; }
    virtual HRESULT Slot8() { return E_NOTIMPL; }
    virtual HRESULT Slot9() { return E_NOTIMPL; }
    virtual HRESULT Slot10() { return E_NOTIMPL; }
    virtual HRESULT Slot11() { return E_NOTIMPL; }
    virtual HRESULT Slot12() { return E_NOTIMPL; }
    virtual HRESULT Slot13() { return E_NOTIMPL; }
    virtual HRESULT Slot14() { return E_NOTIMPL; }
    virtual HRESULT Slot15() { return E_NOTIMPL; }
    // Step from row to row with this value and not with width times pixel size, since rows may be
    // padded.
    virtual int32_t GetRowBytes() = 0;         // 16: colour row pitch in bytes
    // A byte pitch must be added to a byte pointer. Added to the uint16_t pointer from
    // GetAlphaBuffer, a pitch of 3840 would move 7680 bytes, two rows instead of one.
    virtual int32_t GetAlphaRowBytes() = 0;    // 17
    // Height comes before width here, the reverse of GetFrameSize. Both have the same signature,
    // so swapping them would compile and give transposed sizes.
    virtual int32_t GetHeight() = 0;           // 18
    virtual int32_t GetWidth() = 0;            // 19
    virtual void* GetBuffer() = 0;             // 20: colour data
    virtual uint16_t* GetAlphaBuffer() = 0;    // 21: 16-bit samples, null when none
    virtual HRESULT Slot22() { return E_NOTIMPL; }
    virtual HRESULT Slot23() { return E_NOTIMPL; }
    virtual HRESULT GetVideoInfo(ICtsVideoInfo** ppInfo) = 0;  // 24

protected:
    ~ICtsPix() = default;
};

// The host's memory object: op 1 (size, 0) gives its memory (null when it
// has none to give), op 4 its data.
class ICtsMemory : public IKwUnknown {
public:
    // The size is a 32-bit count, so a larger product must be checked before it is narrowed to
    // fit. Test the result for null before writing to it.
    virtual void* Allocate(uint32_t nSize, uint32_t nFlags) = 0;    // 1
    virtual HRESULT Slot2() { return E_NOTIMPL; }
    virtual HRESULT Slot3() { return E_NOTIMPL; }
    virtual void* GetData() = 0;                                    // 4

protected:
    ~ICtsMemory() = default;
};

// The plug-in's way to everything else the host offers. Startup receives it as pHost and passes it
// on to the importer's creator.
class ICtsPlugInServiceFactory : public IKwUnknown {
public:
    // pRenderer: the plug-in's renderer interface or null; nInstance: its
    // instance identifier or 0.
    virtual HRESULT CreateSuite(IKwUnknown* pRenderer, uint64_t nInstance, const GUID& suite,
                                void** ppSuite) = 0;                                   // 1
    virtual HRESULT Slot2() { return E_NOTIMPL; }
    virtual HRESULT CreateMemory(ICtsMemory** ppMemory) = 0;                           // 3
    virtual HRESULT CreateVideoInfo(ICtsVideoInfo** ppInfo) = 0;                       // 4
    virtual HRESULT Slot5() { return E_NOTIMPL; }
    // Takes an existing format object, so a picture is made in two steps: get and fill an
    // ICtsVideoInfo, then pass it here.
    virtual HRESULT CreatePix(ICtsVideoInfo* pInfo, int32_t nFlag, ICtsPix** ppPix) = 0;  // 6

protected:
    ~ICtsPlugInServiceFactory() = default;
};

class ICtsPlugInRegistrationSuite : public IKwUnknown {
public:
    // Startup turns a success here into its own answer 1 and a failure into 0.
    virtual HRESULT Register(IKwUnknown* pImporterInfo) = 0;  // 1

protected:
    ~ICtsPlugInRegistrationSuite() = default;
};

// The function gets the callback type first.
using CtsPiNotifyCallback = HRESULT (*)(uint32_t nType, void* pParam, void* pContext);

// Carries notices both ways: the plug-in reports changed parameters and closed setups, and can
// register a function for the host to call.
class ICtsPlugInNotifierSuite : public IKwUnknown {
public:
    // The identifier comes first and the renderer second, the opposite of CreateSuite.
    virtual HRESULT ChangeParameter(uint64_t nIdentifier, IKwUnknown* pRenderer) = 0;  // 1
    virtual HRESULT Slot2() { return E_NOTIMPL; }
    virtual HRESULT CloseSetup(IKwUnknown* pRenderer, int32_t nOk) = 0;                  // 3: 1 OK, 0 cancel
    virtual HRESULT Slot4() { return E_NOTIMPL; }
    virtual HRESULT Slot5() { return E_NOTIMPL; }
    virtual HRESULT RegisterToNotifyCallback(uint32_t nType, IKwUnknown* pRenderer, uint64_t nReserved,
                                             CtsPiNotifyCallback pfn, void* pContext) = 0;    // 6
    // Takes the same arguments as operation 6, so whoever registers must keep the function and
    // context at hand to unregister. The context is a bare pointer without a count, so it must
    // outlive the registration.
    virtual HRESULT UnRegisterToNotifyCallback(uint32_t nType, IKwUnknown* pRenderer, uint64_t nReserved,
                                               CtsPiNotifyCallback pfn, void* pContext) = 0;  // 7

protected:
    ~ICtsPlugInNotifierSuite() = default;
};

class ICtsPlugInSequenceSettingSuite : public IKwUnknown {
public:
    virtual HRESULT GetOutputFormat(ICtsVideoInfo** ppInfo, int32_t nReserved) = 0;  // 1
    virtual HRESULT Slot2() { return E_NOTIMPL; }
    virtual HRESULT Slot3() { return E_NOTIMPL; }
    virtual HRESULT Slot4() { return E_NOTIMPL; }
    virtual HRESULT Slot5() { return E_NOTIMPL; }
    // The project file's path, zero-ended and the host's; empty or null
    // when the project has no file.
    virtual const char16_t* GetProjectFileName() = 0;  // 6

protected:
    ~ICtsPlugInSequenceSettingSuite() = default;
};

class ICtsPlugInSequenceSuite : public IKwUnknown {
public:
    virtual HRESULT Slot1() { return E_NOTIMPL; }
    // The position is 64 bits wide, like GetLength, whereas ImportVideo in EdiusPlugIn.h takes its
    // frame number as 32 bits.
    virtual HRESULT GetPicture(IKwUnknown* pNone, int64_t nPosition, ICtsPix** ppPix) = 0;  // 2
    virtual HRESULT Slot3() { return E_NOTIMPL; }
    virtual HRESULT Slot4() { return E_NOTIMPL; }
    virtual int64_t GetLength() = 0;                                                         // 5
    virtual HRESULT Slot6() { return E_NOTIMPL; }
    virtual HRESULT Slot7() { return E_NOTIMPL; }
    virtual HRESULT Slot8() { return E_NOTIMPL; }
    virtual HRESULT Slot9() { return E_NOTIMPL; }
    virtual HRESULT Slot10() { return E_NOTIMPL; }
    virtual HRESULT Slot11() { return E_NOTIMPL; }
    virtual HRESULT Slot12() { return E_NOTIMPL; }
    // Negative: the file name is not taken; the importer tries another.
    virtual HRESULT CheckFileName(const char16_t* pszPath) = 0;  // 13

protected:
    ~ICtsPlugInSequenceSuite() = default;
};

class ICtsPlugInPlaybackControlSuite : public IKwUnknown {
public:
    virtual HRESULT Slot1() { return E_NOTIMPL; }
    virtual HRESULT Slot2() { return E_NOTIMPL; }
    virtual HRESULT Slot3() { return E_NOTIMPL; }
    virtual HRESULT Slot4() { return E_NOTIMPL; }
    // The four placeholders before it put this at table entry 7; dropping one would make the call
    // land on a different host function.
    virtual int64_t GetCurrentPosition(int32_t nReserved) = 0;  // 5

protected:
    ~ICtsPlugInPlaybackControlSuite() = default;
};

class ICtsCorePixColorSpaceConverter : public IKwUnknown {
public:
    virtual HRESULT Slot1() { return E_NOTIMPL; }
    virtual HRESULT Slot2() { return E_NOTIMPL; }
    virtual HRESULT Slot3() { return E_NOTIMPL; }
    // The target is passed as a plain pointer, not as an out parameter, so the caller must already
    // have a picture to receive the result. Convert_YCbCr_to_RGB_Frame has the same parameter
    // list, so calling the wrong direction still compiles.
    virtual HRESULT Convert_RGB_to_YCbCr_Frame(ICtsPix* pSource, int32_t nSourceKind, int32_t nSourceA,
                                               int64_t nSourceB, bool bFlag, ICtsPix* pTarget,
                                               int32_t nTargetKind, int32_t nTargetA, int64_t nTargetB) = 0;  // 4
    virtual HRESULT Slot5() { return E_NOTIMPL; }
    virtual HRESULT Slot6() { return E_NOTIMPL; }
    virtual HRESULT Convert_YCbCr_to_RGB_Frame(ICtsPix* pSource, int32_t nSourceKind, int32_t nSourceA,
                                               int64_t nSourceB, bool bFlag, ICtsPix* pTarget,
                                               int32_t nTargetKind, int32_t nTargetA, int64_t nTargetB) = 0;  // 7

protected:
    ~ICtsCorePixColorSpaceConverter() = default;
};

// Requested and held only.
class ICtsPlugInPixCopySuite : public IKwUnknown {
protected:
    // No operations are declared, so a pointer of this type can only be queried, counted and
    // released.
    ~ICtsPlugInPixCopySuite() = default;
};

// The copy progress callback: stage 0 before, 3 after, with the
// progress record. A negative answer before the copy skips it.
using CtsCopyProgressCallback = int32_t (*)(void* pContext, int32_t nStage, const void* pProgress);

}  // namespace edius
