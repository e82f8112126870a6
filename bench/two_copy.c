/* The floor for a program that reads and writes through user memory: per frame, open it, read
 * it whole into one reused buffer, write that, close it; two copies of every byte. With
 * --fsync the output is flushed to the disk at the end, as the programs flush theirs.
 *   two_copy [--fsync] OUTPUT FRAME... */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int WriteAll(int fd, const char* bytes, size_t count) {
  while (count > 0) {
    ssize_t put = write(fd, bytes, count);
    if (put <= 0) return 0;
    bytes += put;
    count -= (size_t)put;
  }
  return 1;
}

static int CopyFrame(int out, const char* name, char** buffer, size_t* room) {
  int in = open(name, O_RDONLY | O_CLOEXEC);
  struct stat status;
  if (in < 0 || fstat(in, &status) != 0) return 0;
  size_t size = (size_t)status.st_size;
  if (size > *room) {
    free(*buffer);
    *buffer = malloc(size);
    *room = *buffer != NULL ? size : 0;
    if (*buffer == NULL) return 0;
  }
  size_t got = 0;
  while (got < size) {
    ssize_t read_now = read(in, *buffer + got, size - got);
    if (read_now <= 0) break;
    got += (size_t)read_now;
  }
  close(in);
  return got == size && WriteAll(out, *buffer, size);
}

int main(int argc, char** argv) {
  int first = 1, flush = argc > 1 && strcmp(argv[1], "--fsync") == 0;
  if (flush) ++first;
  if (argc - first < 2) {
    fprintf(stderr, "usage: two_copy [--fsync] OUTPUT FRAME...\n");
    return 2;
  }
  int out = open(argv[first], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) return 1;
  char* buffer = NULL;
  size_t room = 0;
  for (int at = first + 1; at < argc; ++at) {
    if (!CopyFrame(out, argv[at], &buffer, &room)) return 1;
  }
  free(buffer);
  if (flush && fsync(out) != 0) return 1;
  return close(out) == 0 ? 0 : 1;
}
