/* Stands in for xdg-open in the library's tests: records its arguments, zero-separated, in the
 * file named by VELLUM_FAKE_LOG, then stays alive until the file "<log>.release" appears (at most
 * ten seconds) and finally creates "<log>.done". */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static void touch(const char* path)
{
    FILE* file = fopen(path, "w");
    if (file != NULL)
        fclose(file);
}

int main(int argc, char** argv)
{
    const char* log = getenv("VELLUM_FAKE_LOG");
    if (log == NULL)
        return 2;
    char partial[4096], release[4096], done[4096];
    snprintf(partial, sizeof partial, "%s.partial", log);
    snprintf(release, sizeof release, "%s.release", log);
    snprintf(done, sizeof done, "%s.done", log);

    /* Written aside and renamed, so that the test never sees half a log. */
    FILE* file = fopen(partial, "w");
    if (file == NULL)
        return 2;
    for (int i = 1; i < argc; ++i)
        fwrite(argv[i], 1, strlen(argv[i]) + 1, file);
    fclose(file);
    rename(partial, log);

    const struct timespec step = {0, 10 * 1000 * 1000};
    for (int i = 0; i < 1000 && access(release, F_OK) != 0; ++i)
        nanosleep(&step, NULL);
    touch(done);
    return 0;
}
