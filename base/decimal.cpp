/*
 * Checks the whole text in one pass and converts it in a second, so a refused text never reaches
 * the caller's value.
 */
#include "base/decimal.h"

bool ParseDecimal(std::string_view text, bool point, double* value) {
    if (text.empty() || text.size() > 12) {
        return false;
    }
    bool digit = false;
    bool seenPoint = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && point && !seenPoint) {
            seenPoint = true;
        } else {
            return false;
        }
    }
    if (!digit) {
        return false;
    }
    double whole = 0.0;
    double scale = 0.0;
    for (char c : text) {
        if (c == '.') {
            scale = 1.0;
            continue;
        }
        // The scale stays 0 until the point, then shrinks tenfold with each digit: "83.5" gives 8,
        // 83, then 83 + 5 * 0.1.
        if (scale > 0.0) {
            scale /= 10.0;
            whole += (c - '0') * scale;
        } else {
            whole = whole * 10.0 + (c - '0');
        }
    }
    *value = whole;
    return true;
}
