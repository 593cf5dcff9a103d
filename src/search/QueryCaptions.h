#pragma once

#include <QString>
#include <QStringList>

// Column captions written into a query as double-quoted aliases (select codigo "Código",
// descricao "Descrição" from ...): the captions in order, and the query with every quoted
// caption removed, so that its columns keep their own names. Each alias follows its column
// expression directly and double quotes serve for nothing else.
class QueryCaptions
{
public:
    struct Result
    {
        QStringList Campos; // captions in order, each once
        QString Select;     // the query without the quoted captions
    };

    // Reads the quoted names left to right (the text's last character never belongs to a
    // name). A caption equal to an earlier one is not listed again; one that is only part of
    // an earlier caption ("Descrição" after "Descrição Resumida") is a caption of its own.
    static Result ExtraiCampos(const QString& sql);
};
