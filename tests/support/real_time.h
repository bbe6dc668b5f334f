#pragma once

// Whether this build keeps real time well enough for a test to hold it to
// milliseconds. Sanitized builds run several times slower and share the
// machine with other tests; their figures would measure the load, so those
// checks are made by the normal build alone.
#if defined(__SANITIZE_ADDRESS__)
#define REAL_TIME_IS_MEASURABLE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define REAL_TIME_IS_MEASURABLE 0
#endif
#endif
#ifndef REAL_TIME_IS_MEASURABLE
#define REAL_TIME_IS_MEASURABLE 1
#endif

// At the top of a test whose checks are wall-clock figures.
#define SKIP_UNLESS_REAL_TIME_IS_MEASURABLE()                                                   \
    do {                                                                                        \
        if (!REAL_TIME_IS_MEASURABLE) {                                                         \
            GTEST_SKIP() << "measures real time to the millisecond: the normal build checks it"; \
        }                                                                                       \
    } while (false)
