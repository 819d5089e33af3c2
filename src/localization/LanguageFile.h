#pragma once
// The text file of one language: lines of "index: text".
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace cascade {

/// A line of a language file that was skipped, and why.
struct LanguageFileIssue {
  int line = 0;  ///< 1-based
  std::string what;
};

/// The texts of a language file by index. Lines end at "\n" (a "\r" before it is dropped) and
/// blank lines are skipped; a leading byte-order mark is ignored. In "index: text" the index is
/// a decimal number with white space around it allowed, and the text is what lies between the
/// first and a second ":", trimmed. A line without ":", without a valid index, with an index
/// already given, or with bytes that are not UTF-8 is skipped and told in `issues`; the good
/// lines are all kept.
std::map<int32_t, std::string> ParseLanguageFile(std::string_view text,
                                                 std::vector<LanguageFileIssue>* issues);

}  // namespace cascade
