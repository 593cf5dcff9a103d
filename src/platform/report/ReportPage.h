#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <vector>

// One thing drawn on a page, in millimetres from the page's top-left corner.
struct DisplayItem
{
    enum class Kind { Text, Rectangle, Line };

    // The resolution at which texts are measured when a page is made: the PDF output's.
    static constexpr double MeasureDpi = 1200.0;

    Kind kind = Kind::Text;
    QString element;  // the name of the element that produced it
    QRectF rect;      // a line runs from rect.topLeft() to rect.bottomRight()
    QString text;
    QString fontFamily;
    double fontPoints = 10;
    bool bold = false;
    int alignment = 0; // Qt::Alignment flags
    QColor fill;       // invalid: not filled
    QColor outline;    // invalid: no outline
    double penPoints = 0;
    bool fixedSize = false; // a text that shows only what fits its box's width, on every device
    // A fixed-size text that fits whole: its advance in pixels at MeasureDpi, where it was
    // measured when the page was made (a device of that resolution need not measure it again);
    // -1 otherwise.
    double measuredWidth = -1;
    bool wrapsOn = false;   // a text wrapped at its box's edge: the next item holds what follows
};

// A node of the report outline, in the order the run makes them (a tree written depth first):
// a group's value where its header first printed, and under the innermost group one node per
// page on which it printed. Level 0 is the outermost group with an outline node.
struct OutlineNode
{
    int level = 0;
    QString text;
    int page = 1;      // from 1
    double topMm = 0;  // where on the page the node starts
};

// One produced page: its size and the display list that one paint function draws anywhere.
struct ReportPage
{
    int number = 0;
    double widthMm = 210;
    double heightMm = 297;
    std::vector<DisplayItem> items;
    std::vector<OutlineNode> outline; // the outline nodes that start on this page
};
