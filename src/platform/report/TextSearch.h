#pragma once

#include "ReportPage.h"

#include <QRectF>
#include <QString>
#include <vector>

// Where a text was found: a page, one of its texts and the characters in it. Also a place to
// search from: item -1 stands before the page's first text.
struct TextMatch
{
    int page = -1; // index in the page list; -1: before the first page
    int item = -1;
    int start = -1;
    int length = 0;

    bool isValid() const { return page >= 0 && item >= 0; }
    bool operator<(const TextMatch& other) const;
    bool operator==(const TextMatch& other) const;
};

// The characters of a match that one text item holds.
struct TextPiece
{
    int item = -1;
    int start = 0;
    int length = 0;
};

// Finds a text in the texts of produced pages, ignoring letter case. The lines of a text wrapped
// at its box's edge are searched as the one text they are, so a code cut by the wrap is found:
// its match starts in one line and goes on in the next.
class TextSearch
{
public:
    // The first match after a place, among the pages [0, pageCount); invalid when there is none.
    static TextMatch findNext(const std::vector<ReportPage>& pages, const QString& text, const TextMatch& after);
    // The last match before a place (a place with page = pages.size() stands after them all).
    static TextMatch findPrevious(const std::vector<ReportPage>& pages, const QString& text, const TextMatch& before);
    // The part of a text item that the match covers, in millimetres on its page.
    static QRectF matchRect(const DisplayItem& item, int start, int length);
    // The items a match covers on its page, each with its characters: one for a match within a
    // line, more for one that goes on into the next lines of a wrapped text.
    static std::vector<TextPiece> pieces(const ReportPage& page, const TextMatch& match);
};
