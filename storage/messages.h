// The storage engine's error kinds and the exact English texts it reports.
//
// Every failure of the engine is a StorageError. The two kinds of its own are ETableFileError
// (something about a table file or a value stored in it) and EIndexError (an index file); other
// failures (a missing table file, an I/O error of the platform) are plain StorageErrors. Callers
// catch StorageError at the event boundary and show what() as it stands.
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zoren::storage {

// The engine's general error: a missing table file, a failed read or write.
class StorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A table file that cannot be used as it is, or a value that does not fit its field.
class ETableFileError : public StorageError {
 public:
  using StorageError::StorageError;
};

// An index file that cannot be opened, used or trusted.
class EIndexError : public StorageError {
 public:
  using StorageError::StorageError;
};

// A field the caller asked for that the dataset does not have, or has with another type.
class EFieldError : public StorageError {
 public:
  using StorageError::StorageError;
};

// A dataset operation asked for in a state that does not allow it.
class EDataSetError : public StorageError {
 public:
  using StorageError::StorageError;
};

namespace messages {

// Texts with placeholders: "%s" and "%d" are both filled by formatMessage, in order.
inline constexpr std::string_view kTableNotFound = "Open: Table file not found : %s";
inline constexpr std::string_view kInvalidFieldCount = "Invalid field count : %d (must be between 1 and 4095)";
inline constexpr std::string_view kValueTooLong = "Value is too long : %d characters (it can't be more than %d).";
inline constexpr std::string_view kIndexUnknownField = "Index based on unknown field \"%s\"";
inline constexpr std::string_view kCannotOpenIndex = "Cannot open index : \"%s\"";

// Damaged table files: the engine's own texts for what a foreign or broken file can hold.
inline constexpr std::string_view kTableTooShort = "Invalid table file : %s (the file is shorter than its header)";
inline constexpr std::string_view kHeaderBeyondFile = "Invalid table file : %s (header length %d exceeds the file)";
inline constexpr std::string_view kRecordLengthMismatch =
    "Invalid table file : %s (record length %d does not match the fields, which need %d)";
inline constexpr std::string_view kHeaderLengthMismatch =
    "Invalid table file : %s (header length %d does not match its %d fields, which need %d)";
inline constexpr std::string_view kZeroLengthField = "Invalid table file : %s (field %d has length 0)";
inline constexpr std::string_view kTableTooWide =
    "Cannot create table : %s (header length %d or record length %d exceeds 65535)";
inline constexpr std::string_view kNoSuchRecord = "Record not found : %s (record %d)";
inline constexpr std::string_view kRecordBufferTooSmall = "Invalid record buffer : %s (%d bytes is less than a record)";

// Files and the platform.
inline constexpr std::string_view kOpenFailed = "Cannot open file : %s (%s)";
inline constexpr std::string_view kCreateFailed = "Cannot create file : %s (%s)";
inline constexpr std::string_view kReadFailed = "Read error : %s (%s)";
inline constexpr std::string_view kWriteFailed = "Write error : %s (%s)";
inline constexpr std::string_view kShortRead = "Read error : %s (page %d lies beyond the end of the file)";
inline constexpr std::string_view kFileOperationFailed = "File operation failed : %s (%s)";
inline constexpr std::string_view kInvalidSize = "Invalid size : %s (%d)";
inline constexpr std::string_view kFileNotOpen = "File is not open : %s";

// The dataset layer.
inline constexpr std::string_view kFieldNotFound = "Field '%s' not found";
inline constexpr std::string_view kFieldTypeMismatch = "Type mismatch for field '%s', expecting: %s actual: %s";
inline constexpr std::string_view kDataSetClosed = "Cannot perform this operation on a closed dataset";
inline constexpr std::string_view kDataSetOpen = "Cannot perform this operation on an open dataset";
inline constexpr std::string_view kNotEditing = "Dataset not in edit or insert mode";
inline constexpr std::string_view kDataSetReadOnly = "Cannot modify a read-only dataset";
inline constexpr std::string_view kDataSetEmpty = "Cannot perform this operation on an empty dataset";
inline constexpr std::string_view kFieldReadOnly = "Field '%s' cannot be modified";
inline constexpr std::string_view kInvalidValue = "'%s' is not a valid value for field '%s'";
inline constexpr std::string_view kNoTableName = "Missing TableName property";

}  // namespace messages

// Fills the placeholders of pattern ("%s" or "%d") with args in order. Missing args leave the
// placeholder as it stands; extra args are ignored.
std::string formatMessage(std::string_view pattern, std::initializer_list<std::string_view> args);

// The same for numbers, the usual content of "%d".
inline std::string toText(long long number) { return std::to_string(number); }

}  // namespace zoren::storage
