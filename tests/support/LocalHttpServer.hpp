#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests: the OS picks its port, each path has a scripted reply.
//
//   LocalHttpServer server;                          listening as soon as it is built (check isRunning())
//   server.route("/hit", Reply::ok("thanks"));       exact path, query ignored; unrouted paths get a 404
//   client.send(... server.url("/hit?x=1") ...);
//   server.requestLines()                            "GET /hit?x=1 HTTP/1.1", in arrival order
//
// Replies: a status with a body (with or without Content-Length, at once or late), silence (accept, read, never
// answer: a hung server), or bytes that are not HTTP at all. One thread serves every connection with poll();
// stop() (or the destructor) closes everything, silent connections included.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace lumi::test {

class LocalHttpServer {
public:
    struct Reply {
        enum class Kind { Respond, Silent, Garbage };
        Kind kind = Kind::Respond;
        int statusCode = 200;
        std::string body;
        bool withLength = true;  // false: the body ends when the server closes the connection
        std::string headers;     // extra header lines, each ending in "\r\n"
        int delayMs = 0;         // the reply leaves this long after the request arrived

        static Reply ok(std::string body) { return {Kind::Respond, 200, std::move(body), true, {}}; }
        static Reply status(int code, std::string body = {}, std::string headers = {}) {
            return {Kind::Respond, code, std::move(body), true, std::move(headers)};
        }
        static Reply silent() { return {Kind::Silent, 0, {}, true, {}}; }
        static Reply late(std::string body, int delayMs) {
            return {Kind::Respond, 200, std::move(body), true, {}, delayMs};
        }
        static Reply garbage() { return {Kind::Garbage, 0, {}, true, {}}; }
        static Reply sized(std::size_t bytes, bool withLength) {
            return {Kind::Respond, 200, std::string(bytes, 'x'), withLength, {}};
        }
    };

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool isRunning() const { return m_listenFd >= 0; }
    std::uint16_t port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by path
    std::string url(std::string_view path) const;

    void route(std::string path, Reply reply);
    std::vector<std::string> requestLines() const;
    // Bodies of the requests, in the same order as requestLines().
    std::vector<std::string> requestBodies() const;
    bool waitForRequests(std::size_t count, std::chrono::milliseconds maxWait) const;

    void stop();

    // A port on 127.0.0.1 that nobody listens on (bound and released at once).
    static std::uint16_t unusedPort();

private:
    struct Connection;
    void run();
    void onRequest(Connection& c, std::size_t headerEnd, std::size_t bodyLength);

    int m_listenFd = -1;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    std::uint16_t m_port = 0;
    std::thread m_thread;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    std::map<std::string, Reply, std::less<>> m_routes;  // guarded by m_mutex
    std::vector<std::string> m_lines;                    // guarded by m_mutex
    std::vector<std::string> m_bodies;                   // guarded by m_mutex
};

}  // namespace lumi::test
