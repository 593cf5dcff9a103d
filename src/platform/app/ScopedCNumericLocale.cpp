#include "ScopedCNumericLocale.h"

#include <new>

#if defined(Q_OS_WIN)

// The runtime keeps a locale per thread once the thread asks for it; setlocale then changes
// that thread's alone.
ScopedCNumericLocale::ScopedCNumericLocale()
    : m_threadMode(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE))
    , m_previous(std::setlocale(LC_NUMERIC, nullptr))
{
    std::setlocale(LC_NUMERIC, "C");
}

ScopedCNumericLocale::~ScopedCNumericLocale()
{
    std::setlocale(LC_NUMERIC, m_previous.constData());
    _configthreadlocale(m_threadMode);
}

#else

// A copy of the thread's locale with the numeric category of "C", installed for this thread
// with uselocale(); the other categories (the character set above all) stay as they were.
ScopedCNumericLocale::ScopedCNumericLocale()
    : m_previous(uselocale(locale_t(nullptr)))
    , m_numbersInC(nullptr)
{
    const locale_t copy = duplocale(m_previous);
    if (copy == locale_t(nullptr))
        throw std::bad_alloc();
    m_numbersInC = newlocale(LC_NUMERIC_MASK, "C", copy);
    if (m_numbersInC == locale_t(nullptr)) {
        freelocale(copy);
        throw std::bad_alloc();
    }
    uselocale(m_numbersInC);
}

ScopedCNumericLocale::~ScopedCNumericLocale()
{
    uselocale(m_previous);
    freelocale(m_numbersInC);
}

#endif
