// The scene script keywords of geometry: vertex lists, surfaces compiled
// into display lists, shape libraries and named shapes. Loading runs with
// the controller's context current, so the lists are made as they are read.
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scene3d/QGLSys4_6_64/render/QglCapabilities.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"
#include "scene3d/QGLSys4_6_64/scene/QglAttribute.h"
#include "scene3d/QGLSys4_6_64/scene/QglNodes.h"
#include "scene3d/QGLSys4_6_64/scene/QglScene.h"
#include "scene3d/QGLSys4_6_64/script/QglScriptReader.h"
#include "scene3d/QGLSys4_6_64/script/QglShapeLibrary.h"

namespace {

// The usual return for a failed keyword; the exact reason goes to ReportError, so the return value
// alone does not tell one failure from another. Only a few paths return their own code, such as
// QGL_SCRIPT_MEMORY for a shape or QGL_SCRIPT_VERTEX_COUNT.
constexpr int kFailed = static_cast<int>(QGL_SCRIPT_SYNTAX);
// Vertex values and indices.
constexpr int kValueWidth = 32;
// Width of the library name and shape number of importshapes; buffers add one byte to it for the
// terminator.
constexpr int kNameWidth = 64;

// The two error texts of one UV keyword: pszCount for trouble before the data starts, pszData for
// a wrong count or a bad pair.
struct GeometryLabels {
    const char* pszCount;
    const char* pszData;
};

// A list closed and dropped after a failure, so the failed load leaves no
// list compiling.
void AbandonList(CqglShape* pShape)
{
    // The open glBegin has to be closed before the list can be ended, and the list ended before
    // its name is deleted.
    glEnd();
    glEndList();
    if (pShape->m_nList) glDeleteLists(pShape->m_nList, 1);
    // Zero marks the shape as having no list, so nothing keeps a deleted list name. The shape
    // itself stays in the scene.
    pShape->m_nList = 0;
}

template <size_t N>
void CopyCut(char (&dst)[N], const char* pszSrc)
{
    // At most N - 1 bytes are taken, which leaves room for the terminator: a 64-byte field keeps
    // 63 bytes of a longer text.
    size_t n = strnlen(pszSrc, N - 1);
    std::memcpy(dst, pszSrc, n);
    dst[n] = '\0';
}

}  // namespace

// Appends one vertex to the current list and returns 0, or -1 when memory runs out. The caller
// must have made vertexList, and both pointers must give as many floats as the vertex fields hold.
int CqglScriptReader::AddVertex(const float* pPosition, const float* pNormal)
{
    QGL_VERTEX_LIST* l = vertexList;
    if (l->vertexCount == l->capacity) {
        // Capacity starts at 16 and doubles, so 17 vertices lead to 32 slots and 33 to 64.
        const int32_t nNew = l->capacity ? l->capacity * 2 : 16;
        // The result goes to a temporary first: a failed realloc leaves the old array valid and
        // still owned by the list. A successful one may move it, so pointers to vertices must not
        // be held across this call.
        auto* p = static_cast<QGL_VERTEX*>(std::realloc(l->vertices, sizeof(QGL_VERTEX) * size_t(nNew)));
        if (!p) return -1;
        l->vertices = p;
        l->capacity = nNew;
    }
    QGL_VERTEX& v = l->vertices[l->vertexCount++];
    // Clears the texture coordinates as well, so a vertex that no UV keyword reaches has 0, 0 on
    // every unit.
    std::memset(&v, 0, sizeof v);
    std::memcpy(v.position, pPosition, sizeof v.position);
    std::memcpy(v.normal, pNormal, sizeof v.normal);
    return 0;
}

// Compares names without regard to case and returns the first match, or null. The pointer aims
// into the shapeLibraries array and goes stale when a further shapes block reallocates it.
QGL_SHAPE_LIBRARY* CqglScriptReader::FindShapeLibrary(const char* pszName)
{
    for (int32_t i = 0; i < shapeLibraryCount; ++i)
        if (QglEqualNoCase(shapeLibraries[i].name, pszName)) return &shapeLibraries[i];
    return nullptr;
}

// Opens a list in compile-only mode and leaves it open; the caller must finish with glEndList or
// AbandonList. The winding and culling calls are recorded in the list, so they take effect each
// time it is called.
void CqglScriptReader::BeginSurfaceList(CqglShape* pShape)
{
    pShape->m_nList = glGenLists(1);
    glNewList(pShape->m_nList, GL_COMPILE);
    glFrontFace(GL_CCW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
}

// Records three or four corners inside the glBegin the caller has opened. Triangles pass null for
// d, which the loop skips.
void CqglScriptReader::EmitPolygon(const QGL_VERTEX* a, const QGL_VERTEX* b, const QGL_VERTEX* c,
                                   const QGL_VERTEX* d)
{
    // Both the capability flag and the loaded entry point are required; without them only the
    // coordinates of unit 0 are sent.
    const bool bMulti = controller && controller->m_pCaps && controller->m_pCaps->Multitexture &&
                        QglGl().glMultiTexCoord2f;
    for (const QGL_VERTEX* p : {a, b, c, d}) {
        if (!p) continue;
        if (bMulti) {
            for (int unit = 0; unit < 4; ++unit)
                QglGl().glMultiTexCoord2f(GL_TEXTURE0 + static_cast<GLenum>(unit), p->u[unit], p->v[unit]);
        } else {
            glTexCoord2f(p->u[0], p->v[0]);
        }
        // The position must come last, since glVertex3f emits the vertex with the texture
        // coordinates and normal current at that moment.
        glNormal3f(p->normal[0], p->normal[1], p->normal[2]);
        glVertex3f(p->position[0], p->position[1], p->position[2]);
    }
}

// Picks the shape that receives a surface. A shape block compiles into its own currentShape; an
// object block gets a new shape that is added to currentAttribute, which must not be null there.
// Returns null when either step fails.
CqglShape* CqglScriptReader::SurfaceShape()
{
    if (blockKind == QGL_BLOCK_SHAPE) return currentShape;
    char name[32];
    // The scene's shape count makes the name: with 7 shapes present the new one is InternalShape7.
    std::snprintf(name, sizeof name, "InternalShape%d", scene->m_nShapes);
    CqglShape* p = scene->NewShape(name);
    if (p && currentAttribute->AddMember(p) < 0) return nullptr;
    return p;
}

// Reads polygons as vertex indices and compiles them into a display list. With a count, that many
// polygons follow as plain arguments; without one, groups are read until ReadGroup returns 0. The
// list holds copies of the vertex values, so a later vertices keyword may free vertexList.
int CqglScriptReader::ReadSurface()
{
    // An object needs an attribute chosen beforehand, because SurfaceShape adds the new shape to
    // it.
    const bool bObject = blockKind == QGL_BLOCK_OBJECT && currentAttribute;
    if (!vertexList || !(bObject || blockKind == QGL_BLOCK_SHAPE)) {
        ReportError("surface {}", QGL_SCRIPT_NO_TARGET);
        return kFailed;
    }
    char count[1][kValueWidth + 1];
    // The count is read before any list is opened, so a failure here has nothing to abandon.
    int nListed = ReadArgs(&count[0][0], 1, kValueWidth);
    if (nListed < 0) {
        ReportError("surface {}", QGL_SCRIPT_BAD_ARGS);
        return kFailed;
    }
    CqglShape* pShape = SurfaceShape();
    if (!pShape) {
        ReportError("surface {} {}", QGL_SCRIPT_MEMORY);
        return static_cast<int>(QGL_SCRIPT_MEMORY);
    }
    pShape->m_pNode = currentNode;
    BeginSurfaceList(pShape);
    const int nCorners = surfaceType == 1 ? 4 : 3;
    glBegin(surfaceType == 1 ? GL_QUADS : GL_TRIANGLES);
    const bool bCounted = nListed == 1;
    // A count of 0 or below gives no polygons, and an empty list is compiled.
    const int32_t nPolygons = bCounted ? QglCutToInt(QglAtof(count[0])) : 0;
    for (int32_t n = 0; !bCounted || n < nPolygons; ++n) {
        char values[4][kValueWidth + 1];
        int r = bCounted ? ReadArgs(&values[0][0], nCorners, kValueWidth) : ReadGroup(&values[0][0], nCorners, kValueWidth);
        if (!bCounted && r == 0) break;
        // The fourth corner stays null for triangles, which is how EmitPolygon knows to leave it
        // out.
        const QGL_VERTEX* corner[4] = {};
        bool bGood = r == nCorners;
        for (int k = 0; bGood && k < nCorners; ++k) {
            // Indices count from zero: with 4 vertices, 0 to 3 are accepted, while 4 or -1 makes
            // the polygon bad and ends the surface.
            const int32_t i = QglCutToInt(QglAtof(values[k]));
            // An index outside the list would read past it.
            bGood = i >= 0 && i < vertexList->vertexCount;
            if (bGood) corner[k] = &vertexList->vertices[i];
        }
        if (!bGood) {
            AbandonList(pShape);
            ReportError("surface {} {}", QGL_SCRIPT_BAD_ARGS);
            return kFailed;
        }
        EmitPolygon(corner[0], corner[1], corner[2], corner[3]);
    }
    glEnd();
    glEndList();
    return 0;
}

// Fills one texture unit of vertices already read, pair n going to vertex n, so the vertices
// keyword must come first. Pairs stored before an error stay in the list.
int CqglScriptReader::ReadUV(int nKeyword)
{
    const GeometryLabels labels = nKeyword == QGL_KW_TEXTUREUV  ? GeometryLabels {"textureuv {}", "textureuv {} {}"}
                                  : nKeyword == QGL_KW_AMBIENTUV ? GeometryLabels {"ambientuv {}", "ambientuv {} {}"}
                                                                 : GeometryLabels {"bumpuv {}", "bumpuv {} {}"};
    // These numbers index the u and v arrays, and EmitPolygon sends the same index to GL_TEXTURE0
    // plus unit: texture 0, ambient 1, bump 2.
    const int nUnit = nKeyword == QGL_KW_TEXTUREUV ? 0 : nKeyword == QGL_KW_AMBIENTUV ? 1 : 2;
    if (!vertexList) {
        ReportError(labels.pszCount, QGL_SCRIPT_NO_TARGET);
        return kFailed;
    }
    char count[1][kValueWidth + 1];
    int nListed = ReadArgs(&count[0][0], 1, kValueWidth);
    if (nListed < 0) {
        ReportError(labels.pszCount, QGL_SCRIPT_BAD_ARGS);
        return kFailed;
    }
    const bool bCounted = nListed == 1;
    int32_t nGroups = vertexList->vertexCount;
    if (bCounted) {
        nGroups = QglCutToInt(QglAtof(count[0]));
        // A stated count has to equal the vertex count exactly; 6 pairs announced for 8 vertices
        // are refused before any is read.
        if (nGroups != vertexList->vertexCount) {
            ReportError(labels.pszData, QGL_SCRIPT_VERTEX_COUNT);
            return static_cast<int>(QGL_SCRIPT_VERTEX_COUNT);
        }
    }
    for (int32_t n = 0; !bCounted || n < nGroups; ++n) {
        char values[2][kValueWidth + 1];
        int r = ReadGroup(&values[0][0], 2, kValueWidth);
        // A return of 0 ends the data in both forms, and vertices not reached keep the coordinates
        // they had.
        if (r == 0) break;
        if (r != 2) {
            ReportError(labels.pszData, QGL_SCRIPT_BAD_ARGS);
            return kFailed;
        }
        // Bounds the form without a count, where nothing else limits n: for 8 vertices a ninth
        // pair arrives with n at 8 and is refused.
        if (n >= vertexList->vertexCount) {
            ReportError(labels.pszData, QGL_SCRIPT_VERTEX_COUNT);
            return static_cast<int>(QGL_SCRIPT_VERTEX_COUNT);
        }
        vertexList->vertices[n].u[nUnit] = static_cast<float>(QglAtof(values[0]));
        vertexList->vertices[n].v[nUnit] = static_cast<float>(QglAtof(values[1]));
    }
    return 0;
}

// Compiles one surface of the shape chosen by importshapes into a new shape under the current
// attribute. It draws from the library shape's own vertices, not from vertexList, so no vertices
// keyword is needed.
int CqglScriptReader::ImportSurfaces()
{
    if (!importedShape || !currentAttribute || !currentNode || blockKind != QGL_BLOCK_OBJECT) {
        ReportError("importsurface {}", QGL_SCRIPT_NO_TARGET);
        return kFailed;
    }
    char value[1][kValueWidth + 1];
    if (ReadArgs(&value[0][0], 1, kValueWidth) != 1) {
        ReportError("importsurface {}", QGL_SCRIPT_BAD_ARGS);
        return kFailed;
    }
    // Surface numbers start at zero, so a shape with 3 surfaces accepts 0 to 2.
    const int32_t nSurface = QglCutToInt(QglAtof(value[0]));
    if (nSurface < 0 || nSurface >= importedShape->surfaceCount) {
        ReportError("importsurface {}", QGL_SCRIPT_BAD_ARGS);
        return kFailed;
    }
    const QGL_SURFACE& surface = importedShape->surfaces[nSurface];
    CqglShape* pShape = SurfaceShape();
    if (!pShape) {
        ReportError("surface {} {}", QGL_SCRIPT_MEMORY);
        return static_cast<int>(QGL_SCRIPT_MEMORY);
    }
    pShape->m_pNode = currentNode;
    BeginSurfaceList(pShape);
    const int nCorners = surface.kind == 1 ? 4 : 3;
    glBegin(surface.kind == 1 ? GL_QUADS : GL_TRIANGLES);
    for (int32_t p = 0; p < surface.polygonCount; ++p) {
        const QGL_VERTEX* corner[4] = {};
        for (int k = 0; k < nCorners; ++k) {
            // Indices from the library are checked as strictly as those in a script; a bad one
            // drops the whole list, including polygons already recorded.
            const int32_t i = surface.polygons[p][k];
            if (i < 0 || i >= importedShape->vertexCount) {
                AbandonList(pShape);
                ReportError("importsurface {}", QGL_SCRIPT_BAD_ARGS);
                return kFailed;
            }
            corner[k] = &importedShape->vertices[i];
        }
        EmitPolygon(corner[0], corner[1], corner[2], corner[3]);
    }
    glEnd();
    glEndList();
    return 0;
}

int CqglScriptReader::ReadShapeLibraryFile(const char* pszToken)
{
    // The path is always taken from the script's folder.
    char path[512];
    // The two parts are joined with no separator between them. snprintf returns the length the
    // full path needs, so 512 or more means it was cut, and a cut path is never opened.
    int n = std::snprintf(path, sizeof path, "%s%s", scriptFolder, pszToken);
    if (n < 0 || static_cast<size_t>(n) >= sizeof path || ReadShapeLibrary(currentShapeLibrary, path) != 0) {
        ReportError(pszToken, QGL_SCRIPT_NO_FILE);
        return kFailed;
    }
    return 0;
}

// Runs one geometry keyword and returns 0 on success. ExecuteKeyword sends the keywords from
// QGL_KW_VERTICES to QGL_KW_BOUNDBOX here.
int CqglScriptReader::ExecuteGeometryKeyword(int nKeyword)
{
    char name[kTokenSize];
    float v[6];

    switch (nKeyword) {
    case QGL_KW_VERTICES: {
        if (blockKind != QGL_BLOCK_OBJECT && blockKind != QGL_BLOCK_SHAPE) {
            ReportError("vertices {}", QGL_SCRIPT_NO_TARGET);
            return kFailed;
        }
        // Each vertices keyword replaces the previous list, so indices in later surfaces start
        // again from 0. The vertex array goes before the struct that points to it.
        if (vertexList) std::free(vertexList->vertices);
        std::free(vertexList);
        vertexList = static_cast<QGL_VERTEX_LIST*>(std::calloc(1, sizeof(QGL_VERTEX_LIST)));
        if (!vertexList) {
            ReportError("vertices {}", QGL_SCRIPT_MEMORY);
            return kFailed;
        }
        char count[1][kValueWidth + 1];
        int nListed = ReadArgs(&count[0][0], 1, kValueWidth);
        if (nListed < 0) {
            ReportError("vertices {}", QGL_SCRIPT_BAD_ARGS);
            return kFailed;
        }
        const bool bCounted = nListed == 1;
        const int32_t nVertices = bCounted ? QglCutToInt(QglAtof(count[0])) : 0;
        for (int32_t i = 0; !bCounted || i < nVertices; ++i) {
            char values[6][kValueWidth + 1];
            int r = bCounted ? ReadArgs(&values[0][0], 6, kValueWidth) : ReadGroup(&values[0][0], 6, kValueWidth);
            if (!bCounted && r == 0) break;
            if (r != 6) {
                ReportError("vertices {} {}", QGL_SCRIPT_BAD_ARGS);
                return kFailed;
            }
            float f[6];
            for (int k = 0; k < 6; ++k) f[k] = static_cast<float>(QglAtof(values[k]));
            // The first three values of a row are the position, the last three the normal.
            if (AddVertex(f, f + 3) < 0) {
                ReportError("vertices {} {}", QGL_SCRIPT_MEMORY);
                return kFailed;
            }
        }
        return 0;
    }
    case QGL_KW_SURFACETYPE: {
        int nKind = NextToken(name);
        if (nKind != QGL_TOK_WORD || !IsValidName(name)) {
            ReportError(nKind == QGL_TOK_EOF ? "" : name, QGL_SCRIPT_SYNTAX);
            return kFailed;
        }
        if (blockKind != QGL_BLOCK_OBJECT && blockKind != QGL_BLOCK_SHAPE) {
            ReportError("surfacetype ", QGL_SCRIPT_NO_TARGET);
            return kFailed;
        }
        // The choice stays in force for every later surface keyword until surfacetype is given
        // again.
        if (QglEqualNoCase(name, "QUADS")) surfaceType = 1;
        else if (QglEqualNoCase(name, "TRIANGLES")) surfaceType = 0;
        else {
            ReportError(name, QGL_SCRIPT_SYNTAX);
            return kFailed;
        }
        return 0;
    }
    case QGL_KW_SURFACE: return ReadSurface();
    case QGL_KW_TEXTUREUV:
    case QGL_KW_AMBIENTUV:
    case QGL_KW_BUMPUV: return ReadUV(nKeyword);
    case QGL_KW_SHAPES: {
        if (ReadBlockName(nKeyword, true, name)) return kFailed;
        // Keeping the result in p preserves the old array if realloc fails.
        auto* p = static_cast<QGL_SHAPE_LIBRARY*>(
            std::realloc(shapeLibraries, sizeof(QGL_SHAPE_LIBRARY) * (size_t(shapeLibraryCount) + 1)));
        if (!p) {
            ReportError(name, QGL_SCRIPT_MEMORY);
            return kFailed;
        }
        shapeLibraries = p;
        QGL_SHAPE_LIBRARY& library = shapeLibraries[shapeLibraryCount++];
        // Memory added by realloc is not cleared, and a shape count of 0 makes importshapes refuse
        // every number until the library is read.
        std::memset(&library, 0, sizeof library);
        CopyCut(library.name, name);
        blockKind = QGL_BLOCK_SHAPE_LIBRARY;
        // Set only after the realloc, which may have moved the array. SourceFile in this block
        // reads its file into this library.
        currentShapeLibrary = &library;
        return 0;
    }
    case QGL_KW_IMPORTSHAPES: {
        if (blockKind != QGL_BLOCK_OBJECT) {
            ReportError("importshapes {}", QGL_SCRIPT_NO_TARGET);
            return kFailed;
        }
        char values[2][kNameWidth + 1];
        if (ReadArgs(&values[0][0], 2, kNameWidth) != 2) {
            ReportError("importshapes {}", QGL_SCRIPT_BAD_ARGS);
            return kFailed;
        }
        QGL_SHAPE_LIBRARY* pLibrary = FindShapeLibrary(values[0]);
        if (!pLibrary) {
            ReportError(values[0], QGL_SCRIPT_UNKNOWN_NAME);
            return kFailed;
        }
        const int32_t nShape = QglCutToInt(QglAtof(values[1]));
        if (nShape < 0 || nShape >= pLibrary->shapeCount) {
            ReportError("importshapes {}", QGL_SCRIPT_BAD_ARGS);
            return kFailed;
        }
        // Stays selected for every importsurface that follows, until another importshapes
        // succeeds.
        importedShape = &pLibrary->shapes[nShape];
        return 0;
    }
    case QGL_KW_IMPORTSURFACES: return ImportSurfaces();
    case QGL_KW_SHAPE_BLOCK: {
        if (ReadBlockName(nKeyword, true, name)) return kFailed;
        CqglShape* p = scene->NewShape(name);
        if (!p) {
            ReportError(name, QGL_SCRIPT_MEMORY);
            return kFailed;
        }
        currentShape = p;
        blockKind = QGL_BLOCK_SHAPE;
        lastKeyed = QGL_KEYED_NONE;
        return 0;
    }
    case QGL_KW_SHAPE: {
        if (blockKind != QGL_BLOCK_OBJECT || !currentAttribute) {
            ReportError("Shape {}", QGL_SCRIPT_NO_TARGET);
            return kFailed;
        }
        if (ReadName(name, "Shape {}")) return kFailed;
        // The cast yields null both for an unknown name and for a shape of another class, so one
        // test covers both.
        auto* p = dynamic_cast<CqglShape*>(scene->FindShape(name));
        if (!p) {
            ReportError(name, QGL_SCRIPT_UNKNOWN_NAME);
            return kFailed;
        }
        if (currentAttribute->AddMember(p) < 0) {
            ReportError(name, QGL_SCRIPT_MEMORY);
            return kFailed;
        }
        // A shape named in two objects ends with the node of the later one.
        p->m_pNode = currentNode;
        return 0;
    }
    case QGL_KW_BOUNDBOX:
        if (blockKind != QGL_BLOCK_SHAPE || !currentShape) {
            ReportError("BoundBox", QGL_SCRIPT_NO_TARGET);
            return kFailed;
        }
        if (ReadValues(v, 6, "BoundBox {}")) return kFailed;
        // Values 0 to 2 are the minimum corner and 3 to 5 the maximum; they are stored as given,
        // without sorting.
        std::memcpy(currentShape->m_min, v, sizeof currentShape->m_min);
        std::memcpy(currentShape->m_max, v + 3, sizeof currentShape->m_max);
        return 0;
    default: break;
    }
    // Reached only through the default case; it tells the caller that the keyword is not one of
    // these.
    return static_cast<int>(QGL_SCRIPT_UNDEFINED);
}
