#include "dosbox_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "launcher.h"

namespace dos_e2e {
namespace {

namespace fs = std::filesystem;

// Generous: a run takes about a second, but a dozen share the machine.
constexpr std::chrono::seconds kRunTimeout{90};

const fs::path kDosBuild = VOTELIST_DOS_BUILD;
const fs::path kRunsDirectory = VOTELIST_DOS_RUNS;

// The DOSBox configuration of every run (dosbox.conf beside this file).
const fs::path kConfiguration = VOTELIST_DOSBOX_CONFIGURATION;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool writeFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// DOSBox's own status is always 0: the batch file writes ERRORLEVEL into
// STATUS.TXT. IF ERRORLEVEL n holds for n or more, and DOSBox opens a
// redirection's file even when the IF fails, so each value has a label.
std::string batchFile(std::string_view first, std::string_view command) {
  std::string batch = "@ECHO OFF\r\n";
  if (!first.empty()) batch.append(first).append("\r\n");
  batch.append(command).append("\r\n");
  for (int value = 255; value >= 0; --value) {
    batch += "IF ERRORLEVEL " + std::to_string(value) + " GOTO S" + std::to_string(value) + "\r\n";
  }
  for (int value = 255; value >= 0; --value) {
    batch += ":S" + std::to_string(value) + "\r\nECHO " + std::to_string(value) +
             ">STATUS.TXT\r\nGOTO DONE\r\n";
  }
  batch += ":DONE\r\nEXIT\r\n";
  return batch;
}

// The screen saved at a wait for a key: PAUSE01.BIN and on.
constexpr int kMostPauses = 99;
fs::path pauseFile(const fs::path& directory, int pause) {
  char name[16];
  std::snprintf(name, sizeof name, "PAUSE%02d.BIN", pause);
  return directory / name;
}

// What a run writes, removed before the next in the same directory: only
// that run's files are read back.
bool removeOutputs(const fs::path& directory) {
  std::vector<fs::path> outputs;
  for (const char* name : {"STATUS.TXT", "OUT.TXT", "RESULT.TXT", "FINAL.BIN"}) {
    outputs.push_back(directory / name);
  }
  for (int pause = 1; pause <= kMostPauses; ++pause) outputs.push_back(pauseFile(directory, pause));
  for (const fs::path& output : outputs) {
    std::error_code error;
    fs::remove(output, error);
    if (error) return false;
  }
  return true;
}

std::optional<Screen> readScreen(const fs::path& path) {
  std::string bytes = readFile(path);
  if (bytes.size() < 8) return std::nullopt;
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
  Screen screen;
  screen.columns = byte(0) | byte(1) << 8;
  screen.rows = byte(2);
  screen.cursorColumn = byte(3);
  screen.cursorRow = byte(4);
  screen.mode = byte(5);
  auto cells = static_cast<std::size_t>(screen.columns * screen.rows);
  if (bytes.size() != 8 + 2 * cells) return std::nullopt;
  for (std::size_t cell = 0; cell < cells; ++cell) {
    screen.characters += bytes[8 + 2 * cell];
    screen.attributes += bytes[9 + 2 * cell];
  }
  return screen;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    result.push_back(line);
  }
  return result;
}

// Waits for the child to end, up to the deadline; kills it past that.
bool reap(pid_t child, std::chrono::seconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    pid_t ended = ::waitpid(child, &status, WNOHANG);
    if (ended == child || (ended < 0 && errno != EINTR)) return true;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

std::string Screen::row(int index) const {
  std::string text = characters.substr(static_cast<std::size_t>(index * columns),
                                       static_cast<std::size_t>(columns));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::vector<std::string> Screen::text() const {
  std::vector<std::string> result;
  for (int index = 0; index < rows; ++index) result.push_back(row(index));
  return result;
}

unsigned char Screen::attribute(int row, int column) const {
  return static_cast<unsigned char>(attributes[static_cast<std::size_t>(row * columns + column)]);
}

bool Screen::allAttributes(unsigned char attribute) const {
  return attributes.find_first_not_of(static_cast<char>(attribute)) == std::string::npos;
}

bool RunResult::logged(std::string_view line) const {
  for (const std::string& logged : log) {
    if (logged == line) return true;
  }
  return false;
}

std::string RunResult::runnerComplaints() const {
  std::string complaints;
  bool tookVectors = false;
  bool waited = false;
  for (const std::string& line : log) {
    if (line.rfind("took", 0) == 0) {
      waited = true;
      tookVectors = line == "took 1B 23 24";
    }
    if (line.rfind("error", 0) == 0 || line.rfind("vector", 0) == 0 ||
        line == "break-check changed" || line.rfind("script-ended", 0) == 0 ||
        line == "ended-by-runner") {
      complaints += line + "; ";
    }
  }
  if (waited && !tookVectors) complaints += "the program did not take 1Bh, 23h and 24h; ";
  return complaints;
}

DosboxRun::DosboxRun(std::string_view name) : directory_(kRunsDirectory / std::string(name)) {
  std::error_code ignored;
  fs::remove_all(directory_, ignored);
  fs::create_directories(directory_);
}

void DosboxRun::writeVoteFile(const std::vector<test_support::RecordBytes>& records,
                              std::size_t tailBytes) const {
  ASSERT_EQ(0, tools::writeVoteFile(voteFile().string(), records, tailBytes));
}

void DosboxRun::writeVoteFile(std::string_view bytes) const {
  ASSERT_TRUE(writeFile(voteFile(), bytes));
}

RunResult DosboxRun::run(const std::vector<std::string>& script, bool outputToScreen) const {
  std::string text = "program VOTELIST.COM\r\n";
  for (const std::string& line : script) text += line + "\r\n";
  if (!writeFile(directory_ / "TEST.SCR", text)) return RunResult::failed("TEST.SCR not written");
  std::error_code error;
  fs::copy_file(kDosBuild / "runner.com", directory_ / "RUNNER.COM",
                fs::copy_options::overwrite_existing, error);
  if (error) return RunResult::failed("runner.com not copied: " + error.message());
  return runBatch(outputToScreen ? "RUNNER TEST.SCR" : "RUNNER TEST.SCR > OUT.TXT");
}

RunResult DosboxRun::runDirectly() const { return runBatch("VOTELIST > OUT.TXT"); }

RunResult DosboxRun::runBatch(std::string_view command) const {
  RunResult result;
  std::error_code error;
  if (!removeOutputs(directory_)) return RunResult::failed("an earlier run's files not removed");
  fs::copy_file(kDosBuild / "votelist.com", directory_ / "VOTELIST.COM",
                fs::copy_options::overwrite_existing, error);
  if (error) return RunResult::failed("votelist.com not copied: " + error.message());
  if (!writeFile(directory_ / "RUN.BAT", batchFile(first_, command))) {
    return RunResult::failed("RUN.BAT not written");
  }
  fs::copy_file(kConfiguration, directory_ / "dosbox.conf", fs::copy_options::overwrite_existing,
                error);
  if (error) return RunResult::failed("dosbox.conf not copied: " + error.message());

  int log =
      ::open((directory_ / "dosbox.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (log < 0) return RunResult::failed("dosbox.log not opened");
  // No window and no sound; HOME is the run's own, so DOSBox writes nothing
  // of its own elsewhere, and nothing of the caller's environment counts.
  test_support::ExecPlan plan;
  plan.argv = {"/usr/bin/env",
               "-i",
               "HOME=" + directory_.string(),
               "SDL_VIDEODRIVER=dummy",
               "SDL_AUDIODRIVER=dummy",
               VOTELIST_DOSBOX,
               "-conf",
               (directory_ / "dosbox.conf").string(),
               "-c",
               "mount c \"" + directory_.string() + "\"",
               "-c",
               "c:",
               "-c",
               "RUN.BAT",
               "-c",
               "exit"};
  plan.workingDirectory = directory_.string();
  plan.standardInput = test_support::ExecPlan::kClose;
  plan.standardOutput = log;
  plan.standardError = log;
  test_support::Launcher launcher;
  std::string failure;
  if (!launcher.prepare(plan, failure)) {
    ::close(log);
    return RunResult::failed(failure);
  }
  pid_t child = launcher.fork(failure);
  if (child == 0) launcher.exec();
  ::close(log);
  if (child < 0) return RunResult::failed(failure);
  if (int failed = launcher.release(); failed != 0) {
    reap(child, kRunTimeout);
    return RunResult::failed(std::string("DOSBox not started: ") + std::strerror(failed));
  }
  if (!reap(child, kRunTimeout)) {
    return RunResult::failed("DOSBox still ran after " + std::to_string(kRunTimeout.count()) +
                             " s and was killed; see " + directory_.string());
  }

  std::string status = readFile(directory_ / "STATUS.TXT");
  if (status.empty()) {
    return RunResult::failed("no STATUS.TXT: the batch file did not end; see " +
                             directory_.string());
  }
  result.ran = true;
  result.status = std::stoi(status);
  result.standardOutput = readFile(directory_ / "OUT.TXT");
  result.log = lines(readFile(directory_ / "RESULT.TXT"));
  for (int pause = 1; pause <= kMostPauses; ++pause) {
    std::optional<Screen> screen = readScreen(pauseFile(directory_, pause));
    if (!screen) break;
    result.pauses.push_back(*screen);
  }
  result.finalScreen = readScreen(directory_ / "FINAL.BIN");
  return result;
}

std::string missingPrograms() {
  std::string missing;
  for (const char* program : {"votelist.com", "runner.com"}) {
    if (!fs::exists(kDosBuild / program)) missing += (kDosBuild / program).string() + " ";
  }
  if (!missing.empty()) missing += "not found: build the DOS tree first (.ci/dos.sh does)";
  return missing;
}

}  // namespace dos_e2e
