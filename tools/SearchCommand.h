#pragma once

#include <QStringList>

// preembarque search: the search button's dialog over a query on the connected database.
int searchCommand(const QStringList& args);
