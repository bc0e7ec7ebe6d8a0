#pragma once
// CVyr3DFigure: the mesh object of one extruded 2D figure. Its type name
// says which figure ("Object_Plain_Mesh_Figure_Rect" ...); the figure's
// size parameters are its build data, and every MakeMesh builds the
// matching outline shape anew into the five parts' lists.
//
// The build data comes from scene files and callers and the shapes do not
// check it, so the figure does: a block shorter than the shape's parameter
// block is read as zero-filled, and point counts, vertex counts, star
// ratios and fan spans that cannot make an outline give none.

#include <cstddef>
#include <cstdint>

#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMesh.h"

class TdOutline;

class CVyr3DFigure : public CVyr3DMesh {
public:
    CVyr3DFigure(int32_t nID, const char16_t* pszType);

    // The device context is not used by figures.
    int BuildOutlineGeometry(HDC hDC, const GLuint* pListIDs, int bEdge, int nKind, int nTangentLocation) override;
};

// The label of a figure type name; null for a name that is no figure.
const char16_t* Lm3dFigureLabel(const char16_t* pszType);
// A new outline shape for a figure type name; null for a name that is none.
TdOutline* Lm3dCreateFigureShape(const char16_t* pszType);
// Hands a figure's build data to its shape (set up with its curve
// divisions first): 1 done, -1 the data can make no outline, 0 no such
// figure or no memory.
int Lm3dSetFigureParam(const char16_t* pszType, TdOutline* pShape, const uint8_t* pData, size_t nSize);
// Divides the figure's size values in its build data by 2 (reduce mode 1)
// or 4 (mode 2). Only values that lie inside the nSize bytes are touched;
// a point count that claims more points than the bytes hold (or a negative
// one) leaves the data as it is.
void Lm3dReduceFigureData(const char16_t* pszType, uint8_t* pData, size_t nSize, int nReduceMode);
