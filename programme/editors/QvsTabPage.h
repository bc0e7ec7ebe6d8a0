#pragma once
// The pattern of the programme dialog's tab pages: a child dialog made
// from its template (a table of items placed in dialog units), created
// hidden by its owner and shown with its tab. Its group boxes are hidden
// and painted captions (font size 100) take their places; labels paint on
// the panel colour; the face is the engine's panel colour with 2-pixel
// frames in its frame colour; Enter and Escape never leave a page. The
// page's rules live on its model (QvsPageModel.h): the page copies the
// model's states onto its controls after a rule and reads the operator's
// checks and texts back before one. GUI thread only.

#include <map>
#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/qt/Dialog.h"

class CKWButton;
class CKWEdit;
class CQvsPageModel;
class CQvsScSelectInit;
class KWStatic;

// One item of a page's template. Kinds: a painted button of the given
// style (0 push, 1 toggle check box, 5 one-of-n), an edit, a label, or a
// group box whose painted caption gets the id nCaptionID.
struct QVS_PAGE_ITEM {
    enum EKind { kButton, kEdit, kLabel, kGroup };
    int nID;
    EKind nKind;
    int nStyle;
    const char16_t* pszText;
    int x, y, cx, cy;
    int nCaptionID = 0;
};

class CQvsTabPage : public CDialogEx {
public:
    CQvsTabPage(UINT nIDTemplate, CSize sizeDlu, const std::vector<QVS_PAGE_ITEM>& items);
    ~CQvsTabPage() override;

    // Makes the page window hidden as a child of the owner; FALSE when its
    // set-up failed.
    BOOL Create(QWidget* pOwner);
    // Deletes the created captions (the page's WM_DESTROY) and hides it.
    virtual void DestroyWindow();

    CWnd* GetDlgItem(int nID) const;
    CKWButton* GetButton(int nID) const;
    CKWEdit* GetEdit(int nID) const;
    KWStatic* GetLabel(int nID) const;

    // The model's states onto the controls, and the controls' checks and
    // texts back into the model.
    void ApplyModel();
    void ReadBackModel();

protected:
    BOOL OnInitDialog() override;
    // The page's own set-up once its items exist; FALSE stops the creation.
    virtual BOOL OnInitPage() { return TRUE; }
    // A button of the page was clicked (its check already toggled).
    virtual void OnCommand(int nID) { (void)nID; }
    // The areas framed on the face, in client coordinates.
    virtual std::vector<CRect> FrameRects() const { return {}; }
    virtual void OnDestroy();
    // A left press on the page or one of its items, before the item sees it.
    virtual void OnPagePress() {}
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    CQvsScSelectInit* Engine() const;
    // The engine's panel and frame colours.
    COLORREF PanelColour() const;
    COLORREF FrameColour() const;

    // The derived page's rules; set by its constructor.
    CQvsPageModel* m_pModel = nullptr;
    // Edits take the engine's dialog font; a page whose edits keep the
    // template's font clears it before Create.
    bool m_bEngineEditFont = true;

private:
    void MakeItems();
    void MakeCaption(const QVS_PAGE_ITEM& group);

    std::vector<QVS_PAGE_ITEM> m_itemTable;
    std::vector<std::unique_ptr<CWnd>> m_items;
    std::vector<std::unique_ptr<KWStatic>> m_captions;
    std::map<int, int> m_schemes;   // the colour scheme each button was given
    bool m_bMade = false;
};
