/*
 * libvellum: reads and writes PRN print data files (a header of four numbers and five texts, an
 * array of per-column numbers and a grid of text cells), and offers two file conveniences.
 * Plain C interface; load the library with dlopen("libvellum.so") and bind the names with dlsym,
 * or link against it.
 */
#pragma once

#include <stdint.h>

#if defined(__GNUC__)
#define VELLUM_API __attribute__((visibility("default")))
#else
#define VELLUM_API
#endif

#ifdef __cplusplus
#define VELLUM_NOEXCEPT noexcept
extern "C" {
#else
#define VELLUM_NOEXCEPT
#endif

/*
 * File layout. Numbers are 32-bit little-endian. A text field of width W is a length byte holding W
 * followed by exactly W bytes: the text, cut to W bytes, then zero bytes. Texts are bytes in the
 * host's code page and are never interpreted (a cut may split a multi-byte character).
 *
 *   offset   0  length byte 9, "printdata"
 *   offset  10  length byte 6, "ver2.0"
 *   offset  17  three zero bytes
 *   offset  20  Columns (C), Value2, Value3, Value4
 *   offset  36  Text1, width 100
 *   offset 137  Text2, width 50
 *   offset 188  Text3, width 50
 *   offset 239  Text4, width 50
 *   offset 290  Text5, width 9 (see below)
 *   offset 300  the wide array: C integers
 *   offset 300 + 4 C + 41 (row C + column)  the cell (column, row), width 40
 *
 * Text5 is stored in a field of width 9 so that it ends at offset 300 where the wide array begins:
 * writing the header never damages the wide array and the other way round. Texts longer than 9
 * bytes are cut. A new file is still 341 bytes long (offsets 300 to 340 are zero), the size files
 * of earlier writers had. Readers take every field's width from its length byte, so files whose
 * Text5 field is 50 bytes wide read without harm; if such a file's wide array was written after
 * its header, Text5 shows the array's first bytes, as it always did.
 *
 * The header must be written (setting C) before the wide array and the cells, which are placed
 * by C; changing C later moves every cell.
 *
 * Each call opens the file, does its work and closes it; nothing is kept between calls. While it
 * works, a writing call holds an exclusive and a reading call a shared advisory lock (flock) on the
 * file. A call that finds the file held by another call, in this or another process, fails at once
 * with VELLUM_E_BUSY and leaves the file as it was. Functions may be called from several threads.
 */

/* Column counts above this are taken for a damaged file and refused. */
#define VELLUM_MAX_COLUMNS 65536

/* No part of a file lies at or beyond this position (positions of the original were 32-bit). */
#define VELLUM_MAX_POSITION 2147483647

/* Largest text the reading functions return, without its terminating zero. */
#define VELLUM_MAX_TEXT 255

/*
 * The header record. Texts are zero-terminated; when writing, a null text is written as empty.
 * On 64-bit hosts the five text pointers are 64 bits wide.
 */
typedef struct PRN_HEAD
{
    int32_t Columns; /* the column count C, 0 to VELLUM_MAX_COLUMNS */
    int32_t Value2;
    int32_t Value3;
    int32_t Value4;
    const char *Text1; /* up to 100 bytes */
    const char *Text2; /* up to 50 bytes */
    const char *Text3; /* up to 50 bytes */
    const char *Text4; /* up to 50 bytes */
    const char *Text5; /* up to 9 bytes */
} PRN_HEAD;

/*
 * Errors. No function ends the host or shows anything. Every function below except
 * VELLUM_LastError, VELLUM_LastErrorText and PRN_FreeWideArray first clears the calling thread's
 * error, and on failure sets it and returns a neutral value: 0, no effect, an empty text, a header
 * of zeros and empty texts, or a null array.
 */
enum VELLUM_ERROR {
    VELLUM_OK = 0,
    VELLUM_E_ARGUMENT = 1, /* a null or empty path, a null array where values are needed */
    VELLUM_E_OPEN = 2,     /* the file is missing, not a regular file, or cannot be opened */
    VELLUM_E_BUSY = 3,     /* another call, in this or another process, holds the file */
    VELLUM_E_READ = 4,     /* reading failed or would go past the end of the file */
    VELLUM_E_WRITE = 5,    /* writing failed (disk full, file too large, ...) */
    VELLUM_E_COLUMNS = 6,  /* the column count is negative or above VELLUM_MAX_COLUMNS */
    VELLUM_E_CELL = 7,     /* column outside 0 to C - 1, negative row, or beyond VELLUM_MAX_POSITION */
    VELLUM_E_NO_MEMORY = 8,
    VELLUM_E_SPAWN = 9,  /* xdg-open was not found on PATH or could not be started */
    VELLUM_E_SEARCH = 10 /* the wildcard search itself failed */
};

/* The error of the calling thread's last call (a VELLUM_ERROR value). */
VELLUM_API int32_t VELLUM_LastError(void) VELLUM_NOEXCEPT;

/* A one-line English description of that error, "" after success. Valid until the thread's next
 * call into the library. */
VELLUM_API const char *VELLUM_LastErrorText(void) VELLUM_NOEXCEPT;

/* 1 when an entry (file or folder) matching the path exists, else 0. The path may hold glob(3)
 * wildcards: '*', '?', "[...]"; a backslash escapes the next character. */
VELLUM_API int32_t VELLUM_CheckFile(const char *path) VELLUM_NOEXCEPT;

/*
 * Opens the file with the desktop's default application by starting "xdg-open" (searched in the
 * absolute folders of PATH; empty and relative entries are skipped) with the file as its only argument; no shell is involved, so no file name can run a command.
 * A relative name starting with '-' is passed as "./name". The call does not wait for the
 * application. xdg-open passes nothing further on, so parameters are accepted and ignored.
 * Whether the application could open the file is not reported.
 */
VELLUM_API void VELLUM_OpenPrnFile(const char *file, const char *parameters) VELLUM_NOEXCEPT;

/* Creates the file, emptying an existing one, with the two markers and a header of zeros and
 * empty texts: a file of 341 bytes. */
VELLUM_API void PRN_NewFile(const char *path) VELLUM_NOEXCEPT;

/* Writes the header at offset 20 of an existing file. A Columns value outside 0 to
 * VELLUM_MAX_COLUMNS is refused (VELLUM_E_COLUMNS) and nothing is written. */
VELLUM_API void PRN_WritePrnHead(const char *path, PRN_HEAD head) VELLUM_NOEXCEPT;

/* Reads the header. Its texts point into storage of the library that stays valid until the same
 * thread calls PRN_ReadPrnHead again; copy them to keep them longer. Each is at most
 * VELLUM_MAX_TEXT bytes. */
VELLUM_API PRN_HEAD PRN_ReadPrnHead(const char *path) VELLUM_NOEXCEPT;

/* Writes C integers from values at offset 300 (nothing when C is 0). */
VELLUM_API void PRN_WriteWideArray(const char *path, const int32_t *values) VELLUM_NOEXCEPT;

/* Reads the wide array into a new array of C integers (C from PRN_ReadPrnHead). The array is
 * not null on success, even when C is 0; release it with PRN_FreeWideArray. Null on failure. */
VELLUM_API int32_t *PRN_ReadWideArray(const char *path) VELLUM_NOEXCEPT;

/* Releases an array returned by PRN_ReadWideArray; a null array is ignored. */
VELLUM_API void PRN_FreeWideArray(int32_t *values) VELLUM_NOEXCEPT;

/*
 * The wide array with the caller's array length given: the file may have changed since the host
 * read C with PRN_ReadPrnHead. Each moves min(C, count) integers and never touches values beyond
 * count; both answer the file's C, so a host sees that its array was too short, or -1 on failure.
 * A negative count, or a null array with a count above 0, is refused (VELLUM_E_ARGUMENT).
 */
/* Writes the first min(C, count) integers of values at offset 300; the rest of the file's array
 * stays as it was. */
VELLUM_API int32_t PRN_WriteWideArrayN(const char *path, const int32_t *values, int32_t count) VELLUM_NOEXCEPT;
/* Reads the first min(C, count) integers of the file's array into values. */
VELLUM_API int32_t PRN_ReadWideArrayN(const char *path, int32_t *values, int32_t count) VELLUM_NOEXCEPT;

/* Writes the cell (column, row) as a text field of width 40. Writing past the end lengthens the
 * file with zero bytes, which read as empty cells. A null text is written as empty. */
VELLUM_API void PRN_WriteData(const char *path, int32_t column, int32_t row, const char *text) VELLUM_NOEXCEPT;

/* Reads the cell (column, row). The text stays valid until the same thread calls PRN_ReadData
 * again; at most VELLUM_MAX_TEXT bytes. */
VELLUM_API const char *PRN_ReadData(const char *path, int32_t column, int32_t row) VELLUM_NOEXCEPT;

#ifdef __cplusplus
}
#endif
