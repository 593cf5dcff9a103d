#include "TCF_Preview7.h"

#include "ApplicationErrors.h"
#include "ModalRunner.h"
#include "ReportViewer.h"
#include "TNumEdit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

TCF_Preview7* CF_Preview7 = nullptr;

namespace {

QToolButton* bigButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setFixedSize(65, 50);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    b->setStyleSheet(QStringLiteral("color: navy"));
    return b;
}

QToolButton* pageButton(QWidget* parent, const QString& name, const QString& hint, QStyle::StandardPixmap icon)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setFixedSize(25, 25);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QWidget* group(QWidget* parent, const QString& name, const QString& labelName, const QString& caption, QWidget*& row)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->setSpacing(1);
    auto* label = new QLabel(caption, panel);
    label->setObjectName(labelName);
    label->setStyleSheet(QStringLiteral("color: navy"));
    layout->addWidget(label);
    row = new QWidget(panel);
    layout->addWidget(row);
    return panel;
}

} // namespace

TCF_Preview7::TCF_Preview7(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CF_Preview7"));
    setWindowTitle(QStringLiteral("Visualização"));
    resize(941, 658);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto* toolBar = new QFrame(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setFixedHeight(55);
    auto* bar = new QHBoxLayout(toolBar);
    bar->setContentsMargins(2, 2, 2, 2);
    B_Sair = bigButton(toolBar, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    B_Imprime = bigButton(toolBar, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"));
    bar->addWidget(B_Sair);
    bar->addWidget(B_Imprime);
    bar->addSpacing(8);

    QWidget* pagingRow = nullptr;
    QWidget* paging = group(toolBar, QStringLiteral("Panel2"), QStringLiteral("Label2"), QStringLiteral("Paginação"), pagingRow);
    auto* pagingLayout = new QHBoxLayout(pagingRow);
    pagingLayout->setContentsMargins(0, 0, 0, 0);
    pagingLayout->setSpacing(1);
    SpeedButton3 = pageButton(pagingRow, QStringLiteral("SpeedButton3"), QStringLiteral("Primeira página"), QStyle::SP_MediaSkipBackward);
    SpeedButton4 = pageButton(pagingRow, QStringLiteral("SpeedButton4"), QStringLiteral("Página anterior"), QStyle::SP_MediaSeekBackward);
    NumEdit1 = new TNumEdit(pagingRow);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setFixedSize(34, 24);
    NumEdit1->setAlignment(Qt::AlignHCenter);
    NumEdit1->setDecimals(0);
    NumEdit1->setValue(1);
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    QFont bold = NumEdit1->font();
    bold.setBold(true);
    bold.setPixelSize(13);
    NumEdit1->setFont(bold);
    SpeedButton5 = pageButton(pagingRow, QStringLiteral("SpeedButton5"), QStringLiteral("Próxima página"), QStyle::SP_MediaSeekForward);
    SpeedButton6 = pageButton(pagingRow, QStringLiteral("SpeedButton6"), QStringLiteral("Última página"), QStyle::SP_MediaSkipForward);
    for (QWidget* w : {static_cast<QWidget*>(SpeedButton3), static_cast<QWidget*>(SpeedButton4), static_cast<QWidget*>(NumEdit1),
                       static_cast<QWidget*>(SpeedButton5), static_cast<QWidget*>(SpeedButton6)})
        pagingLayout->addWidget(w);
    bar->addWidget(paging);

    QWidget* zoomRow = nullptr;
    QWidget* zoom = group(toolBar, QStringLiteral("Panel3"), QStringLiteral("Label3"), QStringLiteral("Zoom"), zoomRow);
    auto* zoomLayout = new QHBoxLayout(zoomRow);
    zoomLayout->setContentsMargins(0, 0, 0, 0);
    ZelvorComboBox1 = new QComboBox(zoomRow);
    ZelvorComboBox1->setObjectName(QStringLiteral("ZelvorComboBox1"));
    ZelvorComboBox1->setFixedWidth(124);
    ZelvorComboBox1->setToolTip(QStringLiteral("Zoom"));
    ZelvorComboBox1->addItems({QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"), QStringLiteral("Tamanho Normal"),
                               QStringLiteral("10%"), QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"),
                               QStringLiteral("100%"), QStringLiteral("150%")});
    zoomLayout->addWidget(ZelvorComboBox1);
    bar->addWidget(zoom);
    bar->addStretch();

    ppViewer1 = new ReportViewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->setFocusPolicy(Qt::NoFocus);

    auto* statusPanel = new QFrame(this);
    statusPanel->setObjectName(QStringLiteral("Panel1"));
    statusPanel->setFixedHeight(15);
    L_Status = new QLabel(QStringLiteral("..."), statusPanel);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setStyleSheet(QStringLiteral("font-weight: bold; color: black"));
    auto* statusLayout = new QHBoxLayout(statusPanel);
    statusLayout->setContentsMargins(11, 0, 0, 0);
    statusLayout->addWidget(L_Status);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(ppViewer1, 1);
    layout->addWidget(statusPanel);

    // The popup menu belongs to the window: its shortcuts work from every control.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [this](const QString& name, const QString& caption, const QKeySequence& key) {
        QAction* a = PopupMenu1->addAction(caption);
        a->setObjectName(name);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        return a;
    };
    Imprime1 = item(QStringLiteral("Imprime1"), QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    Irparapgina1 = item(QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."), QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = item(QStringLiteral("Zoom1"), QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N3"));
    Sair1 = item(QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });

    auto bind = [](auto* sender, auto signal, auto handler) {
        QObject::connect(sender, signal, sender, [sender, handler] { ApplicationErrors::guard([&] { handler(sender); }); });
    };
    bind(NumEdit1, &TNumEdit::entered, [this](QObject* s) { NumEdit1Enter(s); });
    bind(NumEdit1, &TNumEdit::exited, [this](QObject* s) { NumEdit1Exit(s); });
    bind(ppViewer1, &ReportViewer::pageChanged, [this](QObject* s) { ppViewer1PageChange(s); });
    bind(ppViewer1, &ReportViewer::statusChanged, [this](QObject* s) { ppViewer1StatusChange(s); });
    bind(SpeedButton3, &QToolButton::clicked, [this](QObject* s) { SpeedButton3Click(s); });
    bind(SpeedButton4, &QToolButton::clicked, [this](QObject* s) { SpeedButton4Click(s); });
    bind(SpeedButton5, &QToolButton::clicked, [this](QObject* s) { SpeedButton5Click(s); });
    bind(SpeedButton6, &QToolButton::clicked, [this](QObject* s) { SpeedButton6Click(s); });
    bind(ZelvorComboBox1, qOverload<int>(&QComboBox::activated), [this](QObject* s) { ZelvorComboBox1Change(s); });
    bind(B_Imprime, &QToolButton::clicked, [this](QObject* s) { B_ImprimeClick(s); });
    bind(B_Sair, &QToolButton::clicked, [this](QObject* s) { B_SairClick(s); });
    bind(Imprime1, &QAction::triggered, [this](QObject* s) { Imprime1Click(s); });
    bind(Irparapgina1, &QAction::triggered, [this](QObject* s) { Irparapgina1Click(s); });
    bind(Zoom1, &QAction::triggered, [this](QObject* s) { Zoom1Click(s); });
    bind(Sair1, &QAction::triggered, [this](QObject* s) { Sair1Click(s); });
    NumEdit1->installEventFilter(this);
}

void TCF_Preview7::Execute(Report* report)
{
    ppViewer1->setReport(report);
    setWindowState(windowState() | Qt::WindowMaximized);
    ModalRunner::exec(this);
}

void TCF_Preview7::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ApplicationErrors::guard([this] { FormShow(this); });
    // The page box is the first control to take the focus; its entry generates the report.
    NumEdit1->setFocus();
}

void TCF_Preview7::closeEvent(QCloseEvent* event)
{
    // Closing while pages are still being made stops the production after the current page.
    ppViewer1->cancel();
    QDialog::closeEvent(event);
}

bool TCF_Preview7::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == NumEdit1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        ApplicationErrors::guard([&] { NumEdit1KeyDown(NumEdit1, key->key(), key->modifiers()); });
    }
    return QDialog::eventFilter(watched, event); // the page box acts on the key too
}

void TCF_Preview7::FormShow(QObject*)
{
    Executed = false;
    const QSignalBlocker quiet(ZelvorComboBox1);
    ZelvorComboBox1->setCurrentIndex(0);
}

void TCF_Preview7::NumEdit1Enter(QObject*)
{
    if (Executed)
        return;
    Executed = true; // set first: the production lets events through, the page box among them
    try {
        ppViewer1->printToDevices();
    } catch (...) {
        // A report that failed half-way (the connection lost in a code-list query) is not left on
        // screen as if it were whole: the window closes, then the error box tells why.
        close();
        throw;
    }
}

void TCF_Preview7::NumEdit1Exit(QObject*)
{
    const QString text = QString::number(NumEdit1->Value(), 'g', 15);
    bool ok = false;
    const int page = text.toInt(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    ppViewer1->gotoPage(page);
}

void TCF_Preview7::NumEdit1KeyDown(QObject*, int key, Qt::KeyboardModifiers shift)
{
    ReportViewer& v = *ppViewer1;
    const int step = v.verticalIncrement();
    const bool exactlyCtrl = (shift & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier)) == Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit(NumEdit1);
        break;
    case Qt::Key_PageUp:
        if (v.verticalPosition() != 0) {
            v.setVerticalPosition(v.verticalPosition() - 10 * step);
        } else {
            v.priorPage();
            v.setVerticalPosition(v.verticalBottom());
        }
        break;
    case Qt::Key_PageDown:
        if (v.verticalPosition() == v.verticalBottom()) {
            v.nextPage();
            v.setVerticalPosition(0);
        } else {
            v.setVerticalPosition(v.verticalPosition() + 10 * step);
        }
        break;
    case Qt::Key_End:
        if (exactlyCtrl)
            v.lastPage();
        else
            v.setVerticalPosition(v.verticalBottom());
        break;
    case Qt::Key_Home:
        if (exactlyCtrl)
            v.firstPage();
        else
            v.setVerticalPosition(0);
        break;
    case Qt::Key_Left: v.setHorizontalPosition(v.horizontalPosition() - v.horizontalIncrement()); break;
    case Qt::Key_Right: v.setHorizontalPosition(v.horizontalPosition() + v.horizontalIncrement()); break;
    case Qt::Key_Up: v.setVerticalPosition(v.verticalPosition() - step); break;
    case Qt::Key_Down: v.setVerticalPosition(v.verticalPosition() + step); break;
    default: break;
    }
}

void TCF_Preview7::ppViewer1PageChange(QObject*)
{
    NumEdit1->setValue(ppViewer1->absolutePageNo());
}

void TCF_Preview7::ppViewer1StatusChange(QObject*)
{
    L_Status->setText(ppViewer1->status());
}

void TCF_Preview7::SpeedButton3Click(QObject*)
{
    ppViewer1->firstPage();
}

void TCF_Preview7::SpeedButton4Click(QObject*)
{
    ppViewer1->priorPage();
}

void TCF_Preview7::SpeedButton5Click(QObject*)
{
    ppViewer1->nextPage();
}

void TCF_Preview7::SpeedButton6Click(QObject*)
{
    ppViewer1->lastPage();
}

void TCF_Preview7::ZelvorComboBox1Change(QObject*)
{
    const QString entry = ZelvorComboBox1->currentText();
    if (entry == QStringLiteral("Largura da Página"))
        ppViewer1->setZoomSetting(ReportViewer::ZoomSetting::PageWidth);
    else if (entry == QStringLiteral("Página Inteira"))
        ppViewer1->setZoomSetting(ReportViewer::ZoomSetting::WholePage);
    else if (entry == QLatin1String("Tamanho Normal"))
        ppViewer1->setZoomPercentage(100);
    else if (entry.endsWith(QLatin1Char('%')))
        ppViewer1->setZoomPercentage(entry.chopped(1).toInt());
    NumEdit1->setFocus();
}

void TCF_Preview7::B_ImprimeClick(QObject*)
{
    ppViewer1->print();
}

void TCF_Preview7::B_SairClick(QObject*)
{
    close();
}

void TCF_Preview7::Imprime1Click(QObject*)
{
    B_Imprime->click();
}

void TCF_Preview7::Irparapgina1Click(QObject*)
{
    NumEdit1->setFocus();
}

void TCF_Preview7::Zoom1Click(QObject*)
{
    ZelvorComboBox1->setFocus();
}

void TCF_Preview7::Sair1Click(QObject*)
{
    B_Sair->click();
}
