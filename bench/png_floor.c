/* The floor a PNG run of bmp2icn is measured against: a row-by-row C reader in the
 * plainest form, doing the same work and nothing else.
 *
 *   png_floor SHEET.png
 *
 * The file read through a 16 KiB stream buffer in 64 KiB blocks, every chunk's CRC
 * checked (zlib's crc32), the IDAT data inflated by zlib a row at a time, each row
 * unfiltered in its left 512 columns only, the bottom 544 rows' pixels made ink or
 * paper (16-bit samples rounded, the palette or tRNS's alpha laid on white, luma
 * 299 R + 587 G + 114 B below 128 000), an interlaced picture's passes kept in the
 * used corner; the zlib stream's end and its Adler-32 checked; then the two icon
 * files packed and written as bmp2icn writes them (temporary file, write, fdatasync,
 * close, rename; the folder flushed after the last).  No message, no test beyond
 * what reading needs.  Any failure ends the run with status 1. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <zlib.h>

/* Turns the corner of a PNG that the icons use into an ink map and packs that into two icon files.
   Everything is static state with one direction of flow: fill keeps a window on the input, head,
   data and tail walk chunks over it, and feed lends the same window to zlib. read_rows pulls rows
   through inflate_bytes and unfilter into ink, and pack reads only ink. The order in main matters:
   the header and the palette must be stored before the first row is decoded, and nothing is
   written until IEND has been reached. */
#define COLUMNS 512
#define ROWS 544

static char stream_buffer[16384];
static unsigned char block[65536];
/* The unread input is block[at] up to, not including, block[end]; fill may move it to the front,
   so an index or pointer into the block does not outlive a call of fill. */
static size_t at, end;
static FILE* input;
static z_stream z;
static int stream_ended;

static unsigned width, height, depth, colour, interlaced, channels;
/* Red, green, blue and alpha of each entry. */
static unsigned char palette[256][4];
static int keyed;
/* The transparent colour as raw samples at the file's own depth: one for grey, three for true
   colour. It counts only while keyed is set. */
static unsigned key[3];
/* Data bytes of the current chunk not yet taken from the block; data and feed count it down, and
   the CRC follows at 0. */
static unsigned long chunk_left;
static unsigned long crc;

/* One inflated row, its filter byte first and the pixel bytes from index 1. */
static unsigned char current[1 + 8 * 2048];
/* The row before, unfiltered and without its filter byte, so its index i lies over index i + 1 of
   current. */
static unsigned char above[8 * 2048];
static unsigned char ink[ROWS][COLUMNS]; /* 1 where ink */
static unsigned char system_icons[32768];
static unsigned char boot_icons[1024];

static unsigned long be32(const unsigned char* p)
{
    /* Each byte is widened before its shift: a first byte of 128 or more, shifted by 24 as an int,
       would overflow. */
    return (unsigned long)p[0] << 24 | (unsigned long)p[1] << 16 | (unsigned long)p[2] << 8 | p[3];
}

/* Makes at least n unread bytes contiguous at block + at, or returns 0 when the input ends first.
   With 3 bytes left and n = 8, the 3 move to the front and the read appends up to 65533 more. A
   request must fit the block; the callers ask for 8 at most. */
static int fill(size_t n)
{
    if (end - at >= n) {
        return 1;
    }
    memmove(block, block + at, end - at);
    end -= at;
    at = 0;
    while (end < n) {
        const size_t got = fread(block + end, 1, sizeof block - end, input);
        if (got == 0) {
            return 0;
        }
        end += got;
    }
    return 1;
}

/* The next chunk's length and type; its data follows. */
static int head(unsigned long* type)
{
    if (!fill(8)) {
        return 0;
    }
    chunk_left = be32(block + at);
    *type = be32(block + at + 4);
    /* The CRC covers the type and the data but not the length, so it starts afresh here at the
       type; data and feed extend it. */
    crc = crc32(0, block + at + 4, 4);
    at += 8;
    return 1;
}

/* Call it only once chunk_left is 0, when the four bytes at the window's start are the stored CRC. */
static int tail(void)
{
    if (!fill(4)) {
        return 0;
    }
    const int good = crc == be32(block + at);
    at += 4;
    return good;
}

/* A whole chunk's data into `into` (at most `size` kept), then its CRC. */
static int data(unsigned char* into, size_t size)
{
    size_t kept = 0;
    while (chunk_left > 0) {
        if (!fill(1)) {
            return 0;
        }
        size_t n = end - at < chunk_left ? end - at : chunk_left;
        crc = crc32(crc, block + at, (uInt)n);
        /* Bytes beyond size still pass through the CRC and are then dropped, so a size of 0 checks
           a chunk without keeping it. */
        if (kept < size) {
            const size_t k = n < size - kept ? n : size - kept;
            memcpy(into + kept, block + at, k);
            kept += k;
        }
        at += n;
        chunk_left -= n;
    }
    return tail();
}

#define TYPE(a, b, c, d) ((unsigned long)(a) << 24 | (unsigned long)(b) << 16 | (unsigned long)(c) << 8 | (d))

/* The next piece of the IDAT chunks' data to the inflater. */
static int feed(void)
{
    /* A loop, not a test, because an IDAT chunk may be empty. Another chunk type here means the
       image data stopped before the zlib stream did, which fails. */
    while (chunk_left == 0) {
        unsigned long type;
        if (!tail() || !head(&type) || type != TYPE('I', 'D', 'A', 'T')) {
            return 0;
        }
    }
    if (!fill(1)) {
        return 0;
    }
    const size_t k = end - at < chunk_left ? end - at : chunk_left;
    crc = crc32(crc, block + at, (uInt)k);
    /* zlib reads straight from the block, without a copy. So feed may be called only when avail_in
       is 0: the fill above could otherwise move bytes that zlib has still to read. */
    z.next_in = block + at;
    z.avail_in = (uInt)k;
    at += k;
    chunk_left -= k;
    return 1;
}

/* `n` inflated bytes into `out`. */
static int inflate_bytes(unsigned char* out, size_t n)
{
    z.next_out = out;
    z.avail_out = (uInt)n;
    while (z.avail_out > 0) {
        if (z.avail_in == 0 && !feed()) {
            return 0;
        }
        const int status = inflate(&z, Z_NO_FLUSH);
        /* The stream may end exactly with the last byte asked for; an end with output still owed
           means too few rows, and fails. */
        if (status != Z_OK && !(status == Z_STREAM_END && z.avail_out == 0)) {
            return 0;
        }
        stream_ended = status == Z_STREAM_END;
    }
    return 1;
}

/* The neighbour (a left, b above, c above left) nearest to a + b - c, ties going to a, then b. For
   a = 100, b = 110, c = 90 the estimate is 120, the distances are 20, 10 and 30, and b is taken. */
static int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = abs(p - a), pb = abs(p - b), pc = abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

/* Undoes the row's filter in place, from left to right, so r[i - step] is already a final value.
   The filters look only left and up, which is why the first n bytes can be restored without the
   rest of the row. step is the bytes of a whole pixel, at least 1. Returns 0 for a filter type
   above 4. */
static int unfilter(unsigned char* row, size_t n, size_t step)
{
    unsigned char* r = row + 1;
    const size_t first = step < n ? step : n;
    size_t i;
    switch (row[0]) {
    case 0: break;
    case 1:
        for (i = step; i < n; ++i) {
            r[i] = (unsigned char)(r[i] + r[i - step]);
        }
        break;
    case 2:
        for (i = 0; i < n; ++i) {
            r[i] = (unsigned char)(r[i] + above[i]);
        }
        break;
    case 3:
        for (i = 0; i < first; ++i) {
            r[i] = (unsigned char)(r[i] + above[i] / 2);
        }
        for (i = step; i < n; ++i) {
            /* The sum is formed as an int, so it does not wrap before it is halved: 200 and 100
               give 150. */
            r[i] = (unsigned char)(r[i] + (r[i - step] + above[i]) / 2);
        }
        break;
    case 4:
        /* The first pixel has no left neighbours, and with a and c both 0 the predictor always
           yields b. */
        for (i = 0; i < first; ++i) {
            r[i] = (unsigned char)(r[i] + above[i]);
        }
        for (i = step; i < n; ++i) {
            r[i] = (unsigned char)(r[i] + paeth(r[i - step], above[i], above[i - step]));
        }
        break;
    default: return 0;
    }
    memcpy(above, r, n);
    return 1;
}

/* i counts samples, not pixels. Below 8 bits the leftmost sample sits in the highest bits: at
   depth 2, sample 5 starts at bit 10, so byte 1 is shifted right by 4 and masked with 3. */
static unsigned sample(const unsigned char* r, size_t i)
{
    if (depth == 16) {
        return (unsigned)(r[2 * i] << 8 | r[2 * i + 1]);
    }
    if (depth == 8) {
        return r[i];
    }
    const size_t bit = i * depth;
    return (unsigned)(r[bit / 8] >> (8 - depth - bit % 8)) & ((1U << depth) - 1);
}

/* Scales a sample to 0..255. Small depths multiply exactly (by 17 at depth 4, so 15 becomes 255);
   16 bits round to nearest, so 128 gives 0 and 129 gives 1. */
static unsigned eight(unsigned v)
{
    return depth == 16 ? (v * 255 + 32767) / 65535 : depth == 8 ? v : v * (255 / ((1U << depth) - 1));
}

/* The 127 rounds to nearest: black at alpha 128 becomes 127, and alpha 0 gives 255 whatever the
   colour. */
static unsigned on_white(unsigned c, unsigned a)
{
    return (c * a + 255 * (255 - a) + 127) / 255;
}

/* Pixel i of the unfiltered row: 1 for ink. */
static unsigned char ink_of(const unsigned char* r, size_t i)
{
    unsigned red, green, blue, alpha = 255;
    const size_t s = i * channels;
    if (colour == 3) {
        const unsigned char* p = palette[sample(r, i)];
        red = p[0];
        green = p[1];
        blue = p[2];
        alpha = p[3];
    } else if (colour == 0 || colour == 4) {
        /* The key is compared with the raw sample, before scaling, since several 16-bit values
           share one 8-bit value. */
        const unsigned g = sample(r, s);
        red = green = blue = eight(g);
        alpha = colour == 4 ? eight(sample(r, s + 1)) : keyed && g == key[0] ? 0 : 255;
    } else {
        const unsigned v0 = sample(r, s), v1 = sample(r, s + 1), v2 = sample(r, s + 2);
        red = eight(v0);
        green = eight(v1);
        blue = eight(v2);
        alpha = colour == 6 ? eight(sample(r, s + 3)) : keyed && v0 == key[0] && v1 == key[1] && v2 == key[2] ? 0 : 255;
    }
    if (alpha != 255) {
        red = on_white(red, alpha);
        green = on_white(green, alpha);
        blue = on_white(blue, alpha);
    }
    /* The weights add up to 1000, so a grey of 127 gives 127000 and is ink, while 128 gives 128000
       and is paper. */
    return 299 * red + 587 * green + 114 * blue < 128000;
}

static int read_rows(void)
{
    const size_t bits = channels * depth;
    const size_t step = bits / 8 > 0 ? bits / 8 : 1;
    /* First column, first row, column step and row step of each interlace pass. */
    static const unsigned pass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    /* Needs a height of at least ROWS, which main has tested; the unsigned difference would wrap
       otherwise. */
    const unsigned first = height - ROWS;
    for (int p = 0; p < (interlaced ? 7 : 1); ++p) {
        const unsigned x0 = interlaced ? pass[p][0] : 0, y0 = interlaced ? pass[p][1] : 0;
        const unsigned dx = interlaced ? pass[p][2] : 1, dy = interlaced ? pass[p][3] : 1;
        if (x0 >= width || y0 >= height) {
            continue;
        }
        /* Pixels in a row of this pass, rounded up, then those of them inside the used columns. A
           width of 513 in the first pass gives w = 65 and used = 64. */
        const size_t w = (width - x0 + dx - 1) / dx;
        const size_t used = (COLUMNS - x0 + dx - 1) / dx < w ? (COLUMNS - x0 + dx - 1) / dx : w;
        const size_t used_bytes = (used * bits + 7) / 8;
        /* Each pass is filtered as a picture of its own, so its first row must see zeros above it,
           not the last row of the pass before. */
        memset(above, 0, used_bytes);
        for (unsigned y = y0; y < height; y += dy) {
            /* Rows above the used ones are unfiltered too, because the rows below them may be
               predicted from them. */
            if (!inflate_bytes(current, 1 + (w * bits + 7) / 8) || !unfilter(current, used_bytes, step)) {
                return 0;
            }
            if (y >= first) {
                for (size_t i = 0; i < used; ++i) {
                    ink[y - first][x0 + i * dx] = ink_of(current + 1, i);
                }
            }
        }
    }
    /* The stream's end, where zlib checks its Adler-32. */
    unsigned char more;
    /* One spare byte of output lets zlib run on to its trailer. If that byte is filled before the
       stream ends, there is more data than the rows account for, and the run fails. Z_BUF_ERROR
       only means no progress was possible, so the loop goes on to feed more. */
    while (!stream_ended) {
        z.next_out = &more;
        z.avail_out = 1;
        if (z.avail_in == 0 && !feed()) {
            return 0;
        }
        const int status = inflate(&z, Z_NO_FLUSH);
        stream_ended = status == Z_STREAM_END;
        if (!stream_ended && ((status != Z_OK && status != Z_BUF_ERROR) || z.avail_out == 0)) {
            return 0;
        }
    }
    return 1;
}

/* The leftmost of the eight pixels lands in the highest bit. */
static unsigned char byte_of(unsigned y, unsigned x)
{
    unsigned b = 0;
    for (unsigned i = 0; i < 8; ++i) {
        b = b << 1 | ink[y][x + i];
    }
    return (unsigned char)b;
}

/* Each band of 32 rows holds eight 64-pixel cells of 256 bytes, the left 32 columns in the first
   128 bytes and the right 32 in the second. Row 33 of cell 1 has b = 1 and t = 1, so its halves go
   to offsets 2308 and 2436. The last 32 rows give eight 32-pixel icons of 128 bytes, from the left
   256 columns only. */
static void pack(void)
{
    for (unsigned y = 0; y < 512; ++y) {
        const unsigned b = y / 32, t = y % 32;
        for (unsigned i = 0; i < 8; ++i) {
            unsigned char* cell = system_icons + 256 * (8 * b + i) + 4 * t;
            for (unsigned k = 0; k < 4; ++k) {
                cell[k] = byte_of(y, 64 * i + 8 * k);
                cell[128 + k] = byte_of(y, 64 * i + 32 + 8 * k);
            }
        }
    }
    for (unsigned t = 0; t < 32; ++t) {
        for (unsigned i = 0; i < 8; ++i) {
            for (unsigned k = 0; k < 4; ++k) {
                boot_icons[128 * i + 4 * t + k] = byte_of(512 + t, 32 * i + 8 * k);
            }
        }
    }
}

/* Returns 1 on success, unlike main's status. The name must be a bare file name, as a dot is put
   before it; the temporary file then shares its folder, and the rename replaces the old file in
   one step. The data is flushed before the rename so that the new name does not reach the device
   ahead of its contents. */
static int write_safely(const char* name, const unsigned char* bytes, size_t size)
{
    char temporary[4096];
    snprintf(temporary, sizeof temporary, ".%s.XXXXXX", name);
    const int file = mkstemp(temporary);
    if (file < 0) {
        return 0;
    }
    const int whole = write(file, bytes, size) == (ssize_t)size && fdatasync(file) == 0;
    if (close(file) != 0 || !whole || rename(temporary, name) != 0) {
        unlink(temporary);
        return 0;
    }
    return 1;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        return 1;
    }
    input = fopen(argv[1], "rb");
    unsigned char header[768];
    if (input == NULL || setvbuf(input, stream_buffer, _IOFBF, sizeof stream_buffer) != 0 || !fill(8)) {
        return 1;
    }
    at = 8;
    unsigned long type;
    if (!head(&type) || type != TYPE('I', 'H', 'D', 'R') || !data(header, 13)) {
        return 1;
    }
    width = (unsigned)be32(header);
    height = (unsigned)be32(header + 4);
    depth = header[8];
    colour = header[9];
    interlaced = header[12];
    channels = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
    /* ink is filled and read over its full size, and read_rows subtracts ROWS from the height, so
       a smaller picture is refused here. */
    if (width < COLUMNS || height < ROWS) {
        return 1;
    }
    for (;;) {
        if (!head(&type)) {
            return 1;
        }
        if (type == TYPE('I', 'D', 'A', 'T')) {
            /* Leaves the first IDAT chunk's data unread, with chunk_left and crc set as feed
               expects them. */
            break;
        }
        /* Saved first, because data counts chunk_left down to 0. */
        const unsigned long length = chunk_left;
        if (!data(header, sizeof header)) {
            return 1;
        }
        if (type == TYPE('P', 'L', 'T', 'E')) {
            for (unsigned long i = 0; i < length / 3; ++i) {
                memcpy(palette[i], header + 3 * i, 3);
                /* Opaque until tRNS says otherwise; that chunk may list fewer entries than the
                   palette has. */
                palette[i][3] = 255;
            }
        } else if (type == TYPE('t', 'R', 'N', 'S')) {
            for (unsigned long i = 0; colour == 3 && i < length; ++i) {
                palette[i][3] = header[i];
            }
            for (unsigned long i = 0; colour != 3 && i < length / 2 && i < 3; ++i) {
                key[i] = (unsigned)(header[2 * i] << 8 | header[2 * i + 1]);
            }
            keyed = colour != 3;
        }
    }
    /* zlib's header is checked by zlib. */
    if (inflateInit(&z) != Z_OK || !read_rows()) {
        return 1;
    }
    /* The rest of the IDAT chunk, then every chunk to IEND. */
    if (!data(header, 0)) {
        return 1;
    }
    for (;;) {
        if (!head(&type) || !data(header, sizeof header)) {
            return 1;
        }
        if (type == TYPE('I', 'E', 'N', 'D')) {
            break;
        }
    }
    inflateEnd(&z);
    fclose(input);
    pack();
    if (!write_safely("qel_sys2.icn", system_icons, sizeof system_icons) ||
        !write_safely("qel_sys5.ic2", boot_icons, sizeof boot_icons)) {
        return 1;
    }
    /* A rename changes the folder, not the file, so the new names are durable only once the folder
       itself is flushed. */
    const int folder = open(".", O_RDONLY | O_DIRECTORY);
    if (folder < 0 || fsync(folder) != 0) {
        return 1;
    }
    close(folder);
    return 0;
}
