#include "TF_RControlePreEmbarque.h"

#include "ApplicationErrors.h"
#include "BackgroundRun.h"
#include "Connection.h"
#include "ConversionError.h"
#include "DBLookupComboBox.h"
#include "DataSource.h"
#include "DateEdit.h"
#include "GuardedConnect.h"
#include "PreEmbarqueReport.h"
#include "PreEmbarqueReportData.h"
#include "PreEmbarqueReportFetch.h"
#include "Query.h"
#include "PrinterOutput.h"
#include "ReportProgressDialog.h"
#include "ReportRun.h"
#include "RowSet.h"
#include "SilentAbort.h"
#include "TGlobal_Library.h"
#include "TNumEdit.h"
#include "UtcDateTime.h"

#include <QEventLoop>
#include <QHideEvent>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

TF_RControlePreEmbarque* F_RControlePreEmbarque = nullptr;

namespace {

QLabel* rightLabel(QWidget* parent, const QString& name, const QString& text, int rightEdge, int top)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignTop);
    l->setGeometry(0, top, rightEdge, 16);
    return l;
}

// A lookup's key as the report binds it: a float; nothing chosen cannot be converted, and the
// keyboard is left on the list to choose from once the error box closes.
double asFloat(DBLookupComboBox* list)
{
    const QVariant key = list->keyValue();
    if (key.isNull()) {
        list->setFocus(Qt::OtherFocusReason);
        throw ConversionError(QStringLiteral("Null"), QStringLiteral("Double"));
    }
    return key.toDouble();
}

} // namespace

TF_RControlePreEmbarque::TF_RControlePreEmbarque(Connection* connection, QWidget* parent)
    : TCF_Print_Form7(parent)
    , m_data(new PreEmbarqueReportData(connection, this))
    , m_report(new PreEmbarqueReport(m_data, this))
    , m_rowsRun(new BackgroundRun(*connection, this))
{
    setObjectName(QStringLiteral("F_RControlePreEmbarque"));
    setWindowTitle(QStringLiteral("Relatório Controle Pré-Embarque"));
    setFixedSize(508, 199);

    Label1 = rightLabel(this, QStringLiteral("Label1"), QStringLiteral("Empresa"), 95, 70);
    DBLookupComboBoxEmpresa = new DBLookupComboBox(this);
    DBLookupComboBoxEmpresa->setObjectName(QStringLiteral("DBLookupComboBoxEmpresa"));
    DBLookupComboBoxEmpresa->setGeometry(99, 66, 353, 21);
    DBLookupComboBoxEmpresa->setListSource(m_data->ds_Empresa, QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("RAZAO_SOCIAL"));
    Label2 = rightLabel(this, QStringLiteral("Label2"), QStringLiteral("Data Expedição"), 95, 95);
    cxDateEditData = new DateEdit(this);
    cxDateEditData->setObjectName(QStringLiteral("cxDateEditData"));
    cxDateEditData->setGeometry(99, 91, 140, 21);
    Label3 = rightLabel(this, QStringLiteral("Label3"), QStringLiteral("Destino"), 95, 120);
    DBLookupComboBox1 = new DBLookupComboBox(this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setGeometry(99, 116, 353, 21);
    DBLookupComboBox1->setListSource(m_data->ds_Destino, QStringLiteral("ID_DESTINO_ABATE"), QStringLiteral("DESCRICAO"));
    Label4 = rightLabel(this, QStringLiteral("Label4"), QStringLiteral("Pedido"), 95, 144);
    EditPedido = new TNumEdit(this);
    EditPedido->setObjectName(QStringLiteral("EditPedido"));
    EditPedido->setGeometry(99, 140, 100, 21);
    EditPedido->setDecimals(0); // display format ",0": thousands separators, no decimals
    EditPedido->setValue(0);
    lbPedido = new QLabel(QStringLiteral("<Todos>"), this);
    lbPedido->setObjectName(QStringLiteral("lbPedido"));
    lbPedido->setTextFormat(Qt::PlainText);
    lbPedido->setGeometry(232, 144, 264, 16);
    lbPedido->setStyleSheet(QStringLiteral("font-weight: bold; color: navy"));
    for (QWidget* w : {static_cast<QWidget*>(DBLookupComboBoxEmpresa), static_cast<QWidget*>(cxDateEditData),
                       static_cast<QWidget*>(DBLookupComboBox1), static_cast<QWidget*>(EditPedido)})
        w->raise();
    L_Aguarde = new QLabel(this);
    L_Aguarde->setObjectName(QStringLiteral("L_Aguarde"));
    L_Aguarde->setGeometry(8, 176, 492, 16);
    L_Aguarde->setStyleSheet(QStringLiteral("font-weight: bold; color: navy"));
    B_Cancela = new QPushButton(QStringLiteral("Cancelar"), this);
    B_Cancela->setObjectName(QStringLiteral("B_Cancela"));
    B_Cancela->setGeometry(424, 172, 76, 23);
    B_Cancela->setFocusPolicy(Qt::NoFocus); // the keyboard stays in the fields, as with the tool bar's buttons
    B_Cancela->hide();
    connect(m_rowsRun, &BackgroundRun::progressed, L_Aguarde, &QLabel::setText);
    guardedConnect(B_Cancela, &QPushButton::clicked, this, [this] { m_rowsRun->cancel(); });
    setTabOrder(DBLookupComboBoxEmpresa, cxDateEditData);
    setTabOrder(cxDateEditData, DBLookupComboBox1);
    setTabOrder(DBLookupComboBox1, EditPedido);
    // A company chosen from the list is one the login may work with: what was said of the one in
    // force no longer holds.
    connect(DBLookupComboBoxEmpresa, QOverload<int>::of(&QComboBox::activated), L_Aguarde, &QLabel::clear);

    // The resource binds both report buttons to this form's B_ImprimeClick.
    EventoVisualizaFilho = [this](QObject* s) { B_ImprimeClick(s); };
}

TF_RControlePreEmbarque::~TF_RControlePreEmbarque()
{
    if (F_RControlePreEmbarque == this)
        F_RControlePreEmbarque = nullptr;
}

void TF_RControlePreEmbarque::showEvent(QShowEvent* event)
{
    TCF_Print_Form7::showEvent(event);
    if (!m_showing.startsShowing(event))
        return; // restored from minimised: the user's choices stay
    if (!m_showError) {
        ApplicationErrors::guard([this] { FormShow(this); });
        return;
    }
    try {
        FormShow(this);
    } catch (...) {
        *m_showError = std::current_exception();
    }
}

void TF_RControlePreEmbarque::hideEvent(QHideEvent* event)
{
    // Closed (not minimised) while the rows load: the command has nothing left to show.
    if (!event->spontaneous())
        m_rowsRun->cancel();
    m_showing.hidden(event);
    TCF_Print_Form7::hideEvent(event);
}

void TF_RControlePreEmbarque::showForHost()
{
    std::exception_ptr error;
    m_showError = &error;
    show();
    m_showError = nullptr;
    if (error) {
        hide();
        std::rethrow_exception(error);
    }
}

void TF_RControlePreEmbarque::FormShow(QObject*)
{
    m_data->cds_Empresa->open();
    m_data->cds_Destino->open();
    DBLookupComboBoxEmpresa->setKeyValue(GetEmpresaPadrao());
    cxDateEditData->setDate(QDate::currentDate());
    // The company in force comes from the host (its default company or SetEmpresa) and may be one
    // the list does not offer: the box would show nothing, so the window says why.
    const QString refusal = companyRefusal(DBLookupComboBoxEmpresa->keyValue());
    L_Aguarde->setText(refusal.isEmpty() ? QString() : refusal + QStringLiteral(" Escolha uma empresa da lista."));
}

QString TF_RControlePreEmbarque::companyRefusal(const QVariant& empresa) const
{
    if (empresa.isNull())
        return QString();
    const double code = empresa.toDouble();
    if (m_data->listsCompany(code))
        return QString();
    if (!m_data->companyExists(code))
        return QStringLiteral("A empresa %1 não está cadastrada.").arg(QString::number(code));
    return QStringLiteral("O usuário %1 não pode trabalhar com a empresa %2.")
        .arg(m_data->Q_Empresa->connection()->param(Connection::UserNameParam), QString::number(code));
}

void TF_RControlePreEmbarque::B_ImprimeClick(QObject* Sender)
{
    TCF_Print_Form7::B_ImprimeClick(Sender);
    m_data->cds_Relatorio->close();
    // A cleared date is no calendar date: stop before any query runs.
    // The keyboard is left on the date to type it once the error box closes.
    if (cxDateEditData->isCleared()) {
        cxDateEditData->setFocus(Qt::OtherFocusReason);
        throw std::runtime_error("Informe a data de expedição.");
    }
    const double empresa = asFloat(DBLookupComboBoxEmpresa);
    // Only a company the login may work with is reported; the keyboard is left on the list.
    const QString refusal = companyRefusal(empresa);
    if (!refusal.isEmpty()) {
        DBLookupComboBoxEmpresa->setFocus(Qt::OtherFocusReason);
        throw std::runtime_error(refusal.toStdString());
    }
    m_data->bindReport(empresa, UtcDateTime::of(cxDateEditData->date(), QTime(0, 0)), asFloat(DBLookupComboBox1), EditPedido->Value());
    loadRows();
    m_report->prepareRun();
    if (Sender == B_Visualiza) {
        Preview(Sender, &m_report->ppRelatorio);
    } else if (Sender == B_Imprime) {
        PrintDialog1->setDocName(m_report->ppRelatorio.documentName());
        if (runPrintDialog())
            printReport();
    }
}

void TF_RControlePreEmbarque::loadRows()
{
    // A large day keeps the server busy for a while. The rows are read on a connection of their
    // own in a thread of their own; this command waits for them in an event loop of its own, so
    // the window paints, takes keys and offers to cancel meanwhile, and a second command is
    // refused by the print form's guard as long as this one runs.
    if (m_rowsRun->isRunning())
        throw SilentAbort(); // a run left behind by an application quitting its loops
    const std::shared_ptr<PreEmbarqueReportFetch> fetch = m_data->reportFetch();
    QEventLoop waiting;
    const QMetaObject::Connection ended = connect(m_rowsRun, &BackgroundRun::finished, &waiting, &QEventLoop::quit);
    const QRect status = L_Aguarde->geometry();
    const auto restore = qScopeGuard([this, ended, status] {
        disconnect(ended);
        B_Cancela->hide();
        L_Aguarde->setGeometry(status);
        L_Aguarde->clear();
        unsetCursor();
    });
    L_Aguarde->setText(QStringLiteral("Consultando os dados do relatório ..."));
    L_Aguarde->setGeometry(status.adjusted(0, 0, B_Cancela->x() - status.right() - 8, 0));
    B_Cancela->show();
    setCursor(Qt::BusyCursor);
    m_rowsRun->start([fetch](Connection& connection, BackgroundRun& run) { fetch->run(connection, run); });
    waiting.exec();
    if (m_rowsRun->isRunning()) {
        // The application is quitting every event loop: nothing is shown any more.
        m_rowsRun->cancel();
        throw SilentAbort();
    }
    switch (m_rowsRun->outcome()) {
    case BackgroundRun::Outcome::Cancelled: throw SilentAbort();
    case BackgroundRun::Outcome::Failed: std::rethrow_exception(m_rowsRun->error());
    default: break;
    }
    m_data->takeReport(*fetch);
}

void TF_RControlePreEmbarque::printReport()
{
    // The pages go to the printer as they are made, under a window with cancel.
    PrinterOutput output(*PrintDialog1);
    ReportRun run(m_report->ppRelatorio, output);
    ReportProgressDialog progress(
        QStringLiteral("Imprimindo"), 0,
        [&run] {
            if (run.finished())
                return false;
            run.step();
            return true;
        },
        this);
    progress.run();
}
