#pragma once
// Plain records that declare their members once and get JSON reading, writing and deep copy.
//
//   struct Point {
//     float x = 0;
//     float y = 0;
//     SW_RECORD(x, y)
//   };
//
// The member names double as the JSON keys; members are written in declaration order.
// Writing is compact. Reading fills members by key, skips unknown members and leaves absent
// members at the record's defaults (nested records included). Floats are written in the shortest
// form that reads back to the same single-precision value; a non-finite float is refused.
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace sw {

using Json = nlohmann::ordered_json;

// Raised for text that is not JSON, or members of the wrong type or range. The message names the
// member path ("PlaneParts[3].Cost") so a player or modder can find the fault.
class RecordError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

namespace record_detail {
std::vector<std::string> SplitMemberNames(std::string_view list);
// Converts a float to the double that prints with the float's shortest round-trip digits.
double ShortestDouble(float value);
// Throws RecordError: "'path' should be <expected>, not <got>".
[[noreturn]] void WrongType(const std::string& path, const char* expected, const Json& got);
}  // namespace record_detail

// Declares the record's members, in order. Must be placed inside the record's body.
#define SW_RECORD(...)                                                               \
  static const std::vector<std::string>& RecordMemberNames() {                       \
    static const std::vector<std::string> names =                                    \
        ::sw::record_detail::SplitMemberNames(#__VA_ARGS__);                         \
    return names;                                                                    \
  }                                                                                  \
  auto RecordMembers() { return std::tie(__VA_ARGS__); }                             \
  auto RecordMembers() const { return std::tie(__VA_ARGS__); }

template <class T>
concept IsRecord = requires(T& t) {
  T::RecordMemberNames();
  t.RecordMembers();
};

// Customisation point: specialise JsonAdapter<T> with static Json ToJson(const T&) and
// static void FromJson(const Json&, T&, const std::string& path) to give a type its JSON form.
template <class T>
struct JsonAdapter;

template <class T>
concept HasJsonAdapter = requires(const T& c, T& m, const Json& j, const std::string& p) {
  { JsonAdapter<T>::ToJson(c) };
  JsonAdapter<T>::FromJson(j, m, p);
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsStringMap : std::false_type {};
template <class T>
struct IsStringMap<std::map<std::string, T>> : std::true_type {};

// ---- writing ----

template <class T>
Json ToJsonValue(const T& value, const std::string& path = "");

template <class T>
Json ToJsonValue(const T& value, const std::string& path) {
  if constexpr (HasJsonAdapter<T>) {
    return JsonAdapter<T>::ToJson(value);
  } else if constexpr (IsRecord<T>) {
    Json out = Json::object();
    const auto& names = T::RecordMemberNames();
    std::size_t i = 0;
    std::apply(
        [&](const auto&... member) {
          ((out[names[i]] = ToJsonValue(member, path.empty() ? names[i] : path + "." + names[i]), ++i), ...);
        },
        value.RecordMembers());
    return out;
  } else if constexpr (std::is_same_v<T, bool>) {
    return Json(value);
  } else if constexpr (std::is_same_v<T, float>) {
    if (!std::isfinite(value)) throw RecordError("'" + path + "' is not a finite number; it cannot be written");
    return Json(record_detail::ShortestDouble(value));
  } else if constexpr (std::is_same_v<T, double>) {
    if (!std::isfinite(value)) throw RecordError("'" + path + "' is not a finite number; it cannot be written");
    return Json(value);
  } else if constexpr (std::is_enum_v<T>) {
    return Json(static_cast<std::int64_t>(value));
  } else if constexpr (std::is_integral_v<T>) {
    return Json(value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return Json(value);
  } else if constexpr (IsVector<T>::value) {
    Json out = Json::array();
    for (std::size_t i = 0; i < value.size(); ++i)
      out.push_back(ToJsonValue(value[i], path + "[" + std::to_string(i) + "]"));
    return out;
  } else if constexpr (IsStringMap<T>::value) {
    Json out = Json::object();
    for (const auto& [k, v] : value) out[k] = ToJsonValue(v, path + "." + k);
    return out;
  } else {
    static_assert(sizeof(T) == 0, "no JSON form for this member type");
  }
}

// ---- reading ----

template <class T>
void FromJsonValue(const Json& json, T& value, const std::string& path = "");

template <class T>
void FromJsonValue(const Json& json, T& value, const std::string& path) {
  using record_detail::WrongType;
  if constexpr (HasJsonAdapter<T>) {
    JsonAdapter<T>::FromJson(json, value, path);
  } else if constexpr (IsRecord<T>) {
    if (!json.is_object()) WrongType(path, "an object", json);
    const auto& names = T::RecordMemberNames();
    std::size_t i = 0;
    std::apply(
        [&](auto&... member) {
          (
              [&] {
                auto it = json.find(names[i]);
                if (it != json.end())
                  FromJsonValue(*it, member, path.empty() ? names[i] : path + "." + names[i]);
                ++i;
              }(),
              ...);
        },
        value.RecordMembers());
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!json.is_boolean()) WrongType(path, "true or false", json);
    value = json.get<bool>();
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!json.is_number()) WrongType(path, "a number", json);
    const double d = json.get<double>();
    // From FLT_MAX + half a step (2^128 - 2^103) on, the nearest float is infinity.
    if (!std::isfinite(d) || (std::is_same_v<T, float> && std::fabs(d) >= 3.4028235677973366e38))
      throw RecordError("'" + path + "' is out of range (" + json.dump() + ")");
    value = static_cast<T>(d);
  } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
    using Int = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
    if (!json.is_number_integer()) {
      // Integral numbers written with a fraction part ("3.0") are accepted.
      if (json.is_number_float()) {
        const double d = json.get<double>();
        if (std::isfinite(d) && d == std::floor(d) && d >= double(std::numeric_limits<Int>::min()) &&
            d < double(std::numeric_limits<Int>::max()) + 1.0) {  // max + 1 is a power of two: exact
          value = static_cast<T>(static_cast<Int>(d));
          return;
        }
      }
      WrongType(path, "an integer", json);
    }
    if (json.is_number_unsigned()) {
      const auto u = json.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<Int>::max()))
        throw RecordError("'" + path + "' is out of range (" + json.dump() + ")");
      value = static_cast<T>(static_cast<Int>(u));
    } else {
      const auto s = json.get<std::int64_t>();
      if (s < static_cast<std::int64_t>(std::numeric_limits<Int>::min()) ||
          (s > 0 && static_cast<std::uint64_t>(s) > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())))
        throw RecordError("'" + path + "' is out of range (" + json.dump() + ")");
      value = static_cast<T>(static_cast<Int>(s));
    }
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (json.is_null()) {
      value.clear();
      return;
    }
    if (!json.is_string()) WrongType(path, "a string", json);
    value = json.get<std::string>();
  } else if constexpr (IsVector<T>::value) {
    if (json.is_null()) {
      value.clear();
      return;
    }
    if (!json.is_array()) WrongType(path, "an array", json);
    T out;
    out.resize(json.size());
    for (std::size_t i = 0; i < json.size(); ++i)
      FromJsonValue(json[i], out[i], path + "[" + std::to_string(i) + "]");
    value = std::move(out);
  } else if constexpr (IsStringMap<T>::value) {
    if (!json.is_object()) WrongType(path, "an object", json);
    T out;
    for (auto it = json.begin(); it != json.end(); ++it) FromJsonValue(it.value(), out[it.key()], path + "." + it.key());
    value = std::move(out);
  } else {
    static_assert(sizeof(T) == 0, "no JSON form for this member type");
  }
}

// The shortest digits that read back to the same float ("0.1", "3.4028235e+38"), for messages.
std::string FloatText(float value);

// ---- whole documents ----

// Parses text as JSON; throws RecordError naming `what` (a file name, say) when it is not JSON.
Json ParseJson(std::string_view text, const std::string& what = "document");

// Writes JSON text, compact or indented by two spaces. Numbers that hold a float (as ToJsonValue
// stores them) get the float's shortest digits; Json::dump may print some of them with up to 17.
// Throws RecordError for a non-finite number or text that is not UTF-8.
std::string WriteJson(const Json& json, bool pretty = false);

template <IsRecord T>
std::string WriteRecord(const T& record, bool pretty = false) {
  return WriteJson(ToJsonValue(record), pretty);
}

// Reads a record from text. `what` names the source in the error message.
template <IsRecord T>
T ReadRecord(std::string_view text, const std::string& what = "document") {
  T record{};
  const Json json = ParseJson(text, what);
  try {
    FromJsonValue(json, record);
  } catch (const RecordError& e) {
    throw RecordError(what + ": " + e.what());
  }
  return record;
}

// A deep copy through the same declaration as the JSON form (records own what they nest).
template <IsRecord T>
T CopyRecord(const T& record) {
  return record;
}

}  // namespace sw
