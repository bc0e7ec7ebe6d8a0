#pragma once
// The editor's hourly trace log: each line "@ST@ yyyy/mm/dd hh:mm:ss:mmm
// text@ED@" with CR LF, appended as CP932 bytes to
// "<program folder>/MELOG/ME_yyyymmddhh.log", the hour taken from the same
// local time as the stamp. The log is switched on by making the MELOG
// folder beside the program: it is never created here, and a line that
// cannot be written is dropped without a word. Files are never truncated.

// printf-style over UTF-16; the text is cut to 102,399 units.
void WriteMELog(const char16_t* pszFormat, ...);

// The main dialog's lines: at its start an empty line, 73 asterisks and
// "CLumora3DMotionEditorDlg::OnInitDialog start"; at the end of its
// start-up "CLumora3DMotionEditorDlg::OnInitDialog() end".
void WriteMELogDialogStart();
void WriteMELogDialogReady();

// Tests: the folder that stands for the program's (null: the program's own).
void SetMELogProgramFolderForTest(const char16_t* pszFolder);
