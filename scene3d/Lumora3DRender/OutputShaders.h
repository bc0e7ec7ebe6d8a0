#pragma once
// The four programs a channel picture passes through on its way out: the
// un-premultiplying program of the composed windows, the colour-mode
// program of captures (uniform "cvk": 0 copy, 1 un-premultiply, 2 also
// video range), the interlace program of the board output and the
// conversion program of the SHD output (RGBA, 10-bit 4:2:2 per pixel,
// v210 or PA16 words, BT.2020 primaries, HLG, a light sweep).
//
// Pictures are premultiplied on input. A packed word v leaves as
// (red = bits 16-23, green = 8-15, blue = 0-7, alpha = 24-31) / 255, so a
// BGRA read-back stores v as a little-endian word. The conversion program
// needs unsigned integers and shifts: it is GLSL 1.30 in a compatibility
// context (the fixed-function built-ins stay); the others are GLSL 1.20.
//
// Each build writes the shaders' compile logs to the debug output after
// a header line; a failed compile or link, or a context without program
// entry points, gives 0. On success the program's samplers are set
// (texture0 = 0, texture1 = 1 where declared). The current context must
// have LoadGlExtensions done.

unsigned BuildCompositeProgram();
unsigned BuildCvkProgram();
// The board output's interlace program.
unsigned _MIO_CompileShader();
// Init_GLSL_Quenor4K's program, its uniforms at their defaults.
unsigned BuildConversionProgram();
// The same program with its ycrcb_flag and ycrcb10bit_flag fixed: a
// software GL runs every branch of a program whose choice is a uniform, so
// an output whose format is set once builds the conversion it takes. Its
// words are those of BuildConversionProgram with the two uniforms so set.
unsigned BuildConversionProgramFor(int nYcrcb, int nYcrcb10Bit);

// The sources, for the tests.
const char* CompositeFragmentSource();
const char* CvkFragmentSource();
const char* InterlaceFragmentSource();
const char* ConversionFragmentSource();
