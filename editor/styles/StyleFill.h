#pragma once
// What the face editor and the decoration editors do to a fill alike: its
// colour as 0xAARRGGBB, the texture file choice with the image cache, the
// detail dialogs by fill kind, the canvas the eyedropper picks from, and
// the colour and key fields' readings and display forms.

#include <algorithm>
#include <cstddef>

#include "engine/objects/DrawInfoRecords.h"
#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class CCptDrawView;
class CStylePanel;
class QWidget;

// The record's key, red, green and blue bytes as 0xAARRGGBB, and back.
DWORD GetBrushColor(const _KWK_BRUSH& brush);
void SetBrushColor(_KWK_BRUSH& brush, DWORD dwColor);

// A text into a fixed field of the record, cut to the field and terminated.
template <size_t N>
void CopyBrushField(char16_t (&field)[N], const CString& str)
{
    const size_t n = std::min(static_cast<size_t>(str.GetLength()), N - 1);
    std::copy_n(str.GetString(), n, field);
    std::fill(field + n, field + N, u'\0');
}

// 1 when the active caption's active layer is a 3D layer (mode 2).
int IsActiveLayer3D();

// The texture file chooser (movie files too on a 3D layer) starting at
// the fill's path; the chosen path is stored with the image-cache id the
// cache gives it (empty when the cache refuses the file). FALSE on cancel.
BOOL ChooseTextureFile(_KWK_BRUSH& brush);

// The detail dialogs; each answers TRUE after OK with the fill replaced.
// The colour dialog with its key controls.
BOOL EditBrushColor(_KWK_BRUSH& brush, QWidget* pParent);
// The gradation editor on a copy of the fill, for its owner editor.
BOOL EditBrushGradation(_KWK_BRUSH& brush, CStylePanel* pOwner, int nOwnerKind);
// The texture placement dialog on a copy, its 3D flag as given.
BOOL EditBrushTexture(_KWK_BRUSH& brush, int b3DLayer, QWidget* pParent);

// The canvas view of the main frame's active child frame; null for none.
CCptDrawView* GetActiveCanvasView();
// TRUE when a screen point lies inside that view's canvas rectangle.
BOOL IsOverActiveCanvas(CPoint ptScreen);

// The eyedropper as a panel runs it, at a point of the panel: the picking
// cursor over the canvas and the arrow elsewhere; the canvas pixel under
// the point as 0xAARRGGBB, FALSE off the canvas.
void ShowSyringeCursor(QWidget* pPanel, CPoint point);
// The panel follows the pointer with the mouse captured while picking,
// and lets both go afterwards.
void BeginSyringeCapture(QWidget* pPanel);
void EndSyringeCapture(QWidget* pPanel);
BOOL PickSyringeColor(QWidget* pPanel, CPoint point, DWORD& dwColor);

// The colour field's text as the red, green and blue of 0x00RRGGBB: a
// signed 32-bit hexadecimal number from the start (white space, a sign and
// "0x" allowed, saturating at the 32-bit limits; no number reads 0).
DWORD ReadHexColorText(const CString& str);

// The key in the key field's form: "%d%%" of round(key × 100 / 255) in
// percent mode, else "%d".
CString FormatKeyText(int nKey, int bPercent);
// The key a text gives: its leading integer, in percent mode × 255 / 100,
// rounded half away from zero, clamped to 0..255.
int ReadKeyText(const CString& str, int bPercent);
