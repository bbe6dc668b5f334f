// The show: its music, its pictures and the three scenes' timeline, as data.
// The built-in show is the presentation over data/; a show file gives a
// maker's own. Times are music time (bytes of 44.1 kHz 16-bit stereo). No
// OpenGL here: every program and tool can include it.
#pragma once

#include <string>
#include <vector>

#include "base/music_time.h"

enum class DrawnBy { OpeningLogo, MainSection, PhotoSchedule, Credits };

// Corners of a quad at z 0, in units; the texture spans it whole.
struct Quad {
    float left, bottom, right, top;
    constexpr float Width() const { return right - left; }
    constexpr float Height() const { return top - bottom; }
};

inline constexpr Quad UnitQuad{-1.0f, -1.0f, 1.0f, 1.0f};
// The logo's tall quad rises through the view; the credits' wide one just overfills it.
inline constexpr Quad LogoQuad{-1.0f, -1.0f, 1.0f, 4.0f};
inline constexpr Quad CreditsQuad{-1.0f, -1.0f, 1.7f, 1.0f};

inline constexpr float LogoDistance = 1.769f;
inline constexpr float CreditsDistance = 2.41f;
inline constexpr float BackgroundDistance = 1.8f;
inline constexpr float LyricsDistance = 1.65f;
// Where the main section's photo layer stands; `layer` rows are drawn there.
inline constexpr float PhotoLayerDistance = 1.5f;
// Where a quad two units high just fills the 45-degree view's height: 1 / tan(22.5 degrees).
inline constexpr float FrameFillingDistance = 2.4142136f;

// How a picture meets its quad on screen, which sizes its decoding:
// stretched over it (each side to its own), in its own shape covering it
// (cropped), or in its own shape inside it.
enum class PictureShape { Stretched, Covering, Inside };

// A file the show draws, with the quad it is drawn on and the nearest it is
// ever drawn at (which sizes its decoding).
struct ShowPicture {
    std::string file;  // as the show names it
    DrawnBy scene;
    Quad quad;
    float distance;
    PictureShape shape = PictureShape::Stretched;
    // How much wider than its quad it may show: a photo filling a wide frame.
    float across = 1.0f;
    // Its colours kept premultiplied by its alpha, to be blended; and a
    // blurred copy made for the backdrop behind it.
    bool blended = false;
    bool backdrop = false;
};

enum class Placement {
    Layer,  // drawn where the photo layer stands
    Own,    // clears depth and stands at its own translation
    Sway,   // as Own, moved along its translation by sin(SlowClock)
};

// How a photo meets its square slot: stretched over it, cropped to fill it
// from its centre, or whole between bands of what lies behind; or, whatever
// its distance, cropped from its centre to cover the whole frame, or whole
// and as large as the frame holds it.
enum class Fit { Stretch, Crop, Contain, Fill, Whole };

// Whether a row's photo is fitted to the frame rather than to its slot.
inline bool FitsTheFrame(Fit fit) {
    return fit == Fit::Fill || fit == Fit::Whole;
}

// How a photo moves while it shows: still, growing, shrinking, or gliding
// across (enlarged by the same amount, so that a filling photo never shows
// an edge).
enum class Motion { None, ZoomIn, ZoomOut, PanLeft, PanRight, PanUp, PanDown };

// How a photo takes over from the one before it, centred on its start.
enum class Transition { Cut, Crossfade, SlideLeft, SlideRight, Zoom, Flip };

// What a partly transparent photo does with its alpha: the alpha test in
// force cuts it, or it is blended over what lies behind.
enum class Transparency { Test, Blend };

// What fills the main section behind the photos when it has no background
// picture: black, or the current photo blurred, dimmed and shaken.
enum class Backdrop { Black, Blur };

// The logo, background or lyrics a show goes without.
inline constexpr int NoPicture = -1;

// No alpha call: the lyrics' reference stays in force.
inline constexpr float NoAlphaReference = 0.0f;

struct PhotoRow {
    MusicTime start;  // inclusive
    MusicTime end;    // exclusive
    int picture;  // index into Show::pictures
    Placement placement;
    float x, y;
    float distance;  // for own and sway; a layer row stands at the layer
    float alphaReference;
    Fit fit;
    Motion motion = Motion::None;
    float motionAmount = 0.15f;  // the share it grows by, or is enlarged by to glide
    Transition transition = Transition::Cut;
    float transitionSeconds = 0.5f;
    Transparency transparency = Transparency::Test;
    // Words drawn over the lower part of the frame while it shows.
    std::string caption{};
};

struct Slide {
    MusicTime start;  // inclusive
    MusicTime end;    // exclusive
    int picture;
    // Words drawn in the middle of the frame (over the picture, if any).
    std::string text{};
};

struct Show {
    // Where the files it names are: the show file's folder, or "" for the
    // data folder found at start-up.
    std::string folder;
    // What the window, the page and a video are titled.
    std::string name;
    std::string music;
    // The font its words are drawn with, named as the file names it; "" for
    // the program's own (DejaVu Sans).
    std::string font;
    // The frame's shape as written ("16:9"); "" for the window's shape.
    std::string aspect;
    std::vector<ShowPicture> pictures;

    struct LogoPart {
        int picture;
        MusicTime freeze;  // the logo stops rising here
        MusicTime end;     // and the main section begins here
        float riseDivisor;
        float riseOffset;
        // Words that rise with the logo (or alone) and come to rest in the
        // middle of the frame.
        std::string title{};
    } logo;

    struct MainPart {
        int background;
        float shakeX;  // the spectrum's bin 1 times this pushes it right
        float shakeY;  // bin 4 times this pushes it up
        int lyrics;
        float lyricsAlphaReference;
        float lyricsScrollDivisor;
        float lyricsScrollOffset;
        MusicTime end;
        std::vector<PhotoRow> photos;
        Backdrop backdrop = Backdrop::Black;
    } main;

    struct CreditsPart {
        std::vector<Slide> slides;
        MusicTime end;
    } credits;
};

// The presentation over data/, as it has always been.
Show BuiltInShow();

// The show the programs play: the built-in one until another is set.
const Show& CurrentShow();
// Makes `show` the current one and sets the scenes' ends from it.
void SetCurrentShow(Show show);

// The last part of a path: "data/Nerd.jpg" gives "Nerd.jpg".
inline std::string FileName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where a file the show names is found.
std::string ShowFilePath(const Show& show, const std::string& file);
std::string PicturePath(const Show& show, int picture);
std::string MusicFilePath(const Show& show);
// The font file the show's words are drawn with; "" for the program's own.
std::string FontFilePath(const Show& show);

// When each picture is first shown: from the start for the logo, with the
// main section for its background and lyrics, at the start of its first span
// for the photographs and the credits.
std::vector<MusicTime> FirstMoments(const Show& show);

// Which pictures the scenes may draw within a second of `p`: what a jump
// there must have before its first frame (the rest can follow).
std::vector<bool> PicturesShownNear(const Show& show, MusicTime p);

// The pictures' indices in the order they are first needed by those moments;
// at the same moment, in the show's order.
std::vector<int> OrderOfNeed(const std::vector<MusicTime>& moments);
