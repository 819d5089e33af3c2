/*
 * Parses URLs, starts GETs through the backend and delivers the results on the main thread. Get
 * files each request in a process-wide registry, including those that failed at once;
 * PumpMainThread later takes out the finished entries, moves the answers into their requests and
 * runs onDone. The registry holds requests weakly but transfers strongly, so a dropped request
 * vanishes while its worker can still be joined. Joins and callbacks run with the registry mutex
 * released.
 */
#include "platform/WebRequest.h"

#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/WebBackend.h"

namespace cascade {

// The friend through which the code here reaches the private constructor and result fields of
// WebRequest.
struct WebRequestAccess {
  static std::shared_ptr<WebRequest> Make(std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url)));
  }
  // Once done_ is set, the request's destructor no longer cancels. The request also lets go of its
  // transfer here, though a pump in progress still holds its own reference.
  static void Finish(WebRequest& r, WebAnswer answer) {
    r.status_ = answer.status;
    r.error_ = std::move(answer.error);
    r.text_ = std::move(answer.text);
    r.done_ = true;
    r.transfer_.reset();
  }
  static std::shared_ptr<WebTransfer>& TransferOf(WebRequest& r) { return r.transfer_; }
};

namespace {

struct Pending {
  std::weak_ptr<WebRequest> request;
  std::shared_ptr<WebTransfer> transfer;  // null for a request that failed at once
};

struct Registry {
  std::mutex mutex;
  std::vector<Pending> pending;
  std::unique_ptr<WebBackend> backend;
  bool exitHookInstalled = false;
};

// Never destroyed, so a worker or the exit hook never meets a freed registry.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

// At exit every transfer still running is told to stop and joined, before the C++ runtime and
// the TLS library tear down what the workers use. The hook is installed at the first Get, after
// the HTTP library's own set-up, so it runs before that library's clean-up.
void JoinAllAtExit() {
  Registry& reg = TheRegistry();
  std::vector<Pending> pending;
  {
    std::lock_guard<std::mutex> lock(reg.mutex);
    // Taking the list out lets the waits below run without the mutex.
    pending.swap(reg.pending);
  }
  // All are cancelled before the first is joined, so the workers wind down side by side and the
  // waits do not add up.
  for (auto& p : pending)
    if (p.transfer) p.transfer->Cancel();
  for (auto& p : pending)
    if (p.transfer) p.transfer->Join();
}

bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_';
}

bool IsHexOrColon(char c) {
  return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') || c == ':' ||
         c == '.';
}

}  // namespace

std::optional<WebRequest::Url> WebRequest::ParseUrl(std::string_view text, std::string* error) {
  // The quoted text is cut to 200 characters and unprintable bytes become '?', which keeps the
  // error to one short line.
  auto fail = [&](const char* why) -> std::optional<Url> {
    if (error) {
      std::string shown(text.substr(0, 200));
      for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
      }
      *error = "bad URL \"" + shown + "\": " + why;
    }
    return std::nullopt;
  };
  // Checked before anything is cut, so no line break can reach the host or the target that go into
  // the request.
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c >= 0x7f) return fail("whitespace, control or non-ASCII character");
  }
  Url url;
  std::size_t colon = text.find("://");
  if (colon == std::string_view::npos) return fail("no scheme");
  std::string scheme(text.substr(0, colon));
  for (char& c : scheme) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (scheme == "http") {
    url.https = false;
    url.port = 80;
  } else if (scheme == "https") {
    url.https = true;
    url.port = 443;
  } else {
    return fail("only http and https are supported");
  }
  std::string_view rest = text.substr(colon + 3);
  std::size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  std::string_view tail = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  // This must come before the split at the colon, which would take "user:pw@host" for host "user"
  // with a port.
  if (authority.find('@') != std::string_view::npos) return fail("user information is refused");

  std::string_view host;
  std::string_view port;
  // An IPv6 address has colons of its own, so it needs brackets to set it off from the port:
  // "[::1]:81" gives host "::1" and port "81".
  if (!authority.empty() && authority[0] == '[') {
    std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return fail("unclosed IPv6 address");
    host = authority.substr(1, close - 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return fail("junk after the IPv6 address");
      port = after.substr(1);
      if (port.empty()) return fail("empty port");
    }
    for (char c : host) {
      if (!IsHexOrColon(c)) return fail("bad IPv6 address");
    }
  } else {
    // The split is at the first colon; in "a:1:2" the port becomes "1:2" and fails the digit test
    // below.
    std::size_t p = authority.find(':');
    host = authority.substr(0, p);
    if (p != std::string_view::npos) {
      port = authority.substr(p + 1);
      if (port.empty()) return fail("empty port");
    }
    for (char c : host) {
      if (!IsHostChar(c)) return fail("bad character in the host");
    }
  }
  if (host.empty()) return fail("no host");
  if (!port.empty()) {
    // At most five digits keep the value at or below 99999, so the int cannot overflow before the
    // range test. Leading zeros pass: "080" is 80.
    if (port.size() > 5) return fail("bad port");
    int value = 0;
    for (char c : port) {
      if (c < '0' || c > '9') return fail("bad port");
      value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return fail("bad port");
    url.port = value;
  }
  url.host = std::string(host);
  std::string_view target = tail.substr(0, tail.find('#'));
  url.target = std::string(target);
  // An empty target becomes "/" and "?x=1" becomes "/?x=1".
  if (url.target.empty() || url.target.front() != '/') url.target.insert(url.target.begin(), '/');
  return url;
}

// Never returns null: a bad URL or a backend that cannot start gives a request already done, with
// its error set.
std::shared_ptr<WebRequest> WebRequest::Get(std::string_view urlText, double connectTimeoutSec,
                                            double readTimeoutSec) {
  auto request = WebRequestAccess::Make(std::string(urlText));
  Registry& reg = TheRegistry();
  std::string error;
  std::optional<Url> url = ParseUrl(urlText, &error);
  Pending pending;
  pending.request = request;
  if (!url) {
    WebRequestAccess::Finish(*request, {0, std::move(error), {}});
  } else {
    if (!reg.backend) reg.backend = MakeDesktopWebBackend();
    std::shared_ptr<WebTransfer> transfer =
        reg.backend->Start(*url, connectTimeoutSec, readTimeoutSec, error);
    if (transfer) {
      // The request shares the transfer so that its destructor can cancel it.
      WebRequestAccess::TransferOf(*request) = transfer;
      pending.transfer = std::move(transfer);
    } else {
      WebRequestAccess::Finish(*request, {0, std::move(error), {}});
    }
  }
  std::lock_guard<std::mutex> lock(reg.mutex);
  if (!reg.exitHookInstalled) {
    reg.exitHookInstalled = true;
    std::atexit(JoinAllAtExit);
  }
  // Failed requests are filed too. The caller can set onDone only after this returns, so the
  // callback has to wait for the next pump.
  reg.pending.push_back(std::move(pending));
  return request;
}

void WebRequest::PumpMainThread() {
  Registry& reg = TheRegistry();
  std::vector<Pending> ready;
  {
    std::lock_guard<std::mutex> lock(reg.mutex);
    std::size_t kept = 0;
    // Moves finished entries out and closes the gaps in order: of A, B, C with B finished, A
    // stays, C moves to slot 1 and two remain.
    for (auto& p : reg.pending) {
      if (!p.transfer || p.transfer->Finished()) {
        ready.push_back(std::move(p));
      } else {
        if (&reg.pending[kept] != &p) reg.pending[kept] = std::move(p);
        ++kept;
      }
    }
    reg.pending.resize(kept);
  }
  // With the mutex free, a callback may call Get. The new request goes to the registry, not to
  // this list, so it waits for a later pump.
  for (auto& p : ready) {
    if (p.transfer) p.transfer->Join();  // it has published its answer: a short wait
    // This reference keeps the request alive through its callback, even if the callback drops the
    // last one elsewhere.
    std::shared_ptr<WebRequest> request = p.request.lock();
    if (!request) continue;
    if (p.transfer) WebRequestAccess::Finish(*request, p.transfer->TakeAnswer());
    if (request->onDone) {
      // Moved out before the call, so it runs once, may set a new onDone, and releases whatever it
      // captured when it goes out of scope.
      auto callback = std::move(request->onDone);
      request->onDone = nullptr;
      callback(*request);
    }
  }
}

int WebRequest::PendingCount() {
  Registry& reg = TheRegistry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  return static_cast<int>(reg.pending.size());
}

WebRequest::~WebRequest() {
  // Only asks the worker to stop. The registry's entry still holds the transfer, and a later pump
  // or the exit hook joins it.
  if (transfer_ && !done_) transfer_->Cancel();
}

// Given null, the next Get with a valid URL makes the desktop backend again.
void WebRequest::UseBackend(std::unique_ptr<WebBackend> backend) {
  Registry& reg = TheRegistry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  reg.backend = std::move(backend);
}

}  // namespace cascade
