/*
 * Holds the one show in use, which is the built-in one until another is set, and answers where its
 * files are and when its pictures are first needed. FirstMoments gives a moment for each picture,
 * and OrderOfNeed turns such a list into picture indices, earliest first.
 */
#include "media/show.h"

#include <algorithm>
#include <numeric>

#include "media/data_folder.h"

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
    // An empty folder marks a show whose files are in the data folder; otherwise absolute paths,
    // with a slash or a drive letter such as C:, stand as they are.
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

std::vector<float> FirstMoments(const Show& show) {
    // A picture drawn several times keeps its earliest moment: rows at 500 and 200 give 200. One
    // that nothing draws stays at -1.
    std::vector<float> moments(show.pictures.size(), -1.0f);
    const auto seen = [&](int picture, float at) {
        if (picture == NoPicture) {
            return;
        }
        float& moment = moments[static_cast<size_t>(picture)];
        if (moment < 0.0f || at < moment) {
            moment = at;
        }
    };
    seen(show.logo.picture, 0.0f);
    seen(show.main.background, show.logo.end);
    seen(show.main.lyrics, show.logo.end);
    for (const PhotoRow& row : show.main.photos) {
        seen(row.picture, row.start);
    }
    for (const Slide& slide : show.credits.slides) {
        seen(slide.picture, slide.start);
    }
    return moments;
}

std::vector<int> OrderOfNeed(const std::vector<float>& moments) {
    std::vector<int> order(moments.size());
    std::iota(order.begin(), order.end(), 0);
    // A stable sort, so pictures needed at the same moment keep their order in the show.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return moments[a] < moments[b]; });
    return order;
}
