// A show read again while its pictures are still being decoded: the old
// decoding is cancelled without being waited for, so the frame loop goes on
// with the new show at once; what the old one was decoding is never taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "pictures/picture_loader.h"
#include "pictures/png_encoder.h"
#include "show/show.h"
#include "tests/support/mp3_fixture.h"

namespace {

// A decoder that holds every picture of the old show until let go.
std::mutex Lock;
std::condition_variable Changed;
bool LetGo = false;
std::multiset<std::string> Started;

DecodedPicture HeldDecode(const std::string& path, ScreenArea) {
    std::unique_lock<std::mutex> guard(Lock);
    Started.insert(FileName(path));
    Changed.notify_all();
    if (FileName(path).rfind("old", 0) == 0) {
        Changed.wait(guard, [] { return LetGo; });
    }
    DecodedPicture picture;
    picture.width = picture.height = 1;
    picture.problem = "decoded by the test";
    return picture;
}

void WritePng(const std::string& path) {
    const uint8_t pixels[3] = {10, 20, 30};
    std::string error;
    const EncodedPng png = EncodePng(pixels, 1, 1, 3, "", &error);
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(png.bytes.get()),
                                                static_cast<std::streamsize>(png.size));
}

// The built-in show's first picture, `count` times, named `prefix`N.png in `dir`.
Show ShowOf(const std::string& dir, const std::string& prefix, int count) {
    Show show = BuiltInShow();
    show.folder = dir;
    const ShowPicture model = show.pictures.front();
    show.pictures.clear();
    for (int i = 0; i < count; ++i) {
        ShowPicture picture = model;
        picture.file = prefix + std::to_string(i) + ".png";
        WritePng(dir + "/" + picture.file);
        show.pictures.push_back(picture);
    }
    return show;
}

TEST(PictureLoaderTest, ACancelledDecodingIsNotWaitedForAndStartsNoFurtherPicture) {
    const std::string dir = MakeTempDir();
    UsePictureDecoder(HeldDecode);
    // What a show opens with is decoded on every core.
    const int workers = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    const int oldCount = workers + 8;
    SetCurrentShow(ShowOf(dir, "old", oldCount));
    StartPictureDecoding(600);
    DecodeInBackground();
    {
        std::unique_lock<std::mutex> guard(Lock);
        ASSERT_TRUE(Changed.wait_for(guard, std::chrono::seconds(30), [] { return !Started.empty(); }));
    }

    // If cancelling waited for the held decoders it would never return
    // before they are let go; they are let go after 20 s in any case.
    auto cancelled = std::async(std::launch::async, [] {
        CancelPictureDecoding();
        return true;
    });
    const bool returnedWhileHeld = cancelled.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    EXPECT_TRUE(returnedWhileHeld) << "cancelling waited for the pictures being decoded";
    EXPECT_TRUE(PictureDecodingFinishing()) << "the held pictures are still in hand";

    // The new show decodes while the old pictures are still held.
    SetCurrentShow(ShowOf(dir, "new", 2));
    StartPictureDecoding(600);
    DecodeInBackground();
    if (returnedWhileHeld) {
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(TakeDecodedPicture(i).problem, "decoded by the test") << "new picture " << i;
        }
    }
    {
        std::lock_guard<std::mutex> guard(Lock);
        LetGo = true;
        Changed.notify_all();
    }
    cancelled.wait();
    StopPictureDecoding();
    EXPECT_FALSE(PictureDecodingFinishing());

    std::lock_guard<std::mutex> guard(Lock);
    int oldStarted = 0;
    for (const std::string& name : Started) {
        oldStarted += name.rfind("old", 0) == 0 ? 1 : 0;
    }
    // Only those in hand when it was cancelled, one a worker at most.
    EXPECT_GE(oldStarted, 1);
    EXPECT_LE(oldStarted, workers) << "pictures of the old show were started after it was cancelled";
    UsePictureDecoder(nullptr);
    std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
