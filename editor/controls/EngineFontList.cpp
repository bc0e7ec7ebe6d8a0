// Kept apart: the engine's command header brings the engine's own drawing
// declarations, which clash with the kit's.
#include "engine/command/CptDrawCommand.h"

CStringArray* KwEngineFontList() { return CCptDrawCommand::GetCptDrawFonts()->GetFontList(); }
