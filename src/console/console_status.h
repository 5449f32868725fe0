// How a console operation ended: the same on every platform's console.
#pragma once

namespace console {

struct [[nodiscard]] ConsoleStatus {
  enum class Kind { ok, breakKey, failed };
  Kind kind = Kind::ok;
  int errorNumber = 0;  // the platform's error number, when failed

  static ConsoleStatus success() { return {}; }
  static ConsoleStatus failure(int error) { return {Kind::failed, error}; }
  static ConsoleStatus breakPressed() { return {Kind::breakKey, 0}; }
  [[nodiscard]] bool ok() const { return kind == Kind::ok; }
};

}  // namespace console
