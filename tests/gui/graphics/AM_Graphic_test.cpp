/*
 * Tests image graphics end to end: base shapes, PNG-named graphics, AGG-backed graphics that
 * decode files, multi-frame strips, and redraws that must not allocate. The fixture resets the
 * graphic name counter and the shared image cache before each test and the cache again after. It
 * writes gradient PNGs into a temporary folder and captures trace output. AGG graphics load
 * through the cache, which gives one pixel map to every graphic loaded from the same path string,
 * counts references, refuses images past its decoded-byte budget and drops a record when its last
 * user is destroyed. Drawing goes to headless canvases whose pixels are inspected or compared with
 * reference images.
 */
#include "gui/graphics/AM_AGG_Graphic.h"
#include "gui/graphics/AM_GuiMessages.h"
#include "gui/graphics/image/AM_ImageCache.h"

#include "GraphicFixtures.h"
#include "GuiTestKit.h"
#include "TempDir.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

class Graphics : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The counter is reset so unnamed shapes start at "Shape 0".
        AM_Graphic::resetCounter();
        // The cache is static, so records, references and bytes from an earlier test would
        // otherwise leak into this one.
        AM_ImageCache::reset();
    }
    void TearDown() override { AM_ImageCache::reset(); }

    // An image file of side x side pixels: a gradient, opaque or with a
    // transparent corner.
    std::string imageFile(const std::string& name, int side, bool transparentCorner = false)
    {
        // Pixels are stored as four bytes, blue, green, red, alpha, with rows side * 4 bytes
        // apart.
        std::vector<uint8_t> bgra(size_t(side) * side * 4);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                uint8_t* p = &bgra[(size_t(y) * side + x) * 4];
                // Blue ramps across x and green down y while red stays 90; with side 40, x = 20
                // gives blue 127.
                p[0] = uint8_t(255 * x / side);
                p[1] = uint8_t(255 * y / side);
                p[2] = 90;
                // With transparentCorner, the top-left quarter-by-quarter square is fully
                // transparent, for side 40 the pixels with x and y below 10.
                p[3] = transparentCorner && x < side / 4 && y < side / 4 ? 0 : 255;
            }
        const std::string path = dir.file(name);
        EXPECT_TRUE(testsupport::writePng(path, bgra.data(), side, side, side * 4));
        return path;
    }

    GraphicServices services;
    testsupport::TempDir dir;
    testsupport::TraceCapture trace;
};

TEST_F(Graphics, NamesFromCounterAndFileName)
{
    AM_Graphic plain(&services, 0);
    EXPECT_STREQ(plain.getName(), "Shape 0");
    EXPECT_EQ(plain.getFlags() & kGuiGraphicBit, kGuiGraphicBit);
    EXPECT_EQ(plain.getWidth(), 256.0f);
    EXPECT_TRUE(plain.isScalable());
    EXPECT_STREQ(plain.getTypeName(), "no type");

    struct Case {
        const char* fileName;
        const char* pngName;
        const char* aggName;
    };
    // For each file name the table gives the expected name from each constructor. The PNG graphic
    // keeps short names whole, drops ".png" from knob_big.png, and falls back to "png" plus the
    // counter for the long name. The AGG graphic drops the extension, gives an empty name when
    // there is no dot, and cuts long names to 30 characters.
    for (const Case c : {Case{"knob_big.png", "knob_big", "knob_big"}, Case{"a.png", "a.png", "a"},
                         Case{"abcd", "abcd", ""},
                         Case{"a_very_long_file_name_of_a_strip.png", "png %d",
                              "a_very_long_file_name_of_a_str"}}) {
        AM_PngGraphic png(&services, c.fileName, 0);
        std::string expected = c.pngName;
        if (expected == "png %d")
            expected = "png " + std::to_string(AM_Graphic::nextCounterValue());
        EXPECT_EQ(png.getName(), expected);
        EXPECT_EQ(png.getKind(), uint32_t(AM_Graphic::kPng));
        AM_AGG_Graphic agg(&services, "/x", c.fileName, 0);
        EXPECT_STREQ(agg.getName(), c.aggName);
    }
}

TEST_F(Graphics, PropertiesAndScriptLines)
{
    AM_PngGraphic png(&services, "knob_big.png", 3);
    png.setPathIndex(2);
    // Zero, negative and infinite sizes are ignored and leave 256; 64.5 is accepted.
    png.setProperty("width", 0, "0");
    png.setProperty("height", 0, "-4");
    EXPECT_EQ(png.getWidth(), 256.0f);
    EXPECT_EQ(png.getHeight(), 256.0f);
    png.setProperty("width", 0, "64.5");
    png.setProperty("height", 0, "inf");
    png.setProperty("scalable", 0, "Yes");
    EXPECT_EQ(png.getWidth(), 64.5f);
    EXPECT_EQ(png.getHeight(), 256.0f);
    EXPECT_FALSE(png.isScalable());

    std::string script;
    png.receiveMessage(nullptr, kGuiMsgSaveObjects, 0, &script);
    EXPECT_EQ(script, ""); // never used
    // After a load the save message writes the GRAPHIC line and every property, with sizes shown
    // to two decimals.
    png.load(0);
    png.receiveMessage(nullptr, kGuiMsgSaveObjects, 0, &script);
    EXPECT_EQ(script,
              "\n\nGRAPHIC name='knob_big' path='2' type='png'"
              "\nGR_PROPERTY graphic='knob_big' name='width' id='0' value='64.50'"
              "\nGR_PROPERTY graphic='knob_big' name='height' id='0' value='256.00'"
              "\nGR_PROPERTY graphic='knob_big' name='scalable' id='0' value='no'"
              "\nGR_PROPERTY graphic='knob_big' name='filename' id='0' value='knob_big.png'");
    script.clear();
    // These marks make the graphic unsaveable, so nothing is written.
    png.setMarks(true, true, false);
    png.receiveMessage(nullptr, kGuiMsgSaveObjects, 0, &script);
    EXPECT_EQ(script, "");
    png.writeScript(nullptr);
}

TEST_F(Graphics, FindByNameAndKeyAndByFileName)
{
    auto* head = new AM_PngGraphic(&services, "knob.png", 0);
    head->appendSibling(new AM_PngGraphic(&services, "knob.png", 1));
    head->appendSibling(new AM_Graphic(&services, 0));
    head->appendSibling(new AM_PngGraphic(&services, "slider.png", 0));
    // find matches on both file name and key, so key 2 finds nothing.
    EXPECT_EQ(head->find("knob.png", 1), head->getNext());
    EXPECT_EQ(head->find("knob.png", 0), head);
    EXPECT_EQ(head->find("knob.png", 2), nullptr);
    EXPECT_EQ(head->findByFileName("slider.png"), head->getNext()->getNext()->getNext());
    EXPECT_EQ(head->findByFileName("nothing.png"), nullptr);
    delete head;
}

TEST_F(Graphics, TwoGraphicsShareOneDecodeUntilTheLastIsGone)
{
    const std::string path = imageFile("knob.png", 40, true);
    auto first = std::make_unique<AM_AGG_Graphic>(&services, path.c_str(), "knob.png", 0);
    auto second = std::make_unique<AM_AGG_Graphic>(&services, path.c_str(), "knob.png", 0);
    first->load(0);
    second->load(0);
    ASSERT_NE(first->getPixelMap(), nullptr);
    // Both graphics loaded the same path and get the very same pixel map, with two references
    // counted.
    EXPECT_EQ(first->getPixelMap(), second->getPixelMap());
    EXPECT_EQ(AM_ImageCache::referenceCount(first->getPixelMap()), 2);
    EXPECT_EQ(first->getWidth(), 40.0f);
    EXPECT_TRUE(first->hasAlpha());
    // A second load of the same graphic takes no second reference.
    first->load(0);
    EXPECT_EQ(AM_ImageCache::referenceCount(first->getPixelMap()), 2);
    // The use count is 2 even though the cache still holds only two references.
    EXPECT_EQ(first->getUseCount(), 2u);

    // The same file under another path is decoded again.
    AM_AGG_Graphic other(&services, (dir.path() + "//knob.png").c_str(), "knob.png", 0);
    other.load(0);
    EXPECT_NE(other.getPixelMap(), first->getPixelMap());
    // The doubled slash makes a different path string, so a second record is decoded.
    EXPECT_EQ(AM_ImageCache::recordCount(), 2u);

    // Destroying a user drops its reference; when the last one goes the record is removed, leaving
    // only other's.
    second.reset();
    EXPECT_EQ(AM_ImageCache::referenceCount(first->getPixelMap()), 1);
    first.reset();
    EXPECT_EQ(AM_ImageCache::recordCount(), 1u);
}

TEST_F(Graphics, OpaqueImagesAndTheEditModeOverride)
{
    const std::string path = imageFile("panel.png", 16);
    AM_AGG_Graphic run(&services, path.c_str(), "panel.png", 0);
    run.load(0);
    EXPECT_FALSE(run.hasAlpha());
    EXPECT_EQ(trace.text(), "");

    // In edit mode an opaque image is treated as having alpha, and the trace names the file.
    services.editMode = true;
    AM_AGG_Graphic edit(&services, path.c_str(), "panel.png", 0);
    edit.load(0);
    EXPECT_TRUE(edit.hasAlpha());
    EXPECT_TRUE(trace.contains("overriding Alpha - panel.png\n"));

    // At 1:1 and half a unit off the grid, the opaque image is copied to
    // whole pixels; with the override it is filtered and blended.
    const std::string bigPath = imageFile("big.png", 128);
    AM_AGG_Graphic copied(&services, bigPath.c_str(), "big.png", 0);
    services.editMode = false;
    copied.load(0);
    services.editMode = true;
    AM_AGG_Graphic filtered(&services, bigPath.c_str(), "big.png", 0);
    filtered.load(0);
    const AM_Rect r{0.5f, 0.5f, 128, 128};
    testsupport::HeadlessCanvas a(140, 140, 1.0f);
    testsupport::HeadlessCanvas b(140, 140, 1.0f);
    a.begin();
    b.begin();
    copied.draw(&a.context(), &r, 0);
    filtered.draw(&b.context(), &r, 0);
    // The first pixel unblended: red 90, corrected for the screen gamma.
    EXPECT_EQ(a.pixel(0, 0), 0xFF6A0000u);
    EXPECT_NE(b.pixel(0, 0), a.pixel(0, 0));
    EXPECT_NE(b.pixel(0, 0) & 0xFF, 0u); // blended toward the white below
}

TEST_F(Graphics, UnreadableFilesKeepTheirSizeAndAreNotRetried)
{
    // A file that cannot be opened is tried once, keeps the width set by hand, and adds no cache
    // record.
    AM_AGG_Graphic missing(&services, dir.file("missing.png").c_str(), "missing.png", 0);
    missing.setWidth(30);
    missing.load(0);
    missing.load(0);
    EXPECT_EQ(trace.count("Can't open '" + dir.file("missing.png") + "'"), 1);
    EXPECT_EQ(missing.getPixelMap(), nullptr);
    EXPECT_EQ(missing.getWidth(), 30.0f);
    EXPECT_EQ(AM_ImageCache::recordCount(), 0u);

    // The PNG signature followed by junk gets past opening but fails to decode.
    dir.writeFile("broken.png", "\x89PNG\r\n\x1a\nbroken");
    AM_AGG_Graphic broken(&services, dir.file("broken.png").c_str(), "broken.png", 0);
    broken.load(0);
    EXPECT_TRUE(trace.contains("problem reading '" + dir.file("broken.png") + "'"));

    testsupport::HeadlessCanvas canvas(40, 40, 1.0f);
    canvas.begin();
    const AM_Rect r{0, 0, 40, 40};
    broken.draw(&canvas.context(), &r, 0);
    // The trace is cleared after the plain draw, so the count of 2 comes from drawRotated and
    // copyGraphic alone.
    trace.clear();
    broken.drawRotated(&canvas.context(), &r, 0, 30, 1);
    canvas.context().copyGraphic(&broken, &r);
    EXPECT_EQ(trace.count("Graphic is NULL"), 2);
    EXPECT_EQ(canvas.inkCount(), 0);
}

// A script naming many large images (each under the per-image cap, small
// on disk) gets them only up to the cache's budget of decoded bytes; the
// rest are refused with a trace line and their controls draw without them.
TEST_F(Graphics, ImagesPastTheCachesBudgetAreRefused)
{
    constexpr int kSide = 512; // 1 MiB decoded
    constexpr uint64_t kImageBytes = uint64_t(kSide) * kSide * 4;
    // Each 512 x 512 image decodes to 1 MiB and the budget is 3.5 MiB, so bomb0 to bomb2 load and
    // bomb3 to bomb5 are refused.
    AM_ImageCache::setBudgetBytes(3 * kImageBytes + kImageBytes / 2);
    std::vector<std::unique_ptr<AM_AGG_Graphic>> graphics;
    for (int i = 0; i < 6; ++i) {
        const std::string name = "bomb" + std::to_string(i) + ".png";
        const std::string path = imageFile(name, kSide);
        graphics.push_back(
            std::make_unique<AM_AGG_Graphic>(&services, path.c_str(), name.c_str(), 0));
        graphics.back()->setWidth(20);
        graphics.back()->load(0);
    }
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(graphics[i]->getPixelMap() != nullptr, i < 3) << i;
    EXPECT_EQ(AM_ImageCache::bytesInUse(), 3 * kImageBytes);
    EXPECT_EQ(trace.count("is not loaded: the images would take more than 3 MiB"), 3);
    EXPECT_TRUE(trace.contains("Image '" + dir.file("bomb3.png") + "' (512 x 512) is not loaded"));
    // A refused graphic keeps its own size and draws nothing.
    EXPECT_EQ(graphics[4]->getWidth(), 20.0f);
    testsupport::HeadlessCanvas canvas(40, 40, 1.0f);
    canvas.begin();
    const AM_Rect r{0, 0, 40, 40};
    graphics[4]->draw(&canvas.context(), &r, 0);
    EXPECT_EQ(canvas.inkCount(), 0);

    // A shared image costs the budget once; a released one gives its bytes back.
    AM_AGG_Graphic shared(&services, dir.file("bomb0.png").c_str(), "bomb0.png", 0);
    shared.load(0);
    EXPECT_NE(shared.getPixelMap(), nullptr);
    EXPECT_EQ(AM_ImageCache::bytesInUse(), 3 * kImageBytes);
    // Releasing bomb1's only user returns 1 MiB, so bomb5 now fits and the total is back at 3 MiB.
    graphics[1].reset();
    AM_AGG_Graphic later(&services, dir.file("bomb5.png").c_str(), "bomb5.png", 0);
    later.load(0);
    EXPECT_NE(later.getPixelMap(), nullptr);
    EXPECT_EQ(AM_ImageCache::bytesInUse(), 3 * kImageBytes);
}

// The same images drawn through the context at zooms 1 and 2: copies of an
// opaque image at 1:1, 2x and 2.5x, the filtered path for a small one, an
// image with alpha blended 1:1 and turned at half opacity.
TEST_F(Graphics, DrawPathsThroughTheContextAtZoomsOneAndTwo)
{
    const std::string big = imageFile("big.png", 128);
    const std::string small = imageFile("small.png", 64);
    const std::string alpha = imageFile("alpha.png", 128, true);
    AM_AGG_Graphic bigGraphic(&services, big.c_str(), "big.png", 0);
    AM_AGG_Graphic smallGraphic(&services, small.c_str(), "small.png", 0);
    AM_AGG_Graphic alphaGraphic(&services, alpha.c_str(), "alpha.png", 0);
    for (AM_AGG_Graphic* g : {&bigGraphic, &smallGraphic, &alphaGraphic})
        g->load(0);
    for (const float zoom : {1.0f, 2.0f}) {
        testsupport::HeadlessCanvas canvas(560, 300, zoom);
        canvas.begin();
        canvas.clear(0xd0d0d0ff);
        AM_AGG_Context& c = canvas.context();
        // At zoom z a rectangle 128 / z units wide covers 128 pixels, so the image is drawn 1:1.
        // r2 is 1:1 at zoom 1 and 2x at zoom 2, and r3 is 1.25x and 2.5x.
        const float oneToOne = 128 / zoom;
        const AM_Rect r1{10, 10, oneToOne, oneToOne};
        const AM_Rect r2{150, 10, 128, 128};
        const AM_Rect r3{290, 10, 160, 160};
        const AM_Rect r4{10, 160, 64, 64};
        const AM_Rect r5{100, 160, oneToOne, oneToOne};
        const AM_Rect r6{250, 160, 128, 128};
        bigGraphic.draw(&c, &r1, 0);
        bigGraphic.draw(&c, &r2, 0);
        bigGraphic.draw(&c, &r3, 0);
        smallGraphic.draw(&c, &r4, 0);
        alphaGraphic.draw(&c, &r5, 0);
        alphaGraphic.drawRotated(&c, &r6, 0, 30, 0.5f);
        // An empty string means the canvas matched the stored reference image for this zoom.
        EXPECT_EQ(canvas.compare("graphics_z" + std::to_string(int(zoom)), 1), "");
    }
}

} // namespace

#include "gui/graphics/AM_MultiFrameGraphic.h"

namespace {

TEST_F(Graphics, StripsFromFoldersOfFrames)
{
    dir.makeDir("Knob_rot270");
    // The frames are written out of order to check that the strip sorts them by name.
    for (const char* name : {"f02.png", "f01.png", "f03.png"})
        imageFile(std::string("Knob_rot270/") + name, 20, true);
    // The text file is not a frame, so only the three PNGs are counted.
    dir.writeFile("Knob_rot270/readme.txt", "frames");
    AM_MultiFrameGraphic strip(&services, 4);
    strip.setName("Knob_rot270");
    // The frames take their names without the extension and inherit the strip's key 4.
    EXPECT_EQ(strip.addFramesFromFolder((dir.file("Knob_rot270") + "/").c_str()), 3u);
    EXPECT_EQ(strip.getFrameCount(), 3u);
    EXPECT_STREQ(strip.getFrame(0)->getName(), "f01");
    EXPECT_STREQ(strip.getFrame(2)->getName(), "f03");
    EXPECT_EQ(strip.getFrame(1)->getKey(), 4u);
    strip.load(0); // loads every frame
    EXPECT_EQ(AM_ImageCache::recordCount(), 3u);
    EXPECT_EQ(strip.getWidth(), 20.0f); // the frames' size, known once loaded
    // A folder that does not exist adds no frames.
    EXPECT_EQ(strip.addFramesFromFolder(dir.file("missing/").c_str()), 0u);
}

} // namespace

#include "AllocationCounter.h"
#include "gui/graphics/text/AM_FontSettings.h"

namespace AM_Graphic_test {

namespace {

TEST_F(Graphics, SteadyRedrawOfImagesAndTextAllocatesNothing)
{
    const std::string font = KK_VERA_TTF;
    AM_FontSettings::reset();
    // The folder is KK_VERA_TTF up to and including its last slash.
    AM_FontSettings::setFolder(font.substr(0, font.rfind('/') + 1).c_str());
    const std::string path = imageFile("alpha.png", 128, true);
    AM_AGG_Graphic graphic(&services, path.c_str(), "alpha.png", 0);
    graphic.load(0);
    testsupport::HeadlessCanvas canvas(300, 200, 1.0f);
    AM_AGG_Context& c = canvas.context();
    auto redraw = [&] {
        canvas.begin();
        const AM_Rect a{10, 10, 128, 128};
        const AM_Rect b{150, 10, 64, 64};
        graphic.draw(&c, &a, 0);
        graphic.draw(&c, &b, 0);
        graphic.drawRotated(&c, &b, 0, 20, 0.5f);
        c.setFontSize(11);
        const AM_Rect t{10, 150, 200, 20};
        c.drawText("Cutoff 1234.5 Hz", &t, 1, true);
    };
    // The first redraws fill the glyph cache (measuring and drawing each
    // have their font) and grow the buffers; then nothing is allocated.
    redraw();
    // Two warm-up redraws fill the glyph caches and grow the buffers before anything is counted.
    redraw();
    // Each operation is counted on its own, so a failure names the part that allocated.
    for (int part = 0; part < 4; ++part) {
        // begin runs before the counter is created, so only the drawing call itself is measured.
        canvas.begin();
        testsupport::AllocationCounter counter;
        const AM_Rect a{10, 10, 128, 128};
        const AM_Rect b{150, 10, 64, 64};
        const AM_Rect t{10, 150, 200, 20};
        if (part == 0)
            graphic.draw(&c, &a, 0);
        if (part == 1)
            graphic.draw(&c, &b, 0);
        if (part == 2)
            graphic.drawRotated(&c, &b, 0, 20, 0.5f);
        if (part == 3)
            c.drawText("Cutoff 1234.5 Hz", &t, 1, true);
        EXPECT_EQ(counter.count(), 0u) << part;
    }
    // The font settings are reset so later tests do not inherit this font folder.
    AM_FontSettings::reset();
}

} // namespace

} // namespace AM_Graphic_test
