#pragma once
// Whether the editor was started by the video-editor plug-in: the value
// "flag" of section "Plugin" in the profile "Software\Korrin\CptDraw",
// which the connector sets. A caption that plug-in hands over is the one
// its host uses, so the plug-in lock does not ask about it.

int GetPluginFlag();
