// Draws Sumtrail's two icons into .ico files: 48, 32 and 16 pixels in 32-bit colour and 32 pixels in 256 colours.
//
// Icon 500: small plus, minus, times and division signs in many colours, scattered on black.
// Icon 502: a yellow hourglass between crossing green diagonals, in a green square frame, on black.
// Icon 510, the class report's: a white page of coloured bars, like a small chart, on black.
// Usage: draw_icons OUTPUT_FOLDER   (writes icon500.ico, icon502.ico and icon510.ico)

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct colour {
    // Plain RGB. Equality is what builds the 256-colour palette and looks up each pixel's index in
    // it.
    uint8_t r, g, b;
    bool operator==(const colour& o) const { return r == o.r && g == o.g && b == o.b; }
};

const colour black{0, 0, 0};
const colour red{235, 40, 40};
const colour orange{255, 150, 20};
const colour yellow{255, 225, 30};
const colour green{40, 200, 60};
const colour cyan{30, 210, 230};
const colour blue{60, 110, 255};
const colour magenta{230, 60, 220};
const colour white{240, 240, 240};
const colour frame_green{20, 170, 50};

// A square image, stored row by row from the top row, that starts all black.
struct canvas {
    int size;
    std::vector<colour> pixels;
    explicit canvas(int s) : size(s), pixels(static_cast<size_t>(s * s), black) {}
    void put(int x, int y, colour c)
    {
        // Points outside the square are dropped silently, so shapes may run past the edges.
        if (x >= 0 && y >= 0 && x < size && y < size)
            pixels[static_cast<size_t>(y * size + x)] = c;
    }
    // Covers columns x to x+w-1 and rows y to y+h-1, clipped by put.
    void fill(int x, int y, int w, int h, colour c)
    {
        for (int j = y; j < y + h; j++)
            for (int i = x; i < x + w; i++)
                put(i, j, c);
    }
};

enum class sign { plus, minus, times, divide };

// One sign in a square cell of side s at (x, y), strokes t pixels thick.
void draw_sign(canvas& cv, sign kind, int x, int y, int s, int t, colour c)
{
    // Centres a stroke t thick across the cell: s = 9 and t = 3 give mid = 3, so rows 3 to 5 of 0
    // to 8.
    int mid = (s - t) / 2;
    switch (kind) {
    case sign::plus:
        cv.fill(x, y + mid, s, t, c);
        cv.fill(x + mid, y, t, s, c);
        break;
    case sign::minus:
        cv.fill(x, y + mid, s, t, c);
        break;
    case sign::times:
        for (int i = 0; i < s; i++)
            for (int k = 0; k < t; k++) {
                // Widens each diagonal sideways: t = 2 gives offsets -1 and 0, and t = 1 gives 0
                // only.
                int off = k - t / 2;
                cv.put(x + i + off, y + i, c);
                cv.put(x + s - 1 - i + off, y + i, c);
            }
        break;
    case sign::divide: {
        // The bar, with a dot above and below it, each a clear pixel away from the bar.
        cv.fill(x, y + mid, s, t, c);
        int dot = t, gap = 1;
        // With s = 9, t = 2 at y = 1: the bar is on rows 4 and 5, the top dot on rows 1 and 2, and
        // the bottom dot on rows 7 and 8. Rows 3 and 6 stay clear, and both dots start at column x
        // + 3.
        cv.fill(x + (s - dot) / 2, y + mid - gap - dot, dot, dot, c);
        cv.fill(x + (s - dot) / 2, y + mid + t + gap, dot, dot, c);
        break;
    }
    }
}

struct placed_sign {
    sign kind;
    int x, y, s, t;
    colour c;
};

canvas draw_signs(int size)
{
    canvas cv(size);
    std::vector<placed_sign> signs;
    // There are hand-placed layouts for 16 and 32 pixels. Any other size uses the 48-pixel layout.
    if (size == 16) {
        signs = {{sign::plus, 1, 1, 6, 2, red},     {sign::times, 9, 2, 5, 1, cyan},
                 {sign::minus, 2, 9, 5, 2, green},  {sign::divide, 8, 8, 7, 1, yellow}};
    } else if (size == 32) {
        signs = {{sign::plus, 2, 2, 9, 3, red},        {sign::divide, 13, 1, 9, 2, yellow},
                 {sign::times, 24, 4, 7, 2, cyan},     {sign::minus, 3, 15, 8, 3, green},
                 {sign::times, 13, 13, 7, 2, magenta}, {sign::plus, 23, 15, 7, 2, orange},
                 {sign::divide, 2, 23, 9, 2, blue},    {sign::minus, 14, 26, 7, 2, white},
                 {sign::plus, 23, 24, 8, 2, green}};
    } else {
        signs = {{sign::plus, 3, 3, 12, 4, red},       {sign::divide, 19, 2, 11, 3, yellow},
                 {sign::times, 35, 5, 10, 3, cyan},    {sign::minus, 4, 21, 11, 3, green},
                 {sign::times, 19, 19, 10, 3, magenta}, {sign::plus, 34, 21, 11, 3, orange},
                 {sign::divide, 3, 34, 12, 3, blue},   {sign::minus, 20, 38, 10, 3, white},
                 {sign::plus, 34, 35, 11, 3, green},   {sign::plus, 27, 29, 5, 1, cyan},     {sign::times, 41, 16, 5, 1, yellow}};
    }
    // Signs are drawn in list order, so a later sign covers an earlier one where they overlap.
    for (const placed_sign& p : signs)
        draw_sign(cv, p.kind, p.x, p.y, p.s, p.t, p.c);
    return cv;
}

canvas draw_hourglass(int size)
{
    canvas cv(size);
    int border = size >= 32 ? 2 : 1;
    int last = size - 1;
    // The hourglass fills the upper and lower wedges of the X, a little inside the diagonals.
    int inset = size / 8;
    int margin = border + (size >= 32 ? 2 : 1);
    // At size 32: border 2, inset 4, margin 4, so rows 4 to 27. On row 4 the glass is columns 8 to
    // 23. On rows 15 and 16, half is 0 and right falls below left, so the waist shrinks to the
    // single column 16.
    for (int y = margin; y <= last - margin; y++) {
        int from_centre = y < size / 2 ? size / 2 - 1 - y : y - size / 2;
        int half = from_centre - (size >= 32 ? 2 : 1);
        if (half < 0)
            half = 0;
        int left = size / 2 - 1 - half + inset / 2;
        int right = size / 2 + half - inset / 2;
        if (right < left)
            left = right = size / 2 - (size % 2 == 0 ? 0 : 0);
        for (int x = left; x <= right; x++)
            cv.put(x, y, yellow);
    }
    // Caps across the top and bottom of the glass.
    int cap = size >= 32 ? 2 : 1;
    // At size 32 the caps span columns 6 to 25, on rows 4 and 5 and rows 26 and 27.
    cv.fill(margin + inset / 2, margin, size - 2 * (margin + inset / 2), cap, yellow);
    cv.fill(margin + inset / 2, last - margin - cap + 1, size - 2 * (margin + inset / 2), cap, yellow);
    // The crossing diagonals and the square frame.
    int thick = size >= 48 ? 2 : 1;
    // The diagonals are drawn after the glass, and the frame after them, so green lies over yellow
    // where they cross.
    for (int i = 0; i < size; i++)
        for (int k = 0; k < thick; k++) {
            cv.put(i + k, i, frame_green);
            cv.put(last - i - k, i, frame_green);
        }
    cv.fill(0, 0, size, border, frame_green);
    cv.fill(0, size - border, size, border, frame_green);
    cv.fill(0, 0, border, size, frame_green);
    cv.fill(size - border, 0, border, size, frame_green);
    return cv;
}

canvas draw_report(int size)
{
    canvas cv(size);
    // At size 32 the page covers columns 6 to 25 and rows 2 to 29.
    int left = size * 3 / 16, top = size / 16, width = size * 10 / 16, height = size * 14 / 16;
    cv.fill(left, top, width, height, white);
    // The top right corner folded over.
    int fold = size / 5;
    for (int j = 0; j < fold; j++)
        for (int i = 0; i < fold; i++) {
            int x = left + width - fold + i, y = top + j;
            // Within the corner square, cells right of its diagonal go back to black and the rest
            // turn grey, so the corner looks cut and folded down. At size 32 the square is columns
            // 20 to 25, rows 2 to 7.
            cv.put(x, y, i > j ? black : colour{170, 170, 170});
        }
    int thick = size >= 32 ? size / 16 : 1;
    int inset = size / 8;
    // At size 32: thick 2, inset 4 and room 14. The blue bar sits on row 7 and is 7 long. The
    // green, orange and red bars start on rows 12, 17 and 23, are 14, 9 and 4 long, and are 3
    // thick.
    int room = width - 2 * inset + size / 16;
    cv.fill(left + inset, top + height * 3 / 16, room / 2, thick, blue);
    const struct {
        int at, length;
        colour c;
    } bars[] = {{6, 9, green}, {9, 6, orange}, {12, 3, red}};
    for (const auto& b : bars)
        cv.fill(left + inset, top + height * b.at / 16, room * b.length / 9, thick + (size >= 32 ? 1 : 0), b.c);
    return cv;
}

void put16(std::vector<uint8_t>& out, uint32_t v)
{
    // Little-endian, low byte first. Only the low 16 bits of v are kept.
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// One icon image in the .ico format: BITMAPINFOHEADER, palette, colour rows bottom-up, AND mask.
std::vector<uint8_t> encode_image(const canvas& cv, int bits)
{
    std::vector<uint8_t> out;
    int n = cv.size;
    std::vector<colour> palette;
    // The palette is built in first-seen order by a linear search.
    if (bits == 8) {
        for (const colour& c : cv.pixels) {
            bool known = false;
            for (const colour& p : palette)
                known = known || p == c;
            if (!known)
                palette.push_back(c);
        }
        if (palette.size() > 256) {
            std::fprintf(stderr, "draw_icons: too many colours for 256\n");
            std::exit(1);
        }
        // The unused entries are padded with black. Lookups stop at the first match, so these
        // copies are never chosen.
        palette.resize(256, black);
    }
    put32(out, 40);
    put32(out, static_cast<uint32_t>(n));
    // The height is doubled because the image holds the colour rows and then the AND mask.
    put32(out, static_cast<uint32_t>(2 * n));
    put16(out, 1);
    put16(out, static_cast<uint32_t>(bits));
    put32(out, 0);
    // Rows are rounded up to 4 bytes: 16 pixels at 8 bits give 16 bytes, and 32 pixels at 32 bits
    // give 128. The mask needs 1 bit a pixel, so 48 pixels give 8 bytes.
    int row_bytes = ((n * bits + 31) / 32) * 4;
    int mask_row_bytes = ((n + 31) / 32) * 4;
    // For example, 48 pixels at 32 bits: (192 + 8) × 48 = 9600 bytes.
    put32(out, static_cast<uint32_t>((row_bytes + mask_row_bytes) * n));
    put32(out, 0);
    put32(out, 0);
    put32(out, bits == 8 ? 256 : 0);
    put32(out, 0);
    // Entries are blue, green, red and a zero byte. A 32-bit image has no palette, so nothing is
    // written.
    for (const colour& p : palette) {
        out.push_back(p.b);
        out.push_back(p.g);
        out.push_back(p.r);
        out.push_back(0);
    }
    // Rows go bottom-up, as the bitmap format requires, while the canvas keeps its top row first.
    for (int y = n - 1; y >= 0; y--) {
        size_t start = out.size();
        for (int x = 0; x < n; x++) {
            const colour& c = cv.pixels[static_cast<size_t>(y * n + x)];
            if (bits == 32) {
                out.push_back(c.b);
                out.push_back(c.g);
                out.push_back(c.r);
                // Alpha 255 makes each pixel fully opaque.
                out.push_back(255);
            } else {
                uint8_t index = 0;
                // This always stops, because the palette was built from these same pixels.
                while (!(palette[index] == c))
                    index++;
                out.push_back(index);
            }
        }
        while (out.size() - start < static_cast<size_t>(row_bytes))
            out.push_back(0);
    }
    // Every pixel is opaque: the AND mask is all zeros.
    out.insert(out.end(), static_cast<size_t>(mask_row_bytes * n), 0);
    return out;
}

bool write_icon(const std::string& path, canvas (*draw)(int))
{
    struct image {
        int size, bits;
        std::vector<uint8_t> data;
    };
    // Each entry is size and bits per pixel. The canvas is drawn afresh for every entry.
    std::vector<image> images = {{48, 32, {}}, {32, 32, {}}, {16, 32, {}}, {32, 8, {}}};
    for (image& im : images)
        im.data = encode_image(draw(im.size), im.bits);
    std::vector<uint8_t> out;
    put16(out, 0);
    // The directory header: reserved 0, type 1 for an icon, then the image count.
    put16(out, 1);
    put16(out, static_cast<uint32_t>(images.size()));
    // The header and the four 16-byte entries take 6 + 64 = 70 bytes, so the first image starts at
    // offset 70.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (const image& im : images) {
        // Width and height fit in a byte for 48, 32 and 16.
        out.push_back(static_cast<uint8_t>(im.size));
        out.push_back(static_cast<uint8_t>(im.size));
        out.push_back(0); // 256 colours and more are written as 0
        out.push_back(0);
        put16(out, 1);
        put16(out, static_cast<uint32_t>(im.bits));
        put32(out, static_cast<uint32_t>(im.data.size()));
        put32(out, offset);
        offset += static_cast<uint32_t>(im.data.size());
    }
    // The images follow in the same order as their entries, which keeps the offsets right.
    for (const image& im : images)
        out.insert(out.end(), im.data.begin(), im.data.end());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // The file is closed even after a short write. A failure on closing also counts as failure,
    // since buffered data is written then.
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_icons OUTPUT_FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    // The icons are written one after another. The first failure stops the rest, which are then
    // left unwritten.
    if (!write_icon(folder + "/icon500.ico", draw_signs) || !write_icon(folder + "/icon502.ico", draw_hourglass) ||
        !write_icon(folder + "/icon510.ico", draw_report)) {
        std::fprintf(stderr, "draw_icons: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
