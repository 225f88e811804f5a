#include "runtime/CNumericLocale.h"

namespace brantock {

void CNumericLocale::keepForProcess() {
    std::setlocale(LC_NUMERIC, "C");
}

CNumericLocale::CNumericLocale() {
    // The thread's other categories (text encoding above all) stay as they were.
    locale_t current = duplocale(uselocale(locale_t{}));
    if (!current)
        return;
    numbers_ = newlocale(LC_NUMERIC_MASK, "C", current);
    if (!numbers_) {
        freelocale(current);
        return;
    }
    previous_ = uselocale(numbers_);
}

CNumericLocale::~CNumericLocale() {
    if (!numbers_)
        return;
    uselocale(previous_);
    freelocale(numbers_);
}

} // namespace brantock
