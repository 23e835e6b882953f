// Points HOME and the XDG folders of this test process at a fresh temporary
// folder, so the framework's per-user folders land there.
#ifndef TESTS_SUPPORT_TEMP_HOME_H
#define TESTS_SUPPORT_TEMP_HOME_H

#include <string>

// Returns the new home folder (made once per process).
const std::string &use_temp_home(void);
std::string slurp(const std::string &file_name);
bool spit(const std::string &file_name, const std::string &text);

#endif
