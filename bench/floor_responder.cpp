// The least a program can do at a pause: the floor that votelist's latency is
// measured against. It puts its terminal (standard input and output, the
// slave of the benchmark's pty) in raw mode, writes the first block, and then
// for each byte it reads writes the next block, until the blocks run out.
//
//   floor_responder BYTES SIZES
//
// BYTES holds the blocks one after the other (votelist's own output); SIZES
// holds their sizes in decimal, one a line, the first being what comes before
// the first pause. The bytes are mapped, not read into memory of its own: its
// start stays as light as votelist's, since how fast a program wakes at a
// pause depends on how much CPU it has used lately.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>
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
  int bytesFd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  struct stat status {};
  if (bytesFd < 0 || ::fstat(bytesFd, &status) != 0 || status.st_size <= 0) {
    return fail("cannot open the blocks");
  }
  auto byteCount = static_cast<std::size_t>(status.st_size);
  void* mapped = ::mmap(nullptr, byteCount, PROT_READ, MAP_PRIVATE | MAP_POPULATE, bytesFd, 0);
  if (mapped == MAP_FAILED) return fail("mmap");
  std::string_view bytes(static_cast<const char*>(mapped), byteCount);
  std::ifstream sizesFile(argv[2]);
  std::vector<std::size_t> sizes;
  for (std::size_t size = 0; sizesFile >> size;) sizes.push_back(size);
  if (sizes.empty()) return fail("cannot read the block sizes");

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
