#include "platform/WebBackend.h"
#include "platform/WebRequest.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace cascade {
namespace {

using namespace std::chrono_literals;

// A local server on 127.0.0.1 and a free port, listening on its own thread.
class LocalServer {
 public:
  LocalServer() {
    server.Get("/time", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("2024-05-01 12:00:00", "text/plain");
    });
    server.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.target, "text/plain");
    });
    server.Get("/moved",
               [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/time"); });
    // Holds the answer back for up to three seconds, longer than the read timeouts used with it.
    // Waiting on a condition and not sleeping lets the destructor end it early.
    server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock<std::mutex> lock(mutex);
      released.wait_for(lock, 3s, [this] { return release; });
      res.set_content("late", "text/plain");
    });
    // The port is bound before the thread starts, so Url is usable as soon as the constructor
    // returns.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    // Waits up to a second for the listening thread. Stopping a server that is not running yet
    // could otherwise leave the thread listening and the destructor stuck in join.
    for (int i = 0; i < 500 && !server.is_running(); ++i) std::this_thread::sleep_for(2ms);
  }
  // The order matters: a handler still waiting in /slow is released first, then the server is
  // stopped, then its thread is joined. Without the release, join would have to wait for the
  // handler's three seconds to pass.
  ~LocalServer() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      release = true;
    }
    released.notify_all();
    server.stop();
    thread.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
  }

  httplib::Server server;
  int port = -1;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable released;
  // Guarded by mutex, because a server thread reads it while the destructor sets it.
  bool release = false;
};

// A port on 127.0.0.1 that nobody listens on.
int ClosedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 asks the system to choose a free one, which getsockname then reports.
  addr.sin_port = 0;
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  // The socket was bound but did not listen, and closing it gives the port up, so a connection
  // there is refused.
  close(fd);
  return ntohs(addr.sin_port);
}

// Pumps like the frame loop until the request is done; bounded (about 5 s).
bool PumpUntilDone(const WebRequest& request) {
  // At most 1000 rounds of 5 ms. The limit turns a request that hangs into a failed test.
  for (int i = 0; i < 1000 && request.keepWaiting(); ++i) {
    WebRequest::PumpMainThread();
    // Leaves before the sleep, since the pump has just delivered the result.
    if (request.isDone()) break;
    std::this_thread::sleep_for(5ms);
  }
  return request.isDone();
}

// The port defaults to 80 or 443 by scheme, and an empty path becomes "/".
TEST(WebRequestUrlTest, Parses) {
  auto u = WebRequest::ParseUrl("http://example.com");
  ASSERT_TRUE(u);
  EXPECT_FALSE(u->https);
  EXPECT_EQ(u->host, "example.com");
  EXPECT_EQ(u->port, 80);
  EXPECT_EQ(u->target, "/");

  // The scheme is matched without regard to case. The query stays in the target, while the
  // fragment is dropped because it is not sent to servers.
  u = WebRequest::ParseUrl("HTTPS://time.example.org:8443/api/now?tz=UTC#frag");
  ASSERT_TRUE(u);
  EXPECT_TRUE(u->https);
  EXPECT_EQ(u->host, "time.example.org");
  EXPECT_EQ(u->port, 8443);
  EXPECT_EQ(u->target, "/api/now?tz=UTC");

  // A query may follow the host directly; the target still has to begin with a slash.
  u = WebRequest::ParseUrl("https://host?x=1");
  ASSERT_TRUE(u);
  EXPECT_EQ(u->port, 443);
  EXPECT_EQ(u->target, "/?x=1");

  u = WebRequest::ParseUrl("http://[::1]:8080/p");
  ASSERT_TRUE(u);
  // The brackets separate an IPv6 address from the port and are not part of the host.
  EXPECT_EQ(u->host, "::1");
  EXPECT_EQ(u->port, 8080);
}

// Each entry breaks one rule: other schemes, no host, a port that is empty, not a number or
// outside 1 to 65535, user data, spaces and control characters, or an unclosed bracket.
TEST(WebRequestUrlTest, RefusesBadUrls) {
  for (const char* bad :
       {"", "example.com", "ftp://example.com/", "file:///etc/passwd", "http://", "http:///path",
        "http://host:/", "http://host:0/", "http://host:65536/", "http://host:12a/",
        "http://user:pw@host/", "http://ho st/", "http://host/a b", "http://host/\n",
        "http://[::1/", "http://ho$t/", "javascript:alert(1)"}) {
    std::string error;
    EXPECT_FALSE(WebRequest::ParseUrl(bad, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
    // The message may quote the URL, but a line break in it must not get through and split a log
    // line.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST(WebRequestTest, BadUrlIsDoneAtOnceAndCallsBackOnPump) {
  // No worker is needed for a URL that cannot be parsed, so the request is finished when Get
  // returns. The callback still waits for the pump, which gives the caller time to set onDone.
  auto request = WebRequest::Get("gopher://old.example/", 1, 1);
  EXPECT_TRUE(request->isDone());
  EXPECT_FALSE(request->keepWaiting());
  EXPECT_FALSE(request->error().empty());
  EXPECT_EQ(request->status(), 0);
  int calls = 0;
  request->onDone = [&](WebRequest& r) {
    ++calls;
    EXPECT_EQ(&r, request.get());
  };
  WebRequest::PumpMainThread();
  // The second pump checks that the callback is not run twice.
  WebRequest::PumpMainThread();
  EXPECT_EQ(calls, 1);
}

TEST(WebRequestTest, GetsTextAndIsHandedOverOnlyByThePump) {
  LocalServer server;
  ASSERT_GT(server.port, 0);
  auto request = WebRequest::Get(server.Url("/time"), 1, 1);
  int calls = 0;
  request->onDone = [&](WebRequest& r) {
    ++calls;
    EXPECT_TRUE(r.isDone());
  };
  // Holds however fast the server is, because just the pump changes this state.
  EXPECT_FALSE(request->isDone());
  // Without the pump nothing changes, even once the worker has finished.
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(request->isDone());
  EXPECT_EQ(calls, 0);
  ASSERT_TRUE(PumpUntilDone(*request));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->status(), 200);
  EXPECT_EQ(request->text(), "2024-05-01 12:00:00");
}

TEST(WebRequestTest, SendsPathAndQuery) {
  LocalServer server;
  auto request = WebRequest::Get(server.Url("/echo?a=1&b=%20x"), 1, 1);
  ASSERT_TRUE(PumpUntilDone(*request));
  EXPECT_EQ(request->error(), "");
  // The server sends back the raw target, so "%20" must arrive as written, neither decoded nor
  // encoded again.
  EXPECT_EQ(request->text(), "/echo?a=1&b=%20x");
}

TEST(WebRequestTest, NotFoundIsAnError) {
  LocalServer server;
  auto request = WebRequest::Get(server.Url("/missing"), 1, 1);
  ASSERT_TRUE(PumpUntilDone(*request));
  EXPECT_EQ(request->status(), 404);
  // An answer outside the success range sets both the status and the error text.
  EXPECT_EQ(request->error(), "HTTP 404");
}

// The redirect points to /time, which exists, so following it would give status 200.
TEST(WebRequestTest, RedirectIsNotFollowed) {
  LocalServer server;
  auto request = WebRequest::Get(server.Url("/moved"), 1, 1);
  ASSERT_TRUE(PumpUntilDone(*request));
  EXPECT_EQ(request->status(), 302);
  EXPECT_NE(request->error().find("HTTP 302"), std::string::npos) << request->error();
}

TEST(WebRequestTest, ClosedPortFailsWithoutHanging) {
  auto start = std::chrono::steady_clock::now();
  auto request =
      WebRequest::Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/time", 1, 1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 200ms);  // Get does not block
  ASSERT_TRUE(PumpUntilDone(*request));
  EXPECT_FALSE(request->error().empty());
  // Status 0 means that no HTTP answer arrived, which sets this apart from an error sent by a
  // server.
  EXPECT_EQ(request->status(), 0);
  EXPECT_EQ(request->text(), "");
}

TEST(WebRequestTest, HttpsToClosedPortFails) {
  auto request =
      WebRequest::Get("https://127.0.0.1:" + std::to_string(ClosedPort()) + "/time", 1, 1);
  ASSERT_TRUE(PumpUntilDone(*request));
  EXPECT_FALSE(request->error().empty());
  EXPECT_EQ(request->status(), 0);
}

// The read timeout of 0.3 s is far below the three seconds the server waits. Finishing within two
// seconds shows that the timeout ended the request and not the late answer.
TEST(WebRequestTest, SlowServerTimesOut) {
  LocalServer server;
  auto start = std::chrono::steady_clock::now();
  auto request = WebRequest::Get(server.Url("/slow"), 1, 0.3);
  ASSERT_TRUE(PumpUntilDone(*request));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_NE(request->error().find("timed out"), std::string::npos) << request->error();
  EXPECT_EQ(request->status(), 0);
}

// The caller may let go of a request while its worker is still reading. The worker must still be
// cleaned up by later pumps, and the callback must not run.
TEST(WebRequestTest, DroppingAPendingRequestIsSafe) {
  LocalServer server;
  int calls = 0;
  {
    auto request = WebRequest::Get(server.Url("/slow"), 1, 1);
    request->onDone = [&](WebRequest&) { ++calls; };
  }  // dropped while the server is still sleeping
  for (int i = 0; i < 1000 && WebRequest::PendingCount() > 0; ++i) {
    WebRequest::PumpMainThread();
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(WebRequest::PendingCount(), 0);
  EXPECT_EQ(calls, 0);
}

// The callback runs inside the pump, so Get adds to the list of requests while the pump is working
// through it.
TEST(WebRequestTest, CallbackMayStartAnotherRequest) {
  LocalServer server;
  std::shared_ptr<WebRequest> second;
  auto first = WebRequest::Get(server.Url("/time"), 1, 1);
  first->onDone = [&](WebRequest&) { second = WebRequest::Get(server.Url("/echo?2"), 1, 1); };
  ASSERT_TRUE(PumpUntilDone(*first));
  ASSERT_TRUE(second);
  ASSERT_TRUE(PumpUntilDone(*second));
  EXPECT_EQ(second->text(), "/echo?2");
}

// The program ends while a worker waits for an answer that never comes: the exit hook stops and
// joins it promptly, before the libraries it uses are torn down.
TEST(WebRequestDeathTest, ExitWithAPendingRequestIsClean) {
  // In this style the child process starts the test program afresh and runs this test up to the
  // exit statement, so it does not inherit a copy of a process whose other threads are missing.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A socket that accepts connections (the kernel completes them) but never answers.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // Nothing calls accept, so a client connects and then waits for an answer in vain.
  ASSERT_EQ(listen(fd, 4), 0);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  std::string url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/time";
  auto start = std::chrono::steady_clock::now();
  // Covers two workers at exit: one whose request is still held by a static, and one whose request
  // was dropped. Exit code 3 would mean that the kept request had finished early, and then the
  // test would not have shown what it is for.
  EXPECT_EXIT(
      {
        static std::shared_ptr<WebRequest> kept = WebRequest::Get(url, 1, 5);
        auto dropped = WebRequest::Get(url, 1, 5);
        std::this_thread::sleep_for(50ms);  // both workers are reading by now
        dropped.reset();
        std::exit(kept->isDone() ? 3 : 0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);  // well short of the read timeout
  close(fd);
}

}  // namespace
}  // namespace cascade

namespace cascade {
namespace {

/// A backend that answers every GET at once with the URL's path.
class EchoBackend : public WebBackend {
  // A finished transfer: Start fills in the answer before handing it over, so there is nothing to
  // wait for, cancel or join.
  struct Echo : WebTransfer {
    WebAnswer answer;
    bool Finished() const override { return true; }
    void Cancel() override {}
    void Join() override {}
    // Moves the answer out, so it can be taken once.
    WebAnswer TakeAnswer() override { return std::move(answer); }
  };

 public:
  std::unique_ptr<WebTransfer> Start(const WebRequest::Url& url, double, double,
                                     std::string&) override {
    auto t = std::make_unique<Echo>();
    // The target includes the query, so the text for this test's URL is "/time?now".
    t->answer = {200, "", url.target};
    return t;
  }
};

// Shows that WebRequest keeps its own rule about the pump whatever the backend does: even a
// transfer that is finished from the start is handed over at the next pump.
TEST(WebBackendTest, TheRequestIsCarriedOutByTheBackendInPlace) {
  WebRequest::UseBackend(std::make_unique<EchoBackend>());
  auto request = WebRequest::Get("http://127.0.0.1:1/time?now");
  EXPECT_FALSE(request->isDone()) << "the answer waits for the main thread's pump";
  WebRequest::PumpMainThread();
  ASSERT_TRUE(request->isDone());
  EXPECT_EQ(request->status(), 200);
  EXPECT_EQ(request->text(), "/time?now");
  // The backend is global, so the real one is put back for tests that run after this one.
  WebRequest::UseBackend(MakeDesktopWebBackend());
}

}  // namespace
}  // namespace cascade
