#pragma once
// A process's command line as one text, the way other programs hand it on:
// the argument vector joined with the Windows quoting rules, and split
// again by the same rules. Programs here always start others from an
// argument vector; the text form exists only where a command line is
// stored or passed as one value (a second start's hand-over).

#include <vector>

#include "platform/CString.h"

// Joins the arguments: one with a blank, a tab or a double quote, or an
// empty one, is put in double quotes; inner quotes become \" and the
// backslashes before a quote or the closing quote are doubled. The first
// (the program) is only put in quotes, as it is read back without escapes.
CString KwQuoteCommandLine(const std::vector<CString>& args);
// One later argument quoted by the same rules, for a line whose program
// part is written otherwise.
CString KwQuoteArgument(const CString& strArgument);

// Splits a command line as the shell does: the first argument (the
// program) ends at the next quote when it starts with one, else at a
// blank; later arguments follow the backslash and quote rules, "" inside
// quotes giving one quote.
std::vector<CString> KwSplitCommandLine(const CString& strCommandLine);

// The command line this process was started with, joined from the
// argument vector the program stored at start.
void KwSetProcessArguments(int argc, char** argv);
CString KwGetCommandLine();

// The command line as the tools that take one comma-separated line read
// it: the program path as one CSV field (in double quotes, inner quotes
// doubled, when it holds a comma or a double quote), the first argument
// directly after it, and each later argument after one blank. The caller
// starts its line with a comma, so the fields follow the path.
CString KwJoinCommaCommandLine(const std::vector<CString>& args);
CString KwGetCommaCommandLine();
const std::vector<CString>& KwGetProcessArguments();
