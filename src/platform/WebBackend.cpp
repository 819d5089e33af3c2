/*
 * Carries out each GET on a thread of its own with cpp-httplib and turns the outcome into a
 * status, an error line and a body. The main thread holds a ThreadTransfer while the worker runs
 * RunRequest; both own the same Shared block, so it outlives whichever ends first. The answer
 * travels one way: the worker writes it, then raises the finished flag, and only after that may it
 * be taken. Cancellation travels the other way, through a flag and a client pointer under the
 * mutex.
 */
#include "platform/WebBackend.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>

namespace cascade {
namespace {

// 4 * 2^20 = 4194304 bytes. The sum is tested before each append, so a body of exactly this size
// still passes.
constexpr std::size_t kMaxBody = 4u << 20;  // answers larger than this are refused

/// State shared by a transfer (main thread) and its worker thread.
struct Shared {
  std::mutex mutex;
  bool cancelled = false;                 // guarded by mutex
  httplib::ClientImpl* client = nullptr;  // guarded by mutex; live while the GET runs
  std::atomic<bool> finished{false};      // set last by the worker (release)
  // Written by the worker before `finished`, read by the main thread after it (acquire).
  WebAnswer answer;

  // The flag covers a cancel that comes before the worker has registered its client. Holding the
  // mutex during stop() keeps the client alive, since the worker must take the same mutex to clear
  // the pointer before it destroys the client.
  void Cancel() {
    std::lock_guard<std::mutex> lock(mutex);
    cancelled = true;
    if (client) client->stop();  // shuts the socket down; the worker's read fails at once
  }
};

// Clamps to between a millisecond and a day before the casts, so no huge value reaches time_t. For
// example 2.5 gives 2 s and 500000 us, and 0 gives 0 s and 1000 us.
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

void RunRequest(std::shared_ptr<Shared> shared, WebRequest::Url url, double connectTimeout,
                double readTimeout) {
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
      // The flag is tested and the client registered under one lock. A cancel therefore comes
      // either before, and is seen here, or after, and finds a client to stop.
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
              // Returning false makes the library end the GET with Error::Canceled; this flag
              // tells that case from a real cancel in the switch below.
              tooLarge = true;
              return false;
            }
            body.append(data, length);
            return true;
          });
      double elapsed =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      {
        // The pointer must be cleared before the client is destroyed at the end of the block. The
        // flag is read again because a stopped socket can surface as some other error, such as a
        // failed read.
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->client = nullptr;
        cancelled = shared->cancelled;
      }
      std::string where = url.host + ":" + std::to_string(url.port);
      if (result) {
        // A complete answer is kept even if a cancel came late. A status outside 2xx sets the
        // error but leaves the body in place.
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
            // The library reports a timeout and a dropped connection alike as Read, so the elapsed
            // time decides, with 10 ms of slack: at a timeout of 5 s, a failure after 4.995 s
            // counts as timed out.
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
        // Without a complete answer, whatever part of the body had arrived is dropped.
        body.clear();
      }
    }
  }  // the client is gone before the result is published
  shared->answer = {status, std::move(error), std::move(body)};
  shared->finished.store(true, std::memory_order_release);
}

/// A GET on a worker thread of its own.
class ThreadTransfer : public WebTransfer {
 public:
  ThreadTransfer() : shared_(std::make_shared<Shared>()) {}
  // Destroying a std::thread that is still joinable ends the program, so the worker is joined
  // here; cancelling first keeps that wait short.
  ~ThreadTransfer() override {
    Cancel();
    Join();
  }
  bool Start(WebRequest::Url url, double connectTimeout, double readTimeout, std::string& error) {
    // std::thread throws when the system cannot give it a thread. worker_ then stays empty, and
    // the Join in the destructor has nothing to wait for.
    try {
      worker_ = std::thread(RunRequest, shared_, std::move(url), connectTimeout, readTimeout);
      return true;
    } catch (const std::system_error& e) {
      error = std::string("cannot start a request thread: ") + e.what();
      return false;
    }
  }
  bool Finished() const override { return shared_->finished.load(std::memory_order_acquire); }
  void Cancel() override { shared_->Cancel(); }
  void Join() override {
    // The test lets Join be called again, as the destructor does after an earlier Join.
    if (worker_.joinable()) worker_.join();
  }
  // Moves the strings out without checking the flag, so call it once, after Finished() has
  // answered true or Join() has returned.
  WebAnswer TakeAnswer() override { return std::move(shared_->answer); }

 private:
  std::shared_ptr<Shared> shared_;
  std::thread worker_;
};

// Keeps no state of its own: each Start makes an independent transfer, and one whose thread cannot
// start is dropped and reported as null.
class DesktopWebBackend : public WebBackend {
 public:
  std::unique_ptr<WebTransfer> Start(const WebRequest::Url& url, double connectTimeout,
                                     double readTimeout, std::string& error) override {
    auto transfer = std::make_unique<ThreadTransfer>();
    if (!transfer->Start(url, connectTimeout, readTimeout, error)) return nullptr;
    return transfer;
  }
};

}  // namespace

std::unique_ptr<WebBackend> MakeDesktopWebBackend() {
  return std::make_unique<DesktopWebBackend>();
}

}  // namespace cascade
