#pragma once
// The safe-area rectangle as the safety settings dialog edits it: four
// margins and two guide lines in percent of the picture. Every change keeps
// left + right and top + bottom within 100 with no margin below 0, so the
// canvas never draws a frame turned inside out. No window code: the dialog
// passes the typed numbers in and rewrites the boxes the answer names.

class CSafetySettingRules {
public:
    // Indices of m_dValue, in the order the caption stores them.
    enum { Left, Top, Right, Bottom, VerticalLine, HorizontalLine, ValueCount };
    // The dialog's nine boxes.
    enum Box { BoxOverall, BoxWidth, BoxHeight, BoxLeft, BoxRight, BoxTop, BoxBottom, BoxVertical, BoxHorizontal,
               BoxCount };
    static constexpr unsigned Bit(Box b) { return 1u << b; }
    // In an answer: the overall box is emptied, whatever the margins are.
    static constexpr unsigned s_nEmptyOverall = 1u << BoxCount;

    double m_dValue[ValueCount] = {};

    // The leading decimal number of a box's text ("12.5%" is 12.5); an
    // empty or non-numeric text reads 0.
    static double ReadNumber(const char16_t* psz);

    // 100 − 2 × left when all four margins are equal; false (an empty box)
    // otherwise.
    bool Overall(double* pValue) const;
    double Width() const { return 100 - m_dValue[Left] - m_dValue[Right]; }
    double Height() const { return 100 - m_dValue[Top] - m_dValue[Bottom]; }
    // What the box shows: false for an empty box.
    bool BoxValue(Box b, double* pValue) const;

    // The box's text changed to psz: the members follow, and the answer
    // names the boxes to rewrite from BoxValue.
    unsigned OnChange(Box b, const char16_t* psz);

private:
    unsigned OnOverall(const char16_t* psz);
    // A derived size: the pair of margins moves half and half.
    unsigned OnSize(Box b, double a, int nLow, int nHigh);
    // A margin: only the opposite one moves, and only when the pair would
    // pass 100.
    unsigned OnMargin(Box b, double a, int nOwn, int nOther, Box bOther, Box bSize);
};
