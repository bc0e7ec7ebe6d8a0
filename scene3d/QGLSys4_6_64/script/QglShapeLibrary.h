#pragma once
// Geometry a scene script reads: vertices, surfaces of polygons and the
// binary shape-library file (little-endian: a 24-byte head whose word at
// 20 counts the shape records that follow).

#include <cstddef>
#include <cstdint>

struct QGL_VERTEX {
    float position[3];
    float normal[3];
    float u[4];                     // texture units 0 to 3
    float v[4];
};
static_assert(sizeof(QGL_VERTEX) == 56);

struct QGL_VERTEX_LIST {
    int32_t vertexCount;
    int32_t capacity;
    QGL_VERTEX* vertices;
};

struct QGL_SURFACE {
    int32_t kind;                   // 1 quadrilaterals, any other value triangles
    int32_t polygonCount;
    int32_t (*polygons)[4];         // the fourth index is unused for triangles
};

struct QGL_LIBRARY_SHAPE {
    char name[64];
    int32_t vertexCount;
    int32_t surfaceCount;
    QGL_VERTEX* vertices;
    QGL_SURFACE* surfaces;
};

struct QGL_SHAPE_LIBRARY {
    char name[64];
    int32_t shapeCount;
    QGL_LIBRARY_SHAPE* shapes;
};

// Fills the library from the file: 0, or -1 when the file cannot be
// opened or its counts ask for more than its bytes hold (the library is
// then left empty).
int ReadShapeLibrary(QGL_SHAPE_LIBRARY* pLibrary, const char* pszPath);
// The same from bytes in memory.
int ParseShapeLibrary(QGL_SHAPE_LIBRARY* pLibrary, const uint8_t* pData, size_t cbData);
// Frees the shapes (the entry itself is the caller's); the library is left empty.
void FreeShapeLibrary(QGL_SHAPE_LIBRARY* pLibrary);
