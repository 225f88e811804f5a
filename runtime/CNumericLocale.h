#pragma once

#include <clocale>

namespace brantock {

// Files keep their format's number syntax ("0.7", never "0,7") whatever the desktop's
// locale. Qt's application object sets the C library's locale from the environment, and the
// C library's printf and strtod (and every library that prints numbers through them, such as
// the spreadsheet writer) then follow a German desktop's decimal comma. What the user sees is
// formatted by QLocale, which reads the environment itself and is not touched by this.
class CNumericLocale {
public:
    // The whole process prints and reads numbers with a "." from now on; each program calls
    // it right after making its application object.
    static void keepForProcess();

    // The calling thread prints and reads numbers with a "." while the object lives, whatever
    // the process's locale; for writers that must hold in any host.
    CNumericLocale();
    ~CNumericLocale();
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t numbers_ = nullptr;
    locale_t previous_ = nullptr;
};

} // namespace brantock
