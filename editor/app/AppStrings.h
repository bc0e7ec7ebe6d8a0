#pragma once
// The editor's string table: the texts its parts load by number; and the
// texts of Qt's own dialogs (file, print, print preview, message boxes) in
// the editor's language.

void RegisterAppStrings();

// Loads Qt's Japanese translation from Qt's translations folder into the
// running application, once; false when it is not installed there.
bool InstallQtTranslations();
