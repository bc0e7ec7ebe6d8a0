// The shape-library file. Its counts are outside data: each is checked
// against the bytes still unread before anything is allocated for it.
#include "scene3d/QGLSys4_6_64/script/QglShapeLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Larger files are refused rather than read whole.
constexpr long kMaxFileBytes = 256L * 1024 * 1024;
constexpr size_t kHeadBytes = 24;
// The least a shape record can take: a 64-byte name and two 4-byte counts.
constexpr size_t kShapeHeadBytes = 72;
constexpr size_t kSurfaceHeadBytes = 8;

// Reads forward through bytes it does not own. m_at never passes m_cb, so Left() cannot wrap below
// zero, and a read that does not fit returns false without moving.
class CCursor {
public:
    CCursor(const uint8_t* p, size_t cb) : m_p(p), m_cb(cb) {}
    size_t Left() const { return m_cb - m_at; }
    bool Int(int32_t* pValue)
    {
        if (Left() < 4) return false;
        // The bytes are joined lowest first, whatever the machine's own order; FF FF FF FF gives
        // -1. The casts come before the shifts so that a high byte is not shifted into the sign of
        // an int.
        uint32_t u = uint32_t(m_p[m_at]) | uint32_t(m_p[m_at + 1]) << 8 | uint32_t(m_p[m_at + 2]) << 16 |
                     uint32_t(m_p[m_at + 3]) << 24;
        std::memcpy(pValue, &u, 4);
        m_at += 4;
        return true;
    }
    bool Bytes(void* pDst, size_t cb)
    {
        if (Left() < cb) return false;
        std::memcpy(pDst, m_p + m_at, cb);
        m_at += cb;
        return true;
    }
    // Room for nCount records of at least cbEach bytes each.
    bool Holds(int32_t nCount, size_t cbEach) const { return nCount <= 0 || size_t(nCount) <= Left() / cbEach; }
    bool Skip(size_t cb)
    {
        if (Left() < cb) return false;
        m_at += cb;
        return true;
    }

private:
    const uint8_t* m_p;
    size_t m_cb;
    size_t m_at = 0;
};

// A negative count in the file is taken as zero, so the later casts to size_t stay small.
int32_t Positive(int32_t n) { return n > 0 ? n : 0; }

bool ReadVertices(CCursor& c, QGL_VERTEX* pVertices, int32_t nCount)
{
    // The file is little-endian like the machine it was written for.
    for (int32_t i = 0; i < nCount; ++i) {
        // 14 floats are the 56 bytes of a QGL_VERTEX, in field order; reordering that struct would
        // change how the file is read.
        float f[14];
        for (float& x : f) {
            int32_t n;
            if (!c.Int(&n)) return false;
            std::memcpy(&x, &n, 4);
        }
        std::memcpy(&pVertices[i], f, sizeof f);
    }
    return true;
}

// Each count is stored in the shape only once its array exists. After a false return the caller
// can therefore free a half-read shape by its counts.
bool ParseShape(CCursor& c, QGL_LIBRARY_SHAPE& shape)
{
    if (!c.Bytes(shape.name, 64)) return false;
    shape.name[63] = '\0';
    int32_t nVertices, nSurfaces;
    if (!c.Int(&nVertices) || !c.Int(&nSurfaces)) return false;
    nVertices = Positive(nVertices);
    nSurfaces = Positive(nSurfaces);
    if (!c.Holds(nVertices, sizeof(QGL_VERTEX))) return false;
    if (nVertices) {
        shape.vertices = static_cast<QGL_VERTEX*>(std::calloc(size_t(nVertices), sizeof(QGL_VERTEX)));
        if (!shape.vertices) return false;
        shape.vertexCount = nVertices;
        if (!ReadVertices(c, shape.vertices, nVertices)) return false;
    }
    // Checked only here, since the vertices have to be consumed before Left() tells what remains
    // for surfaces.
    if (!c.Holds(nSurfaces, kSurfaceHeadBytes)) return false;
    if (nSurfaces) {
        shape.surfaces = static_cast<QGL_SURFACE*>(std::calloc(size_t(nSurfaces), sizeof(QGL_SURFACE)));
        if (!shape.surfaces) return false;
        shape.surfaceCount = nSurfaces;
    }
    for (int32_t s = 0; s < nSurfaces; ++s) {
        QGL_SURFACE& surface = shape.surfaces[s];
        int32_t nPolygons;
        if (!c.Int(&surface.kind) || !c.Int(&nPolygons)) return false;
        nPolygons = Positive(nPolygons);
        // A polygon takes four 4-byte indices, for triangles too. With 40 bytes left, 40 / 16
        // allows 2 polygons and a count of 3 is refused.
        if (!c.Holds(nPolygons, 16)) return false;
        if (!nPolygons) continue;
        surface.polygons = static_cast<int32_t(*)[4]>(std::calloc(size_t(nPolygons), 16));
        if (!surface.polygons) return false;
        surface.polygonCount = nPolygons;
        for (int32_t p = 0; p < nPolygons; ++p)
            for (int k = 0; k < 4; ++k)
                if (!c.Int(&surface.polygons[p][k])) return false;
    }
    return true;
}

}  // namespace

// Walks the arrays by their counts, so the library must be zeroed or filled by an earlier parse.
// Arrays never allocated are null from calloc, which free accepts.
void FreeShapeLibrary(QGL_SHAPE_LIBRARY* pLibrary)
{
    for (int32_t i = 0; i < pLibrary->shapeCount; ++i) {
        QGL_LIBRARY_SHAPE& shape = pLibrary->shapes[i];
        for (int32_t s = 0; s < shape.surfaceCount; ++s) std::free(shape.surfaces[s].polygons);
        std::free(shape.surfaces);
        std::free(shape.vertices);
    }
    std::free(pLibrary->shapes);
    pLibrary->shapes = nullptr;
    pLibrary->shapeCount = 0;
}

int ParseShapeLibrary(QGL_SHAPE_LIBRARY* pLibrary, const uint8_t* pData, size_t cbData)
{
    FreeShapeLibrary(pLibrary);
    CCursor c(pData, cbData);
    int32_t nShapes;
    // Skips 20 bytes and takes the count from the last 4 of the head.
    if (!c.Skip(kHeadBytes - 4) || !c.Int(&nShapes)) return -1;
    nShapes = Positive(nShapes);
    if (!c.Holds(nShapes, kShapeHeadBytes)) return -1;
    if (nShapes) {
        pLibrary->shapes = static_cast<QGL_LIBRARY_SHAPE*>(std::calloc(size_t(nShapes), sizeof(QGL_LIBRARY_SHAPE)));
        if (!pLibrary->shapes) return -1;
        pLibrary->shapeCount = nShapes;
    }
    for (int32_t i = 0; i < nShapes; ++i)
        if (!ParseShape(c, pLibrary->shapes[i])) {
            FreeShapeLibrary(pLibrary);
            return -1;
        }
    // Bytes after the last shape are ignored, and a count of zero succeeds with null shapes.
    return 0;
}

int ReadShapeLibrary(QGL_SHAPE_LIBRARY* pLibrary, const char* pszPath)
{
    FILE* pFile = std::fopen(pszPath, "rb");
    if (!pFile) return -1;
    std::vector<uint8_t> data;
    // Stays -1 when the seek fails, as ftell also returns on error, and the range test below
    // refuses it.
    long cb = -1;
    if (std::fseek(pFile, 0, SEEK_END) == 0) cb = std::ftell(pFile);
    bool bRead = cb >= 0 && cb <= kMaxFileBytes && std::fseek(pFile, 0, SEEK_SET) == 0;
    if (bRead) {
        try {
            data.resize(size_t(cb));
        } catch (const std::bad_alloc&) {
            // Caught here so that the file is still closed and the caller gets -1.
            bRead = false;
        }
        bRead = bRead && std::fread(data.data(), 1, data.size(), pFile) == data.size();
    }
    std::fclose(pFile);
    if (!bRead) return -1;
    return ParseShapeLibrary(pLibrary, data.data(), data.size());
}
