// The presentation over data/: its files, and every moment in bytes of music.
#include "media/show.h"

namespace {

// Each value is the position of its picture in the list Pictures() returns, counted from 0: Logo
// is 0, Lyrics 11, Ass 17. A picture added, removed or moved in one must be changed in the other
// at the same place, or rows and slides name the wrong picture. The enum is unscoped so that its
// values pass as the plain int the rows take.
enum BuiltInPicture {
    Logo,
    VekCreds,
    JubCreds,
    SnurfelsCreds,
    QuillackCreds,
    ZephruntCreds,
    EndPicture,
    FlipFrameA,
    FlipFrameB,
    Tuvrel,
    Nerd,
    Lyrics,
    Background,
    Demoscene,
    Vacation1,
    Vacation2,
    Vacation3,
    Ass,
};

// In the order they are loaded.
std::vector<ShowPicture> Pictures() {
    const auto credits = [](const char* file) { return ShowPicture{file, DrawnBy::Credits, CreditsQuad, CreditsDistance}; };
    // Photos differ in distance, so each gives its own; the credits' pictures share one quad and
    // distance.
    const auto photo = [](const char* file, float distance) {
        return ShowPicture{file, DrawnBy::PhotoSchedule, UnitQuad, distance};
    };
    return {
        {"data/qorlogo.jpg", DrawnBy::OpeningLogo, LogoQuad, LogoDistance},
        credits("data/VekCreds.jpg"),
        credits("data/JubCreds.jpg"),
        credits("data/SnurfelsCreds.jpg"),
        credits("data/QuillackCreds.jpg"),
        credits("data/ZephruntCreds.jpg"),
        credits("data/SluttBilde.jpg"),
        photo("data/Dwip1.png", PhotoLayerDistance),
        photo("data/Dwip2.png", PhotoLayerDistance),
        photo("data/DwipTuvrel.png", 2.0f),
        photo("data/Nerd.jpg", 4.0f),
        {"data/Lyrics.png", DrawnBy::MainSection, UnitQuad, LyricsDistance},
        {"data/KX07.jpg", DrawnBy::MainSection, UnitQuad, BackgroundDistance},
        photo("data/Demoscene.jpg", 4.0f),
        photo("data/DwipVacation1.jpg", 3.0f),
        photo("data/DwipVacation2.jpg", 3.0f),
        photo("data/DwipVacation3.jpg", 3.0f),
        photo("data/Ass.jpg", 3.0f),
    };
}

PhotoRow LayerRow(float start, float end, int picture) {
    return {start, end, picture, Placement::Layer, 0.0f, 0.0f, PhotoLayerDistance, NoAlphaReference, Fit::Stretch};
}

// The distance is given here as well as in Pictures(), and the two agree for every row below: Nerd
// has 4 in both, Tuvrel 2. Change them together.
PhotoRow OwnRow(float start, float end, int picture, Placement placement, float x, float y, float distance,
                float alphaReference) {
    return {start, end, picture, placement, x, y, distance, alphaReference, Fit::Stretch};
}

// A long hold of the first flip frame, then the second for 50000 bytes and
// the first for 100000, in turn, the second last (38 rows); then seven
// single pictures.
std::vector<PhotoRow> Photos() {
    std::vector<PhotoRow> rows;
    rows.push_back(LayerRow(3235176.0f, 4155176.0f, FlipFrameA));
    // Each pass adds two rows and lasts 150000 bytes. With the long hold counted, k = 17 leaves 37
    // rows; k = 18 adds the second frame from 6855176 to 6905176, and the inner check then stops
    // at 38. That end is where the Nerd row starts, so another count leaves a gap or an overlap.
    for (int k = 0; rows.size() < 38; ++k) {
        const float b = 4155176.0f + 150000.0f * static_cast<float>(k);
        rows.push_back(LayerRow(b, b + 50000.0f, FlipFrameB));
        if (rows.size() < 38) {
            rows.push_back(LayerRow(b + 50000.0f, b + 150000.0f, FlipFrameA));
        }
    }
    const float none = NoAlphaReference;
    rows.push_back(OwnRow(6905176.0f, 8005176.0f, Nerd, Placement::Own, 0.0f, 0.3f, 4.0f, none));
    rows.push_back(OwnRow(8005176.0f, 9005176.0f, Demoscene, Placement::Own, 0.0f, 0.3f, 4.0f, none));
    rows.push_back(OwnRow(9005176.0f, 14005176.0f, Tuvrel, Placement::Sway, 1.0f, 0.3f, 2.0f, 0.6f));
    rows.push_back(OwnRow(14005176.0f, 16005176.0f, Ass, Placement::Own, 0.0f, 0.0f, 3.0f, 0.6f));
    // Above 16777216 a float holds only even whole numbers; the positions from here on are even,
    // so they stay exact.
    rows.push_back(OwnRow(16005176.0f, 20505176.0f, Vacation1, Placement::Own, 0.0f, 0.3f, 3.0f, 0.6f));
    rows.push_back(OwnRow(20505176.0f, 21505176.0f, Vacation2, Placement::Own, 0.0f, 0.3f, 3.0f, 0.6f));
    // Ends 77392 bytes after the first credits slide starts.
    rows.push_back(OwnRow(21505176.0f, 21805176.0f, Vacation3, Placement::Own, 0.0f, 0.3f, 3.0f, 0.6f));
    return rows;
}

}  // namespace

Show BuiltInShow() {
    Show show;
    show.music = "data/Fast.mp3";
    show.pictures = Pictures();
    // The logo's second position, 3235176, is also the first photo row's start.
    show.logo = {Logo, 2655499.0f, 3235176.0f, 5.0f, -2.8f};
    show.main = {Background, 0.8f, 0.5f, Lyrics, 0.4f, 46.0f, -2.0f, 21727784.0f, Photos()};
    // Each slide starts where the one before ends, the first at the 21727784 given to the main
    // section. Moving one boundary means changing both numbers.
    show.credits.slides = {
        {21727784.0f, 22397784.0f, VekCreds},      {22397784.0f, 22997784.0f, JubCreds},
        {22997784.0f, 23597784.0f, SnurfelsCreds}, {23597784.0f, 24197784.0f, QuillackCreds},
        {24197784.0f, 24797784.0f, ZephruntCreds}, {24797784.0f, 25468056.0f, EndPicture},
    };
    // The same position as the last slide's end.
    show.credits.end = 25468056.0;
    return show;
}
