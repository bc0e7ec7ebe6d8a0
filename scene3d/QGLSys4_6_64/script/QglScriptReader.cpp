// The scene script reader's tokens, preprocessor, names, argument lists
// and error reports.
#include "scene3d/QGLSys4_6_64/script/QglScriptReader.h"

#include <locale.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>

#include "scene3d/QGLSys4_6_64/render/QglLog.h"
#include "scene3d/QGLSys4_6_64/script/QglShapeLibrary.h"

namespace {

// In the order of EQglToken from QGL_TOK_COMMENT_OPEN, then EQglKeyword.
const char* const s_words[] = {
    "/*", "*/", "#defs", "#if", "#else", "#endif",
    "$Camera", "Target", "ProjectionDistance", "ProjectionAngle", "Zoom", "Position", "Rotation", "Scale", "Pivot",
    "OffsetMatrix", "Orientation", "$Image", "SourceFile", "PlaceHolder", "AutoMipmap", "Alias", "Offset",
    "$DispAttr", "Ambient", "Diffuse", "Specular", "SpecularPower", "Opacity", "PolygonMode", "Shading",
    "DoubleSided", "TEXTUREFORMAT", "UVOffset", "UVRotation", "UVScale", "TextureMap", "AmbientMap",
    "ReflectionMap", "BumpMap", "$Object", "Attribute", "$Splite", "$CurrentCamera", "$Light", "Color",
    "Intensity", "Cutoff", "Type", "$Character", "DefaultCharacter", "Caption", "$effect", "SceneCaption",
    "SceneAmbient", "ClearColor", "FrameScale", "StartFrame", "EndFrame", "fogmode", "fogcolor", "fogparam",
    "frontvideolayerch", "backvideolayerch", "BillBoard", "vrmaskattribute", "vrffattribute",
    "InputPlaneCenter", "InputPlaneXAxis", "InputPlaneYAxis", "InputPlaneXRange", "InputPlaneYRange",
    "Vertices", "SurfaceType", "Surface", "TextureUV", "AmbientUV", "BumpUV", "$Shapes", "ImportShapes",
    "ImportSurfaces", "$Shape", "Shape", "BoundBox",
    "$Hierarchy", "Root", "|->", "|", "\\", "KeyFrame", "InterpolationType", "EaseFrom", "EaseTo", "Tension",
    "Continuity", "Bias", "$AnimationGroups", "GroupName", "Channel", "Action", "TargetFrame",
    "SubScene", "EndSubScene", "Extension", "EndExtension",
};
// The count runs from QGL_TOK_KEYWORD up to, not including, QGL_KW_END, so a new keyword must go
// into the enum, the word table and the assertion below.
constexpr int kKeywords = static_cast<int>(QGL_KW_END) - static_cast<int>(QGL_TOK_KEYWORD);
static_assert(kKeywords == 99);
// The 6 are the comment marks and the "#" words at the head of the table. Only the number of words
// is checked here, not their order: two swapped entries would compile and ClassifyToken would
// return the wrong kind for both.
static_assert(sizeof s_words / sizeof s_words[0] == 6 + kKeywords);

// One message per code. ReportError searches by code, so the order of the entries is free and gaps
// in the numbering do no harm.
struct ErrorText {
    uint32_t nCode;
    const char* pszText;
};

// Code page 932 bytes of the reader's messages.
const ErrorText s_errors[] = {
    {0x80000000u, "\xc4\xb0\xb8\xdd\x82\xaa\xbc\xdd\xc0\xaf\xb8\xbd\xb4\xd7\xb0\x82\xf0\x95\xd4\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81""B\x0a"},
    {0x80000001u, "\x91\xce\x89\x9e\x82\xb7\x82\xe9\xd8\xcf\xb0\xb8\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81""B\x0a"},
    {0x80000002u, "\x88\xf8\x90\x94\x83\x8a\x83X\x83g\x82\xaa\x95s\x90\xb3\x82\xc9\x97^\x82\xa6\x82\xe7\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81""B\x0a"},
    {0x80000003u, "\x92\xe8\x8b`\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xc8\x82\xa2\x83V\x83\x93\x83{\x83\x8b\x82\xaa\x8c\xbb\x82\xea\x82\xdc\x82\xb5\x82\xbd\x81""B\x0a"},
    {0x80000004u, "\x83V\x83\x93\x83{\x83\x8b\x82\xaa\x92\xb7\x82\xb7\x82\xac\x82\xdc\x82\xb7\x81""B\x0a"},
    {0x80000005u, "\x83R\x83}\x83\x93\x83h\x82\xf0\x8e\xc0\x8ds\x82\xb7\x82\xe9\x91\xce\x8f\xdb\x82\xaa\x92\xe8\x8b`\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81""B\x0a"},
    {0x80000006u, "\x83V\x83\x93\x83{\x83\x8b\x82\xf0\x8d\xc4\x92\xe8\x8b`\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81""B\x0a"},
    {0x80000007u, "\x83\x81\x83\x82\x83\x8a\x82\xcc\x8am\x95\xdb\x82\xc9\x8e\xb8\x94s\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81""B\x83\x81\x83\x82\x83\x8a\x82\xf0\x91\x9d\x90\xdd\x82\xb7\x82\xe9\x82\xa9\x97v\x91""f\x82\xf0\x8c\xb8\x82\xe7\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81""B\x0a"},
    {0x80000008u, "\x96\xa2\x92\xe8\x8b`\x82\xcc\x83V\x83\x93\x83{\x83\x8b\x82\xaa\x8c\xbb\x82\xea\x82\xdc\x82\xb5\x82\xbd\x81""B\x0a"},
    {0x80000009u, "\x8aK\x91w\x8d\x5c\x91\xa2\x82\xcc\x92\xe8\x8b`\x82\xaa\x95s\x90\xb3\x82\xc5\x82\xb7\x81""B\x0a"},
    {0x8000000Bu, "\x92\xb8\x93_\x90\x94\x82\xaa\x88\xea\x92v\x82\xb5\x82\xdc\x82\xb9\x82\xf1\x81""B\x0a"},
    {0x8000000Cu, "\x83t\x83@\x83""C\x83\x8b\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81""B\x0a"},
    {0x8000000Fu, "\x82\xb1\x82\xcc\x83o\x81[\x83W\x83\x87\x83\x93\x82\xc5\x82\xcd\x83T\x83|\x81[\x83g\x82\xb5\x82\xc8\x82\xa2\x83g\x81[\x83N\x83\x93\x82\xcd\x96\xb3\x8e\x8b\x82\xb3\x82\xea\x82\xdc\x82\xb7\x81""B\x0a"},
    {0x80000010u, "Extension\x82\xcc\x94\xcd\x88\xcd\x82\xaa\x95s\x96\xbe\x82\xc5\x82\xb7\x81""BEndExtension\x82\xf0\x8bL\x8fq\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81""B\x0a"},
    {0x80000011u, "\x82\xb1\x82\xcc\x83^\x83""C\x83v\x82\xcc\x83G\x83N\x83X\x83""e\x83\x93\x83V\x83\x87\x83\x93\x82\xcd\x83""C\x83\x93\x83X\x83g\x81[\x83\x8b\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81""B\x0a"},
    {0x80000012u, "\x83G\x83N\x83X\x83""e\x83\x93\x83V\x83\x87\x83\x93\x82\xaa\x83G\x83\x89\x81[\x83R\x81[\x83h\x82\xf0\x95\xd4\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81""B\x0a"},
    {0x80000013u, "\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x82\xf0\x92\x86\x92""f\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81""B\x0a"},
    {0x80000015u, "\x97\x5c\x8a\xfa\x82\xb9\x82\xca""EOF\x82\xaa\x8c\xbb\x82\xea\x82\xdc\x82\xb5\x82\xbd\x81""B\x0a"},
    {0x80000016u, "\x83T\x83u\x83V\x81[\x83\x93\x93\xe0\x82\xc5\x83T\x83u\x83V\x81[\x83\x93\x82\xf0\x92\xe8\x8b`\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81""B\x0a"},
    {0x80000017u, "\x83T\x83u\x83V\x81[\x83\x93\x93\xe0\x82\xc5\x83G\x83\x89\x81[\x82\xaa\x94\xad\x90\xb6\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81""B\x0a"},
    {0x80000018u, "\x83""C\x83\x81\x81[\x83W\x82\xcc\x8d\xec\x90\xac\x82\xc9\x8e\xb8\x94s\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81""B\x0a"},
};

// First byte of a two-byte character in code page 932. The second byte can equal an ASCII mark,
// such as 0x5C for a backslash or 0x7B for '{', so scanning loops must step over both bytes
// together. The argument is unsigned because a plain char may be negative and would then miss both
// ranges.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool IsDelimiter(char c)
{
    return c == ' ' || c == '\t' || c == '"' || c == '&' || c == ',' || c == ':' || c == '@' || c == '\\' ||
           c == '{' || c == '}' || c == '\0';
}

// Drops the first n bytes of the text in place. An n past the end empties it, and the + 1 carries
// the terminator along. The ranges overlap, hence memmove.
void CutFront(char* pszBuffer, size_t n)
{
    size_t cb = std::strlen(pszBuffer);
    if (n > cb) n = cb;
    std::memmove(pszBuffer, pszBuffer + n, cb - n + 1);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Gives 0 to 255, or -1 if either character is no hex digit; "3f" gives 3 * 16 + 15 = 63. Both
// characters are read, so p must not point at the terminator.
int HexByte(const char* p)
{
    int h = HexDigit(p[0]), l = HexDigit(p[1]);
    return h < 0 || l < 0 ? -1 : h * 16 + l;
}

}  // namespace

// Folds only a to z, byte by byte and whatever the locale. FoldName folds the same letters, so
// keywords and macro names follow one rule on case. Strings of different length part at the
// terminator of the shorter one.
bool QglEqualNoCase(const char* pszA, const char* pszB)
{
    for (;; ++pszA, ++pszB) {
        char a = *pszA, b = *pszB;
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
        if (a != b) return false;
        if (!a) return true;
    }
}

// Reads '.' as the decimal point even if the program has set a locale that uses a comma. The
// locale object is made on the first call and kept. Text that starts with no number gives 0.
double QglAtof(const char* psz)
{
    static locale_t s_c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    return strtod_l(psz, nullptr, s_c);
}

// Cuts towards zero, so 0.9 and -0.9 both give 0. The limits are open and the lower one lies one
// below INT32_MIN, because -2147483648.5 still cuts to a valid value. The test is written negated
// so that NaN, which fails every comparison, also takes the INT32_MIN path; casting such values
// would be undefined.
int32_t QglCutToInt(double f)
{
    if (!(f > -2147483649.0 && f < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(f);
}

// A script defines every block's name and macro, and expands every token
// it reads through the table: both look-ups go by hash, not along the
// table, so a script of many names reads in time that grows with its size.
struct CqglScriptReader::CSymbolIndex {
    // Both maps hold positions in symbols, not pointers, because realloc may move the array as it
    // grows.
    std::unordered_map<std::string, int32_t> exact;
    std::unordered_map<std::string, int32_t> folded;   // the first entry of each folded name
    // Entries allocated in symbols; symbolCount is how many of them are in use.
    size_t nCapacity = 0;
    bool bBoundLogged = false;
};

namespace {

// Makes the key for the folded map. Storing and looking up must both go through it, or a name
// would not be found again.
std::string FoldName(const char* psz)
{
    std::string s(psz);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

} // namespace

// The memset demands that the class hold only plain data: a member with its own constructor, or a
// virtual method, would be overwritten by it. The scene and controller are kept as borrowed
// pointers, which the destructor does not free.
CqglScriptReader::CqglScriptReader(CqglScene* pScene, CqglRendCtrl* pCtrl)
{
    // Created zero-filled; then the float defaults.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    scene = pScene;
    controller = pCtrl;
    frameScale = 1.0f;
    currentMap = QGL_MAP_NONE;
    inputPlaneXAxis[0] = 1.0f;
    inputPlaneYAxis[1] = 1.0f;
    inputPlaneXRange = 1.0f;
    inputPlaneYRange = 1.0f;
}

// Relies on the zero fill of the constructor: a reader that never defined or loaded anything has
// null pointers and zero counts here. The script file is not closed, so it stays with whoever
// passed it to Attach.
CqglScriptReader::~CqglScriptReader()
{
    delete m_pSymbolIndex;
    std::free(symbols);
    std::free(subScenes);
    for (int32_t i = 0; i < shapeLibraryCount; ++i) FreeShapeLibrary(&shapeLibraries[i]);
    std::free(shapeLibraries);
    // The list owns its vertex array, so the array goes first; the test is needed because the
    // pointer is followed.
    if (vertexList) std::free(vertexList->vertices);
    std::free(vertexList);
}

// Sets the file and the paths only. The line number, comment depth and conditional state keep the
// values they had.
void CqglScriptReader::Attach(FILE* pFile, const char* pszPath)
{
    file = pFile;
    // An empty buffer is what makes the first ReadRawToken fetch a line.
    lineBuffer[0] = '\0';
    std::snprintf(scriptPath, sizeof scriptPath, "%s", pszPath ? pszPath : "");
    std::snprintf(scriptFolder, sizeof scriptFolder, "%s", scriptPath);
    // Will point one past the last separator, so the folder keeps its trailing slash and a file
    // name can be added directly: "data/a.txt" gives "data/". A path without a separator gives an
    // empty folder. Two-byte characters are stepped over, since their second byte may look like a
    // backslash.
    char* pCut = nullptr;
    for (char* p = scriptFolder; *p; ++p) {
        if (*p == '\\' || *p == '/') pCut = p + 1;
        else if (IsLeadByte(static_cast<unsigned char>(*p)) && p[1]) ++p;
    }
    if (pCut) *pCut = '\0';
    else scriptFolder[0] = '\0';
}

// Loads the next line without its line end. Returns 0, also for a blank line, or -9 when there is
// no file or nothing more to read.
int CqglScriptReader::ReadLine()
{
    ++lineNumber;
    // At most 254 bytes are taken at once. A longer line arrives in pieces, and each piece adds
    // one to the line number.
    if (!file || !std::fgets(lineBuffer, 255, file)) {
        lineBuffer[0] = '\0';
        return -9;
    }
    size_t cb = std::strlen(lineBuffer);
    if (cb && lineBuffer[cb - 1] == '\n') lineBuffer[--cb] = '\0';
    // The script was written on Windows and is read without text mode.
    if (cb && lineBuffer[cb - 1] == '\r') lineBuffer[--cb] = '\0';
    return 0;
}

// Cuts one token off the front of lineBuffer and fetches a line only when the buffer is empty. A
// blank line or a "//" comment gives 0 with empty text, which NextToken passes over. Tokens never
// run across lines.
int CqglScriptReader::ReadRawToken(char* pszText)
{
    pszText[0] = '\0';
    if (!lineBuffer[0] && ReadLine() == -9) return -9;
    if (lineBuffer[0] == ' ' || lineBuffer[0] == '\t') {
        size_t n = std::strspn(lineBuffer, " \t");
        CutFront(lineBuffer, n);
    }
    if (lineBuffer[0] == '/' && lineBuffer[1] == '/' && commentDepth == 0) {
        lineBuffer[0] = '\0';
        return 0;
    }
    // Quotes let a token hold spaces and delimiters. They are removed, so later steps see only the
    // text between them. Without a closing quote the error is reported and the rest of the line
    // becomes the token.
    if (lineBuffer[0] == '"') {
        const char* pClose = std::strchr(lineBuffer + 1, '"');
        if (!pClose) {
            ReportError(lineBuffer, QGL_SCRIPT_SYNTAX);
            std::snprintf(pszText, kTokenSize, "%s", lineBuffer + 1);
            lineBuffer[0] = '\0';
            return 0;
        }
        size_t n = static_cast<size_t>(pClose - lineBuffer - 1);
        std::memcpy(pszText, lineBuffer + 1, n);
        pszText[n] = '\0';
        // The 2 stands for the opening and closing quotes.
        CutFront(lineBuffer, n + 2);
        return 0;
    }
    // strchr also finds the terminator of its list, so without the second test an empty line would
    // count as a mark.
    if (std::strchr("{}&,:@\\", lineBuffer[0]) && lineBuffer[0]) {
        pszText[0] = lineBuffer[0];
        pszText[1] = '\0';
        CutFront(lineBuffer, 1);
        return 0;
    }
    size_t n = 0;
    while (!IsDelimiter(lineBuffer[n])) {
        // The test of the next byte keeps a lone lead byte at the end of the line from carrying
        // the scan past the terminator.
        if (IsLeadByte(static_cast<unsigned char>(lineBuffer[n])) && lineBuffer[n + 1]) n += 2;
        else ++n;
    }
    std::memcpy(pszText, lineBuffer, n);
    pszText[n] = '\0';
    CutFront(lineBuffer, n);
    return 0;
}

// Punctuation is told by the first character alone; the rest is compared with the whole word
// table, without regard to case. The position gives the kind: "#if" is entry 3, so it returns
// QGL_TOK_COMMENT_OPEN + 3. A backslash is found in the table as a keyword, not in the switch.
int CqglScriptReader::ClassifyToken(const char* pszText) const
{
    switch (pszText[0]) {
    case '\0': return QGL_TOK_NONE;
    case ',': return QGL_TOK_SEPARATOR;
    case '&': return QGL_TOK_AMPERSAND;
    case ':': return QGL_TOK_COLON;
    case '{': return QGL_TOK_OPEN;
    case '}': return QGL_TOK_CLOSE;
    case '@': return QGL_TOK_END;
    default: break;
    }
    for (size_t i = 0; i < sizeof s_words / sizeof s_words[0]; ++i)
        if (QglEqualNoCase(pszText, s_words[i])) return QGL_TOK_COMMENT_OPEN + static_cast<int>(i);
    return QGL_TOK_WORD;
}

// Delivers the next token outside comments and false sections, with macros expanded and directives
// carried out. Returns its kind, or -9 at the end of the script. Errors in directives and
// expansions are reported here and come back as QGL_TOK_WORD. pszText must have room for
// kTokenSize bytes, since whole buffers of that size are copied to and from it.
int CqglScriptReader::NextToken(char* pszText)
{
    // Counts expansions within this one call, so a macro whose text names itself comes to an end.
    int nExpansions = 0;
    for (;;) {
        if (ReadRawToken(pszText) == -9) return -9;
        int nKind = ClassifyToken(pszText);
        if (nKind == QGL_TOK_NONE) continue;
        // "#if" inside the list of an "#if" (or "#defs" naming "#defs")
        // would nest without end on a crafted script.
        if ((nKind == QGL_TOK_IF || nKind == QGL_TOK_DEFS) && preprocessorNesting >= kMaxNesting) {
            ReportError(pszText, QGL_SCRIPT_SYNTAX);
            return QGL_TOK_WORD;
        }
        if (nKind == QGL_TOK_IF) {
            // The condition is read even inside a false section or a
            // comment, so its list must not be dropped as they are.
            int nSkipping = skipping, nComments = commentDepth;
            skipping = 0;
            commentDepth = 0;
            // Room for 64 characters and the terminator, matching the width given to ReadArgs.
            char value[65];
            ++preprocessorNesting;
            int n = ReadArgs(value, 1, 64);
            --preprocessorNesting;
            skipping = nSkipping;
            commentDepth = nComments;
            // An empty list returns 0 and is refused too: a condition needs exactly one value.
            if (n != 1) {
                ReportError("#if {}", QGL_SCRIPT_BAD_ARGS);
                return QGL_TOK_WORD;
            }
            // The value is cut to a whole number first, so "#if {0.5}" is false and "#if {-1}" is
            // true. Text that is no number counts as 0. A true condition leaves skipping alone, so
            // it does not reopen a section already being skipped.
            if (QglCutToInt(QglAtof(value)) == 0) skipping = 1;
            ++conditionalDepth;
            continue;
        }
        if (nKind == QGL_TOK_ELSE) {
            if (conditionalDepth == 0) {
                ReportError("#else", QGL_SCRIPT_SYNTAX);
                return QGL_TOK_WORD;
            }
            skipping = 1 - skipping;
            continue;
        }
        if (nKind == QGL_TOK_ENDIF) {
            if (--conditionalDepth < 0) {
                conditionalDepth = 0;
                ReportError("#endif", QGL_SCRIPT_SYNTAX);
                return QGL_TOK_WORD;
            }
            skipping = 0;
            continue;
        }
        // Must stand after the conditional directives, or the "#else" or "#endif" that ends a
        // false section would be skipped with it. Comment marks inside a false section are not
        // counted.
        if (skipping) continue;
        if (nKind == QGL_TOK_COMMENT_OPEN) {
            ++commentDepth;
            continue;
        }
        if (nKind == QGL_TOK_COMMENT_CLOSE) {
            if (--commentDepth < 0) {
                commentDepth = 0;
                ReportError(pszText, QGL_SCRIPT_NO_REMARK_OPEN);
                return QGL_TOK_WORD;
            }
            continue;
        }
        if (commentDepth > 0) continue;
        // Takes a name and one token of text; text with spaces or commas needs quotes. After #defs
        // SIZE "10,20" the word SIZE is read as the three tokens 10, comma and 20.
        if (nKind == QGL_TOK_DEFS) {
            char name[kTokenSize];
            ++preprocessorNesting;
            int nName = NextToken(name);
            --preprocessorNesting;
            if (nName == -9) return -9;
            // Keywords and punctuation are refused as macro names, since only a plain word gets
            // past this test.
            if (nName != QGL_TOK_WORD) {
                ReportError(name, QGL_SCRIPT_SYNTAX);
                std::memcpy(pszText, name, sizeof name);
                return QGL_TOK_WORD;
            }
            if (!IsValidName(name)) {
                ReportError(name, QGL_SCRIPT_REDEFINED);
                std::memcpy(pszText, name, sizeof name);
                return QGL_TOK_WORD;
            }
            ++preprocessorNesting;
            int nText = NextToken(pszText);
            --preprocessorNesting;
            if (nText == -9) return -9;
            // Kind 3 marks a macro, the only kind that ExpandMacro replaces.
            int r = DefineSymbol(name, 3, pszText);
            if (r == -3) {
                // DefineSymbol does not say which of the two was too long, so the name is measured
                // again to choose the label.
                ReportError(std::strlen(name) >= sizeof symbols->szName ? name : pszText, QGL_SCRIPT_TOO_LONG);
                return QGL_TOK_WORD;
            }
            if (r == -2) {
                ReportError(name, QGL_SCRIPT_MEMORY);
                return QGL_TOK_WORD;
            }
            if (r != 0) {
                ReportError(pszText, QGL_SCRIPT_REDEFINED);
                return QGL_TOK_WORD;
            }
            continue;
        }
        if (nKind == QGL_KW_ENDSUBSCENE) {
            std::snprintf(keywordText, sizeof keywordText, "%.31s", pszText);
            return nKind;
        }
        // ExpandMacro overwrites pszText, and the error paths below need the word as it was
        // written.
        char name[kTokenSize];
        std::memcpy(name, pszText, kTokenSize);
        // The usual way out: the token is no macro. A keyword is also noted in keywordText, cut to
        // 31 bytes.
        if (ExpandMacro(pszText) != 0) {
            if (nKind >= QGL_TOK_KEYWORD) std::snprintf(keywordText, sizeof keywordText, "%.31s", pszText);
            return nKind;
        }
        // A runaway expansion ends with the rest of its line, which it
        // would otherwise go on filling.
        if (++nExpansions > kMaxExpansions) {
            lineBuffer[0] = '\0';
            std::memcpy(pszText, name, kTokenSize);
            ReportError(name, QGL_SCRIPT_REDEFINED);
            return QGL_TOK_WORD;
        }
        size_t cbText = std::strlen(pszText), cbRest = std::strlen(lineBuffer);
        // The joined line needs the text, one space, the rest and a terminator. If it does not
        // fit, the rest of the line is dropped.
        if (cbText + 1 + cbRest >= sizeof lineBuffer) {
            lineBuffer[0] = '\0';
            std::memcpy(pszText, name, kTokenSize);
            ReportError(name, QGL_SCRIPT_TOO_LONG);
            return QGL_TOK_WORD;
        }
        // The text goes back in front of the unread line and is read again, so it may hold several
        // tokens or further macros. The rest is moved first, as the copy would overwrite it. The
        // space keeps the last word of the text from joining what follows.
        std::memmove(lineBuffer + cbText + 1, lineBuffer, cbRest + 1);
        std::memcpy(lineBuffer, pszText, cbText);
        lineBuffer[cbText] = ' ';
    }
}

// Replaces the text if it names a macro, without regard to case. Returns 0 when replaced, -1 for
// an unknown name and -2 for a symbol of another kind; the text is untouched in both failures.
int CqglScriptReader::ExpandMacro(char* pszText)
{
    // A text too long to be stored as a name cannot match. sizeof does not follow the pointer, so
    // symbols may still be null.
    if (!m_pSymbolIndex || std::strlen(pszText) >= sizeof symbols->szName) return -1;
    const auto it = m_pSymbolIndex->folded.find(FoldName(pszText));
    if (it == m_pSymbolIndex->folded.end()) return -1;
    const QGL_SYMBOL& s = symbols[it->second];
    if (s.nKind != 3) return -2;
    std::snprintf(pszText, kTokenSize, "%s", s.szText);
    return 0;
}

// Adds a symbol at the end of the array. Returns 0, -1 if the exact name exists, -2 if memory or
// the bound is reached, -3 if name or text does not fit. Names that differ only in case are
// separate symbols, but ExpandMacro sees only the first of them.
int CqglScriptReader::DefineSymbol(const char* pszName, int nKind, const char* pszText)
{
    if (!pszText) pszText = "";
    if (std::strlen(pszName) >= sizeof symbols->szName || std::strlen(pszText) >= sizeof symbols->szText) return -3;
    if (FindSymbol(pszName)) return -1;
    // The caller reports each refused name as a memory failure; the bound
    // itself is named once.
    if (symbolCount >= kMaxSymbols) {
        // The index exists by now, because the first symbol stored created it.
        if (!m_pSymbolIndex->bBoundLogged) {
            m_pSymbolIndex->bBoundLogged = true;
            const std::string strLine = "DefineSymbol: more than " + std::to_string(kMaxSymbols) + " symbols";
            LogMessage(controller, strLine.c_str());
        }
        return -2;
    }
    try {
        if (!m_pSymbolIndex) m_pSymbolIndex = new CSymbolIndex;
        CSymbolIndex& index = *m_pSymbolIndex;
        // Capacity goes 16, 32, 64 and so on, so the cost of copying stays in proportion to the
        // number of symbols. If realloc fails the old array is still valid and still owned by
        // symbols.
        if (static_cast<size_t>(symbolCount) == index.nCapacity) {
            const size_t nNew = std::max<size_t>(16, 2 * index.nCapacity);
            void* p = std::realloc(symbols, sizeof(QGL_SYMBOL) * nNew);
            if (!p) return -2;
            symbols = static_cast<QGL_SYMBOL*>(p);
            index.nCapacity = nNew;
        }
        // The new entry will stand at symbolCount, which is raised only below, after both maps
        // have accepted the name.
        index.exact.emplace(pszName, symbolCount);
        index.folded.emplace(FoldName(pszName), symbolCount);
    } catch (const std::bad_alloc&) {
        return -2;
    }
    QGL_SYMBOL& s = symbols[symbolCount++];
    // Memory from realloc is not cleared. The two copies below fit because the lengths were
    // checked on entry.
    std::memset(&s, 0, sizeof s);
    s.nKind = nKind;
    std::strcpy(s.szName, pszName);
    std::strcpy(s.szText, pszText);
    return 0;
}

// Matches the exact spelling, case included. The pointer holds only until the next DefineSymbol,
// which may move the array.
QGL_SYMBOL* CqglScriptReader::FindSymbol(const char* pszName)
{
    if (!m_pSymbolIndex) return nullptr;
    const auto it = m_pSymbolIndex->exact.find(pszName);
    return it == m_pSymbolIndex->exact.end() ? nullptr : &symbols[it->second];
}

// Judges the spelling only; whether the name is already taken is left to DefineSymbol.
bool CqglScriptReader::IsValidName(const char* pszText)
{
    for (const char* p = pszText; *p;) {
        char c = *p;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.') {
            ++p;
            continue;
        }
        if (p[1] != '_') return false;
        p += 2;
    }
    return true;
}

// Reads "{a, b}" with up to nCount values and returns how many came: with nCount 3 that list gives
// 2, and "{}" gives 0. Errors are reported and return -1, as does the end of the script, since -9
// matches no expected kind. pValues needs nCount * (nWidth + 1) bytes.
int CqglScriptReader::ReadArgs(char* pValues, int nCount, int nWidth)
{
    char token[kTokenSize];
    int nKind = NextToken(token);
    if (nKind != QGL_TOK_OPEN) {
        ReportError(token, QGL_SCRIPT_SYNTAX);
        return -1;
    }
    for (int n = 0;;) {
        nKind = NextToken(token);
        if (nKind == QGL_TOK_CLOSE) return 0;
        if (nKind != QGL_TOK_WORD) {
            ReportError(token, QGL_SCRIPT_SYNTAX);
            return -1;
        }
        if (std::strlen(token) > static_cast<size_t>(nWidth)) {
            ReportError(token, QGL_SCRIPT_TOO_LONG);
            return -1;
        }
        // Values lie in slots of nWidth + 1 bytes: with a width of 64 the third one starts at byte
        // 130.
        std::strcpy(pValues + static_cast<size_t>(n) * static_cast<size_t>(nWidth + 1), token);
        ++n;
        nKind = NextToken(token);
        if (n < nCount) {
            if (nKind == QGL_TOK_SEPARATOR) continue;
            if (nKind == QGL_TOK_CLOSE) return n;
            ReportError(token, QGL_SCRIPT_SYNTAX);
            return -1;
        }
        // The list is full, so only the closing brace may follow; one value too many is reported
        // as bad arguments.
        if (nKind != QGL_TOK_CLOSE) {
            ReportError(token, QGL_SCRIPT_BAD_ARGS);
            return -1;
        }
        return nCount;
    }
}

// Unlike ReadArgs, demands exactly nCount values, so a short group is a syntax error. A '@' in
// place of the group returns 0, which lets a caller read groups in a loop until the end mark. The
// slots are laid out as in ReadArgs.
int CqglScriptReader::ReadGroup(char* pValues, int nCount, int nWidth)
{
    char token[kTokenSize];
    int nKind = NextToken(token);
    if (nKind == QGL_TOK_END) return 0;
    if (nKind != QGL_TOK_OPEN) {
        ReportError(token, QGL_SCRIPT_SYNTAX);
        return -1;
    }
    for (int n = 0; n < nCount; ++n) {
        nKind = NextToken(token);
        if (nKind != QGL_TOK_WORD) {
            ReportError(token, QGL_SCRIPT_SYNTAX);
            return -1;
        }
        if (std::strlen(token) > static_cast<size_t>(nWidth)) {
            ReportError(token, QGL_SCRIPT_TOO_LONG);
            return -1;
        }
        std::strcpy(pValues + static_cast<size_t>(n) * static_cast<size_t>(nWidth + 1), token);
        nKind = NextToken(token);
        if (n + 1 < nCount && nKind != QGL_TOK_SEPARATOR) {
            ReportError(token, QGL_SCRIPT_SYNTAX);
            return -1;
        }
        if (n + 1 == nCount && nKind != QGL_TOK_CLOSE) {
            ReportError(token, QGL_SCRIPT_BAD_ARGS);
            return -1;
        }
    }
    return nCount;
}

// Takes the 36-character form with dashes and without braces. pGuid receives 16 bytes, and only on
// success: on -1 it is unchanged.
int CqglScriptReader::ParseGuid(const char* pszText, uint8_t* pGuid)
{
    if (std::strlen(pszText) != 36) return -1;
    if (pszText[8] != '-' || pszText[13] != '-' || pszText[18] != '-' || pszText[23] != '-') return -1;
    uint8_t text[16];
    int n = 0;
    for (int i = 0; i < 36 && n < 16;) {
        if (pszText[i] == '-') {
            ++i;
            continue;
        }
        int b = HexByte(pszText + i);
        if (b < 0) return -1;
        text[n++] = static_cast<uint8_t>(b);
        i += 2;
    }
    // A further dash among the digits uses up a place, leaving fewer than the 32 digits that 16
    // bytes need.
    if (n != 16) return -1;
    // The first group little-endian 32-bit, the next two 16-bit, the rest
    // in text order.
    const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    // Text beginning 00112233-4455-6677 is stored as 33 22 11 00 55 44 77 66.
    for (int i = 0; i < 16; ++i) pGuid[i] = text[order[i]];
    return 0;
}

// Logs a heading such as "(12) Position:" and then the message for the code; a code without an
// entry gets the heading alone. The number is that of the line read last. Nothing is stopped here,
// so each caller must choose its own way out.
void CqglScriptReader::ReportError(const char* pszLabel, uint32_t nCode)
{
    std::string strHead = "(" + std::to_string(lineNumber) + ") " + (pszLabel ? pszLabel : "") + ":";
    LogMessage(controller, strHead.c_str());
    for (const ErrorText& e : s_errors)
        if (e.nCode == nCode && e.pszText) LogMessage(controller, e.pszText);
}
