// Numbers and dates in the user's locale formats, by the rules of GetNumberFormatA
// and of the locale's date pictures. The Win32 side reads the locale's values
// (GetLocaleInfoA) into these records; the formatting itself needs no platform.
#pragma once

#include <array>
#include <string>

// The number-format values of a locale (LOCALE_IDIGITS, LOCALE_ILZERO,
// LOCALE_SGROUPING, LOCALE_SDECIMAL, LOCALE_STHOUSAND).
struct TNumberFormat {
    int digits = 2;                // decimals shown
    bool leadingZero = true;       // "0.5" rather than ".5"
    std::string grouping = "3;0";  // group sizes from the right; a final 0 repeats the last
    std::string decimalSeparator = ".";
    std::string thousandSeparator = ",";
};

// The date values of a locale: the short date picture (LOCALE_SSHORTDATE) and the
// names its "MMM", "MMMM", "ddd" and "dddd" stand for (months January first, days
// Sunday first).
struct TDateFormat {
    std::string shortDate = "M/d/yyyy";
    std::array<std::string, 12> monthNames, abbreviatedMonthNames;
    std::array<std::string, 7> dayNames, abbreviatedDayNames;
};

// English (United States): 2 decimals, groups of three, "." and ",", "M/d/yyyy".
TNumberFormat EnglishUSNumberFormat();
TDateFormat EnglishUSDateFormat();

// A plain decimal number ("1536", "1.50": digits with at most one ".") in the format,
// as GetNumberFormatA gives it: rounded half up (or padded) to the format's decimals,
// the integer part grouped. "" when number is not of that form.
std::string FormatNumberText(const std::string& number, const TNumberFormat& format);

struct TCivilDate {
    int year = 0, month = 0, day = 0;  // month 1-12, day 1-31
    int dayOfWeek = 0;                 // 0 Sunday
};

// The date through a picture: d dd ddd dddd, M MM MMM MMMM, y yy yyyy (yyy and more
// as yyyy), g and gg (era, left out), '...' literal text ('' in it a quote); every
// other character stands for itself.
std::string FormatDatePicture(const TCivilDate& date, const std::string& picture, const TDateFormat& format);
