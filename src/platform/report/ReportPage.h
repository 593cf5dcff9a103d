#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <vector>

// One thing drawn on a page, in millimetres from the page's top-left corner.
struct DisplayItem
{
    enum class Kind { Text, Rectangle, Line };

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
};

// A node of the report outline: a group's value where its header printed.
struct OutlineNode
{
    int level;
    QString text;
    int page;
};

// One produced page: its size and the display list that one paint function draws anywhere.
struct ReportPage
{
    int number = 0;
    double widthMm = 210;
    double heightMm = 297;
    std::vector<DisplayItem> items;
};
