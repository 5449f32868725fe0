// Fuzzes the way a record goes from file bytes to terminal bytes: decoding,
// the ten-line block, and the DOS writer's glyphs.
//
// Input: the first 480 bytes (zero-padded when shorter) are one record. The
// next byte, when there is one, picks the screen width (1..255, else 80); the
// one after it, when there is one, a width the screen changes to halfway
// through the block (values below 1 included, which count as 1).
//
// The target checks what must hold for any record, and traps when it does not:
// the texts are the record's bytes cut where the layout says, the block's
// lines keep their labels and limits, the counts read back from the block, and
// the writer's bytes are UTF-8 that can only draw glyphs or move the cursor as
// the writer says it did.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "console/dos_writer.h"
#include "fuzz_check.h"
#include "terminal_text.h"
#include "votes/render_vote_record.h"
#include "votes/vote_record.h"

namespace {

using fuzz::require;
using Record = std::array<std::uint8_t, votes::kVoteRecordSize>;

struct LabelledText {
  std::size_t offset;  // of the length byte
  std::string_view label;
};
// Lines 0-3 in order: every text starts in column 20.
constexpr std::array<LabelledText, 4> kLabelledTexts = {{
    {0, "             Name: "},
    {61, "              Age: "},
    {65, "Group Affiliation: "},
    {106, "     Years BBSing: "},
}};
constexpr std::size_t kCommentOffset = 395;
constexpr std::size_t kYesOffset = 476;
constexpr std::size_t kNoOffset = 478;
// The comment can only reach the end of the record: 480 - 395 - 1 bytes.
constexpr std::size_t kLongestComment = 84;

// The text a counted string at `offset` holds, read straight from the bytes:
// the length byte's count, or as many bytes as the record has after it.
std::string_view expectedText(const Record& bytes, std::size_t offset) {
  std::size_t length = std::min<std::size_t>(bytes[offset], bytes.size() - offset - 1);
  return {reinterpret_cast<const char*>(bytes.data()) + offset + 1, length};
}

std::int16_t expectedCount(const Record& bytes, std::size_t offset) {
  auto bits = static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
  return static_cast<std::int16_t>(bits);
}

void checkRecord(const Record& bytes, const votes::VoteRecord& record) {
  require(record.name == expectedText(bytes, 0));
  require(record.age == expectedText(bytes, 61));
  require(record.groupAffiliation == expectedText(bytes, 65));
  require(record.yearsBbsing == expectedText(bytes, 106));
  require(record.generalComment == expectedText(bytes, kCommentOffset));
  require(record.yesVotes == expectedCount(bytes, kYesOffset));
  require(record.noVotes == expectedCount(bytes, kNoOffset));
}

// A count line reads back as the count: "  Yes:" or "  No:", spaces, and the
// number in decimal with nothing after it.
void checkCountLine(std::string_view line, std::string_view label, std::int16_t count) {
  require(line.starts_with(label));
  line.remove_prefix(label.size());
  while (line.starts_with(' ')) line.remove_prefix(1);
  int value = 0;
  auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
  require(error == std::errc{});
  require(end == line.data() + line.size());
  require(value == count);
}

void checkBlock(const Record& bytes, const votes::VoteLines& lines) {
  for (std::size_t i = 0; i < kLabelledTexts.size(); ++i) {
    const std::string& line = lines[i];
    std::string_view label = kLabelledTexts[i].label;
    std::string_view text = expectedText(bytes, kLabelledTexts[i].offset);
    require(line.size() <= votes::kMaxLabelledLine);
    require(line.starts_with(label));
    // The text follows byte for byte, cut only where the line would pass 255.
    std::string_view shown = std::string_view(line).substr(label.size());
    require(shown == text.substr(0, votes::kMaxLabelledLine - label.size()));
  }
  require(lines[4].empty());
  checkCountLine(lines[5], "  Yes:", expectedCount(bytes, kYesOffset));
  checkCountLine(lines[6], "  No:", expectedCount(bytes, kNoOffset));
  require(lines[7].empty());
  require(lines[8].starts_with("General Comment:"));
  require(lines[9].size() <= kLongestComment);
  require(lines[9] == expectedText(bytes, kCommentOffset));
}

// Every glyph is one drawn code point, and printable ASCII is itself.
void checkGlyphTable() {
  for (int code = 0; code < 256; ++code) {
    std::string_view glyph = console::cp437Glyph(static_cast<unsigned char>(code));
    std::vector<char32_t> codePoints;
    require(fuzz::decodeUtf8(glyph, codePoints));
    require(codePoints.size() == 1);
    require(fuzz::isDrawn(codePoints.front()));
    if (code >= 0x20 && code < 0x7F) require(codePoints.front() == static_cast<char32_t>(code));
  }
}

// Bytes the writer appended: UTF-8 of drawn glyphs and the four acting
// controls only, leaving the terminal's cursor where the writer says it is.
// Returns the terminal's column after them.
int checkWritten(std::string_view written, int terminalColumn, const console::DosWriter& writer) {
  static std::vector<char32_t> codePoints;  // kept, so that checking allocates nothing
  require(fuzz::decodeUtf8(written, codePoints));
  require(fuzz::onlyDrawnOrActing(codePoints));
  std::optional<int> column = fuzz::columnAfter(codePoints, terminalColumn, writer.columns());
  require(column.has_value());
  require(writer.column() >= 0 && writer.column() < writer.columns());
  require(*column == writer.column());
  return *column;
}

struct Widths {
  int first = 80;
  std::optional<int> later;  // set with setColumns before line 5
};

Widths widthsFrom(const std::uint8_t* data, std::size_t size) {
  Widths widths;
  if (size > votes::kVoteRecordSize) widths.first = 1 + data[votes::kVoteRecordSize] % 255;
  if (size > votes::kVoteRecordSize + 1) widths.later = data[votes::kVoteRecordSize + 1] - 8;
  return widths;
}

void changeWidth(console::DosWriter& writer, int width, int& terminalColumn) {
  writer.setColumns(width);
  require(writer.columns() == std::max(width, 1));
  // A terminal made narrower keeps its cursor inside the screen too.
  terminalColumn = std::min(terminalColumn, writer.columns() - 1);
  require(writer.column() == terminalColumn);
}

// Writes the block a line at a time, as the listing does, and again a byte at
// a time, checking every step; both ways must give the same bytes.
void checkWriter(const votes::VoteLines& lines, Widths widths) {
  console::DosWriter byLine(widths.first);
  console::DosWriter byByte(widths.first);
  std::string lineOut;
  std::string byteOut;
  int lineTerminal = 0;
  int byteTerminal = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == 5 && widths.later) {
      changeWidth(byLine, *widths.later, lineTerminal);
      changeWidth(byByte, *widths.later, byteTerminal);
    }
    std::size_t before = lineOut.size();
    byLine.writeLine(lines[i], lineOut);
    lineTerminal = checkWritten(std::string_view(lineOut).substr(before), lineTerminal, byLine);
    require(byLine.column() == 0);

    for (char byte : lines[i]) {
      before = byteOut.size();
      byByte.write(std::string_view(&byte, 1), byteOut);
      byteTerminal = checkWritten(std::string_view(byteOut).substr(before), byteTerminal, byByte);
    }
    before = byteOut.size();
    byByte.writeLine("", byteOut);
    byteTerminal = checkWritten(std::string_view(byteOut).substr(before), byteTerminal, byByte);
  }
  require(lineOut == byteOut);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool glyphTableChecked = (checkGlyphTable(), true);
  (void)glyphTableChecked;

  Record bytes{};
  std::copy_n(data, std::min(size, bytes.size()), bytes.begin());

  // Decode another record first, so the one under test reuses storage that
  // already holds texts, as it does when the listing reads record after record.
  Record previous;
  previous.fill(0xFF);
  votes::VoteRecord record;
  votes::VoteLines lines;
  votes::decodeVoteRecord(previous, record);
  votes::renderVoteRecord(record, lines);

  votes::decodeVoteRecord(bytes, record);
  checkRecord(bytes, record);
  votes::renderVoteRecord(record, lines);
  checkBlock(bytes, lines);
  checkWriter(lines, widthsFrom(data, size));
  return 0;
}
