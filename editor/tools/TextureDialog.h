#pragma once
// "テクスチャ" (dialog 249): a texture fill's picture, its placement and its
// hue, saturation, brightness and key shifts, shown live in a brush
// preview. It works on a copy of the caller's fill, kind set to 1; with
// m_b3DLayer set before it opens, its picture chooser also offers movie
// files. After IDOK m_brWork holds the edited fill, which the caller
// copies back. GUI thread only; modal on the caller's stack.

#include <memory>

#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"
#include "engine/objects/DrawInfoRecords.h"

class CBrushPreviewStatic;
class CCptDrawComboBox;
class CCptDrawEdit;
class CCptDrawSliderCtl;

class CTextureDialog : public CKwTemplateDialog, public CDialogTestHook<CTextureDialog> {
public:
    // The four shifts, in the order of their rows and record fields.
    enum { ValueHue, ValueSaturation, ValueBrightness, ValueKey, ValueCount };

    explicit CTextureDialog(const _KWK_BRUSH* pBrush, QWidget* pParent = nullptr);
    ~CTextureDialog() override;

    int DoModal() { return Hook() ? Hook()(*this) : CKwTemplateDialog::DoModal(); }

    void OnValueEdit(int nValue);
    // A move of one of the four sliders, by its trackbar code.
    void OnHScroll(UINT nSBCode, CCptDrawSliderCtl* pSlider);
    void OnPlacement();
    void OnChoosePicture();
    BOOL OnCommand(UINT nID) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point) override;

    // The row's field of m_brWork and its range.
    int32_t& Value(int nValue);
    static int ValueLow(int nValue);
    static int ValueHigh(int nValue);

    CBrushPreviewStatic& Preview() const;
    CCptDrawEdit& PictureEdit() const;
    CCptDrawSliderCtl& Slider(int nValue) const;
    CCptDrawEdit& ValueEdit(int nValue) const;
    CCptDrawComboBox& PlacementList() const;

    _KWK_BRUSH m_brWork;
    int m_b3DLayer = 0;

protected:
    BOOL OnInitDialog() override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // The row whose edit holds the keyboard focus; -1 for none.
    int FocusedValue() const;
    // The row's value plus nStep written into its edit, when it stays in
    // the range.
    void StepValue(int nValue, int nStep);
    void ShowPreview();
    void ShowPictureSource();

    int m_bUpdating = 0;
    std::unique_ptr<CBrushPreviewStatic> m_pPreview;
    std::unique_ptr<CCptDrawSliderCtl> m_pSliders[ValueCount];
};
