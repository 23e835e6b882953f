// FOR TESTS AND BENCHMARKS. Many requests to a loopback server at once.
#include "support/loopback_burst.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

// Drives many HTTP requests at once from a single thread, with non-blocking sockets and poll.
// loopback_exchange_requests opens every connection first, then polls the unfinished ones and lets
// step move each ready one on, until all are done or the time is up. The status and body helpers
// then read the stored replies and accept only those that begin with HTTP/1.0.
double loopback_now(void)
{
	struct timespec t;
	clock_gettime(CLOCK_MONOTONIC, &t);
	return t.tv_sec + t.tv_nsec / 1e9;
}

int loopback_connect(int port)
{
	int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
	if(fd < 0)
		return -1;
	struct sockaddr_in address;
	memset(&address, 0, sizeof(address));
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	address.sin_port = htons((unsigned short)port);
	// A non-blocking connect usually reports EINPROGRESS; a refusal that comes later shows up in
	// the first send.
	if(connect(fd, (struct sockaddr *)&address, sizeof(address)) && errno != EINPROGRESS)
	{
		close(fd);
		return -1;
	}
	return fd;
}

static bool transient(void)
{
	return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

// One step of an exchange that poll found ready: more of its request sent, or
// more of the reply taken.
static void step(LoopbackExchange *exchange, double start)
{
	// Sending goes on from the last byte accepted, and nothing is received until the whole request
	// is out.
	if(exchange->sent < exchange->request.size())
	{
		ssize_t put = send(exchange->fd, exchange->request.data() + exchange->sent,
			exchange->request.size() - exchange->sent, MSG_NOSIGNAL);
		if(put > 0)
			exchange->sent += (size_t)put;
		else if(!transient())
			exchange->done = true;
		return;
	}
	char buffer[4096];
	ssize_t got = recv(exchange->fd, buffer, sizeof(buffer), 0);
	// The reply ends when the server closes the connection, so one kept open stays unfinished
	// until the time limit.
	if(got > 0)
		exchange->reply.append(buffer, (size_t)got);
	else if(got == 0 || !transient())
	{
		exchange->done = true;
		exchange->answered = loopback_now() - start;
	}
}

std::vector<LoopbackExchange> loopback_exchange_all(int port, const std::vector<std::string> &targets, double seconds)
{
	std::vector<std::string> requests;
	for(const std::string &target : targets)
		requests.push_back("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
	return loopback_exchange_requests(port, requests, seconds);
}

std::vector<LoopbackExchange> loopback_exchange_requests(
	int port, const std::vector<std::string> &requests, double seconds)
{
	std::vector<LoopbackExchange> exchanges;
	double start = loopback_now();
	for(const std::string &request : requests)
	{
		int fd = loopback_connect(port);
		// A failed connection is entered as already done, which keeps the results in step with the
		// requests.
		exchanges.push_back({ fd, request, 0, "", fd < 0, 0 });
	}
	std::vector<struct pollfd> waits;
	// Entry i belongs to waits[i]. The pointers hold because exchanges no longer grows.
	std::vector<LoopbackExchange *> waiting;
	for(;;)
	{
		waits.clear();
		waiting.clear();
		for(LoopbackExchange &exchange : exchanges)
		{
			if(exchange.done)
				continue;
			waits.push_back({ exchange.fd, (short)(exchange.sent < exchange.request.size() ? POLLOUT : POLLIN), 0 });
			waiting.push_back(&exchange);
		}
		if(waits.empty() || loopback_now() - start > seconds)
			break;
		if(poll(waits.data(), waits.size(), 100) <= 0)
			continue;
		for(size_t i = 0; i < waits.size(); i++)
		{
			// Errors and hang-ups are reported without being asked for, so a broken connection is
			// stepped too and can finish.
			if(waits[i].revents)
				step(waiting[i], start);
		}
	}
	for(LoopbackExchange &exchange : exchanges)
	{
		if(exchange.fd >= 0)
			close(exchange.fd);
	}
	return exchanges;
}

int loopback_status(const LoopbackExchange &exchange)
{
	// In "HTTP/1.0 404 Not Found" the status starts at index 9, and 12 characters are needed to
	// hold its three digits.
	if(!exchange.done || exchange.reply.compare(0, 9, "HTTP/1.0 ") || exchange.reply.size() < 12
		|| exchange.reply.find("\r\n\r\n") == std::string::npos)
		return -1;
	return atoi(exchange.reply.c_str() + 9);
}

std::string loopback_body(const LoopbackExchange &exchange)
{
	size_t head = exchange.reply.find("\r\n\r\n");
	if(!exchange.done || exchange.reply.compare(0, 13, "HTTP/1.0 200 ") || head == std::string::npos)
		return "(no answer)";
	return exchange.reply.substr(head + 4);
}
