/*
 * Turns text into music time and back, with a whole count of bytes as the exact form between them.
 * Parsing splits at the colon, leaves the digits to the decimal reader and rounds the sum to a
 * byte. Formatting counts in units of the last decimal place, and the music time form parses its
 * own results back to find the shortest exact one.
 */
#include "base/music_time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/decimal.h"

MusicTime MusicTime::Seconds(double seconds) {
    return Bytes(static_cast<int64_t>(std::llround(seconds * MusicBytesPerSecond)));
}

bool ParseMusicTime(std::string_view text, MusicTime* time) {
    const size_t colon = text.find(':');
    const bool hasMinutes = colon != std::string_view::npos;
    const std::string_view minutesText = hasMinutes ? text.substr(0, colon) : std::string_view{};
    const std::string_view secondsText = hasMinutes ? text.substr(colon + 1) : text;
    double minutes = 0.0;
    double seconds = 0.0;
    if ((hasMinutes && !ParseDecimal(minutesText, false, &minutes)) || !ParseDecimal(secondsText, true, &seconds)) {
        return false;
    }
    // Only the form with a colon limits the seconds: "90" is taken as a minute and a half, while
    // "0:90" is refused.
    if (hasMinutes && seconds >= 60.0) {
        return false;
    }
    const double total = minutes * 60.0 + seconds;
    if (total >= LongestMusicSeconds) {
        return false;
    }
    *time = MusicTime::Seconds(total);
    return true;
}

std::string FormatSeconds(double seconds, int decimals, TimeRounding rounding) {
    const bool exact = decimals == ExactDecimals;
    const int places = exact ? 6 : std::clamp(decimals, 0, 6);
    int64_t unit = 1;
    for (int i = 0; i < places; ++i) {
        unit *= 10;
    }
    // Whole units of the last place, so that 59.99996 s never reads as 0:60.
    const double scaled = std::max(0.0, seconds) * static_cast<double>(unit);
    // When rounding down, the small margin saves a product that fell just short of a whole unit:
    // 0.29 s at two places can give 28.999999999999996 and must still read as 29.
    const int64_t units = static_cast<int64_t>(rounding == TimeRounding::Down ? std::floor(scaled + 1e-6)
                                                                              : std::llround(scaled));
    // Minutes, seconds and decimals are all cut from the one rounded count, so a carry reaches
    // each: 59.99996 s at three places is 60000 units, "1:00.000".
    const int64_t perMinute = 60 * unit;
    char text[64];
    int length = std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(units / perMinute),
                               static_cast<long long>(units % perMinute / unit));
    if (places > 0) {
        length += std::snprintf(text + length, sizeof text - static_cast<size_t>(length), ".%0*lld", places,
                                static_cast<long long>(units % unit));
    }
    std::string out(text, static_cast<size_t>(length));
    // The point stops the trimming before the whole seconds: "1:30.000000" becomes "1:30." and
    // then "1:30", which keeps its own zero.
    if (exact) {
        while (out.back() == '0') {
            out.pop_back();
        }
        if (out.back() == '.') {
            out.pop_back();
        }
    }
    return out;
}

std::string FormatMusicTime(MusicTime time) {
    // The fewest decimals that bring back the very byte: "1:37.933" as the
    // maker wrote it, not "1:37.932999". Microseconds always do (a byte is
    // 5.7 of them).
    for (int places = 0; places < 6; ++places) {
        const std::string text = FormatSeconds(time.seconds(), places);
        MusicTime back;
        if (ParseMusicTime(text, &back) && back == time) {
            return text;
        }
    }
    return FormatSeconds(time.seconds(), ExactDecimals);
}
