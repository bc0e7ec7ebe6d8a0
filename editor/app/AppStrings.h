#pragma once
// The editor's string table: the texts its parts load by number; and the
// texts of Qt's own dialogs (file, print, print preview, message boxes) in
// the editor's language.

void RegisterAppStrings();

