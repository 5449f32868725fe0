#include "console/dos_writer.h"

#include "console/cp437.h"

namespace console {
namespace {

constexpr unsigned char kBell = 7;
constexpr unsigned char kBackspace = 8;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kCarriageReturn = 13;

}  // namespace

void DosWriter::setColumns(int columns) {
  columns_ = columns < 1 ? 1 : columns;
  // A narrower screen: the cursor stands in its last column at most.
  if (column_ >= columns_) column_ = columns_ - 1;
}

void DosWriter::write(std::string_view text, std::string& out) {
  for (char byte : text) {
    auto code = static_cast<unsigned char>(byte);
    switch (code) {
      case kBell:
        out.push_back('\a');
        break;
      case kBackspace:
        if (column_ > 0) {
          --column_;
          out.push_back('\b');
        }
        break;
      case kLineFeed:
        out.push_back('\n');
        break;
      case kCarriageReturn:
        column_ = 0;
        out.push_back('\r');
        break;
      default:
        glyph(code, out);
    }
  }
}

void DosWriter::writeLine(std::string_view text, std::string& out) {
  write(text, out);
  column_ = 0;
  out.append("\r\n");
}

void DosWriter::glyph(unsigned char code, std::string& out) {
  out.append(cp437Glyph(code));
  if (++column_ == columns_) {
    // Leave the terminal's pending-wrap state at once, as the PC would.
    column_ = 0;
    out.append("\r\n");
  }
}

}  // namespace console
