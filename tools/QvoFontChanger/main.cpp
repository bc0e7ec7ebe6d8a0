// QvoFontChanger: the font replacer. The editor's template pane starts it
// with one template folder; started by hand it offers a programme or a
// folder.

#include "tools/QvoFontChanger/QvoFontChangerDlg.h"

int main(int argc, char** argv) { return OVRIN::QvoFontChanger::CQvoFontChangerApp().InitInstance(argc, argv); }
