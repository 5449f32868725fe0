// Fuzzes the way a record goes from file bytes to terminal bytes: decoding,
// the ten-line block, and the PC terminal writer's glyphs.
//
// Input: the first 480 bytes (zero-padded when shorter) are one record. The
// next byte, when there is one, picks the screen width (1..255, else 80); the
// one after it, when there is one, a width the screen changes to in the middle
// of a line (values below 1 included, which count as 1).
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
#include "console/pc_terminal_writer.h"
#include "fuzz_check.h"
#include "terminal_text.h"
#include "utf8.h"
#include "votes/render_vote_record.h"
#include "votes/vote_record.h"

namespace {

using fuzz::require;
using Record = std::array<std::uint8_t, votes::kVoteRecordSize>;

// Where the length bytes of the texts stand, and the counts.
constexpr std::size_t kNameOffset = votes::kNameField.offset;
constexpr std::size_t kAgeOffset = votes::kAgeField.offset;
constexpr std::size_t kGroupOffset = votes::kGroupAffiliationField.offset;
constexpr std::size_t kYearsOffset = votes::kYearsBbsingField.offset;
constexpr std::size_t kCommentOffset = votes::kGeneralCommentField.offset;
constexpr std::size_t kYesOffset = votes::kYesVotesOffset;
constexpr std::size_t kNoOffset = votes::kNoVotesOffset;
// The comment can only reach the end of the record.
constexpr std::size_t kLongestComment = votes::kVoteRecordSize - kCommentOffset - 1;

struct LabelledText {
  std::size_t offset;
  std::string_view label;
};
// Lines 0-3 in order: every text starts in column 20.
constexpr std::array<LabelledText, 4> kLabelledTexts = {{
    {kNameOffset, "             Name: "},
    {kAgeOffset, "              Age: "},
    {kGroupOffset, "Group Affiliation: "},
    {kYearsOffset, "     Years BBSing: "},
}};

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
  require(record.name == expectedText(bytes, kNameOffset));
  require(record.age == expectedText(bytes, kAgeOffset));
  require(record.groupAffiliation == expectedText(bytes, kGroupOffset));
  require(record.yearsBbsing == expectedText(bytes, kYearsOffset));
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
    std::string_view line = lines[i].view();
    std::string_view label = kLabelledTexts[i].label;
    std::string_view text = expectedText(bytes, kLabelledTexts[i].offset);
    require(line.size() <= votes::kMaxLabelledLine);
    require(line.starts_with(label));
    // The text follows byte for byte, cut only where the line would pass 255.
    std::string_view shown = line.substr(label.size());
    require(shown == text.substr(0, votes::kMaxLabelledLine - label.size()));
  }
  require(lines[4].empty());
  checkCountLine(lines[5].view(), "  Yes:", expectedCount(bytes, kYesOffset));
  checkCountLine(lines[6].view(), "  No:", expectedCount(bytes, kNoOffset));
  require(lines[7].empty());
  require(lines[8].view().starts_with("General Comment:"));
  require(lines[9].size() <= kLongestComment);
  require(lines[9] == expectedText(bytes, kCommentOffset));
}

// Every glyph is one drawn code point, and printable ASCII is itself.
void checkGlyphTable() {
  for (int code = 0; code < 256; ++code) {
    std::string_view glyph = console::cp437Glyph(static_cast<unsigned char>(code));
    std::u32string codePoints;
    require(test_support::decodeUtf8(glyph, codePoints));
    require(codePoints.size() == 1);
    require(fuzz::isDrawn(codePoints.front()));
    if (code >= 0x20 && code < 0x7F) require(codePoints.front() == static_cast<char32_t>(code));
  }
}

// Bytes the writer appended: UTF-8 of drawn glyphs and the four acting
// controls only, leaving the terminal's cursor where the writer says it is.
// Returns the terminal's column after them.
int checkWritten(std::string_view written, int terminalColumn,
                 const console::PcTerminalWriter& writer) {
  static std::u32string codePoints;  // kept, so that checking allocates nothing
  require(test_support::decodeUtf8(written, codePoints));
  require(fuzz::onlyDrawnOrActing(codePoints));
  std::optional<int> column = fuzz::columnAfter(codePoints, terminalColumn, writer.columns());
  require(column.has_value());
  require(writer.column() >= 0 && writer.column() < writer.columns());
  require(*column == writer.column());
  return *column;
}

struct Widths {
  int first = 80;
  std::optional<int> later;  // set with setColumns in the middle of line 3
};

Widths widthsFrom(const std::uint8_t* data, std::size_t size) {
  Widths widths;
  if (size > votes::kVoteRecordSize) widths.first = 1 + data[votes::kVoteRecordSize] % 255;
  if (size > votes::kVoteRecordSize + 1) widths.later = data[votes::kVoteRecordSize + 1] - 8;
  return widths;
}

// The writer and the terminal column the test follows it with, and every byte
// it wrote so far.
struct Screen {
  explicit Screen(int width) : writer(width) {}
  console::PcTerminalWriter writer;
  int terminalColumn = 0;
  std::string out;

  void write(std::string_view text) { append(text, false); }
  void writeLine(std::string_view text) {
    append(text, true);
    require(writer.column() == 0);
  }
  void append(std::string_view text, bool asLine) {
    std::size_t before = out.size();
    out.resize(before + console::PcTerminalWriter::mostBytesFor(text.size()));
    char* end = asLine ? writer.writeLine(text, out.data() + before)
                       : writer.write(text, out.data() + before);
    out.resize(static_cast<std::size_t>(end - out.data()));
    terminalColumn = checkWritten(std::string_view(out).substr(before), terminalColumn, writer);
  }
  void changeWidth(int width) {
    writer.setColumns(width);
    require(writer.columns() == std::max(width, 1));
    // A terminal made narrower keeps its cursor inside the screen too.
    terminalColumn = std::min(terminalColumn, writer.columns() - 1);
    require(writer.column() == terminalColumn);
  }
};

// The line whose middle the screen's width changes in, when it does: the
// longest text, so the cursor can stand far right when the screen narrows.
constexpr std::size_t kWidthChangeLine = 3;

// Writes the block a line at a time, as the listing does, and again a byte at
// a time, checking every step; both ways must give the same bytes.
void checkWriter(const votes::VoteLines& lines, Widths widths) {
  Screen byLine(widths.first);
  Screen byByte(widths.first);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i].view();
    std::size_t changeAt = i == kWidthChangeLine && widths.later ? line.size() / 2 : line.npos;

    if (changeAt != line.npos) {
      byLine.write(line.substr(0, changeAt));
      byLine.changeWidth(*widths.later);
      byLine.writeLine(line.substr(changeAt));
    } else {
      byLine.writeLine(line);
    }

    for (std::size_t at = 0; at < line.size(); ++at) {
      if (at == changeAt) byByte.changeWidth(*widths.later);
      byByte.write(line.substr(at, 1));
    }
    byByte.writeLine("");
  }
  require(byLine.out == byByte.out);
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
