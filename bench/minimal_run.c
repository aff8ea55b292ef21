/* The floor a whole run of a converter is measured against: the same reads and the
 * same safe writes, and nothing else.  No test of the picture, no links followed, no
 * lock.  The benchmark spells out the steps of each program:
 *
 *   icon PATH          the BMP's file header and header area, then 544 rows in 64 KiB
 *                      blocks, decoded in a tight pointer loop (plain 1, 4 or 8 bits,
 *                      RLE8, RLE4, 16 bits 5-5-5, 24 or 32 bits) and packed a bit a
 *                      pixel: set where the index is 0 (the indices counted, as a
 *                      sheet's warnings need them), or where the colour's luma
 *                      299 R + 587 G + 114 B (the channels scaled to 8 bits) is below
 *                      128 000, the pixels neither black nor white counted and a
 *                      32-bit pixel's alpha byte looked at; plain rows converted only
 *                      in the first 512 columns, the only ones used
 *   logo PATH          the same for 115 rows of 264 pixels, true colour numbered in
 *                      the order read, packed into four bit planes
 *   file PATH SIZE     SIZE bytes of a file, in one read
 *   write NAME SIZE    SIZE bytes (a BMP's first 18) to a new temporary file, flushed to the device, closed,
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
static unsigned char headers[2048];
static unsigned char data[512 * 1024];

static unsigned long le(const unsigned char* at, int bytes)
{
    unsigned long value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = value << 8 | at[i];
    }
    return value;
}

/* The file opened and read up to its pixel data, its header area in `headers`; NULL when it fails. */
static FILE* open_headers(const char* path)
{
    FILE* input = fopen(path, "rb");
    if (input == NULL || setvbuf(input, stream_buffer, _IOFBF, sizeof stream_buffer) != 0 ||
        fread(headers, 1, 14, input) != 14) {
        return NULL;
    }
    const unsigned long header_area = le(headers + 10, 4) - 14;
    if (header_area > sizeof headers || fread(headers, 1, header_area, input) != header_area) {
        return NULL;
    }
    return input;
}

static unsigned char block[65536];
static unsigned char five_bits[32]; /* a 5-bit field scaled to 8 bits */
static unsigned long alphas;        /* the alpha bytes of 32-bit pixels, ORed */
static unsigned long used[256];     /* the colour indices of a sheet's used columns */
static unsigned char pixels[2048 + 256];
static unsigned long colours[2048];
static unsigned char numbers[115][264];
static unsigned char packed[32768 + 16 * 1024];

/* At least `need` unused bytes at *at, refilling the block from `input`. */
static int refill(FILE* input, const unsigned char** at, const unsigned char** end, size_t need)
{
    const size_t have = (size_t)(*end - *at);
    if (have >= need) {
        return 1;
    }
    memmove(block, *at, have);
    const size_t got = fread(block + have, 1, sizeof block - have, input);
    *at = block;
    *end = block + have + got;
    return have + got >= need;
}

/* One row of indices (or of colours, true colour) from the block: 0 when it fails. */
static int decode_row(FILE* input, const unsigned char** at, const unsigned char** end, unsigned bits,
                      unsigned long compression, size_t width, size_t columns)
{
    const size_t stride = (width * bits + 31) / 32 * 4;
    if (compression == 1 || compression == 2) {
        const unsigned char* p = *at;
        size_t x = 0;
        memset(pixels, 0, width);
        /* The end of line that follows a row its pixels completed belongs to that row. */
        if (*end - p < 2) {
            if (!refill(input, at, end, 2)) {
                return 0;
            }
            p = *at;
        }
        if (p[0] == 0 && p[1] == 0) {
            p += 2;
        }
        for (;;) {
            /* The longest code whole in the block (near the file's end, what is left). */
            if (*end - p < 260) {
                *at = p;
                refill(input, at, end, 260);
                p = *at;
                if (*end - p < 2) {
                    return 0;
                }
            }
            const unsigned n = p[0];
            const unsigned v = p[1];
            if (n > 0) {
                if (x + n > stride * 8 / bits) {
                    return 0;
                }
                if (compression == 1) {
                    memset(pixels + x, (int)v, n);
                } else {
                    for (unsigned i = 0; i < n; ++i) {
                        pixels[x + i] = (unsigned char)(i % 2 == 0 ? v >> 4 : v & 15);
                    }
                }
                x += n;
                p += 2;
            } else if (v == 0) {
                p += 2;
                break;
            } else if (v >= 3) {
                const unsigned bytes = compression == 1 ? v : (v + 1) / 2;
                if (x + v > stride * 8 / bits) {
                    return 0;
                }
                if (compression == 1) {
                    memcpy(pixels + x, p + 2, v);
                } else {
                    for (unsigned i = 0; i < v; ++i) {
                        pixels[x + i] = (unsigned char)(i % 2 == 0 ? p[2 + i / 2] >> 4 : p[2 + i / 2] & 15);
                    }
                }
                x += v;
                p += 2 + bytes + bytes % 2;
            } else {
                return 0; /* the floor's inputs hold no move and no early end */
            }
            if (x >= width) {
                break; /* the row is complete: its end of line is the next row's to pass */
            }
        }
        *at = p;
        return 1;
    }
    if (!refill(input, at, end, stride)) {
        return 0;
    }
    const unsigned char* p = *at;
    *at += stride;
    switch (bits) {
    case 1:
        for (size_t i = 0; i < columns / 8; ++i) {
            for (unsigned b = 0; b < 8; ++b) {
                pixels[8 * i + b] = (unsigned char)(p[i] >> (7 - b) & 1);
            }
        }
        break;
    case 4:
        for (size_t i = 0; i < columns / 2; ++i) {
            pixels[2 * i] = (unsigned char)(p[i] >> 4);
            pixels[2 * i + 1] = (unsigned char)(p[i] & 15);
        }
        break;
    case 8: memcpy(pixels, p, columns); break;
    case 16:
        for (size_t x = 0; x < columns; ++x) {
            const unsigned v = (unsigned)(p[2 * x] | p[2 * x + 1] << 8);
            colours[x] = (unsigned long)five_bits[v >> 10 & 31] << 16 | (unsigned long)five_bits[v >> 5 & 31] << 8 |
                         five_bits[v & 31];
        }
        break;
    case 32:
        /* Alpha counts from the first non-zero one on: that row and the rest are laid on white. */
        if (alphas == 0) {
            for (size_t x = 0; x < columns; ++x) {
                const unsigned char* c = p + x * 4;
                colours[x] = (unsigned long)c[0] | (unsigned long)c[1] << 8 | (unsigned long)c[2] << 16;
                alphas |= c[3];
            }
        }
        if (alphas != 0) {
            for (size_t x = 0; x < columns; ++x) {
                const unsigned char* c = p + x * 4;
                const unsigned a = c[3];
                unsigned long colour = (unsigned long)c[0] | (unsigned long)c[1] << 8 | (unsigned long)c[2] << 16;
                if (a != 255) {
                    colour = 0;
                    for (int i = 2; i >= 0; --i) {
                        colour = colour << 8 | (c[i] * a + 255 * (255 - a) + 127) / 255;
                    }
                }
                colours[x] = colour;
            }
        }
        break;
    default:
        for (size_t x = 0; x < columns; ++x) {
            const unsigned char* c = p + x * 3;
            colours[x] = (unsigned long)c[0] | (unsigned long)c[1] << 8 | (unsigned long)c[2] << 16;
        }
        break;
    }
    return 1;
}

/* The file's rows decoded and packed: `planes` 1, a bit a pixel set for index or
 * colour 0 (the first `columns` of each row); 4, the logo's four planes. */
static int decode(const char* path, long rows, size_t columns, int planes)
{
    FILE* input = open_headers(path);
    if (input == NULL) {
        return 1;
    }
    const size_t width = le(headers + 4, 4);
    const unsigned bits = (unsigned)le(headers + 14, 2);
    const unsigned long compression = le(headers + 16, 4);
    const unsigned char* at = block;
    const unsigned char* end = block;
    unsigned long seen[16];
    unsigned count = 0;
    unsigned long greys = 0;
    for (unsigned v = 0; v < 32; ++v) {
        five_bits[v] = (unsigned char)((v * 510 + 31) / 62);
    }
    for (long r = 0; r < rows; ++r) {
        if (!decode_row(input, &at, &end, bits, compression, width, columns)) {
            return 1;
        }
        unsigned char* out = packed + (size_t)r * (columns / 8);
        if (bits > 8) {
            if (planes == 1) {
                for (size_t x = 0; x < columns; ++x) {
                    const unsigned long c = colours[x];
                    const unsigned long luma = 299 * (c >> 16) + 587 * (c >> 8 & 255) + 114 * (c & 255);
                    pixels[x] = luma >= 128000;
                    greys += luma - 1 < 254999;
                }
            } else {
                for (size_t x = 0; x < columns; ++x) {
                    unsigned n = 0;
                    while (n < count && seen[n] != colours[x]) {
                        ++n;
                    }
                    if (n == count) {
                        if (count == 16) {
                            return 1;
                        }
                        seen[count++] = colours[x];
                    }
                    numbers[r][x] = (unsigned char)n;
                }
                continue;
            }
        }
        if (planes == 1) {
            if (bits <= 8) {
                for (size_t x = 0; x < columns; ++x) {
                    ++used[pixels[x]];
                }
            }
            for (size_t x = 0; x < columns; x += 8) {
                unsigned byte = 0;
                for (unsigned i = 0; i < 8; ++i) {
                    byte = byte << 1 | (pixels[x + i] == 0);
                }
                out[x / 8] = (unsigned char)byte;
            }
            continue;
        }
        for (size_t x = 0; x < columns; x += 8) {
            unsigned char byte[4] = {0, 0, 0, 0};
            for (unsigned i = 0; i < 8; ++i) {
                for (int p = 0; p < 4; ++p) {
                    byte[p] = (unsigned char)(byte[p] << 1 | (pixels[x + i] >> p & 1));
                }
            }
            memcpy(packed + (size_t)r * 132 + x / 2, byte, 4);
        }
    }
    if (bits > 8 && planes == 4) {
        for (long r = 0; r < rows; ++r) {
            for (size_t x = 0; x < columns; x += 8) {
                unsigned char byte[4] = {0, 0, 0, 0};
                for (unsigned i = 0; i < 8; ++i) {
                    for (int p = 0; p < 4; ++p) {
                        byte[p] = (unsigned char)(byte[p] << 1 | (numbers[r][x + i] >> p & 1));
                    }
                }
                memcpy(packed + (size_t)r * 132 + x / 2, byte, 4);
            }
        }
    }
    fclose(input);
    return greys == (unsigned long)-1 || alphas == (unsigned long)-1; /* both used */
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
    memset(data, 0x5A, size);                /* bytes held in memory, as a converter holds its image */
    /* A drawn BMP's beginning, "BM", pixels at 54 after a 40-byte header: the next run replaces it. */
    static const unsigned char drawn[18] = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0};
    memcpy(data, drawn, size < sizeof drawn ? size : sizeof drawn);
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
    int i = 1;
    while (i < argc) {
        const char* step = argv[i];
        int failed = 1;
        if (strcmp(step, "icon") == 0 || strcmp(step, "logo") == 0) {
            if (i + 1 >= argc) {
                return 1;
            }
            failed = step[0] == 'i' ? decode(argv[i + 1], 544, 512, 1) : decode(argv[i + 1], 115, 264, 4);
            i += 2;
        } else {
            if (i + 2 >= argc) {
                return 1;
            }
            const unsigned long number = strtoul(argv[i + 2], NULL, 10);
            if (strcmp(step, "file") == 0) {
                failed = read_file(argv[i + 1], number);
            } else if (strcmp(step, "write") == 0) {
                failed = write_safely(argv[i + 1], number);
                wrote = 1;
            }
            i += 3;
        }
        if (failed) {
            return 1;
        }
    }
    return wrote ? flush_folder() : 0;
}
