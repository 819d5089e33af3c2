/*
 * Turns the text of a language file into a table from index to text. Each line passes a chain of
 * checks (colon, index, UTF-8, first use of the index), and the first one it fails drops the line
 * with a report. Only a UTF-16 mark at the start ends the whole parse.
 */
#include "localization/LanguageFile.h"

#include <charconv>

namespace cascade {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
// Has no "\n", since lines are already split there; "\r" is what removes the rest of a Windows
// line end.
constexpr std::string_view kSpace = " \t\r\v\f";

std::string_view Trim(std::string_view s) {
  const size_t b = s.find_first_not_of(kSpace);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(kSpace) - b + 1);
}

// std::from_chars takes neither leading space nor "+", so both are removed first. The whole rest
// must be digits after an optional minus: "12a" fails on the end test, and 3000000000 fails
// because it overflows int32_t.
bool ParseIndex(std::string_view s, int32_t& out) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// The lead byte tells how many continuation bytes follow. "é" is C3 A9: C3 >> 5 is 6, so one more
// byte is due, and A9 >> 6 is 2 as required.
bool IsUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const size_t more = c < 0x80           ? 0
                        : (c >> 5) == 0x6  ? 1
                        : (c >> 4) == 0xE  ? 2
                        : (c >> 3) == 0x1E ? 3
                                           : 4;
    // The last continuation byte sits at i + more, so a sequence cut off by the end of the text
    // fails here before it is read.
    if (more == 4 || i + more >= s.size()) return false;
    for (size_t k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
    i += more + 1;
  }
  return true;
}

}  // namespace

std::map<int32_t, std::string> ParseLanguageFile(std::string_view text,
                                                 std::vector<LanguageFileIssue>* issues) {
  std::map<int32_t, std::string> table;
  std::map<int32_t, int> firstLine;
  auto report = [&](int line, std::string what) {
    if (issues) issues->push_back({line, std::move(what)});
  };
  if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") {
    report(1, "the file is UTF-16; save it as UTF-8");
    return table;
  }
  if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
  int number = 0;
  while (!text.empty()) {
    // Blank lines count too, so reported numbers match those in a text editor.
    ++number;
    const size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    if (Trim(line).empty()) continue;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      report(number, "no ':' between an index and a text");
      continue;
    }
    int32_t index = 0;
    if (!ParseIndex(line.substr(0, colon), index)) {
      report(number, "'" + std::string(Trim(line.substr(0, colon))) +
                         "' is not an index (a whole number before the ':')");
      continue;
    }
    // The text ends at a second ':'.
    std::string_view value = line.substr(colon + 1);
    // "7: Time 10:30" gives "Time 10". "7:" gives an empty text, which is still stored.
    value = Trim(value.substr(0, value.find(':')));
    if (!IsUtf8(value)) {
      report(number, "the text of index " + std::to_string(index) + " is not UTF-8");
      continue;
    }
    // An index is claimed only after its text passed the UTF-8 check, so a rejected line leaves it
    // free for a later good one.
    if (auto [it, fresh] = firstLine.emplace(index, number); !fresh) {
      report(number, "index " + std::to_string(index) + " was given on line " +
                         std::to_string(it->second) + " already; the first is kept");
      continue;
    }
    table.emplace(index, std::string(value));
  }
  return table;
}

}  // namespace cascade
