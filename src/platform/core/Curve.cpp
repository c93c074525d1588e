/*
 * Evaluates a smooth curve through time and value keys, and converts it to and from JSON. SetKeys
 * keeps the keys ordered by time, which both the binary search in Evaluate and the neighbour
 * slopes rely on; the constructors and the JSON reader go through it. Slopes not set on a key are
 * worked out from its neighbours at each evaluation, so nothing cached can go stale when keys
 * change.
 */
#include "platform/core/Curve.h"

#include <algorithm>
#include <cmath>

namespace sw {

Curve::Curve(std::initializer_list<std::pair<float, float>> keys) {
  std::vector<CurveKey> list;
  for (const auto& [t, v] : keys) list.push_back({t, v, std::nullopt, std::nullopt});
  SetKeys(std::move(list));
}

Curve::Curve(std::vector<CurveKey> keys) {
  SetKeys(std::move(keys));
}

void Curve::SetKeys(std::vector<CurveKey> keys) {
  // Stable, so keys with the same time keep their given order and form a jump. With (0,0), (1,2),
  // (1,5), (2,5) the curve nears 2 just before time 1 and gives 5 at 1.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
  keys_ = std::move(keys);
}

// End keys take the slope of their only segment, and a lone key is flat. Two keys at the same time
// count as slope 0, which avoids dividing by zero.
float Curve::AutoSlope(std::size_t i) const {
  const std::size_t n = keys_.size();
  if (n < 2) return 0;
  const auto secant = [&](std::size_t a) {  // slope of the straight line from key a to key a + 1
    const float span = keys_[a + 1].time - keys_[a].time;
    return span > 0 ? (keys_[a + 1].value - keys_[a].value) / span : 0.0f;
  };
  if (i == 0) return secant(0);
  if (i + 1 == n) return secant(n - 2);
  // Monotone (Fritsch-Butland): flat at a peak, a dip or a plateau, else a weighted harmonic
  // mean of the two secants, so the curve never swings past its keys.
  const float d0 = secant(i - 1);
  const float d1 = secant(i);
  // Opposite signs mean a peak or dip, and a zero means a flat side. Returning here also keeps
  // zero out of the divisions below.
  if (d0 * d1 <= 0) return 0;
  const float h0 = keys_[i].time - keys_[i - 1].time;
  const float h1 = keys_[i + 1].time - keys_[i].time;
  // With both spans 1 and secants 1 and 3 this is 6 / (3/1 + 3/3) = 1.5, nearer the gentler side
  // than the plain mean of 2. With unequal spans the longer one's secant weighs more.
  return 3 * (h0 + h1) / ((2 * h1 + h0) / d0 + (h1 + 2 * h0) / d1);
}

// A tangent set on the key is used as it is, without the limit AutoSlope applies, so it can carry
// the curve past its keys.
float Curve::OutSlope(std::size_t i) const {
  return keys_[i].outTangent ? *keys_[i].outTangent : AutoSlope(i);
}

float Curve::InSlope(std::size_t i) const {
  return keys_[i].inTangent ? *keys_[i].inTangent : AutoSlope(i);
}

float Curve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (!(time > keys_.front().time)) return keys_.front().value;  // NaN time: the first value
  // A curve with one key always ends here or on the line above. Past this point `time` lies
  // strictly between the first and last key.
  if (time >= keys_.back().time) return keys_.back().value;
  // The segment [keys_[i], keys_[i + 1]] that holds `time`.
  const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                     [](float t, const CurveKey& k) { return t < k.time; });
  // `next` is neither the first key nor the end, thanks to the two returns above, so both i and i
  // + 1 are valid.
  const std::size_t i = static_cast<std::size_t>(next - keys_.begin()) - 1;
  const CurveKey& a = keys_[i];
  const CurveKey& b = keys_[i + 1];
  const float span = b.time - a.time;
  if (!(span > 0)) return b.value;
  // Cubic Hermite on s in [0, 1]: h00·p0 + h10·span·m0 + h01·p1 + h11·span·m1.
  const float s = (time - a.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Slopes are per unit of time while s runs from 0 to 1, hence the factor `span`. For keys (0,0)
  // and (2,4) at time 1, s is 0.5 and both slopes are 2: 0 + 0.125·2·2 + 0.5·4 - 0.125·2·2 = 2, on
  // the straight line.
  return h00 * a.value + h10 * span * OutSlope(i) + h01 * b.value + h11 * span * InSlope(i + 1);
}

// Compares exactly, with no tolerance. An unset tangent differs from one set to 0, even where both
// give the same slope.
bool Curve::operator==(const Curve& other) const {
  if (keys_.size() != other.keys_.size()) return false;
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    const CurveKey& a = keys_[i];
    const CurveKey& b = other.keys_[i];
    if (a.time != b.time || a.value != b.value || a.inTangent != b.inTangent || a.outTangent != b.outTangent)
      return false;
  }
  return true;
}

Json JsonAdapter<Curve>::ToJson(const Curve& c) {
  Json keys = Json::array();
  for (const CurveKey& k : c.Keys()) {
    Json key = Json::array({ToJsonValue(k.time), ToJsonValue(k.value)});
    // The array form has two or four entries, so one set tangent is enough to write both.
    if (k.inTangent || k.outTangent) {
      key.push_back(ToJsonValue(k.inTangent.value_or(0)));
      key.push_back(ToJsonValue(k.outTangent.value_or(0)));
    }
    keys.push_back(key);
  }
  return Json{{"keys", keys}};
}

// Strict about unknown members, so a misspelt name fails with its path instead of being ignored.
// `c` is assigned only at the end, so a throw leaves the curve as it was.
void JsonAdapter<Curve>::FromJson(const Json& j, Curve& c, const std::string& path) {
  using record_detail::WrongType;
  if (!j.is_object()) WrongType(path, "a curve {\"keys\": [[time, value], ...]}", j);
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "keys")
      throw RecordError("'" + path + "' has no member '" + it.key() + "' (a curve has keys)");
  const auto keysJson = j.find("keys");
  if (keysJson == j.end() || !keysJson->is_array() || keysJson->empty())
    throw RecordError("'" + path + ".keys' should hold at least one key [time, value]");
  std::vector<CurveKey> keys;
  for (std::size_t i = 0; i < keysJson->size(); ++i) {
    const Json& k = (*keysJson)[i];
    const std::string where = path + ".keys[" + std::to_string(i) + "]";
    CurveKey key;
    if (k.is_array()) {
      if (k.size() != 2 && k.size() != 4)
        WrongType(where, "[time, value] or [time, value, inTangent, outTangent]", k);
      FromJsonValue(k[0], key.time, where + "[0]");
      FromJsonValue(k[1], key.value, where + "[1]");
      if (k.size() == 4) {
        float in = 0, out = 0;
        FromJsonValue(k[2], in, where + "[2]");
        FromJsonValue(k[3], out, where + "[3]");
        key.inTangent = in;
        key.outTangent = out;
      }
    } else if (k.is_object()) {
      for (auto it = k.begin(); it != k.end(); ++it)
        if (it.key() != "time" && it.key() != "value" && it.key() != "inTangent" && it.key() != "outTangent")
          throw RecordError("'" + where + "' has no member '" + it.key() +
                            "' (a key has time, value, inTangent, outTangent)");
      if (!k.contains("time") || !k.contains("value"))
        throw RecordError("'" + where + "' needs a time and a value");
      FromJsonValue(k["time"], key.time, where + ".time");
      FromJsonValue(k["value"], key.value, where + ".value");
      // Unlike the array form, an object may give one tangent and leave the other automatic.
      if (k.contains("inTangent")) {
        float in = 0;
        FromJsonValue(k["inTangent"], in, where + ".inTangent");
        key.inTangent = in;
      }
      if (k.contains("outTangent")) {
        float out = 0;
        FromJsonValue(k["outTangent"], out, where + ".outTangent");
        key.outTangent = out;
      }
    } else {
      WrongType(where, "a key [time, value]", k);
    }
    keys.push_back(key);
  }
  // Keys may stand in any order in the file, since this sorts them; the indexes in error messages
  // follow the file's order.
  c.SetKeys(std::move(keys));
}

}  // namespace sw
