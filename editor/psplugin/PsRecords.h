/*
 * Fixes the memory layout through which this host and a separately built plug-in exchange data.
 * FilterRecord is the root: the host passes it with one of the filterSelector values, and it
 * points to tables of callbacks, to pixel buffers and to the document description. The plug-in
 * works by reading and writing that record and by calling back through the function pointers, so
 * the record is the state shared from the first selector to the last. Nothing checks the layout at
 * run time: a field moved, resized or inserted shifts what follows it, and the other side then
 * reads wrong values or calls wrong addresses.
 */
#pragma once
// The records of the published filter plug-in interface that this host
// fills and hands to a plug-in, in the interface's field order and with its
// field types, at this platform's natural alignment. A plug-in for this host
// is a shared object built against the same declarations; it exports
// `PluginMain` and carries its PiPL in a ".pipl" section.

#include <cstdint>

namespace ps {

using Boolean = uint8_t;
using OSErr = int16_t;
using OSType = uint32_t;
using ResType = uint32_t;
using PIType = uint32_t;
using Fixed = int32_t;
using Ptr = char*;
using Handle = char**;
using BufferID = struct PIBuffer*;
using PIChannelPort = struct PIChannelPortDesc*;
using PIDescriptorHandle = Handle;
using Str255 = unsigned char[256];

// The vertical coordinate comes first, so Point {10, 20} is row 10, column 20. Sixteen bits end at
// 32767; larger coordinates need VPoint and VRect.
struct Point { int16_t v, h; };
// The order is top, left, bottom, right, not x, y, width, height. Bottom and right are exclusive:
// {0, 0, 2, 3} covers 2 rows of 3 columns, and equal opposite edges make it empty.
struct Rect { int16_t top, left, bottom, right; };
struct VPoint { int32_t v, h; };
struct VRect { int32_t top, left, bottom, right; };
struct RGBColor { uint16_t red, green, blue; };
using FilterColor = uint8_t[4];
using LookUpTable = uint8_t[256];

// Fixed is 16.16 fixed point, the real value times 65536: a gamma of 1.5 is stored as 98304.
struct PlugInMonitor {
    Fixed gamma, redX, redY, greenX, greenY, blueX, blueY, whiteX, whiteY, ambient;
};

// The window handle of the host's main window.
struct PlatformData {
    // An integer wide enough for a pointer, so a window handle of either form fits without
    // truncation.
    intptr_t hwnd;
};

using AllocateBufferProc = OSErr (*)(int32_t size, BufferID* bufferID);
using LockBufferProc = Ptr (*)(BufferID bufferID, Boolean moveHigh);
using UnlockBufferProc = void (*)(BufferID bufferID);
using FreeBufferProc = void (*)(BufferID bufferID);
using BufferSpaceProc = int32_t (*)();

// The two 16-bit fields take 4 bytes; with 8-byte pointers 4 bytes of padding follow, and
// allocateProc lies at offset 8. Packing this record would move every pointer.
struct BufferProcs {
    int16_t bufferProcsVersion;
    // The number of function pointers that follow, 5 here. A plug-in can test it before using a
    // later entry, so it must agree with the entries really filled in.
    int16_t numBufferProcs;
    AllocateBufferProc allocateProc;
    LockBufferProc lockProc;
    UnlockBufferProc unlockProc;
    FreeBufferProc freeProc;
    BufferSpaceProc spaceProc;
};

using CountPIResourcesProc = int16_t (*)(ResType type);
using GetPIResourceProc = Handle (*)(ResType type, int16_t index);
using DeletePIResourceProc = void (*)(ResType type, int16_t index);
using AddPIResourceProc = OSErr (*)(ResType type, Handle data);

struct ResourceProcs {
    int16_t resourceProcsVersion;
    int16_t numResourceProcs;
    // The other callbacks work on one resource type at a time, as this one does; an index has
    // meaning only within its type.
    CountPIResourcesProc countProc;
    GetPIResourceProc getProc;
    DeletePIResourceProc deleteProc;
    AddPIResourceProc addProc;
};

using NewPIHandleProc = Handle (*)(int32_t size);
using DisposePIHandleProc = void (*)(Handle h);
using GetPIHandleSizeProc = int32_t (*)(Handle h);
using SetPIHandleSizeProc = OSErr (*)(Handle h, int32_t newSize);
using LockPIHandleProc = Ptr (*)(Handle h, Boolean moveHigh);
using UnlockPIHandleProc = void (*)(Handle h);
using RecoverSpaceProc = void (*)(int32_t size);
using DisposeRegularHandlePIHandleProc = void (*)(Handle h);

// A Handle points to a pointer to the block, not to the block itself. Resizing may move the block
// and change the inner pointer, so an address taken earlier must be fetched again after
// setSizeProc.
struct HandleProcs {
    int16_t handleProcsVersion;
    int16_t numHandleProcs;
    NewPIHandleProc newProc;
    DisposePIHandleProc disposeProc;
    GetPIHandleSizeProc getSizeProc;
    SetPIHandleSizeProc setSizeProc;
    LockPIHandleProc lockProc;
    UnlockPIHandleProc unlockProc;
    // Takes a byte count, not a handle, unlike the entries around it.
    RecoverSpaceProc recoverSpaceProc;
    DisposeRegularHandlePIHandleProc disposeRegularHandleProc;
};

// Steps are in bytes: the sample at row y, column x lies at data + (y - bounds.top) * rowBytes +
// (x - bounds.left) * colBytes.
struct PSImagePlane {
    void* data;
    Rect bounds;
    int32_t rowBytes;
    int32_t colBytes;
};
using PIResampleProc = OSErr (*)(PSImagePlane* source, PSImagePlane* destination, Rect* area, Fixed* coords,
                                 int16_t method);

struct ImageServicesProcs {
    int16_t imageServicesProcsVersion;
    int16_t numImageServicesProcs;
    PIResampleProc interpolate1DProc;
    PIResampleProc interpolate2DProc;
    PIResampleProc interpolate1DMultiProc;
    PIResampleProc interpolate2DMultiProc;
    // The two 32 entries come last, so a table whose count is 4 ends just before them and the
    // first four keep their offsets.
    PIResampleProc interpolate1DProc32;
    PIResampleProc interpolate2DProc32;
};

using GetPropertyProc = OSErr (*)(PIType signature, PIType key, int32_t index, intptr_t* simpleProperty,
                                  Handle* complexProperty);
using SetPropertyProc = OSErr (*)(PIType signature, PIType key, int32_t index, intptr_t simpleProperty,
                                  Handle complexProperty);

// A property comes back through one of two outputs: simpleProperty for an integer or pointer-sized
// value, complexProperty for data held in a Handle.
struct PropertyProcs {
    int16_t propertyProcsVersion;
    int16_t numPropertyProcs;
    GetPropertyProc getPropertyProc;
    SetPropertyProc setPropertyProc;
};

struct PIDescriptorParameters {
    int16_t descriptorParametersVersion;
    int16_t playInfo;
    int16_t recordInfo;
    PIDescriptorHandle descriptor;
    // Both tables are untyped here, so the compiler can't catch a wrong pointer assigned to
    // either.
    void* writeDescriptorProcs;
    void* readDescriptorProcs;
};

// The ratio of the two rectangles gives the scale: a 200 by 200 source and a 100 by 100
// destination halve the image.
struct PSScaling {
    VRect sourceRect;
    VRect destinationRect;
};

// Steps here are in bits, unlike the byte steps of PSImagePlane. Interleaved 8-bit RGB, 100 pixels
// wide without row padding, has colBits 24 and rowBits 2400; its second channel starts at
// bitOffset 8.
struct PixelMemoryDesc {
    void* data;
    int32_t rowBits;
    int32_t colBits;
    int32_t bitOffset;
    int32_t depth;
};

using ReadPixelsProc = OSErr (*)(PIChannelPort port, const PSScaling* scaling, const VRect* writeRect,
                                 const PixelMemoryDesc* destination, VRect* wroteRect);
using WriteBasePixelsProc = OSErr (*)(PIChannelPort port, const VRect* writeRect, const PixelMemoryDesc* source);
using ReadPortForWritePortProc = OSErr (*)(PIChannelPort* readPort, PIChannelPort writePort);

struct ChannelPortProcs {
    int16_t channelPortProcsVersion;
    int16_t numChannelPortProcs;
    ReadPixelsProc readPixelsProc;
    WriteBasePixelsProc writeBasePixelsProc;
    ReadPortForWritePortProc readPortForWritePortProc;
};

struct ReadChannelDesc {
    int32_t minVersion;
    int32_t maxVersion;
    // Links the channels into a list that ends at null; the layer and document records hold only
    // the first node.
    ReadChannelDesc* next;
    PIChannelPort port;
    VRect bounds;
    int32_t depth;
    VPoint tileSize;
    VPoint tileOrigin;
    Boolean target;
    Boolean shown;
    int16_t channelType;
    void* contextInfo;
    const char* name;
    PIChannelPort writePort;
    const uint16_t* unicodeName;
    Boolean isEnabled;
};

// Layers form a list through next, and each holds its own channel lists, so freeing or rebuilding
// a layer has to account for both levels.
struct ReadLayerDesc {
    int32_t minVersion;
    int32_t maxVersion;
    ReadLayerDesc* next;
    ReadChannelDesc* compositeChannelsList;
    ReadChannelDesc* transparency;
    ReadChannelDesc* layerMask;
    const char* name;
    const uint16_t* unicodeName;
    int32_t sheetID;
    Boolean isPixelBased;
    Boolean isAdjustor;
    Boolean isVector;
    Boolean isVisible;
    PIType blendMode;
};

struct ReadImageDocumentDesc {
    int32_t minVersion;
    int32_t maxVersion;
    int32_t imageMode;
    int32_t depth;
    VRect bounds;
    Fixed hResolution;
    Fixed vResolution;
    // The three tables are stored inline, not by pointer, and add 768 bytes to the record.
    LookUpTable redLUT;
    LookUpTable greenLUT;
    LookUpTable blueLUT;
    ReadChannelDesc* targetCompositeChannels;
    ReadChannelDesc* targetTransparency;
    ReadChannelDesc* targetLayerMask;
    ReadChannelDesc* mergedCompositeChannels;
    ReadChannelDesc* mergedTransparency;
    ReadChannelDesc* alphaChannels;
    ReadChannelDesc* selection;
    void* fileSpec;
    ReadLayerDesc* layersDescriptor;
    int32_t documentType;
    ReadImageDocumentDesc* next;
    void* iCCprofileData;
    int32_t iCCprofileSize;
};

// Plane p of a pixel lies p * planeBytes past its first sample. Interleaved 8-bit RGB uses
// colBytes 3 and planeBytes 1; planar data uses colBytes 1 and a planeBytes of one whole plane.
struct PSPixelMap {
    int32_t version;
    VRect bounds;
    int32_t imageMode;
    int32_t rowBytes;
    int32_t colBytes;
    int32_t planeBytes;
    void* baseAddr;
    void* mat;
    void* masks;
    int32_t maskPhaseRow;
    int32_t maskPhaseCol;
};

using TestAbortProc = Boolean (*)();
using ProgressProc = void (*)(int32_t done, int32_t total);
using HostProc = void (*)(int16_t selector, intptr_t* data);
using ProcessEventProc = void (*)(void* event);
using DisplayPixelsProc = OSErr (*)(const PSPixelMap* source, const VRect* srcRect, int32_t dstRow, int32_t dstCol,
                                    void* platformContext);
using AdvanceStateProc = OSErr (*)();
using ColorServicesProc = OSErr (*)(void* info);

struct FilterRecord {
    int32_t serialNumber;
    TestAbortProc abortProc;
    ProgressProc progressProc;
    Handle parameters;
    Point imageSize;
    int16_t planes;
    Rect filterRect;
    RGBColor background;
    RGBColor foreground;
    int32_t maxSpace;
    int32_t bufferSpace;
    Rect inRect;
    // Both plane numbers are inclusive: 0 and 2 ask for three planes, interleaved in the buffer.
    // The plug-in sets the rectangles and planes it wants next, and the host supplies inData and
    // outData to match.
    int16_t inLoPlane;
    int16_t inHiPlane;
    Rect outRect;
    int16_t outLoPlane;
    int16_t outHiPlane;
    void* inData;
    int32_t inRowBytes;
    void* outData;
    int32_t outRowBytes;
    Boolean isFloating;
    Boolean haveMask;
    Boolean autoMask;
    Rect maskRect;
    void* maskData;
    int32_t maskRowBytes;
    FilterColor backColor;
    FilterColor foreColor;
    OSType hostSig;
    HostProc hostProc;
    int16_t imageMode;
    // Pixels per inch as Fixed: 72 is stored as 4718592.
    Fixed imageHRes;
    Fixed imageVRes;
    Point floatCoord;
    Point wholeSize;
    PlugInMonitor monitor;
    void* platformData;
    BufferProcs* bufferProcs;
    ResourceProcs* resourceProcs;
    ProcessEventProc processEvent;
    DisplayPixelsProc displayPixels;
    HandleProcs* handleProcs;
    Boolean supportsDummyChannels;
    Boolean supportsAlternateLayouts;
    int16_t wantLayout;
    int16_t filterCase;
    int16_t dummyPlaneValue;
    void* premiereHook;
    AdvanceStateProc advanceState;
    Boolean supportsAbsolute;
    Boolean wantsAbsolute;
    GetPropertyProc getPropertyObsolete;
    Boolean cannotUndo;
    Boolean supportsPadding;
    int16_t inputPadding;
    int16_t outputPadding;
    int16_t maskPadding;
    char samplingSupport;
    char reservedByte;
    Fixed inputRate;
    Fixed maskRate;
    ColorServicesProc colorServices;
    // The counts divide the planes in index order: 3 layer planes and 1 transparency mask put
    // colour in planes 0 to 2 and transparency in 3. The out and abs groups use the same split.
    int16_t inLayerPlanes;
    int16_t inTransparencyMask;
    int16_t inLayerMasks;
    int16_t inInvertedLayerMasks;
    int16_t inNonLayerPlanes;
    int16_t outLayerPlanes;
    int16_t outTransparencyMask;
    int16_t outLayerMasks;
    int16_t outInvertedLayerMasks;
    int16_t outNonLayerPlanes;
    int16_t absLayerPlanes;
    int16_t absTransparencyMask;
    int16_t absLayerMasks;
    int16_t absInvertedLayerMasks;
    int16_t absNonLayerPlanes;
    int16_t inPreDummyPlanes;
    int16_t inPostDummyPlanes;
    int16_t outPreDummyPlanes;
    int16_t outPostDummyPlanes;
    int32_t inColumnBytes;
    int32_t inPlaneBytes;
    int32_t outColumnBytes;
    int32_t outPlaneBytes;
    ImageServicesProcs* imageServicesProcs;
    PropertyProcs* propertyProcs;
    int16_t inTileHeight;
    int16_t inTileWidth;
    Point inTileOrigin;
    int16_t absTileHeight;
    int16_t absTileWidth;
    Point absTileOrigin;
    int16_t outTileHeight;
    int16_t outTileWidth;
    Point outTileOrigin;
    int16_t maskTileHeight;
    int16_t maskTileWidth;
    Point maskTileOrigin;
    PIDescriptorParameters* descriptorParameters;
    // Points to a Str255, whose first byte is the length: a 5-character message is the byte 5
    // followed by its characters, with no terminating 0 needed.
    Str255* errorString;
    ChannelPortProcs* channelPortProcs;
    ReadImageDocumentDesc* documentInfo;
    void* sSPBasic;
    void* plugInRef;
    int32_t depth;
    Handle iCCprofileData;
    int32_t iCCprofileSize;
    int32_t canUseICCProfiles;
    int32_t hasImageScrap;
    void* bigDocumentData;
    void* input3DScene;
    void* output3DScene;
    Boolean createNewLayer;
    // Together with createNewLayer this fills 224 bytes. A field added at the end must take its
    // space from here, or the record changes size.
    char reserved[223];
};

// The selector values cross the binary boundary, so they can't be renumbered. Prepare precedes
// Start, Continue repeats while the plug-in still asks for areas, and Finish closes the run.
constexpr int16_t filterSelectorParameters = 1;
constexpr int16_t filterSelectorPrepare = 2;
constexpr int16_t filterSelectorStart = 3;
constexpr int16_t filterSelectorContinue = 4;
constexpr int16_t filterSelectorFinish = 5;
constexpr OSErr noErr = 0;
constexpr OSErr memFullErr = -108;
// Tells the host that the plug-in has put its own message in errorString. The value fits the
// 16-bit OSErr, whose lowest is -32768.
constexpr OSErr errReportString = -30904;

} // namespace ps
