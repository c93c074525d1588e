// The direct record text reader and writer agree with the JSON record layer, text for text and
// error for error.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "PlaneTestSupport.h"
#include "platform/core/RecordText.h"
#include "shared/PlaneRecords.h"

namespace sw {
namespace {

// The defaulted comparison treats 0.0f and -0.0f as equal, so a sign of zero lost by one writer
// can show only where the written texts are compared.
struct Mixed {
  std::string text;
  float real = 0;
  double precise = 0;
  std::int32_t small = 0;
  std::uint16_t tiny = 0;
  std::int64_t wide = 0;
  bool flag = false;
  PartType kind = PartType::Lift;
  std::vector<std::string> names;
  std::map<std::string, int> table;
  Vector2Serializable point;
  std::vector<Vector3Serializable> points;
  bool operator==(const Mixed&) const = default;
  SW_RECORD(text, real, precise, small, tiny, wide, flag, kind, names, table, point, points)
};

TEST(RecordText, WritesWhatTheRecordLayerWrites) {
  EXPECT_EQ(WriteRecordText(test::MakeSamplePlane()), WriteRecord(test::MakeSamplePlane()));
  // Characters 1 to 127 cover the quote, the backslash and the control characters that JSON must
  // escape. The other texts add UTF-8 sequences of two, three and four bytes, and a null
  // character, which needs the explicit length of 3 because a plain literal would end at it.
  std::string every;
  for (int c = 1; c < 128; ++c) every.push_back(static_cast<char>(c));
  const std::vector<std::string> texts = {"", every, "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9b\xa9",
                                          std::string("a\0b", 3)};
  // Includes both zeros, the smallest subnormal, the smallest normal and the largest finite float.
  // 123456789 has no exact float and is held as 123456792.
  const std::vector<float> reals = {0.0f,        -0.0f,           1.0f,          0.1f,         -2.5f,
                                    1e-45f,      1.17549435e-38f, 3.4028235e38f, 123456789.0f, 1e7f,
                                    16777216.0f, 3.14159274f};
  for (const auto& t : texts) {
    for (const float r : reals) {
      Mixed m;
      m.text = t;
      m.real = r;
      m.precise = 0.1;
      m.small = std::numeric_limits<std::int32_t>::min();
      m.tiny = 65535;
      m.wide = std::numeric_limits<std::int64_t>::max();
      m.flag = true;
      m.kind = PartType::Rudder;
      m.names = {t, "x"};
      // The map sorts its keys, so both writers must put "a" first although "b" is given first.
      m.table = {{"b", 2}, {"a", 1}};
      m.point = {r, -r};
      m.points = {{r, 1, 2}, {}};
      // Stops at the first difference, since reading back a text the two writers disagree on would
      // tell nothing more.
      ASSERT_EQ(WriteRecordText(m), WriteRecord(m)) << r;
      EXPECT_EQ(ReadRecordText<Mixed>(WriteRecordText(m)), m);
    }
  }
}

TEST(RecordText, RefusesWhatCannotBeWritten) {
  Mixed m;
  m.real = std::numeric_limits<float>::infinity();
  EXPECT_THROW(WriteRecordText(m), RecordError);
  // Each bad value is put right before the next is tried, so every throw has a single cause.
  m.real = 0;
  m.point.y = std::numeric_limits<float>::quiet_NaN();
  EXPECT_THROW(WriteRecordText(m), RecordError);
  m.point.y = 0;
  // In order: a byte UTF-8 never uses, an overlong slash, an encoded surrogate, a code point above
  // U+10FFFF, and a three-byte sequence cut short.
  for (const char* bad : {"\xff", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82"}) {
    m.text = bad;
    EXPECT_THROW(WriteRecordText(m), RecordError) << bad;
    EXPECT_THROW(WriteRecord(m), RecordError) << bad;
  }
}

// Texts that both readers must take, with the same result.
TEST(RecordText, ReadsWhatTheRecordLayerReads) {
  const char* texts[] = {
      R"({})",
      " \t\r\n{ \"real\" : 1e2 , \"small\":-3.0, \"tiny\": 7 } \n",
      R"({"unknown":{"deep":[1,2,{"x":[true,false,null,"s\"\\\/\b\f\n\r\t\u00e9\ud83d\ude80"]}]},"text":"ok"})",
      R"({"text":null,"names":null,"points":null,"flag":false})",
      R"({"text":"\u0000","real":-0,"wide":-9223372036854775808,"kind":3})",
      R"({"real":3.4028235e38,"precise":1e-400,"small":2147483647,"wide":9223372036854775807})",
      R"({"text":"first","text":"second"})",
      "\xEF\xBB\xBF{\"text\":\"after a byte-order mark\"}",
      R"({"point":{"x":1,"y":2,"z":3},"points":[{"x":1},{}],"table":{"k":5}})",
      R"({"unknown":12345678901234567890123,"small":1E1})",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    Mixed direct;
    ASSERT_NO_THROW(direct = ReadRecordText<Mixed>(text, "t"));
    // The record layer supplies the expected value. Cases such as a repeated key, a null member or
    // 1e-400 therefore need no result spelt out; the readers only have to agree.
    EXPECT_EQ(direct, ReadRecord<Mixed>(text, "t"));
  }
}

// Texts that both readers must refuse, with a message naming the source.
TEST(RecordText, RefusesWhatTheRecordLayerRefuses) {
  // Several numbers lie just past a limit: 2147483648 is 2^31, 65536 is one above the largest
  // 16-bit value, and 3.5e38 exceeds the largest float. Members the record does not know must
  // still be well formed.
  const char* texts[] = {
      "",
      "[]",
      "null",
      "{",
      R"({"text":"open)",
      R"({"text":"a"} x)",
      R"({"text":"a",})",
      R"({"text" "a"})",
      R"({text:"a"})",
      R"({"real":"1"})",
      R"({"real":1e400})",
      R"({"real":3.5e38})",
      R"({"real":01})",
      R"({"real":1.})",
      R"({"real":.5})",
      R"({"real":-})",
      R"({"real":NaN})",
      R"({"small":2147483648})",
      R"({"small":1.5})",
      R"({"tiny":-1})",
      R"({"tiny":65536})",
      R"({"wide":9223372036854775808})",
      R"({"small":true})",
      R"({"flag":1})",
      R"({"flag":"true"})",
      R"({"text":5})",
      R"({"names":"x"})",
      R"({"names":[1]})",
      R"({"point":[1,2]})",
      R"({"point":null})",
      R"({"unknown":[1,2})",
      R"({"unknown":tru})",
      R"({"text":"\x"})",
      R"({"text":"\u12"})",
      R"({"text":"\ud800"})",
      R"({"text":"\udc00"})",
      "{\"text\":\"tab\there\"}",
      "{\"text\":\"\xff\"}",
      "{\"text\":\"\xc0\xaf\"}",
      "{\"text\":\"\xed\xa0\x80\"}",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ReadRecord<Mixed>(text, "Source.json"), RecordError);
    try {
      ReadRecordText<Mixed>(text, "Source.json");
      // Records the failure without leaving the test, so the remaining texts are still tried.
      ADD_FAILURE() << "read";
    } catch (const RecordError& e) {
      EXPECT_NE(std::string(e.what()).find("Source.json"), std::string::npos) << e.what();
    }
  }
}

TEST(RecordText, MessagesNameTheMember) {
  const std::string text = WriteRecord(test::MakeSamplePlane());
  std::string spoiled = text;
  // 11 is the length of "Cost":12.5 with its quotes. The first match belongs to the first part,
  // which is why the message must give index 0.
  spoiled.replace(spoiled.find("\"Cost\":12.5"), 11, "\"Cost\":\"x\"");
  try {
    ReadRecordText<PlaneTreeJsonFormat>(spoiled, "Plane.json");
    FAIL();
  } catch (const RecordError& e) {
    EXPECT_NE(std::string(e.what()).find("'PlaneParts[0].Cost' should be a number"), std::string::npos)
        << e.what();
  }
}

TEST(RecordText, HostileNestingIsRefusedNotWalked) {
  // The brackets are balanced, so depth is the only reason to refuse this text. A reader that
  // recursed without a limit could use up the stack on it, while 100 levels must still pass.
  const std::string deep = "{\"unknown\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  EXPECT_THROW(ReadRecordText<Mixed>(deep), RecordError);
  const std::string fine = "{\"unknown\":" + std::string(100, '[') + std::string(100, ']') + "}";
  EXPECT_NO_THROW(ReadRecordText<Mixed>(fine));
}

}  // namespace
}  // namespace sw
