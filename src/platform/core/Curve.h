#pragma once
// A keyed curve: values at key times, joined smoothly. Between two keys the curve is the cubic
// Hermite segment through their values with their tangents (slopes, value per unit of time);
// before the first key and after the last it holds the end value. A key without tangents gets
// a smooth one that never swings the curve past its keys: flat at a peak, a dip or a plateau,
// otherwise a blend of the slopes to its two neighbours; an end key takes the slope to its one
// neighbour, so two keys make a straight line.
//
// In files: {"keys": [[time, value], [time, value, inTangent, outTangent], {"time": t,
// "value": v, "inTangent": a, "outTangent": b}, ...]}. Keys may come in any order; they are kept
// sorted by time. A curve needs at least one key, and every number must be finite.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Record.h"

namespace sw {

struct CurveKey {
  float time = 0;
  float value = 0;
  // Slopes on the left and right of the key; none = smooth (see above).
  std::optional<float> inTangent;
  std::optional<float> outTangent;
};

class Curve {
 public:
  Curve() = default;
  // Keys at (time, value) pairs with smooth tangents.
  Curve(std::initializer_list<std::pair<float, float>> keys);
  explicit Curve(std::vector<CurveKey> keys);

  static Curve Constant(float value) { return Curve({{0.0f, value}}); }

  // The value at `time`; 0 for a curve without keys. Never NaN for finite keys and a finite time.
  float Evaluate(float time) const;

  const std::vector<CurveKey>& Keys() const { return keys_; }
  void SetKeys(std::vector<CurveKey> keys);
  bool Empty() const { return keys_.empty(); }
  float FirstTime() const { return keys_.empty() ? 0 : keys_.front().time; }
  float LastTime() const { return keys_.empty() ? 0 : keys_.back().time; }

  bool operator==(const Curve& other) const;

 private:
  float OutSlope(std::size_t i) const;
  float InSlope(std::size_t i) const;
  float AutoSlope(std::size_t i) const;
  std::vector<CurveKey> keys_;  // sorted by time
};

template <>
struct JsonAdapter<Curve> {
  static Json ToJson(const Curve& c);
  // Throws RecordError naming `path` for a curve without keys, a malformed key or a number that
  // is not finite.
  static void FromJson(const Json& j, Curve& c, const std::string& path);
};

}  // namespace sw
