#pragma once
// An HTTP GET whose result is read on the main thread.
//
//   auto request = WebRequest::Get(url, 5, 5);
//   co_await WaitFor(*request);            // any condition object with keepWaiting()
//   if (request->error().empty()) Use(request->text());
//
// The GET itself is a backend's (WebBackend.h): on the desktop a worker thread with cpp-httplib.
// The result becomes visible only in WebRequest::PumpMainThread(), which the frame loop calls once
// per frame, so isDone() and the other getters change between frames and never under the
// caller's feet. Get() never blocks.
// Redirects are not followed. Dropping the last reference while the request is pending is safe:
// the worker is told to stop and is joined later (at the latest when the program exits).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace cascade {

class WebBackend;
class WebTransfer;

class WebRequest {
 public:
  /// A parsed http(s) URL.
  struct Url {
    bool https = false;
    std::string host;    ///< without brackets for an IPv6 literal
    int port = 0;        ///< the given port, or 80 / 443
    std::string target;  ///< path and query, at least "/"; the fragment is dropped
  };
  /// Parses "http[s]://host[:port][/path][?query][#fragment]". Userinfo, whitespace and control
  /// characters are refused. Nothing (and `error` set) for a bad URL.
  static std::optional<Url> ParseUrl(std::string_view url, std::string* error = nullptr);

  /// Starts a GET. Timeouts are in seconds (fractions allowed; the read timeout applies to each
  /// wait for data). A bad URL gives a request that is done at once with an error.
  static std::shared_ptr<WebRequest> Get(std::string_view url, double connectTimeoutSec = 10,
                                         double readTimeoutSec = 10);

  /// Hands finished requests their results and runs their onDone callbacks. Main thread, once per
  /// frame.
  static void PumpMainThread();
  /// Requests started and not yet handed over by PumpMainThread.
  static int PendingCount();
  /// Where later GETs are carried out (the desktop's HTTP client until one is given).
  static void UseBackend(std::unique_ptr<WebBackend> backend);

  bool isDone() const { return done_; }
  /// Wait-condition protocol: true while the request is pending.
  bool keepWaiting() const { return !done_; }
  /// Empty on success (a 2xx answer); otherwise one line: "HTTP 404", "connection failed", a
  /// timeout.
  const std::string& error() const { return error_; }
  /// The HTTP status, 0 when no answer arrived.
  int status() const { return status_; }
  /// The answer body (also for non-2xx answers).
  const std::string& text() const { return text_; }
  const std::string& url() const { return url_; }

  /// Runs once in PumpMainThread when the request is done (also for a bad URL). Set it right after
  /// Get(); it may start new requests.
  std::function<void(WebRequest&)> onDone;

  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

 private:
  explicit WebRequest(std::string url) : url_(std::move(url)) {}
  friend struct WebRequestAccess;

  std::string url_;
  bool done_ = false;
  int status_ = 0;
  std::string error_;
  std::string text_;
  std::shared_ptr<WebTransfer> transfer_;
};

}  // namespace cascade
