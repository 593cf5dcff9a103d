#include "ReportProgressDialog.h"

#include "ApplicationErrors.h"
#include "Interaction.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

ReportProgressDialog::ReportProgressDialog(const QString& caption, int total, Step step, QWidget* parent)
    : QDialog(parent)
    , L_Progresso(new QLabel(this))
    , ProgressBar1(new QProgressBar(this))
    , B_Cancela(new QPushButton(QStringLiteral("Cancelar"), this))
    , m_step(std::move(step))
    , m_total(total)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("ReportProgressDialog"));
    setWindowTitle(caption);
    setWindowModality(Qt::WindowModal);
    L_Progresso->setObjectName(QStringLiteral("L_Progresso"));
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    B_Cancela->setObjectName(QStringLiteral("B_Cancela"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(L_Progresso);
    layout->addWidget(ProgressBar1);
    layout->addWidget(B_Cancela, 0, Qt::AlignHCenter);
    setMinimumWidth(300);
    // No total yet: the bar only shows that work goes on.
    ProgressBar1->setRange(0, total);
    showProgress();
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, [this] { sendNext(); });
    connect(B_Cancela, &QPushButton::clicked, this, &ReportProgressDialog::reject);
}

bool ReportProgressDialog::run()
{
    Interaction::current().runModal(this);
    m_timer->stop();
    return m_finished;
}

void ReportProgressDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_finished)
        m_timer->start();
}

void ReportProgressDialog::reject()
{
    // A page is sent whole within one turn: the one going when the user cancels is done.
    m_timer->stop();
    QDialog::reject();
}

void ReportProgressDialog::sendNext()
{
    bool more = false;
    bool failed = true;
    ApplicationErrors::guard([&] {
        more = m_step();
        failed = false;
    });
    if (failed) {
        reject();
        return;
    }
    if (!more) {
        m_finished = true;
        m_timer->stop();
        accept();
        return;
    }
    ++m_sent;
    showProgress();
    Q_EMIT progressed(m_sent);
}

void ReportProgressDialog::showProgress()
{
    const int page = m_sent + 1;
    L_Progresso->setText(m_total > 0 ? QStringLiteral("Página %1 de %2").arg(std::min(page, m_total)).arg(m_total)
                                     : QStringLiteral("Página %1").arg(page));
    if (m_total > 0)
        ProgressBar1->setValue(m_sent);
}
