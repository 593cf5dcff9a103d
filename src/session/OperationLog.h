#pragma once

#include <QDateTime>
#include <QString>

// A daily text log: one file per day and log name in a folder, entries appended in call order.
// A message holding "INICIO" is written as it is; one holding "FIM" (and no "INICIO") is written
// as it is and followed by an empty line; any other message gets a time stamp, so that the runs
// of an operation stand out as paragraphs. Lines end with CR LF; the text is in the system's
// 8-bit code page.
class OperationLog
{
public:
    static constexpr int MaxPath = 259;

    // The folder "LogPDV" beside the executable of the process (not beside the library).
    static QString defaultFolder();
    // Prefix (the log name, else "Notificacoes_"), the date as yymmdd, ".txt".
    static QString fileName(const QString& name, const QDate& day);

    // Appends the entry. A folder that cannot be created ends the call silently; any other
    // failure throws InOutError.
    static void append(const QString& folder, const QString& msg, const QString& name, const QDateTime& now);
};
