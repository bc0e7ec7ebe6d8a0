#pragma once
// The two pages "動画": the movie page (the older kind, whose rectangle is
// the movie's own) shows the file and size and edits the loop count and the
// end mode, applied only by Enter and the loop count's spin; the movie2 page
// edits the rectangle (with the aspect box) and the playing: loop count,
// start delay and the frame range of the loops.

#include "editor/properties/PropertyMediaPage.h"

class CPropertyMoviePage : public CPropertyBasePage {
public:
    CPropertyMoviePage();

    void ShowProperty(int nKind, CCptDrawObject* pObject) override;
    void ApplyProperty() override;

protected:
    BOOL OnInitDialog() override;
    std::span<const CPropertyField> GetFields() const override;
};

class CPropertyMovie2Page : public CPropertyMediaPage {
public:
    CPropertyMovie2Page();

    void ShowProperty(int nKind, CCptDrawObject* pObject) override;
    void ApplyProperty() override;

protected:
    BOOL OnInitDialog() override;
    std::span<const CPropertyField> GetFields() const override;

private:
    // The top of the frame spins' range: the shown movie's last frame.
    int m_nLastFrame = 0;
};
