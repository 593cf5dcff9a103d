#include "PreviewSeen.h"

#include "ReportViewer.h"
#include "ScopedInteraction.h"
#include "TCF_Preview7.h"
#include "TF_RControlePreEmbarque.h"

#include <QApplication>
#include <QToolButton>
#include <QtTest>

PreviewSeen PreviewSeen::clickVisualiza(ScopedInteraction& ui, TF_RControlePreEmbarque& form)
{
    PreviewSeen seen;
    ui.onModal = [&](QDialog* dialog) {
        auto* preview = static_cast<TCF_Preview7*>(dialog);
        seen.opened = true;
        preview->show();
        while (preview->isVisible() && (!preview->executed() || preview->ppViewer1->isGenerating()))
            QApplication::processEvents();
        seen.leftOpen = preview->isVisible();
        seen.pages = preview->ppViewer1->pageCount();
        preview->close();
        return 0;
    };
    QTest::mouseClick(form.B_Visualiza, Qt::LeftButton);
    return seen;
}
