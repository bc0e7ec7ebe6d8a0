#pragma once
// "画像加工" (dialog 291): crops the picture of the selected picture object
// and fades its edges into transparency, on a copy of its decoded image,
// with a live preview. The opener gives the image, the image pixels lying
// outside the caption on each side and the picture's trims; after IDOK it
// reads the trims chosen (the crop), the processed image and its position
// (the crop's left and top). Nothing reaches the picture before the opener
// commits. GUI thread only; modal on the opener's stack.

#include <memory>

#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"
#include "raster/KWFrameBuffer.h"

class CCptDrawButton;
class CCptDrawEdit;
class CCptDrawStatic;
class CStyleSpin;

class CImageProcDialog : public CKwTemplateDialog, public CDialogTestHook<CImageProcDialog> {
public:
    // The eight numbers, in the order of their rows.
    enum { CropLeft, CropTop, CropRight, CropBottom, FadeLeft, FadeTop, FadeRight, FadeBottom, ValueCount };

    explicit CImageProcDialog(QWidget* pParent = nullptr);
    ~CImageProcDialog() override;

    int DoModal() { return Hook() ? Hook()(*this) : CKwTemplateDialog::DoModal(); }

    BOOL OnCommand(UINT nID) override;
    void OnValueEdit();
    void OnFadeKind();
    void OnKeepSource();
    void OnCropToArea();
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void ShowValues();
    void BuildResult();
    void BuildPreview();

    // The member that holds the number of the row.
    int& Value(int nValue);
    CCptDrawEdit& ValueEdit(int nValue) const;
    CStyleSpin& ValueSpin(int nValue) const;
    CCptDrawButton& Button(UINT nID) const;
    // The hidden label whose rectangle is the preview area.
    CCptDrawStatic& PreviewArea() const;

    // In: the source image (W0 x H0); out after IDOK: the processed image.
    CKWFrameBuffer m_fbImage;
    // Source pixels outside the caption on each side.
    int m_nOutLeft = 0, m_nOutTop = 0, m_nOutRight = 0, m_nOutBottom = 0;
    // In: the picture's trims; out: the crop.
    int m_nTrimLeft = 0, m_nTrimTop = 0, m_nTrimRight = 0, m_nTrimBottom = 0;
    // Out: where the processed image starts in the source.
    int m_nPosX = 0, m_nPosY = 0;

    int m_nSourceWidth = 0, m_nSourceHeight = 0;
    int m_bKeepSource = 0;
    // 0 normal, 1 square, 2 circle.
    int m_nFadeKind = 0;
    int m_nFadeLeft = 0, m_nFadeTop = 0, m_nFadeRight = 0, m_nFadeBottom = 0;
    CKWFrameBuffer m_fbResult;
    CKWFrameBuffer m_fbPreview;
    int m_bDirty = 0;
    // On while the dialog writes its own edits: their change notifications
    // are then ignored.
    int m_bGuard = 1;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnPaint() override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    std::unique_ptr<CStyleSpin> m_pSpins[ValueCount];
};
