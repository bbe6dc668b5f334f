#include "pictures/picture_loader.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "show/show.h"
#include "stop_signals.h"

namespace {

PictureDecodeFunction DecodeFunction = DecodePicture;

// Frames come first: a thread that decodes during the show yields to them.
void LowerThisThreadsPriority() {
#ifdef _WIN32
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
#else
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
}

class PictureDecoding {
public:
    PictureDecoding(int pictureHeight, const std::vector<MusicTime>& firstShown, const std::vector<bool>& kept)
        : height(pictureHeight), count(static_cast<int>(CurrentShow().pictures.size())), slots(count) {
        const Show& show = CurrentShow();
        for (int i = 0; i < count; ++i) {
            paths.push_back(PicturePath(show, i));
            areas.push_back(AreaOnScreen(show.pictures[static_cast<size_t>(i)], height));
            if (static_cast<size_t>(i) < kept.size() && kept[static_cast<size_t>(i)]) {
                // Already a texture: nothing to check or decode.
                slots[i].checked = slots[i].claimed = slots[i].done = true;
            }
        }
        moments = firstShown;
        moments.resize(static_cast<size_t>(count), MusicTime{});
        // The order the show first needs them in; at the same moment, load order.
        order = OrderOfNeed(moments);
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const unsigned threads = std::min<unsigned>(cores, static_cast<unsigned>(std::max(1, count)));
        allowedWorkers = static_cast<int>(threads);
        for (unsigned i = 0; i < threads; ++i) {
            workers.emplace_back([this, i] { Work(static_cast<int>(i)); });
        }
    }

    ~PictureDecoding() {
        Cancel();
        for (std::thread& worker : workers) {
            worker.join();
        }
    }

    // No further picture is started, and what was decoded is let go; a
    // picture being decoded finishes on its own, unseen.
    void Cancel() {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
        for (Slot& slot : slots) {
            slot.picture = DecodedPicture{};
        }
        changed.notify_all();
    }

    bool Finished() const { return exited == static_cast<int>(workers.size()); }

    MusicTime Moment(int i) const { return i >= 0 && i < count ? moments[i] : MusicTime{}; }

    std::string Problem(int i) {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return slots[i].checked; });
        return slots[i].problem;
    }

    bool TryTake(int i, DecodedPicture* picture) {
        std::lock_guard<std::mutex> guard(lock);
        if (!slots[i].done) {
            return false;
        }
        *picture = std::move(slots[i].picture);
        return true;
    }

    // A picture nobody has started is decoded here rather than waited for.
    DecodedPicture Take(int i) {
        bool mine = false;
        {
            std::lock_guard<std::mutex> guard(lock);
            mine = !slots[i].claimed;
            slots[i].claimed = true;
        }
        if (mine) {
            Decode(i);
        }
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return slots[i].done; });
        return std::move(slots[i].picture);
    }

    void NoFurtherThan(MusicTime last) {
        std::lock_guard<std::mutex> guard(lock);
        horizon = last;
    }

    void Background() {
        std::lock_guard<std::mutex> guard(lock);
        allowedWorkers = std::max(1, static_cast<int>(workers.size()) - 1);
        background = true;
        changed.notify_all();
    }

private:
    struct Slot {
        bool checked = false;
        std::string problem;  // from the header check
        bool claimed = false;
        bool done = false;
        DecodedPicture picture;
    };

    void Check(int i) {
        std::string problem = StopSignal() != 0 || stopping ? "" : CheckPictureFile(paths[i]);
        std::lock_guard<std::mutex> guard(lock);
        slots[i].checked = true;
        slots[i].problem = std::move(problem);
        changed.notify_all();
    }

    void Decode(int i) {
        // A file that failed its check, or a program told to stop, gets
        // nothing decoded: its problem has been told, or nothing is to be said.
        DecodedPicture picture;
        if (StopSignal() == 0 && !stopping && Problem(i).empty()) {
            picture = decode(paths[i], areas[i]);
        }
        std::lock_guard<std::mutex> guard(lock);
        if (stopping) {
            picture = DecodedPicture{};  // cancelled: nobody takes it
        }
        slots[i].picture = std::move(picture);
        slots[i].done = true;
        changed.notify_all();
    }

    static constexpr int NothingYet = -1;
    static constexpr int AllClaimed = -2;

    // Claims the first picture in the order of need that nobody has started.
    // Until the show begins only those it opens with are taken: the window
    // and the first of them get the cores.
    int Claim() {
        std::lock_guard<std::mutex> guard(lock);
        for (int i : order) {
            if (!slots[i].claimed) {
                if (moments[i] > horizon) {
                    return AllClaimed;  // the rest, in order, come later still
                }
                if (!background && moments[i] > MusicTime{}) {
                    return NothingYet;
                }
                slots[i].claimed = true;
                return i;
            }
        }
        return AllClaimed;
    }

    void Work(int index) {
        WorkUntilDone(index);
        ++exited;
    }

    void WorkUntilDone(int index) {
        // Every header first: what cannot be shown is known at start-up.
        for (int i = nextCheck++; i < count; i = nextCheck++) {
            if (!slots[i].checked) {
                Check(i);
            }
        }
        bool lowered = false;
        while (!stopping && index < allowedWorkers) {
            const int i = Claim();
            if (i == AllClaimed) {
                return;
            }
            if (i == NothingYet) {
                std::unique_lock<std::mutex> guard(lock);
                changed.wait(guard, [this] { return background || stopping; });
                continue;
            }
            if (background && !lowered) {
                LowerThisThreadsPriority();
                lowered = true;
            }
            Decode(i);
        }
    }

    const PictureDecodeFunction decode = DecodeFunction;
    const int height;
    const int count;
    std::vector<std::string> paths;
    std::vector<ScreenArea> areas;
    std::vector<MusicTime> moments;
    MusicTime horizon = MusicTime::Bytes(INT64_MAX);  // under the lock
    std::atomic<int> nextCheck{0};
    std::atomic<bool> stopping{false};
    std::atomic<bool> background{false};
    std::atomic<int> allowedWorkers{0};
    std::atomic<int> exited{0};
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Slot> slots;
    std::vector<int> order;
    std::vector<std::thread> workers;
};

std::unique_ptr<PictureDecoding> Decoding;
// Cancelled decodings whose workers may still be finishing a picture.
std::vector<std::unique_ptr<PictureDecoding>> Cancelled;

void ForgetFinishedDecodings() {
    Cancelled.erase(std::remove_if(Cancelled.begin(), Cancelled.end(),
                                   [](const std::unique_ptr<PictureDecoding>& d) { return d->Finished(); }),
                    Cancelled.end());
}

}  // namespace

void UsePictureDecoder(PictureDecodeFunction decode) {
    DecodeFunction = decode ? decode : DecodePicture;
}

void StartPictureDecoding(int pictureHeight, const std::vector<MusicTime>& moments, const std::vector<bool>& kept) {
    ForgetFinishedDecodings();
    if (!Decoding) {
        Decoding = std::make_unique<PictureDecoding>(pictureHeight, moments, kept);
    }
}

MusicTime PictureMoment(int i) {
    return Decoding ? Decoding->Moment(i) : MusicTime{};
}

std::string PictureFileProblem(int i) {
    return Decoding ? Decoding->Problem(i) : "";
}

bool TryTakeDecodedPicture(int i, DecodedPicture* picture) {
    return Decoding && Decoding->TryTake(i, picture);
}

DecodedPicture TakeDecodedPicture(int i) {
    return Decoding ? Decoding->Take(i) : DecodedPicture{};
}

void DecodeInBackground() {
    if (Decoding) {
        Decoding->Background();
    }
}

void DecodeNoFurtherThan(MusicTime last) {
    if (Decoding) {
        Decoding->NoFurtherThan(last);
    }
}

void CancelPictureDecoding() {
    if (Decoding) {
        Decoding->Cancel();
        Cancelled.push_back(std::move(Decoding));
    }
    ForgetFinishedDecodings();
}

bool PictureDecodingFinishing() {
    ForgetFinishedDecodings();
    return !Cancelled.empty();
}

void StopPictureDecoding() {
    Decoding.reset();
    Cancelled.clear();
}
