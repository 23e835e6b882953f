// A locale that writes numbers with a decimal comma, as the user's own may be
// (the native dialog add-on switches the process to it at start-up).
#ifndef TESTS_SUPPORT_LOCALE_H
#define TESTS_SUPPORT_LOCALE_H

#include <string>

// Switches the whole process to de_DE or fr_FR (the first installed) and
// returns its name, or an empty name, with the locale unchanged, when no
// locale with a decimal comma is installed. restore_c_locale() goes back.
std::string use_comma_decimal_locale(void);
void restore_c_locale(void);

#endif
