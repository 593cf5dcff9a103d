#pragma once

#include "PageSink.h"

#include <QString>
#include <memory>
#include <vector>

class AtomicFileWriter;

// Writes each page as a PNG image ("page-001.png", ...) into a folder. The pages are kept in
// files of their own until finish() puts them all in place, so that a failed run never leaves a
// mix of new and earlier pages, nor a cut-off one.
class PngOutput : public PageSink
{
public:
    PngOutput(const QString& folder, int dpi = 150);
    ~PngOutput() override;
    bool addPage(const ReportPage& page) override;
    // Puts the pages in place and removes pages of an earlier, longer run; throws InOutError
    // when a page could not be written whole.
    void finish();

    static QString pageFileName(int number);

private:
    QString m_folder;
    int m_dpi;
    std::vector<std::unique_ptr<AtomicFileWriter>> m_pages;
};
