#pragma once
// The page "静止画": a picture's source (a linked file, an image embedded
// in the image cache, or one layer of a layered file), how the image is
// fitted when it loads, the picture's box, angle and flips, its colour
// shift, luminance key and options, and seven buttons that each run one
// operation on the picture's image.

#include "editor/properties/PropertyBasePage.h"
#include "platform/CString.h"

class CCptDrawDoc;
class CCptDrawPicture;

class CPropertyPicturePage : public CPropertyBasePage {
public:
    CPropertyPicturePage();
    ~CPropertyPicturePage() override;

    void ShowProperty(int nKind, CCptDrawObject* pObject) override;
    void ApplyProperty() override;

    // The buttons, in template order: "...", "再", "トリミング",
    // "フィルタ...", "イメージ編集...", "コピー..." and "加工...".
    void OnFileButton();
    void OnReloadButton();
    void OnTrimButton();
    void OnFilterButton();
    void OnEditImageButton();
    void OnCopyButton();
    void OnProcessButton();

protected:
    BOOL OnInitDialog() override;
    std::span<const CPropertyField> GetFields() const override;
    // An embedded picture's source reads as the path it was shown with; the
    // layer list reads as the layer its item stands for.
    CPropertyReading ReadField(const CPropertyField& field) const override;

private:
    // The one selected picture of the active document, or null.
    static CCptDrawPicture* OneSelectedPicture(CCptDrawDoc& doc);

    // Taken at show time: the picture may change under the page before an
    // apply reads them.
    CString m_strFilePath;
    CString m_strFilePathID;
    LONG m_nLayerNo = 0;
};
