#pragma once

#include "PageSink.h"

#include <QString>

// Writes each page as a PNG image ("page-001.png", ...) into a folder.
class PngOutput : public PageSink
{
public:
    PngOutput(const QString& folder, int dpi = 150);
    bool addPage(const ReportPage& page) override;

private:
    QString m_folder;
    int m_dpi;
};
