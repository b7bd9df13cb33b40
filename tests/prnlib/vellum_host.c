/*
 * A C host of libvellum: loads the library with dlopen, binds its functions by name with dlsym
 * and checks the file layout byte by byte, the error reports, the locking and the two file
 * conveniences.
 *
 * Usage: vellum_host <path of libvellum.so> <folder holding a stand-in xdg-open>
 * Prints "N passed, N failed" at the end and exits non-zero on any failure.
 */
#define _GNU_SOURCE
#include "vellum.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <limits.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

/* ---- the bound library ---- */

static struct {
    /* Each slot has the type of its declaration in vellum.h, so every call through api is checked
       against the real signature; checkBinding fills all of them before any case runs. */
    __typeof__(VELLUM_CheckFile)* CheckFile;
    __typeof__(VELLUM_OpenPrnFile)* OpenPrnFile;
    __typeof__(PRN_NewFile)* NewFile;
    __typeof__(PRN_WritePrnHead)* WritePrnHead;
    __typeof__(PRN_ReadPrnHead)* ReadPrnHead;
    __typeof__(PRN_WriteWideArray)* WriteWideArray;
    __typeof__(PRN_ReadWideArray)* ReadWideArray;
    __typeof__(PRN_WriteData)* WriteData;
    __typeof__(PRN_ReadData)* ReadData;
    __typeof__(VELLUM_LastError)* LastError;
    __typeof__(VELLUM_LastErrorText)* LastErrorText;
    __typeof__(PRN_FreeWideArray)* FreeWideArray;
    __typeof__(PRN_WriteWideArrayN)* WriteWideArrayN;
    __typeof__(PRN_ReadWideArrayN)* ReadWideArrayN;
} api;

/* ---- reporting ---- */

static int passed;
/* Both counters grow only through expect; main prints them and exits non-zero when failed is not
   zero. */
static int failed;

/* Returns ok so callers can chain checks with && and skip later ones that would read invalid data;
   only failures print, with a printf-style message. */
static int expect(int ok, const char* format, ...)
{
    if (ok) {
        ++passed;
        return 1;
    }
    ++failed;
    va_list arguments;
    va_start(arguments, format);
    fputs("FAIL: ", stdout);
    vprintf(format, arguments);
    fputc('\n', stdout);
    va_end(arguments);
    return 0;
}

/* The text is checked only when the code matched, so one wrong code counts as one failure. An OK
   code must come with an empty text, and any error with a non-empty one. */
static int expectError(int expected, const char* what)
{
    const int code = api.LastError();
    const char* text = api.LastErrorText();
    return expect(code == expected, "%s: error %d, expected %d (%s)", what, code, expected, text)
           && expect((expected == VELLUM_OK) == (text[0] == '\0'), "%s: error text \"%s\" for error %d", what, text,
                     code);
}

/* ---- files ---- */

enum { kMaxFile = 4096 };

/* Holds at most kMaxFile bytes of a file; larger files are cut there, and only that part is
   compared. */
typedef struct {
    unsigned char bytes[kMaxFile];
    long size; /* -1 when the file does not exist */
} Snapshot;

static void snapshot(const char* path, Snapshot* shot)
{
    shot->size = -1;
    FILE* file = fopen(path, "rb");
    if (file == NULL)
        return;
    /* The count fread returns becomes the size, so an empty file gives 0 while a missing one stays
       at -1. */
    shot->size = (long)fread(shot->bytes, 1, sizeof shot->bytes, file);
    fclose(file);
}

static int sameSnapshot(const Snapshot* a, const Snapshot* b)
{
    /* Missing (-1) and empty (0) files compare by size alone; only real contents are compared byte
       by byte. */
    return a->size == b->size && (a->size <= 0 || memcmp(a->bytes, b->bytes, (size_t)a->size) == 0);
}

static void writeFile(const char* path, const void* bytes, size_t size)
{
    FILE* file = fopen(path, "wb");
    /* Exits with 2, not 1, so a case that could not be set up is told apart from a failed check. */
    if (file == NULL || fwrite(bytes, 1, size, file) != size) {
        printf("cannot write %s\n", path);
        exit(2);
    }
    fclose(file);
}

static void copyExecutable(const char* from, const char* to)
{
    FILE* in = fopen(from, "rb");
    FILE* out = fopen(to, "wb");
    if (in == NULL || out == NULL) {
        printf("cannot copy %s to %s\n", from, to);
        exit(2);
    }
    char buffer[8192];
    size_t size;
    while ((size = fread(buffer, 1, sizeof buffer, in)) > 0)
        fwrite(buffer, 1, size, out);
    fclose(in);
    fclose(out);
    /* The copy must be executable for a PATH search to be able to run it. */
    chmod(to, 0755);
}

/* Reads a stored value least significant byte first, as putLe32 writes it. */
static int32_t le32(const unsigned char* bytes)
{
    return (int32_t)((uint32_t)bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16 | (uint32_t)bytes[3] << 24);
}

/* Inverse of le32: stores the low byte first, so -1 becomes FF FF FF FF. */
static void putLe32(unsigned char* bytes, int32_t value)
{
    const uint32_t bits = (uint32_t)value;
    for (int i = 0; i < 4; ++i)
        bytes[i] = (unsigned char)(bits >> (8 * i));
}

static int fileExists(const char* path)
{
    return access(path, F_OK) == 0;
}

/* The 341 bytes of a new file, built here from the layout rather than by the library. */
static void newFileImage(unsigned char image[341])
{
    /* Everything not set below stays zero: the four values at 20..35, the contents of all five
       texts and bytes 300..340. */
    memset(image, 0, 341);
    /* A length byte and its text: 9 and "printdata" fill bytes 0..9, then 6 and "ver2.0" fill
       bytes 10..16. */
    image[0] = 9;
    memcpy(image + 1, "printdata", 9);
    image[10] = 6;
    memcpy(image + 11, "ver2.0", 6);
    /* Each text field's length byte holds its width: 36 + 1 + 100 = 137, + 51 = 188, + 51 = 239, +
       51 = 290, and 290 + 1 + 9 = 300. */
    image[36] = 100;
    image[137] = 50;
    image[188] = 50;
    image[239] = 50;
    image[290] = 9;
}

/* A new file whose header sets the column count. */
static void newFileWithColumns(const char* path, int32_t columns)
{
    /* The file must exist first, since WritePrnHead answers E_OPEN on a missing file, as
       checkErrors shows. */
    api.NewFile(path);
    PRN_HEAD head = {columns, 0, 0, 0, "", "", "", "", ""};
    api.WritePrnHead(path, head);
}

static void pattern(char* text, int length, char first)
{
    /* Cycles from first by i % 26 and adds a terminator, so text needs room for length + 1 bytes. */
    for (int i = 0; i < length; ++i)
        text[i] = (char)(first + i % 26);
    text[length] = '\0';
}

/* ---- cases ---- */

static void checkBinding(void* library)
{
    static const struct {
        const char* name;
        void** slot;
    } names[] = {
        {"VELLUM_CheckFile", (void**)&api.CheckFile},
        {"VELLUM_OpenPrnFile", (void**)&api.OpenPrnFile},
        {"PRN_NewFile", (void**)&api.NewFile},
        {"PRN_WritePrnHead", (void**)&api.WritePrnHead},
        {"PRN_ReadPrnHead", (void**)&api.ReadPrnHead},
        {"PRN_WriteWideArray", (void**)&api.WriteWideArray},
        {"PRN_ReadWideArray", (void**)&api.ReadWideArray},
        {"PRN_WriteData", (void**)&api.WriteData},
        {"PRN_ReadData", (void**)&api.ReadData},
        {"VELLUM_LastError", (void**)&api.LastError},
        {"VELLUM_LastErrorText", (void**)&api.LastErrorText},
        {"PRN_FreeWideArray", (void**)&api.FreeWideArray},
        {"PRN_WriteWideArrayN", (void**)&api.WriteWideArrayN},
        {"PRN_ReadWideArrayN", (void**)&api.ReadWideArrayN},
    };
    /* &= gathers every lookup, so all missing names are reported before the host gives up. */
    int bound = 1;
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
        *names[i].slot = dlsym(library, names[i].name);
        bound &= expect(*names[i].slot != NULL, "dlsym(%s): %s", names[i].name, dlerror());
    }
    /* With any function missing there is nothing safe to call, so the host stops with the counts
       so far. */
    if (!bound) {
        printf("%d passed, %d failed\n", passed, failed);
        exit(1);
    }
}

static void checkNewFile(void)
{
    unsigned char image[341];
    newFileImage(image);

    static const char* const cases[] = {"new.prn", "existing.prn"};
    unsigned char junk[1000];
    memset(junk, 0xAB, sizeof junk);
    /* A longer file of 0xAB bytes: a 341-byte result shows PRN_NewFile discarded the old content,
       not just overwrote its start. */
    writeFile("existing.prn", junk, sizeof junk);

    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        api.NewFile(cases[i]);
        expectError(VELLUM_OK, cases[i]);
        Snapshot shot;
        snapshot(cases[i], &shot);
        expect(shot.size == 341, "%s: new file is %ld bytes, expected 341", cases[i], shot.size);
        /* The size check guards the memcmp, so a short file is never compared past what snapshot
           read. */
        expect(shot.size == 341 && memcmp(shot.bytes, image, 341) == 0, "%s: markers and empty header", cases[i]);

        const PRN_HEAD head = api.ReadPrnHead(cases[i]);
        expectError(VELLUM_OK, "read new header");
        expect(head.Columns == 0 && head.Value2 == 0 && head.Value3 == 0 && head.Value4 == 0,
               "%s: new header values %d %d %d %d", cases[i], head.Columns, head.Value2, head.Value3, head.Value4);
        const char* texts[] = {head.Text1, head.Text2, head.Text3, head.Text4, head.Text5};
        for (int t = 0; t < 5; ++t)
            expect(texts[t] != NULL && texts[t][0] == '\0', "%s: new header text %d is empty", cases[i], t + 1);
    }
}

static void checkHeader(void)
{
    /* Each case's stored count is min(length, width): 120 bytes into text 1 keep 100, 51 into text
       2 keep 50, and 10 into text 5 keep 9. */
    static const struct {
        int field;  /* 1 to 5 */
        int length; /* of the text written */
        int stored; /* bytes kept */
    } cases[] = {
        {1, 120, 100}, {1, 100, 100}, {1, 99, 99}, {1, 0, 0}, {2, 50, 50}, {2, 51, 50},
        {3, 50, 50},   {4, 7, 7},     {5, 9, 9},   {5, 10, 9}, {5, 50, 9},
    };
    /* Each field's length byte lies at the previous offset plus 1 plus the previous width. */
    static const int offsets[] = {36, 137, 188, 239, 290};
    static const int widths[] = {100, 50, 50, 50, 9};

    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const int field = cases[i].field - 1;
        char text[200];
        pattern(text, cases[i].length, 'a');
        const char* texts[5] = {"", "", "", "", ""};
        texts[field] = text;
        /* The values include -1 and both int32_t extremes, which read back only if all four bytes
           are stored least significant first. */
        const PRN_HEAD written = {7, -1, INT32_MAX, INT32_MIN, texts[0], texts[1], texts[2], texts[3], texts[4]};
        /* A new file per case, so padding or text left by the previous case cannot make this one
           pass. */
        api.NewFile("head.prn");
        api.WritePrnHead("head.prn", written);
        expectError(VELLUM_OK, "write header");

        Snapshot shot;
        snapshot("head.prn", &shot);
        const unsigned char* at = shot.bytes + offsets[field];
        expect(shot.size == 341, "text %d of %d bytes: file is %ld bytes", field + 1, cases[i].length, shot.size);
        expect(le32(shot.bytes + 20) == 7 && le32(shot.bytes + 24) == -1 && le32(shot.bytes + 28) == INT32_MAX
                   && le32(shot.bytes + 32) == INT32_MIN,
               "header values stored little-endian at offset 20");
        /* The length byte holds the field's width whatever the text's length; a shorter text ends
           at the zero padding. */
        expect(at[0] == widths[field], "text %d: length byte %d, expected %d", field + 1, at[0], widths[field]);
        expect(memcmp(at + 1, text, (size_t)cases[i].stored) == 0, "text %d of %d bytes: stored bytes", field + 1,
               cases[i].length);
        int padded = 1;
        for (int b = cases[i].stored; b < widths[field]; ++b)
            padded &= at[1 + b] == 0;
        expect(padded, "text %d of %d bytes: zero padding up to the field width", field + 1, cases[i].length);
        /* Text 5 has no next field; for the others, the following length byte must still hold its
           width, which shows a long text was cut before reaching it. */
        if (field < 4)
            expect(at[1 + widths[field]] == widths[field + 1], "text %d of %d bytes: the next field is untouched",
                   field + 1, cases[i].length);
        /* Offset 300 is the first byte after text 5; a 50-byte text 5 must not spill into it. */
        expect(shot.bytes[300] == 0, "text %d of %d bytes: nothing written at offset 300", field + 1, cases[i].length);

        const PRN_HEAD head = api.ReadPrnHead("head.prn");
        expectError(VELLUM_OK, "read header");
        const char* read[] = {head.Text1, head.Text2, head.Text3, head.Text4, head.Text5};
        expect(head.Columns == 7 && head.Value2 == -1 && head.Value3 == INT32_MAX && head.Value4 == INT32_MIN,
               "header values read back");
        /* The text read back has exactly the stored bytes, so the reader stops at the padding. */
        expect(strlen(read[field]) == (size_t)cases[i].stored
                   && strncmp(read[field], text, (size_t)cases[i].stored) == 0,
               "text %d of %d bytes reads back as its first %d bytes (got %zu)", field + 1, cases[i].length,
               cases[i].stored, strlen(read[field]));
    }
}

static void checkCells(void)
{
    /* Expected offsets follow 300 + 4 * columns + 41 * (row * columns + column); e.g. 5 columns,
       cell (2, 1) gives 300 + 20 + 41 * 7 = 607, and 1 column, cell (0, 3) gives 304 + 123 = 427. */
    static const struct {
        int32_t columns, column, row;
        long offset;
    } cases[] = {
        {5, 2, 1, 607}, {5, 0, 0, 320}, {5, 4, 0, 484}, {1, 0, 3, 427}, {3, 2, 2, 640},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        char text[32];
        snprintf(text, sizeof text, "cell-%d-%d", cases[i].column, cases[i].row);
        newFileWithColumns("cells.prn", cases[i].columns);
        api.WriteData("cells.prn", cases[i].column, cases[i].row, text);
        expectError(VELLUM_OK, "write cell");

        Snapshot shot;
        snapshot("cells.prn", &shot);
        const long offset = cases[i].offset;
        /* Writing a cell grows the file to the cell's end, unless the cell ends within the 341
           bytes of a new file; e.g. a cell at 607 leaves 648 bytes. */
        const long expectedSize = offset + 41 > 341 ? offset + 41 : 341;
        expect(shot.size == expectedSize, "cell (%d, %d), C = %d: file is %ld bytes, expected %ld", cases[i].column,
               cases[i].row, cases[i].columns, shot.size, expectedSize);
        /* Skips the byte checks when the file is short, so nothing beyond the snapshot is read. */
        if (shot.size < offset + 41)
            continue;
        const unsigned char* at = shot.bytes + offset;
        int padded = 1;
        /* Every byte from the end of the text to the 40th must be zero. */
        for (size_t b = strlen(text); b < 40; ++b)
            padded &= at[1 + b] == 0;
        expect(at[0] == 40 && memcmp(at + 1, text, strlen(text)) == 0 && padded,
               "cell (%d, %d), C = %d: width-40 field at offset %ld", cases[i].column, cases[i].row, cases[i].columns,
               offset);
        const char* read = api.ReadData("cells.prn", cases[i].column, cases[i].row);
        expectError(VELLUM_OK, "read cell");
        expect(strcmp(read, text) == 0, "cell (%d, %d) reads back \"%s\"", cases[i].column, cases[i].row, read);
    }

    /* Every cell of a grid keeps its own text: no cell overlaps another or the wide array. */
    newFileWithColumns("grid.prn", 3);
    /* With three columns, the array takes bytes 300..311 and the twelve cells of four rows follow
       from 312. */
    const int32_t array[3] = {11, 22, 33};
    api.WriteWideArray("grid.prn", array);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column) {
            char text[41];
            /* Texts of exactly 40 bytes fill each cell with no zero byte, so any overlap between
               cells, or between a cell and the array, would change what is read. */
            pattern(text, 40, (char)('A' + row * 3 + column));
            api.WriteData("grid.prn", column, row, text);
        }
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column) {
            char text[41];
            pattern(text, 40, (char)('A' + row * 3 + column));
            expect(strcmp(api.ReadData("grid.prn", column, row), text) == 0, "grid cell (%d, %d) intact", column, row);
        }
    int32_t* values = api.ReadWideArray("grid.prn");
    expect(values != NULL && values[0] == 11 && values[1] == 22 && values[2] == 33, "wide array beside full cells");
    api.FreeWideArray(values);

    char longText[46];
    pattern(longText, 45, 'a');
    /* 45 bytes into a 40-byte cell; the next cell, (2, 1), must keep its own 40 bytes. */
    api.WriteData("grid.prn", 1, 1, longText);
    const char* cut = api.ReadData("grid.prn", 1, 1);
    expect(strlen(cut) == 40 && strncmp(cut, longText, 40) == 0, "a cell text of 45 bytes is cut to 40");
    char next[41];
    /* The text written to cell (2, 1), whose index is 1 * 3 + 2. */
    pattern(next, 40, (char)('A' + 1 * 3 + 2));
    expect(strcmp(api.ReadData("grid.prn", 2, 1), next) == 0, "a long cell text does not spill into the next cell");

    /* Cells skipped over read empty; past the end of the file is an error with an empty text. */
    newFileWithColumns("sparse.prn", 5);
    /* With 5 columns, cell (4, 3) has index 19 and starts at 320 + 41 * 19 = 1099, so the file
       grows to 1140 and the cells before it are zero bytes. */
    api.WriteData("sparse.prn", 4, 3, "last");
    static const int32_t unwritten[][2] = {{0, 0}, {2, 1}, {0, 3}, {3, 3}};
    for (size_t i = 0; i < sizeof unwritten / sizeof unwritten[0]; ++i) {
        const char* read = api.ReadData("sparse.prn", unwritten[i][0], unwritten[i][1]);
        expectError(VELLUM_OK, "read unwritten cell");
        expect(read[0] == '\0', "unwritten cell (%d, %d) reads empty", unwritten[i][0], unwritten[i][1]);
    }
    api.ReadData("sparse.prn", 4, 3);
    /* Cell (0, 4) has index 20 and would start at 1140, exactly at the file's end. */
    const char* beyond = api.ReadData("sparse.prn", 0, 4);
    expectError(VELLUM_E_READ, "read a cell past the end");
    expect(beyond != NULL && beyond[0] == '\0', "a cell past the end reads as an empty text");
}

static void checkWideArray(void)
{
    /* 0x01020304 has four different bytes, so the wrong byte order cannot read back equal. */
    const int32_t written[5] = {1, -1, INT32_MAX, INT32_MIN, 0x01020304};
    /* A text 5 of exactly 9 bytes fills its field up to offset 300, where the array begins. */
    const PRN_HEAD head = {5, 2, 3, 4, "first", "second", "third", "fourth", "ABCDEFGHI"};
    api.NewFile("wide.prn");
    api.WritePrnHead("wide.prn", head);
    api.WriteWideArray("wide.prn", written);
    expectError(VELLUM_OK, "write wide array");

    Snapshot shot;
    snapshot("wide.prn", &shot);
    for (int i = 0; i < 5; ++i)
        expect(le32(shot.bytes + 300 + 4 * i) == written[i], "wide array value %d little-endian at %d", i, 300 + 4 * i);

    /* A cell after the array, then the header once more, so each write must leave the other
       regions as they were. */
    api.WriteData("wide.prn", 0, 0, "cell");
    /* Rewriting the header must leave the array alone, and the array the header. */
    api.WritePrnHead("wide.prn", head);
    int32_t* values = api.ReadWideArray("wide.prn");
    expectError(VELLUM_OK, "read wide array");
    expect(values != NULL && memcmp(values, written, sizeof written) == 0, "wide array round-trips");
    api.FreeWideArray(values);

    const PRN_HEAD read = api.ReadPrnHead("wide.prn");
    expect(strcmp(read.Text1, "first") == 0 && strcmp(read.Text4, "fourth") == 0, "header texts beside the array");
    expect(strcmp(read.Text5, "ABCDEFGHI") == 0, "header text 5 survives the wide array (got \"%s\")", read.Text5);
    expect(strcmp(api.ReadData("wide.prn", 0, 0), "cell") == 0, "cell beside the array");

    /* No columns: nothing is written, and the empty array is still a real one. */
    api.NewFile("none.prn");
    /* With 0 columns no values are needed, so null is accepted and nothing is written; on five.prn
       in checkErrors, null with 5 columns is E_ARGUMENT. */
    api.WriteWideArray("none.prn", NULL);
    expectError(VELLUM_OK, "write an array of no columns");
    Snapshot none;
    snapshot("none.prn", &none);
    expect(none.size == 341, "an array of no columns leaves the file at 341 bytes");
    values = api.ReadWideArray("none.prn");
    expectError(VELLUM_OK, "read an array of no columns");
    /* A null array means an error, so an array of zero length must still be a real pointer, which
       FreeWideArray takes back. */
    expect(values != NULL, "an array of no columns is not null");
    api.FreeWideArray(values);
    /* Null must be accepted, as callReadArray passes it after a failed read. */
    api.FreeWideArray(NULL);
}

/* The count-taking variants move min(C, count) values and never touch the host's array beyond
 * count. Arrays are allocated exactly count long, so that the sanitizer catches any overrun. */
static void checkCountedWideArray(void)
{
    const int32_t original[5] = {10, 20, 30, 40, 50};
    const PRN_HEAD head = {5, 0, 0, 0, "", "", "", "", ""};
    api.NewFile("counted.prn");
    api.WritePrnHead("counted.prn", head);
    api.WriteWideArray("counted.prn", original);

    static const struct {
        int32_t count;
        int32_t moved;
    } cases[] = {{0, 0}, {1, 1}, {3, 3}, {5, 5}, {8, 5}};
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const int32_t count = cases[i].count;
        /* Restored each round, so values beyond moved can be compared with original. */
        api.WriteWideArray("counted.prn", original);
        /* At least one element, so a count of 0 still gets a real pointer; -7 marks the elements
           the read must leave alone. */
        int32_t* values = malloc(sizeof(int32_t) * (size_t)(count > 0 ? count : 1));
        for (int32_t k = 0; k < count; ++k)
            values[k] = -7;
        /* The answer is the file's column count C, whatever count is. */
        expect(api.ReadWideArrayN("counted.prn", values, count) == 5, "read with count %d answers C", count);
        expectError(VELLUM_OK, "read with a count");
        for (int32_t k = 0; k < count; ++k)
            expect(values[k] == (k < cases[i].moved ? original[k] : -7), "read with count %d: value %d is %d", count, k,
                   values[k]);

        for (int32_t k = 0; k < count; ++k)
            values[k] = 100 + k;
        expect(api.WriteWideArrayN("counted.prn", values, count) == 5, "write with count %d answers C", count);
        expectError(VELLUM_OK, "write with a count");
        int32_t* stored = api.ReadWideArray("counted.prn");
        for (int32_t k = 0; stored != NULL && k < 5; ++k)
            expect(stored[k] == (k < cases[i].moved ? 100 + k : original[k]), "write with count %d: value %d is %d",
                   count, k, stored[k]);
        api.FreeWideArray(stored);
        free(values);
    }

    /* The file grows between reading its header and reading its array: the host's array holds. */
    api.WriteWideArray("counted.prn", original);
    /* The file has 5 columns here, so the buffer below gets room for 5. */
    const int32_t columns = api.ReadPrnHead("counted.prn").Columns;
    const PRN_HEAD wider = {9, 0, 0, 0, "", "", "", "", ""};
    /* The header now claims 9 columns. Writing cell (8, 0) then extends the file past the array:
       300 + 36 + 41 * 8 + 41 = 705 bytes. */
    api.WritePrnHead("counted.prn", wider);
    api.WriteData("counted.prn", 8, 0, "");
    int32_t* values = malloc(sizeof(int32_t) * (size_t)columns);
    /* The host passes its old count of 5; the library must fill only those 5 elements while
       answering the new C of 9. */
    expect(api.ReadWideArrayN("counted.prn", values, columns) == 9, "a grown file answers its new C");
    expect(memcmp(values, original, sizeof original) == 0, "the first values of a grown file are read");
    expect(api.WriteWideArrayN("counted.prn", values, columns) == 9, "writing to a grown file answers its new C");
    expectError(VELLUM_OK, "write to a grown file");
    free(values);

    int32_t one = 0;
    /* A negative count fails with -1 and E_ARGUMENT before the file is read. */
    expect(api.ReadWideArrayN("counted.prn", &one, -1) == -1, "a negative count is refused");
    expectError(VELLUM_E_ARGUMENT, "read with a negative count");
    expect(api.WriteWideArrayN("counted.prn", &one, -1) == -1, "a negative count is refused for writing");
    expectError(VELLUM_E_ARGUMENT, "write with a negative count");
    expect(api.ReadWideArrayN("counted.prn", NULL, 2) == -1, "a null array with a count is refused");
    expectError(VELLUM_E_ARGUMENT, "read into a null array");
    expect(api.WriteWideArrayN("counted.prn", NULL, 2) == -1, "a null array with a count is refused for writing");
    expectError(VELLUM_E_ARGUMENT, "write from a null array");
    /* A count of 0 needs no array, so null is accepted and only C comes back. */
    expect(api.ReadWideArrayN("counted.prn", NULL, 0) == 9, "a count of 0 only answers C");
    expect(api.ReadWideArrayN("missing.prn", &one, 1) == -1, "a missing file answers -1");
    expectError(VELLUM_E_OPEN, "read a missing file with a count");

    /* C claims more values than the file holds. */
    const PRN_HEAD claims = {64, 0, 0, 0, "", "", "", "", ""};
    /* 64 columns would need the array up to 300 + 256 = 556, but a new file has only 341 bytes. */
    api.NewFile("short.prn");
    api.WritePrnHead("short.prn", claims);
    int32_t some[64];
    expect(api.ReadWideArrayN("short.prn", some, 64) == -1, "an array past the end of the file is not read");
    expectError(VELLUM_E_READ, "read past the end with a count");
    /* Two values need only bytes 300..307; the length check follows the number of values moved,
       not C. */
    expect(api.ReadWideArrayN("short.prn", some, 2) == 64, "values inside the file are read although C is larger");
}

/* Each call, reduced to one signature; the readers also check their neutral result. */
typedef void (*Call)(const char* path, int32_t a, int32_t b);
/* Set by each reader to whether it answered neutrally: zero values and empty texts, a null array,
   or an empty cell text. */
static int neutral;

static void callNewFile(const char* path, int32_t a, int32_t b)
{
    (void)a, (void)b;
    api.NewFile(path);
}

/* a becomes the column count written; b is unused. */
static void callWriteHead(const char* path, int32_t columns, int32_t b)
{
    (void)b;
    PRN_HEAD head = {columns, 1, 2, 3, "x", "x", "x", "x", "x"};
    api.WritePrnHead(path, head);
}

static void callReadHead(const char* path, int32_t a, int32_t b)
{
    (void)a, (void)b;
    const PRN_HEAD head = api.ReadPrnHead(path);
    const char* texts[] = {head.Text1, head.Text2, head.Text3, head.Text4, head.Text5};
    neutral = head.Columns == 0 && head.Value2 == 0 && head.Value3 == 0 && head.Value4 == 0;
    for (int i = 0; i < 5; ++i)
        neutral &= texts[i] != NULL && texts[i][0] == '\0';
}

static void callWriteArray(const char* path, int32_t a, int32_t b)
{
    (void)a, (void)b;
    /* Eight values, more than the 5 columns of any file this call is used on. */
    static const int32_t values[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    api.WriteWideArray(path, values);
}

static void callWriteNullArray(const char* path, int32_t a, int32_t b)
{
    (void)a, (void)b;
    api.WriteWideArray(path, NULL);
}

static void callReadArray(const char* path, int32_t a, int32_t b)
{
    (void)a, (void)b;
    int32_t* values = api.ReadWideArray(path);
    neutral = values == NULL;
    api.FreeWideArray(values);
}

static void callWriteData(const char* path, int32_t column, int32_t row)
{
    api.WriteData(path, column, row, "x");
}

static void callReadData(const char* path, int32_t column, int32_t row)
{
    const char* text = api.ReadData(path, column, row);
    neutral = text != NULL && text[0] == '\0';
}

static int isReader(Call call)
{
    /* Compares function pointers, so only these three calls are held to a neutral answer. */
    return call == callReadHead || call == callReadArray || call == callReadData;
}

static void makeDamagedFiles(void)
{
    unsigned char image[341];
    newFileImage(image);
    /* Every damaged file is the new-file image with a changed column count, a changed length byte
       or fewer bytes. */
    putLe32(image + 20, 5);
    /* 30 bytes hold the column count at 20..23 but not the texts from 36 on. */
    writeFile("short.prn", image, 30);
    /* 310 bytes hold a whole header, but 5 columns need the array up to 320. */
    writeFile("short-array.prn", image, 310);
    putLe32(image + 20, -1);
    writeFile("negative.prn", image, sizeof image);
    putLe32(image + 20, VELLUM_MAX_COLUMNS + 1);
    writeFile("absurd.prn", image, sizeof image);
    putLe32(image + 20, INT32_MIN);
    writeFile("lowest.prn", image, sizeof image);
    putLe32(image + 20, 5);
    writeFile("five.prn", image, sizeof image);
    /* A field whose length byte promises more than the file holds. */
    image[137] = 255;
    writeFile("long-field.prn", image, sizeof image);
    mkdir("folder.prn", 0755);
    /* Opening a FIFO for reading waits for a writer, so the library must refuse it with E_OPEN,
       and the host never snapshots it. */
    mkfifo("fifo.prn", 0644);
}

static void checkErrors(void)
{
    makeDamagedFiles();
    static const struct {
        const char* path;
        Call call;
        int32_t a, b;
        int expected;
    } cases[] = {
        {"missing.prn", callWriteHead, 0, 0, VELLUM_E_OPEN},
        {"missing.prn", callReadHead, 0, 0, VELLUM_E_OPEN},
        {"missing.prn", callWriteArray, 0, 0, VELLUM_E_OPEN},
        {"missing.prn", callReadArray, 0, 0, VELLUM_E_OPEN},
        {"missing.prn", callWriteData, 0, 0, VELLUM_E_OPEN},
        {"missing.prn", callReadData, 0, 0, VELLUM_E_OPEN},
        {"nofolder/new.prn", callNewFile, 0, 0, VELLUM_E_OPEN},
        {"folder.prn", callReadHead, 0, 0, VELLUM_E_OPEN},
        {"folder.prn", callWriteData, 0, 0, VELLUM_E_OPEN},
        {"fifo.prn", callReadHead, 0, 0, VELLUM_E_OPEN},
        {"fifo.prn", callNewFile, 0, 0, VELLUM_E_OPEN},
        {"short.prn", callReadHead, 0, 0, VELLUM_E_READ},
        {"short.prn", callReadArray, 0, 0, VELLUM_E_READ},
        {"short.prn", callReadData, 0, 0, VELLUM_E_READ},
        {"short-array.prn", callReadArray, 0, 0, VELLUM_E_READ},
        {"long-field.prn", callReadHead, 0, 0, VELLUM_E_READ},
        {"negative.prn", callWriteArray, 0, 0, VELLUM_E_COLUMNS},
        {"negative.prn", callReadArray, 0, 0, VELLUM_E_COLUMNS},
        {"negative.prn", callWriteData, 0, 0, VELLUM_E_COLUMNS},
        {"negative.prn", callReadData, 0, 0, VELLUM_E_COLUMNS},
        {"absurd.prn", callReadArray, 0, 0, VELLUM_E_COLUMNS},
        {"absurd.prn", callWriteData, 0, 0, VELLUM_E_COLUMNS},
        {"lowest.prn", callReadData, 0, 0, VELLUM_E_COLUMNS},
        {"five.prn", callWriteHead, -1, 0, VELLUM_E_COLUMNS},
        {"five.prn", callWriteHead, VELLUM_MAX_COLUMNS + 1, 0, VELLUM_E_COLUMNS},
        {"five.prn", callWriteData, 5, 0, VELLUM_E_CELL},
        {"five.prn", callWriteData, -1, 0, VELLUM_E_CELL},
        {"five.prn", callWriteData, 0, -1, VELLUM_E_CELL},
        {"five.prn", callWriteData, 0, INT32_MAX, VELLUM_E_CELL},
        {"five.prn", callReadData, 5, 0, VELLUM_E_CELL},
        {"five.prn", callReadData, INT32_MIN, 0, VELLUM_E_CELL},
        {"five.prn", callReadData, 0, -1, VELLUM_E_CELL},
        {"five.prn", callWriteNullArray, 0, 0, VELLUM_E_ARGUMENT},
        {NULL, callNewFile, 0, 0, VELLUM_E_ARGUMENT},
        {"", callNewFile, 0, 0, VELLUM_E_ARGUMENT},
        {NULL, callWriteHead, 0, 0, VELLUM_E_ARGUMENT},
        {NULL, callReadHead, 0, 0, VELLUM_E_ARGUMENT},
        {"", callWriteArray, 0, 0, VELLUM_E_ARGUMENT},
        {NULL, callReadArray, 0, 0, VELLUM_E_ARGUMENT},
        {NULL, callWriteData, 0, 0, VELLUM_E_ARGUMENT},
        {"", callReadData, 0, 0, VELLUM_E_ARGUMENT},
    };
    /* Each case runs one call and checks its error, the neutral answer of readers and that the
       file is byte for byte unchanged. */
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const char* path = cases[i].path;
        char what[96];
        snprintf(what, sizeof what, "case %zu on %s (%d, %d)", i, path == NULL ? "(null)" : path, cases[i].a,
                 cases[i].b);
        Snapshot before, after;
        /* Null and empty paths name no file, and fopen on the FIFO in snapshot would block. */
        const int isFile = path != NULL && path[0] != '\0' && strcmp(path, "fifo.prn") != 0;
        if (isFile)
            snapshot(path, &before);
        neutral = 1;
        cases[i].call(path, cases[i].a, cases[i].b);
        expectError(cases[i].expected, what);
        if (isReader(cases[i].call))
            expect(neutral, "%s: the reader answers a neutral result", what);
        if (isFile) {
            snapshot(path, &after);
            expect(sameSnapshot(&before, &after), "%s: the file is left as it was", what);
        }
    }

    /* The largest column count is accepted; its array lies past the end of the small file. */
    newFileWithColumns("widest.prn", VELLUM_MAX_COLUMNS);
    expectError(VELLUM_OK, "write the largest column count");
    /* VELLUM_MAX_COLUMNS is a valid count, but its array would end past the file's 341 bytes. */
    expect(api.ReadWideArray("widest.prn") == NULL, "the largest array is not there to read");
    expectError(VELLUM_E_READ, "read the largest array from a short file");

    /* A later success clears the error. */
    api.ReadPrnHead("five.prn");
    expectError(VELLUM_OK, "a call after a failure");
}

static void checkLocking(void)
{
    static const Call writers[] = {callNewFile, callWriteHead, callWriteArray, callWriteData};
    static const Call readers[] = {callReadHead, callReadArray, callReadData};
    static const struct {
        int mode;
        const char* name;
    } holds[] = {{LOCK_EX, "exclusive"}, {LOCK_SH, "shared"}};

    for (size_t h = 0; h < sizeof holds / sizeof holds[0]; ++h) {
        newFileWithColumns("held.prn", 5);
        api.WriteData("held.prn", 1, 1, "kept");
        Snapshot before, after;
        snapshot("held.prn", &before);
        /* The host's own descriptor holds the lock; O_CLOEXEC keeps it out of any program the host
           starts. */
        const int holder = open("held.prn", O_RDONLY | O_CLOEXEC);
        /* LOCK_NB makes a failure to take the lock show at once instead of blocking the host. */
        expect(holder >= 0 && flock(holder, holds[h].mode | LOCK_NB) == 0, "hold a %s lock", holds[h].name);

        for (size_t i = 0; i < sizeof writers / sizeof writers[0]; ++i) {
            /* Writers must answer E_BUSY at once under either lock; a call that waited would hang
               here, since the lock is held until the close below. */
            writers[i]("held.prn", 0, 0);
            expectError(VELLUM_E_BUSY, "a writer beside a held lock");
        }
        for (size_t i = 0; i < sizeof readers / sizeof readers[0]; ++i) {
            readers[i]("held.prn", 0, 0);
            /* Readers conflict only with an exclusive lock and succeed beside a shared one. */
            expectError(holds[h].mode == LOCK_EX ? VELLUM_E_BUSY : VELLUM_OK, "a reader beside a held lock");
        }
        snapshot("held.prn", &after);
        expect(sameSnapshot(&before, &after), "a file held %s is left as it was", holds[h].name);

        /* Closing the only descriptor releases the flock lock, so the next write must succeed. */
        close(holder);
        api.WriteData("held.prn", 0, 0, "after");
        expectError(VELLUM_OK, "write once the lock is released");
    }
}

/* Two threads read cells of two files at once; each must always see its own text. */
typedef struct {
    const char* path;
    const char* text;
    /* Counted per thread and checked after the join, because expect's counters are not guarded
       against concurrent use. */
    int mismatches;
} Reader;

static void* readRepeatedly(void* argument)
{
    Reader* reader = argument;
    for (int i = 0; i < 2000; ++i)
        if (strcmp(api.ReadData(reader->path, 0, 0), reader->text) != 0)
            ++reader->mismatches;
    return NULL;
}

static void checkThreads(void)
{
    Reader readers[2] = {{"thread-a.prn", "text of a", 0}, {"thread-b.prn", "text of b", 0}};
    pthread_t threads[2];
    for (int i = 0; i < 2; ++i) {
        /* Both files are complete before any thread starts, so the threads only read. */
        newFileWithColumns(readers[i].path, 1);
        api.WriteData(readers[i].path, 0, 0, readers[i].text);
    }
    for (int i = 0; i < 2; ++i)
        pthread_create(&threads[i], NULL, readRepeatedly, &readers[i]);
    for (int i = 0; i < 2; ++i) {
        pthread_join(threads[i], NULL);
        expect(readers[i].mismatches == 0, "thread %d read another thread's text %d times", i, readers[i].mismatches);
    }
}

static void checkCheckFile(void)
{
    writeFile("a1.prn", "x", 1);
    writeFile("b22.prn", "x", 1);
    mkdir("sub", 0755);
    static const struct {
        const char* path;
        int found;
    } cases[] = {
        {"a1.prn", 1},     {"a2.prn", 0},      {"*.prn", 1},  {"*.xyz", 0},        {"a?.prn", 1},
        {"b?.prn", 0},     {"b??.prn", 1},     {"[ab]1.prn", 1}, {"[cd]1.prn", 0}, {"sub", 1},
        {"sub/*", 0},      {"nodir/*.prn", 0}, {"./a1.prn", 1},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        expect(api.CheckFile(cases[i].path) == cases[i].found, "VELLUM_CheckFile(\"%s\") == %d", cases[i].path,
               cases[i].found);
        /* Finding nothing is an answer, not an error. */
        expectError(VELLUM_OK, cases[i].path);
    }
    expect(api.CheckFile(NULL) == 0, "VELLUM_CheckFile(NULL) == 0");
    expectError(VELLUM_E_ARGUMENT, "VELLUM_CheckFile(NULL)");
    expect(api.CheckFile("") == 0, "VELLUM_CheckFile(\"\") == 0");
}

static int waitForFile(const char* path)
{
    const struct timespec step = {0, 10 * 1000 * 1000};
    for (int i = 0; i < 1000; ++i) {
        if (fileExists(path))
            return 1;
        nanosleep(&step, NULL);
    }
    return 0;
}

static void checkOpen(const char* fakeFolder, const char* workFolder)
{
    const char* savedPath = getenv("PATH");
    /* A copy, since setenv may replace the string getenv pointed to. */
    char* oldPath = strdup(savedPath == NULL ? "" : savedPath);
    char fakePath[PATH_MAX];
    snprintf(fakePath, sizeof fakePath, "%s:/usr/bin:/bin", fakeFolder);
    setenv("PATH", fakePath, 1);

    /* Each name and the single argument xdg-open must get: shell characters pass unchanged, and
       names starting with '-' gain "./" so they cannot be taken for options. */
    static const struct {
        const char* file;
        const char* argument;
    } cases[] = {
        {"report.prn", "report.prn"},
        {"/srv/data/a b.prn", "/srv/data/a b.prn"},
        {"a.prn; touch injected1", "a.prn; touch injected1"},
        {"$(touch injected2).prn", "$(touch injected2).prn"},
        {"`touch injected3`|touch injected4 && echo", "`touch injected3`|touch injected4 && echo"},
        {"-x.prn", "./-x.prn"},
        {"--help", "./--help"},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        char log[PATH_MAX], done[PATH_MAX + 16], release[PATH_MAX + 16];
        snprintf(log, sizeof log, "%s/open-%zu.log", workFolder, i);
        snprintf(done, sizeof done, "%s.done", log);
        snprintf(release, sizeof release, "%s.release", log);
        setenv("VELLUM_FAKE_LOG", log, 1);

        /* The second argument holds a shell command; the log must show it was not passed on, and
           injected5 must never appear. */
        api.OpenPrnFile(cases[i].file, "--print; touch injected5");
        expectError(VELLUM_OK, cases[i].file);
        /* When the opener never started, the remaining checks would all fail for the same reason,
           so they are skipped. */
        if (!expect(waitForFile(log), "xdg-open started for \"%s\"", cases[i].file))
            continue;
        /* The opener is still waiting for its release: the call did not wait for it. */
        expect(!fileExists(done), "VELLUM_OpenPrnFile returned before the application ended");
        /* Nor is it a child of the host, left to become a zombie. */
        errno = 0;
        /* waitpid(-1, WNOHANG) failing with ECHILD means the host has no child at all, whether
           running or ended. */
        expect(waitpid(-1, NULL, WNOHANG) == -1 && errno == ECHILD, "the host has no child left after opening");

        Snapshot shot;
        snapshot(log, &shot);
        const size_t expectedSize = strlen(cases[i].argument) + 1;
        expect(shot.size == (long)expectedSize && memcmp(shot.bytes, cases[i].argument, expectedSize) == 0,
               "xdg-open got exactly one argument \"%s\" for \"%s\"", cases[i].argument, cases[i].file);
        writeFile(release, "", 0);
        expect(waitForFile(done), "the stand-in opener ended");
    }
    static const char* const injected[] = {"injected1", "injected2", "injected3", "injected4", "injected5"};
    for (size_t i = 0; i < sizeof injected / sizeof injected[0]; ++i)
        expect(!fileExists(injected[i]), "no command ran from a file name (%s)", injected[i]);

    api.OpenPrnFile(NULL, NULL);
    expectError(VELLUM_E_ARGUMENT, "open a null file");
    api.OpenPrnFile("", "");
    expectError(VELLUM_E_ARGUMENT, "open an empty file name");
    /* The work folder holds no xdg-open yet, so the failure to start one must show in the call's
       own error. */
    setenv("PATH", workFolder, 1);
    api.OpenPrnFile("report.prn", "");
    expectError(VELLUM_E_SPAWN, "open without xdg-open on PATH");

    /* An opener in the current folder, and in a folder named relative to it, is never run. */
    char fakeOpener[PATH_MAX];
    snprintf(fakeOpener, sizeof fakeOpener, "%s/xdg-open", fakeFolder);
    copyExecutable(fakeOpener, "xdg-open");
    mkdir("bin", 0755);
    copyExecutable(fakeOpener, "bin/xdg-open");
    char log[PATH_MAX], release[PATH_MAX + 16];
    snprintf(log, sizeof log, "%s/relative.log", workFolder);
    snprintf(release, sizeof release, "%s.release", log);
    writeFile(release, "", 0); /* lets a wrongly started opener end at once */
    setenv("VELLUM_FAKE_LOG", log, 1);
    /* Under POSIX an empty entry, at either end or alone, names the current folder, as do ".",
       "bin" and "./bin" relative to it; each must give E_SPAWN. */
    static const char* const searchPaths[] = {"", ":", "/nonexistent:", ":/nonexistent", "bin", ".", "./bin:/nonexistent"};
    for (size_t i = 0; i < sizeof searchPaths / sizeof searchPaths[0]; ++i) {
        setenv("PATH", searchPaths[i], 1);
        api.OpenPrnFile("report.prn", "");
        expectError(VELLUM_E_SPAWN, searchPaths[i]);
    }

    /* Restores the host's PATH for the cases after this one. */
    setenv("PATH", oldPath, 1);
    free(oldPath);
}

/* A file of an earlier writer: text 5 in a field of width 50, reaching into the wide array. */
static void checkEarlierWriter(void)
{
    unsigned char image[341];
    newFileImage(image);
    /* 5 columns, so the array occupies bytes 300..319. */
    putLe32(image + 20, 5);
    /* A length byte of 50 makes text 5 run from 291 to 340, across the array's place. */
    image[290] = 50;
    for (int i = 0; i < 50; ++i)
        image[291 + i] = (unsigned char)('0' + i % 10);
    writeFile("earlier.prn", image, sizeof image);

    PRN_HEAD head = api.ReadPrnHead("earlier.prn");
    expectError(VELLUM_OK, "read an earlier header");
    /* The reader follows the stored length byte, not the width of 9 this library writes. */
    expect(strlen(head.Text5) == 50 && strncmp(head.Text5, "0123456789", 10) == 0,
           "an earlier text 5 of 50 bytes reads whole");

    const int32_t written[5] = {1, 2, 3, 4, 5};
    api.WriteWideArray("earlier.prn", written);
    head = api.ReadPrnHead("earlier.prn");
    expectError(VELLUM_OK, "read an earlier header after its array");
    /* Writing the array replaces bytes 300..319, so only text 5's first 9 bytes, 291..299, are
       still digits. */
    expect(strncmp(head.Text5, "012345678", 9) == 0 && strlen(head.Text5) <= 50,
           "an earlier text 5 keeps its first 9 bytes beside the array");
    int32_t* values = api.ReadWideArray("earlier.prn");
    expect(values != NULL && memcmp(values, written, sizeof written) == 0, "an earlier file's array round-trips");
    api.FreeWideArray(values);

    /* Rewritten by this library, the file takes the narrow field and both stay intact. */
    const PRN_HEAD rewritten = {5, 0, 0, 0, "", "", "", "", "012345678901"};
    /* The rewrite stores a length byte of 9 at 290 and cuts the 12-digit text, so text 5 ends at
       300 and the array is left alone. */
    api.WritePrnHead("earlier.prn", rewritten);
    head = api.ReadPrnHead("earlier.prn");
    expect(strcmp(head.Text5, "012345678") == 0, "a rewritten text 5 is cut to 9 bytes (got \"%s\")", head.Text5);
    values = api.ReadWideArray("earlier.prn");
    expect(values != NULL && memcmp(values, written, sizeof written) == 0, "the array survives the rewrite");
    api.FreeWideArray(values);
}

/* ---- main ---- */

static int removeEntry(const char* path, const struct stat* status, int kind, struct FTW* walk)
{
    (void)status, (void)kind, (void)walk;
    /* remove deletes files and empty folders; FTW_DEPTH visits each folder after its contents, so
       it is already empty. */
    return remove(path);
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s <libvellum.so> <folder with a stand-in xdg-open>\n", argv[0]);
        return 2;
    }
    char fakeFolder[PATH_MAX];
    /* Made absolute because the host moves into the work folder before checkOpen puts this folder
       on PATH, where a relative entry is never run. */
    if (realpath(argv[2], fakeFolder) == NULL) {
        perror(argv[2]);
        return 2;
    }
    /* RTLD_NOW resolves every symbol at load, so a missing dependency fails here rather than
       inside a case. */
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!expect(library != NULL, "dlopen(%s): %s", argv[1], dlerror())) {
        printf("%d passed, %d failed\n", passed, failed);
        return 1;
    }
    checkBinding(library);

    char workFolder[] = "/tmp/vellum-host-XXXXXX";
    /* Every case uses relative names, so they all land in this fresh folder. */
    if (mkdtemp(workFolder) == NULL || chdir(workFolder) != 0) {
        perror("work folder");
        return 2;
    }
    checkNewFile();
    checkHeader();
    checkCells();
    checkWideArray();
    checkCountedWideArray();
    checkErrors();
    checkLocking();
    checkThreads();
    checkCheckFile();
    checkOpen(fakeFolder, workFolder);
    checkEarlierWriter();
    expect(dlclose(library) == 0, "dlclose: %s", dlerror());

    /* Leaves the work folder before removing it; FTW_PHYS keeps the walk from following symbolic
       links out of it. */
    if (chdir("/") == 0)
        nftw(workFolder, removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
