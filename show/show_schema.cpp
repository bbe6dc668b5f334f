/*
 * Builds the table of keys a show file may hold, once, and answers lookups on it. MakeSchema adds
 * the keys part by part, and that order is the one in which KeysOf and SchemaMarkdown give them
 * back. A key reaches its value through plain function pointers: the At, GetChoice and SetChoice
 * templates are instantiated from a member pointer, and PartOf finds the object that member
 * belongs to. The small predicates and picture functions above MakeSchema are hung on the keys in
 * the same way, so code walking the table needs no knowledge of a particular key. The table holds
 * no show itself; the show and the row are passed in with the call.
 */
#include "show/show_schema.h"

#include <algorithm>

#include "base/file_kind.h"
#include "show/frame_shape.h"

namespace {

// The part of the show a key's class lives in.
template <typename Part>
Part& PartOf(Show& show, size_t row);
// The general template is declared without a body, so a member of a class that has no
// specialisation here fails the build instead of reading the wrong part. A new part of the show
// needs its own specialisation before its members can be given to At.
template <>
Show& PartOf<Show>(Show& show, size_t) {
    return show;
}
template <>
Show::LogoPart& PartOf<Show::LogoPart>(Show& show, size_t) {
    return show.logo;
}
template <>
Show::MainPart& PartOf<Show::MainPart>(Show& show, size_t) {
    return show.main;
}
template <>
Show::CreditsPart& PartOf<Show::CreditsPart>(Show& show, size_t) {
    return show.credits;
}
// The row is used as an index without a check, so the caller must keep it below RowCount for the
// photos. The specialisations for single parts ignore it.
template <>
PhotoRow& PartOf<PhotoRow>(Show& show, size_t row) {
    return show.main.photos[row];
}
template <>
Slide& PartOf<Slide>(Show& show, size_t row) {
    return show.credits.slides[row];
}

// Splits the type of a member pointer into its class and the member's type. For &PhotoRow::x that
// is PhotoRow and float, which is how At picks both the PartOf specialisation and its return type.
template <typename>
struct MemberOf;
template <typename Class, typename Type>
struct MemberOf<Type Class::*> {
    using Part = Class;
    using Value = Type;
};

// The value a member pointer names, in the part it belongs to.
template <auto Member>
typename MemberOf<decltype(Member)>::Value* At(Show& show, size_t row) {
    // The result points into the show passed in, so it is good only while that show lives and its
    // rows are not moved. Adding a photo or a slide may reallocate the vector and leave an earlier
    // pointer dangling.
    return &(PartOf<typename MemberOf<decltype(Member)>::Part>(show, row).*Member);
}

template <auto Member>
int GetChoice(const Show& show, size_t row) {
    // At takes a show it could change, hence the const_cast; the value is only read through the
    // pointer here, so the caller's const show stays as it was.
    return static_cast<int>(*At<Member>(const_cast<Show&>(show), row));
}

template <auto Member>
void SetChoice(Show& show, size_t row, int value) {
    *At<Member>(show, row) = static_cast<typename MemberOf<decltype(Member)>::Value>(value);
}

// A Choice key's words, in the order of the values of the member it sets.
template <auto Member>
void Choices(ShowKey& key, std::vector<const char*> words) {
    // A word's index is the number cast to the member's enum, so the list has to follow the enum's
    // order and not that of the documentation. With "layer", "own", "sway" the word "sway" is
    // index 2 and is stored as the Placement whose value is 2. Swapping two words would change
    // what existing files mean without any error.
    key.choices = std::move(words);
    key.getChoice = GetChoice<Member>;
    key.setChoice = SetChoice<Member>;
}

ShowPicture Logo(const Show&, size_t) {
    return {"", DrawnBy::OpeningLogo, LogoQuad, LogoDistance};
}
ShowPicture Background(const Show&, size_t) {
    return {"", DrawnBy::MainSection, UnitQuad, BackgroundDistance};
}
ShowPicture Lyrics(const Show&, size_t) {
    return {"", DrawnBy::MainSection, UnitQuad, LyricsDistance};
}
ShowPicture Photo(const Show& show, size_t row) {
    const PhotoRow& photo = show.main.photos[row];
    // Decoded for as large as its motion shows it.
    const float enlarged = photo.motion == Motion::None ? 1.0f : 1.0f + photo.motionAmount;
    // A photo on the layer stands at the layer's distance, so its own `distance` is passed over
    // here, just as NotOnTheLayer keeps that key from being written.
    float distance = photo.placement == Placement::Layer ? PhotoLayerDistance : photo.distance;
    float across = 1.0f;
    if (FitsTheFrame(photo.fit)) {
        // The frame, whatever the row's distance: a square slot that covers
        // its height, as wide as the frame is, so that a wide frame's photo
        // is as sharp across as down.
        distance = FrameFillingDistance;
        // The wider side alone is enlarged: a frame aspect of 1.78 gives 1.78 across, while an
        // upright one of 0.56 is held at 1 so that the slot is not made narrower than its height.
        across = std::max(1.0f, UnboundFrameAspect(show));
    }
    // Enlarging a picture is counted as bringing it nearer: distance 3 with a motion amount of
    // 0.15 gives 3 / 1.15, about 2.61. Without motion the divisor is 1. The amount's lower bound
    // of 0 in the schema keeps the divisor from falling below 1 for a value read within bounds.
    ShowPicture use{"", DrawnBy::PhotoSchedule, UnitQuad, distance / enlarged};
    use.across = across;
    // Of the five fits, "crop" and "fill" are the two that reach the last branch. A new fit would
    // land there too unless it is named here.
    use.shape = photo.fit == Fit::Stretch   ? PictureShape::Stretched
                : photo.fit == Fit::Contain || photo.fit == Fit::Whole ? PictureShape::Inside
                                            : PictureShape::Covering;
    use.blended = photo.transparency == Transparency::Blend;
    // The blurred backdrop is asked for only when no background picture is set, so choosing "blur"
    // beside a background has no effect on how the photo is prepared.
    use.backdrop = show.main.backdrop == Backdrop::Blur && show.main.background == NoPicture;
    return use;
}
ShowPicture CreditsSlide(const Show&, size_t) {
    return {"", DrawnBy::Credits, CreditsQuad, CreditsDistance};
}

// Serves as the `written` test of x, y and distance. A row on the layer does not use them, so
// writing them out would suggest settings that do nothing.
bool NotOnTheLayer(const Show& show, size_t row) {
    return show.main.photos[row].placement != Placement::Layer;
}
bool FontGiven(const Show& show, size_t) {
    return !show.font.empty();
}
bool AspectGiven(const Show& show, size_t) {
    return !show.aspect.empty();
}
// The parsed number is dropped: this only tells whether the text is an aspect, and leaves the
// message in `problem` when it is not. The show keeps the text as written.
bool AspectForm(std::string_view text, std::string* problem) {
    float aspect = 0.0f;
    return ParseAspect(text, &aspect, problem);
}
bool TitleGiven(const Show& show, size_t) {
    return !show.logo.title.empty();
}
bool CaptionGiven(const Show& show, size_t row) {
    return !show.main.photos[row].caption.empty();
}
bool SlideTextGiven(const Show& show, size_t row) {
    return !show.credits.slides[row].text.empty();
}
// The reference that means none is a marker and not a value a file could hold, so the key must be
// left out when the row carries it.
bool AlphaGiven(const Show& show, size_t row) {
    return show.main.photos[row].alphaReference != NoAlphaReference;
}

// The empty braces give the rest of the key its defaults from the struct: bounds of -1e6 to 1e6,
// not needed, and null function pointers. A caller sets only what differs. The three strings are
// kept as bare pointers, so they must outlive the key.
ShowKey Key(ShowTable table, const char* name, KeyType type, const char* shownDefault, const char* meaning) {
    ShowKey key{};
    key.table = table;
    key.name = name;
    key.type = type;
    key.shownDefault = shownDefault;
    key.meaning = meaning;
    return key;
}

std::vector<ShowKey> MakeSchema() {
    using T = ShowTable;
    std::vector<ShowKey> keys;
    // The returned reference is good only until the next call, since growing the vector may move
    // the keys. That is why the settings of a key are finished before another one is added.
    const auto add = [&](ShowKey key) -> ShowKey& { return keys.emplace_back(std::move(key)); };

    add(Key(T::Top, "name", KeyType::Text, "`\"KX 2007 Zandrel - Dwip This\"`",
            "the show's name: the title of its window, of its web page and of a video made of it"))
        .text = At<&Show::name>;
    // Static because the key keeps only a pointer to the characters of this joined text. A local
    // string would be gone when MakeSchema returns, while the table lives on.
    static const std::string music = std::string("the music: ") + MusicFileKinds;
    add(Key(T::Top, "music", KeyType::File, "`\"data/Fast.mp3\"`", music.c_str()))
        .text = At<&Show::music>;
    ShowKey& font = add(Key(T::Top, "font", KeyType::File, "`\"\"`",
                            "the font the words are drawn with (TrueType or OpenType); `\"\"` for DejaVu Sans"));
    font.text = At<&Show::font>;
    font.noneAllowed = true;
    font.written = FontGiven;
    ShowKey& aspect = add(Key(T::Top, "aspect", KeyType::Text, "`\"4:3\"`",
                              "the frame's shape, width:height (`\"16:9\"`, `\"2.39:1\"`): the window's, the "
                              "capture's picture's and the page's; without it the frame takes the window's shape"));
    aspect.text = At<&Show::aspect>;
    // Checked by form and kept as text, so a bad shape is reported when the file is read and a
    // good one is written back in the author's own words, "2.39:1" staying "2.39:1".
    aspect.textForm = AspectForm;
    aspect.written = AspectGiven;
    // The three Table keys stand for whole parts and carry no accessor, so code walking the schema
    // has to look at the type before it calls one. PartTable leads from such a key to its part.
    add(Key(T::Top, "logo", KeyType::Table, "", "the opening logo"));
    add(Key(T::Top, "main", KeyType::Table, "", "the main section"));
    add(Key(T::Top, "credits", KeyType::Table, "", "the credits"));

    ShowKey& logo = add(Key(T::Logo, "picture", KeyType::File, "`\"data/qorlogo.jpg\"`",
                            "a tall picture (2 by 5) rising through the view; `\"\"` for none"));
    logo.noneAllowed = true;
    logo.picture = At<&Show::LogoPart::picture>;
    logo.use = Logo;
    ShowKey& title = add(Key(T::Logo, "title", KeyType::Text, "`\"\"`",
                             "words that rise with the logo (or alone, without one) and rest in the middle"));
    title.text = At<&Show::LogoPart::title>;
    title.written = TitleGiven;
    add(Key(T::Logo, "freeze", KeyType::Time, "`\"0:15.053849\"`", "when it stops rising")).time =
        At<&Show::LogoPart::freeze>;
    add(Key(T::Logo, "end", KeyType::Time, "`\"0:18.34\"`", "when the main section begins")).time =
        At<&Show::LogoPart::end>;
    ShowKey& riseDivisor = add(Key(T::Logo, "rise_divisor", KeyType::Number, "`5`",
                                   "its height is the slow clock divided by this, plus `rise_offset`"));
    riseDivisor.number = At<&Show::LogoPart::riseDivisor>;
    // Only zero is barred, because the slow clock is divided by this value. Negative divisors
    // within the general bounds remain allowed.
    riseDivisor.nonZero = true;
    add(Key(T::Logo, "rise_offset", KeyType::Number, "`-2.8`", "added to its height")).number =
        At<&Show::LogoPart::riseOffset>;

    ShowKey& background = add(Key(T::Main, "background", KeyType::File, "`\"data/KX07.jpg\"`",
                                  "the background; `\"\"` for none"));
    background.noneAllowed = true;
    background.picture = At<&Show::MainPart::background>;
    background.use = Background;
    add(Key(T::Main, "shake_x", KeyType::Number, "`0.8`", "how far the spectrum's bin 1 pushes the background right"))
        .number = At<&Show::MainPart::shakeX>;
    add(Key(T::Main, "shake_y", KeyType::Number, "`0.5`", "how far the spectrum's bin 4 pushes it up")).number =
        At<&Show::MainPart::shakeY>;
    ShowKey& lyrics = add(Key(T::Main, "lyrics", KeyType::File, "`\"data/Lyrics.png\"`",
                              "the scrolling sheet, transparent where its alpha is at most `lyrics_alpha`; `\"\"` "
                              "for none"));
    lyrics.noneAllowed = true;
    lyrics.picture = At<&Show::MainPart::lyrics>;
    lyrics.use = Lyrics;
    ShowKey& lyricsAlpha = add(Key(T::Main, "lyrics_alpha", KeyType::Number, "`0.4`", "that alpha reference, 0 to 1"));
    lyricsAlpha.number = At<&Show::MainPart::lyricsAlphaReference>;
    lyricsAlpha.low = 0.0;
    lyricsAlpha.high = 1.0;
    ShowKey& scrollDivisor = add(Key(T::Main, "lyrics_scroll_divisor", KeyType::Number, "`46`",
                                     "the sheet's height is the slow clock divided by this, plus "
                                     "`lyrics_scroll_offset`"));
    scrollDivisor.number = At<&Show::MainPart::lyricsScrollDivisor>;
    scrollDivisor.nonZero = true;
    add(Key(T::Main, "lyrics_scroll_offset", KeyType::Number, "`-2`", "added to the sheet's height")).number =
        At<&Show::MainPart::lyricsScrollOffset>;
    ShowKey& backdrop = add(Key(T::Main, "backdrop", KeyType::Choice, "`\"black\"`",
                                "behind the photos when there is no background: `\"black\"`, or `\"blur\"`: the "
                                "current photo enlarged, blurred, dimmed and shaken as the background is"));
    // "black" must stay first, at index 0, to match the order of the Backdrop values.
    Choices<&Show::MainPart::backdrop>(backdrop, {"black", "blur"});
    add(Key(T::Main, "end", KeyType::Time, "`\"2:03.173379\"`", "when the credits begin")).time =
        At<&Show::MainPart::end>;
    add(Key(T::Main, "photos", KeyType::Rows, "the built-in rows", "the photo rows, each a `[[main.photos]]`"));

    ShowKey& photo = add(Key(T::Photos, "picture", KeyType::File, "(needed)", "the photo"));
    photo.needed = true;
    photo.picture = At<&PhotoRow::picture>;
    photo.use = Photo;
    ShowKey& from = add(Key(T::Photos, "from", KeyType::Time, "(needed)", "when it is shown, from"));
    from.needed = true;
    from.time = At<&PhotoRow::start>;
    ShowKey& to = add(Key(T::Photos, "to", KeyType::Time, "(needed)",
                          "up to but not including this; rows may not overlap"));
    to.needed = true;
    to.time = At<&PhotoRow::end>;
    ShowKey& placement = add(Key(T::Photos, "placement", KeyType::Choice, "`\"own\"`",
                                 "`\"layer\"` (full size at the photo layer, 1.5), `\"own\"` (at x, y, distance) or "
                                 "`\"sway\"` (moved along x, y by the sine of the slow clock)"));
    Choices<&PhotoRow::placement>(placement, {"layer", "own", "sway"});
    ShowKey& fit = add(Key(T::Photos, "fit", KeyType::Choice, "`\"contain\"`",
                           "`\"stretch\"` over the square slot, `\"crop\"` to fill it from the centre, "
                           "`\"contain\"` whole with what lies behind showing beside it, `\"fill\"` covering the "
                           "whole frame, cropped from the centre, `\"whole\"` as large as the frame holds it whole"));
    Choices<&PhotoRow::fit>(fit, {"stretch", "crop", "contain", "fill", "whole"});
    ShowKey& motion = add(Key(T::Photos, "motion", KeyType::Choice, "`\"none\"`",
                              "`\"none\"`, `\"zoom-in\"`, `\"zoom-out\"`, `\"pan-left\"`, `\"pan-right\"`, "
                              "`\"pan-up\"` or `\"pan-down\"`: a smooth move from `from` to `to`"));
    Choices<&PhotoRow::motion>(motion, {"none", "zoom-in", "zoom-out", "pan-left", "pan-right", "pan-up", "pan-down"});
    ShowKey& motionAmount = add(Key(T::Photos, "motion_amount", KeyType::Number, "`0.15`",
                                    "how much it grows by (zooms), or is enlarged by to glide (pans), 0 to 1"));
    motionAmount.number = At<&PhotoRow::motionAmount>;
    motionAmount.low = 0.0;
    motionAmount.high = 1.0;
    ShowKey& transition = add(Key(T::Photos, "transition", KeyType::Choice, "`\"cut\"`",
                                  "how it takes over from the photo before it: `\"cut\"`, `\"crossfade\"`, "
                                  "`\"slide-left\"`, `\"slide-right\"`, `\"zoom\"` or `\"flip\"`"));
    Choices<&PhotoRow::transition>(transition, {"cut", "crossfade", "slide-left", "slide-right", "zoom", "flip"});
    ShowKey& transitionTime = add(Key(T::Photos, "transition_time", KeyType::Number, "`0.5`",
                                      "how long the transition lasts, centred on `from`: half and half there"));
    transitionTime.number = At<&PhotoRow::transitionSeconds>;
    transitionTime.low = 0.0;
    transitionTime.high = 10.0;
    transitionTime.unit = "seconds";
    ShowKey& transparency = add(Key(T::Photos, "transparency", KeyType::Choice, "`\"blend\"`",
                                    "what its alpha does: `\"blend\"` over what lies behind, or `\"test\"`: cut by "
                                    "the alpha reference in force (`alpha`, or the lyrics')"));
    // The default, "blend", stands second because the order is that of the Transparency values;
    // DefaultPhotoRow sets the default, not the position in this list.
    Choices<&PhotoRow::transparency>(transparency, {"test", "blend"});
    // One body serves both keys. The names are string literals, so the pointer kept in key.name
    // stays valid after the loop, and the first letter tells which member and which meaning to
    // take.
    for (const char* axis : {"x", "y"}) {
        ShowKey& key = add(Key(T::Photos, axis, KeyType::Number, "`0`",
                               axis[0] == 'x' ? "where it stands, across (units)" : "where it stands, up (units)"));
        key.number = axis[0] == 'x' ? At<&PhotoRow::x> : At<&PhotoRow::y>;
        key.written = NotOnTheLayer;
    }
    ShowKey& distance = add(Key(T::Photos, "distance", KeyType::Number, "`3`", "how far from the eye, 0.5 to 100"));
    distance.number = At<&PhotoRow::distance>;
    distance.low = 0.5;
    distance.high = 100.0;
    distance.unit = "units";
    distance.written = NotOnTheLayer;
    ShowKey& alpha = add(Key(T::Photos, "alpha", KeyType::Number, "none",
                             "an alpha reference from now on (above 0, at most 1): texels at or under it are not "
                             "drawn"));
    alpha.number = At<&PhotoRow::alphaReference>;
    alpha.low = 0.0;
    alpha.high = 1.0;
    // Makes the lower bound exclusive: 0 is refused, 0.01 and 1 are taken.
    alpha.above = true;
    alpha.written = AlphaGiven;
    ShowKey& caption = add(Key(T::Photos, "caption", KeyType::Text, "`\"\"`",
                               "words over the lower part of the frame while it shows, faded with it"));
    caption.text = At<&PhotoRow::caption>;
    caption.written = CaptionGiven;

    add(Key(T::Credits, "end", KeyType::Time, "`\"2:24.376735\"`", "when the show ends")).time =
        At<&Show::CreditsPart::end>;
    add(Key(T::Credits, "slides", KeyType::Rows, "the built-in slides", "the credits, each a `[[credits.slides]]`"));

    // Neither `picture` nor `text` is marked as needed, since a slide may have just one of them.
    // That at least one is there cannot be said by a single key and has to be checked on the whole
    // row.
    ShowKey& slide = add(Key(T::Slides, "picture", KeyType::File, "`\"\"`",
                             "a wide picture (2.7 by 2); a slide needs it, its `text` or both"));
    slide.noneAllowed = true;
    slide.picture = At<&Slide::picture>;
    slide.use = CreditsSlide;
    ShowKey& slideFrom = add(Key(T::Slides, "from", KeyType::Time, "(needed)", "when it is shown, from"));
    slideFrom.needed = true;
    slideFrom.time = At<&Slide::start>;
    ShowKey& slideTo = add(Key(T::Slides, "to", KeyType::Time, "(needed)", "up to but not including this"));
    slideTo.needed = true;
    slideTo.time = At<&Slide::end>;
    ShowKey& slideText = add(Key(T::Slides, "text", KeyType::Text, "`\"\"`",
                                 "words in the middle of the frame (over the picture, if any); `\\n` starts a line"));
    slideText.text = At<&Slide::text>;
    slideText.written = SlideTextGiven;
    return keys;
}

}  // namespace

const std::vector<ShowKey>& ShowSchema() {
    // Built at the first call and kept until the program ends; C++ makes that first call safe from
    // several threads. Since the table is const afterwards, pointers to its keys stay valid.
    static const std::vector<ShowKey> schema = MakeSchema();
    return schema;
}

std::vector<const ShowKey*> KeysOf(ShowTable table) {
    std::vector<const ShowKey*> keys;
    for (const ShowKey& key : ShowSchema()) {
        if (key.table == table) {
            // Points into the one shared table, so the caller must not free these pointers and may
            // compare them with those from FindKey.
            keys.push_back(&key);
        }
    }
    return keys;
}

const ShowKey* FindKey(ShowTable table, std::string_view name) {
    for (const ShowKey& key : ShowSchema()) {
        // The part has to match as well as the name, because names repeat: "end" is a key of the
        // logo, the main section and the credits, and "picture" of the logo, the photos and the
        // slides.
        if (key.table == table && name == key.name) {
            return &key;
        }
    }
    return nullptr;
}

const char* TableHeader(ShowTable table) {
    // There is no default branch, so a compiler can warn when a new part is added and forgotten
    // here. The return after the switch covers a value outside the enum.
    switch (table) {
    case ShowTable::Top: return "";
    case ShowTable::Logo: return "[logo]";
    case ShowTable::Main: return "[main]";
    case ShowTable::Photos: return "[[main.photos]]";
    case ShowTable::Credits: return "[credits]";
    case ShowTable::Slides: return "[[credits.slides]]";
    }
    return "";
}

const char* TableName(ShowTable table) {
    switch (table) {
    case ShowTable::Top: return "";
    case ShowTable::Logo: return "logo";
    case ShowTable::Main: return "main";
    case ShowTable::Photos: return "photos";
    case ShowTable::Credits: return "credits";
    case ShowTable::Slides: return "slides";
    }
    return "";
}

const char* MomentOwner(ShowTable table) {
    switch (table) {
    case ShowTable::Logo: return "the logo's ";
    case ShowTable::Main: return "the main section's ";
    case ShowTable::Credits: return "the credits' ";
    default: return "";
    }
}

// Meant for Rows and Table keys only. Whatever name is not recognised falls through to Slides, so
// a new part needs its own test here or it would be taken for the slides.
ShowTable PartTable(const ShowKey& key) {
    const std::string_view name = key.name;
    return name == "logo"      ? ShowTable::Logo
           : name == "main"    ? ShowTable::Main
           : name == "credits" ? ShowTable::Credits
           : name == "photos"  ? ShowTable::Photos
                               : ShowTable::Slides;
}

size_t RowCount(const Show& show, ShowTable table) {
    switch (table) {
    case ShowTable::Photos: return show.main.photos.size();
    case ShowTable::Slides: return show.credits.slides.size();
    // One for the top and the single parts, so that a loop over rows visits them once, with row 0,
    // which their accessors ignore.
    default: return 1;
    }
}

// These values have to agree with the defaults shown in the table, such as own placement, distance
// 3 and "contain". Members not named in the braces take the initialisers of PhotoRow itself.
PhotoRow DefaultPhotoRow() {
    // A photo in a show file is shown whole and blended unless it says otherwise.
    PhotoRow row{MusicTime{}, MusicTime{}, NoPicture, Placement::Own, 0.0f, 0.0f, 3.0f, NoAlphaReference, Fit::Contain};
    row.transparency = Transparency::Blend;
    return row;
}

Slide DefaultSlide() {
    // The times and the picture are placeholders: the schema marks `from` and `to` as needed, and
    // a slide with text alone keeps NoPicture.
    return Slide{MusicTime{}, MusicTime{}, NoPicture};
}

std::string SchemaMarkdown() {
    std::string out = "| key | default | meaning |\n|---|---|---|\n";
    for (const ShowKey& key : ShowSchema()) {
        if (key.type == KeyType::Table) {
            continue;  // a part, not a value
        }
        const std::string header = TableHeader(key.table);
        // The header goes before the key's name, so the title reads `[logo] title`, while a key of
        // the top, whose header is empty, stands alone. The texts go in unescaped, so a vertical
        // bar in a meaning would split its cell.
        out += "| `" + (header.empty() ? "" : header + " ") + key.name + "` | " + key.shownDefault + " | " +
               key.meaning + " |\n";
    }
    return out;
}
