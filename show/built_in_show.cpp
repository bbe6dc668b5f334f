// The presentation over data/: its files, and every moment in bytes of music.
#include "show/show.h"

namespace {

// Each value is an index into the list Pictures() returns, so the two orders must match entry for
// entry: Tuvrel is 9 and data/DwipTuvrel.png is the tenth file. A picture added to the middle of
// one list alone shifts the ones after it.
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
    // The distance sizes the decoding, so it must be no greater than the nearest one the picture's
    // rows use: Nerd has 4.0 here and in its row in Photos().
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

MusicTime At(int64_t bytes) {
    return MusicTime::Bytes(bytes);
}

PhotoRow LayerRow(int64_t start, int64_t end, int picture) {
    return {At(start), At(end), picture, Placement::Layer, 0.0f, 0.0f, PhotoLayerDistance, NoAlphaReference, Fit::Stretch};
}

PhotoRow OwnRow(int64_t start, int64_t end, int picture, Placement placement, float x, float y, float distance,
                float alphaReference) {
    return {At(start), At(end), picture, placement, x, y, distance, alphaReference, Fit::Stretch};
}

// A long hold of the first flip frame, then the second for 50000 bytes and
// the first for 100000, in turn, the second last (38 rows); then seven
// single pictures.
std::vector<PhotoRow> Photos() {
    std::vector<PhotoRow> rows;
    rows.push_back(LayerRow(3235176, 4155176, FlipFrameA));
    // Each full pass adds two rows covering 150000 bytes, about 0.85 s at 176400 bytes a second.
    // After k = 17 there are 37 rows; k = 18 starts at 6855176, adds the 38th and stops.
    for (int64_t k = 0; rows.size() < 38; ++k) {
        const int64_t b = 4155176 + 150000 * k;
        rows.push_back(LayerRow(b, b + 50000, FlipFrameB));
        // Without this check the last pass would add a 39th row from 6905176, on top of the next
        // picture's.
        if (rows.size() < 38) {
            rows.push_back(LayerRow(b + 50000, b + 150000, FlipFrameA));
        }
    }
    const float none = NoAlphaReference;
    rows.push_back(OwnRow(6905176, 8005176, Nerd, Placement::Own, 0.0f, 0.3f, 4.0f, none));
    rows.push_back(OwnRow(8005176, 9005176, Demoscene, Placement::Own, 0.0f, 0.3f, 4.0f, none));
    rows.push_back(OwnRow(9005176, 14005176, Tuvrel, Placement::Sway, 1.0f, 0.3f, 2.0f, 0.6f));
    rows.push_back(OwnRow(14005176, 16005176, Ass, Placement::Own, 0.0f, 0.0f, 3.0f, 0.6f));
    rows.push_back(OwnRow(16005176, 20505176, Vacation1, Placement::Own, 0.0f, 0.3f, 3.0f, 0.6f));
    rows.push_back(OwnRow(20505176, 21505176, Vacation2, Placement::Own, 0.0f, 0.3f, 3.0f, 0.6f));
    // Ends beyond the main section's end at 21727784, so the photos leave no gap before the
    // credits.
    rows.push_back(OwnRow(21505176, 21805176, Vacation3, Placement::Own, 0.0f, 0.3f, 3.0f, 0.6f));
    return rows;
}

}  // namespace

Show BuiltInShow() {
    // The folder, font and aspect stay empty, so files resolve through DataPath() and the frame
    // names no shape.
    Show show;
    show.name = "KX 2007 Zandrel - Dwip This";
    show.music = "data/Fast.mp3";
    show.pictures = Pictures();
    // The logo's end is also the first photo row's start, 3235176, about 18.3 s into the music.
    show.logo = {Logo, At(2655499), At(3235176), 5.0f, -2.8f};
    show.main = {Background, 0.8f, 0.5f, Lyrics, 0.4f, 46.0f, -2.0f, At(21727784), Photos()};
    // Each slide starts where the one before it ends, the first at the main section's end, and the
    // last ends with the credits; a moved boundary must change on both sides.
    show.credits.slides = {
        {At(21727784), At(22397784), VekCreds},      {At(22397784), At(22997784), JubCreds},
        {At(22997784), At(23597784), SnurfelsCreds}, {At(23597784), At(24197784), QuillackCreds},
        {At(24197784), At(24797784), ZephruntCreds}, {At(24797784), At(25468056), EndPicture},
    };
    show.credits.end = At(25468056);
    return show;
}
