#pragma once
// The numbered-image output's arguments: the comma-separated command line
// another program hands over, the output path's parts, the checks of an
// unattended run and the translation to and from the operator's input
// dialog.
//
// The line is outside input. Every field is taken within the line (a
// missing one is empty), numbers stop at their first non-digit and are
// held at the int range rather than wrapping, and the paths are only ever
// used as the operator's own file paths, never handed to a shell.

#include "platform/CString.h"
#include "tools/CptOutput/CptOutputSettings.h"

// Fields 1 to 20 of the whole command line (field 0 is the program path),
// laid out by nArgMode: 0 ends in optWait, the time code, the quality and
// four audio files; any other value in the quality and four audio files,
// with optWait 0 and no time code.
void ReadCommandLineFields(const CString& strLine, int nArgMode, CCptOutputSettings& settings);

// The colour field: white space, one optional "X" or "x", then base 16
// (a "0x" prefix taken too).
DWORD ReadColorField(const CString& strField);

// The output path with the characters a file name cannot hold in the
// folder and the name replaced by their full-width forms; the drive, the
// folder's separators and the extension stay.
CString CleanOutputPath(const CString& strDst);

// The output path's folder (with its separator), name, number of digits,
// first number and extension, by the output-file name rule (0: number
// after the name, else before it).
void ParseOutputPath(const CString& strDst, int nRule, CString& strFolder, CString& strName, int& nDigit,
                     int& nStart, CString& strExt);

// The size flags from the command line's size field (percent sizes of 0
// or less become 100) and the time code's four numbers.
void DeriveSizeAndTimeCode(CCptOutputSettings& settings);

// The checks of an unattended run; false means exit 7.
bool IsValidArguments(const CCptOutputSettings& settings);

// The input dialog's values for the settings (a pixel size of 0 or less
// becomes 1920 x 1080 first) and the settings from the dialog after OK.
CCptOutputInputValues ToInputValues(CCptOutputSettings& settings);
void FromInputValues(const CCptOutputInputValues& values, CCptOutputSettings& settings);
