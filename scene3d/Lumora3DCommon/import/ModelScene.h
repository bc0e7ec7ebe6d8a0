#pragma once
// CLm3dModelScene: one imported 3D model (FBX, COLLADA or the model cache)
// as the rest of the library sees it. This pair is the library's only door
// to Assimp: nothing else includes its headers, and nothing handed out
// here points into Assimp's scene. Every call takes the process-wide model
// lock (Lm3dFbxLock), so imports, exports and reads of different models
// never overlap; callers that make several calls in a row may hold the
// lock across them (it is re-entrant).
//
// Model files are outside input. An import refuses more than
// kMaxModelBytes, and a binary dump that is compressed (it would name its
// own unpacked size) or shortened, before Assimp sees a byte; it asks
// Assimp to validate the
// scene it built (indices against their arrays among other things), and
// every index read out through this class is checked again against the
// array it selects: a bad index reads as absent (-1, false, zeros).
//
// Read access, for the display tree:
// - nodes in pre-order, the root at index 0; each node's parent, children,
//   meshes, and the camera and light that carry its name;
// - a node's rest matrix and its matrix at a time of the first animation,
//   local or global, in GL element order (element 4c+r holds row r,
//   column c; translation in elements 12 to 14);
// - meshes as copies of their positions, normals, UV channels and faces;
// - materials by the FBX property names ("DiffuseColor", "DiffuseFactor",
//   "TransparencyFactor", "ShininessExponent" ...), their texture
//   references per colour slot, and whether they are Lambert-like;
// - cameras, lights and the animation span of a node.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/CriticalSection.h"

// The lock around every use of Assimp in this library.
CCriticalSection& Lm3dFbxLock();

// The axis system and unit of a model as its file states them, in the FBX
// terms: axis 0 X, 1 Y, 2 Z, signs +1/-1; the unit scale factor is
// centimetres per file unit (1.0 centimetres, 100.0 metres).
struct LM3D_MODEL_AXES {
    int nUpAxis = 1, nUpAxisSign = 1;
    int nFrontAxis = 2, nFrontAxisSign = 1;
    int nCoordAxis = 0, nCoordAxisSign = 1;
    double dUnitScaleFactor = 1.0;
};

struct LM3D_MODEL_TEXTURE_REF {
    std::string strPath;                // as the file names it, UTF-8
    int nUvChannel = 0;                 // the mesh UV channel it maps with
    // The name filled Assimp's whole string (1,023 bytes), so it may have
    // been cut to the name of some other file.
    bool bMayBeCut = false;
};

struct LM3D_MODEL_CAMERA {
    std::string strName;                // the node it belongs to
    float position[3] {}, up[3] {0, 1, 0}, lookAt[3] {0, 0, 1};   // in its node's space
    float fHorizontalFov = 0.785398f;   // radians, half angle as Assimp keeps it
    float fNear = 0.1f, fFar = 1000.f, fAspect = 0.f;
    float fOrthographicWidth = 0.f;     // 0: perspective
};

struct LM3D_MODEL_LIGHT {
    std::string strName;
    int nLightType = 0;                 // 0 point, 1 directional, 2 spot (FBX "LightType")
    float colour[3] {};                 // diffuse
    float fInnerAngle = 0.f, fOuterAngle = 0.f;   // degrees, whole cone
    float position[3] {}, direction[3] {0, 0, -1};
};

class CLm3dModelScene {
public:
    enum { kFormatNone = 0, kFormatCollada = 1, kFormatFbx = 2, kFormatAssbin = 3, kFormatCache = 4 };
    // Colour slots of a material's texture references.
    enum { kSlotDiffuse = 1, kSlotSpecular = 2, kSlotAmbient = 3, kSlotEmissive = 4 };
    static constexpr size_t kMaxModelBytes = size_t(256) << 20;

    CLm3dModelScene();
    ~CLm3dModelScene();
    CLm3dModelScene(const CLm3dModelScene&) = delete;
    CLm3dModelScene& operator=(const CLm3dModelScene&) = delete;

    // The model cache rule for bytes of unknown kind: Assimp's binary dump
    // when they start "ASSIMP.binary-dump", FBX otherwise.
    static int CacheFormatOf(const void* pData, size_t cbData);
    // A source file's kind from its name: ".dae" COLLADA, else FBX.
    static int SourceFormatOfName(const std::string& strPath);

    // Replace the scene by the model in the bytes, read as nFormat,
    // triangulated and validated. False (and no scene) for a refused size,
    // a kind it is not, or a scene that fails validation.
    bool ImportMemory(const void* pData, size_t cbData, int nFormat);
    // The whole file, read as nFormat (kFormatNone: by its name).
    bool ImportFile(const std::string& strLocalPath, int nFormat = kFormatNone);
    // The file read in a child process, the helper program
    // "Lumora3DModelImport" beside the programs: Debian's Assimp ends its
    // process at a failed inner check (a COLLADA file of a few bytes does
    // it) and allocates whatever counts a file declares, so files from
    // outside are read where that ends the child, with its memory and time
    // bounded, never this process. The child is kept running between
    // reads (starting it costs more than reading a cache): it is started
    // at the first read, asked one read at a time inside the model lock,
    // and started again after it ended on a bad file or was ended for
    // passing its time. The child reads the file as nFormat
    // (kFormatNone: by its name; kFormatCache: by its first bytes),
    // converts it when bConvert is set and hands back its binary dump,
    // which is imported here (and left in *pDump when asked). False when
    // the child fails, passes a bound, or its dump does not read.
    bool ImportFileContained(const std::string& strLocalPath, int nFormat, bool bConvert,
                             std::vector<uint8_t>* pDump = nullptr);
    // A cache's bytes, read first by the helper (which only checks that
    // they import, as Assimp's dump reader may crash or allocate what a
    // corrupt file declares) and then here, as the cache rule reads them.
    bool ImportCacheContained(const std::vector<char>& bytes);
    void Clear();
    bool IsLoaded() const;
    int GetFormat() const;              // of the last successful import
    // Why the last import failed, in the reader's words where it gave
    // them (the helper's reader for a contained one); empty after a
    // success, and after a helper that did not start (its own line says so).
    std::string GetLastError() const;

    // The file's own axes and unit (defaults for a cache, which holds
    // converted scenes only).
    LM3D_MODEL_AXES GetAxes() const;
    // Turns the scene Y up, right-handed, centimetres, once: true when it
    // had to change. A cache is never converted.
    bool ConvertToYUpCentimetres();
    // Assimp's binary dump of the scene, the form of the model cache.
    bool ExportBinary(std::vector<uint8_t>& bytes) const;

    // Nodes.
    int GetNodeCount() const;
    std::string GetNodeName(int nNode) const;
    int GetNodeParent(int nNode) const;            // -1 for the root
    int GetNodeChildCount(int nNode) const;
    int GetNodeChild(int nNode, int nChild) const; // node index, -1 out of range
    int GetNodeMeshCount(int nNode) const;
    int GetNodeMesh(int nNode, int nIndex) const;  // mesh index, -1 out of range
    int GetNodeCamera(int nNode) const;            // camera index or -1
    int GetNodeLight(int nNode) const;             // light index or -1
    bool GetNodeRestMatrix(int nNode, bool bGlobal, float m[16]) const;
    // At dSeconds of the first animation (nodes it does not move keep
    // their rest matrix).
    bool GetNodeMatrixAt(int nNode, double dSeconds, bool bGlobal, float m[16]) const;
    // The span of the first animation's keys of the node, in seconds;
    // false when no animation moves it.
    bool GetNodeAnimationSpan(int nNode, double* pdStart, double* pdStop) const;
    // The world box of every mesh vertex through its node's rest matrix;
    // false without vertices.
    bool GetSceneBox(float minimum[3], float maximum[3]) const;

    // Meshes. Faces come as a count per face and the vertex indices in
    // order; a mesh whose faces would name a vertex it does not have gives
    // no faces.
    int GetMeshCount() const;
    int GetMeshMaterial(int nMesh) const;          // -1 when out of range
    int GetMeshVertexCount(int nMesh) const;
    bool GetMeshPositions(int nMesh, std::vector<float>& xyz) const;
    bool GetMeshNormals(int nMesh, std::vector<float>& xyz) const;   // false without normals
    int GetMeshUvChannelCount(int nMesh) const;
    bool GetMeshUvs(int nMesh, int nChannel, std::vector<float>& uv) const;
    std::string GetMeshUvChannelName(int nMesh, int nChannel) const;
    bool GetMeshFaces(int nMesh, std::vector<int>& counts, std::vector<int>& indices) const;

    // Materials.
    int GetMaterialCount() const;
    std::string GetMaterialName(int nMaterial) const;
    // The values of a property by its FBX name, up to nMax of them: the
    // count found, 0 when the material has no such property.
    int GetMaterialProperty(int nMaterial, const char* pszName, double* pValues, int nMax) const;
    bool HasMaterialProperty(int nMaterial, const char* pszName) const;
    // Lambert and the shading models derived from it (Phong, Blinn).
    bool IsLambertMaterial(int nMaterial) const;
    int GetMaterialTextureCount(int nMaterial, int nSlot) const;
    bool GetMaterialTexture(int nMaterial, int nSlot, int nIndex, LM3D_MODEL_TEXTURE_REF& ref) const;
    // The slot of a colour property name ("DiffuseColor" ...), 0 for none.
    static int SlotOfColourProperty(const char* pszName);

    // Cameras, lights, animation.
    int GetCameraCount() const;
    bool GetCamera(int nCamera, LM3D_MODEL_CAMERA& camera) const;
    int GetLightCount() const;
    bool GetLight(int nLight, LM3D_MODEL_LIGHT& light) const;
    int GetAnimationCount() const;

private:
    // bValidated: the same bytes have just come through Assimp's
    // validation in the helper (the reader is deterministic, so they would
    // pass again here).
    bool ImportBytes(const void* pData, size_t cbData, int nFormat, bool bValidated = false);
    struct CImpl;
    std::unique_ptr<CImpl> m_pImpl;
};

// How far the helper's address space may grow while it imports the model
// in these bytes (read as nFormat), by what the model declares
// (Lm3dModelDeclaredBytes), up to the 4 GB any model is given; 0 when it
// declares more than a model may (kLm3dMaxModelDeclaredBytes) and is
// refused unread.
uint64_t Lm3dModelImportMemory(const void* pData, size_t cbData, int nFormat);

// A model file's bytes, when it holds 1 to kMaxModelBytes of them.
bool Lm3dReadModelBytes(const std::string& strLocalPath, std::vector<char>& bytes);

// The helper program's work: the file at pszPath ("-": standard input)
// read as nFormat, converted when bConvert, its dump written to the
// descriptor (below 0: only checked); the exit code (0 done).
int Lm3dModelImportMain(const char* pszPath, int nFormat, bool bConvert, int hOutput);
// The helper program kept running: requests read from hInput and answered
// on hOutput until hInput ends (0) or a request is not well formed.
int Lm3dModelImportServe(int hInput, int hOutput);
// Where the lines about the helper program go: one line for each start of
// it that failed, naming the program and what failed. The library sends
// them to its debug log; the helper itself starts none and has no log.
void Lm3dSetModelImportLog(void (*pfnLog)(const char16_t* pszLine));
// Tests: the imports asked for per format since the process started
// (refused and failed ones included; a contained read counts as the kind
// its child reads, the dump it hands back not at all).
int Lm3dModelImportCountForTest(int nFormat);
// Tests: called with 1 as an import or export starts Assimp's work and
// with 0 as it ends (null: nothing called).
void Lm3dSetModelProbeForTest(void (*pfnProbe)(int bEnter));
// Tests: the time a contained read may take before its helper is ended
// (0: the usual two minutes).
void Lm3dSetModelImportTimeoutForTest(uint32_t dwMilliseconds);
// Tests: the process id of the running helper (0: none), and how many
// helpers this process has started.
uint32_t Lm3dModelImportHelperIdForTest();
int Lm3dModelImportHelperStartsForTest();
// Tests: the scene written by one of Assimp's exporters ("fbxa",
// "collada", "assbin") to a local path.
bool Lm3dExportModelForTest(const CLm3dModelScene& scene, const char* pszFormatId, const std::string& strLocalPath);
