#pragma once
// The face editor (dialog 240): the first panel of the style stack. It
// shows and edits the selected objects' face (fill), the face order and the
// optional layered face, keeps working copies of them, and writes every
// committed change into the host's attribute record and applies it with
// the face group and face order flagged.

#include "editor/controls/BrushPreviewStatic.h"
#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/styles/StylePanel.h"

// The controls of one fill: the face's (4402 to 4414 without the face
// order) or the layered face's (4416 to 4427).
struct CFaceFillControls {
    explicit CFaceFillControls(QWidget* pParent);
    CBrushPreviewStatic pvPreview;
    CCptDrawButton btSingle;      // "M"
    CCptDrawButton btGradation;   // "G"
    CCptDrawButton btTexture;     // "T"
    CCptDrawStatic stColor;
    CCptDrawEdit edColor;
    CCptDrawButton btSyringe;     // "CP"
    CCptDrawStatic stKey;
    CCptDrawComboBox cbKey;
    CCptDrawEdit edTexture;
    CCptDrawButton btTextureFile; // "..."
    CCptDrawComboBox cbFit;
};

class CFaceCtrl : public CStylePanel {
public:
    explicit CFaceCtrl(IStyleEditorHost* pHost = nullptr, QWidget* pParent = nullptr);
    ~CFaceCtrl() override;

    // Shows a record: the face, its order, the layered flag and the layered
    // face, which become the working copies.
    void ShowFace(const _KWK_BRUSH& face, int nFaceSort, int bLayered, const _KWK_BRUSH& layered);
    // Nothing to show: the controls hidden, the layered flag 0.
    void DisableAll();
    // Writes the working values into the host's record and applies them.
    void ApplyFace();
    void RecalcLayout() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // 3H + 4gy + 2, or 6H + 8gy + 2 with the layered face.
    int GetPanelHeight() const override;

    // ---- what the controls do; nFill 0 the face, 1 the layered face ----
    // "M" (3), "G" (2) or "T" (1).
    void OnFillKind(int nFill, int nKind);
    void OnFaceSort();
    void OnColorCommit(int nFill);
    // The key field: typed (kill focus, Enter) or an item chosen.
    void OnKeyTyped(int nFill);
    void OnKeySelected(int nFill);
    void OnTextureFile(int nFill);
    void OnFitMode(int nFill);
    // A click on the preview: the detail dialog of the fill's kind.
    void OnDetail(int nFill);
    // "CP": the eyedropper on for that fill, or off.
    void OnSyringe(int nFill);
    // "＋"/"－".
    void OnLayered();

    // The working fill of nFill.
    _KWK_BRUSH& GetFill(int nFill) { return nFill == 0 ? m_brFace : m_brLayered; }

    // ---- state ----
    _KWK_BRUSH m_brFace;
    int m_nFaceSort = -1;
    int m_bLayered = 0;
    _KWK_BRUSH m_brLayered;
    // Non-zero shows and takes the key in percent; the setting as it was
    // when the editor was made.
    int m_bKeyPercent = 0;
    // 0 off, 1 picking for the face, 2 for the layered face.
    int m_nSyringeMode = 0;
    // The fill the open gradation editor works on: 0 face, 1 layered face.
    int m_nGradationTarget = 0;

    // ---- controls ----
    CFaceFillControls m_fill[2];
    CCptDrawComboBox m_cbFaceSort;   // 4406
    CCptDrawButton m_btLayered;      // 4415

protected:
    BOOL OnInitDialog() override;
    void OnTitleClicked() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // Steps 1, 2 and 6 to 9 of a show for one fill.
    void ShowFill(int nFill);
    // Which of the fill's rows its kind shows; bBlock FALSE hides them all.
    void ShowFillRows(int nFill, bool bBlock);
    void CheckKindButtons(int nFill);
    void LayoutBlock(int nFill, int y0);
    void StopSyringe();
    int FillOfControl(QObject* pObject) const;
    // While set, the panel is writing its own controls and ignores the
    // commits that this raises.
    int m_bUpdating = 0;
};
