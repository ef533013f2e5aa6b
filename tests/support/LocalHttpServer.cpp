/*
 * Serves scripted HTTP replies from one background thread that multiplexes its sockets with
 * poll(). The constructor opens a listening socket on a free loopback port and starts run(), which
 * collects bytes for each connection until a request is complete. It then calls onRequest() to
 * record the request and queue the reply, and later rounds send it. Routes and recorded requests
 * are shared with the test's threads under m_mutex, while connections belong to the server thread
 * alone. A pipe wakes the thread when stop() wants it to end.
 */
#include "tests/support/LocalHttpServer.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>

namespace lumi::test {

// Owns its socket: erasing the connection from run()'s list closes it. Input piles up in `in`
// because a request may arrive in several pieces, and outPos marks how much of `out` has been
// sent.
struct LocalHttpServer::Connection {
    explicit Connection(int f) : fd(f) {}
    ~Connection() {
        if (fd >= 0) ::close(fd);
    }
    int fd;
    std::string in;
    std::string out;
    std::size_t outPos = 0;
    bool answered = false;  // a reply is queued (or it is a silent route)
    // Asks for the connection to be dropped, but only once outPos has reached the end of `out`.
    bool closing = false;
    std::chrono::steady_clock::time_point sendAt{};  // a late reply waits until then
};

namespace {

const char* reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

// What a broken server might send instead of a status line (NUL byte included).
constexpr char kGarbage[] = "\x01\x02\xff\xfe not a status line\r\n\x00\x7f\r\n\r\n";

// Content-Length of a header block, 0 when absent.
std::size_t contentLength(std::string_view headers) {
    // Header names are case-insensitive, so the search runs on a lower-case copy.
    std::string lower(headers);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    // The leading line break ties the match to the start of a header line, so a name that merely
    // ends in "content-length" doesn't count.
    const auto at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos) return 0;
    // 17 is the length of the searched text, line break and colon included. strtoul skips the
    // blank after it and stops at the first non-digit, so "Content-Length: 12" gives 12.
    return std::strtoul(lower.c_str() + at + 17, nullptr, 10);
}

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

}  // namespace

// Failure doesn't throw: each early return leaves m_listenFd at -1, so isRunning() is false. The
// thread starts last because run() uses the pipe and the listening socket from its first round.
LocalHttpServer::LocalHttpServer() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    m_wakeRead = fds[0];
    m_wakeWrite = fds[1];
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Port 0 lets the system choose; getsockname then writes the chosen port back into addr.
    sockaddr_in addr = loopback(0);
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 128) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return;
    }
    m_port = ntohs(addr.sin_port);
    m_listenFd = fd;
    m_thread = std::thread([this] { run(); });
}

// The pipe may be closed only after stop() has joined the thread, which polls its read end.
LocalHttpServer::~LocalHttpServer() {
    stop();
    if (m_wakeRead >= 0) ::close(m_wakeRead);
    if (m_wakeWrite >= 0) ::close(m_wakeWrite);
}

std::string LocalHttpServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

// May be called while the server runs. A second reply for the same path replaces the first and
// applies to requests handled from then on.
void LocalHttpServer::route(std::string path, Reply reply) {
    std::lock_guard lock(m_mutex);
    m_routes.insert_or_assign(std::move(path), std::move(reply));
}

std::vector<std::string> LocalHttpServer::requestLines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
}

std::vector<std::string> LocalHttpServer::requestBodies() const {
    std::lock_guard lock(m_mutex);
    return m_bodies;
}

// count is the total since construction, so requests that came before the call are included.
// Returns false if maxWait passes first.
bool LocalHttpServer::waitForRequests(std::size_t count, std::chrono::milliseconds maxWait) const {
    std::unique_lock lock(m_mutex);
    return m_arrived.wait_for(lock, maxWait, [&] { return m_lines.size() >= count; });
}

// Calling it again, or after a failed construction, does nothing. The join comes before the close
// because run() still uses the listening socket; client sockets close as run() returns and its
// list is destroyed. Recorded requests stay readable.
void LocalHttpServer::stop() {
    if (!m_thread.joinable()) return;
    const char byte = 1;
    [[maybe_unused]] auto n = ::write(m_wakeWrite, &byte, 1);
    m_thread.join();
    ::close(m_listenFd);
    m_listenFd = -1;
}

// Returns 0 on failure. Nothing reserves the port after the return.
std::uint16_t LocalHttpServer::unusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in addr = loopback(0);
    socklen_t len = sizeof addr;
    std::uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        port = ntohs(addr.sin_port);
    }
    ::close(fd);  // not listening: a connect to it is refused
    return port;
}

void LocalHttpServer::onRequest(Connection& c, std::size_t headerEnd, std::size_t bodyLength) {
    const std::string line = c.in.substr(0, c.in.find("\r\n"));
    std::string path;
    if (const auto sp = line.find(' '); sp != std::string::npos) {
        // For "GET /hit?x=1 HTTP/1.1" the spaces are at 3 and 12, so 8 characters, "/hit?x=1", are
        // taken and then cut to "/hit".
        path = line.substr(sp + 1, line.find(' ', sp + 1) - sp - 1);
        path = path.substr(0, path.find('?'));
    }
    Reply reply = Reply::status(404, "no such page");
    {
        // Line and body are added under one lock, so their indexes always match. This happens
        // before any reply byte is sent, so a client holding its answer can already find its
        // request recorded.
        std::lock_guard lock(m_mutex);
        if (auto it = m_routes.find(path); it != m_routes.end()) reply = it->second;
        m_lines.push_back(line);
        m_bodies.push_back(c.in.substr(headerEnd + 4, bodyLength));
    }
    m_arrived.notify_all();
    c.answered = true;
    switch (reply.kind) {
        case Reply::Kind::Silent:
            break;  // keep the connection open and say nothing
        case Reply::Kind::Garbage:
            // The explicit size keeps the bytes after the embedded NUL and leaves out only the
            // literal's terminator.
            c.out.assign(kGarbage, sizeof kGarbage - 1);
            c.closing = true;
            break;
        case Reply::Kind::Respond:
            c.out = "HTTP/1.1 " + std::to_string(reply.statusCode) + " " + reasonPhrase(reply.statusCode) +
                    "\r\nContent-Type: text/plain\r\nConnection: close\r\n" + reply.headers;
            if (reply.withLength) c.out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
            c.out += "\r\n" + reply.body;
            c.closing = true;
            c.sendAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(reply.delayMs);
            break;
    }
}

void LocalHttpServer::run() {
    std::vector<std::unique_ptr<Connection>> conns;
    std::vector<pollfd> fds;
    char buf[16384];
    for (;;) {
        fds.clear();
        // The wake pipe and the listening socket hold slots 0 and 1; connections follow from slot
        // 2.
        fds.push_back({m_wakeRead, POLLIN, 0});
        fds.push_back({m_listenFd, POLLIN, 0});
        int timeoutMs = -1;
        const auto now = std::chrono::steady_clock::now();
        for (const auto& c : conns) {
            bool writing = c->outPos < c->out.size();
            // The cast to milliseconds truncates, so one is added to avoid waking early: 2.4 ms
            // left becomes a wait of 3. Until then the socket is polled for reading, which reveals
            // a client that hangs up.
            if (writing && c->sendAt > now) {
                // Not yet: wake when it is due.
                const auto wait =
                    std::chrono::duration_cast<std::chrono::milliseconds>(c->sendAt - now).count() + 1;
                timeoutMs = timeoutMs < 0 ? int(wait) : std::min(timeoutMs, int(wait));
                writing = false;
            }
            fds.push_back({c->fd, static_cast<short>(writing ? POLLOUT : POLLIN), 0});
        }
        if (::poll(fds.data(), fds.size(), timeoutMs) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents) break;
        if (fds[1].revents & POLLIN) {
            for (;;) {
                const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd < 0) break;
                conns.push_back(std::make_unique<Connection>(fd));
            }
        }
        // fds[2 + i] belongs to conns[i] as they were before this round's accepts.
        for (std::size_t i = 0; i + 2 < fds.size(); ++i) {
            Connection& c = *conns[i];
            const short ev = fds[i + 2].revents;
            if (!ev) continue;
            if (c.outPos < c.out.size() && c.sendAt <= std::chrono::steady_clock::now()) {
                // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a
                // SIGPIPE that could end the test process. A partial send moves outPos on, and the
                // rest goes out in later rounds.
                const ssize_t n = ::send(c.fd, c.out.data() + c.outPos, c.out.size() - c.outPos, MSG_NOSIGNAL);
                if (n > 0) c.outPos += static_cast<std::size_t>(n);
                if (n < 0 && errno != EAGAIN && errno != EINTR) {  // the client hung up mid-reply
                    c.closing = true;
                    c.outPos = c.out.size();
                }
                continue;
            }
            const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                // Dropping the unsent reply makes the connection count as finished, so it is
                // erased at the end of this round.
                c.closing = true;
                c.out.clear();
                c.outPos = 0;
                continue;
            }
            if (n < 0 || c.answered) continue;  // silent routes just swallow what arrives
            c.in.append(buf, static_cast<std::size_t>(n));
            const auto end = c.in.find("\r\n\r\n");
            if (end == std::string::npos) continue;
            // The slice keeps the last header's line break but not the blank line. The request is
            // handled only when the 4-byte separator and the whole body are in.
            const std::size_t length = contentLength(std::string_view(c.in).substr(0, end + 2));
            if (c.in.size() >= end + 4 + length) onRequest(c, end, length);
        }
        // Close what is finished: a sent reply, or a peer that went away.
        std::erase_if(
            conns, [](const std::unique_ptr<Connection>& c) { return c->closing && c->outPos >= c->out.size(); });
    }
}

}  // namespace lumi::test
