#pragma once
// The GLUT stroke fonts (Roman and Mono Roman) drawn with the current GL
// context, without glutInit or any display: the strokes come from
// freeglut's own font tables.

// Draws one character of the font (0 Roman, 1 Mono Roman) as line strips
// at the origin, then moves the model-view origin by its advance, as
// glutStrokeCharacter does. Nothing for a character the font lacks, or
// when the font tables are not the layout expected (logged once).
void KwGLStrokeRoman(int nFont, int nChar);
