// The texts of EIndexError for index files that cannot be trusted: damaged headers and pages,
// trees whose pages do not form a tree, and an index out of step with its table. Each names
// the file and, where one is to blame, the page, so a support person can look at the bytes.
#pragma once

#include <string>
#include <string_view>

namespace zoren::storage::index_messages {

inline constexpr std::string_view kBadLayout =
    "Index file damaged : %s (key length %d with entry length %d and %d keys per page does not "
    "fit a page)";
inline constexpr std::string_view kKeyTooLong =
    "Index key too long : field \"%s\" has %d bytes (an index key can have at most %d)";
inline constexpr std::string_view kPageBeyondEnd = "Index file damaged : %s (page %d lies beyond the end of the file)";
inline constexpr std::string_view kTooManyKeys = "Index file damaged : %s (page %d claims %d keys, at most %d fit)";
inline constexpr std::string_view kPointsBack = "Index file damaged : %s (page %d points back up the tree)";
inline constexpr std::string_view kWrongLevel =
    "Index file damaged : %s (page %d is not on the level its parent page expects)";
inline constexpr std::string_view kEmptyLeaf = "Index file damaged : %s (leaf page %d holds no keys)";
inline constexpr std::string_view kTooDeep = "Index file damaged : %s (the tree is deeper than %d levels)";
inline constexpr std::string_view kEndlessWalk =
    "Index file damaged : %s (its pages lead to more entries than the file can hold)";
inline constexpr std::string_view kMissingEntry = "Index out of step with its table : %s (no entry for record %d)";
inline constexpr std::string_view kEntryBeyondTable =
    "Index out of step with its table : %s (an entry names record %d, the table has %d records)";
inline constexpr std::string_view kFileTooLarge = "Index file full : %s (no page number left)";
// An internal consistency check failed: names the unit and the line of the check.
inline constexpr std::string_view kAssertion = "Assertion failed : %s (index_tree, line %d)";

}  // namespace zoren::storage::index_messages
