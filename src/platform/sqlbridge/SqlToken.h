#pragma once

#include <QString>

// One token of an Oracle statement.
struct SqlToken
{
    enum class Type { End, Identifier, QuotedIdentifier, String, Number, Bind, Symbol };

    Type type = Type::End;
    QString text; // identifier as written, literal contents, bind name, or the symbol
    int position = 0;

    bool isKeyword(const char* word) const
    {
        return type == Type::Identifier && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char* symbol) const { return type == Type::Symbol && text == QLatin1String(symbol); }
};
