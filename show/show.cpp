/*
 * Holds the one show the programs play, resolves the files a show names, and works out from its
 * timeline when its pictures are needed. SetCurrentShow() replaces what CurrentShow() refers to.
 * FirstMoments() finds the earliest time of each picture, which OrderOfNeed() turns into an order
 * of indices, while PicturesShownNear() looks at the spans around a single moment.
 */
#include "show/show.h"

#include <algorithm>
#include <numeric>

#include "show/data_folder.h"

namespace {
Show& Current() {
    static Show show = BuiltInShow();
    return show;
}
}  // namespace

const Show& CurrentShow() {
    return Current();
}

void SetCurrentShow(Show show) {
    // The object stays the same one, so a reference from CurrentShow() now reads the new show, but
    // references to its former pictures or rows no longer hold.
    Current() = std::move(show);
}

std::string ShowFilePath(const Show& show, const std::string& file) {
    if (show.folder.empty()) {
        return DataPath(file.c_str());
    }
    // A leading slash or a drive such as C: marks a full path, which the show's folder must not
    // precede.
    if (!file.empty() && (file[0] == '/' || (file.size() > 2 && file[1] == ':'))) {
        return file;
    }
    return show.folder + "/" + file;
}

std::string PicturePath(const Show& show, int picture) {
    // The caller must keep NoPicture out: -1 would become a huge index.
    return ShowFilePath(show, show.pictures[static_cast<size_t>(picture)].file);
}

std::string MusicFilePath(const Show& show) {
    return ShowFilePath(show, show.music);
}

std::string FontFilePath(const Show& show) {
    // Without this test an unnamed font would come out as a folder's path, and callers could not
    // tell it from a named one.
    return show.font.empty() ? "" : ShowFilePath(show, show.font);
}

std::vector<MusicTime> FirstMoments(const Show& show) {
    const MusicTime never = MusicTime::Bytes(-1);
    std::vector<MusicTime> moments(show.pictures.size(), never);
    const auto seen = [&](int picture, MusicTime at) {
        if (picture == NoPicture) {
            return;
        }
        MusicTime& moment = moments[static_cast<size_t>(picture)];
        // The marker lies below the real times, so the second comparison alone would keep it for
        // good.
        if (moment == never || at < moment) {
            moment = at;
        }
    };
    seen(show.logo.picture, MusicTime{});
    seen(show.main.background, show.logo.end);
    seen(show.main.lyrics, show.logo.end);
    for (const PhotoRow& row : show.main.photos) {
        // A transition brings the photo in half its length before its row.
        const MusicTime lead =
            row.transition == Transition::Cut ? MusicTime{} : MusicTime::Seconds(row.transitionSeconds / 2.0);
        // A row at 10 s with a 1 s transition counts from 9.5 s; one near the start is held at
        // zero.
        seen(row.picture, std::max(MusicTime{}, row.start - lead));
    }
    for (const Slide& slide : show.credits.slides) {
        seen(slide.picture, slide.start);
    }
    return moments;
}

std::vector<bool> PicturesShownNear(const Show& show, MusicTime p) {
    // Wide enough for a scene that ends a frame late or a clock a little
    // ahead; a picture more is only decoded a little earlier.
    const MusicTime margin = MusicTime::Seconds(1.0);
    std::vector<bool> shown(show.pictures.size(), false);
    const auto span = [&](int picture, MusicTime from, MusicTime to) {
        if (picture != NoPicture && from - margin <= p && p < to + margin) {
            shown[static_cast<size_t>(picture)] = true;
        }
    };
    span(show.logo.picture, MusicTime{}, show.logo.end);
    span(show.main.background, show.logo.end, show.main.end);
    span(show.main.lyrics, show.logo.end, show.main.end);
    // A row is mixed with the next one for half of that one's transition.
    MusicTime longestHalf;
    // One half length serves for all rows, so a row may be marked somewhat past its need but not
    // short of it.
    for (const PhotoRow& row : show.main.photos) {
        if (row.transition != Transition::Cut) {
            longestHalf = std::max(longestHalf, MusicTime::Seconds(row.transitionSeconds / 2.0));
        }
    }
    for (const PhotoRow& row : show.main.photos) {
        const MusicTime lead =
            row.transition == Transition::Cut ? MusicTime{} : MusicTime::Seconds(row.transitionSeconds / 2.0);
        // With a longest half of 1 s, a row cut in at 10 s and ending at 20 s is marked for p from
        // 9 s up to 22 s, margins included.
        span(row.picture, row.start - lead, row.end + longestHalf);
    }
    for (const Slide& slide : show.credits.slides) {
        span(slide.picture, slide.start, slide.end);
    }
    return shown;
}

std::vector<int> OrderOfNeed(const std::vector<MusicTime>& moments) {
    std::vector<int> order(moments.size());
    std::iota(order.begin(), order.end(), 0);
    // Moments of 5, 0 and 5 give the order 1, 0, 2; an unstable sort could swap the equal ones.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return moments[a] < moments[b]; });
    return order;
}
