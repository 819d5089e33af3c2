#pragma once
// Application-level requests: quitting, and opening an external link in the desktop's browser.
#include <string>
#include <string_view>

#include "platform/Event.h"

namespace cascade {

class Application {
 public:
  /// Asks the frame loop to stop after the current frame.
  static void Quit();
  static bool QuitRequested();
  static void ResetQuit();

  /// Fires with true when the program goes to the background and with false when it is back.
  static Event<bool>& OnPause();
  /// Hosts report the background here; a repeat of the current state fires nothing.
  static void SetPaused(bool paused);
  static bool IsPaused();

  /// Opens an http:// or https:// link. The URL must have a host and no whitespace, control or
  /// non-ASCII bytes (links are percent-encoded); anything else is refused and false returned. An
  /// accepted URL is handed to the opener program as its one argument (posix_spawnp, never a
  /// shell), and the call does not wait for it. False also when the opener cannot be started.
  static bool OpenURL(std::string_view url);
  /// Whether OpenURL would accept the URL.
  static bool IsOpenableUrl(std::string_view url);

  /// The program that opens links ("xdg-open" by default); an empty string opens nothing (the URL
  /// is still checked and remembered).
  static void SetUrlOpener(std::string program);
  static const std::string& UrlOpener();

  /// The last URL OpenURL accepted; empty when none.
  static const std::string& LastOpenedUrl();
  /// The last failure of OpenURL (refused URL, opener not started), one line.
  static const std::string& LastError();

  /// Collects opener processes that have ended, without waiting; OpenURL calls it too. Returns how
  /// many are still running.
  static int ReapOpeners();
};

}  // namespace cascade
