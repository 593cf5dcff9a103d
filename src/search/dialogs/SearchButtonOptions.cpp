#include "SearchButtonOptions.h"

#include "ApplicationErrors.h"
#include "ConversionError.h"
#include "DataSetProvider.h"
#include "DBEdit.h"
#include "Interaction.h"
#include "Query.h"
#include "QuerySections.h"
#include "RowSet.h"
#include "SearchOperators.h"
#include "TNumEdit.h"
#include "TqvPesquisa.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Characters that end a parameter name as the marks are read from the query text.
bool endsMarkName(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char(' ') || c == QLatin1Char(')') || c == QLatin1Char(',');
}

// A character that could continue a name after a mark: a mark followed by one is the start of
// a longer name, not this parameter's.
bool continuesName(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

qint32 toInt32(const QVariant& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        throw ConversionError(ConversionError::typeName(value), QStringLiteral("Integer"));
    // The default floating-point rounding: to the nearest integer, halves to the even one.
    const double rounded = std::nearbyint(number);
    if (!(rounded >= double(std::numeric_limits<qint32>::min()) && rounded <= double(std::numeric_limits<qint32>::max())))
        throw ConversionError(QStringLiteral("Overflow while converting variant of type (%1) into type (Integer)")
                                  .arg(ConversionError::typeName(value)));
    return qint32(rounded);
}

// Dates are written as the whole day count from 30 December 1899, so queries written for that
// encoding keep working; the time of day is dropped rather than rounded, so that a date-time in
// the afternoon still names its own day.
qint32 dayCount(const QVariant& value)
{
    const QDate date = value.userType() == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
    if (!date.isValid())
        throw ConversionError(ConversionError::typeName(value), QStringLiteral("Date"));
    return qint32(QDate(1899, 12, 30).daysTo(date));
}

std::optional<QString> replacement(const ParamList::Param& p)
{
    switch (p.dataType) {
    case ParamList::DataType::SmallInt:
    case ParamList::DataType::Integer:
    case ParamList::DataType::Float:
    case ParamList::DataType::FMTBcd:
        return p.value.isNull() ? QStringLiteral("0") : QString::number(toInt32(p.value));
    case ParamList::DataType::Date:
    case ParamList::DataType::DateTime:
    case ParamList::DataType::TimeStamp:
        return p.value.isNull() ? QStringLiteral("0") : QString::number(dayCount(p.value));
    case ParamList::DataType::String:
        return SearchOperators::literal(p.value.toString());
    case ParamList::DataType::Unknown:
        break;
    }
    return std::nullopt;
}

// A typed code as the key column's kind of value: a number for a NUMBER column of any precision
// and scale, text for a text column. A code that does not read as a number, and a key of any
// other kind, compare as null: no row matches.
struct KeyValue
{
    Query::ParamType type;
    QVariant value;
};

KeyValue keyValue(FieldType type, const QString& code)
{
    if (type == FieldType::String)
        return {Query::ParamType::String, code};
    if (!isNumericType(type))
        return {Query::ParamType::String, QVariant()};
    try {
        return {Query::ParamType::Float, Field(QString(), FieldType::Double, 0, false, 0).valueFromText(code)};
    } catch (const ConversionError&) {
        return {Query::ParamType::Float, QVariant()};
    }
}

// The lookup's temporary query with the row set that reads it; both go when the lookup ends.
struct TemporaryQuery
{
    Query query;
    DataSetProvider provider;
    RowSet rows;

    explicit TemporaryQuery(Connection* connection)
    {
        query.setObjectName(QStringLiteral("Query"));
        query.setConnection(connection);
        provider.setDataSet(&query);
        rows.setProvider(&provider);
    }
};

} // namespace

QString TQuorvane::columnOutOfRange(const QString& property, int value, int count)
{
    return QStringLiteral("QuorvaneOptions.%1 = %2: o resultado da pesquisa tem %3 coluna(s).").arg(property).arg(value).arg(count);
}

TQuorvane::TQuorvane(TqvPesquisa* AOwner)
    : FAOwner(AOwner)
{
}

TQuorvane::~TQuorvane()
{
    for (const QPointer<QLineEdit>& edit : m_hooked) {
        if (edit)
            edit->removeEventFilter(FAOwner);
    }
}

void TQuorvane::Assign(const Persistent* Source)
{
    const auto* source = dynamic_cast<const TQuorvane*>(Source);
    if (!source) {
        Persistent::Assign(Source);
        return;
    }
    setSQL(source->FSql);
    FConexao = source->FConexao;
    FDefault = source->FDefault;
    FPacketRecords = source->FPacketRecords;
    FDescricao = source->FDescricao;
    FOperador = source->FOperador;
}

QObject* TQuorvane::GetOwner() const
{
    return FAOwner;
}

void TQuorvane::setActive(bool value)
{
    if (!value)
        return;
    if (!FConexao)
        throw std::runtime_error("QuorvaneOptions.Connection não foi informada.");
    Query query;
    query.setConnection(FConexao);
    query.setSql(sqlText());
    query.openCursor();
    Interaction::current().information(FAOwner, QStringLiteral("SQL Executado com Sucesso !"));
}

void TQuorvane::setReturn(QLineEdit* value)
{
    if (value == FRetorno)
        return;
    FRetorno = value;
    if (!value)
        return;
    // The button watches the edit: the key hook runs after the edit's own handling of the key.
    value->installEventFilter(FAOwner);
    m_hooked.emplace_back(value);
    hookExit(value);
}

namespace {

// Data-aware and numeric edits have an exit handler of their own (run after the field is
// written, or the range checked) that the hook takes over; a plain edit has none.
bool hasExitHandler(const QLineEdit* edit)
{
    return qobject_cast<const DBEdit*>(edit) || qobject_cast<const TNumEdit*>(edit);
}

// Puts the search's exit handler in place of an edit's own, which it returns.
template <typename Edit>
bool replaceExitHandler(QLineEdit* edit, TqvPesquisa* owner, std::function<void(QObject*)>& replaced)
{
    auto* hooked = qobject_cast<Edit*>(edit);
    if (!hooked)
        return false;
    replaced = hooked->exitHandler();
    // The edit may outlive the button: then its own handler is what runs.
    hooked->setExitHandler([button = QPointer<TqvPesquisa>(owner), own = replaced](QObject* sender) {
        if (button)
            button->QuorvaneOptions()->RetornoExit(sender);
        else if (own)
            own(sender);
    });
    return true;
}

} // namespace

void TQuorvane::hookExit(QLineEdit* edit)
{
    // A plain edit has no exit handler to take over: the button sees it being left through its
    // event filter.
    if (!replaceExitHandler<DBEdit>(edit, FAOwner, FOnExit) && !replaceExitHandler<TNumEdit>(edit, FAOwner, FOnExit))
        FOnExit = nullptr;
}

void TQuorvane::setSQL(const QStringList& value)
{
    FSql = value;
    FParametro.clear();
    CriaParametros(sqlText());
}

QString TQuorvane::sqlText() const
{
    QString text;
    for (const QString& line : FSql)
        text += line + QStringLiteral("\r\n");
    return text;
}

void TQuorvane::CriaParametros(const QString& text)
{
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        if (text[i] == QLatin1Char(':')) {
            QString name;
            ++i;
            // The text's last character (the line break that ends it) is never part of a name.
            while (i < n - 1 && !endsMarkName(text[i]))
                name += text[i++];
            FParametro.add(name.trimmed());
        }
        ++i;
    }
}

QString TQuorvane::TrocaParametros(const QString& text) const
{
    // Every mark is looked for in the query as written, never in a value written before, and is
    // taken only where its name ends: a value cannot bring in a mark of its own, and ":cod"
    // leaves ":codigo" alone.
    struct Mark
    {
        int position;
        int length;
        QString value;
    };
    std::vector<Mark> marks;
    for (const ParamList::Param& p : FParametro) {
        if (p.name.isEmpty())
            continue;
        const std::optional<QString> value = replacement(p);
        if (!value)
            continue;
        const QString mark = QLatin1Char(':') + p.name;
        for (int from = 0;;) {
            const int at = int(text.indexOf(mark, from, Qt::CaseInsensitive));
            if (at < 0)
                break;
            const int end = at + int(mark.size());
            const bool endsHere = end >= text.size() || !continuesName(text[end]);
            const bool taken = std::any_of(marks.begin(), marks.end(), [at, end](const Mark& m) {
                return at < m.position + m.length && m.position < end;
            });
            if (endsHere && !taken) {
                marks.push_back(Mark{at, int(mark.size()), *value});
                break;
            }
            from = at + 1;
        }
    }
    std::sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.position < b.position; });
    QString result;
    int copied = 0;
    for (const Mark& m : marks) {
        result += text.mid(copied, m.position - copied) + m.value;
        copied = m.position + m.length;
    }
    return result + text.mid(copied);
}

void TQuorvane::BuscaDescricao()
{
    if (PesquisaBanco)
        lookUpOnServer();
    else
        readChosenRow();
}

void TQuorvane::lookUpOnServer()
{
    FAOwner->Param();
    if (!FConexao)
        throw std::runtime_error("QuorvaneOptions.Connection não foi informada.");
    // Reached from the edit's exit; an edit already gone has no code to look up.
    if (!FRetorno)
        return;
    TemporaryQuery lookup(FConexao);
    const QString select = QStringLiteral("SELECT * FROM (") + TrocaParametros(sqlText()) + QLatin1Char(')');
    lookup.query.setSql(select + QStringLiteral(" WHERE ROWNUM = 0"));
    lookup.rows.open();
    if (FResult < 1 || FResult > lookup.rows.fieldCount())
        throw std::out_of_range(columnOutOfRange(QStringLiteral("Result"), FResult, lookup.rows.fieldCount()).toStdString());
    const Field& key = lookup.rows.field(FResult - 1);
    const KeyValue code = keyValue(key.dataType(), FRetorno->text());
    const QString keyName = key.fieldName();
    lookup.rows.close();
    lookup.query.setSql(select + QStringLiteral("WHERE ") + QuerySections::quoted(keyName) + QStringLiteral(" = :campo "));
    lookup.query.setParamType(QStringLiteral("campo"), code.type);
    lookup.query.setParamValue(QStringLiteral("campo"), code.value);
    lookup.rows.setPacketRecords(1);
    lookup.rows.open();
    if (lookup.rows.isEmpty()) {
        showNotFound();
        return;
    }
    if (FResultDesc < 1 || FResultDesc > lookup.rows.fieldCount())
        throw std::out_of_range(columnOutOfRange(QStringLiteral("ResultDesc"), FResultDesc, lookup.rows.fieldCount()).toStdString());
    if (FDescricao)
        FDescricao->setText(lookup.rows.field(FResultDesc - 1).text(lookup.rows.value(FResultDesc - 1)));
}

void TQuorvane::showNotFound()
{
    Interaction::current().error(FRetorno ? FRetorno->window() : nullptr, FMsgNotFound);
    if (FDescricao)
        FDescricao->setText(FMsgNotFound);
    if (FRetorno) {
        FRetorno->setFocus(Qt::OtherFocusReason);
        // Selected, so that the next code typed replaces the one not found.
        FRetorno->selectAll();
    }
}

void TQuorvane::readChosenRow()
{
    // Whatever happens, the next lookup asks the server again and the rows read here are let go.
    const auto rest = qScopeGuard([this] {
        PesquisaBanco = true;
        if (FClientDataSet)
            FClientDataSet->close();
    });
    if (!FClientDataSet)
        throw std::runtime_error("A pesquisa não tem resultado para ler.");
    RowSet& rows = *FClientDataSet;
    rows.open();
    if (FResult < 1 || FResult > rows.fieldCount())
        throw std::out_of_range(columnOutOfRange(QStringLiteral("Result"), FResult, rows.fieldCount()).toStdString());
    if (FResultDesc < 1 || FResultDesc > rows.fieldCount())
        throw std::out_of_range(columnOutOfRange(QStringLiteral("ResultDesc"), FResultDesc, rows.fieldCount()).toStdString());
    rows.setIndexFieldNames(rows.field(FResult - 1).displayLabel());
    // The chosen code's row, or the nearest after it; past every code, the last row.
    const bool any = !rows.isEmpty();
    if (any)
        rows.findNearest({Codigo});
    if (FDescricao)
        FDescricao->setText(any ? rows.field(FResultDesc - 1).text(rows.value(FResultDesc - 1)) : QString());
}

void TQuorvane::RetornoExit(QObject* Sender)
{
    if (!FRetorno || FRetorno->text().isEmpty())
        return;
    BuscaDescricao();
    if (FOnExit)
        FOnExit(Sender);
}

void TQuorvane::RetornoKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    // The button's click itself, which runs whether or not the button is enabled: only the
    // mouse respects a disabled button.
    if (Key == Qt::Key_F3)
        FAOwner->Click();
}

bool TQuorvane::hookedEvent(QLineEdit* edit, QEvent* event)
{
    if (event == m_resent)
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusOut) {
        // Edits with an exit handler run the exit hook from their own exit.
        if (hasExitHandler(edit))
            return false;
        // The window losing activation, or a menu opening, is not leaving the edit.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason)
            return false;
    } else if (type != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F3) {
        // Only F3 means anything to the hook: every other key goes its way once, through the
        // form's key preview and the edit's own handling, and is not handed round again.
        return false;
    }
    // The edit's own handling first; then the hook, unless that handling kept the user in the
    // edit (a plain edit left) or took the key.
    QPointer<QLineEdit> watched = edit;
    {
        const QScopedValueRollback<QEvent*> resent(m_resent, event);
        QCoreApplication::sendEvent(edit, event);
    }
    // A key that the edit's own handling took (a handler that consumed it) is not searched on;
    // the edit itself leaves F3 alone.
    const bool taken = event->isAccepted();
    event->accept();
    if (!watched)
        return true;
    if (type == QEvent::KeyPress) {
        if (taken)
            return true;
        int key = static_cast<QKeyEvent*>(event)->key();
        const Qt::KeyboardModifiers shift = static_cast<QKeyEvent*>(event)->modifiers();
        ApplicationErrors::guard([&] { RetornoKeyDown(watched, key, shift); });
    } else if (!watched->hasFocus()) {
        ApplicationErrors::guard([&] { RetornoExit(watched); });
    }
    return true;
}
