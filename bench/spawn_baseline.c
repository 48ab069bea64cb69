/* The least a program can do to start a browser: spawn it with the given
 * arguments in its own folder and end without waiting. The yardstick for the
 * unattended launch's benchmark. Usage: spawn_baseline FOLDER PROGRAM [ARG...] */
#include <spawn.h>
#include <stdio.h>
#include <unistd.h>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 3 || chdir(argv[1]) != 0) return 2;
  pid_t child;
  const int error = posix_spawn(&child, argv[2], NULL, NULL, argv + 2, environ);
  if (error != 0) {
    fprintf(stderr, "cannot start %s\n", argv[2]);
    return 1;
  }
  return 0;
}
