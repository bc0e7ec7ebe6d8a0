#pragma once
// The pages of the box figures: "四角形" (rounded corners), "円形" (sector
// angles, each also as a share of a full turn) and "正多角形" (corners,
// start angle, star form). All three begin with the box's position and size.

#include "editor/properties/PropertyBasePage.h"

class CCptDrawBox;

// The position and size block the three pages share: X, Y, width and
// height rows of label, edit and spin, then a separator.
class CPropertyBoxPage : public CPropertyBasePage {
public:
    struct CBlockIds {
        UINT nLabel, nEdit, nSpin;
    };
    // aBlock: X, Y, width, height; nSeparator under them.
    CPropertyBoxPage(UINT nIDTemplate, const CBlockIds (&aBlock)[4], UINT nSeparator);

protected:
    // Makes and lays out the block; answers the y of the first row below
    // the separator.
    int InitBlock();
    void ShowBlock(const CCptDrawBox& box);

private:
    CBlockIds m_block[4];
    UINT m_nSeparator;
};

class CPropertyRectPage : public CPropertyBoxPage {
public:
    CPropertyRectPage();
    void ShowProperty(int nKind, CCptDrawObject* pObject) override;
    void ApplyProperty() override;

protected:
    BOOL OnInitDialog() override;
    std::span<const CPropertyField> GetFields() const override;
};

class CPropertyEllipsePage : public CPropertyBoxPage {
public:
    CPropertyEllipsePage();
    void ShowProperty(int nKind, CCptDrawObject* pObject) override;
    void ApplyProperty() override;
    // Enter in a percentage edit converts it into its angle first.
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL OnInitDialog() override;
    std::span<const CPropertyField> GetFields() const override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // The percentage edit i (0 start, 1 end) written into its degree edit
    // when it was changed since the show; then an apply when bApply.
    void ConvertPercent(int i, bool bApply);
    // The percentage edit whose field has the focus; -1 for none.
    int FocusedPercent() const;
    // What each percentage edit read (at single precision) when shown.
    float m_fShownPercent[2] = {};
};

class CPropertyRegPolygonPage : public CPropertyBoxPage {
public:
    CPropertyRegPolygonPage();
    void ShowProperty(int nKind, CCptDrawObject* pObject) override;
    void ApplyProperty() override;

protected:
    BOOL OnInitDialog() override;
    std::span<const CPropertyField> GetFields() const override;

private:
    // The shown polygon is a star: its count is shown halved and sent doubled.
    BOOL m_bStar = FALSE;
};
