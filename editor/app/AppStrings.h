#pragma once
// The editor's string table: the texts its parts load by number.

void RegisterAppStrings();
