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
