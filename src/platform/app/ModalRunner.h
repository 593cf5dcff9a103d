#pragma once

#include <functional>

class QDialog;

// Shows a window modally. Tests replace the runner to drive the window and close it without a
// user; the real one shows it and runs its loop until it closes.
class ModalRunner
{
public:
    using Runner = std::function<int(QDialog* dialog)>;
    static int exec(QDialog* dialog);
    static void setRunner(Runner runner); // empty: the real one
};
