/* The floor of icn2bmp and lgo2bmp drawing their picture as a PNG: the host files read
 * through a 16 KiB stream buffer, each row drawn into a line of its own (a table of 8
 * pixels a byte for the sheet, the four plane bits gathered a pixel at a time for the
 * logo) and copied behind its filter byte into the stored blocks, zlib's adler32 a row
 * and crc32 a chunk, then the programs' safe write: temporary file, write, fdatasync,
 * close, rename, fsync of the folder.  Its bytes are the programs'; it tests nothing.
 *
 *   draw_floor icon NAME.png    from qel_sys2.icn and qel_sys5.ic2
 *   draw_floor logo NAME.png    from qel_sys4.lgo */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <zlib.h>

static char stream_buffer[16384];
static unsigned char system_icons[32768];
static unsigned char boot_icons[1024];
static unsigned char logo[15360];
static unsigned char out[300000];
static unsigned char line[1 + 512];
static unsigned char pixels_of_byte[256][8];

static int read_file(const char* path, unsigned char* data, size_t size)
{
    FILE* input = fopen(path, "rb");
    if (input == NULL || setvbuf(input, stream_buffer, _IOFBF, sizeof stream_buffer) != 0 ||
        fread(data, 1, size, input) != size) {
        return 1;
    }
    fclose(input);
    return 0;
}

static void put32(unsigned char* p, unsigned long v)
{
    p[0] = (unsigned char)(v >> 24);
    p[1] = (unsigned char)(v >> 16);
    p[2] = (unsigned char)(v >> 8);
    p[3] = (unsigned char)v;
}

/* A chunk's length and type at `at`; returns where its data starts. */
static size_t chunk(size_t at, const char* type, size_t length)
{
    put32(out + at, (unsigned long)length);
    memcpy(out + at + 4, type, 4);
    return at + 8;
}

/* The CRC after the chunk whose length is at `at`; returns where the next chunk starts. */
static size_t chunk_end(size_t at, size_t length)
{
    put32(out + at + 8 + length, crc32(0, out + at + 4, (uInt)(length + 4)));
    return at + 12 + length;
}

static void icon_row(int y, unsigned char* row)
{
    if (y < 512) {
        const int b = y / 32, t = y % 32;
        for (int i = 0; i < 8; ++i) {
            const unsigned char* cell = system_icons + 256 * (8 * b + i) + 4 * t;
            for (int k = 0; k < 4; ++k) {
                memcpy(row + 64 * i + 8 * k, pixels_of_byte[cell[k]], 8);
                memcpy(row + 64 * i + 32 + 8 * k, pixels_of_byte[cell[128 + k]], 8);
            }
        }
    } else {
        const int t = y - 512;
        for (int i = 0; i < 8; ++i) {
            for (int k = 0; k < 4; ++k) {
                memcpy(row + 32 * i + 8 * k, pixels_of_byte[boot_icons[128 * i + 4 * t + k]], 8);
            }
        }
        memset(row + 256, 2, 256);
    }
}

static void logo_row(int y, unsigned char* row)
{
    const unsigned char* planes = logo + 4 + 132 * y;
    for (int k = 0; k < 33; ++k) {
        for (int i = 0; i < 8; ++i) {
            unsigned index = 0;
            for (int p = 0; p < 4; ++p) {
                index |= (unsigned)(planes[k + 33 * p] >> (7 - i) & 1) << p;
            }
            row[4 * k + i / 2] = (unsigned char)(i % 2 == 0 ? index << 4 : row[4 * k + i / 2] | index);
        }
    }
}

/* The PNG of a palette picture; returns its size. */
static size_t draw(int width, int height, int bits, const unsigned char* palette, int colours,
                   void (*row)(int, unsigned char*))
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    memcpy(out, signature, 8);
    size_t at = chunk(8, "IHDR", 13);
    put32(out + at, (unsigned long)width);
    put32(out + at + 4, (unsigned long)height);
    const unsigned char rest[5] = {(unsigned char)bits, 3, 0, 0, 0};
    memcpy(out + at + 8, rest, 5);
    at = chunk_end(8, 13);

    const size_t plte = at;
    memcpy(out + chunk(plte, "PLTE", (size_t)(3 * colours)), palette, (size_t)(3 * colours));
    at = chunk_end(plte, (size_t)(3 * colours));

    const size_t stored = ((size_t)width * (size_t)bits + 7) / 8;
    const size_t raw = (1 + stored) * (size_t)height;
    const size_t idat = at;
    const size_t length = 2 + 5 * ((raw + 65534) / 65535) + raw + 4;
    at = chunk(idat, "IDAT", length);
    out[at++] = 0x78;
    out[at++] = 0x01;
    unsigned long adler = adler32(0, NULL, 0);
    size_t block_left = 0, raw_left = raw;
    for (int y = 0; y < height; ++y) {
        line[0] = 0;
        row(y, line + 1);
        adler = adler32(adler, line, (uInt)(1 + stored));
        for (size_t done = 0; done < 1 + stored;) {
            if (block_left == 0) {
                block_left = raw_left < 65535 ? raw_left : 65535;
                raw_left -= block_left;
                out[at] = raw_left == 0;
                out[at + 1] = (unsigned char)block_left;
                out[at + 2] = (unsigned char)(block_left >> 8);
                out[at + 3] = (unsigned char)~block_left;
                out[at + 4] = (unsigned char)(~block_left >> 8);
                at += 5;
            }
            size_t n = 1 + stored - done;
            n = n < block_left ? n : block_left;
            memcpy(out + at, line + done, n);
            at += n;
            done += n;
            block_left -= n;
        }
    }
    put32(out + at, adler);
    at = chunk_end(idat, length);
    chunk(at, "IEND", 0);
    return chunk_end(at, 0);
}

static int write_safely(const char* name, size_t size)
{
    char temporary[4096];
    if (snprintf(temporary, sizeof temporary, ".%s.XXXXXX", name) >= (int)sizeof temporary) {
        return 1;
    }
    const int file = mkstemp(temporary);
    if (file < 0) {
        return 1;
    }
    const int whole = write(file, out, size) == (ssize_t)size && fdatasync(file) == 0;
    if (close(file) != 0 || !whole || rename(temporary, name) != 0) {
        unlink(temporary);
        return 1;
    }
    const int folder = open(".", O_RDONLY | O_DIRECTORY);
    if (folder < 0 || fsync(folder) != 0) {
        return 1;
    }
    close(folder);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        return 1;
    }
    unsigned char palette[3 * 256] = {0};
    size_t size = 0;
    if (strcmp(argv[1], "icon") == 0) {
        if (read_file("qel_sys2.icn", system_icons, sizeof system_icons) != 0 ||
            read_file("qel_sys5.ic2", boot_icons, sizeof boot_icons) != 0) {
            return 1;
        }
        for (int byte = 0; byte < 256; ++byte) {
            for (int i = 0; i < 8; ++i) {
                pixels_of_byte[byte][i] = (unsigned char)((byte >> (7 - i) & 1) ? 0 : 1);
            }
        }
        memset(palette + 3, 0xFF, 3); /* paper */
        memset(palette + 6, 0x80, 3); /* the boot strip's unused columns */
        size = draw(512, 544, 8, palette, 256, icon_row);
    } else {
        if (read_file("qel_sys4.lgo", logo, sizeof logo) != 0) {
            return 1;
        }
        /* The logo's entries are blue, red, green. */
        for (int i = 0; i < 16; ++i) {
            palette[3 * i] = logo[15232 + 3 * i + 1];
            palette[3 * i + 1] = logo[15232 + 3 * i + 2];
            palette[3 * i + 2] = logo[15232 + 3 * i];
        }
        size = draw(264, 115, 4, palette, 16, logo_row);
    }
    return write_safely(argv[2], size);
}
