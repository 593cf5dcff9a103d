#pragma once

#include <QStringList>

// preembarque search-demo: a window with the search button, the document edits and the
// module-wide search dialogs on the connected database.
int searchDemoCommand(const QStringList& args);
