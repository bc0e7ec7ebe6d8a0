#pragma once
// The order in which the still plug-in sorts a folder's images, as file
// browsers show them ("img2" before "img10"):
//
// - a run of ASCII digits compares with a run of digits by its value,
//   however long (no overflow); equal values put the run with fewer
//   leading zeros first ("a1" < "a01");
// - every other code unit compares by its value, ASCII letters without
//   regard to case ("B" after "a"); a digit run compares with a
//   non-digit by its first code unit;
// - a text that is a prefix of another comes first.
//
// Texts equal by these rules compare by their code units, so the order is
// total and a sort gives the same list on every run.

// Negative, 0 or positive, as strcmp.
int Ren2CompareLogical(const char16_t* psz1, const char16_t* psz2);
