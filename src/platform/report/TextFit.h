#pragma once

#include <QString>

class QFontMetricsF;

// What of a one-line text shows in a box of fixed width: the characters that fit whole, kept
// from the side the text is aligned to, as a banded engine clips its fixed-size texts. Each
// device measures with its own font metrics, so a text that fits the PDF's resolution is cut
// again where the screen's rounder advances make it wider.
class TextFit
{
public:
    // A text fits when its advance exceeds the room by no more than this (rounding of the
    // millimetre box into pixels).
    static constexpr double Tolerance = 1e-6;
    // room is in the metrics' own units (pixels of the device they measure for). When the text
    // fits whole and width is given, *width is its advance; a text cut to fit leaves it -1.
    static QString fit(const QString& text, const QFontMetricsF& metrics, double room, int alignment, double* width = nullptr);
};
