// Reference pictures of a text card at zooms 1 and 2 in the pinned face
// (Vera.ttf): sizes, the three alignments, vertical centring, kerning,
// UTF-8 text and a clipped line. FreeType's anti-aliasing may differ a
// little between versions, hence the tolerance.
#include "gui/graphics/text/AM_FontSettings.h"
#include "gui/graphics/text/AM_TextEngine.h"

#include "GoldenImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TextCardGolden_test {

namespace {

// The card is laid out in these GUI units; Card multiplies them by the zoom, so at zoom 2 the
// pixel buffer is 600 by 300.
constexpr int kCardWidth = 300;
constexpr int kCardHeight = 150;
// kTolerance and kMaxOffPixels are handed unchanged to every compareWithGolden call below.
constexpr int kTolerance = 40;
constexpr int kMaxOffPixels = 60;

struct Card {
    // The int() casts truncate, which loses nothing for the zooms 1 and 2 used here.
    explicit Card(float z) : zoom(z), width(int(kCardWidth * z)), height(int(kCardHeight * z))
    {
        // Four bytes per pixel; each pixel is filled in blue, green, red, alpha order with alpha
        // 255, so the background is opaque before any text is drawn.
        pixels.resize(size_t(width) * height * 4);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = 0x2e;     // blue
            pixels[i + 1] = 0x28; // green
            pixels[i + 2] = 0x24; // red
            pixels[i + 3] = 255;
        }
        // rows points into pixels' storage with a stride of width * 4 bytes, so pixels must not be
        // resized after this line.
        rows.attach(pixels.data(), unsigned(width), unsigned(height), width * 4);
    }

    // One line in a box of GUI units, as a context places it.
    void text(const char* line, float size, float x, float y, float w, float h, int align,
              bool centred, agg::rgba8 colour, agg::rect_i clip)
    {
        // The size is set in the shared AM_FontSettings before measuring, so textWidth measures at
        // the size that is then drawn.
        AM_FontSettings::setSize(size);
        const float textWidth = engine.textWidth(line, style);
        double penX = 0;
        double penY = 0;
        // penStart works wholly in GUI units and writes the pen position into penX and penY; only
        // drawLine gets the position and size multiplied by the zoom, so layout is identical at
        // both zooms.
        AM_TextEngine::penStart(x, y, w, h, size, textWidth, align, centred, penX, penY);
        engine.drawLine(rows, clip, colour, line, penX * zoom, penY * zoom, size * zoom, style);
    }
    // agg::rect_i takes inclusive corners, hence the - 1.
    agg::rect_i whole() const { return agg::rect_i(0, 0, width - 1, height - 1); }

    float zoom;
    int width;
    int height;
    std::vector<uint8_t> pixels;
    agg::rendering_buffer rows;
    AM_TextEngine engine;
    AM_TextStyle style;
};

TEST(TextCardGolden, CardAtZoomsOneAndTwo)
{
    const std::string font = KK_VERA_TTF;
    for (const float zoom : {1.0f, 2.0f}) {
        AM_FontSettings::reset();
        // The folder is the font path up to and including its last '/'.
        AM_FontSettings::setFolder(font.substr(0, font.rfind('/') + 1).c_str());
        Card card(zoom);
        card.style.gamma = 0.67f;
        const agg::rgba8 light(0xe8, 0xe0, 0xd0, 255);
        const agg::rgba8 amber(0xf0, 0xa0, 0x30, 255);
        // align 0, 1 and 2 give left, centred and right alignment, as the three lines below show.
        card.text("KestanK4  Filter Cutoff 1234.5 Hz", 11, 8, 4, 284, 16, 0, false, light,
                  card.whole());
        card.text("Left", 9, 8, 26, 90, 14, 0, false, amber, card.whole());
        card.text("Centre", 9, 104, 26, 90, 14, 1, false, amber, card.whole());
        card.text("Right", 9, 200, 26, 90, 14, 2, false, amber, card.whole());
        card.text("Centred vertically", 10, 8, 44, 284, 30, 1, true, light, card.whole());
        card.text("AVATAR Tow Wave", 16, 8, 78, 284, 20, 0, false, light, card.whole());
        card.text("L\xc3\xa9g\xc3\xa8re \xe2\x82\xac 12 dB/oct", 12, 8, 102, 284, 16, 0, false,
                  light, card.whole());
        // The clip is in pixels, so it is scaled here, whereas the text box is scaled inside
        // text(); its right edge is at 120 units.
        const agg::rect_i clip(int(8 * zoom), int(124 * zoom), int(120 * zoom), int(146 * zoom));
        card.text("Clipped at 120 units, never beyond", 12, 8, 126, 284, 16, 0, false, amber, clip);
        // This gives the golden names text_card_z1 and text_card_z2.
        const std::string name = "text_card_z" + std::to_string(int(zoom));
        // An empty string is expected, so any text the comparison returns is shown as the failure.
        EXPECT_EQ(testsupport::compareWithGolden(name, card.pixels.data(), card.width, card.height,
                                                 card.width * 4, kTolerance, kMaxOffPixels),
                  "");
    }
    // Reset again so later tests do not inherit this test's folder and size.
    AM_FontSettings::reset();
}

} // namespace

} // namespace TextCardGolden_test
