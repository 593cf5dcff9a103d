#pragma once

#include "PageSink.h"

#include <QStringList>
#include <vector>

// Keeps every page's display list, for tests: what each element printed, and where.
class RecordingOutput : public PageSink
{
public:
    bool addPage(const ReportPage& page) override;

    const std::vector<ReportPage>& pages() const { return m_pages; }
    // The texts of a page's elements with the given name, in drawing order.
    QStringList texts(int pageIndex, const QString& element) const;
    // "element|text|left,top,width,height" per item, millimetres to 0.001.
    QStringList describe(int pageIndex) const;

private:
    std::vector<ReportPage> m_pages;
};
