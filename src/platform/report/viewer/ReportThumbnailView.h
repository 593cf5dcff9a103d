#pragma once

#include <QListView>

class ReportThumbnailModel;
class ReportViewer;

// The thumbnail panel of a report viewer: one small picture per page, one under the other,
// with the viewer's dead space between them. The page shown is the current one; a click shows
// the page clicked. Pictures are drawn only for the pages in sight.
class ReportThumbnailView : public QListView
{
    Q_OBJECT

public:
    explicit ReportThumbnailView(ReportViewer* viewer, QWidget* parent = nullptr);

    ReportThumbnailModel* thumbnails() const { return m_model; }
    static constexpr int DeadSpace = 30;

private:
    void followViewer();

    ReportViewer* m_viewer;
    ReportThumbnailModel* m_model;
};
