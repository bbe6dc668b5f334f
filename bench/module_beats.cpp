// Real music whose beats are known exactly: a tracker module (MOD, S3M, XM,
// IT) plays its notes on rows, and its rows on a clock the file sets, so the
// moment each beat begins is the moment its row begins. Renders a module once
// through to a WAV file and writes its beats beside it (NAME.beats: a time
// in seconds a line), for beat_accuracy. The beat is the module's own: the
// rows a beat spans as its tracker counts them (libopenmpt's estimate of the
// tempo, most often four rows, brought between 50 and 200 BPM; three of them
// where an Impulse Tracker file's highlight says the bar is compound, six for
// four where the file's notes nearly all fall on every third row), bars
// from each pattern's start: the file's own where it says, else four beats.
// usage: module_beats MODULE OUT_DIR [SECONDS]
#include <libopenmpt/libopenmpt.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 44100;
// Rows are timed to the chunk: 1/1000 of a second at most.
constexpr size_t Chunk = 44;

std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// An Impulse Tracker file's own count: rows a beat and rows a bar, as its
// composer set the pattern highlight (0 where the file does not say).
struct Highlight {
    int rowsPerBeat = 0;
    int rowsPerBar = 0;
};

Highlight ItHighlight(const std::vector<char>& bytes) {
    if (bytes.size() < 0x20 || std::string(bytes.data(), 4) != "IMPM") {
        return {};
    }
    const int beat = static_cast<unsigned char>(bytes[0x1E]);
    const int bar = static_cast<unsigned char>(bytes[0x1F]);
    return beat > 0 && bar > beat && bar % beat == 0 ? Highlight{beat, bar} : Highlight{};
}

// The share of the file's notes (as played, pattern by pattern) on rows
// that are multiples of three: near 1, the music moves in threes of rows.
double NotesOnThirdRows(openmpt_module* module) {
    double notes = 0.0, onThirds = 0.0;
    const int channels = openmpt_module_get_num_channels(module);
    const int patterns = openmpt_module_get_num_patterns(module);
    for (int order = 0; order < openmpt_module_get_num_orders(module); ++order) {
        const int pattern = openmpt_module_get_order_pattern(module, order);
        if (pattern < 0 || pattern >= patterns) {
            continue;  // a marker, not a pattern
        }
        for (int row = 0; row < openmpt_module_get_pattern_num_rows(module, pattern); ++row) {
            for (int channel = 0; channel < channels; ++channel) {
                const int note = openmpt_module_get_pattern_row_channel_command(module, pattern, row, channel,
                                                                                OPENMPT_MODULE_COMMAND_NOTE);
                if (note >= 1 && note <= 120) {
                    notes += 1.0;
                    onThirds += row % 3 == 0 ? 1.0 : 0.0;
                }
            }
        }
    }
    return notes > 0.0 ? onThirds / notes : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: module_beats MODULE OUT_DIR [SECONDS]\n");
        return 2;
    }
    const double longest = argc == 4 ? std::atof(argv[3]) : 150.0;
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    openmpt_module* module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr, nullptr,
                                                                nullptr, nullptr, nullptr, nullptr);
    if (!module) {
        std::fprintf(stderr, "module_beats: %s is not a module libopenmpt plays\n", argv[1]);
        return 1;
    }
    openmpt_module_set_repeat_count(module, 0);
    // Notes nearly all on every third row: a beat of two or four rows would
    // fall between the music's notes; it is counted in threes of rows.
    const bool inThrees = NotesOnThirdRows(module) >= 0.9;

    // Every row's start, with its number in its pattern and the tempo estimate there.
    struct Row {
        double seconds;
        int row;
        double bpm;
    };
    std::vector<Row> rows;
    std::vector<float> samples;
    std::vector<float> chunk(Chunk);
    int lastRow = -1, lastOrder = -1;
    while (static_cast<double>(samples.size()) < longest * Rate) {
        const int order = openmpt_module_get_current_order(module);
        const int row = openmpt_module_get_current_row(module);
        if (row != lastRow || order != lastOrder) {
            rows.push_back({static_cast<double>(samples.size()) / Rate, row, openmpt_module_get_current_estimated_bpm(module)});
            lastRow = row;
            lastOrder = order;
        }
        const size_t got = openmpt_module_read_float_mono(module, Rate, Chunk, chunk.data());
        if (got == 0) {
            break;
        }
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + static_cast<long>(got));
    }
    openmpt_module_destroy(module);

    const std::string base = std::string(argv[2]) + "/" + BaseName(argv[1]);
    std::FILE* beats = std::fopen((base + ".beats").c_str(), "w");
    if (!beats) {
        std::fprintf(stderr, "module_beats: cannot write %s.beats\n", base.c_str());
        return 1;
    }
    // Six, nine or twelve of the file's beats to a bar is a compound meter
    // (6/8, 9/8, 12/8): the beat one taps is three of them.
    const Highlight highlight = ItHighlight(bytes);
    const int perBar = highlight.rowsPerBar / std::max(1, highlight.rowsPerBeat);
    const bool compound = perBar >= 6 && perBar % 3 == 0;
    size_t count = 0;
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        const double rowSeconds = rows[i + 1].seconds - rows[i].seconds;
        int perBeat = rows[i].bpm > 0.0 && rowSeconds > 0.0
                          ? std::max(1, static_cast<int>(std::lround(60.0 / rows[i].bpm / rowSeconds)))
                          : 4;
        bool ownBeat = highlight.rowsPerBeat > 0 && perBeat == highlight.rowsPerBeat;
        if (compound && ownBeat) {
            perBeat *= 3;
        } else if (inThrees && perBeat % 3 != 0 && perBeat % 2 == 0) {
            perBeat = perBeat / 2 * 3;
            ownBeat = false;  // nor is the file's bar then a whole number of these beats
        }
        const int counted = perBeat;
        // The time the next `n` rows take (a module may alternate slow and
        // fast rows for a shuffle, so one row's length is not the pace).
        const auto span = [&](int n) {
            const size_t end = std::min(rows.size() - 1, i + static_cast<size_t>(n));
            return (rows[end].seconds - rows[i].seconds) * n / static_cast<double>(end - i);
        };
        // The estimate is now and then a level off: a beat is counted between
        // 50 and 200 BPM (over the rows it spans where it is too fast).
        while (rowSeconds > 0.0 && 60.0 / span(perBeat) > 200.0) {
            perBeat *= 2;
        }
        while (perBeat % 2 == 0 && rowSeconds > 0.0 && 60.0 / (perBeat * rowSeconds) < 50.0) {
            perBeat /= 2;
        }
        // A row longer than a beat at 50 BPM is no beat: a module that ends
        // by slowing its rows to seconds of silence has none there.
        if (rowSeconds * perBeat > 60.0 / 50.0) {
            continue;
        }
        // The file's bar where its own beat is the one counted, else four beats.
        const bool ownBar = ownBeat && perBeat == counted;
        const int barRows = ownBar ? highlight.rowsPerBar : 4 * perBeat;
        if (rows[i].row % perBeat == 0) {
            std::fprintf(beats, "%.4f\t%s\n", rows[i].seconds, rows[i].row % barRows == 0 ? "downbeat" : "beat");
            ++count;
        }
    }
    std::fclose(beats);

    SF_INFO info{};
    info.samplerate = Rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* wav = sf_open((base + ".wav").c_str(), SFM_WRITE, &info);
    if (!wav) {
        std::fprintf(stderr, "module_beats: cannot write %s.wav\n", base.c_str());
        return 1;
    }
    sf_command(wav, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    sf_writef_float(wav, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(wav);
    std::printf("%s: %.1f s, %zu beats\n", BaseName(argv[1]).c_str(), static_cast<double>(samples.size()) / Rate, count);
    return 0;
}
