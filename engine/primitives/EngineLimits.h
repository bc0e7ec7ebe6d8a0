#pragma once
// The bounds the drawing engine holds outside data to: draw files, clips
// and layout files say how deep, how long and how many, and a value the
// file may legally write can still ask for more time or memory than a
// workstation has. Every such bound lives here, with the reason for its
// value, so that the readers refuse the same things and a change is made
// once. Each is set far above what an operator's caption holds; a file
// beyond one is refused where it is read, before anything is allocated for
// it, with the reader's error text.

#include <cstdint>

namespace kw::limits {

// Groups inside groups when a draw file, a clip or a drop is read. Every
// walk of a document (saving, creating, hit tests, drawing) recurses once
// per level, so this bounds the stack each of them may use; operators
// group a handful of levels deep, nowhere near 64.
inline constexpr int32_t kGroupDepthMax = 64;

// Characters of one text object read from a draw file or a clip. Each
// character carries its own attribute and character records, about 25 kB
// with its share of the layout, so 8192 characters cost some 200 MB and
// two seconds to load; the longest roll of credits an operator keeps in
// one text is a few thousand characters.
inline constexpr int32_t kTextCharsMax = 8192;

// Points of one point-list figure (polyline, polygon, Bezier or spline
// curve) read from a draw file or a clip. Each point is kept, drawn and
// hit-tested; traced outlines of maps and logos reach a few thousand.
inline constexpr int32_t kFigurePointsMax = 65536;

// Corners of a regular or star polygon: the corners lie on whole figure
// units, so a stored count beyond this only asks for memory.
inline constexpr int32_t kRegPolygonVerticesMax = 1 << 20;

// Cells of one tiled item of a layout file; a larger tile is placed once.
inline constexpr int64_t kLayTileCellsMax = 10000;

// Objects one layout-file import makes, tile groups included, counted over
// the whole file before any is built: each costs some tens of kilobytes
// once built, and a few tiled lines could otherwise ask for hundreds of
// thousands. The layouts operators import hold a few hundred, and one
// tile of the largest grid fits.
inline constexpr int64_t kLayObjectsMax = 16384;

// The size of a character (its cell or character height, in canvas pixels)
// read from a draw file or a clip. No canvas format shows whole a
// character taller than the largest canvas (7680 x 4320), while composing
// one costs memory and time with the square of its size: a character of
// 30 000 pixels took gigabytes and minutes, one of 4320 over a gigabyte.
inline constexpr double kCharSizeMax = 4320;

// The width and height of a decoration (an edge's or shadow's spread, a
// board plate's margin) read from a draw file or a clip. The decoration
// widens the object's raster by its size on every side, so a size beyond
// the largest canvas's width covers any canvas whole and only costs memory.
inline constexpr int32_t kDecorateSizeMax = 7680;

// The area, in canvas pixels, that the characters of one text object may
// cover, each counted as a square of its size widened on every side by its
// widest decoration. Every character keeps its own coverage, edge and
// shadow rasters at that size, some tens of bytes per pixel, so the sum
// bounds what the text holds once composed: twice the largest canvas
// (7680 x 4320) keeps it near two gigabytes, while a long roll of credits
// in one text covers a fraction of that. Characters and decorations that
// each pass their own bound could otherwise ask for tens of gigabytes
// together.
inline constexpr int64_t kTextAreaMax = int64_t(2) * 7680 * 4320;

// The cell of one glyph as the rasteriser draws it: the font's height
// scaled by the character's width or height ratio and widened by its
// shears. Ratios and shears are stored without bound, and past this the
// glyph's raster sizes no longer fit their arithmetic; a character of the
// largest size stretched to three times its width stays within.
inline constexpr double kGlyphCellMax = 2.0 * 7680;

// The frame of one group: its members' union, drawn into a picture of
// its own with a coverage raster beside it. Members are placed where the
// file says, and a member of a damaged place far from the others would
// make the group's frame reach it: a point at y = 268 million took minutes
// to compose as a frame one pixel wide. A side stays within the raster
// bound of a figure (2^20, as the figure scanner's), and the area within
// twice the largest canvas (7680 x 4320), about 265 MB a frame: an
// operator's group, a long roll's included, covers far less. A group
// beyond either has no body and draws nothing; its members are kept as
// read, so the file is saved as it came.
inline constexpr int64_t kGroupFrameSideMax = int64_t(1) << 20;
inline constexpr int64_t kGroupFrameAreaMax = int64_t(2) * 7680 * 4320;

// The spread of a blur, noise or bevel stage in pixels: a larger amount
// would grow the buffers beyond any canvas and is taken as no stage.
inline constexpr int32_t kFilterAmountMax = 16384;

} // namespace kw::limits
