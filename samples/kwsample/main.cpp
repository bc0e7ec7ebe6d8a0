// kwsample <dataDir> <out.png> [<block.png>]: renders the sample picture of
// the system's main job: the caption of <dataDir>/sample/caption.txt, drawn
// through the text object with its edge and shadow over colour bars and a
// key ramp. With a third path, also a caption text block of the engine
// (two lines of Japanese with ruby, an edge, a shadow and a gradient face)
// over the same bars.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <png.h>

#include "engine/primitives/DrawText2.h"
#include "platform/FontSetup.h"
#include "platform/WinTypes.h"
#include "raster/DrawText.h"
#include "raster/KWFrameBuffer.h"

namespace {

// MakePicture, ToRgba, WritePng and MakeBars all use this size without checking their buffers
// against it, so each picture passed between them must be exactly 640 by 360.
constexpr int kWidth = 640;
constexpr int kHeight = 360;

// Seven bars in the usual order, then a band whose alpha (the key) ramps
// from transparent to opaque across the picture.
std::vector<BYTE> MakePicture()
{
    static const BYTE s_bars[7][3] = {
        {192, 192, 192}, {192, 192, 0}, {0, 192, 192}, {0, 192, 0},
        {192, 0, 192},   {192, 0, 0},   {0, 0, 192},
    };
    std::vector<BYTE> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            BYTE* p = &rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
            if (y < kHeight * 3 / 4) {
                // Integer division maps 640 columns to indices 0 to 6: x = 91 gives 637 / 640 = 0,
                // x = 92 gives 644 / 640 = 1, and the last column, 639, gives 6.
                const BYTE* c = s_bars[x * 7 / kWidth];
                p[0] = c[0]; p[1] = c[1]; p[2] = c[2]; p[3] = 255;
            } else {
                // Dividing by kWidth - 1 lets the ramp reach both ends: x = 0 gives 0, x = 320
                // gives 127 and x = 639 gives 255.
                const BYTE v = static_cast<BYTE>(x * 255 / (kWidth - 1));
                p[0] = p[1] = p[2] = 255;
                p[3] = v;
            }
        }
    }
    return rgba;
}

// The sample caption: key=value lines; '#' starts a comment. Unknown keys
// and malformed values are reported and skipped.
bool LoadCaption(const std::string& strPath, CDrawText& text)
{
    std::ifstream in(strPath, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        // The file is read in binary mode, so a CRLF ending leaves its '\r' on the line; left
        // there it would become part of the value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // The first '=' splits the line, so a caption text may contain more of them. Spaces are
        // not trimmed, so "face =x" has the key "face " and matches nothing. A line without '=' is
        // passed over with no message.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        const CString wide(value.c_str());
        long a = 0;
        unsigned long b = 0;
        char comma = 0;
        if (key == "text") {
            text.SetString(wide);
        } else if (key == "face") {
            text.SetFontName(wide);
        } else if (key == "height") {
            text.SetSize(std::atoi(value.c_str()), 100);
        } else if (key == "pos" && std::sscanf(value.c_str(), "%ld%c%lu", &a, &comma, &b) == 3) {
            // The parse is part of the branch condition, so a value that doesn't scan falls
            // through to the message at the end. Whichever single character stands between the
            // numbers is accepted.
            text.SetPos(static_cast<LONG>(a), static_cast<LONG>(b));
        } else if (key == "body") {
            text.SetBodyCol(static_cast<DWORD>(std::strtoul(value.c_str(), nullptr, 16)));
        } else if (key == "edge" && std::sscanf(value.c_str(), "%ld,%lx", &a, &b) == 2) {
            // The value is a decimal number, a comma and a hexadecimal colour: "4,FF1838A0" gives
            // a = 4 and b = 0xFF1838A0. The shadow line has the same form.
            text.SetEdgeType(0, static_cast<LONG>(a), 0);
            text.SetEdgeCol(static_cast<DWORD>(b));
        } else if (key == "shadow" && std::sscanf(value.c_str(), "%ld,%lx", &a, &b) == 2) {
            text.SetShadType(0, static_cast<LONG>(a), 0, 0);
            text.SetShadCol(static_cast<DWORD>(b));
        } else {
            std::fprintf(stderr, "kwsample: skipped \"%s\"\n", line.c_str());
        }
    }
    return true;
}

// The frame buffer's 0xAARRGGBB pixels as RGBA bytes.
std::vector<BYTE> ToRgba(const CKWFrameBuffer& fb)
{
    std::vector<BYTE> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
    const DWORD* p = fb.GetBufferDWord();
    for (size_t i = 0; i < static_cast<size_t>(kWidth) * kHeight; ++i) {
        // The casts keep the low byte of each shift: 0x80102030 becomes the bytes 10, 20, 30, 80.
        rgba[i * 4 + 0] = static_cast<BYTE>(p[i] >> 16);
        rgba[i * 4 + 1] = static_cast<BYTE>(p[i] >> 8);
        rgba[i * 4 + 2] = static_cast<BYTE>(p[i]);
        rgba[i * 4 + 3] = static_cast<BYTE>(p[i] >> 24);
    }
    return rgba;
}

// Writes 8-bit RGBA rows from top to bottom. True means that libpng finished and the file also
// closed without error; after a failure a partial file may remain at the path.
bool WritePng(const char* pszPath, const std::vector<BYTE>& rgba)
{
    FILE* fp = std::fopen(pszPath, "wb");
    if (!fp) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool bOk = false;
    // libpng reports an error by jumping back here with a nonzero value, which skips the body and
    // goes on to the clean-up. bOk is set only after the last libpng call in the body, so it is
    // still false after such a jump.
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, fp);
        png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < kHeight; ++y) {
            png_write_row(png, &rgba[static_cast<size_t>(y) * kWidth * 4]);
        }
        png_write_end(png, nullptr);
        bOk = true;
    }
    // Accepts null pointers, so it also serves when one of the two structures could not be
    // created.
    png_destroy_write_struct(&png, &info);
    // fclose comes first in the expression so that the file is closed even when bOk is false; its
    // result matters because buffered data may only reach the disk now.
    return std::fclose(fp) == 0 && bOk;
}

// Packs the RGBA bytes of MakePicture into 0xAARRGGBB pixels, the reverse of ToRgba. Each call
// gives a fresh picture.
CKWFrameBuffer MakeBars()
{
    const std::vector<BYTE> bars = MakePicture();
    CKWFrameBuffer fb(kWidth, kHeight, 1);
    DWORD* p = fb.GetBufferDWord();
    for (size_t i = 0; i < static_cast<size_t>(kWidth) * kHeight; ++i) {
        const BYTE* c = &bars[i * 4];
        p[i] = (DWORD(c[3]) << 24) | (DWORD(c[0]) << 16) | (DWORD(c[1]) << 8) | c[2];
    }
    return fb;
}

// The engine's text block: every character copies the caret character's
// face, fill and decorations as it is typed.
void DrawBlock(CKWFrameBuffer& fb)
{
    CDrawText2 block;
    block.SetAntiScale(16);
    block.SetTextDrawMode(1);
    block.SetBasePos(40, 150);
    block.SetJustified(0);
    // The face, the edge and the shadow must all be set on this character before AddText, or the
    // typed characters would not get them.
    CDrawChar* c = block.GetCaretDrawChar();
    c->SetFontName(u"ＭＳ ゴシック");
    c->SetSize(52);
    CKWFillMap face;
    face.SetGradMap(0, 0, 50, 50);
    face.GradAdd(0xFFFFFFFF, 0);
    face.GradAdd(0xFFFFE040, 60);
    face.GradAdd(0xFFFF8000, 100);
    c->SetBodyFillMap(face);
    CKWEdge edge;
    edge.SetEdge(0, 4, 4, 0);
    CKWFillMap edgeFill(0xFF1838A0);
    edge.SetFillMap(&edgeFill);
    c->DecorateAdd(edge);
    CKWShadow shadow;
    shadow.SetShadow(0, 135, 6, 2, 100);
    CKWFillMap shadowFill(0xA0000000);
    shadow.SetFillMap(&shadowFill);
    c->DecorateAdd(shadow);
    block.AddText(u"台風１５号　関東に接近中\n夜遅くにかけて大雨のおそれ");
    // The ruby is the reading of 台風, the two characters the text begins with.
    block.AddRuby(0, 2, u"たいふう");
    block.SetFitting(1, 0, 560, 0, 0, 50, 0, -4, 0, 0, 0, 0);

    CKWFrameBuffer out;
    // The block is drawn into a buffer of its own. Its size and display area are read only after
    // drawing, and they decide how much is copied over the bars and where.
    block.DrawFrame(&out);
    const CBox d = block.GetDispEria();
    fb.FbCopy(&out, 0, 0, LONG(out.GetWidth()), LONG(out.GetHeight()), d.x, d.y, 1);
}

} // namespace

// Exits with 2 for wrong usage, 1 when the caption can't be read or a picture can't be written,
// and 0 otherwise. The first picture is written before the second is begun, so a failure with the
// second leaves the first in place.
int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: kwsample <dataDir> <out.png> [<block.png>]\n");
        return 2;
    }
    // A missing font set is reported but doesn't end the run.
    if (!KwFontSetup(argv[1])) {
        std::fprintf(stderr, "kwsample: no font set under %s/fonts\n", argv[1]);
    }
    CKWFrameBuffer fb = MakeBars();
    CDrawText text;
    const std::string strCaption = std::string(argv[1]) + "/sample/caption.txt";
    if (!LoadCaption(strCaption, text)) {
        std::fprintf(stderr, "kwsample: cannot read %s\n", strCaption.c_str());
        return 1;
    }
    text.DrawFrame(nullptr, &fb);
    if (!WritePng(argv[2], ToRgba(fb))) {
        std::fprintf(stderr, "kwsample: cannot write %s\n", argv[2]);
        return 1;
    }
    if (argc == 4) {
        // Starts from new bars, so the first caption doesn't show through in the second picture.
        CKWFrameBuffer block = MakeBars();
        DrawBlock(block);
        if (!WritePng(argv[3], ToRgba(block))) {
            std::fprintf(stderr, "kwsample: cannot write %s\n", argv[3]);
            return 1;
        }
    }
    return 0;
}
