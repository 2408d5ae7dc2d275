#pragma once

#include <locale.h>

// The C locale on this thread while it lives: printf and strtod then use
// '.' whatever locale the program set (a window program sets the user's).
class CLocaleScope {
public:
    CLocaleScope();
    ~CLocaleScope();
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_;
};
