/* A drain with nothing in it: one program on a fresh 80x25 pty, and on the
 * master side a single loop of blocking 64 KiB read(2)s that only counts.
 * No threads share the counts, nothing is hashed or kept. It is the check on
 * the benchmark's own drain: a figure that holds through both is the
 * program's, not the drain's.
 *
 *   plain_drain KEYS RAW DIR PROGRAM [ARGUMENT...]
 *
 * PROGRAM runs in DIR (looked up in PATH). With RAW 1 the slave starts in raw
 * mode, for a program that writes its bytes as they are (cat); with 0 it has
 * the kernel's cooked settings and the program sets its own modes. Once the
 * first output has come (the program has set its modes by then), KEYS keys
 * ('x') are typed from a second thread, which does nothing else.
 *
 * It prints one line: the seconds from the start until the master reads the
 * end (every slave descriptor closed), the bytes and reads, the program's
 * user and system CPU seconds and its wait status:
 *
 *   seconds 0.104571 bytes 13734044 reads 1612 user 0.0361 system 0.0374 status 0
 *
 * and exits 0 when the program ended with status 0 and took every key. */
#define _GNU_SOURCE
#include <errno.h>
#include <pthread.h>
#include <pty.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

enum { kReadBytes = 64 * 1024, kKeyChunk = 4096 };

static int master = -1;
static unsigned long keysLeft;
/* On a cache line: the kernel's copy into a buffer off one runs far slower. */
static _Alignas(64) unsigned char readBuffer[kReadBytes];

static void* typeKeys(void* unused) {
  (void)unused;
  char keys[kKeyChunk];
  memset(keys, 'x', sizeof keys);
  while (keysLeft > 0) {
    size_t chunk = keysLeft < sizeof keys ? keysLeft : sizeof keys;
    ssize_t put = write(master, keys, chunk);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    keysLeft -= (unsigned long)put;
  }
  return NULL;
}

static double now(void) {
  struct timespec time;
  clock_gettime(CLOCK_MONOTONIC, &time);
  return (double)time.tv_sec + (double)time.tv_nsec / 1e9;
}

static double cpuSeconds(struct timeval time) {
  return (double)time.tv_sec + (double)time.tv_usec / 1e6;
}

int main(int argc, char** argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: plain_drain KEYS RAW DIR PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  keysLeft = strtoul(argv[1], NULL, 10);
  int raw = atoi(argv[2]);
  const char* dir = argv[3];
  struct winsize size = {25, 80, 0, 0};

  double start = now();
  pid_t child = forkpty(&master, NULL, NULL, &size);
  if (child < 0) {
    perror("plain_drain: forkpty");
    return 1;
  }
  if (child == 0) {
    struct termios modes;
    if (raw && tcgetattr(STDIN_FILENO, &modes) == 0) {
      cfmakeraw(&modes);
      tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    }
    if (chdir(dir) != 0) _exit(126);
    execvp(argv[4], argv + 4);
    _exit(127);
  }

  unsigned long long bytes = 0;
  unsigned long long reads = 0;
  pthread_t feeder;
  int feeding = 0;
  for (;;) {
    ssize_t got = read(master, readBuffer, sizeof readBuffer);
    if (got > 0) {
      bytes += (unsigned long long)got;
      ++reads;
      if (!feeding && keysLeft > 0) feeding = pthread_create(&feeder, NULL, typeKeys, NULL) == 0;
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    break; /* EIO: every slave descriptor is closed */
  }
  double seconds = now() - start;

  if (feeding) {
    /* A program that ended early leaves the feeder blocked for room that
     * nobody will make; one that took every key has let it finish. */
    pthread_cancel(feeder);
    pthread_join(feeder, NULL);
  }
  int status = 0;
  struct rusage usage;
  memset(&usage, 0, sizeof usage);
  while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  close(master);
  printf("seconds %.6f bytes %llu reads %llu user %.4f system %.4f status %d\n", seconds, bytes,
         reads, cpuSeconds(usage.ru_utime), cpuSeconds(usage.ru_stime), status);
  if (keysLeft > 0) fprintf(stderr, "plain_drain: %lu keys never taken\n", keysLeft);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && keysLeft == 0 ? 0 : 1;
}
