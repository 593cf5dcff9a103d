#include "ModalRunner.h"

#include <QDialog>

namespace {
ModalRunner::Runner& runner()
{
    static ModalRunner::Runner r;
    return r;
}
} // namespace

int ModalRunner::exec(QDialog* dialog)
{
    if (runner())
        return runner()(dialog);
    return dialog->exec();
}

void ModalRunner::setRunner(Runner r)
{
    runner() = std::move(r);
}
