/*
 * Turns raw file data into the texts of the report: attribute bits, file times, byte counts and
 * the checksum line. A time goes through FormatFileTime, which shifts UTC to local time, has
 * FileTimeToDosDateTime split it into date and clock, and passes the result to FormatDosDateTime.
 * A time that cannot be converted is shown as the fixed date from ZeroDateTime. The functions keep
 * no state between calls, and language and offset come in through the locale argument.
 */
#include "fileinfo/FileInfoTexts.h"

#include <cstdio>

#include "common/Format.h"

TFileInfoLocale EnglishUSLocale() {
    TFileInfoLocale locale;
    locale.number = EnglishUSNumberFormat();
    locale.date = EnglishUSDateFormat();
    return locale;
}

std::string AttributeText(uint32_t attributes) {
    std::string text;
    // Other bits are ignored, so a file with none of these three gives an empty text. Archive with
    // read-only gives "Archive  | ReadOnly ".
    if (attributes & kAttributeArchive) text += "Archive ";
    if (attributes & kAttributeHidden) text += " | Hidden ";
    if (attributes & kAttributeReadOnly) text += " | ReadOnly ";
    return text;
}

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// Days from 1 January 1601 to 1 January 1970.
constexpr int64_t kDays1601To1970 = 134774;

// The civil date of a day counted from 1 January 1970 (proleptic Gregorian).
TCivilDate CivilFromDays(int64_t days) {
    TCivilDate date;
    date.dayOfWeek = static_cast<int>(((days % 7) + 11) % 7);  // 1 January 1970 was a Thursday
    // Moves day 0 to 1 March of year 0. With years starting in March the leap day comes last, so
    // month lengths follow one formula. 1 January 1970 becomes era 4, year 369, day 306, which the
    // lines below turn back into 1970-01-01.
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March as 0, and five of them span 153 days. Values 10 and 11 are January
    // and February, which belong to the next calendar year, hence the 1 added below.
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    date.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    date.year = static_cast<int>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
    return date;
}

}  // namespace

bool FileTimeToDosDateTime(uint64_t localFileTime, TDosDateTime& dateTime) {
    const int64_t seconds = static_cast<int64_t>(localFileTime / kFileTimeUnitsPerSecond);
    const int64_t days = seconds / kSecondsPerDay;
    const int64_t inDay = seconds % kSecondsPerDay;
    TDosDateTime result;
    result.date = CivilFromDays(days - kDays1601To1970);
    // A DOS date holds the year as seven bits counted from 1980. On failure dateTime is left
    // unwritten.
    if (result.date.year < 1980 || result.date.year > 2107) return false;
    result.hour = static_cast<int>(inDay / 3600);
    result.minute = static_cast<int>(inDay / 60 % 60);
    // DOS times have two-second steps, so odd seconds round down: 59 becomes 58.
    result.second = static_cast<int>(inDay % 60) & ~1;
    dateTime = result;
    return true;
}

TDosDateTime ZeroDateTime() {
    TDosDateTime zero;
    zero.date = {1899, 12, 30, 6};
    return zero;
}

std::string FormatDosDateTime(const TDosDateTime& dateTime, const TDateFormat& format) {
    // Hours 0 and 12 both show as 12, told apart by AM and PM; 13 becomes 1.
    const int hour12 = dateTime.hour % 12 == 0 ? 12 : dateTime.hour % 12;
    char clock[32];
    std::snprintf(clock, sizeof clock, ", %02d:%02d %s", hour12, dateTime.minute, dateTime.hour < 12 ? "AM" : "PM");
    return FormatDatePicture(dateTime.date, format.shortDate, format) + clock;
}

std::string FormatFileTime(uint64_t utcFileTime, const TFileInfoLocale& locale) {
    const int64_t offset =
            static_cast<int64_t>(locale.localOffsetMinutes) * 60 * static_cast<int64_t>(kFileTimeUnitsPerSecond);
    TDosDateTime dateTime = ZeroDateTime();
    // A local time before 1601 or beyond the 64-bit range cannot be converted either.
    const bool representable = offset >= 0 ? utcFileTime <= UINT64_MAX - static_cast<uint64_t>(offset)
                                           : utcFileTime >= static_cast<uint64_t>(-offset);
    // The range test comes first because the sum wraps silently. A negative offset cast to
    // unsigned relies on that wrapping to subtract.
    if (!representable || !FileTimeToDosDateTime(utcFileTime + static_cast<uint64_t>(offset), dateTime))
        dateTime = ZeroDateTime();
    return FormatDosDateTime(dateTime, locale.date);
}

std::string FormatByteSize(uint64_t count, const TNumberFormat& format) {
    if (count < 1024) {
        // At most four digits here, so one separator is enough: 1023 becomes "1,023" with a comma.
        std::string digits = std::to_string(count);
        // A locale without a thousands separator groups nothing.
        if (digits.size() > 3 && !format.thousandSeparator.empty())
            digits.insert(digits.size() - 3, 1, format.thousandSeparator[0]);
        return digits + " Bytes";
    }
    static const char* const kUnits[] = {"Bytes", "KB", "MB", "GB", "TB"};
    double x = static_cast<double>(count);
    int unit = 0;
    // Stops at TB, so larger counts just show a bigger number. The unit is chosen before rounding:
    // 1536 gives 1.50 KB, but 1048575 gives 1024.00 KB, not 1.00 MB.
    while (x >= 1024 && unit < 4) {
        x /= 1024;
        ++unit;
    }
    char number[64];
    std::snprintf(number, sizeof number, "%.2f", x);
    return FormatNumberText(number, format) + " " + kUnits[unit];
}

std::string ChecksumLine(const std::string& crcHex, const std::string& crcDecimal) {
    return FormatToString("Hex: %s | Dec: %s", {crcHex, crcDecimal});
}
