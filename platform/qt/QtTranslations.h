#pragma once
// The toolkit's own words (the stock dialogs' buttons and labels, the file
// dialog's "Look in:") in Japanese, as every program of the system speaks,
// whatever the process's locale. Each program with a dialog calls it once
// at its start, after its application object is made.

// False when the translations are not installed on this machine; the
// toolkit then speaks English.
bool KwInstallQtTranslations();
