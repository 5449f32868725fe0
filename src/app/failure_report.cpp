#include "app/failure_report.h"

#include "app/standard_output.h"

namespace app {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

class ReportText {
 public:
  ReportText(char* text) : next_(text) {}
  char* end() const { return next_; }

  void add(std::string_view text) {
    for (char c : text) *next_++ = c;
  }
  // At least `width` decimal digits, with leading zeros.
  void addDecimal(unsigned value, int width) {
    char digits[10];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    for (; width > count; --width) *next_++ = '0';
    while (count > 0) *next_++ = digits[--count];
  }
  void addHex(std::uint16_t value) {
    for (int shift = 12; shift >= 0; shift -= 4) {
      *next_++ = kHexDigits[(static_cast<unsigned>(value) >> shift) & 0xFu];
    }
  }

 private:
  char* next_;
};

}  // namespace

FailureReport::FailureReport(int errorNumber, FailureLocation location) {
  ReportText report(text_);
  report.add("Runtime error ");
  report.addDecimal(static_cast<unsigned>(errorNumber), 3);
  report.add(" at ");
  report.addHex(location.segment);
  report.add(":");
  report.addHex(location.offset);
  report.add(".\r\n");
  length_ = static_cast<std::size_t>(report.end() - text_);
}

void writeFailureReport(int errorNumber, Check check) {
  static_cast<void>(writeStandardOutput(FailureReport(errorNumber, locationOf(check)).text()));
}

}  // namespace app
