// The least a program can do at a pause: the floor that votelist's latency is
// measured against. It puts its terminal (standard input and output, the
// slave of the benchmark's pty) in raw mode, writes the first block, and then
// for each byte it reads writes the next block, until the blocks run out.
//
//   floor_responder BYTES SIZES
//
// BYTES holds the blocks one after the other (votelist's own output); SIZES
// holds their sizes in decimal, one a line, the first being what comes before
// the first pause.

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

int fail(const char* what) {
  std::fprintf(stderr, "floor_responder: %s: %s\n", what, std::strerror(errno));
  return 1;
}

bool writeAll(const char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t put = ::write(STDOUT_FILENO, bytes, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: floor_responder BYTES SIZES\n");
    return 2;
  }
  std::ifstream bytesFile(argv[1], std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(bytesFile)), std::istreambuf_iterator<char>());
  std::ifstream sizesFile(argv[2]);
  std::vector<std::size_t> sizes;
  for (std::size_t size = 0; sizesFile >> size;) sizes.push_back(size);
  if (!bytesFile || sizes.empty()) return fail("cannot read the blocks");

  termios raw{};
  if (::tcgetattr(STDIN_FILENO, &raw) != 0) return fail("tcgetattr");
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return fail("tcsetattr");

  std::size_t offset = 0;
  for (std::size_t block = 0; block < sizes.size(); ++block) {
    if (block > 0) {
      char key = 0;
      ssize_t got = 0;
      while ((got = ::read(STDIN_FILENO, &key, 1)) < 0 && errno == EINTR) {
      }
      if (got <= 0) return fail("read");
    }
    if (offset + sizes[block] > bytes.size()) {
      errno = EINVAL;
      return fail("the sizes overrun the bytes");
    }
    if (!writeAll(bytes.data() + offset, sizes[block])) return fail("write");
    offset += sizes[block];
  }
  return 0;
}
