#pragma once

#include "PageSink.h"

#include <QString>
#include <memory>

class QLockFile;
class QTemporaryDir;

// Writes each page as a PNG image ("page-001.png", ...) into a folder. The pages are made in a
// private folder inside it and go to their places only when every one of them is complete and
// on the disk; a file written last into the private folder then says that the set there is
// whole. A run killed while the pages go to their places leaves that folder behind, and the
// next run into the folder completes the set before it starts (and removes what runs killed
// earlier left), so the pages in the folder are one run's whole set, or that set being put in
// place. Pages of an earlier, longer run are removed; a page that is a link or a device is
// written as AtomicFileWriter writes any file.
class PngOutput : public PageSink
{
public:
    // Throws InOutError when the folder cannot be made or written, or a set left whole by a
    // killed run cannot be put in place.
    PngOutput(const QString& folder, int dpi = 150);
    ~PngOutput() override;
    bool addPage(const ReportPage& page) override;
    // Puts the pages in place and removes pages of an earlier, longer run; throws InOutError
    // when a page could not be written whole.
    void finish();

    static QString pageFileName(int number);

private:
    void recoverKilledRuns();

    QString m_folder;
    int m_dpi;
    std::unique_ptr<QTemporaryDir> m_staging;
    std::unique_ptr<QLockFile> m_lock; // released before the private folder goes
    int m_pages = 0;
};
