#pragma once

#include <QFrame>
#include <QPointer>

class QLineEdit;
class QToolButton;
class ReportViewer;

// The find bar of a report viewer: the text to look for, and buttons for the next and the
// previous match. Enter goes to the next match, Shift+Enter to the previous one; the viewer
// highlights the match and says in its status when the text is found nowhere. Esc closes the
// bar (and only the bar: the window it sits in stays) and gives the keyboard back to the
// control that had it before.
class ReportFindBar : public QFrame
{
    Q_OBJECT

public:
    static const QString DefaultText; // "<FindText>"

    explicit ReportFindBar(ReportViewer* viewer, QWidget* parent = nullptr);

    // Shows the bar with its text selected and the focus in it; the first time the text is
    // the default one.
    void open();
    void findNext();
    void findPrevious();
    void dismiss();

    QLineEdit* FindText;
    QToolButton* B_Proximo;
    QToolButton* B_Anterior;
    QToolButton* B_Fecha;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ReportViewer* m_viewer;
    QPointer<QWidget> m_returnFocus; // the control that had the keyboard before the bar opened
};
