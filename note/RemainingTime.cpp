#include "note/RemainingTime.h"

#include <array>

namespace {
// Writes value with at least two digits, backwards from end; returns the first character written.
char *WriteTwoOrMoreDigits(char *end, quint64 value)
{
    char *at = end;
    do {
        *--at = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (end - at < 2)
        *--at = '0';
    return at;
}
} // namespace

QString RemainingTimeText(quint64 seconds)
{
    // Written into one buffer and made a string once: the countdown asks for a new text every second.
    std::array<char, 32> buffer{}; // the hours of the largest count have 16 digits
    char *const end = buffer.data() + buffer.size();
    char *at = WriteTwoOrMoreDigits(end, seconds % 60);
    *--at = ':';
    at = WriteTwoOrMoreDigits(at, seconds / 60 % 60);
    *--at = ':';
    at = WriteTwoOrMoreDigits(at, seconds / 3600);
    return QString::fromLatin1(at, end - at);
}
