/*
 * Turns plain digit strings and calendar dates into text by format records, without asking the
 * system for anything. A number is checked, rounded on its characters, stripped of leading zeros
 * and only then grouped, since rounding can add a digit that shifts the groups. Working on text
 * rather than floating point keeps the digits exact. A date picture is read as runs of equal
 * characters, a run's length choosing the form of its field.
 */
#include "common/LocaleFormat.h"

#include <cctype>
#include <vector>

TNumberFormat EnglishUSNumberFormat() { return TNumberFormat{}; }

TDateFormat EnglishUSDateFormat() {
    TDateFormat format;
    format.monthNames = {"January", "February", "March",     "April",   "May",      "June",
                         "July",    "August",   "September", "October", "November", "December"};
    format.abbreviatedMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    format.dayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    format.abbreviatedDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    return format;
}

namespace {

// The group sizes of a grouping text: "3;0" -> {3} repeated, "3;2;0" -> 3 then 2
// repeated, "3" -> one group of 3 and the rest ungrouped.
void ParseGrouping(const std::string& grouping, std::vector<int>& sizes, bool& repeatLast) {
    sizes.clear();
    repeatLast = false;
    int current = -1;
    // The added ";" closes the last item, so one branch handles every size. An empty item leaves
    // current at -1 and is ignored, while a 0 counts only after a real size, so "0" alone means no
    // grouping.
    for (char c : grouping + ";") {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            current = (current < 0 ? 0 : current * 10) + (c - '0');
        } else if (c == ';') {
            if (current > 0)
                sizes.push_back(current);
            else if (current == 0)
                repeatLast = !sizes.empty();
            current = -1;
        }
    }
}

std::string GroupDigits(const std::string& digits, const TNumberFormat& format) {
    std::vector<int> sizes;
    bool repeatLast = false;
    ParseGrouping(format.grouping, sizes, repeatLast);
    if (sizes.empty() || format.thousandSeparator.empty()) return digits;
    // Cut points counted from the right.
    std::vector<size_t> cuts;
    size_t taken = 0;
    for (size_t g = 0;; ++g) {
        int size = g < sizes.size() ? sizes[g] : (repeatLast ? sizes.back() : 0);
        // With >= a group that would use up all the digits makes no cut, so "123" gets no leading
        // separator. "1234567" in threes cuts at 4 and then at 1.
        if (size == 0 || taken + static_cast<size_t>(size) >= digits.size()) break;
        taken += static_cast<size_t>(size);
        cuts.push_back(digits.size() - taken);
    }
    std::string out;
    size_t from = 0;
    // The cuts were collected from right to left, so they are walked backwards to write the text
    // from the front: 1, 234, 567.
    for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) {
        out.append(digits, from, *cut - from);
        out += format.thousandSeparator;
        from = *cut;
    }
    out.append(digits, from, std::string::npos);
    return out;
}

std::string TwoDigits(int value) {
    std::string text = std::to_string(value % 100);
    return text.size() < 2 ? "0" + text : text;
}

}  // namespace

std::string FormatNumberText(const std::string& number, const TNumberFormat& format) {
    size_t dot = number.find('.');
    std::string whole = number.substr(0, dot);
    std::string fraction = dot == std::string::npos ? "" : number.substr(dot + 1);
    if (whole.empty() && fraction.empty()) return "";
    // A second "." has ended up in fraction and is turned away here, as are signs and spaces.
    for (char c : whole + fraction)
        if (!std::isdigit(static_cast<unsigned char>(c))) return "";
    const size_t digits = format.digits < 0 ? 0 : static_cast<size_t>(format.digits);
    if (fraction.size() > digits) {
        // The first dropped digit alone decides, since a 5 or more there is already at least half.
        const bool up = fraction[digits] >= '5';
        fraction.resize(digits);
        if (up) {
            // Carry through the kept decimals into the whole part.
            std::string all = whole + fraction;
            int i = static_cast<int>(all.size()) - 1;
            for (; i >= 0 && all[i] == '9'; --i) all[i] = '0';
            // All nines: "9.995" at 2 decimals becomes "000", gains a 1 to make "1000", and splits
            // from the right into "10" and "00".
            if (i < 0)
                all.insert(all.begin(), '1');
            else
                ++all[i];
            whole = all.substr(0, all.size() - fraction.size());
            fraction = all.substr(all.size() - fraction.size());
        }
    }
    fraction.resize(digits, '0');
    size_t firstNonZero = whole.find_first_not_of('0');
    whole = firstNonZero == std::string::npos ? "" : whole.substr(firstNonZero);
    // A whole part of zeros is empty by now; with no decimals it still shows "0", or the result
    // would be empty.
    std::string out = whole.empty() ? (format.leadingZero || digits == 0 ? "0" : "") : GroupDigits(whole, format);
    if (digits > 0) out += format.decimalSeparator + fraction;
    return out;
}

std::string FormatDatePicture(const TCivilDate& date, const std::string& picture, const TDateFormat& format) {
    // An out-of-range month or weekday uses index 0, which keeps the name lookups inside their
    // arrays; numeric fields still print the month as given.
    const int month = date.month >= 1 && date.month <= 12 ? date.month - 1 : 0;
    const int weekday = date.dayOfWeek >= 0 && date.dayOfWeek <= 6 ? date.dayOfWeek : 0;
    std::string out;
    for (size_t i = 0; i < picture.size();) {
        const char c = picture[i];
        size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c) ++run;
        switch (c) {
        case 'd':
            if (run == 1)
                out += std::to_string(date.day);
            else if (run == 2)
                out += TwoDigits(date.day);
            else if (run == 3)
                out += format.abbreviatedDayNames[weekday];
            else
                out += format.dayNames[weekday];
            break;
        case 'M':
            if (run == 1)
                out += std::to_string(date.month);
            else if (run == 2)
                out += TwoDigits(date.month);
            else if (run == 3)
                out += format.abbreviatedMonthNames[month];
            else
                out += format.monthNames[month];
            break;
        case 'y':
            if (run == 1)
                out += std::to_string(date.year % 100);
            else if (run == 2)
                out += TwoDigits(date.year);
            else
                out += std::to_string(date.year);
            break;
        case 'g':
            break;
        case '\'': {
            // Literal text up to the closing quote; a doubled quote is one quote.
            size_t j = i + 1;
            for (; j < picture.size(); ++j) {
                if (picture[j] != '\'')
                    out += picture[j];
                else if (j + 1 < picture.size() && picture[j + 1] == '\'')
                    out += picture[++j];
                else
                    break;
            }
            // Steps past the closing quote. Without one, j stopped at the end, the rest was taken
            // as text and the outer loop ends.
            i = j + 1;
            continue;
        }
        default:
            out.append(run, c);
            break;
        }
        i += run;
    }
    return out;
}
