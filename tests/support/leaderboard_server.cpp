// Our leaderboard server run as a child process, and the misbehaving fake.
#include "support/leaderboard_server.h"
#include "leaderboards.h"
#include "qvf/leaderboard.h"
#include "skimtile.h"
#include "support/files.h"
#include "support/program.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>

// Runs test servers in two ways: as python3 children that report their port through a pipe, and as
// an HTTP server on threads inside the test process. For a child, start_python forks and waits for
// the port, and leaderboard_server_stop ends the process and removes its folder, also after a
// start that got no port. For the fake, one thread accepts and gives each connection a serve
// thread; their loops watch the stop flag, which lets fake_http_stop join them. The recorded
// targets and the special answers are shared with the test under a lock. Timeouts use the
// monotonic clock, so setting the system time does not bend them.
static double now(void)
{
	struct timespec t;
	clock_gettime(CLOCK_MONOTONIC, &t);
	return t.tv_sec + t.tv_nsec / 1e9;
}

// Reads the child's first line of standard output: "listening on http://HOST:PORT".
static int read_port(int pipe_fd, double timeout)
{
	std::string line;
	double end = now() + timeout;
	while(line.find('\n') == std::string::npos && now() < end)
	{
		struct pollfd wait = { pipe_fd, POLLIN, 0 };
		// Waits at most 100 ms at a time, so the deadline is checked even when the child stays
		// silent.
		if(poll(&wait, 1, 100) <= 0)
			continue;
		char buffer[256];
		ssize_t got = read(pipe_fd, buffer, sizeof(buffer));
		// End of file here means that the child quit before it finished its line.
		if(got <= 0)
			return -1;
		line.append(buffer, (size_t)got);
	}
	size_t colon = line.rfind(':');
	if(line.compare(0, 13, "listening on ") || colon == std::string::npos)
		return -1;
	return atoi(line.c_str() + colon + 1);
}

void leaderboard_settle_workers(void)
{
	sk_free_leaderboard_data();
	ALLEGRO_EVENT event;
	while(sk_async_queue && al_get_next_event(sk_async_queue, &event))
		sk_take_leaderboard_event(&event);
}

// Starts python3 with the arguments (a script or "-c" and a program, then
// its own), standard error into server->log when set, and reads the port
// from its first line; false (nothing left running) when none comes within
// 20 seconds.
static bool start_python(LEADERBOARD_SERVER *server, const std::vector<std::string> &arguments, const char *scheme)
{
	// The pointers borrow the strings in arguments, and the list is built before the fork so that
	// the child need not allocate anything. execvp needs the NULL at its end.
	std::vector<char *> argv = { (char *)"python3" };
	for(const std::string &argument : arguments)
		argv.push_back((char *)argument.c_str());
	argv.push_back(NULL);
	int out[2];
	if(pipe(out))
		return false;
	pid_t pid = fork();
	if(pid == 0)
	{
		dup2(out[1], 1);
		close(out[0]);
		close(out[1]);
		int log = server->log.empty() ? -1 : open(server->log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
		if(log >= 0)
			dup2(log, 2);
		execvp("python3", argv.data());
		// Reached only when python3 could not be run. _exit skips the exit handlers and the
		// buffered output that the child inherited from the test; the parent then sees the pipe
		// close and reports failure.
		_exit(127);
	}
	// If the parent kept its own copy of the write end, read_port would never see end of file when
	// the child dies early.
	close(out[1]);
	if(pid < 0)
	{
		close(out[0]);
		return false;
	}
	server->pid = pid;
	server->port = read_port(out[0], 20.0);
	close(out[0]);
	if(server->port <= 0)
	{
		leaderboard_server_stop(server);
		return false;
	}
	server->base = std::string(scheme) + "://127.0.0.1:" + std::to_string(server->port);
	return true;
}

bool leaderboard_server_start(LEADERBOARD_SERVER *server, const std::string &script)
{
	server->folder = make_temp_dir();
	if(server->folder.empty())
		return false;
	std::string db = server->db.empty() ? server->folder + "/boards.db" : server->db;
	// Port 0 lets the system pick a free port, which is why the port has to be read back from the
	// server's first line.
	std::vector<std::string> arguments = { script, "--host", "127.0.0.1", "--port", "0", "--db", db,
		"--uploads-per-minute", std::to_string(server->uploads_per_minute) };
	if(server->verbose)
		arguments.push_back("--verbose");
	arguments.insert(arguments.end(), server->options.begin(), server->options.end());
	return start_python(server, arguments, "http");
}

bool untrusted_https_start(LEADERBOARD_SERVER *server)
{
	server->folder = make_temp_dir();
	if(server->folder.empty())
		return false;
	std::string key = server->folder + "/key.pem", certificate = server->folder + "/certificate.pem";
	// openssl's own chatter is kept out of the test's output.
	if(run_command({ "sh", "-c", "exec \"$0\" \"$@\" >/dev/null 2>&1", "openssl", "req", "-x509", "-newkey", "ec",
		   "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
		   "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", certificate, "-batch" })
		!= 0)
	{
		remove_tree(server->folder);
		return false;
	}
	// With "-c", sys.argv[1] is the key and sys.argv[2] the certificate, while load_cert_chain
	// takes the certificate first. A client that rejects the certificate makes the handshake raise
	// an SSLError, which is an OSError, so only that connection ends and the loop goes on to the
	// next.
	std::string program = "import socket, ssl, sys\n"
						  "context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
						  "context.load_cert_chain(sys.argv[2], sys.argv[1])\n"
						  "listener = socket.socket()\n"
						  "listener.bind(('127.0.0.1', 0))\n"
						  "listener.listen(16)\n"
						  "print('listening on https://127.0.0.1:%d' % listener.getsockname()[1], flush=True)\n"
						  "while True:\n"
						  "    connection, _ = listener.accept()\n"
						  "    try:\n"
						  "        secure = context.wrap_socket(connection, server_side=True)\n"
						  "        secure.recv(65536)\n"
						  "        secure.sendall(b'HTTP/1.0 200 OK\\r\\nContent-Length: 3\\r\\n\\r\\nack')\n"
						  "        secure.close()\n"
						  "    except OSError:\n"
						  "        connection.close()\n";
	return start_python(server, { "-c", program, key, certificate }, "https");
}

void leaderboard_server_stop(LEADERBOARD_SERVER *server)
{
	// The check matters because kill with pid 0 would signal the test's whole process group.
	// Waiting before the folder is removed makes sure that the server no longer uses its files.
	if(server->pid > 0)
	{
		kill(server->pid, SIGTERM);
		waitpid(server->pid, NULL, 0);
	}
	server->pid = 0;
	remove_tree(server->folder);
	server->folder.clear();
}

/* ---- the fake ---- */

// Sleeps in short steps so that a stop request is seen soon.
static void pause_unless_stopped(FAKE_HTTP *server, int milliseconds)
{
	double end = now() + milliseconds / 1000.0;
	while(!server->stop && now() < end)
		usleep(10000);
}

// Appends what comes from fd to text until `enough` holds for it (NULL: until
// the peer closes), `seconds` pass or the fake is stopped.
static void read_until(
	FAKE_HTTP *server, int fd, double seconds, std::string *text, bool (*enough)(const std::string &))
{
	char buffer[4096];
	double end = now() + seconds;
	// The text is tested before each poll, so nothing more is read once it is enough.
	while(!(enough && enough(*text)) && now() < end && !server->stop)
	{
		struct pollfd wait = { fd, POLLIN, 0 };
		if(poll(&wait, 1, 50) <= 0)
			continue;
		ssize_t got = read(fd, buffer, sizeof(buffer));
		if(got <= 0)
			break;
		text->append(buffer, (size_t)got);
	}
}

static bool whole_head(const std::string &request)
{
	// A request of 65536 bytes counts as complete even without the blank line, which bounds what a
	// client can make the fake collect.
	return request.find("\r\n\r\n") != std::string::npos || request.size() >= 65536;
}

// The whole answer of the server at port to the request ("" when none came
// within 10 s).
static std::string forward(FAKE_HTTP *server, const std::string &request)
{
	int fd = socket(AF_INET, SOCK_STREAM, 0);
	struct sockaddr_in address;
	memset(&address, 0, sizeof(address));
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	address.sin_port = htons((unsigned short)server->forward_port);
	std::string answer;
	// MSG_NOSIGNAL turns a send to a closed connection into an error; otherwise SIGPIPE would end
	// the test process.
	if(fd < 0 || connect(fd, (struct sockaddr *)&address, sizeof(address))
		|| send(fd, request.data(), request.size(), MSG_NOSIGNAL) != (ssize_t)request.size())
	{
		if(fd >= 0)
			close(fd);
		return answer;
	}
	// Without a test for enough, the read ends when the server closes the connection; one that
	// kept it open would use up the whole 10 seconds.
	read_until(server, fd, 10.0, &answer, NULL);
	close(fd);
	return answer;
}

static void serve(FAKE_HTTP *server, int connection)
{
	std::string request;
	read_until(server, connection, 5.0, &request, whole_head);
	// In "GET /top?x=1 HTTP/1.1" the spaces are at 3 and 12, so the target is the 8 characters
	// from 4 on. A request without both spaces is not recorded and gets the default answer.
	size_t first = request.find(' '), second = request.find(' ', first + 1);
	int status = server->status;
	std::string body = server->body;
	if(first != std::string::npos && second != std::string::npos)
	{
		// Held only while the target is recorded and the answer chosen, so the test can still call
		// the other functions during a slow or silent answer.
		std::lock_guard<std::mutex> hold(server->lock);
		std::string target = request.substr(first + 1, second - first - 1);
		server->targets.push_back(target);
		if(!server->special.empty() && target.find(server->special) != std::string::npos)
		{
			status = server->special_status;
			body = server->special_body;
		}
		// Checked last, so 500 wins when a target matches both texts; the body chosen above stays.
		if(!server->refuse.empty() && target.find(server->refuse) != std::string::npos)
			status = 500;
	}
	if(server->behaviour == FAKE_HTTP_CUT_FORWARD)
	{
		std::string answer = forward(server, request);
		// An answer of 200 bytes goes out as 197. The check also keeps the unsigned subtraction
		// from wrapping on an empty answer.
		if(answer.size() > 3)
		{
			ssize_t sent = send(connection, answer.data(), answer.size() - 3, MSG_NOSIGNAL);
			(void)sent;
		}
		close(connection);
		return;
	}
	if(server->behaviour == FAKE_HTTP_SLOW)
		pause_unless_stopped(server, server->delay_ms);
	while(server->behaviour == FAKE_HTTP_SILENT && !server->stop)
		pause_unless_stopped(server, 1000);
	// Once a stop is asked for, a delayed or silent connection closes without a reply.
	if(server->behaviour != FAKE_HTTP_HANG_UP && !server->stop)
	{
		std::string reply = "HTTP/1.1 " + std::to_string(status)
			+ " Fake\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
		ssize_t sent = send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
		(void)sent;
	}
	close(connection);
}

static void accept_loop(FAKE_HTTP *server)
{
	while(!server->stop)
	{
		struct pollfd wait = { server->socket, POLLIN, 0 };
		// The short wait lets the loop notice a stop without a new connection arriving.
		if(poll(&wait, 1, 50) <= 0)
			continue;
		int connection = accept(server->socket, NULL, NULL);
		if(connection >= 0)
			server->connections.emplace_back(serve, server, connection);
	}
	// Only this thread touches the list, so it needs no lock. Finished threads stay in it until
	// the fake stops.
	for(std::thread &connection : server->connections)
		connection.join();
	server->connections.clear();
}

static int listen_loopback(int *port)
{
	int fd = socket(AF_INET, SOCK_STREAM, 0);
	if(fd < 0)
		return -1;
	struct sockaddr_in address;
	memset(&address, 0, sizeof(address));
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	socklen_t length = sizeof(address);
	// The port was left at 0, so bind picks a free one and getsockname tells which.
	if(bind(fd, (struct sockaddr *)&address, sizeof(address)) || listen(fd, 16)
		|| getsockname(fd, (struct sockaddr *)&address, &length))
	{
		close(fd);
		return -1;
	}
	*port = ntohs(address.sin_port);
	return fd;
}

bool fake_http_start(FAKE_HTTP *server, int behaviour, int status, const std::string &body, int delay_ms)
{
	server->behaviour = behaviour;
	server->status = status;
	server->body = body;
	server->delay_ms = delay_ms;
	// Rules from an earlier run are dropped here, so fake_http_refuse and fake_http_answer_for
	// have to be called after the start.
	server->targets.clear();
	server->refuse.clear();
	server->special.clear();
	server->stop = false;
	server->socket = listen_loopback(&server->port);
	if(server->socket < 0)
		return false;
	server->base = "http://127.0.0.1:" + std::to_string(server->port);
	// Started last, because the new threads read the fields set above, most of them without the
	// lock.
	server->thread = std::thread(accept_loop, server);
	return true;
}

void fake_http_stop(FAKE_HTTP *server)
{
	// The flag comes first so that the join can end, and the listening socket is closed only after
	// the accept thread has stopped polling it.
	server->stop = true;
	if(server->thread.joinable())
		server->thread.join();
	if(server->socket >= 0)
		close(server->socket);
	server->socket = -1;
}

std::vector<std::string> fake_http_targets(FAKE_HTTP *server)
{
	std::lock_guard<std::mutex> hold(server->lock);
	return server->targets;
}

void fake_http_refuse(FAKE_HTTP *server, const std::string &part)
{
	std::lock_guard<std::mutex> hold(server->lock);
	server->refuse = part;
}

void fake_http_answer_for(FAKE_HTTP *server, const std::string &part, int status, const std::string &body)
{
	std::lock_guard<std::mutex> hold(server->lock);
	server->special = part;
	server->special_status = status;
	server->special_body = body;
}

bool fake_http_start_cut_forward(FAKE_HTTP *server, int port)
{
	// Set before the start, since a connection may be served as soon as the thread runs. The
	// status 0 and the empty body are never sent, because this behaviour returns before the reply
	// is built.
	server->forward_port = port;
	return fake_http_start(server, FAKE_HTTP_CUT_FORWARD, 0, "");
}

std::string refused_base(void)
{
	int port = 0;
	int fd = listen_loopback(&port);
	if(fd < 0)
		return "http://127.0.0.1:1";
	// The system has just handed out this port as free, and closing the socket leaves no listener
	// on it.
	close(fd);
	return "http://127.0.0.1:" + std::to_string(port);
}

std::string fake_login_page(void)
{
	return "<html><head><title>Guest Wi-Fi</title></head>\r\n\r\n"
		   "<p>Room: sign in to go online</p>\r\n\r\n";
}

std::vector<std::string> leaderboard_server_rows(const std::string &url, const char *mode, const char *option)
{
	std::vector<std::string> rows;
	QVNET_LEADERBOARD *b = qvnet_get_leaderboard(url.c_str(), "skimtile", "1.0", mode, option, 10, false);
	for(int i = 0; b && i < b->entries; i++)
	{
		QVNET_LEADERBOARD_ENTRY *e = b->entry[i];
		// The row is built as a string of its own, so it outlives the board destroyed below.
		if(e->score != QVNET_NO_SCORE)
			rows.push_back(
				std::string(e->name) + " " + std::to_string(sk_decode_leaderboard_score(e->score)) + " " + e->extra);
	}
	qvnet_destroy_leaderboard(b);
	return rows;
}
