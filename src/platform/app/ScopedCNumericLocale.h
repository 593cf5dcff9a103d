#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <clocale>
#if !defined(Q_OS_WIN)
#include <locale.h>
#endif

// While it lives, the C library writes and reads numbers the C locale's way ("74.936") on the
// calling thread only. File formats that a library writes through printf (the spreadsheet's
// XML) must not take the plant's decimal comma, and the process's locale is shared by every
// thread, so it is left alone: only the calling thread's numeric category changes, and the
// thread's earlier locale comes back on destruction.
class ScopedCNumericLocale
{
public:
    // Throws std::bad_alloc when the C library has no memory for the locale.
    ScopedCNumericLocale();
    ~ScopedCNumericLocale();
    ScopedCNumericLocale(const ScopedCNumericLocale&) = delete;
    ScopedCNumericLocale& operator=(const ScopedCNumericLocale&) = delete;

private:
#if defined(Q_OS_WIN)
    int m_threadMode;
    QByteArray m_previous;
#else
    locale_t m_previous;
    locale_t m_numbersInC;
#endif
};
