#pragma once
// The logo and template catalogue pane as far as this program has one: the
// catalogue itself is not part of it, so a dropped or clicked item is only
// logged.

class CWylListPane {
public:
    // What a click on catalogue item nId does.
    void OnItemClicked(int nId);
};

// The frame's catalogue pane.
CWylListPane& TheWylListPane();

// The Wyl safety-area dialog without a catalogue: it lists no area, so OK
// leaves the areas off.
class CWylSafetyDialog {
public:
    explicit CWylSafetyDialog(class QWidget* pParent = nullptr) : m_pParent(pParent) {}
    // IDOK or IDCANCEL.
    int DoModal();
    int m_bShowWylSafety = 0;

private:
    QWidget* m_pParent;
};
