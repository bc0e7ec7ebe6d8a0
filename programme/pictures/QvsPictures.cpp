// Draws the programme library's pictures and writes them as PNG files:
//   qvspictures <resource folder> <skin folder>
// writes the skin pictures of the engine's table into <skin folder> under
// their own names, and the strip of tree and list pictures (resource
// 12031: sixteen 18 x 18 pictures on the mask colour RGB(0, 128, 128))
// the three drag cursors (resources "CURSOR" 12022 to 12024: 32 x 32 with
// transparency) and the four progress clips (resources "AVI" 12027 to 12030) into
// <resource folder> with the resource list that compiles them in.
// Keyed pictures are drawn without smoothing on their key colour, so no
// edge pixel lies between the key and the drawing: the "_02" picture of a
// pair is a button's first (pressed or checked) picture, keyed 0xC87800,
// the "_01" picture its second, keyed 0x141414.

#include "programme/data/QvsSkinNames.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

struct CRgb {
    double r, g, b;
};
CRgb Rgb(int r, int g, int b) { return CRgb{r / 255.0, g / 255.0, b / 255.0}; }

const CRgb s_keyFirst = Rgb(0, 120, 200);    // COLORREF 0xC87800
const CRgb s_keySecond = Rgb(20, 20, 20);    // COLORREF 0x141414
const CRgb s_mask = Rgb(0, 128, 128);
const CRgb s_light = Rgb(235, 235, 235);
const CRgb s_dim = Rgb(150, 150, 150);
const CRgb s_accent = Rgb(75, 170, 225);

void SetColour(cairo_t* cr, const CRgb& c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }
void Rect(cairo_t* cr, double x, double y, double w, double h, const CRgb& c)
{
    cairo_rectangle(cr, x, y, w, h);
    SetColour(cr, c);
    cairo_fill(cr);
}
void Frame(cairo_t* cr, double x, double y, double w, double h, const CRgb& c)
{
    cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
    SetColour(cr, c);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}
void Poly(cairo_t* cr, std::initializer_list<double> xy, const CRgb& c)
{
    const double* p = xy.begin();
    cairo_move_to(cr, p[0], p[1]);
    for (size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr, p[i], p[i + 1]);
    cairo_close_path(cr);
    SetColour(cr, c);
    cairo_fill(cr);
}
void Stroke(cairo_t* cr, std::initializer_list<double> xy, const CRgb& c, double dWidth)
{
    const double* p = xy.begin();
    cairo_move_to(cr, p[0], p[1]);
    for (size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr, p[i], p[i + 1]);
    SetColour(cr, c);
    cairo_set_line_width(cr, dWidth);
    cairo_stroke(cr);
}

std::string Utf8(const char16_t* psz)
{
    std::string s;
    for (; *psz; ++psz) {
        const unsigned c = *psz;
        if (c < 0x80) {
            s += static_cast<char>(c);
        } else if (c < 0x800) {
            s += static_cast<char>(0xC0 | (c >> 6));
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            s += static_cast<char>(0xE0 | (c >> 12));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return s;
}

// A picture: its size, whether it is keyed (opaque on its key, no
// smoothing) or has its own transparency, and its drawing.
struct CSkin {
    int nWidth, nHeight;
    bool bFirst;                // keyed as a button's first picture
    bool bAlpha;                // transparent background instead of a key
    void (*pfnDraw)(cairo_t*, bool bFirst);
};

void DrawCheck(cairo_t* cr, bool bOn)
{
    Rect(cr, 2, 2, 12, 12, Rgb(60, 60, 60));
    Frame(cr, 2, 2, 12, 12, s_dim);
    if (bOn) Stroke(cr, {4.5, 8, 7, 11, 12, 4.5}, s_light, 2);
}
void DrawSquareCheck(cairo_t* cr, bool bOn)
{
    Rect(cr, 1, 1, 14, 14, bOn ? s_accent : Rgb(70, 70, 70));
    Frame(cr, 1, 1, 14, 14, s_light);
    if (bOn) Rect(cr, 5, 5, 6, 6, s_light);
}
void DrawOpen(cairo_t* cr, bool bFirst)
{
    const CRgb c = bFirst ? s_light : Rgb(225, 190, 90);
    Poly(cr, {2, 5, 8, 5, 10, 7, 17, 7, 17, 16, 2, 16}, c);
    Poly(cr, {5, 10, 19, 10, 16, 17, 2, 17}, bFirst ? s_accent : Rgb(245, 215, 120));
}
void DrawDropDown(cairo_t* cr, bool bFirst) { Poly(cr, {3, 6, 13, 6, 8, 11}, bFirst ? s_light : s_dim); }
void DrawCalendar(cairo_t* cr, bool bFirst)
{
    Rect(cr, 3, 4, 14, 13, s_light);
    Rect(cr, 3, 4, 14, 3, bFirst ? s_accent : Rgb(200, 70, 70));
    for (int y = 9; y <= 14; y += 3)
        for (int x = 5; x <= 14; x += 3) Rect(cr, x, y, 2, 2, Rgb(60, 60, 60));
}
void Arrow(cairo_t* cr, bool bFirst, bool bLeft, bool bDouble)
{
    const CRgb c = bFirst ? s_accent : s_light;
    const auto one = [&](double x) {
        if (bLeft) Poly(cr, {x + 6, 4, x + 6, 16, x, 10}, c);
        else Poly(cr, {x, 4, x, 16, x + 6, 10}, c);
    };
    if (bDouble) {
        one(bLeft ? 4 : 4);
        one(bLeft ? 10 : 10);
    } else {
        one(7);
    }
}
void DrawLeft(cairo_t* cr, bool b) { Arrow(cr, b, true, false); }
void DrawLeft2(cairo_t* cr, bool b) { Arrow(cr, b, true, true); }
void DrawRight(cairo_t* cr, bool b) { Arrow(cr, b, false, false); }
void DrawRight2(cairo_t* cr, bool b) { Arrow(cr, b, false, true); }
void DrawEnded(cairo_t* cr, bool)
{
    cairo_arc(cr, 8, 8, 6.5, 0, 2 * M_PI);
    SetColour(cr, Rgb(128, 128, 128));
    cairo_fill(cr);
    Stroke(cr, {4.5, 8, 11.5, 8}, s_light, 2);
}

const CSkin s_skins[19] = {
    {16, 16, false, false, DrawCheck},       {16, 16, true, false, DrawCheck},
    {16, 16, false, false, DrawSquareCheck}, {16, 16, true, false, DrawSquareCheck},
    {20, 20, true, false, DrawOpen},         {20, 20, false, false, DrawOpen},
    {16, 16, true, false, DrawDropDown},     {16, 16, false, false, DrawDropDown},
    {20, 20, true, false, DrawCalendar},     {20, 20, false, false, DrawCalendar},
    {20, 20, true, false, DrawLeft},         {20, 20, false, false, DrawLeft},
    {20, 20, true, false, DrawLeft2},        {20, 20, false, false, DrawLeft2},
    {20, 20, true, false, DrawRight},        {20, 20, false, false, DrawRight},
    {20, 20, true, false, DrawRight2},       {20, 20, false, false, DrawRight2},
    {16, 16, false, true, DrawEnded},
};

// A line's badge: its name on a plate, lit (_01) for a line the programme
// is set up for and dim (_02) for one it is not, as the list shows them.
void DrawLine(cairo_t* cr, const char* pszLine, bool bLit)
{
    cairo_rectangle(cr, 0.5, 0.5, 29, 15);
    SetColour(cr, bLit ? Rgb(40, 150, 60) : Rgb(70, 70, 70));
    cairo_fill_preserve(cr);
    SetColour(cr, bLit ? s_light : s_dim);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 10);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, pszLine, &ext);
    cairo_move_to(cr, 15 - ext.width / 2 - ext.x_bearing, 8 - ext.height / 2 - ext.y_bearing);
    SetColour(cr, bLit ? Rgb(255, 255, 255) : s_dim);
    cairo_show_text(cr, pszLine);
}

bool Write(cairo_surface_t* s, const std::string& strPath)
{
    cairo_surface_flush(s);
    return cairo_surface_write_to_png(s, strPath.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool WriteSkin(const CSkin& skin, const std::string& strPath)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, skin.nWidth, skin.nHeight);
    cairo_t* cr = cairo_create(s);
    if (!skin.bAlpha) {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        Rect(cr, 0, 0, skin.nWidth, skin.nHeight, skin.bFirst ? s_keyFirst : s_keySecond);
    }
    skin.pfnDraw(cr, skin.bFirst);
    cairo_destroy(cr);
    const bool bOk = Write(s, strPath);
    cairo_surface_destroy(s);
    return bOk;
}

bool WriteLine(const char* pszLine, bool bLit, const std::string& strPath)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 30, 16);
    cairo_t* cr = cairo_create(s);
    DrawLine(cr, pszLine, bLit);
    cairo_destroy(cr);
    const bool bOk = Write(s, strPath);
    cairo_surface_destroy(s);
    return bOk;
}

// The strip's pictures, 18 x 18 each: drive roots 0 to 4, programme
// folder 5 and 6 (selected), broadcast folder 7 and 8, sub-folder 9, two
// documents 10 and 11, linked broadcast 12 and 13, missing programme 14,
// and a spare 15.
void Folder(cairo_t* cr, double x, const CRgb& c, bool bOpen)
{
    Poly(cr, {x + 1, 4, x + 7, 4, x + 9, 6, x + 17, 6, x + 17, 16, x + 1, 16}, c);
    if (bOpen) Poly(cr, {x + 4, 9, x + 18, 9, x + 15, 16, x + 1, 16}, s_light);
}
void Drive(cairo_t* cr, double x, const CRgb& c)
{
    Rect(cr, x + 1, 6, 16, 8, c);
    Rect(cr, x + 13, 9, 2, 2, Rgb(80, 220, 80));
}
void DrawStrip(cairo_t* cr)
{
    const double s = 18;
    Drive(cr, 0 * s, Rgb(180, 180, 180));
    Rect(cr, 1 * s + 3, 2, 12, 14, Rgb(60, 60, 160));
    Rect(cr, 1 * s + 6, 2, 6, 5, Rgb(200, 200, 200));
    Drive(cr, 2 * s, Rgb(150, 150, 200));
    cairo_arc(cr, 3 * s + 9, 9, 7, 0, 2 * M_PI);
    SetColour(cr, Rgb(200, 200, 210));
    cairo_fill(cr);
    cairo_arc(cr, 3 * s + 9, 9, 2, 0, 2 * M_PI);
    SetColour(cr, Rgb(60, 60, 60));
    cairo_fill(cr);
    Drive(cr, 4 * s, Rgb(120, 170, 120));
    Rect(cr, 4 * s + 8, 14, 2, 4, Rgb(200, 200, 200));
    Folder(cr, 5 * s, Rgb(225, 190, 90), false);
    Folder(cr, 6 * s, Rgb(225, 190, 90), true);
    Folder(cr, 7 * s, Rgb(90, 160, 225), false);
    Folder(cr, 8 * s, Rgb(90, 160, 225), true);
    Folder(cr, 9 * s, Rgb(170, 170, 170), false);
    Rect(cr, 10 * s + 4, 2, 10, 14, s_light);
    Rect(cr, 11 * s + 4, 2, 10, 14, Rgb(200, 220, 255));
    Folder(cr, 12 * s, Rgb(160, 90, 200), false);
    Folder(cr, 13 * s, Rgb(160, 90, 200), true);
    Folder(cr, 14 * s, Rgb(170, 170, 170), false);
    Stroke(cr, {14 * s + 5, 7, 14 * s + 13, 15}, Rgb(220, 40, 40), 2);
    Stroke(cr, {14 * s + 13, 7, 14 * s + 5, 15}, Rgb(220, 40, 40), 2);
}

// The drag cursors of the playlist window: 12022 a circle with a slash (no
// drop, hot spot in the middle), 12023 the plain arrow, 12024 the arrow
// carrying a folder (hot spots at the tip).
void Arrow(cairo_t* cr)
{
    const std::initializer_list<double> tip = {1, 1, 1, 20, 6, 15, 10, 23, 13, 22, 9, 14, 15, 14};
    Poly(cr, tip, Rgb(255, 255, 255));
    const double inner[] = {2.5, 3.5, 2.5, 17, 6.3, 13.2, 10.5, 21, 11.5, 20.5, 7.4, 12.8, 12.2, 12.8};
    cairo_move_to(cr, inner[0], inner[1]);
    for (size_t i = 2; i < std::size(inner); i += 2) cairo_line_to(cr, inner[i], inner[i + 1]);
    cairo_close_path(cr);
    SetColour(cr, Rgb(0, 0, 0));
    cairo_fill(cr);
}

bool WriteCursor(int nId, const std::string& strPath)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
    cairo_t* cr = cairo_create(s);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    if (nId == 12022) {
        for (const auto& pass : {std::make_pair(Rgb(255, 255, 255), 6.0), std::make_pair(Rgb(200, 30, 30), 3.0)}) {
            SetColour(cr, pass.first);
            cairo_set_line_width(cr, pass.second);
            cairo_arc(cr, 16, 16, 11, 0, 2 * M_PI);
            cairo_stroke(cr);
            cairo_move_to(cr, 8.2, 8.2);
            cairo_line_to(cr, 23.8, 23.8);
            cairo_stroke(cr);
        }
    } else {
        Arrow(cr);
        if (nId == 12024) {
            Rect(cr, 14, 18, 16, 12, Rgb(40, 40, 40));
            Rect(cr, 15, 19, 6, 2, Rgb(225, 190, 90));
            Rect(cr, 15, 21, 14, 8, Rgb(225, 190, 90));
        }
    }
    cairo_destroy(cr);
    const bool bOk = Write(s, strPath);
    cairo_surface_destroy(s);
    return bOk;
}

bool WriteStrip(const std::string& strPath)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 16 * 18, 18);
    cairo_t* cr = cairo_create(s);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    Rect(cr, 0, 0, 16 * 18, 18, s_mask);
    DrawStrip(cr);
    cairo_destroy(cr);
    const bool bOk = Write(s, strPath);
    cairo_surface_destroy(s);
    return bOk;
}

// The progress clips (resources "AVI" 12027 to 12030), in the platform's
// clip form: "KWAN", frame width, height, count and milliseconds per frame
// as little-endian 16-bit words, then the PNG strip of the frames side by
// side. 12027 a playlist growing line by line, 12028 a sheet flying from
// folder to folder, 12029 a sheet flying into the bin, 12030 a sheet
// searched by a lens.
constexpr int kClipWidth = 272, kClipHeight = 60, kClipFrames = 12, kClipInterval = 100;

void ClipFolder(cairo_t* cr, double x, double y)
{
    Poly(cr, {x, y, x + 14, y, x + 18, y + 5, x + 40, y + 5, x + 40, y + 32, x, y + 32}, Rgb(225, 190, 90));
    Poly(cr, {x + 4, y + 12, x + 44, y + 12, x + 40, y + 32, x, y + 32}, Rgb(240, 210, 120));
}
void ClipSheet(cairo_t* cr, double x, double y)
{
    Rect(cr, x, y, 16, 20, Rgb(250, 250, 250));
    Frame(cr, x, y, 16, 20, Rgb(120, 120, 120));
    for (int i = 0; i < 3; ++i) Rect(cr, x + 3, y + 5 + 4 * i, 10, 1, Rgb(140, 140, 200));
}
void ClipBin(cairo_t* cr, double x, double y)
{
    Poly(cr, {x, y, x + 32, y, x + 28, y + 34, x + 4, y + 34}, Rgb(150, 160, 170));
    Rect(cr, x - 3, y - 4, 38, 4, Rgb(110, 120, 130));
    for (int i = 0; i < 3; ++i) Rect(cr, x + 8 + 7 * i, y + 6, 2, 24, Rgb(110, 120, 130));
}
// The sheet's place on an arc from (x0, y0) to (x1, y1) at t in 0..1.
void ArcPoint(double t, double x0, double y0, double x1, double y1, double& x, double& y)
{
    x = x0 + (x1 - x0) * t;
    y = y0 + (y1 - y0) * t - 24 * std::sin(M_PI * t);
}
void DrawClipFrame(cairo_t* cr, int nClip, int nFrame)
{
    const double t = nFrame / double(kClipFrames - 1);
    double x = 0, y = 0;
    switch (nClip) {
    case 12027: {
        Rect(cr, 100, 6, 72, 50, Rgb(250, 250, 250));
        Frame(cr, 100, 6, 72, 50, Rgb(120, 120, 120));
        for (int i = 0; i <= nFrame * 8 / kClipFrames; ++i) Rect(cr, 106, 10 + 5 * i, 60, 3, Rgb(90, 160, 225));
        break;
    }
    case 12028:
        ClipFolder(cr, 20, 22);
        ClipFolder(cr, 208, 22);
        ArcPoint(t, 34, 26, 222, 26, x, y);
        ClipSheet(cr, x, y);
        break;
    case 12029:
        ClipFolder(cr, 20, 22);
        ClipBin(cr, 214, 22);
        ArcPoint(t, 34, 26, 222, 20, x, y);
        ClipSheet(cr, x, y);
        break;
    default: {
        ClipSheet(cr, 128, 20);
        const double a = 2 * M_PI * t;
        cairo_arc(cr, 136 + 18 * std::cos(a), 30 + 10 * std::sin(a), 9, 0, 2 * M_PI);
        SetColour(cr, Rgb(60, 60, 60));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        break;
    }
    }
}

cairo_status_t AppendBytes(void* pBytes, const unsigned char* pData, unsigned int cb)
{
    static_cast<std::string*>(pBytes)->append(reinterpret_cast<const char*>(pData), cb);
    return CAIRO_STATUS_SUCCESS;
}

bool WriteClip(int nClip, const std::string& strPath)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kClipWidth * kClipFrames, kClipHeight);
    cairo_t* cr = cairo_create(s);
    for (int i = 0; i < kClipFrames; ++i) {
        cairo_save(cr);
        cairo_rectangle(cr, i * kClipWidth, 0, kClipWidth, kClipHeight);
        cairo_clip(cr);
        cairo_translate(cr, i * kClipWidth, 0);
        DrawClipFrame(cr, nClip, i);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(s);
    std::string strBytes = "KWAN";
    for (int n : {kClipWidth, kClipHeight, kClipFrames, kClipInterval}) {
        strBytes += static_cast<char>(n & 0xFF);
        strBytes += static_cast<char>(n >> 8);
    }
    const bool bPng = cairo_surface_write_to_png_stream(s, &AppendBytes, &strBytes) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    std::ofstream out(strPath, std::ios::binary);
    out << strBytes;
    return bPng && static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: qvspictures <resource folder> <skin folder>\n");
        return 2;
    }
    const std::string strResources = argv[1], strSkins = argv[2];
    for (int i = 0; i < 19; ++i) {
        const std::string strPath = strSkins + "/" + Utf8(s_skinFileNames[i]);
        if (!WriteSkin(s_skins[i], strPath)) {
            std::fprintf(stderr, "qvspictures: cannot write %s\n", strPath.c_str());
            return 1;
        }
    }
    static const char* const s_lines[8] = {"T1A", "T1B", "T2A", "T2B", "T3A", "T3B", "T4A", "T4B"};
    for (const char* pszLine : s_lines) {
        for (int j = 0; j < 2; ++j) {
            const std::string strPath =
                strSkins + "/" + Utf8(s_skinLinePrefix) + pszLine + (j == 0 ? "_01.png" : "_02.png");
            if (!WriteLine(pszLine, j == 0, strPath)) {
                std::fprintf(stderr, "qvspictures: cannot write %s\n", strPath.c_str());
                return 1;
            }
        }
    }
    if (!WriteStrip(strResources + "/12031.png")) {
        std::fprintf(stderr, "qvspictures: cannot write %s/12031.png\n", strResources.c_str());
        return 1;
    }
    for (int nCursor = 12022; nCursor <= 12024; ++nCursor) {
        const std::string strPath = strResources + "/" + std::to_string(nCursor) + ".png";
        if (!WriteCursor(nCursor, strPath)) {
            std::fprintf(stderr, "qvspictures: cannot write %s\n", strPath.c_str());
            return 1;
        }
    }
    for (int nClip = 12027; nClip <= 12030; ++nClip) {
        const std::string strPath = strResources + "/" + std::to_string(nClip) + ".clip";
        if (!WriteClip(nClip, strPath)) {
            std::fprintf(stderr, "qvspictures: cannot write %s\n", strPath.c_str());
            return 1;
        }
    }
    std::ofstream list(strResources + "/qvspictures.qrc");
    list << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/BITMAP\">\n"
            "  <file alias=\"12031\">12031.png</file>\n</qresource>\n<qresource prefix=\"/AVI\">\n";
    for (int nClip = 12027; nClip <= 12030; ++nClip)
        list << "  <file alias=\"" << nClip << "\">" << nClip << ".clip</file>\n";
    list << "</qresource>\n<qresource prefix=\"/CURSOR\">\n";
    for (int nCursor = 12022; nCursor <= 12024; ++nCursor)
        list << "  <file alias=\"" << nCursor << "\">" << nCursor << ".png</file>\n";
    list << "</qresource>\n</RCC>\n";
    return list ? 0 : 1;
}
