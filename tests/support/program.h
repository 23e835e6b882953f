// Running the built program in a fresh home folder of its own (made with the
// folders of support/files.h, and removed with its remove_tree), and running a
// tool to its end.
#ifndef TESTS_SUPPORT_PROGRAM_H
#define TESTS_SUPPORT_PROGRAM_H

#include <string>
#include <sys/types.h>
#include <vector>

// Makes a fresh temporary home with its XDG folders, a null sound device and the
// leak suppressions of `suppressions_file`; returns its path, empty on failure.
std::string make_test_home(const std::string &suppressions_file);
// Starts `program` with HOME and XDG folders in `home`, standard output into
// `stdout_file`; without `with_display` the child sees no X display.
pid_t start_program(
	const std::string &program, const std::string &home, bool with_display, const std::string &stdout_file);
// As start_program, with the working folder `folder` (empty: this one).
pid_t start_program_in(const std::string &program, const std::string &home, const std::string &folder,
	bool with_display, const std::string &stdout_file);
// Waits for the child up to `timeout` seconds; returns its exit status, or -1
// after killing it on time-out or when it died from a signal. A child that
// did not end in a wait longer than none has its threads' stacks printed
// first (by gdb, where it is installed).
int wait_program(pid_t pid, double timeout);
// As wait_program, but returns -2 and leaves the child running on time-out.
int wait_program_or_running(pid_t pid, double timeout);

// Waits up to `timeout` seconds for the child's end and gives its wait status
// (how it ended: its exit status or the signal that ended it, as waitpid
// tells); -1 after killing it on time-out.
int wait_program_status(pid_t pid, double timeout);
// Waits up to `timeout` seconds until `signal`, sent to the process, is no
// longer pending for it or any of its threads: handed to a handler, or the
// process gone. False when it was still pending then. Two signals of one kind
// sent before the first is delivered arrive as one.
bool await_signal_delivered(pid_t pid, int signal, double timeout);

// Runs a command (argv[0] looked up on PATH, in this process's environment)
// and waits for its end; its exit status, or -1 when it could not start or
// died from a signal.
int run_command(std::vector<std::string> argv);

#endif
