// The texts of the file information report: attributes, times, size and the
// checksum line, in the user's locale formats.
#pragma once

#include <cstdint>
#include <string>

#include "common/LocaleFormat.h"

// What the Win32 side reads from the user's locale once per use: the number format,
// the short date picture and names, and the current offset of local time from UTC
// (the offset FileTimeToLocalFileTime applies).
struct TFileInfoLocale {
    TNumberFormat number;
    TDateFormat date;
    int localOffsetMinutes = 0;  // local time minus UTC
};
TFileInfoLocale EnglishUSLocale();

// File attribute bits the report names.
constexpr uint32_t kAttributeReadOnly = 0x01;
constexpr uint32_t kAttributeHidden = 0x02;
constexpr uint32_t kAttributeSystem = 0x04;
constexpr uint32_t kAttributeDirectory = 0x10;
constexpr uint32_t kAttributeArchive = 0x20;

// "Archive ", then " | Hidden ", then " | ReadOnly ", each when its bit is set.
std::string AttributeText(uint32_t attributes);

// 100-nanosecond units since 1 January 1601.
constexpr uint64_t kFileTimeUnitsPerSecond = 10000000ull;

struct TDosDateTime {
    TCivilDate date;
    int hour = 0, minute = 0, second = 0;  // second even
};
// A local file time as a date and time of 2-second resolution; false outside the
// years 1980 to 2107, which that form cannot hold.
bool FileTimeToDosDateTime(uint64_t localFileTime, TDosDateTime& dateTime);
// 30 December 1899, 00:00: what a time that the 2-second form cannot hold shows.
TDosDateTime ZeroDateTime();

// The time in local time: the short date, ", ", the hour on the 12-hour clock as two
// digits, ":", the minutes, and " AM" or " PM". "12/30/1899, 12:00 AM" in English (US)
// for any time before 1980.
std::string FormatFileTime(uint64_t utcFileTime, const TFileInfoLocale& locale);
// The date-time through the short date picture and ", hh:mm AM/PM".
std::string FormatDosDateTime(const TDosDateTime& dateTime, const TDateFormat& format);

// Below 1024: the count with the thousands separator (its first character) between
// groups of three digits, and " Bytes". From 1024: the count in KB, MB, GB or TB
// with two decimals, in the number format ("1.50 KB").
std::string FormatByteSize(uint64_t count, const TNumberFormat& format);

// "Hex: %s | Dec: %s" with the two CRC-32 texts.
std::string ChecksumLine(const std::string& crcHex, const std::string& crcDecimal);
// What the report shows in place of a checksum that could not be computed.
constexpr const char* kChecksumUnreadable = "(not computed: the file could not be read)";
