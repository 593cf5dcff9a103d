/*
 * Provides the common window from which a report is previewed or printed; descendants supply the
 * report itself. A click on Visualiza or Imprime passes through guarded, which commits the field
 * being edited and refuses a second command while one is running, and then calls the handler held
 * in a function member. The menu entries click the buttons, so they take the same path. Preview
 * shows a report in a TCF_Preview7 that lives only for that one call.
 */
#include "TCF_Print_Form7.h"

#include "GuardedConnect.h"
#include "Interaction.h"
#include "SilentAbort.h"
#include "TCF_Preview7.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPrinter>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QToolButton>
#include <memory>

namespace {

// Makes a command button in the fixed size shared by the whole row.
QToolButton* commandButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setFixedSize(65, 26);
    b->setAutoRaise(true);
    // Command buttons never take the focus: Enter walks the input controls only, and a click
    // leaves the focus where the user typed.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setFocusPolicy(Qt::NoFocus); // speed buttons: the focus stays in the window's fields
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    b->setStyleSheet(QStringLiteral("color: navy"));
    return b;
}

} // namespace

// Adds the buttons to the strip built by TCF_Global_Form7 and sets the two handler members before
// FormCreate makes the connections. The window has a fixed size, and its flags ask for no minimise
// or maximise button.
TCF_Print_Form7::TCF_Print_Form7(QWidget* parent)
    : TCF_Global_Form7(parent)
    , PrintDialog1(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setWindowTitle(QStringLiteral("Relatorio"));
    setFixedSize(481, 199);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    B_Visualiza = commandButton(ToolBar1, QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"), QStringLiteral("Exibir o relatório em vídeo"));
    B_Imprime = commandButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"));
    Template_Separator2 = new QFrame(ToolBar1);
    Template_Separator2->setObjectName(QStringLiteral("Template_Separator2"));
    Template_Separator2->setFrameShape(QFrame::VLine);
    Template_Separator2->setFixedWidth(8);
    B_Sair = commandButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    // After the template separator, before the stretch.
    ToolBar1Layout->insertWidget(1, B_Visualiza);
    // Each position counts the items inserted before it, so these calls must stay in ascending
    // order.
    ToolBar1Layout->insertWidget(2, B_Imprime);
    ToolBar1Layout->insertWidget(3, Template_Separator2);
    ToolBar1Layout->insertWidget(4, B_Sair);

    Print_PopupMenu = new QMenu(this);
    Print_PopupMenu->setObjectName(QStringLiteral("Print_PopupMenu"));
    Visualiza1 = Print_PopupMenu->addAction(QStringLiteral("&Visualiza"));
    Visualiza1->setObjectName(QStringLiteral("Visualiza1"));
    Visualiza1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    Imprime1 = Print_PopupMenu->addAction(QStringLiteral("&Imprime"));
    Imprime1->setObjectName(QStringLiteral("Imprime1"));
    Imprime1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    Print_PopupMenu->addSeparator()->setObjectName(QStringLiteral("N2"));
    Sair1 = Print_PopupMenu->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));

    // The resource bindings: each button's own handler, found on the actual class.
    EventoVisualizaFilho = [this](QObject* s) { B_VisualizaClick(s); };
    // The method is called when the button is clicked, long after construction, so a descendant is
    // complete by the time its handler runs.
    EventoImprimeFilho = [this](QObject* s) { B_ImprimeClick(s); };
    FormCreate(this);
}

// Out of line: the header declares QPrinter only, and the unique pointer deletes it here.
TCF_Print_Form7::~TCF_Print_Form7() = default;

// Connects the two report buttons to the Executa methods and not to their own click handlers, so
// neither can skip guarded. Sair is connected directly and can still close the window while a
// report is running.
void TCF_Print_Form7::FormCreate(QObject*)
{
    guardedConnect(B_Visualiza, &QToolButton::clicked, this, [this] { ExecutaVisualizaClick(B_Visualiza); });
    guardedConnect(B_Imprime, &QToolButton::clicked, this, [this] { ExecutaImprimeClick(B_Imprime); });
    guardedConnect(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(B_Sair); });
    guardedConnect(Visualiza1, &QAction::triggered, this, [this] { Visualiza1Click(Visualiza1); });
    guardedConnect(Imprime1, &QAction::triggered, this, [this] { Imprime1Click(Imprime1); });
    guardedConnect(Sair1, &QAction::triggered, this, [this] { Sair1Click(Sair1); });
    BotaoClicado = false;
}

// Runs a report handler with at most one active at a time. The focus is cleared before the check,
// so a field writes its value even when the click is then refused.
void TCF_Print_Form7::guarded(const std::function<void(QObject*)>& handler, QObject* Sender)
{
    // Leaving the focused control first lets it write its value before the report reads it.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    // A second click while a handler is still running ends here by exception, so nothing after the
    // call in the caller is carried out either.
    if (BotaoClicado)
        throw SilentAbort();
    // Puts the flag back to false when the handler returns and also when it throws; otherwise one
    // failed report would block both buttons for good.
    const QScopedValueRollback<bool> running(BotaoClicado, true);
    // An empty function member is skipped, since calling it would throw std::bad_function_call.
    if (handler)
        handler(Sender);
}

void TCF_Print_Form7::ExecutaVisualizaClick(QObject* Sender)
{
    guarded(EventoVisualizaFilho, Sender);
}

void TCF_Print_Form7::ExecutaImprimeClick(QObject* Sender)
{
    guarded(EventoImprimeFilho, Sender);
}

// Does nothing here, as this class has no report of its own; the same holds for B_ImprimeClick.
void TCF_Print_Form7::B_VisualizaClick(QObject*)
{
}

void TCF_Print_Form7::B_ImprimeClick(QObject*)
{
}

void TCF_Print_Form7::B_SairClick(QObject*)
{
    close();
}

void TCF_Print_Form7::Visualiza1Click(QObject*)
{
    B_Visualiza->click();
}

void TCF_Print_Form7::Imprime1Click(QObject*)
{
    B_Imprime->click();
}

void TCF_Print_Form7::Sair1Click(QObject*)
{
    B_Sair->click();
}

// The result is not used, so cancelling the dialog has no further effect here.
void TCF_Print_Form7::B_ConfiguraClick(QObject*)
{
    runPrintDialog();
}

void TCF_Print_Form7::ToolButton6Click(QObject*)
{
    close();
}

// Passes the window's own printer by reference, so whatever the dialog sets on it lasts as long as
// this window.
bool TCF_Print_Form7::runPrintDialog()
{
    return Interaction::current().printDialog(*PrintDialog1, this);
}

void TCF_Print_Form7::Preview(QObject*, Report* report)
{
    // The window is released, and the module-wide pointer forgotten, however Execute ends.
    auto window = std::make_unique<TCF_Preview7>(this);
    CF_Preview7 = window.get();
    // Declared after the window, so it runs before the window is destroyed: CF_Preview7 never
    // points at a preview that is being torn down, even when Execute throws.
    const auto forget = qScopeGuard([] { CF_Preview7 = nullptr; });
    // Blocks until the preview is closed. When called from a guarded handler, BotaoClicado stays
    // set for all that time.
    window->Execute(report);
}
