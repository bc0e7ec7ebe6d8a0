#pragma once
// The scene script reader: cuts a script (8-bit text, code page 932) into
// tokens, runs its preprocessor (comments, conditional sections, text
// macros), reads names and brace argument lists, and carries out the
// keywords that fill a scene. One reader per script being read, on the
// thread that loads the scene.

#include <cstdint>
#include <cstdio>

class CqglScene;
class CqglRendCtrl;
class CqglCamera;
class CqglImage;
class CqglAttribute;
class CqglObject;
class CqglLight;
class CqglAG;
class CqglShape;
class CqglCharacter;
class CqglEffect;
class CqglKeyTrack;
struct QGL_NODE_ENTRY;
struct QGL_KEY;

// Token kinds. Keywords follow QGL_TOK_KEYWORD in the order of the table
// in QglScriptReader.cpp.
enum EQglToken {
    QGL_TOK_EOF = -9,
    QGL_TOK_NONE = 0,
    QGL_TOK_WORD,
    QGL_TOK_SEPARATOR,
    QGL_TOK_AMPERSAND,
    QGL_TOK_COLON,
    QGL_TOK_OPEN,
    QGL_TOK_CLOSE,
    QGL_TOK_END,
    QGL_TOK_COMMENT_OPEN,
    QGL_TOK_COMMENT_CLOSE,
    QGL_TOK_DEFS,
    QGL_TOK_IF,
    QGL_TOK_ELSE,
    QGL_TOK_ENDIF,
    QGL_TOK_KEYWORD
};

enum EQglKeyword {
    // scene settings, cameras, lights, objects, images, display attributes
    QGL_KW_CAMERA = static_cast<int>(QGL_TOK_KEYWORD), QGL_KW_TARGET, QGL_KW_PROJECTIONDISTANCE, QGL_KW_PROJECTIONANGLE, QGL_KW_ZOOM,
    QGL_KW_POSITION, QGL_KW_ROTATION, QGL_KW_SCALE, QGL_KW_PIVOT, QGL_KW_OFFSETMATRIX, QGL_KW_ORIENTATION,
    QGL_KW_IMAGE, QGL_KW_SOURCEFILE, QGL_KW_PLACEHOLDER, QGL_KW_AUTOMIPMAP, QGL_KW_ALIAS, QGL_KW_OFFSET,
    QGL_KW_DISPATTR, QGL_KW_AMBIENT, QGL_KW_DIFFUSE, QGL_KW_SPECULAR, QGL_KW_SPECULARPOWER, QGL_KW_OPACITY,
    QGL_KW_POLYGONMODE, QGL_KW_SHADING, QGL_KW_DOUBLESIDED, QGL_KW_TEXTUREFORMAT, QGL_KW_UVOFFSET,
    QGL_KW_UVROTATION, QGL_KW_UVSCALE, QGL_KW_TEXTUREMAP, QGL_KW_AMBIENTMAP, QGL_KW_REFLECTIONMAP, QGL_KW_BUMPMAP,
    QGL_KW_OBJECT, QGL_KW_ATTRIBUTE, QGL_KW_SPLITE, QGL_KW_CURRENTCAMERA, QGL_KW_LIGHT, QGL_KW_COLOR,
    QGL_KW_INTENSITY, QGL_KW_CUTOFF, QGL_KW_TYPE, QGL_KW_CHARACTER, QGL_KW_DEFAULTCHARACTER, QGL_KW_CAPTION,
    QGL_KW_EFFECT, QGL_KW_SCENECAPTION, QGL_KW_SCENEAMBIENT, QGL_KW_CLEARCOLOR, QGL_KW_FRAMESCALE,
    QGL_KW_STARTFRAME, QGL_KW_ENDFRAME, QGL_KW_FOGMODE, QGL_KW_FOGCOLOR, QGL_KW_FOGPARAM,
    QGL_KW_FRONTVIDEOLAYERCH, QGL_KW_BACKVIDEOLAYERCH, QGL_KW_BILLBOARD, QGL_KW_VRMASKATTRIBUTE,
    QGL_KW_VRFFATTRIBUTE, QGL_KW_INPUTPLANECENTER, QGL_KW_INPUTPLANEXAXIS, QGL_KW_INPUTPLANEYAXIS,
    QGL_KW_INPUTPLANEXRANGE, QGL_KW_INPUTPLANEYRANGE,
    // geometry
    QGL_KW_VERTICES, QGL_KW_SURFACETYPE, QGL_KW_SURFACE, QGL_KW_TEXTUREUV, QGL_KW_AMBIENTUV, QGL_KW_BUMPUV,
    QGL_KW_SHAPES, QGL_KW_IMPORTSHAPES, QGL_KW_IMPORTSURFACES, QGL_KW_SHAPE_BLOCK, QGL_KW_SHAPE, QGL_KW_BOUNDBOX,
    // hierarchy, keys, animation groups
    QGL_KW_HIERARCHY, QGL_KW_ROOT, QGL_KW_CHILD, QGL_KW_SIBLING, QGL_KW_UP, QGL_KW_KEYFRAME,
    QGL_KW_INTERPOLATIONTYPE, QGL_KW_EASEFROM, QGL_KW_EASETO, QGL_KW_TENSION, QGL_KW_CONTINUITY, QGL_KW_BIAS,
    QGL_KW_ANIMATIONGROUPS, QGL_KW_GROUPNAME, QGL_KW_CHANNEL, QGL_KW_ACTION, QGL_KW_TARGETFRAME,
    // sub-scenes and extensions
    QGL_KW_SUBSCENE, QGL_KW_ENDSUBSCENE, QGL_KW_EXTENSION, QGL_KW_ENDEXTENSION,
    QGL_KW_END
};

// Error codes of the reader, each with its message in ReportError.
enum : uint32_t {
    QGL_SCRIPT_SYNTAX = 0x80000000u,
    QGL_SCRIPT_NO_REMARK_OPEN = 0x80000001u,
    QGL_SCRIPT_BAD_ARGS = 0x80000002u,
    QGL_SCRIPT_UNDEFINED = 0x80000003u,
    QGL_SCRIPT_TOO_LONG = 0x80000004u,
    QGL_SCRIPT_NO_TARGET = 0x80000005u,
    QGL_SCRIPT_REDEFINED = 0x80000006u,
    QGL_SCRIPT_MEMORY = 0x80000007u,
    QGL_SCRIPT_UNKNOWN_NAME = 0x80000008u,
    QGL_SCRIPT_BAD_HIERARCHY = 0x80000009u,
    QGL_SCRIPT_VERTEX_COUNT = 0x8000000Bu,
    QGL_SCRIPT_NO_FILE = 0x8000000Cu,
    QGL_SCRIPT_IGNORED = 0x8000000Fu,
    QGL_SCRIPT_NO_END_EXTENSION = 0x80000010u,
    QGL_SCRIPT_NO_EXTENSION = 0x80000011u,
    QGL_SCRIPT_EXTENSION_FAILED = 0x80000012u,
    QGL_SCRIPT_ABORTED = 0x80000013u,
    QGL_SCRIPT_NO_END_SUBSCENE = 0x80000015u,
    QGL_SCRIPT_NESTED_SUBSCENE = 0x80000016u,
    QGL_SCRIPT_SUBSCENE_FAILED = 0x80000017u,
    QGL_SCRIPT_IMAGE_FAILED = 0x80000018u
};

enum EQglBlock {
    QGL_BLOCK_NONE = 0,
    QGL_BLOCK_CAMERA,
    QGL_BLOCK_IMAGE,
    QGL_BLOCK_OBJECT,
    QGL_BLOCK_DISPATTR,
    QGL_BLOCK_HIERARCHY,
    QGL_BLOCK_LIGHT,
    QGL_BLOCK_ANIMATION_GROUP,
    QGL_BLOCK_SHAPE_LIBRARY,
    QGL_BLOCK_SHAPE,
    QGL_BLOCK_EFFECT
};

// currentMap: none, or the map index of the attribute (texture, ambient,
// bump, reflection).
constexpr int32_t QGL_MAP_NONE = -1;

enum EQglKeyed {
    QGL_KEYED_NONE = 0, QGL_KEYED_POSITION, QGL_KEYED_ROTATION, QGL_KEYED_SCALE, QGL_KEYED_COLOR,
    QGL_KEYED_INTENSITY, QGL_KEYED_CUTOFF, QGL_KEYED_AMBIENT, QGL_KEYED_DIFFUSE, QGL_KEYED_SPECULAR,
    QGL_KEYED_SPECULARPOWER, QGL_KEYED_OPACITY, QGL_KEYED_UVOFFSET, QGL_KEYED_UVROTATION, QGL_KEYED_UVSCALE
};

struct QGL_SYMBOL {
    int32_t nKind;                  // 0 plain name, 3 text macro
    char szName[64];
    char szText[256];
};

struct QGL_SHAPE_LIBRARY;
struct QGL_LIBRARY_SHAPE;
struct QGL_VERTEX_LIST;
struct QGL_AG_CHANNEL;
struct QGL_VERTEX;

struct QGL_READER_SUBSCENE {
    char szName[64];
    CqglScene* pScene;
};

// Equal length and equal bytes, a lower-case ASCII letter equal to its
// upper-case form.
bool QglEqualNoCase(const char* pszA, const char* pszB);
// The C library's atof in the "C" locale, whatever the process's locale.
double QglAtof(const char* psz);
// A number cut toward zero to an integer; one outside the int32 range, or
// no number at all, gives INT32_MIN, as the x86 conversion does.
int32_t QglCutToInt(double f);

class CqglScriptReader {
public:
    static constexpr int kLineSize = 512;
    static constexpr int kTokenSize = 512;
    static constexpr int kMaxExpansions = 64;
    static constexpr int kMaxNesting = 16;
    // 21 MB of entries; a script of a few megabytes names no more.
    static constexpr int32_t kMaxSymbols = 1 << 16;

    CqglScriptReader(CqglScene* pScene, CqglRendCtrl* pCtrl);
    ~CqglScriptReader();
    CqglScriptReader(const CqglScriptReader&) = delete;
    CqglScriptReader& operator=(const CqglScriptReader&) = delete;

    // Reads from the stream (not closed here); the path gives scriptPath
    // and scriptFolder.
    void Attach(FILE* pFile, const char* pszPath);

    int ReadRawToken(char* pszText);
    int ClassifyToken(const char* pszText) const;
    int NextToken(char* pszText);
    int ExpandMacro(char* pszText);
    // 0; -1 when the exact name is taken; -3 when the name or the text do
    // not fit an entry; -2 when memory runs out or the script already holds
    // kMaxSymbols names (logged once).
    int DefineSymbol(const char* pszName, int nKind, const char* pszText);
    QGL_SYMBOL* FindSymbol(const char* pszName);
    static bool IsValidName(const char* pszText);
    // Values are stored nWidth + 1 bytes apart from pValues.
    int ReadArgs(char* pValues, int nCount, int nWidth);
    int ReadGroup(char* pValues, int nCount, int nWidth);
    static int ParseGuid(const char* pszText, uint8_t* pGuid);
    void ReportError(const char* pszLabel, uint32_t nCode);

    // 0 on success, otherwise an error code.
    int ExecuteKeyword(int nKeyword);

    // Reads the whole script at the path into the scene: 0 when the scene
    // is complete, -1 when the load failed (the caller destroys the scene).
    int LoadScript(CqglRendCtrl* pCtrl, CqglScene* pScene, const char* pszPath);
    // Reads a "SubScene" section from the parent's open script into the
    // child scene: the parent's new line number, or -1.
    int LoadSubScene(CqglScene* pChild, CqglScriptReader* pParent);

    // Fields, in their order.
    CqglScene* scene;
    CqglRendCtrl* controller;
    float frameScale;
    QGL_SYMBOL* symbols;
    int32_t symbolCount;
    QGL_SHAPE_LIBRARY* shapeLibraries;
    int32_t shapeLibraryCount;
    QGL_READER_SUBSCENE* subScenes;
    int32_t subSceneCount;
    int32_t lineNumber;
    FILE* file;
    char lineBuffer[kLineSize];
    int32_t commentDepth;
    int32_t skipping;
    int32_t conditionalDepth;
    CqglAttribute* currentAttribute;
    int32_t surfaceType;
    QGL_LIBRARY_SHAPE* importedShape;
    QGL_VERTEX_LIST* vertexList;
    int32_t blockKind;
    CqglCamera* currentCamera;
    CqglImage* currentImage;
    CqglAttribute* currentDispAttr;
    CqglObject* currentNode;
    CqglLight* currentLight;
    CqglAG* currentGroup;
    CqglShape* currentShape;
    CqglCharacter* currentCharacter;
    CqglEffect* currentEffect;
    QGL_SHAPE_LIBRARY* currentShapeLibrary;
    char imageName[128];
    char currentAlias[128];
    QGL_NODE_ENTRY* hierarchyNode;
    QGL_NODE_ENTRY* hierarchyStack[256];
    int32_t hierarchyDepth;
    int32_t autoMipmap;
    int32_t currentMap;
    int32_t lastKeyed;
    QGL_KEY* lastKey;
    QGL_AG_CHANNEL* currentChannel;
    char scriptFolder[256];
    char scriptPath[256];
    float inputPlaneCenter[3];
    float inputPlaneXAxis[3];
    float inputPlaneYAxis[3];
    float inputPlaneXRange;
    float inputPlaneYRange;
    // Name of the latest "$effect" block; its "SourceFile" makes the effect.
    char effectName[64];
    // "#if" and "#defs" read their own tokens; how many are open now.
    int32_t preprocessorNesting;
    // The latest keyword as the script wrote it (some labels repeat it).
    char keywordText[32];
    // Where lastKey lives: a track reallocates its keys as they are added,
    // so the key is found again by its frame rather than kept by address.
    CqglKeyTrack* lastKeyTrack;
    int32_t lastKeyFrame;
    // Where the scene's node list was when hierarchyNode and the stack were
    // set: a node made later may move the list, and they follow it.
    uintptr_t hierarchyBase;

private:
    // The look-ups of the symbol table by name: the exact name, and the
    // first entry of each name with ASCII letters folded, with the table's
    // capacity. Made with the first symbol; the constructor's zero fill
    // leaves it null.
    struct CSymbolIndex;
    CSymbolIndex* m_pSymbolIndex;

    int ReadLine();
    // A block keyword's name token: 0, or the code already reported.
    int ReadBlockName(int nKeyword, bool bValidName, char* pszName);
    int ReadValues(float* pValues, int nCount, const char* pszLabel, float fDivide = 1.0f);
    int ReadName(char* pszName, const char* pszLabel);
    CqglObject* PropertyNode();
    int ResolvePath(const char* pszToken, char* pszPath, size_t cbPath);
    // Keys, key parameters, the hierarchy and animation groups.
    int ExecuteAnimationKeyword(int nKeyword);
    int KeyFrame();
    QGL_KEY* LastKey();
    int ReadHierarchyName(QGL_NODE_ENTRY** ppEntry);
    void FollowNodeList();
    // Vertices, surfaces, shape libraries and named shapes.
    int ExecuteGeometryKeyword(int nKeyword);
    int ReadShapeLibraryFile(const char* pszToken);
    int ReadUV(int nKeyword);
    int ReadSurface();
    int ImportSurfaces();
    // The shape a surface is compiled into: a new numbered one added to
    // currentAttribute in an object block, currentShape in a shape block.
    CqglShape* SurfaceShape();
    void BeginSurfaceList(CqglShape* pShape);
    void EmitPolygon(const QGL_VERTEX* a, const QGL_VERTEX* b, const QGL_VERTEX* c, const QGL_VERTEX* d);
    int AddVertex(const float* pPosition, const float* pNormal);
    QGL_SHAPE_LIBRARY* FindShapeLibrary(const char* pszName);
    // After the script: jump groups linked, characters' states made, the
    // input plane handed over.
    void FinishScene();
    int SubScene();
    int Extension();
};
