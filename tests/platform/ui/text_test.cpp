// Text labels: line breaking (with a stand-in measure), then real rendering with DejaVu Sans:
// pixels where the alignment puts them, sharp at the window's scale, rendered again only when
// what shows changes, and UTF-8 that is foreign or broken.
#include "platform/ui/Text.h"

#include <numeric>
#include <string>
#include <vector>

#include "platform/render/Image.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/TextLayout.h"
#include "ui_fixture.h"

using namespace eng;
using namespace uitest;

namespace {

// Every code point is 10 pixels wide.
int TenPerCodePoint(std::string_view s) {
    // Steps by whole code points, so a two-byte letter counts once: five of them measure 50, not
    // 100. The loop relies on CodePointLength returning at least 1, or it would not end.
    int n = 0;
    for (std::size_t i = 0; i < s.size(); i += CodePointLength(s, i)) ++n;
    return n * 10;
}

struct BreakCase {
    const char* text;
    int width;
    std::vector<std::string> lines;
};

// The width is an inclusive limit: "hello world" measures 110 and stays whole at 110. In "ab   cd
// ef" at 50, going on to "cd" would take 70, so the line ends after "ab" and the spaces go, while
// "cd ef" fits at exactly 50. Empty text still gives one empty line.
TEST(TextLayout, BreaksAtSpacesAndInsideWordsOnlyWhenTheyCannotFit) {
    const BreakCase cases[] = {
        {"", 100, {""}},
        {"hello world", 0, {"hello world"}},  // no width: no wrapping
        {"hello world", 110, {"hello world"}},
        {"hello world", 50, {"hello", "world"}},
        {"a b c d", 30, {"a b", "c d"}},
        {"abcdefghij", 40, {"abcd", "efgh", "ij"}},
        {"hi abcdefgh", 40, {"hi", "abcd", "efgh"}},
        {"ab  cd", 60, {"ab  cd"}},           // spaces kept inside a line
        {"ab   cd ef", 50, {"ab", "cd ef"}},  // and dropped at a break
        {"ab\n\ncd", 100, {"ab", "", "cd"}},
        {"top\nbottom line", 60, {"top", "bottom", "line"}},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         20,
         {"\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9", "\xC3\xA9"}},
        {"x", 5, {"x"}},  // at least one code point per line, even if it is too wide
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" in " << c.width);
        EXPECT_EQ(BreakLines(c.text, c.width, TenPerCodePoint), c.lines);
    }
}

// Each byte that cannot be decoded becomes its own U+FFFD, so a rejected three-byte sequence gives
// three of them and the bytes after it are still read normally. Tabs turn into spaces and a CR LF
// pair into a single newline.
TEST(TextLayout, CleansWhatTheFontCodeCannotTake) {
    const std::string kBad = "\xEF\xBF\xBD";  // U+FFFD
    const std::pair<std::string, std::string> cases[] = {
        {"Ritter: 5 \xC3\xBC\xE2\x80\x94\xF0\x9F\x97\xA1", "Ritter: 5 \xC3\xBC\xE2\x80\x94\xF0\x9F\x97\xA1"},
        {"a\tb\r\nc", "a b\nc"},
        {"cut \xC3", "cut " + kBad},
        {"\xC0\xAF", kBad + kBad},                        // overlong
        {"\xED\xA0\x80", kBad + kBad + kBad},             // a surrogate
        {"\xF4\x90\x80\x80", kBad + kBad + kBad + kBad},  // beyond U+10FFFF
        {"\xFFok", kBad + "ok"},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(CleanUtf8(in), want);
}

// One label on one canvas, with a window in which a canvas unit is a pixel, so font sizes and
// rectangles can be compared with image sizes directly. Tests change the label and then draw; the
// image, the lines and the pixel size are read after that draw.
class Texts : public UiFixture {
protected:
    void SetUp() override {
        SetWindow(1920, 1080);
        canvas = MakeCanvas("Canvas");
        label = world.CreateObject("Label", canvas);
        rt = label->AddComponent<RectTransform>();
        rt->SetSizeDelta({600, 200});  // centred: x 660..1260, y 440..640
        text = label->AddComponent<Text>();
        text->text = "Hello";
        text->fontSize = 40;
    }
    const Drawn& OnlyItem() {
        drawn = Draw();
        EXPECT_EQ(drawn.size(), 1u);
        static const Drawn kNone{};
        return drawn.empty() ? kNone : drawn[0];
    }
    // Adds up the alpha bytes, the fourth of each pixel, and divides by 255. The result is the ink
    // in fully opaque pixels, with soft edges counted in part: two pixels at half alpha make about
    // one.
    static int Coverage(const Image& img) {
        int sum = 0;
        for (std::size_t i = 3; i < img.rgba.size(); i += 4) sum += img.rgba[i];
        return sum / 255;
    }
    Object* canvas = nullptr;
    Object* label = nullptr;
    RectTransform* rt = nullptr;
    Text* text = nullptr;
    // Kept as a member so that a test can still look at the last draw after OnlyItem has returned.
    std::vector<Drawn> drawn;
};

// The rendering tests below depend on the shapes and sizes of this font, so they need a machine
// with the package installed at this path.
TEST_F(Texts, TheFontComesFromTheDebianPackage) {
    EXPECT_NE(UiSystem::Of(world).fonts().Get(nullptr, false, 20), nullptr);
    EXPECT_NE(UiSystem::Of(world).fonts().Get(nullptr, true, 20), nullptr);
    EXPECT_EQ(UiSystem::Of(world).fonts().sourceOf(true),
              "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
}

TEST_F(Texts, PixelsLandWhereTheAlignmentSays) {
    struct Case {
        TextAnchor anchor;
        int column, row;  // 0 left/top, 1 centre, 2 right/bottom
    } cases[] = {{TextAnchor::UpperLeft, 0, 0},  {TextAnchor::UpperCenter, 1, 0},
                 {TextAnchor::MiddleLeft, 0, 1}, {TextAnchor::MiddleCenter, 1, 1},
                 {TextAnchor::LowerRight, 2, 2}, {TextAnchor::LowerCenter, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.anchor));
        text->alignment = c.anchor;
        const Drawn& d = OnlyItem();
        ASSERT_NE(d.item.image, nullptr);
        const Image& img = *d.item.image;
        // A line of 40 px DejaVu: about 47 px high, "Hello" about 100 px wide.
        EXPECT_GT(img.height, 40);
        EXPECT_LT(img.height, 60);
        EXPECT_GT(img.width, 60);
        EXPECT_LT(img.width, 160);
        const UiRect q = d.Bounds();
        // Equal sizes alone would still blur if the quad lay between pixels, so the position is
        // checked for whole numbers as well.
        EXPECT_NEAR(q.width, img.width, 1e-3f);  // one texel per pixel: sharp
        EXPECT_NEAR(q.height, img.height, 1e-3f);
        EXPECT_EQ(q.x, std::round(q.x));  // on whole pixels
        EXPECT_EQ(q.y, std::round(q.y));
        // The label covers x 660..1260 and y 440..640 with y upwards, and x, y is the quad's lower
        // left corner. Top alignment therefore means 640 minus the image height. An image 101 wide
        // would be centred at 909.5, which snapping moves by half a pixel, hence the tolerance of
        // 1 below.
        const float wantX = c.column == 0 ? 660 : c.column == 1 ? 960 - img.width / 2.0f : 1260 - img.width;
        const float wantY = c.row == 0 ? 640 - img.height : c.row == 1 ? 540 - img.height / 2.0f : 440;
        EXPECT_NEAR(q.x, wantX, 1.0f);
        EXPECT_NEAR(q.y, wantY, 1.0f);
        // The quad shows the whole image the right way up.
        EXPECT_EQ(d.vertices[0].uv, (Vec2{0, 0}));
        EXPECT_EQ(d.vertices[2].uv, (Vec2{1, 1}));
    }
    // The glyphs: white, solid in the strokes, clear around them; an "H" has its left stem
    // near the left edge and a clear column in its middle at mid height.
    const Image& img = *text->image();
    int solid = 0;
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        // The glyph image stays white and only alpha carries the shape, so the label's colour can
        // come from the vertices without a new image.
        EXPECT_EQ(img.rgba[i], 255);
        if (img.rgba[i + 3] == 255) ++solid;
    }
    EXPECT_GT(solid, 100);
    EXPECT_LT(Coverage(img), img.width * img.height / 2);
    auto alpha = [&](int x, int y) {
        return img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4 + 3];
    };
    // Half the image height is a row that crosses the "H". More than two covered pixels among the
    // first 12 columns show a real stem there and not just a soft edge.
    int stemRow = img.height / 2, stemHits = 0;
    for (int x = 0; x < 12; ++x) stemHits += alpha(x, stemRow) > 128;
    EXPECT_GT(stemHits, 2);
}

// The steps build on each other: each starts from the label as the previous one left it, so moving
// or removing one can change what later steps should give.
TEST_F(Texts, RendersAgainOnlyWhenWhatShowsChanges) {
    const Drawn first = OnlyItem();
    const Image* img = text->image();
    ASSERT_NE(img, nullptr);
    const std::uint64_t id = img->id;
    std::uint32_t version = img->version;
    // Draws once and tells whether the image's version moved since the last call, then remembers
    // the new version, so each step is judged by itself. The id must stay the same throughout.
    auto rendered = [&] {
        OnlyItem();
        const bool again = text->image()->version != version;
        version = text->image()->version;
        EXPECT_EQ(text->image()->id, id);  // the same texture, refreshed
        return again;
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        bool rerenders;
    };
    // Colour, movement, height and vertical alignment affect only the quad, so the image is kept.
    // Width and horizontal alignment affect how lines break or sit inside the image, so they need
    // a new one, even for a single short line. Assigning an equal string must not count as a
    // change.
    const Step steps[] = {
        {"nothing", [] {}, false},
        {"a frame", [&] { world.Tick(0.02); }, false},
        {"a colour",
         [&] {
             text->color = {1, 0, 0, 0.5f};
         },
         false},
        {"moved and turned",
         [&] {
             label->transform().SetLocalEulerAngles({0, 0, 15});
         },
         false},
        {"the same text again", [&] { text->text = std::string("Hel") + "lo"; }, false},
        {"another text", [&] { text->text = "Hello!"; }, true},
        {"a size", [&] { text->fontSize = 50; }, true},
        {"bold", [&] { text->bold = true; }, true},
        {"a narrower rectangle (the wrapping depends on it)",
         [&] {
             rt->SetSizeDelta({590, 200});
         },
         true},
        {"a taller one (it does not)",
         [&] {
             rt->SetSizeDelta({590, 300});
         },
         false},
        {"the vertical alignment", [&] { text->alignment = TextAnchor::LowerLeft; }, false},
        {"the horizontal alignment", [&] { text->alignment = TextAnchor::LowerRight; }, true},
        {"a smaller window", [&] { SetWindow(960, 540); }, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        EXPECT_EQ(rendered(), s.rerenders);
    }
    // At half the window the 50 unit text is rasterised at 25 px, drawn one texel per pixel.
    EXPECT_EQ(text->renderedPixelSize(), 25);
    // The colour set several steps earlier is still in the vertices after all the new images.
    EXPECT_EQ(drawn[0].vertices[0].color, (Color{1, 0, 0, 0.5f}));
}

TEST_F(Texts, WrapsToTheRectangleOrRunsOnWithoutWrapping) {
    text->text = "Kill 30 enemies in a single run without losing any life";
    rt->SetSizeDelta({300, 400});
    OnlyItem();
    const auto& lines = text->renderedLines();
    ASSERT_GT(lines.size(), 2u);
    // The source has single spaces only, and a break drops the space it falls on. Joining the
    // lines with one space must therefore give back the exact text, which shows that no word was
    // lost or cut.
    std::string joined;
    for (auto& l : lines) {
        EXPECT_FALSE(l.empty());
        joined += (joined.empty() ? "" : " ") + l;
    }
    EXPECT_EQ(joined, text->text);
    EXPECT_LE(text->image()->width, 300);
    const int wrappedHeight = text->image()->height;

    text->wrap = false;
    OnlyItem();
    EXPECT_EQ(text->renderedLines().size(), 1u);
    EXPECT_GT(text->image()->width, 300);  // runs over the edges, centred on nothing in particular
    EXPECT_LT(text->image()->height, wrappedHeight);
}

// Best fit picks a size between minSize and fontSize. The test visits both ends: short text goes
// back to the full 80, and text that fits at no size stops at 10 and is still drawn.
TEST_F(Texts, BestFitShrinksUntilTheTextFits) {
    text->text = "A long challenge text that cannot fit at full size";
    text->fontSize = 80;
    text->minSize = 10;
    text->bestFit = true;
    rt->SetSizeDelta({400, 100});
    OnlyItem();
    const int fitted = text->renderedPixelSize();
    EXPECT_LT(fitted, 80);
    EXPECT_GE(fitted, 10);
    EXPECT_LE(text->image()->width, 400);
    EXPECT_LE(text->image()->height, 100);
    rt->SetSizeDelta({400, 200});  // more room: a larger size
    OnlyItem();
    EXPECT_GT(text->renderedPixelSize(), fitted);
    text->text = "OK";  // fits at full size
    OnlyItem();
    EXPECT_EQ(text->renderedPixelSize(), 80);
    text->text = std::string(300, 'W');  // on one line it fits at no size: the smallest
    text->wrap = false;
    OnlyItem();
    EXPECT_EQ(text->renderedPixelSize(), 10);
}

TEST_F(Texts, ForeignAndBrokenTextStillRenders) {
    text->text = "T\xC3\xB6te 5 Ritter \xE2\x80\x94 \xC3\xA7ok g\xC3\xBCzel \xCE\xA9 \xD0\x96";
    rt->SetSizeDelta({120, 400});  // narrow: breaks between multi-byte letters
    OnlyItem();
    ASSERT_NE(text->image(), nullptr);
    EXPECT_GT(Coverage(*text->image()), 200);
    // A line cut inside a multi-byte letter would hold a partial sequence, which CleanUtf8
    // replaces with U+FFFD, so the two strings would differ.
    for (auto& line : text->renderedLines()) EXPECT_EQ(CleanUtf8(line), line) << "a line split a letter";
    text->text = "\xFF\xFE broken \xC3";
    OnlyItem();
    ASSERT_NE(text->image(), nullptr);
    EXPECT_GT(Coverage(*text->image()), 50);
}

TEST_F(Texts, BoldIsHeavierAndEmptyDrawsNothing) {
    text->text = "Shop";
    OnlyItem();
    // Stored as a number because the label refreshes the same image when bold changes, and the
    // regular pixels are gone after that.
    const int regular = Coverage(*text->image());
    text->bold = true;
    OnlyItem();
    EXPECT_GT(Coverage(*text->image()), regular * 1.15);
    text->text = "";
    // Uses Draw directly, since OnlyItem would report a failure when there is no item.
    EXPECT_TRUE(Draw().empty());
    EXPECT_EQ(text->image(), nullptr);
    text->text = "\n";
    EXPECT_TRUE(Draw().empty());
}

// The row of W sets the width of the image, so the narrow "I" has room to sit wrongly: aligned to
// the left it would be far from the middle.
TEST_F(Texts, CentredLinesAreCentredInsideTheBlock) {
    text->text = "I\nWWWWWWWW";
    text->alignment = TextAnchor::UpperCenter;
    OnlyItem();
    const Image& img = *text->image();
    ASSERT_EQ(text->renderedLines().size(), 2u);
    // Where the first line's ink is, across its rows.
    int lo = img.width, hi = -1;
    // Two lines of about 47 pixels make the image about 94 high, so this scans roughly the top 43
    // rows. Stopping 4 rows before the middle keeps the ink of the W line out of the result.
    for (int y = 0; y < img.height / 2 - 4; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4 + 3] > 128) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    // If no ink was found, lo is still the width and hi still -1, and the test stops here instead
    // of averaging them.
    ASSERT_GE(hi, lo);
    EXPECT_NEAR((lo + hi) / 2.0f, img.width / 2.0f, 3.0f);
}

TEST_F(Texts, AnOutlinedLabelDrawsItsImageFiveTimes) {
    auto* o = label->AddComponent<Outline>();
    o->effectColor = {0, 0, 0, 1};
    o->effectDistance = {2, -2};
    drawn = Draw();
    // The first item has the outline's colour and is shifted by its distance; the label's own quad
    // comes last, so it is drawn over the outline. All five share one image, so an outline costs
    // extra quads but no extra text rendering.
    ASSERT_EQ(drawn.size(), 5u);
    for (auto& d : drawn) EXPECT_EQ(d.item.image, text->image());
    EXPECT_EQ(drawn[4].vertices[0].color, Color::White());
    EXPECT_EQ(drawn[0].vertices[0].color, (Color{0, 0, 0, 1}));
    EXPECT_NEAR(drawn[0].Bounds().x - drawn[4].Bounds().x, 2, 1e-3f);
}

}  // namespace
