#pragma once
// Where the web request's GETs are carried out: on the desktop the HTTP client (cpp-httplib) on a
// worker thread per request; a browser build puts its fetch here instead.
#include <memory>
#include <string>

#include "platform/WebRequest.h"

namespace cascade {

/// What came back: the HTTP status (0 when no answer arrived), an error line (empty on a 2xx
/// answer) and the body.
struct WebAnswer {
  int status = 0;
  std::string error;
  std::string text;
};

/// One GET in flight. Finished() may turn true at any moment; the answer is taken once after.
class WebTransfer {
 public:
  virtual ~WebTransfer() = default;
  virtual bool Finished() const = 0;
  /// Asks the transfer to stop as soon as it can; it then finishes with an error.
  virtual void Cancel() = 0;
  /// Waits for a finished or cancelled transfer to let go of what it uses (a short wait).
  virtual void Join() = 0;
  virtual WebAnswer TakeAnswer() = 0;
};

class WebBackend {
 public:
  virtual ~WebBackend() = default;
  /// Starts a GET of `url`; none, with `error` set, when it cannot start. Never blocks.
  virtual std::unique_ptr<WebTransfer> Start(const WebRequest::Url& url, double connectTimeout,
                                             double readTimeout, std::string& error) = 0;
};

/// The desktop backend.
std::unique_ptr<WebBackend> MakeDesktopWebBackend();

}  // namespace cascade
