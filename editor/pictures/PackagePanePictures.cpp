// The package pane's pictures: the folder that stands for a folder or a
// package in its rows, 64 by 48, and the buttons with their dimmed twins,
// 16 by 16: up one folder, open a folder, open an entry and open it over
// the caption.

#include "PictureKit.h"

#include <iterator>

namespace {

// A folder with its tab, in the accent ink so it reads on the rows' grey.
void DrawFolder(cairo_t* cr, const CInks& k)
{
    Polygon(cr, {4, 8, 24, 8, 30, 14, 60, 14, 60, 44, 4, 44});
    Fill(cr, k.accent);
    cairo_rectangle(cr, 4, 18, 56, 26);
    Fill(cr, k.fore);
}

void DrawUp(cairo_t* cr, const CInks& k)
{
    Polygon(cr, {8, 2, 14, 8, 10, 8, 10, 14, 6, 14, 6, 8, 2, 8});
    Fill(cr, k.fore);
}

void DrawOpenFolder(cairo_t* cr, const CInks& k)
{
    Polygon(cr, {1, 3, 6, 3, 8, 5, 14, 5, 14, 13, 1, 13});
    Fill(cr, k.fore);
    Polygon(cr, {3, 8, 15, 8, 13, 13, 1, 13});
    Fill(cr, k.accent);
}

void DrawOpenEntry(cairo_t* cr, const CInks& k)
{
    cairo_rectangle(cr, 3.5, 1.5, 9, 13);
    Stroke(cr, k.fore, 1);
    Line(cr, 5, 5, 11, 5, k.accent, 1);
    Line(cr, 5, 8, 11, 8, k.accent, 1);
}

void DrawOpenOverlaid(cairo_t* cr, const CInks& k)
{
    cairo_rectangle(cr, 1.5, 1.5, 9, 10);
    Stroke(cr, k.fore, 1);
    cairo_rectangle(cr, 5, 5, 10, 10);
    Fill(cr, k.accent);
}

constexpr int W = 16;

#define KW_PACKAGE_PAIR(id, fn) {id, W, W, fn, &s_normal, false}, {id + 1, W, W, fn, &s_disabled, false}

const CPicture s_packagePanePictures[] = {
    {20737, 64, 48, DrawFolder, &s_normal, false},
    KW_PACKAGE_PAIR(21461, DrawUp),
    KW_PACKAGE_PAIR(21449, DrawOpenFolder),
    KW_PACKAGE_PAIR(21451, DrawOpenEntry),
    KW_PACKAGE_PAIR(21453, DrawOpenOverlaid),
};

#undef KW_PACKAGE_PAIR

} // namespace

const CPicture* PackagePanePictures(size_t* pnCount)
{
    *pnCount = std::size(s_packagePanePictures);
    return s_packagePanePictures;
}
