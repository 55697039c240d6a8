/* Runs one command line under /bin/sh and writes its wall time in seconds and its peak
 * resident memory in kilobytes to a file: "SECONDS KILOBYTES", or nothing when it could
 * not start the command. Its exit status is the command's.
 *
 * The benchmarks start their peers through it because a process a large benchmark starts
 * directly inherits the benchmark's own high-water mark at its exec; a child this small
 * program forks starts from its few pages, so the peak it reports is the command's own.
 *
 *   process_runner OUTPUT COMMAND
 */
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 125;
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = fork();
    if (pid < 0)
        return 126;
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", argv[2], (char*)NULL);
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid)
        return 126;
    clock_gettime(CLOCK_MONOTONIC, &end);
    FILE* out = fopen(argv[1], "w");
    if (!out)
        return 126;
    fprintf(out, "%.9f %ld\n", (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) / 1e9,
        usage.ru_maxrss);
    fclose(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
