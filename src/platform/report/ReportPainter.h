#pragma once

class QPainter;
struct ReportPage;

// Draws a page's display list on any painter: screen, PDF writer, image or printer. The page
// fills the painter's device at the device's resolution.
class ReportPainter
{
public:
    static void paintPage(const ReportPage& page, QPainter& painter);
};
