#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// Sends a report's pages somewhere (printer, file) one page per turn of the event loop, while
// it shows which page goes and offers to cancel. The window stays modal for as long as the
// pages go, so no other command starts meanwhile; cancelling stops after the page that is
// going, and an error ends the work with the error box.
class ReportProgressDialog : public QDialog
{
    Q_OBJECT

public:
    // Sends one page; false when there is none left to send.
    using Step = std::function<bool()>;

    // total: the number of pages to send, or 0 while it is not known.
    ReportProgressDialog(const QString& caption, int total, Step step, QWidget* parent = nullptr);

    // Shows the window through the interaction seam and sends the pages; true when every page
    // went, false when the user cancelled or an error stopped it.
    bool run();
    int sent() const { return m_sent; }

    QLabel* L_Progresso;
    QProgressBar* ProgressBar1;
    QPushButton* B_Cancela;

Q_SIGNALS:
    // One more page went; a cancel asked for here stops before the next one.
    void progressed(int sent);

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void sendNext();
    void showProgress();

    Step m_step;
    int m_total;
    int m_sent = 0;
    bool m_finished = false;
    QTimer* m_timer;
};
