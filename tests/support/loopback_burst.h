// FOR TESTS AND BENCHMARKS: many HTTP requests to a server on loopback at
// once, each on a raw non-blocking connection of its own (threads of the
// online client could not all start together), with what came back.
#ifndef LOOPBACK_BURST_H
#define LOOPBACK_BURST_H

#include <stddef.h>

#include <string>
#include <vector>

struct LoopbackExchange
{
	int fd; // -1 when the connection could not be made
	std::string request;
	size_t sent;
	std::string reply;
	bool done;       // the server closed the connection (or it failed)
	double answered; // seconds from the burst's start to that close
};

// Seconds on a monotonic clock.
double loopback_now(void);
// A non-blocking connection to 127.0.0.1:port, being made; -1 when none.
int loopback_connect(int port);
// Opens one connection per target (a request path), all at once, sends each
// "GET target HTTP/1.1" and gathers what comes back until the server has
// closed every connection or `seconds` have passed; every connection is closed
// on return.
std::vector<LoopbackExchange> loopback_exchange_all(int port, const std::vector<std::string> &targets, double seconds);
// The same with whole requests of the caller's, each sent as fast as the
// connection takes it.
std::vector<LoopbackExchange> loopback_exchange_requests(
	int port, const std::vector<std::string> &requests, double seconds);
// The status of a whole answer, -1 when there is none.
int loopback_status(const LoopbackExchange &exchange);
// The body of a whole answer with status 200; "(no answer)" otherwise.
std::string loopback_body(const LoopbackExchange &exchange);

#endif
