#include "RecordingOutput.h"

bool RecordingOutput::addPage(const ReportPage& page)
{
    m_pages.push_back(page);
    return true;
}

QStringList RecordingOutput::texts(int pageIndex, const QString& element) const
{
    QStringList list;
    for (const DisplayItem& item : m_pages.at(size_t(pageIndex)).items) {
        if (item.element == element)
            list << item.text;
    }
    return list;
}

QStringList RecordingOutput::describe(int pageIndex) const
{
    QStringList list;
    for (const DisplayItem& item : m_pages.at(size_t(pageIndex)).items) {
        const QRectF& r = item.rect;
        list << QStringLiteral("%1|%2|%3,%4,%5,%6")
                    .arg(item.element, item.text)
                    .arg(r.left(), 0, 'f', 3)
                    .arg(r.top(), 0, 'f', 3)
                    .arg(r.width(), 0, 'f', 3)
                    .arg(r.height(), 0, 'f', 3);
    }
    return list;
}
