#include "TqvPesquisa.h"

#include "DBEdit.h"
#include "DataSource.h"
#include "GuardedConnect.h"
#include "Query.h"
#include "RowSet.h"
#include "TF_PesquisaGlobal_qv.h"
#include "TqvDBEdit.h"

#include <QPainter>
#include <QPixmap>
#include <QScopeGuard>
#include <stdexcept>

namespace {

// The chosen value as an edit shows it: numbers and dates in the process's formats.
QString valueText(const QVariant& value)
{
    FieldType type = FieldType::String;
    if (value.userType() == QMetaType::Double)
        type = FieldType::Double;
    else if (value.userType() == QMetaType::QDateTime || value.userType() == QMetaType::QDate)
        type = FieldType::DateTime;
    return Field(QString(), type, 0, false, 0).text(value);
}

} // namespace

TqvPesquisa::TqvPesquisa(QWidget* parent)
    : QToolButton(parent)
    , FQuorvane(std::make_unique<TQuorvane>(this))
{
    setAutoRaise(true);
    // A speed button: clicking it leaves the focus where it was, so the edit is not left.
    setFocusPolicy(Qt::NoFocus);
    setIcon(searchPicture());
    guardedConnect(this, &QAbstractButton::clicked, this, [this] { Click(); });
}

TqvPesquisa::~TqvPesquisa() = default;

void TqvPesquisa::setQuorvaneOptions(const Persistent* options)
{
    FQuorvane->Assign(options);
}

void TqvPesquisa::Param()
{
    if (OnParam)
        OnParam(this);
}

void TqvPesquisa::ValidaParam()
{
    // This class's own Param, whatever a descendant made of it.
    TqvPesquisa::Param();
}

void TqvPesquisa::Click()
{
    TQuorvane& o = *FQuorvane;
    Param();
    if (!o.Connection())
        throw std::runtime_error("QuorvaneOptions.Connection não foi informada.");
    auto* dialog = new TF_PesquisaGlobal_qv(this);
    dialog->resize(o.Width(), dialog->height());
    dialog->qryPesquisa->setConnection(o.Connection());
    QVariant value;
    {
        // A dialog whose search failed holds no result anyone reads: it goes at once.
        auto discard = qScopeGuard([dialog] { delete dialog; });
        try {
            value = dialog->Open(o.TrocaParametros(o.sqlText()), o.Result(), o.Default(), int(o.Operator()) + 1,
                                 pgWordSearch, o.PacketRecords(), QString());
        } catch (const std::out_of_range&) {
            // The dialog knows only a list position; say which setting names a missing column.
            const int columns = dialog->cdsPesquisa->fieldCount();
            throw std::out_of_range(TQuorvane::columnOutOfRange(QStringLiteral("Result"), o.Result(), columns).toStdString());
        }
        discard.dismiss();
    }
    if (!value.isNull()) {
        o.FClientDataSet = dialog->cdsPesquisa;
        writeReturn(value);
        o.Codigo = value;
        o.PesquisaBanco = false;
        o.BuscaDescricao();
        if (o.Return())
            o.Return()->setFocus(Qt::OtherFocusReason);
    }
    Q_EMIT afterClick();
}

void TqvPesquisa::writeReturn(const QVariant& value)
{
    QLineEdit* edit = FQuorvane->Return();
    // An edit gone since it was assigned (or never assigned) has nothing to receive the value.
    if (!edit)
        return;
    // Only the data-aware edit itself and the document edit write their field; any other
    // descendant is treated as a plain edit.
    const QMetaObject* kind = edit->metaObject();
    if (kind != &DBEdit::staticMetaObject && kind != &TqvDBEdit::staticMetaObject) {
        edit->setText(valueText(value));
        return;
    }
    auto* dataAware = static_cast<DBEdit*>(edit);
    DataSource* source = dataAware->dataSource();
    if (!source || !source->dataSet() || !dataAware->field())
        throw std::runtime_error(QStringLiteral("%1 não está ligado a um campo aberto (\"%2\").")
                                     .arg(edit->objectName(), dataAware->dataField())
                                     .toStdString());
    if (source->state() == RowSet::State::Browse)
        source->edit();
    source->dataSet()->setValue(dataAware->dataField(), value);
}

QList<TF_PesquisaGlobal_qv*> TqvPesquisa::dialogs() const
{
    return findChildren<TF_PesquisaGlobal_qv*>(QString(), Qt::FindDirectChildrenOnly);
}

bool TqvPesquisa::eventFilter(QObject* watched, QEvent* event)
{
    // The button watches only the edits assigned to Return.
    if (auto* edit = qobject_cast<QLineEdit*>(watched))
        return FQuorvane->hookedEvent(edit, event);
    return QToolButton::eventFilter(watched, event);
}

QIcon TqvPesquisa::searchPicture()
{
    // Drawn rather than stored: a lens with a handle, readable at the button's 16 pixels.
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 60, 110), 2.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(10.2, 10.2), QPointF(14.5, 14.5));
    painter.setPen(QPen(QColor(40, 60, 110), 1.6));
    painter.setBrush(QColor(200, 225, 250));
    painter.drawEllipse(QPointF(6.5, 6.5), 4.7, 4.7);
    painter.setPen(QPen(Qt::white, 1.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(QRectF(3.8, 3.8, 5.4, 5.4), 100 * 16, 80 * 16);
    return QIcon(picture);
}
