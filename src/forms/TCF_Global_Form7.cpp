#include "TCF_Global_Form7.h"

#include "ApplicationErrors.h"
#include "RowSet.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QFrame* whitePanel(QWidget* parent, const QString& name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, Qt::white);
    f->setPalette(p);
    return f;
}
} // namespace

TCF_Global_Form7::TCF_Global_Form7(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setFixedSize(615, 335);
    // The design font, 11 pixels high; where MS Sans Serif is missing the system's sans serif draws it.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    setFont(font);

    Panel_ToolBar = whitePanel(this, QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setFixedHeight(37);
    auto* strip = new QVBoxLayout(Panel_ToolBar);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    Panel_TopToolBar = whitePanel(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->setFixedHeight(5);
    ToolBar1 = whitePanel(Panel_ToolBar, QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(30);
    ToolBar1Layout = new QHBoxLayout(ToolBar1);
    ToolBar1Layout->setContentsMargins(0, 2, 0, 2);
    ToolBar1Layout->setSpacing(0);
    Template_Separator1 = whitePanel(ToolBar1, QStringLiteral("Template_Separator1"));
    Template_Separator1->setFixedWidth(4);
    Panel_Separator_1 = whitePanel(ToolBar1, QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFixedSize(1, 26);
    ToolBar1Layout->addWidget(Template_Separator1);
    ToolBar1Layout->addWidget(Panel_Separator_1);
    ToolBar1Layout->addStretch();
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFixedHeight(3);
    strip->addWidget(Panel_TopToolBar);
    strip->addWidget(ToolBar1);
    strip->addWidget(Bevel_Panel);

    ClientArea = new QWidget(this);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(ClientArea, 1);

    // Key preview: the form sees the keys of all its controls first.
    if (qApp)
        qApp->installEventFilter(this);
}

void TCF_Global_Form7::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // These windows are worked from the keyboard: the focused control shows its frame from the
    // moment the window opens, not only once a Tab has moved it (showing clears the window's mark).
    setAttribute(Qt::WA_KeyboardFocusChange);
}

TCF_Global_Form7::~TCF_Global_Form7()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool TCF_Global_Form7::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QDialog::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    // A key the focused control leaves unused travels on to its parents; the form previews it
    // once, where it first arrives.
    if (widget != QApplication::focusWidget() || !isAncestorOf(widget))
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    QChar c = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ? QChar(13)
        : key->text().isEmpty()                                          ? QChar()
                                                                         : key->text().at(0);
    if (c.isNull())
        return QDialog::eventFilter(watched, event);
    bool consumed = false;
    ApplicationErrors::guard([&] {
        FormKeyPress(this, c);
        consumed = c.isNull();
    });
    return consumed || QDialog::eventFilter(watched, event);
}

void TCF_Global_Form7::keyPressEvent(QKeyEvent* event)
{
    // Esc has no meaning on these forms: a dialog would close on it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TCF_Global_Form7::FormKeyPress(QObject*, QChar& Key)
{
    if (Key != QChar(13))
        return;
    if (auto* grid = qobject_cast<QTableView*>(focusWidget())) {
        // In a grid Enter walks the columns and wraps; the grid still gets the key.
        const QModelIndex current = grid->currentIndex();
        const int columns = grid->model() ? grid->model()->columnCount() : 0;
        const int next = current.column() < columns - 1 ? current.column() + 1 : 0;
        if (grid->model())
            grid->setCurrentIndex(grid->model()->index(std::max(0, current.row()), next));
        return;
    }
    Key = QChar();
    focusNextChild();
}

void TCF_Global_Form7::SetFlagField(RowSet& DataSet, const QStringList& Field, ProviderFlags Flags)
{
    for (const QString& name : Field) {
        ::Field& f = DataSet.fieldByName(name);
        f.setProviderFlags(Flags);
        f.setRequired(false);
    }
}

void TCF_Global_Form7::SetFlagKey(RowSet& DataSet, const QStringList& Keys)
{
    // Each field is compared with every key name in turn, exactly (letter case counts): the last
    // comparison decides, as the form has always done.
    for (::Field& f : DataSet.fields()) {
        for (const QString& key : Keys) {
            if (f.fieldName() == key)
                f.setProviderFlags(ProviderFlags(pfInUpdate) | pfInWhere | pfInKey);
            else
                f.setProviderFlags(f.providerFlags() & ~ProviderFlags(pfInWhere));
        }
    }
}
