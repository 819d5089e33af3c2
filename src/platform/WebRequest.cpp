#include "platform/WebRequest.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace cascade {

// ---------------------------------------------------------------------------------------------
// State shared by the handle (main thread) and its worker thread.

struct WebRequest::Shared {
  std::mutex mutex;
  bool cancelled = false;                 // guarded by mutex
  httplib::ClientImpl* client = nullptr;  // guarded by mutex; live while the GET runs
  std::atomic<bool> finished{false};      // set last by the worker (release)
  // Written by the worker before `finished`, read by the main thread after it (acquire).
  int status = 0;
  std::string error;
  std::string text;

  void Cancel() {
    std::lock_guard<std::mutex> lock(mutex);
    cancelled = true;
    if (client) client->stop();  // shuts the socket down; the worker's read fails at once
  }
};

struct WebRequestAccess {
  static std::shared_ptr<WebRequest> Make(std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url)));
  }
  static void Finish(WebRequest& r, int status, std::string error, std::string text) {
    r.status_ = status;
    r.error_ = std::move(error);
    r.text_ = std::move(text);
    r.done_ = true;
  }
  static std::shared_ptr<WebRequest::Shared>& SharedOf(WebRequest& r) { return r.shared_; }
};

namespace {

constexpr std::size_t kMaxBody = 4u << 20;  // answers larger than this are refused

struct Pending {
  std::weak_ptr<WebRequest> request;
  std::shared_ptr<WebRequest::Shared> shared;  // null for a request that failed at once
  std::thread worker;                          // not joinable for a request that failed at once
};

struct Registry {
  std::mutex mutex;
  std::vector<Pending> pending;
  bool exitHookInstalled = false;
};

// Never destroyed, so a worker or the exit hook never meets a freed registry.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

// At exit every worker still running is told to stop and joined, before the C++ runtime and the
// TLS library tear down what the workers use. The hook is installed at the first Get, after the
// HTTP library's own set-up, so it runs before that library's clean-up.
void JoinAllAtExit() {
  Registry& reg = TheRegistry();
  std::vector<Pending> pending;
  {
    std::lock_guard<std::mutex> lock(reg.mutex);
    pending.swap(reg.pending);
  }
  for (auto& p : pending) {
    if (p.shared) p.shared->Cancel();
  }
  for (auto& p : pending) {
    if (p.worker.joinable()) p.worker.join();
  }
}

void SplitSeconds(double seconds, time_t& sec, time_t& usec) {
  if (!(seconds > 0.001)) seconds = 0.001;  // also NaN
  if (seconds > 86400.0) seconds = 86400.0;
  double whole = std::floor(seconds);
  sec = static_cast<time_t>(whole);
  usec = static_cast<time_t>((seconds - whole) * 1e6);
}

std::string FormatSeconds(double seconds) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g s", seconds);
  return buffer;
}

bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_';
}

bool IsHexOrColon(char c) {
  return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') || c == ':' ||
         c == '.';
}

void RunRequest(std::shared_ptr<WebRequest::Shared> shared, WebRequest::Url url,
                double connectTimeout, double readTimeout) {
  int status = 0;
  std::string error;
  std::string body;
  bool tooLarge = false;
  {
    std::unique_ptr<httplib::ClientImpl> client;
    if (url.https) {
      client = std::make_unique<httplib::SSLClient>(url.host, url.port);
    } else {
      client = std::make_unique<httplib::ClientImpl>(url.host, url.port);
    }
    time_t sec, usec;
    SplitSeconds(connectTimeout, sec, usec);
    client->set_connection_timeout(sec, usec);
    SplitSeconds(readTimeout, sec, usec);
    client->set_read_timeout(sec, usec);
    client->set_write_timeout(sec, usec);
    client->set_follow_location(false);
    client->set_keep_alive(false);
    client->set_url_encode(false);  // the target is already a valid URL path

    bool cancelled;
    {
      std::lock_guard<std::mutex> lock(shared->mutex);
      cancelled = shared->cancelled;
      if (!cancelled) shared->client = client.get();
    }
    if (cancelled) {
      error = "cancelled";
    } else {
      auto start = std::chrono::steady_clock::now();
      httplib::Result result =
          client->Get(url.target, httplib::Headers{}, [&](const char* data, std::size_t length) {
            if (body.size() + length > kMaxBody) {
              tooLarge = true;
              return false;
            }
            body.append(data, length);
            return true;
          });
      double elapsed =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->client = nullptr;
        cancelled = shared->cancelled;
      }
      std::string where = url.host + ":" + std::to_string(url.port);
      if (result) {
        status = result->status;
        if (status < 200 || status > 299) {
          error = "HTTP " + std::to_string(status);
          if (status >= 300 && status <= 399) error += " (redirect not followed)";
        }
      } else if (cancelled) {
        error = "cancelled";
      } else {
        switch (result.error()) {
          case httplib::Error::Connection:
            error = "cannot connect to " + where;
            break;
          case httplib::Error::ConnectionTimeout:
            error = "connection to " + where + " timed out after " + FormatSeconds(connectTimeout);
            break;
          case httplib::Error::Read:
            if (elapsed + 0.01 >= readTimeout) {
              error = "read from " + where + " timed out after " + FormatSeconds(readTimeout);
            } else {
              error = "read from " + where + " failed (connection closed)";
            }
            break;
          case httplib::Error::Write:
            error = "cannot send the request to " + where;
            break;
          case httplib::Error::Canceled:
            error = tooLarge ? "the answer of " + where + " is too large" : "cancelled";
            break;
          case httplib::Error::SSLConnection:
            error = "TLS connection to " + where + " failed";
            break;
          case httplib::Error::SSLServerVerification:
            error = "the TLS certificate of " + where + " is not trusted";
            break;
          default:
            error = httplib::to_string(result.error()) + " (" + where + ")";
            break;
        }
        body.clear();
      }
    }
  }  // the client is gone before the result is published
  shared->status = status;
  shared->error = std::move(error);
  shared->text = std::move(body);
  shared->finished.store(true, std::memory_order_release);
}

}  // namespace

std::optional<WebRequest::Url> WebRequest::ParseUrl(std::string_view text, std::string* error) {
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
  if (authority.find('@') != std::string_view::npos) return fail("user information is refused");

  std::string_view host;
  std::string_view port;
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
  if (url.target.empty() || url.target.front() != '/') url.target.insert(url.target.begin(), '/');
  return url;
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string_view urlText, double connectTimeoutSec,
                                            double readTimeoutSec) {
  auto request = WebRequestAccess::Make(std::string(urlText));
  Registry& reg = TheRegistry();
  std::string error;
  std::optional<Url> url = ParseUrl(urlText, &error);
  Pending pending;
  pending.request = request;
  if (!url) {
    WebRequestAccess::Finish(*request, 0, std::move(error), {});
  } else {
    auto shared = std::make_shared<Shared>();
    WebRequestAccess::SharedOf(*request) = shared;
    pending.shared = shared;
    try {
      pending.worker =
          std::thread(RunRequest, shared, std::move(*url), connectTimeoutSec, readTimeoutSec);
    } catch (const std::system_error& e) {
      WebRequestAccess::Finish(*request, 0,
                               std::string("cannot start a request thread: ") + e.what(), {});
      pending.shared.reset();
    }
  }
  std::lock_guard<std::mutex> lock(reg.mutex);
  if (!reg.exitHookInstalled) {
    reg.exitHookInstalled = true;
    std::atexit(JoinAllAtExit);
  }
  reg.pending.push_back(std::move(pending));
  return request;
}

void WebRequest::PumpMainThread() {
  Registry& reg = TheRegistry();
  std::vector<Pending> ready;
  {
    std::lock_guard<std::mutex> lock(reg.mutex);
    std::size_t kept = 0;
    for (auto& p : reg.pending) {
      if (!p.shared || p.shared->finished.load(std::memory_order_acquire)) {
        ready.push_back(std::move(p));
      } else {
        if (&reg.pending[kept] != &p) reg.pending[kept] = std::move(p);
        ++kept;
      }
    }
    reg.pending.resize(kept);
  }
  for (auto& p : ready) {
    if (p.worker.joinable()) p.worker.join();  // it has published its result: a short wait
    std::shared_ptr<WebRequest> request = p.request.lock();
    if (!request) continue;
    if (p.shared) {
      WebRequestAccess::Finish(*request, p.shared->status, std::move(p.shared->error),
                               std::move(p.shared->text));
      WebRequestAccess::SharedOf(*request).reset();
    }
    if (request->onDone) {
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
  if (shared_ && !done_) shared_->Cancel();
}

}  // namespace cascade
