#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QMenu;
class QAction;
class QToolButton;
class QWidget;
class Report;
class ReportViewer;
class TNumEdit;

// The window in which a report is shown before or instead of printing: maximised, modal, with
// paging, zoom, a page box and print. Opening it generates the report once into the viewer.
class TCF_Preview7 : public QDialog
{
    Q_OBJECT

public:
    explicit TCF_Preview7(QWidget* parent = nullptr);

    // Binds the report to the viewer and shows the window modally; returns when it closes.
    void Execute(Report* report);

    QToolButton* B_Sair;
    QToolButton* B_Imprime;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6;
    TNumEdit* NumEdit1;
    QComboBox* ZelvorComboBox1;
    ReportViewer* ppViewer1;
    QLabel* L_Status;
    QMenu* PopupMenu1;
    QAction* Imprime1;
    QAction* Irparapgina1;
    QAction* Zoom1;
    QAction* Sair1;

    bool executed() const { return Executed; }

    // Handlers, bound as the window is built.
    void FormShow(QObject* Sender);
    void NumEdit1Enter(QObject* Sender);
    void NumEdit1Exit(QObject* Sender);
    void NumEdit1KeyDown(QObject* Sender, int key, Qt::KeyboardModifiers shift);
    void ppViewer1PageChange(QObject* Sender);
    void ppViewer1StatusChange(QObject* Sender);
    void SpeedButton3Click(QObject* Sender);
    void SpeedButton4Click(QObject* Sender);
    void SpeedButton5Click(QObject* Sender);
    void SpeedButton6Click(QObject* Sender);
    void ZelvorComboBox1Change(QObject* Sender);
    void B_ImprimeClick(QObject* Sender);
    void B_SairClick(QObject* Sender);
    void Imprime1Click(QObject* Sender);
    void Irparapgina1Click(QObject* Sender);
    void Zoom1Click(QObject* Sender);
    void Sair1Click(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Executed = false;
};

// The preview window being shown.
extern TCF_Preview7* CF_Preview7;
