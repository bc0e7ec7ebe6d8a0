#pragma once
// The tag rename, picture link, slide and logo commands join the
// document's command map with the file commands.

class CCptDrawDoc;

void InstallObjectCommands(CCptDrawDoc& doc);
