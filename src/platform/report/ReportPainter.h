#pragma once

#include <QRectF>

class QPaintDevice;
class QPainter;
struct DisplayItem;
struct ReportPage;

// Draws a page's display list on any painter: screen, PDF writer, image or printer. The page
// fills the painter's device at the device's resolution.
class ReportPainter
{
public:
    static void paintPage(const ReportPage& page, QPainter& painter);
    // Where paintPage draws characters [start, start + length) of a text item on a device, in
    // the device's pixels: laid out with the device's own metrics, as the glyphs are, so a mark
    // on a long line stays on its characters (the screen's advances are not the PDF's).
    static QRectF textRect(const DisplayItem& item, int start, int length, QPaintDevice* device);
};
