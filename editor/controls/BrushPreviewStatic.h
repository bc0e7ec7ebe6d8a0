#pragma once
// A swatch showing a fill as the engine renders it, over a checkerboard.

#include "editor/controls/CptDrawStatic.h"
#include "engine/objects/DrawInfoRecords.h"
#include "raster/KWFrameBuffer.h"

class CBrushPreviewStatic : public CCptDrawStatic {
public:
    explicit CBrushPreviewStatic(QWidget* pParent = nullptr);
    ~CBrushPreviewStatic() override;

    // Nothing happens for a record equal byte for byte to the shown one.
    void SetBrush(const _KWK_BRUSH* pBrush);
    // A single-colour brush of the 0xAARRGGBB value (its bytes reversed in
    // the record: alpha, red, green, blue).
    void SetSolidColor(DWORD dwColor);
    const _KWK_BRUSH& GetBrush() const { return m_brush; }
    const CKWFrameBuffer& GetPreview() const { return m_preview; }

    // The fill's colour and its key: colour only shows the fill opaque,
    // key only shows the key as grey, neither leaves the swatch empty.
    int m_bShowColor = 1;
    int m_bShowKey = 1;

protected:
    void OnPaint() override;

private:
    // Renders the swatch into m_preview for a w × h inner area.
    void RenderPreview(int w, int h);

    _KWK_BRUSH m_brush;
    CKWFrameBuffer m_preview;
};
