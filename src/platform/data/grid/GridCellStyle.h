#pragma once

#include <QColor>

// How one cell of a data grid is drawn: an invalid colour keeps the grid's default.
struct GridCellStyle
{
    QColor background;
    QColor text;
    bool bold = false;
};
