/*
 * Checks how structs that list their members with SW_RECORD are written as JSON by WriteRecord and
 * read back by ReadRecord. The three sample structs nest, Point in Piece and Piece in Craft, so
 * one Craft exercises numbers, text, an enum, lists, a map and records within records. The tests
 * cover full round trips, the exact text, members that are absent or unknown, the shortest form of
 * floats and the limits of each number type. Bad input must end in a RecordError that names the
 * source or the path to the member.
 */
#include "platform/core/Record.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstring>
#include <limits>

namespace sw {
namespace {

// Written as its number, so the values are part of the file form: Structural appears as "Type":2.
enum class Kind { Lift = 0, Thrust = 1, Structural = 2 };

struct Point {
  float x = 0;
  float y = 0;
  // The order here is the order in the written text, which the exact comparisons below depend on.
  SW_RECORD(x, y)
  bool operator==(const Point&) const = default;
};

// The defaults differ from zero and from Point's own, so a member that kept its default can be
// told from one that was merely cleared.
struct Piece {
  std::string Name = "Piece";
  int Cost = 5;
  Point Offset{1.5f, 2.5f};
  std::vector<Point> Outline;
  SW_RECORD(Name, Cost, Offset, Outline)
  bool operator==(const Piece&) const = default;
};

struct Craft {
  std::string CraftName = "Glider";
  bool Bought = false;
  Kind Type = Kind::Structural;
  // The narrowest integer, used for the range checks at 255 and 256. It has to be written as a
  // number and not as a character.
  std::uint8_t Tier = 1;
  std::int64_t Serial = 0;
  std::uint64_t Checksum = 0;
  double Precise = 0.0;
  Piece Root;
  std::vector<Piece> Pieces;
  std::vector<std::string> Tags;
  std::map<std::string, int> Counts;
  SW_RECORD(CraftName, Bought, Type, Tier, Serial, Checksum, Precise, Root, Pieces, Tags, Counts)
  bool operator==(const Craft&) const = default;
};

// Fills each member with a value that differs from its default, so one that is skipped in writing
// or reading breaks the comparison.
Craft SampleCraft() {
  Craft craft;
  // The quotes have to be escaped in the text and restored on reading.
  craft.CraftName = "Dart \"Mk 2\"";
  craft.Bought = true;
  craft.Type = Kind::Thrust;
  craft.Tier = 255;
  // Beyond 32 bits, and the checksum below beyond the signed 64-bit range, so passing either
  // through a narrower type would change it.
  craft.Serial = -9000000000;
  craft.Checksum = std::numeric_limits<std::uint64_t>::max();
  craft.Precise = 0.1;
  craft.Root = {"Body", 40, {0.25f, -3.0f}, {{1, 2}, {3, 4}}};
  // The second outset holds the smallest negative float and the largest float.
  craft.Pieces = {{"Wing", 12, {0, 0}, {}}, {"Nose", 7, {-1e-45f, 3.4028235e38f}, {{0.1f, 0.2f}}}};
  craft.Tags = {"fast", ""};
  craft.Counts = {{"b", 2}, {"a", 1}};
  return craft;
}

TEST(RecordTest, RoundTripsNestedRecordsAndLists) {
  const Craft craft = SampleCraft();
  const std::string text = WriteRecord(craft);
  EXPECT_EQ(ReadRecord<Craft>(text), craft) << text;
  EXPECT_EQ(ReadRecord<Craft>(WriteRecord(craft, true)), craft);
}

TEST(RecordTest, WritesCompactTextInDeclarationOrder) {
  // Whole floats keep a ".0", so they still read as floating-point numbers and not as integers.
  EXPECT_EQ(WriteRecord(Point{0.5f, -1.0f}), R"({"x":0.5,"y":-1.0})");
  const Piece piece{"Nose", 12, {0.25f, 0.0f}, {{1.0f, 2.0f}}};
  EXPECT_EQ(WriteRecord(piece),
            R"({"Name":"Nose","Cost":12,"Offset":{"x":0.25,"y":0.0},"Outline":[{"x":1.0,"y":2.0}]})");

  Craft craft;
  craft.Counts = {{"b", 2}};
  EXPECT_EQ(
      WriteRecord(craft),
      R"({"CraftName":"Glider","Bought":false,"Type":2,"Tier":1,"Serial":0,"Checksum":0,"Precise":0.0,)"
      R"("Root":{"Name":"Piece","Cost":5,"Offset":{"x":1.5,"y":2.5},"Outline":[]},"Pieces":[],"Tags":[],)"
      R"("Counts":{"b":2}})");
}

TEST(RecordTest, AbsentMembersKeepTheirDefaultsAtEveryLevel) {
  EXPECT_EQ(ReadRecord<Craft>("{}"), Craft{});

  // Only y is given for the offset, so x stays at 1.5, the default set by Piece, and not at
  // Point's 0. The new list element likewise starts as a default Piece and changes only its name.
  const Craft craft = ReadRecord<Craft>(
      R"({"CraftName":"Dart","Root":{"Cost":9,"Offset":{"y":7}},"Pieces":[{"Name":"Wing"}]})");
  EXPECT_EQ(craft.CraftName, "Dart");
  EXPECT_EQ(craft.Tier, 1);
  EXPECT_EQ(craft.Root.Name, "Piece");
  EXPECT_EQ(craft.Root.Cost, 9);
  EXPECT_EQ(craft.Root.Offset, (Point{1.5f, 7.0f}));
  ASSERT_EQ(craft.Pieces.size(), 1u);
  EXPECT_EQ(craft.Pieces[0].Name, "Wing");
  EXPECT_EQ(craft.Pieces[0].Cost, 5);
  EXPECT_EQ(craft.Pieces[0].Offset, (Point{1.5f, 2.5f}));
}

TEST(RecordTest, SkipsUnknownMembers) {
  // Unknown members appear at the top, in a nested record and in a list element, one of them
  // deeply nested. They are passed over without disturbing the known ones beside them.
  const Craft craft = ReadRecord<Craft>(
      R"({"Future":{"deep":[1,2,{"x":null}]},"Tier":3,"Root":{"Colour":[1,0,0,1],"Cost":2},"Pieces":[{"Extra":null}]})");
  Craft expected;
  expected.Tier = 3;
  expected.Root.Cost = 2;
  expected.Pieces.resize(1);
  EXPECT_EQ(craft, expected);
}

TEST(RecordTest, IndentedTextHasTheUsualLayout) {
  const Json json = Json::parse(R"({"a":[1,{"b":"text","c":[]},{}],"d":{"e":0.5,"f":null,"g":true}})");
  // The JSON type's own dump is the reference, with an indent of two spaces; the sample includes
  // an empty list and an empty object, whose layout is easily got wrong.
  EXPECT_EQ(WriteJson(json, true), json.dump(2));
  EXPECT_EQ(WriteJson(json), json.dump());
}

TEST(RecordTest, TextThatIsNotUtf8IsRefused) {
  Piece piece;
  // The bytes ff and fe never occur in UTF-8, so this text has no valid JSON form.
  piece.Name = "\xff\xfe";
  EXPECT_THROW(WriteRecord(piece), RecordError);
}

// The float's bits, so that -0 and 0 differ and a changed last bit shows.
std::uint32_t Bits(float value) {
  return std::bit_cast<std::uint32_t>(value);
}

TEST(RecordFloatTest, WritesShortestTextThatReadsBackExactly) {
  // Written with the digits a float needs, not those of a double: 0.1f widened to a double would
  // print as 0.10000000149011612. The row for 1.17549435e-38 shows a digit saved, as 1.1754944e-38
  // already reads back to the same bits.
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.1f, "0.1"},
      {1e-45f, "1e-45"},
      {3.4028235e38f, "3.4028235e+38"},
      {-3.4028235e38f, "-3.4028235e+38"},
      {-1.0f, "-1.0"},
      {-0.0f, "-0.0"},
      {1.17549435e-38f, "1.1754944e-38"},
      {16777216.0f, "16777216.0"},
      {0.3f, "0.3"},
      {2.5e-3f, "0.0025"},
  };
  for (const auto& c : cases) {
    const std::string text = WriteRecord(Point{c.value, 0});
    EXPECT_EQ(text, std::string(R"({"x":)") + c.text + R"(,"y":0.0})");
    EXPECT_EQ(Bits(ReadRecord<Point>(text).x), Bits(c.value)) << text;
  }
}

// Significant digits of a number's text: "-0.00250e+1" has 2 ("25").
int SignificantDigits(std::string_view text) {
  // The exponent goes first, so its digits are not counted. Of "-0.00250" the digits 000250
  // remain, and from the first to the last that is not zero there are 2.
  text = text.substr(0, text.find_first_of("eE"));
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits.push_back(c);
  const auto first = digits.find_first_not_of('0');
  // Zero has no digit other than 0, but still needs one to be written.
  if (first == std::string::npos) return 1;
  const auto last = digits.find_last_not_of('0');
  return static_cast<int>(last - first + 1);
}

TEST(RecordFloatTest, EverySampledFloatRoundTripsInTheFewestDigits) {
  // About 65 000 bit patterns spread over every sign, exponent and mantissa.
  for (std::uint64_t bits = 0; bits <= 0xffffffffu; bits += 65521) {
    // The loop counts in 64 bits because a 32-bit counter could never exceed 0xffffffff and end
    // it.
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    // Infinities and NaNs are among the patterns, and the writer refuses them.
    if (!std::isfinite(value)) continue;
    const std::string text = WriteRecord(Point{value, 0});
    const float back = ReadRecord<Point>(text).x;
    ASSERT_EQ(Bits(back), Bits(value)) << text;

    char shortest[32];
    // to_chars gives the shortest text that reads back exactly. The two forms may differ, as "1.0"
    // and "1" do, so digits are compared and not the text. It adds no closing nul, hence the
    // explicit length.
    const auto end = std::to_chars(shortest, shortest + sizeof(shortest), value).ptr;
    const std::string written = WriteJson(ToJsonValue(value));
    ASSERT_LE(SignificantDigits(written), SignificantDigits(std::string_view(shortest, end - shortest)))
        << written << " vs " << std::string_view(shortest, end - shortest);
  }
}

TEST(RecordFloatTest, RefusesNonFiniteValuesNamingTheMember) {
  for (float bad :
       {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), std::nanf("")}) {
    Craft craft = SampleCraft();
    // Placed two lists deep, so the error has to carry both indices along with the member names.
    craft.Pieces[1].Outline[0].y = bad;
    try {
      WriteRecord(craft);
      FAIL();
    } catch (const RecordError& e) {
      EXPECT_NE(std::string(e.what()).find("'Pieces[1].Outline[0].y'"), std::string::npos) << e.what();
    }
  }
  Craft craft;
  craft.Precise = std::numeric_limits<double>::quiet_NaN();
  EXPECT_THROW(WriteRecord(craft), RecordError);
}

TEST(RecordFloatTest, RefusesNumbersBeyondTheFloatRange) {
  // The limit is halfway between the largest float and 2^128. Text just below it rounds down to
  // the largest float; from the halfway point on it would round to infinity and is refused. 1e999
  // does not even fit a double.
  const struct {
    const char* text;
    bool accepted;
  } cases[] = {
      {"3.4028235e38", true},
      {"-3.4028235e38", true},
      {"3.4028235677973362e38", true},  // just below the point where the nearest float is infinity
      {"3.4028235677973366e38", false},
      {"1e39", false},
      {"-1e39", false},
      {"1e-50", true},  // underflows to zero, as a float must
      {"1e999", false},
  };
  for (const auto& c : cases) {
    const std::string text = std::string(R"({"x":)") + c.text + "}";
    if (c.accepted) {
      EXPECT_NO_THROW(ReadRecord<Point>(text)) << c.text;
    } else {
      EXPECT_THROW(ReadRecord<Point>(text), RecordError) << c.text;
    }
  }
}

TEST(RecordErrorTest, WrongTypesNameTheMemberPath) {
  // Nothing is converted between types: 1 is not a bool and 5 is not text. List elements add their
  // index to the path, and map entries add their key like a member name.
  const struct {
    const char* text;
    const char* path;
  } cases[] = {
      {R"({"Bought":1})", "'Bought'"},
      {R"({"CraftName":5})", "'CraftName'"},
      {R"({"Tier":"high"})", "'Tier'"},
      {R"({"Type":1.5})", "'Type'"},
      {R"({"Root":[]})", "'Root'"},
      {R"({"Root":{"Offset":{"x":"fast"}}})", "'Root.Offset.x'"},
      {R"({"Pieces":{}})", "'Pieces'"},
      {R"({"Pieces":[{"Name":"a"},{"Outline":[{"x":1},{"y":true}]}]})", "'Pieces[1].Outline[1].y'"},
      {R"({"Tags":["a",1]})", "'Tags[1]'"},
      {R"({"Counts":{"a":"b"}})", "'Counts.a'"},
      {R"([])", "'(top level)'"},
  };
  for (const auto& c : cases) {
    try {
      ReadRecord<Craft>(c.text, "Dart.json");
      ADD_FAILURE() << c.text << " was accepted";
    } catch (const RecordError& e) {
      const std::string message = e.what();
      // Searching backwards from position 0 can match only at the start, so the source has to come
      // first in the message.
      EXPECT_EQ(message.rfind("Dart.json: ", 0), 0u) << message;
      EXPECT_NE(message.find(c.path), std::string::npos) << message;
    }
  }
}

TEST(RecordErrorTest, TextThatIsNotJsonNamesTheSource) {
  try {
    // The text breaks off before a value, so the error comes from parsing and there is no member
    // to name; the source must be given all the same.
    ReadRecord<Craft>(R"({"CraftName": )", "SavedPlanes/Dart.json");
    FAIL();
  } catch (const RecordError& e) {
    EXPECT_NE(std::string(e.what()).find("SavedPlanes/Dart.json"), std::string::npos) << e.what();
  }
}

TEST(RecordIntegerTest, RefusesValuesOutsideTheMembersRange) {
  // What counts is the value, not its spelling: 3.0 fits an integer and 3.5 does not. The float
  // rows for 2^63 and 2^64 lie one past the largest value, which a double cannot hold and rounds
  // up to that very number, so a careless comparison would let them in.
  const struct {
    const char* text;
    bool accepted;
  } cases[] = {
      {R"({"Tier":255})", true},
      {R"({"Tier":256})", false},
      {R"({"Tier":-1})", false},
      {R"({"Tier":3.0})", true},
      {R"({"Tier":3.5})", false},
      {R"({"Root":{"Cost":2147483647}})", true},
      {R"({"Root":{"Cost":-2147483648}})", true},
      {R"({"Root":{"Cost":2147483648}})", false},
      {R"({"Root":{"Cost":-2147483649}})", false},
      {R"({"Root":{"Cost":1e300}})", false},
      {R"({"Serial":-9223372036854775808})", true},
      {R"({"Serial":9223372036854775808})", false},
      {R"({"Serial":9.223372036854775808e18})", false},  // 2^63 written as a float
      {R"({"Checksum":18446744073709551615})", true},
      {R"({"Checksum":-1})", false},
      {R"({"Checksum":1.8446744073709552e19})", false},  // 2^64 written as a float
      {R"({"Type":1})", true},
  };
  for (const auto& c : cases) {
    if (c.accepted) {
      EXPECT_NO_THROW(ReadRecord<Craft>(c.text)) << c.text;
    } else {
      try {
        ReadRecord<Craft>(c.text);
        ADD_FAILURE() << c.text << " was accepted";
      } catch (const RecordError&) {
      }
    }
  }
  // Being accepted is not enough, so some values are checked too. The largest checksum, 2^64 - 1,
  // would be lost if it passed through a double on the way.
  EXPECT_EQ(ReadRecord<Craft>(R"({"Tier":3.0})").Tier, 3);
  EXPECT_EQ(ReadRecord<Craft>(R"({"Checksum":18446744073709551615})").Checksum,
            std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(ReadRecord<Craft>(R"({"Type":1})").Type, Kind::Thrust);
}

}  // namespace
}  // namespace sw
