// The audio layer against real sound servers of the test's own (PulseAudio,
// and PipeWire with its PulseAudio service), each with a null sink whose
// monitor is recorded: what is heard and when, against the layer's position;
// the server killed and restarted, started without a sink, its sink suspended.
#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/bass.h"
#include "tests/support/monitor_recorder.h"
#include "tests/support/mp3_fixture.h"
#include "tests/support/real_time.h"

namespace {

const double FrameRate = 44100.0;
const double BytesPerSecond = 176400.0;

void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// 16-bit stereo WAV of `seconds`, each sample from `wave(t)` in [-1, 1].
template <typename Wave>
std::string WriteWav(const std::string& path, double seconds, Wave wave) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    const long frames = static_cast<long>(seconds * FrameRate);
    std::vector<short> samples(static_cast<size_t>(frames) * 2);
    for (long i = 0; i < frames; ++i) {
        samples[i * 2] = samples[i * 2 + 1] = static_cast<short>(std::lround(wave(i / FrameRate) * 30000.0));
    }
    sf_writef_short(file, samples.data(), frames);
    sf_close(file);
    return path;
}

// Clicks of 2 ms at these seconds, silence between.
std::vector<double> ClickSeconds() {
    std::vector<double> at;
    for (double t = 1.0; t <= 4.01; t += 0.25) {
        at.push_back(t);
    }
    return at;
}

// A tone whose pitch tells the half second of music it belongs to.
double PitchAt(double seconds) {
    return 300.0 + 50.0 * std::floor(seconds * 2.0);
}

// The first sample from `from` on whose magnitude exceeds `level`, -1 if none.
long FirstLoud(const std::vector<int16_t>& samples, size_t from, int level) {
    for (size_t i = from; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > level) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

// The pitch of `count` samples from `from`: zero crossings.
double PitchOf(const std::vector<int16_t>& samples, size_t from, size_t count) {
    int crossings = 0;
    for (size_t i = from + 1; i < from + count && i < samples.size(); ++i) {
        crossings += (samples[i - 1] < 0) != (samples[i] < 0) ? 1 : 0;
    }
    return crossings / 2.0 / (count / FrameRate);
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

struct Reading {
    double at;        // steady seconds
    double position;  // bytes
};

class SoundServerTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        dir = MakeTempDir();
        ASSERT_FALSE(dir.empty());
        unsetenv("SDL_AUDIODRIVER");
        kind = GetParam();
    }

    void TearDown() override {
        BASS_Free();
        recorder.reset();
        KillServer();
        std::system(("rm -rf '" + dir + "'").c_str());
    }

    // The test's own server, found by the layer through the environment.
    void StartServer(const std::string& how = "") {
        const std::string start = kind == std::string("pulseaudio") ? "start_pulseaudio" : "start_pipewire";
        const std::string out = RunShell("bash -c '. " SOUND_SERVER_SCRIPT "; " + start + " " + dir + "/server " + how +
                                         " >/dev/null 2>&1 && echo ${SOUND_PIDS[*]}'");
        std::istringstream pidList(out);
        for (int pid; pidList >> pid;) {
            pids.push_back(pid);
        }
        ASSERT_FALSE(pids.empty()) << "the sound server did not start";
        const std::string run = dir + "/server/run";
        setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
        setenv("PULSE_RUNTIME_PATH", (run + "/pulse").c_str(), 1);
        setenv("PULSE_SERVER", ("unix:" + run + "/pulse/native").c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + run + "/bus").c_str(), 1);
    }

    // As a crash would: every process of the server at once.
    void KillServer() {
        for (int pid : pids) {
            kill(pid, SIGKILL);
        }
        for (int pid : pids) {
            for (int i = 0; i < 200 && kill(pid, 0) == 0; ++i) {
                Sleep(0.01);
            }
        }
        pids.clear();
        std::system(("rm -f '" + dir + "/server/run/pulse/native' '" + dir + "/server/run/bus' '" + dir +
                     "/server/run/pipewire-0'")
                        .c_str());
    }

    // Stops (or continues) every process of the server, as a server that hangs.
    void SignalServer(int signal) {
        for (int pid : pids) {
            kill(pid, signal);
        }
    }

    // Records the sink's monitor; a null sink takes a moment to wake, so it
    // is given one before the music starts.
    void Record(double warmUp = 2.5) {
        recorder = std::make_unique<MonitorRecorder>();
        std::string error;
        ASSERT_TRUE(recorder->Start("out.monitor", &error)) << error;
        Sleep(warmUp);
    }

    void Pactl(const std::string& args) {
        RunShell("pactl " + args + " 2>&1");
    }

    // The test's server with its sink recorded, the music of pitches playing
    // and standard error captured; 0 if the layer has no output.
    HSTREAM PlayPitchesToARecordedSink() {
        StartServer();
        Record();
        const std::string music = WritePitches();
        if (!BASS_Init(1, 44100, 0, nullptr, nullptr)) {
            return 0;
        }
        testing::internal::CaptureStderr();
        return Play(music);
    }

    // Twenty seconds whose pitch tells where in the music a sound is from.
    std::string WritePitches() {
        return WriteWav(dir + "/pitches.wav", 20.0,
                        [](double t) { return 0.5 * std::sin(2.0 * M_PI * PitchAt(t) * t); });
    }

    HSTREAM Play(const std::string& path) {
        const HSTREAM stream = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_PRESCAN);
        EXPECT_NE(stream, 0u);
        BASS_ChannelPlay(stream, TRUE);
        BASS_ChannelSetPosition(stream, 0);
        return stream;
    }

    // The position every millisecond or so for `seconds`.
    std::vector<Reading> Follow(HSTREAM stream, double seconds) {
        std::vector<Reading> readings;
        const double end = SteadySeconds() + seconds;
        while (SteadySeconds() < end) {
            readings.push_back({SteadySeconds(), static_cast<double>(BASS_ChannelGetPosition(stream))});
            Sleep(0.001);
        }
        return readings;
    }

    // When the position reached `bytes`, interpolated; -1 if it never did.
    static double WhenReached(const std::vector<Reading>& readings, double bytes) {
        for (size_t i = 1; i < readings.size(); ++i) {
            if (readings[i].position >= bytes && readings[i - 1].position < bytes) {
                const Reading& a = readings[i - 1];
                const Reading& b = readings[i];
                return a.at + (b.at - a.at) * (bytes - a.position) / (b.position - a.position);
            }
        }
        return -1.0;
    }

    static double Rate(const std::vector<Reading>& readings) {
        return (readings.back().position - readings.front().position) / (readings.back().at - readings.front().at);
    }

    void ExpectClicksHeardWhenThePositionSaysThem(double seekFrom, double seekTo);

    static bool NeverBack(const std::vector<Reading>& readings) {
        for (size_t i = 1; i < readings.size(); ++i) {
            if (readings[i].position < readings[i - 1].position) {
                return false;
            }
        }
        return true;
    }

    std::string dir;
    std::string kind;
    std::vector<int> pids;
    std::unique_ptr<MonitorRecorder> recorder;
};

// Each click is heard when the position says it is, within 5 ms on PulseAudio (15 on PipeWire)
// (the median; a busy machine may be late now and then, but never by a frame's time); so
// too after a seek, which the music takes up `seekFrom` seconds after it started.
void SoundServerTest::ExpectClicksHeardWhenThePositionSaysThem(double seekFrom, double seekTo) {
    StartServer();
    Record();
    const std::vector<double> clicks = ClickSeconds();
    const std::string music = WriteWav(dir + "/clicks.wav", 5.0 + seekTo, [&](double t) {
        for (double c : clicks) {
            if (t >= c + seekTo && t < c + seekTo + 0.002) {
                return 1.0;
            }
        }
        return 0.0;
    });
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    const HSTREAM stream = Play(music);
    if (seekFrom > 0.0) {
        Follow(stream, seekFrom);
        ASSERT_TRUE(BASS_ChannelSetPosition(stream, static_cast<QWORD>(seekTo * FrameRate) * 4));
    }
    const std::vector<Reading> readings = Follow(stream, 4.6);
    double firstPlayed = 0.0;
    double played = FrameRate;
    const std::vector<int16_t> heard = recorder->Samples(&firstPlayed, &played);
    std::vector<double> errors;
    size_t from = 0;
    for (double c : clicks) {
        const long at = FirstLoud(heard, from, 10000);
        ASSERT_GE(at, 0) << "the click at " << c + seekTo << " s was not heard";
        from = static_cast<size_t>(at) + 4410;  // past this click
        const double heardAt = firstPlayed + at / played;
        const double clockAt = WhenReached(readings, std::round((c + seekTo) * FrameRate) * 4);
        ASSERT_GT(clockAt, 0.0) << "the position never reached " << c + seekTo << " s";
        errors.push_back((clockAt - heardAt) * 1000.0);
    }
    std::vector<double> sorted = errors;
    std::sort(sorted.begin(), sorted.end());
    std::ostringstream all;
    for (double e : errors) {
        all << e << " ";
    }
    std::cout << "position minus what is heard (" << kind << "), ms: " << all.str() << std::endl;
    // PipeWire's PulseAudio service reports a time that runs 0.1-0.4% apart
    // from its sink for seconds at a time, so the same run wanders by a few ms
    // more there, and a run on a busy machine was seen shifted by 10 ms as a
    // whole; a buffer's worth of error (23 ms) fails either way.
    const bool pipewire = kind == "pipewire";
    const double allowed = pipewire ? 15.0 : 5.0;
    const double worst = pipewire ? 22.0 : 16.0;
    EXPECT_LT(std::abs(sorted[sorted.size() / 2]), allowed) << "position minus what is heard, ms: " << all.str();
    EXPECT_LT(std::abs(sorted.front()), worst) << all.str();
    EXPECT_LT(std::abs(sorted.back()), worst) << all.str();
    EXPECT_TRUE(NeverBack(readings));
}

TEST_P(SoundServerTest, ThePositionIsWhatTheSinkPlaysAtThatMoment) {
    SKIP_UNLESS_REAL_TIME_IS_MEASURABLE();
    ExpectClicksHeardWhenThePositionSaysThem(0.0, 0.0);
}

TEST_P(SoundServerTest, AfterASeekThePositionIsStillWhatTheSinkPlays) {
    SKIP_UNLESS_REAL_TIME_IS_MEASURABLE();
    ExpectClicksHeardWhenThePositionSaysThem(1.5, 3.0);
}

// The server dies: the position goes on in real time, stderr says so once,
// and when the server is back the sound is too, at the clock's position.
TEST_P(SoundServerTest, AServerThatDiesLeavesTheClockRunningAndTheSoundComesBackWithIt) {
    const HSTREAM stream = PlayPitchesToARecordedSink();
    ASSERT_NE(stream, 0u);
    std::vector<Reading> readings = Follow(stream, 2.0);
    recorder.reset();
    KillServer();
    const std::vector<Reading> alone = Follow(stream, 5.0);
    EXPECT_NEAR(Rate(alone), BytesPerSecond, BytesPerSecond * 0.02) << "in real time without the server";
    // Over the kill too, the position kept step with the time that passed.
    const double gap = alone.front().at - readings.back().at;
    EXPECT_NEAR((alone.front().position - readings.back().position) / BytesPerSecond, gap, 0.15)
        << "it went on from where it stood";

    StartServer();
    Record(0.0);
    const std::vector<Reading> after = Follow(stream, 6.0);
    const std::string err = testing::internal::GetCapturedStderr();
    readings.insert(readings.end(), alone.begin(), alone.end());
    readings.insert(readings.end(), after.begin(), after.end());
    EXPECT_TRUE(NeverBack(readings));
    EXPECT_NE(err.find("Sound lost: the PulseAudio server went away"), std::string::npos) << err;
    EXPECT_NE(err.find("Sound back through PulseAudio"), std::string::npos) << err;

    // Heard again within 3 s of the restart, and what is heard is what the clock says.
    double firstPlayed = 0.0;
    double played = FrameRate;
    const std::vector<int16_t> heard = recorder->Samples(&firstPlayed, &played);
    const long back = FirstLoud(heard, 0, 3000);
    ASSERT_GE(back, 0) << "no sound after the restart";
    const double backAt = firstPlayed + back / played;
    EXPECT_LT(backAt - after.front().at, 3.0);
    // Once the sound has settled, a tenth of a second in the middle of a
    // half second of the clock's: the pitch heard there against the clock's.
    // (Just after PipeWire starts, its recording's timing is not to be
    // trusted to a tenth of a second: there the sound's return is what counts.)
    if (kind != std::string("pulseaudio")) {
        return;
    }
    double probeClock = -1.0;
    size_t probe = 0;
    for (size_t at = static_cast<size_t>(back) + 44100; at + 4410 < heard.size(); at += 2205) {
        const double middle = firstPlayed + (at + 2205) / played;
        double clock = -1.0;
        for (const Reading& r : after) {
            clock = r.at <= middle ? r.position / BytesPerSecond : clock;
        }
        const double within = clock * 2.0 - std::floor(clock * 2.0);
        if (clock > 0.0 && within > 0.35 && within < 0.65) {
            probeClock = clock;
            probe = at;
        }
    }
    ASSERT_GT(probeClock, 0.0) << "no settled sound to compare";
    const double pitch = PitchOf(heard, probe, 4410);
    EXPECT_NEAR(pitch, PitchAt(probeClock), 25.0)
        << "heard " << pitch << " Hz where the clock says " << probeClock << " s";
}

// A server with no sound device: no crash, the layer says it has no output,
// the clock keeps time; once a sink appears, the sound comes.
// (PipeWire's session manager makes sinks of its own: PulseAudio only.)
using SinklessServerTest = SoundServerTest;

TEST_P(SinklessServerTest, AServerWithoutASinkGivesTheSilentClockAndASinkThatAppearsGetsTheSound) {
    StartServer("nosink");
    const std::string music = WritePitches();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(BASS_Init(1, 44100, 0, nullptr, nullptr)) << "no output to play to";
    const HSTREAM stream = Play(music);
    const std::vector<Reading> silent = Follow(stream, 2.0);
    EXPECT_NEAR(Rate(silent), BytesPerSecond, BytesPerSecond * 0.02);
    Pactl("load-module module-null-sink sink_name=out rate=44100");
    Pactl("set-default-sink out");
    Record(0.0);
    const std::vector<Reading> later = Follow(stream, 4.0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Sound back through PulseAudio"), std::string::npos) << err;
    double firstPlayed = 0.0;
    double played = FrameRate;
    const std::vector<int16_t> heard = recorder->Samples(&firstPlayed, &played);
    EXPECT_GE(FirstLoud(heard, 0, 3000), 0) << "the sound came";
    std::vector<Reading> readings = silent;
    readings.insert(readings.end(), later.begin(), later.end());
    EXPECT_TRUE(NeverBack(readings));
}

// A sink suspended under the stream: the clock goes on, and standard error
// says so once, however long it stays suspended (a suspended sink takes a
// new stream too, but plays nothing: that is no return); resumed, the sound
// comes back, said once. (PipeWire wakes a suspended sink that a stream plays
// to at once: there the sound simply goes on.)
TEST_P(SoundServerTest, ASuspendedSinkLeavesTheClockRunningUntilItResumes) {
    const HSTREAM stream = PlayPitchesToARecordedSink();
    ASSERT_NE(stream, 0u);
    std::vector<Reading> readings = Follow(stream, 1.0);
    Pactl("suspend-sink out 1");
    const std::vector<Reading> suspended = Follow(stream, 5.0);
    const std::string whileSuspended = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    EXPECT_NEAR(Rate(suspended), BytesPerSecond, BytesPerSecond * 0.02);
    Pactl("suspend-sink out 0");
    const std::vector<Reading> resumed = Follow(stream, 3.0);
    const std::string err = whileSuspended + testing::internal::GetCapturedStderr();
    if (kind == std::string("pulseaudio")) {
        EXPECT_EQ(Count(whileSuspended, "Sound lost: the sound device was suspended"), 1u) << whileSuspended;
        EXPECT_EQ(Count(whileSuspended, "Sound back"), 0u) << whileSuspended;
        EXPECT_EQ(Count(err, "Sound lost"), 1u) << err;
        EXPECT_EQ(Count(err, "Sound back through PulseAudio"), 1u) << err;
    }
    readings.insert(readings.end(), suspended.begin(), suspended.end());
    readings.insert(readings.end(), resumed.begin(), resumed.end());
    EXPECT_TRUE(NeverBack(readings));
    EXPECT_NEAR(Rate(resumed), BytesPerSecond, BytesPerSecond * 0.05);
}

// A server that stops answering for 4 s (SIGSTOP, as a hung server): the
// position keeps the wall clock's time throughout, not frozen while the
// server is: within 50 ms until it stops, within 100 ms after it goes on (a
// server catching up, on a busy machine, starts the new stream a few tens of
// milliseconds early or late); standard error says that the sound was lost
// and that it is back (a catch-up seen as a second stall is said twice), and
// the sound is heard again.
using StoppedServerTest = SoundServerTest;

TEST_P(StoppedServerTest, AServerThatHangsLeavesThePositionOnTheWallClockAndTheSoundComesBack) {
    SKIP_UNLESS_REAL_TIME_IS_MEASURABLE();
    const HSTREAM stream = PlayPitchesToARecordedSink();
    ASSERT_NE(stream, 0u);
    std::vector<Reading> readings = Follow(stream, 3.0);
    // Where the wall clock's line runs: the steady second, once playing.
    std::vector<double> starts;
    for (const Reading& r : readings) {
        if (r.position > BytesPerSecond) {
            starts.push_back(r.at - r.position / BytesPerSecond);
        }
    }
    ASSERT_FALSE(starts.empty()) << "the position never passed a second";
    std::sort(starts.begin(), starts.end());
    const double start = starts[starts.size() / 2];
    SignalServer(SIGSTOP);
    const std::vector<Reading> stopped = Follow(stream, 4.0);
    SignalServer(SIGCONT);
    const std::vector<Reading> after = Follow(stream, 5.0);
    const std::string err = testing::internal::GetCapturedStderr();
    readings.insert(readings.end(), stopped.begin(), stopped.end());
    readings.insert(readings.end(), after.begin(), after.end());
    const double wentOn = after.front().at;
    double worst[2] = {0.0, 0.0};  // before the server went on, after
    double worstAt[2] = {0.0, 0.0};
    for (const Reading& r : readings) {
        if (r.position > BytesPerSecond) {
            const int part = r.at < wentOn ? 0 : 1;
            const double off = r.position / BytesPerSecond - (r.at - start);
            if (std::abs(off) > std::abs(worst[part])) {
                worst[part] = off;
                worstAt[part] = r.at - start;
            }
        }
    }
    const double allowed[2] = {0.05, 0.1};
    for (int part : {0, 1}) {
        EXPECT_LT(std::abs(worst[part]), allowed[part])
            << "the position was " << worst[part] * 1000.0 << " ms off the wall clock at " << worstAt[part]
            << " s; stderr: " << err;
    }
    EXPECT_TRUE(NeverBack(readings));
    const size_t lost = Count(err, "Sound lost: ");
    EXPECT_GE(lost, 1u) << err;
    EXPECT_LE(lost, 2u) << err;
    EXPECT_EQ(Count(err, "Sound back through PulseAudio"), lost) << err;
    EXPECT_GT(err.rfind("Sound back"), err.rfind("Sound lost")) << "back at the end: " << err;
    double firstPlayed = 0.0;
    double played = FrameRate;
    const std::vector<int16_t> heard = recorder->Samples(&firstPlayed, &played);
    const size_t resumedAt = static_cast<size_t>(std::max(0.0, (after.front().at + 1.0 - firstPlayed) * played));
    EXPECT_GE(FirstLoud(heard, resumedAt, 3000), 0) << "no sound after the server went on";
}

// Escape while the layer waits for a server that does not answer: letting
// go of the sound takes no more than a moment, with the output still open
// or while a new one is being opened.
TEST_P(StoppedServerTest, FreeingTheLayerWhileTheServerHangsTakesUnderASecond) {
    StartServer();
    const std::string music = WritePitches();
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    testing::internal::CaptureStderr();
    const HSTREAM stream = Play(music);
    Follow(stream, 1.0);
    SignalServer(SIGSTOP);
    // Lost after 2.5 s, tried again a second later: that try waits for an answer.
    Follow(stream, 3.8);
    const double before = SteadySeconds();
    BASS_Free();
    const double took = SteadySeconds() - before;
    SignalServer(SIGCONT);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Sound lost: "), std::string::npos) << err;
    EXPECT_LT(took, 1.0) << "BASS_Free took " << took << " s";
}

INSTANTIATE_TEST_SUITE_P(Servers, StoppedServerTest, ::testing::Values("pulseaudio"),
                         [](const auto& info) { return std::string(info.param); });
INSTANTIATE_TEST_SUITE_P(Servers, SoundServerTest, ::testing::Values("pulseaudio", "pipewire"),
                         [](const auto& info) { return std::string(info.param); });
INSTANTIATE_TEST_SUITE_P(Servers, SinklessServerTest, ::testing::Values("pulseaudio"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
