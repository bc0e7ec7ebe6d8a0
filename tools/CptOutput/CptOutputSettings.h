#pragma once
// The run settings of one output: read from the command line (or the
// operator's input dialog) and handed to the dialogs by value. The field
// names are those under which the settings are logged.

#include "platform/CString.h"
#include "platform/WinTypes.h"

struct CCptOutputSettings {
    int window = 0;          // 0 operator mode, else unattended
    int mode = 0;            // 0 files or movie, 1 preview, 2 frame count
    CString src;             // the caption's event record (".dat")
    CString dst;             // the output path as given, cleaned in place
    CString outputFolder;
    CString outputFName;
    int outputDigit = 0;
    int outputStart = 0;
    CString outputExt = u".TGA";
    int fileMode = 0;
    DWORD fileColor = 0;
    int formatMode = 0;
    int sizeMode = 0;        // the command line's field; after parsing the pixel flag
    int sizeAspect = 0;
    int widthScale = 0;
    int heightScale = 0;
    int optTotal = 0;
    int optTopBlank = 0;
    int optBottomBlank = 0;
    int optWait = 0;
    CString timeCode;
    int nHour = 0, nMinute = 0, nSecond = 0, nFrame = 0;
    int MXFQuality = 0;
    CString MXFAudio1, MXFAudio2, MXFAudio3, MXFAudio4;   // the output file's four audio tracks
    int nOutputFileNameRules = 0;
    int EnableStopFrame = 1;
    int ArgMode = 0;

    // Track i (0 to 3), for the places that take the four in turn.
    CString& MXFAudio(int i)
    {
        CString* const tracks[4] = {&MXFAudio1, &MXFAudio2, &MXFAudio3, &MXFAudio4};
        return *tracks[i & 3];
    }
    const CString& MXFAudio(int i) const { return const_cast<CCptOutputSettings&>(*this).MXFAudio(i); }
};

// What the operator's input dialog shows and gives back: the settings in
// the dialog's own terms (choice entries rather than numbers).
struct CCptOutputInputValues {
    int mode = 0;
    CString src;
    CString outputFolder;
    CString outputFName;
    int nDigitChoice = 2;    // entries 0..5: 3..8 digits
    int outputStart = 0;
    int nExtChoice = 0;      // ".tga" ".jpg" ".bmp" ".avi" ".mov" ".gvhq" ".mxf"
    int fileMode = 0;
    DWORD fileColor = 0;
    int formatMode = 0;
    int nSizeRadio = 0;      // 0 percent, 1 pixels
    int nNameRule = 0;
    int optTotal = 0;
    int optTopBlank = 0;
    int optBottomBlank = 0;
    int optWait = 0;
    int nWidthChoice = 0;    // percent mode: entry k is 100 - 10k percent, -1 none
    int nHeightChoice = 0;
    int nWidthPixel = 0;     // pixel mode
    int nHeightPixel = 0;
    int bAspect = 0;
};
