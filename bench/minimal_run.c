/* The floor a whole run of a converter is measured against: the same reads and the
 * same safe writes, and nothing else.  No test of the picture, no packing, no links
 * followed, no lock.  The benchmark spells out the steps of each program:
 *
 *   bmp PATH ROWS      the BMP's file header, header area and ROWS pixel rows
 *   file PATH SIZE     SIZE bytes of a file, in one read
 *   write NAME SIZE    SIZE bytes to a new temporary file, flushed to the device, closed,
 *                      renamed over NAME, and the folder flushed after it
 *
 * The input is read through a 16 KiB stream buffer, as the converters read theirs,
 * and the bytes written are set in memory first, as a converter's image is.
 * Any failure ends the run with status 1: the benchmark then stops. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char stream_buffer[16384];
static unsigned char row[2048];
static unsigned char data[512 * 1024];

static unsigned long le(const unsigned char* at, int bytes)
{
    unsigned long value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = value << 8 | at[i];
    }
    return value;
}

static int read_bmp(const char* path, long rows)
{
    FILE* input = fopen(path, "rb");
    if (input == NULL || setvbuf(input, stream_buffer, _IOFBF, sizeof stream_buffer) != 0 ||
        fread(row, 1, 14, input) != 14) {
        return 1;
    }
    const unsigned long header_area = le(row + 10, 4) - 14;
    if (header_area > sizeof row || fread(row, 1, header_area, input) != header_area) {
        return 1;
    }
    const unsigned long stride = (le(row + 4, 4) * le(row + 14, 2) + 31) / 32 * 4;
    if (stride > sizeof row) {
        return 1;
    }
    for (long r = 0; r < rows; ++r) {
        if (fread(row, 1, stride, input) != stride) {
            return 1;
        }
    }
    fclose(input);
    return 0;
}

static int read_file(const char* path, unsigned long size)
{
    FILE* input = fopen(path, "rb");
    if (input == NULL || size > sizeof data || setvbuf(input, stream_buffer, _IOFBF, sizeof stream_buffer) != 0 ||
        fread(data, 1, size, input) != size) {
        return 1;
    }
    fclose(input);
    return 0;
}

static int write_safely(const char* name, unsigned long size)
{
    char temporary[4096];
    if (size > sizeof data || snprintf(temporary, sizeof temporary, ".%s.XXXXXX", name) >= (int)sizeof temporary) {
        return 1;
    }
    memset(data, 0x5A, size); /* bytes held in memory, as a converter holds its image */
    const int file = mkstemp(temporary);
    if (file < 0) {
        return 1;
    }
    const int whole = write(file, data, size) == (ssize_t)size && fdatasync(file) == 0;
    if (close(file) != 0 || !whole || rename(temporary, name) != 0) {
        unlink(temporary);
        return 1;
    }
    return 0;
}

/* The new names on the device: the folder, once after its last rename, as the converters do. */
static int flush_folder(void)
{
    const int folder = open(".", O_RDONLY | O_DIRECTORY);
    if (folder < 0 || fsync(folder) != 0) {
        return 1;
    }
    close(folder);
    return 0;
}

int main(int argc, char** argv)
{
    int wrote = 0;
    for (int i = 1; i + 2 < argc; i += 3) {
        const char* step = argv[i];
        const unsigned long number = strtoul(argv[i + 2], NULL, 10);
        int failed = 1;
        if (strcmp(step, "bmp") == 0) {
            failed = read_bmp(argv[i + 1], (long)number);
        } else if (strcmp(step, "file") == 0) {
            failed = read_file(argv[i + 1], number);
        } else if (strcmp(step, "write") == 0) {
            failed = write_safely(argv[i + 1], number);
            wrote = 1;
        }
        if (failed) {
            return 1;
        }
    }
    return wrote ? flush_folder() : 0;
}
