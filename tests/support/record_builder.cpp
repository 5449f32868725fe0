#include "record_builder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "posix/retry.h"

namespace test_support {
namespace {

void putInRoom(RecordBytes& record, votes::TextField field, std::string_view text) {
  text = text.substr(0, field.room);
  putCountedString(record, field.offset, static_cast<std::uint8_t>(text.size()), text);
}

int writeAll(int fd, const std::uint8_t* bytes, std::size_t size) {
  while (size > 0) {
    // In pieces that fit the unsigned count Windows's write takes.
    const auto piece = static_cast<unsigned>(std::min<std::size_t>(size, 1u << 16));
    auto written = posix::retryInterrupted([&] { return ::write(fd, bytes, piece); });
    if (written < 0) return errno;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

}  // namespace

void putCountedString(RecordBytes& record, std::size_t offset, std::uint8_t lengthByte,
                      std::string_view text) {
  record[offset] = lengthByte;
  std::size_t room = record.size() - offset - 1;
  std::size_t count = std::min(text.size(), room);
  std::copy_n(text.begin(), count, record.begin() + static_cast<std::ptrdiff_t>(offset + 1));
}

void putCount(RecordBytes& record, std::size_t offset, std::int16_t value) {
  auto bits = static_cast<std::uint16_t>(value);
  record[offset] = static_cast<std::uint8_t>(bits & 0xFFu);
  record[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
}

RecordBytes buildRecord(const CandidateFields& fields, std::uint8_t filler) {
  RecordBytes record;
  record.fill(filler);
  putInRoom(record, votes::kNameField, fields.name);
  putInRoom(record, votes::kAgeField, fields.age);
  putInRoom(record, votes::kGroupAffiliationField, fields.groupAffiliation);
  putInRoom(record, votes::kYearsBbsingField, fields.yearsBbsing);
  putInRoom(record, votes::kGeneralCommentField, fields.generalComment);
  putCount(record, kYesOffset, fields.yesVotes);
  putCount(record, kNoOffset, fields.noVotes);
  return record;
}

#ifdef _WIN32
// Windows's C library would write each byte 10 as 13 10 without O_BINARY;
// its handles are not inherited anyway.
constexpr int kNoTranslationNoInheritance = O_BINARY;
#else
constexpr int kNoTranslationNoInheritance = O_CLOEXEC;
#endif

int writeVoteFile(const std::string& path, const std::vector<RecordBytes>& records,
                  std::size_t tailBytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | kNoTranslationNoInheritance, 0644);
  if (fd < 0) return errno;
  int error = 0;
  for (const RecordBytes& record : records) {
    error = writeAll(fd, record.data(), record.size());
    if (error != 0) break;
  }
  if (error == 0 && tailBytes > 0) {
    std::vector<std::uint8_t> tail(tailBytes, 0xEE);
    error = writeAll(fd, tail.data(), tail.size());
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

CandidateFields numberedCandidate(int number) {
  std::string n = std::to_string(number);
  CandidateFields fields;
  fields.name = "Candidate " + n;
  fields.age = std::to_string(20 + number);
  fields.groupAffiliation = "Group " + n;
  fields.yearsBbsing = n;
  fields.generalComment = "Comment of candidate " + n;
  fields.yesVotes = static_cast<std::int16_t>(10 * number);
  fields.noVotes = static_cast<std::int16_t>(-number);
  return fields;
}

std::vector<RecordBytes> numberedRecords(int count) {
  std::vector<RecordBytes> records;
  for (int number = 1; number <= count; ++number)
    records.push_back(buildRecord(numberedCandidate(number)));
  return records;
}

std::vector<CandidateFields> everyDrawnByte() {
  std::string bytes;
  for (int value = 0; value < 256; ++value) {
    if (value != 7 && value != 8 && value != 10 && value != 13) bytes += static_cast<char>(value);
  }
  std::vector<CandidateFields> records;
  std::size_t next = 0;
  auto take = [&](std::size_t room) {
    std::string text = bytes.substr(std::min(next, bytes.size()), room);
    next += text.size();
    return text;
  };
  while (next < bytes.size()) {
    CandidateFields fields;
    fields.name = take(60);
    fields.age = take(3);
    fields.groupAffiliation = take(40);
    fields.yearsBbsing = take(60);
    fields.generalComment = take(79);
    records.push_back(fields);
  }
  return records;
}

}  // namespace test_support
