// Helpers for the scene tests: script files written to a temporary folder, and
// an allocator that refuses the scene record so that the callers' handling of
// a missing scene can be seen.
#ifndef TESTS_SUPPORT_CINEMA_FIXTURES_H
#define TESTS_SUPPORT_CINEMA_FIXTURES_H

#include <string>

// Writes the text as a script file of that name in a temporary folder made
// once per process; the file's path (empty when it could not be written).
std::string cinema_script_file(const std::string &name, const std::string &text);
// While set, the platform allocator refuses every block the size of a scene
// record, and only those.
void cinema_refuse_records(bool refuse);

#endif
