/*
 * Runs a small HTTP server on the loopback address and answers with the time or with a text the
 * owner supplies. Start binds the port on the caller's thread, so a failure can be returned
 * directly, and then hands the accept loop to a thread of its own. The handler reads clock, body
 * and delay without a lock, so set them before Start.
 */
#include "TimeServer.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "economy/ServerTime.h"

namespace cascade {

struct TimeServer::Impl {
  httplib::Server server;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable stopping;
  bool stop = false;
};

TimeServer::TimeServer() : impl_(std::make_unique<Impl>()) {}

TimeServer::~TimeServer() {
  Stop();
}

bool TimeServer::Start(int port, std::string& error) {
  auto answer = [this](const httplib::Request&, httplib::Response& res) {
    if (delay > 0) {
      // Waits out the delay unless the server is stopped first.
      std::unique_lock<std::mutex> lock(impl_->mutex);
      impl_->stopping.wait_for(lock, std::chrono::duration<double>(delay),
                               [this] { return impl_->stop; });
    }
    const DateTime now = clock ? clock() : ServerTime::DeviceNow();
    res.set_content(body ? body() : FormatDateText(now), "text/plain");
  };
  impl_->server.Get("/", answer);
  impl_->server.Get("/time", answer);
  // Port 0 lets the system choose, and bound then holds the real number that Url needs.
  const int bound = port == 0 ? impl_->server.bind_to_any_port("127.0.0.1")
                              : (impl_->server.bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound < 0) {
    error = "time-server: cannot listen on 127.0.0.1:" + std::to_string(port);
    return false;
  }
  port_ = bound;
  impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
  // Polls up to 1000 times at 2 ms, about two seconds, for the accept loop to come up.
  for (int i = 0; i < 1000 && !impl_->server.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return true;
}

void TimeServer::Stop() {
  // Makes a repeated Stop, or one without a successful Start, do nothing; the destructor relies on
  // this.
  if (!impl_->thread.joinable()) return;
  {
    // Setting the flag under the mutex keeps a handler from missing the wake-up between its test
    // and its sleep. This comes before the join, which would otherwise sit out a long delay.
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->stop = true;
  }
  impl_->stopping.notify_all();
  impl_->server.stop();
  impl_->thread.join();
}

std::string TimeServer::Url() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/time";
}

}  // namespace cascade
