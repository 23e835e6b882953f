// Test servers for the online client: our leaderboard server (the python
// script in tools/) started on a free loopback port with a fresh board file,
// an HTTPS server whose certificate nothing trusts, and a small HTTP server
// on threads of its own that misbehaves on purpose (answers late, hangs up
// without a word, sends a fixed status and body, or passes a request on to a
// real server and cuts its answer short).
#ifndef TESTS_SUPPORT_LEADERBOARD_SERVER_H
#define TESTS_SUPPORT_LEADERBOARD_SERVER_H

#include <sys/types.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct LEADERBOARD_SERVER
{
	pid_t pid;
	int port;
	std::string folder; // holds the board file
	std::string base;   // "http://127.0.0.1:<port>"
	// Set before the start when wanted: a board file of the caller's to open
	// (else a fresh one in the folder), a file that takes the server's
	// standard error (else it is the test's), --verbose, the uploads one
	// address may make in a minute (0, the tests' usual, for no bound) and
	// further options of the server's.
	std::string db;
	std::string log;
	bool verbose;
	int uploads_per_minute;
	std::vector<std::string> options;
} LEADERBOARD_SERVER;

// Waits for the game's leaderboard worker and hands every result waiting in
// the game's queue to the leaderboards module, so that no result of one test
// reaches the next.
void leaderboard_settle_workers(void);

// Starts `script` with python3; false (nothing left running) when it does not
// report its port within 20 seconds.
bool leaderboard_server_start(LEADERBOARD_SERVER *server, const std::string &script);
// Stops any server of this header that runs as a child (SIGTERM, then waits)
// and removes its folder; once stopped, stopping again does nothing.
void leaderboard_server_stop(LEADERBOARD_SERVER *server);

// The top ten rows of the game's board `mode` at the query address `url`, for
// the word list named by `option`, as "NAME SCORE EXTRA" with the score as the
// game shows it; the placeholder rows of a short board are left out, and a
// server that cannot be asked gives none.
std::vector<std::string> leaderboard_server_rows(const std::string &url, const char *mode, const char *option);

// Stops a server of this header when the scope it was started in ends,
// however the test leaves it.
struct LEADERBOARD_SERVER_GUARD
{
	LEADERBOARD_SERVER *server;
	~LEADERBOARD_SERVER_GUARD() { leaderboard_server_stop(server); }
};

// An HTTPS server on 127.0.0.1 with a certificate of its own, made for it by
// openssl and trusted by no one; a client that goes on anyway is answered
// "ack". Stopped with leaderboard_server_stop; false (nothing left running)
// when it cannot start.
bool untrusted_https_start(LEADERBOARD_SERVER *server);

// How the fake server answers each request.
#define FAKE_HTTP_ANSWER  0 // status and body
#define FAKE_HTTP_SLOW    1 // status and body after delay_ms
#define FAKE_HTTP_HANG_UP 2 // closes the connection without sending anything
#define FAKE_HTTP_SILENT  3 // reads the request and never answers while it runs
// Passes the request on to the server at forward_port, takes its whole
// answer (the server has done what was asked) and sends all of it but the
// last 3 bytes before hanging up: an answer lost on the way back.
#define FAKE_HTTP_CUT_FORWARD 4

typedef struct FAKE_HTTP
{
	int socket;
	int port;
	std::string base;
	int behaviour;
	int status;
	std::string body;
	int delay_ms;
	std::atomic<bool> stop;
	std::thread thread;                   // accepts
	std::vector<std::thread> connections; // one per request, answered side by side
	std::mutex lock;
	std::vector<std::string> targets; // request targets seen ("/path?query")
	std::string refuse;               // targets holding this text are answered 500
	std::string special;              // targets holding this text get special_status and special_body
	int special_status;
	std::string special_body;
	int forward_port;
} FAKE_HTTP;

bool fake_http_start(FAKE_HTTP *server, int behaviour, int status, const std::string &body, int delay_ms = 0);
void fake_http_stop(FAKE_HTTP *server);
std::vector<std::string> fake_http_targets(FAKE_HTTP *server);
// From now on, answers 500 to every target that holds part (empty: none).
void fake_http_refuse(FAKE_HTTP *server, const std::string &part);
// From now on, answers every target that holds part with this status and body.
void fake_http_answer_for(FAKE_HTTP *server, const std::string &part, int status, const std::string &body);
// FAKE_HTTP_CUT_FORWARD to the server listening on 127.0.0.1:port.
bool fake_http_start_cut_forward(FAKE_HTTP *server, int port);

// A loopback address where nothing listens (connections are refused).
std::string refused_base(void);

// The sign-in page a hotel or station network answers every request with
// until the player signs in (HTML, with a blank line in it).
std::string fake_login_page(void);

#endif
