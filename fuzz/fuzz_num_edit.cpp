// The numeric edit: its value read from any text and its keystroke steps on any sequence of keys.
// Input: one byte of decimals (0-4), the edit's starting text up to a NUL byte, then the keys:
// each byte is typed as a character, except "<" and ">" (caret left and right), "^" (select
// all) and "~" (caret home). Typed without paste, the text stays one number: a minus sign only
// in front, one decimal separator at most.

#include "FuzzCheck.h"
#include "TNumEdit.h"

#include <QApplication>
#include <QLocale>

namespace {

bool oneNumber(const QString& text)
{
    const QChar separator = TNumEdit::decimalSeparator();
    return text.count(separator) <= 1 && text.lastIndexOf(QLatin1Char('-')) <= 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); // "," decimals, "." groups
    new QApplication(*argc, *argv); // lives as long as the fuzzer
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    TNumEdit edit;
    edit.setDecimals(data[0] % 5);
    size_t at = 1;
    QByteArray start;
    while (at < size && data[at] != 0)
        start += char(data[at++]);
    ++at;
    edit.setText(QString::fromLatin1(start));
    edit.TextToValue(edit.text());
    edit.paintedText();
    bool pasted = false;
    for (; at < size; ++at) {
        const char c = char(data[at]);
        const bool wasOneNumber = oneNumber(edit.text());
        switch (c) {
        case '<': edit.cursorBackward(false); break;
        case '>': edit.cursorForward(false); break;
        case '^': edit.selectAll(); break;
        case '~': edit.home(false); break;
        default:
            pasted = pasted || c == 22;
            edit.typeChar(QChar::fromLatin1(c));
        }
        if (wasOneNumber && !pasted)
            FuzzCheck::require(oneNumber(edit.text()), "typed keys keep one number", edit.text());
    }
    edit.CheckRange();
    edit.paintedText();
    return 0;
}
