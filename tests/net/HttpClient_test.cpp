/*
 * Drives the HTTP client end to end against a local server that can answer, stay silent, send
 * garbage or send a body of a chosen size. A request goes out through send, completes in the
 * background, and its call-back waits until dispatchResponses runs it on the calling thread. Most
 * tests collect the results in a vector of Seen and pump the client until enough have arrived or a
 * deadline passes. Around that path they check error reporting, the request record, shutdown,
 * object lifetimes, threading and parallel transfers. Lifetime tests compare the global count of
 * live counted objects before and after, so a leaked request or target shows up as a difference.
 */
#include "engine/net/HttpClient.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/RefCounted.hpp"
#include "tests/support/LocalHttpServer.hpp"

using namespace std::chrono_literals;
using lumi::HttpClient;
using lumi::HttpOptions;
using lumi::HttpRequest;
using lumi::HttpResponse;
using lumi::Ref;
using lumi::test::LocalHttpServer;
using Reply = LocalHttpServer::Reply;

namespace {

// What a call-back saw, copied out of the response.
struct Seen {
    // The fields are filled by position where the call-backs push a Seen, so a change of order
    // here has to be made there too.
    std::string tag;
    // The start value differs from the 0 that a failed request reports, so an unset status cannot
    // pass for a failure.
    long status = -1;
    bool succeeded = false;
    std::string error;
    std::string body;
    std::thread::id thread;
};

// The 4 s total limit lies below the 10 s default of pumpUntil, so a stalled transfer comes back
// as a failed response with a reason before the pump gives up.
HttpOptions quickOptions() {
    HttpOptions o;
    o.connectTimeout = 2000ms;
    o.totalTimeout = 4000ms;
    return o;
}

// The call-back holds a reference to the vector, which must therefore outlive every dispatch that
// may still deliver this request. Everything of interest is copied, the body into its own string,
// so the checks can run after the response is gone.
Ref<HttpRequest> makeRequest(const std::string& url, const std::string& tag, std::vector<Seen>& out) {
    auto req = HttpRequest::create();
    req->setUrl(url);
    req->setTag(tag);
    req->setResponseCallback([&out](const HttpResponse& r) {
        out.push_back({r.getTag(), r.getStatusCode(), r.isSucceeded(), r.getErrorText(),
                       std::string(r.getBodyText()), std::this_thread::get_id()});
    });
    return req;
}

// Run the frame pump until `want` call-backs have run or the limit passes. Waits on the client, not on sleeps.
void pumpUntil(HttpClient& client, const std::vector<Seen>& seen, std::size_t want,
               std::chrono::milliseconds limit = 10s) {
    // The steady clock keeps the limit right even if the system time is changed during the run.
    // Passing the limit is not reported here, so callers check the size of the vector afterwards.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (seen.size() < want && std::chrono::steady_clock::now() < deadline) {
        // Waiting in slices of 50 ms brings the loop back to its deadline check even when nothing
        // completes.
        client.waitForResponses(50ms);
        client.dispatchResponses();
    }
}

// A counted object that notes its own destruction.
struct Probe : lumi::RefCounted {
    // The flag is written from the destructor, so it must outlive the probe; the tests declare it
    // outside the scope that creates the probe.
    explicit Probe(bool* destroyed) : m_destroyed(destroyed) {}
    ~Probe() override { *m_destroyed = true; }
    bool* m_destroyed;
    Ref<HttpRequest> ownRequest;  // set when a test wants the target to hold its own request
};

TEST(HttpClient, AnswersByStatus) {
    LocalHttpServer server;
    ASSERT_TRUE(server.isRunning());
    server.route("/ok", Reply::ok("hello there"));
    server.route("/broken", Reply::status(500, "oops"));
    // The target is a route that exists, so following the redirect would show up as a 200 with the
    // body of /ok and as an extra request line on the server.
    server.route("/moved", Reply::status(302, "", "Location: /ok\r\n"));

    struct Row {
        const char* path;
        long status;
        bool succeeded;
        const char* body;
        const char* error;
    };
    const Row rows[] = {
        {"/ok?a=1&b=x", 200, true, "hello there", ""},
        {"/nowhere", 404, false, "no such page", "HTTP status 404"},
        {"/broken", 500, false, "oops", "HTTP status 500"},
        {"/moved", 302, false, "", "HTTP status 302"},  // redirects are not followed
    };

    HttpClient client(quickOptions());
    double now = 12.5;
    // The clock reads the local variable by reference. It moves on by 1.0 after each send, so the
    // fourth request is stamped 12.5 + 3 = 15.5, whenever its answer arrives.
    client.setClock([&now] { return now; });
    std::vector<Seen> seen;
    for (const Row& row : rows) {
        client.send(makeRequest(server.url(row.path), row.path, seen));
        now += 1.0;
    }
    pumpUntil(client, seen, std::size(rows));
    ASSERT_EQ(seen.size(), std::size(rows));

    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        // Transfers run side by side and may finish in any order, so each answer is found by its
        // tag and not by its position.
        auto it = std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.tag == row.path; });
        ASSERT_NE(it, seen.end());
        EXPECT_EQ(it->status, row.status);
        EXPECT_EQ(it->succeeded, row.succeeded);
        EXPECT_EQ(it->body, row.body);
        EXPECT_EQ(it->error, row.error);
    }

    // The server saw each request once (the redirect was not chased), exactly as sent.
    const auto lines = server.requestLines();
    EXPECT_EQ(lines.size(), std::size(rows));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "GET /ok?a=1&b=x HTTP/1.1"), lines.end());

    // The record: one line per request, stamped with the client's clock when sent, outcome filled in.
    const auto& records = client.getRecords();
    // Records stand in the order of sending, unlike the answers, which is why they can be checked
    // by index below.
    ASSERT_EQ(records.size(), std::size(rows));
    EXPECT_EQ(records[0].method, "GET");
    EXPECT_EQ(records[0].url, server.url("/ok?a=1&b=x"));
    EXPECT_EQ(records[0].tag, "/ok?a=1&b=x");
    EXPECT_DOUBLE_EQ(records[0].time, 12.5);
    EXPECT_DOUBLE_EQ(records[3].time, 15.5);
    EXPECT_TRUE(records[0].completed);
    EXPECT_TRUE(records[0].succeeded);
    EXPECT_EQ(records[1].statusCode, 404);
    EXPECT_EQ(client.getPendingCount(), 0u);
}

TEST(HttpClient, PostSendsItsBodyAndHeaders) {
    LocalHttpServer server;
    server.route("/form", Reply::ok("stored"));
    HttpClient client(quickOptions());
    std::vector<Seen> seen;
    auto req = makeRequest(server.url("/form"), "post", seen);
    req->setMethod(HttpRequest::Method::Post);
    req->setRequestData("name=Zorodo&age=7");
    req->setHeaders({"Content-Type: application/x-www-form-urlencoded"});
    client.send(req);
    pumpUntil(client, seen, 1);

    // Stops the test before the indexing below when no answer came.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].succeeded);
    EXPECT_EQ(seen[0].body, "stored");
    ASSERT_EQ(server.requestLines().size(), 1u);
    EXPECT_EQ(server.requestLines()[0], "POST /form HTTP/1.1");
    EXPECT_EQ(server.requestBodies()[0], "name=Zorodo&age=7");
    EXPECT_EQ(client.getRecords()[0].method, "POST");
}

// Every way a request can go wrong ends in one failed response: status 0, no body, a reason.
TEST(HttpClientFaults, FailuresAreReportedNotThrown) {
    constexpr std::size_t kCap = 4096;
    LocalHttpServer server;
    server.route("/slow", Reply::silent());
    server.route("/garbage", Reply::garbage());
    // One byte over the cap, 4097 against 4096, must fail, while the two routes at exactly 4096
    // must pass. Both sizes are served with and without a declared length, because without one the
    // excess can be noticed only while the body is arriving.
    server.route("/big", Reply::sized(kCap + 1, true));
    server.route("/big-unsized", Reply::sized(kCap + 1, false));
    server.route("/at-cap", Reply::sized(kCap, true));
    server.route("/at-cap-unsized", Reply::sized(kCap, false));
    const std::string refused = "http://127.0.0.1:" + std::to_string(LocalHttpServer::unusedPort()) + "/x";

    struct Row {
        std::string tag;
        std::string url;
        bool succeeded;
        const char* errorPart;  // expected inside the error text
    };
    const std::vector<Row> rows = {
        {"refused", refused, false, "Failed to connect"},
        {"slow", server.url("/slow"), false, "timed out"},
        {"garbage", server.url("/garbage"), false, "HTTP/0.9"},
        {"oversize", server.url("/big"), false, "4096-byte limit"},
        {"oversize, no length", server.url("/big-unsized"), false, "4096-byte limit"},
        {"not http", "ftp://127.0.0.1/file", false, "only http:// and https://"},
        {"empty url", "", false, "only http:// and https://"},
        {"at the cap", server.url("/at-cap"), true, ""},
        {"at the cap, no length", server.url("/at-cap-unsized"), true, ""},
    };

    HttpOptions options;
    options.connectTimeout = 1000ms;
    // This is what ends the silent route. It applies to the other rows as well, so their local
    // exchanges must finish within 400 ms too.
    options.totalTimeout = 400ms;
    options.maxBodyBytes = kCap;
    HttpClient client(options);
    std::vector<Seen> seen;
    for (const Row& row : rows) client.send(makeRequest(row.url, row.tag, seen));
    pumpUntil(client, seen, rows.size());
    ASSERT_EQ(seen.size(), rows.size());

    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        auto it = std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.tag == row.tag; });
        ASSERT_NE(it, seen.end());
        EXPECT_EQ(it->succeeded, row.succeeded);
        // Only a part of the text is compared, and the full message is printed on a mismatch.
        EXPECT_NE(it->error.find(row.errorPart), std::string::npos) << it->error;
        if (row.succeeded) {
            EXPECT_EQ(it->status, 200);
            EXPECT_EQ(it->body.size(), kCap);
        } else {
            // This holds for the oversize rows too: although the server did send bytes, neither a
            // status nor a partial body is passed on.
            EXPECT_EQ(it->status, 0);
            EXPECT_TRUE(it->body.empty());
        }
    }
    EXPECT_EQ(client.getPendingCount(), 0u);
}

TEST(HttpClientFaults, ShutdownDoesNotWaitOutAHungRequest) {
    LocalHttpServer server;
    server.route("/slow", Reply::silent());
    // Taken before the client, the target and the request exist, so the comparison at the end
    // covers all of them.
    const long liveBefore = lumi::RefCounted::liveObjects();
    bool destroyed = false;
    int callbacks = 0;
    {
        HttpOptions options;
        options.totalTimeout = 60s;  // far longer than any test may take
        HttpClient client(options);
        {
            // When this inner scope closes, the test's own handles are gone and the target lives
            // on only through the request the client holds.
            auto target = lumi::makeRef<Probe>(&destroyed);
            auto req = HttpRequest::create();
            req->setUrl(server.url("/slow"));
            req->setResponseCallback(target, [&callbacks](const HttpResponse&) { ++callbacks; });
            client.send(req);
        }
        // Without this wait, shutdown could come before the request had reached the server, and
        // the case of a transfer cut off midway would not be tested.
        ASSERT_TRUE(server.waitForRequests(1, 10s));  // the transfer is stuck waiting for an answer
        // Nothing has completed yet, so this dispatch must neither run the call-back nor release
        // the target.
        client.dispatchResponses();
        EXPECT_FALSE(destroyed);

        const auto start = std::chrono::steady_clock::now();
        client.shutdown();
        // The bound is far below the 60 s total timeout, so a shutdown that waited for the
        // transfer to time out would fail here.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
        EXPECT_TRUE(destroyed);  // the unanswered request let go of its target
        EXPECT_EQ(client.getPendingCount(), 0u);

        // A send after shutdown still answers, with a failure, in the next dispatch and not before.
        std::vector<Seen> seen;
        client.send(makeRequest(server.url("/slow"), "late", seen));
        EXPECT_TRUE(seen.empty());
        client.dispatchResponses();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_FALSE(seen[0].succeeded);
        EXPECT_NE(seen[0].error.find("shut down"), std::string::npos);
    }
    EXPECT_EQ(callbacks, 0);  // call-backs of aborted requests never run
    // The client is already destroyed at this point, so anything it failed to release still counts
    // as live.
    EXPECT_EQ(lumi::RefCounted::liveObjects(), liveBefore);
}

// The target lives until its call-back has run, then goes, together with the request; a target that
// holds its own request does not keep itself alive through it.
TEST(HttpClient, TargetIsRetainedUntilItsCallbackRan) {
    LocalHttpServer server;
    server.route("/ok", Reply::ok("fine"));
    // In the second round the request holds the target and the target holds the request. Unless
    // the client breaks that cycle after delivery, the probe is never destroyed and the live count
    // stays raised.
    for (const bool targetHoldsRequest : {false, true}) {
        SCOPED_TRACE(targetHoldsRequest ? "target holds its request" : "plain target");
        const long liveBefore = lumi::RefCounted::liveObjects();
        HttpClient client(quickOptions());
        bool destroyed = false;
        bool aliveInCallback = false;
        int refsInCallback = 0;
        int callbacks = 0;
        {
            auto target = lumi::makeRef<Probe>(&destroyed);
            auto req = HttpRequest::create();
            req->setUrl(server.url("/ok"));
            // The target is captured as a plain pointer. Capturing the counted handle would add a
            // reference from inside the call-back and distort what is being measured.
            req->setResponseCallback(target, [&, expected = target.get()](const HttpResponse& r) {
                ++callbacks;
                aliveInCallback = !destroyed && r.getRequest() && r.getRequest()->getTarget() == expected;
                refsInCallback = expected->refCount();
            });
            if (targetHoldsRequest) target->ownRequest = req;
            client.send(req);
        }
        EXPECT_FALSE(destroyed);
        ASSERT_TRUE(client.waitForResponses(10s));
        EXPECT_FALSE(destroyed);  // a finished transfer does not free the target before dispatch
        client.dispatchResponses();
        EXPECT_EQ(callbacks, 1);
        EXPECT_TRUE(aliveInCallback);
        // The check asks for at least one reference, since how many handles exist during the call
        // is not part of the rule.
        EXPECT_GE(refsInCallback, 1);
        EXPECT_TRUE(destroyed);
        // The client is still in scope here, so equality also shows that it keeps no counted
        // object once the answer is delivered.
        EXPECT_EQ(lumi::RefCounted::liveObjects(), liveBefore);
    }
}

TEST(HttpClient, CallbacksRunOnlyOnTheDispatchingThread) {
    LocalHttpServer server;
    server.route("/ok", Reply::ok("fine"));
    server.route("/slow", Reply::silent());
    std::vector<Seen> seen;
    std::vector<bool> insideDispatch;
    // This and the two vectors are written on the engine thread and read by the main thread after
    // the join, so they need no lock.
    std::thread::id engineThread;

    // The "engine thread" here is not the test's main thread, so a call-back on either of the others
    // (main or the worker) shows up as a mismatch.
    std::thread engine([&] {
        engineThread = std::this_thread::get_id();
        HttpOptions options = quickOptions();
        options.totalTimeout = 300ms;
        HttpClient client(options);
        bool dispatching = false;
        // The five addresses cover different endings: a success, a 404, a timeout, a refused
        // connection and an unsupported scheme. Each must come back through the dispatch,
        // including the one that fails without any transfer.
        const std::string urls[] = {server.url("/ok"), server.url("/nowhere"), server.url("/slow"),
                                    "http://127.0.0.1:" + std::to_string(LocalHttpServer::unusedPort()) + "/",
                                    "gopher://127.0.0.1/"};
        for (const auto& url : urls) {
            auto req = makeRequest(url, url, seen);
            // Wraps the call-back set by makeRequest. The old one is copied into the capture
            // before it is replaced, and the flag is pushed just before it runs, so entry i of
            // both vectors belongs to the same answer.
            req->setResponseCallback([&, cb = req->getCallback()](const HttpResponse& r) {
                insideDispatch.push_back(dispatching);
                cb(r);
            });
            client.send(req);
        }
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (seen.size() < std::size(urls) && std::chrono::steady_clock::now() < deadline) {
            client.waitForResponses(50ms);
            // The flag is up only around the dispatch, so a call-back run from send or from the
            // wait would record false.
            dispatching = true;
            client.dispatchResponses();
            dispatching = false;
        }
    });
    engine.join();

    ASSERT_EQ(seen.size(), 5u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(seen[i].tag);
        EXPECT_EQ(seen[i].thread, engineThread);
        EXPECT_TRUE(insideDispatch[i]);
    }
}

// A dispatch delivers what had completed when it began; a call-back's own sends wait for the next one.
TEST(HttpClient, DispatchDeliversOnlyWhatCompletedBeforeIt) {
    LocalHttpServer server;
    server.route("/ok", Reply::ok("fine"));
    HttpClient client(quickOptions());
    std::vector<Seen> seen;
    auto first = HttpRequest::create();
    first->setUrl(server.url("/ok"));
    first->setTag("first");
    first->setResponseCallback([&](const HttpResponse& r) {
        seen.push_back({r.getTag(), r.getStatusCode(), r.isSucceeded(), r.getErrorText(), {}, {}});
        // Refused at once (bad scheme), so its failure is ready before this dispatch ends.
        client.send(makeRequest("mailto:someone", "second", seen));
        // The failure of the second request is ready by now, yet the inner call returns 0 and
        // leaves it for the next outer dispatch.
        EXPECT_EQ(client.dispatchResponses(), 0u);  // nested dispatch does nothing
    });
    client.send(first);
    client.send(first);  // already in flight: not sent twice
    ASSERT_TRUE(client.waitForResponses(10s));
    EXPECT_EQ(client.dispatchResponses(), 1u);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].tag, "first");
    EXPECT_EQ(client.dispatchResponses(), 1u);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].tag, "second");
    // Neither the repeated send nor the mailto request reached the server.
    EXPECT_EQ(server.requestLines().size(), 1u);
    // One record for each accepted send: the refused scheme gets one, the duplicate does not.
    EXPECT_EQ(client.getRecords().size(), 2u);
}

// One hung transfer does not hold up the others: many requests run side by side.
TEST(HttpClient, ManyRequestsInFlight) {
    constexpr int kCount = 40;
    LocalHttpServer server;
    server.route("/ok", Reply::ok("fine"));
    server.route("/slow", Reply::silent());
    HttpOptions options = quickOptions();
    // Longer than the 10 s the pump may take, so the stuck request is still pending when the
    // counts are checked and has not timed out.
    options.totalTimeout = 30s;
    HttpClient client(options);
    std::vector<Seen> seen;
    std::vector<Seen> stuck;
    // Sent first on purpose of order: a client working through one request at a time would be held
    // here, and the pump would end with no answers.
    client.send(makeRequest(server.url("/slow"), "stuck", stuck));
    for (int i = 0; i < kCount; ++i) {
        client.send(makeRequest(server.url("/ok?n=" + std::to_string(i)), std::to_string(i), seen));
    }
    // No dispatch has run yet, so transfers that have already finished still count as pending,
    // which makes 41 a stable number.
    EXPECT_EQ(client.getPendingCount(), static_cast<std::size_t>(kCount + 1));
    pumpUntil(client, seen, kCount);

    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kCount));
    std::set<std::string> tags;
    for (const auto& s : seen) {
        EXPECT_TRUE(s.succeeded) << s.tag << ": " << s.error;
        EXPECT_EQ(s.body, "fine");
        tags.insert(s.tag);
    }
    // The set merges repeated tags, so 40 distinct tags among 40 answers means that each request
    // was answered exactly once.
    EXPECT_EQ(tags.size(), static_cast<std::size_t>(kCount));
    EXPECT_TRUE(stuck.empty());
    EXPECT_EQ(client.getPendingCount(), 1u);
    const auto lines = server.requestLines();
    // The 40 numbered queries and /slow give 41 distinct lines, so the stuck request really did
    // reach the server.
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), static_cast<std::size_t>(kCount + 1));
    client.shutdown();
    // Shutting down drops the hung request without running its call-back.
    EXPECT_TRUE(stuck.empty());
}

}  // namespace
