#pragma once

#include <QChar>

class QKeyEvent;

// The keys an edit passes through its key-press handler, as the characters the handler sees:
// copy, paste and cut as Ctrl+C (3), Ctrl+V (22) and Ctrl+X (24) by the platform's own
// shortcuts, Backspace (8), Escape (27), Enter (13), and a printable character typed without
// Ctrl. Any other key (arrows, Home, Delete, undo, Ctrl+Backspace's word delete) is a null
// character: the edit handles it as it is.
class EditKeys
{
public:
    static QChar charOf(const QKeyEvent* event);
};
