/*
 * Parses fixed-layout time stamps with a cursor that consumes digits and separators from left to
 * right, and checks the calendar and clock ranges only after the whole text has matched. A
 * TimeStampForm decides which fraction separators, zone letters, offsets and leap seconds are let
 * through. TimeStampFields then turns the result into a UTC second by subtracting the offset.
 */
#include "util/time_stamp.h"

namespace plyx::util {
namespace {

// Reads text from left to right; every step either consumes what it expects or fails.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool atEnd() const { return at_ == text_.size(); }
  bool isDigitNext() const { return !atEnd() && text_[at_] >= '0' && text_[at_] <= '9'; }

  // Exactly `count` decimal digits.
  std::optional<int> number(std::size_t count) {
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (!isDigitNext()) return std::nullopt;
      value = value * 10 + (text_[at_++] - '0');
    }
    return value;
  }

  // One of `choices`, which one it was.
  std::optional<char> oneOf(std::string_view choices) {
    // An empty `choices` matches nothing, so the separator of a refused fraction is never
    // consumed.
    if (atEnd() || choices.find(text_[at_]) == std::string_view::npos) return std::nullopt;
    return text_[at_++];
  }

  bool take(char c) { return oneOf(std::string_view(&c, 1)).has_value(); }

  // The digits of a fraction of seconds, as nanoseconds (digits past the ninth are read
  // and dropped); nothing when no digit follows.
  std::optional<std::chrono::nanoseconds> fraction() {
    if (!isDigitNext()) return std::nullopt;
    long long value = 0;
    long long scale = 100'000'000;
    // Each digit is weighted by a scale that starts at 10^8 and is divided by ten per digit; after
    // the ninth digit the scale is 0, so later digits add nothing: ".5" gives 500000000 ns and
    // ".123" gives 123000000.
    for (; isDigitNext(); ++at_, scale /= 10) value += (text_[at_] - '0') * scale;
    return std::chrono::nanoseconds(value);
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

std::string_view fractionPoints(TimeStampForm::Fraction fraction) {
  switch (fraction) {
    case TimeStampForm::Fraction::kAfterPoint:
      return ".";
    case TimeStampForm::Fraction::kAfterPointOrComma:
      return ".,";
    case TimeStampForm::Fraction::kRefused:
      break;
  }
  return "";
}

}  // namespace

std::chrono::sys_seconds TimeStampFields::utcSeconds() const {
  // Subtracting the offset moves a time east of UTC back: 12:00 at +05:30 gives 06:30 UTC, and a
  // second 60 rolls into the next minute.
  return std::chrono::sys_days(date) + timeOfDay - offset;
}

std::optional<TimeStampFields> readTimeStamp(std::string_view text, const TimeStampForm& form) {
  using namespace std::chrono;
  const std::string_view t = form.lowerCaseLetters ? "Tt" : "T";
  const std::string_view z = form.lowerCaseLetters ? "Zz" : "Z";
  Cursor in(text);
  const auto y = in.number(4);
  if (!y || !in.take('-')) return std::nullopt;
  const auto mo = in.number(2);
  if (!mo || !in.take('-')) return std::nullopt;
  const auto d = in.number(2);
  if (!d || !in.oneOf(t)) return std::nullopt;
  const auto h = in.number(2);
  if (!h || !in.take(':')) return std::nullopt;
  const auto mi = in.number(2);
  if (!mi || !in.take(':')) return std::nullopt;
  const auto s = in.number(2);
  if (!s) return std::nullopt;
  TimeStampFields fields;
  if (in.oneOf(fractionPoints(form.fraction))) {
    const auto fraction = in.fraction();
    if (!fraction) return std::nullopt;
    fields.fraction = *fraction;
  }
  if (in.oneOf(z)) {
    fields.offset = minutes(0);
  } else if (const auto sign = form.offsets ? in.oneOf("+-") : std::nullopt) {
    const auto oh = in.number(2);
    if (!oh || !in.take(':')) return std::nullopt;
    const auto om = in.number(2);
    if (!om || *oh > 23 || *om > 59) return std::nullopt;
    // For example, "-01:30" gives -90 minutes.
    fields.offset = (*sign == '-' ? -1 : 1) * (hours(*oh) + minutes(*om));
  } else {
    return std::nullopt;
  }
  if (!in.atEnd()) return std::nullopt;
  fields.date =
      year_month_day{year(*y), month(static_cast<unsigned>(*mo)), day(static_cast<unsigned>(*d))};
  // Ranges are checked only once the whole text has matched.
  if (!fields.date.ok() || *h > 23 || *mi > 59 || *s > (form.leapSecond ? 60 : 59)) {
    return std::nullopt;
  }
  fields.timeOfDay = hours(*h) + minutes(*mi) + seconds(*s);
  return fields;
}

}  // namespace plyx::util
