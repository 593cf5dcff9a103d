#pragma once

#include <QString>

// A result column as the server describes it, before the connection's type mapping.
struct ServerColumn
{
    enum class Kind { Number, Text, Date };

    // An unconstrained NUMBER (no precision given, as for count(*) or a literal) is reported
    // with precision 0 and scale -127, as Oracle's describe does.
    static constexpr int FloatingScale = -127;

    QString name;
    Kind kind = Kind::Text;
    int precision = 0;
    int scale = 0;
    int size = 0; // characters, for text
    bool nullable = true;

    bool isFloatingNumber() const { return kind == Kind::Number && scale == FloatingScale; }
};
