// The search dialog over the lot rows of a large demo day. Client mode: the memory the rows take,
// and the time of one keystroke of the word search on a text and on a numeric column, from the
// key to the grid painted again (target: one frame, 16 ms). Server mode with packets of 50: the
// time to open and the rows fetched after opening, after a word search and after a sort (target:
// the packets the visible rows need, plus one). Run by hand:
//   bench_search [boxes] [rows]   (defaults: 200000, 100000; a million: bench_search 1000000 1000000)

#include "BenchSupport.h"
#include "BenchWindowApplication.h"
#include "DataGrid.h"
#include "DataGridHeader.h"
#include "PreEmbarqueModule.h"
#include "Query.h"
#include "RowSet.h"
#include "ScopedInteraction.h"
#include "TF_PesquisaGlobal_qv.h"
#include "TGlobal_Library.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

QString lots(int rows)
{
    return QStringLiteral("select il.id_item_pedido_lote \"Caixa\", p.descricao \"Produto\", il.peso \"Peso\", il.data_producao \"Produção\"\n"
                          "from tarvo_ven.item_pedido_lote il, tarvo_ven.produto p\n"
                          "where p.sequencial_produto = il.sequencial_produto and rownum <= %1")
        .arg(rows);
}

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

// Lets the window lay out and paint what changed.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Types the word three times over (the box emptied between), prints each keystroke of the first
// round, then the median and the worst of all.

// The processor time of this thread: on a busy machine the wall clock also counts the time
// other programs had the processor.
qint64 cpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct Keystroke
{
    double wall;
    double cpu;
    double paint;
};

// One key into the search box; the time until the grid has been painted again.
Keystroke keystroke(TF_PesquisaGlobal_qv& d, Qt::Key key)
{
    QElapsedTimer clock;
    clock.start();
    const qint64 cpu = cpuNs();
    QTest::keyClick(d.Word_Search, key, Qt::NoModifier);
    const qint64 filtered = clock.nsecsElapsed();
    d.cxGrid1DBTableView1->viewport()->repaint();
    const qint64 painted = clock.nsecsElapsed();
    const qint64 processor = cpuNs() - cpu;
    return {ms(painted), ms(processor), ms(painted - filtered)};
}

void typeAndReport(TF_PesquisaGlobal_qv& d, const char* label, const QString& keys)
{
    std::vector<double> wall, cpu;
    for (int round = 0; round < 3; ++round) {
        d.Word_Search->clear();
        settle();
        for (const QChar c : keys) {
            const Qt::Key key = c.isDigit() ? Qt::Key(Qt::Key_0 + c.digitValue()) : Qt::Key(Qt::Key_A + (c.toUpper().unicode() - 'A'));
            const Keystroke k = keystroke(d, key);
            wall.push_back(k.wall);
            cpu.push_back(k.cpu);
            if (round == 0)
                std::printf("    %-8s key '%c': %6.2f ms (processor %5.2f ms, painting %5.2f ms), %d rows kept\n", label, c.toLatin1(),
                            k.wall, k.cpu, k.paint, d.cxGrid1->rowCount());
        }
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("  %s, %d keystrokes: median %.2f ms, worst %.2f ms; processor time median %.2f ms, worst %.2f ms (target 16 ms)\n",
                label, int(wall.size()), wall[wall.size() / 2], wall.back(), cpu[cpu.size() / 2], cpu.back());
}

} // namespace

int main(int argc, char** argv)
{
    const BenchWindowApplication application(argc, argv);
    const int boxes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200000;
    const int rows = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100000;
    BenchSupport::connectToLargeDay(boxes);
    ScopedInteraction interaction;

    {
        std::printf("Client mode (every row loaded):\n");
        TF_PesquisaGlobal_qv d;
        d.qryPesquisa->setConnection(Global_Library->DBXConnection);
        QElapsedTimer clock;
        clock.start();
        const double before = BenchSupport::residentMiB();
        interaction.onModal = [&](QDialog* dialog) {
            dialog->show();
            settle();
            const int loaded = d.cdsPesquisa->recordCount();
            const double grown = BenchSupport::residentMiB() - before;
            std::printf("  open: %.0f ms, %d rows; resident memory grew by %.1f MiB, %.0f bytes a row (peak %.1f MiB)\n",
                        ms(clock.nsecsElapsed()), loaded, grown, grown * 1024 * 1024 / std::max(1, loaded), BenchSupport::peakResidentMiB());
            d.ComboBox1->setCurrentIndex(1); // Produto
            typeAndReport(d, "text", QStringLiteral("picanha"));
            d.ComboBox1->setCurrentIndex(0); // Caixa
            d.ComboBox2->setCurrentIndex(3); // "="
            typeAndReport(d, "numeric", QStringLiteral("9050000"));
            dialog->reject();
            return int(QDialog::Rejected);
        };
        d.Open(lots(rows), 1, 2, 3, pgWordSearch, -1, QString());
    }
    {
        std::printf("Server mode (packets of 50):\n");
        TF_PesquisaGlobal_qv d;
        d.qryPesquisa->setConnection(Global_Library->DBXConnection);
        QElapsedTimer clock;
        clock.start();
        interaction.onModal = [&](QDialog* dialog) {
            dialog->show();
            settle();
            const int visible = d.cxGrid1DBTableView1->viewport()->height() / d.cxGrid1DBTableView1->rowHeight(0);
            std::printf("  visible rows: %d, so at most %d rows may be fetched\n", visible, (visible / 50 + 2) * 50);
            std::printf("  open: %.0f ms, %d rows fetched\n", ms(clock.nsecsElapsed()), d.cdsPesquisa->recordCount());
            QTest::keyClicks(d.Word_Search, QStringLiteral("picanha"));
            clock.restart();
            QTest::keyClick(d.Word_Search, Qt::Key_Return);
            settle();
            std::printf("  word search: %.0f ms, %d rows fetched\n", ms(clock.nsecsElapsed()), d.cdsPesquisa->recordCount());
            DataGridHeader* header = d.cxGrid1->header();
            clock.restart();
            QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, header->titlePoint(2));
            settle();
            std::printf("  sort by Peso: %.0f ms, %d rows fetched\n", ms(clock.nsecsElapsed()), d.cdsPesquisa->recordCount());
            dialog->reject();
            return int(QDialog::Rejected);
        };
        d.Open(lots(rows), 1, 2, 3, pgWordSearch, 50, QString());
    }
    PreEmbarqueModule::unload();
    return 0;
}
