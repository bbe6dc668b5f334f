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
    Current() = std::move(show);
}

std::string ShowFilePath(const Show& show, const std::string& file) {
    if (show.folder.empty()) {
        return DataPath(file.c_str());
    }
    if (!file.empty() && (file[0] == '/' || (file.size() > 2 && file[1] == ':'))) {
        return file;
    }
    return show.folder + "/" + file;
}

std::string PicturePath(const Show& show, int picture) {
    return ShowFilePath(show, show.pictures[static_cast<size_t>(picture)].file);
}

std::string MusicFilePath(const Show& show) {
    return ShowFilePath(show, show.music);
}

std::string FontFilePath(const Show& show) {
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
        seen(row.picture, std::max(MusicTime{}, row.start - lead));
    }
    for (const Slide& slide : show.credits.slides) {
        seen(slide.picture, slide.start);
    }
    return moments;
}

std::vector<int> OrderOfNeed(const std::vector<MusicTime>& moments) {
    std::vector<int> order(moments.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return moments[a] < moments[b]; });
    return order;
}
