/*
 * Holds the quit flag, the pause state and the link opener's state in one static. OpenURL checks a
 * link, starts the opener as a separate process and keeps its process id. ReapOpeners later
 * collects the ones that have ended, and each OpenURL call runs it first.
 */
#include "platform/Application.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace cascade {

namespace {

struct AppState {
  bool quit = false;
  bool paused = false;
  Event<bool> onPause;
  std::string opener = "xdg-open";
  std::string lastOpened;
  // A later success does not clear it, so the result of OpenURL is what tells whether a call
  // worked.
  std::string lastError;
  std::vector<pid_t> children;  // opener processes not yet reaped
};

AppState& State() {
  static AppState state;
  return state;
}

// Only `text` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

void Application::Quit() {
  State().quit = true;
}
bool Application::QuitRequested() {
  return State().quit;
}
void Application::ResetQuit() {
  State().quit = false;
}

Event<bool>& Application::OnPause() {
  return State().onPause;
}

void Application::SetPaused(bool paused) {
  if (State().paused == paused) return;
  // Set before the event fires, so a handler that asks IsPaused gets the new state.
  State().paused = paused;
  State().onPause(paused);
}

bool Application::IsPaused() {
  return State().paused;
}

bool Application::IsOpenableUrl(std::string_view url) {
  std::size_t rest;
  if (StartsWithNoCase(url, "http://")) {
    rest = 7;
  } else if (StartsWithNoCase(url, "https://")) {
    rest = 8;
  } else {
    return false;
  }
  for (char ch : url) {
    auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c >= 0x7f) return false;  // whitespace, control, DEL, non-ASCII
  }
  // A host must follow the scheme.
  std::string_view authority = url.substr(rest);
  std::size_t end = authority.find_first_of("/?#");
  authority = authority.substr(0, end);
  std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority = authority.substr(at + 1);
  return !authority.empty() && authority[0] != ':';
}

bool Application::OpenURL(std::string_view url) {
  AppState& s = State();
  ReapOpeners();
  if (!IsOpenableUrl(url)) {
    s.lastError = "refused to open a link that is not a plain http(s) URL";
    return false;
  }
  std::string link(url);
  if (!s.opener.empty()) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::string program = s.opener;
    char* argv[] = {program.data(), link.data(), nullptr};
    pid_t pid = 0;
    // Returns the error number itself, so rc and not errno goes to strerror. Zero means the opener
    // started, not that the link was shown.
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      s.lastError = "cannot start the link opener " + program + ": " + std::strerror(rc);
      return false;
    }
    s.children.push_back(pid);
  }
  // Moved only after the spawn because argv points into this string.
  s.lastOpened = std::move(link);
  return true;
}

void Application::SetUrlOpener(std::string program) {
  State().opener = std::move(program);
}
const std::string& Application::UrlOpener() {
  return State().opener;
}
const std::string& Application::LastOpenedUrl() {
  return State().lastOpened;
}
const std::string& Application::LastError() {
  return State().lastError;
}

// Closes the gaps in place: with children 10, 11 and 12 where 11 has ended, 10 and 12 move to the
// front and 2 is returned. `kept` does not pass the element being read, so no unread id is
// overwritten.
int Application::ReapOpeners() {
  auto& children = State().children;
  std::size_t kept = 0;
  for (pid_t pid : children) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == 0) children[kept++] = pid;  // still running
    // r == pid: ended and collected; r < 0: not ours any more (ECHILD), forget it.
  }
  children.resize(kept);
  return static_cast<int>(kept);
}

}  // namespace cascade
