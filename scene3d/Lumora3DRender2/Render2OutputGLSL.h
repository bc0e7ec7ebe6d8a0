#pragma once
// The output and interlace programs the make thread builds for every
// renderer (one output program, two interlace programs).
//
// The output program composites up to four layers (texture pairs
// texture0/1 .. texture6/7, the first pair at the bottom; a progressive
// output reads the second texture of each pair, an interlaced one picks by
// row parity), un-premultiplies (cvk_flag), converts BT.709 primaries to
// BT.2020 and applies the HLG curve on request, and writes RGBA, 8-bit
// YCbCr, or a 32-bit board word per fragment (ycrcb10bit_flag 1: 10-bit
// 4:2:2 with key; 2: v210 fill or key; 3: PA16 planes) whose bytes a BGRA
// read-back delivers as the little-endian word. Luma weights are BT.2020's
// in every YCbCr path. Values are clamped to their range before they
// become unsigned, so chroma below its range reads 0.
//
// The interlace program weaves texture0 (even rows) and texture1 (odd
// rows) when "interlace" is set and un-premultiplies with "cvk", capping
// colours at 1.

// bOutput 1 the output program, 0 the interlace program; samplers 0-7 are
// bound to units 0-7. 0 when the build fails.
unsigned int Create_InterlaceCvk_GLSL(int bOutput);
// The output program with its format fixed (the uniforms ycrcb_flag,
// ycrcb10bit_flag and Put_v210Key are gone): the hardware line's format
// nFormat (0 RGBA, 1 10-bit with key, 2 v210, 3 PA16) and, for 2 and 3,
// the key pass (bKey 1) or the fill pass. The same words as the general
// program's with those uniforms, without the other formats' work, which a
// rasterizer that runs every branch for each pixel (Mesa's llvmpipe)
// would pay in full. 0 for another format or pass, or a failed build.
enum { kRen2OutputFormats = 4 };
unsigned int Ren2BuildOutputProgramOf(int nFormat, int bKey);
// Further fixed: the layer count nLayers (1 to 4; tex_num is gone), the
// HLG curve (hlg_flag gone) and, with bProgressive, interlace_flag 0 (gone).
// Each is a setting a line keeps from frame to frame, and each takes work
// llvmpipe would otherwise run for every pixel (the absent layers'
// lookups, the first texture of a progressive line, the curve's
// logarithms). 0 where Ren2BuildOutputProgramOf gives 0, for another layer
// count, or a failed build.
unsigned int Ren2BuildOutputProgramFor(int nFormat, int bKey, int nLayers, int bHlg, int bProgressive);
// The sources, for the programs' tests.
const char* Ren2OutputFragmentSource();
const char* Ren2InterlaceFragmentSource();
const char* Ren2OutputVertexSource();
